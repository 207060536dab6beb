// The embedded web browser of the login window, as the login page host uses it: navigation, the address and
// body text of the loaded page, the refusal of pop-up windows and the keys. WebKitGTK stands behind it
// (webkit_backend.cpp: a GTK window with a web view, its data in a private in-memory profile), or the
// scripted backend of the tests (scripted_browser.h). Everything here belongs to the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win32_types.h"

// What the browser tells its host, from inside a pump of its event loop.
class cWebBrowserEvents {
 public:
  virtual ~cWebBrowserEvents() = default;
  // A page has finished loading; the browser's address and document are the new page's.
  virtual void onDocumentComplete() = 0;
  // The page asks for a new window. Setting cancel refuses it; otherwise the target opens in this browser,
  // the login window having room for one page only.
  virtual void onNewWindow(bool* cancel) = 0;
  // The body text asked for with requestBodyText, while its document is still the loaded one.
  virtual void onBodyText(uint64_t document, const std::wstring& text) = 0;
};

// The page's side of the key handling.
class cInPlaceActiveObject {
 public:
  virtual ~cInPlaceActiveObject() = default;
  // S_OK when the page used the key as an accelerator; the key is then not dispatched.
  virtual HRESULT translateAccelerator(const MSG& msg) = 0;
};

class cWebBrowser {
 public:
  virtual ~cWebBrowser() = default;
  virtual void navigate(const std::wstring& address) = 0;
  // The loaded (or loading) page's address; empty before the first navigation.
  virtual std::wstring locationUrl() = 0;
  // The page loaded last: a new number for every finished load, 0 before the first.
  virtual uint64_t document() = 0;
  // Asks for the document's body text (document.body.innerText). It comes later through onBodyText, or never
  // when another page has been loaded meanwhile.
  virtual void requestBodyText(uint64_t document) = 0;
  // Null while the browser has no page to offer keys to.
  virtual cInPlaceActiveObject* inPlaceActiveObject() = 0;
};

class cBrowserBackend {
 public:
  virtual ~cBrowserBackend() = default;
  // Gives a window of the window layer its native window from the browser's toolkit (the GTK login window),
  // hidden, with the window's title and rectangle. Closing it posts WM_CLOSE to the window. False when the
  // toolkit cannot start (no display); the window then keeps its own native window.
  virtual bool adoptWindow(HWND window) = 0;
  // The browser filling an adopted window, reporting to events; null when it cannot be made.
  virtual std::unique_ptr<cWebBrowser> createBrowser(HWND window, cWebBrowserEvents& events) = 0;
  // One pass of the toolkit's event loop that does not wait: page loads, input, script answers, closes.
  virtual void pump() = 0;
};

// The installed backend: WebKitGTK unless a test installed another.
cBrowserBackend& browserBackend();
// Null gives WebKitGTK back.
void setBrowserBackend(cBrowserBackend* backend);
