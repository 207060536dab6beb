// The login page host: the embedded browser in the login window, kept on the game's web site, which refuses
// pop-up windows and captures the login ticket that the site's page delivers as its body text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/client_state.h"
#include "core/threads.h"
#include "platform/browser/web_browser.h"

class cBrowserHost final : public cWebBrowserEvents {
 public:
  // Makes the browser in the window. Without one (no display, a toolkit that cannot start) it logs and ends
  // the login loop: nothing could deliver a ticket, and there may be no window for the player to close.
  explicit cBrowserHost(HWND window);
  ~cBrowserHost() override;
  cBrowserHost(const cBrowserHost&) = delete;
  cBrowserHost& operator=(const cBrowserHost&) = delete;

  void navigate(const wchar_t* address);
  // The page-loaded handler: keeps the browser on the game's site and asks for the page's body text.
  void onDocumentComplete() override;
  void onNewWindow(bool* cancel) override;
  // Takes the ticket from a body text that holds "user=" (login modes 1 and 2).
  void onBodyText(uint64_t document, const std::wstring& text) override;
  // Drops the start-up's reference, which destroys the host and its browser.
  void release();

  uint64_t mDocument = 0;  // the page whose body text is awaited, 0 for none
  cCriticalSection mLock;
  HWND mWindow;

 private:
  std::unique_ptr<cWebBrowser> mBrowser;
};

// Creates the host on the login window into kBrowserHost; returns 1.
int createBrowserHost();

// The page of a login mode on the game's web site: 0 account transfer, 1 partner login, 2 login; empty for
// any other mode.
std::wstring loginPageAddress(int32_t mode);
// Whether an address is a page of the game's web site: the configured scheme, and a host that is the
// site's domain or lies under it. A domain merely appearing somewhere in the address does not count.
bool isGameSiteAddress(const std::wstring& address);

extern cBrowserHost* kBrowserHost;
extern cWebBrowser* kWebBrowser;
