// The login page host: the embedded browser in the login window, kept on the game's web site, which
// captures the login ticket that the site's page delivers as its body text.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

// The browser's in-place active object: the login pump offers it every key press first.
class cInPlaceActiveObject {
 public:
  virtual ~cInPlaceActiveObject() = default;
  // S_OK when the page used the key as an accelerator; the key is then not dispatched.
  virtual HRESULT translateAccelerator(const MSG& msg) = 0;
};

// The browser control as the rest of the client sees it.
class cWebBrowser {
 public:
  virtual ~cWebBrowser() = default;
  // Null while the control has no in-place active object.
  virtual cInPlaceActiveObject* inPlaceActiveObject() = 0;
};

class cBrowserHost {
 public:
  explicit cBrowserHost(HWND window) : mWindow(window) {}
  void navigate(const wchar_t* address);
  // The page-loaded handler: keeps the browser on the game's site and takes the ticket.
  void onDocumentComplete();
  // Drops the start-up's reference, which destroys the host.
  void release();

  HWND mWindow;
};

// Creates the host on the login window into kBrowserHost; returns 1.
int createBrowserHost();

extern cBrowserHost* kBrowserHost;
extern cWebBrowser* kWebBrowser;
// The login ticket (a secret: never logged or shown).
extern char gLoginTicket[2048];
