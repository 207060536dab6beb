// Scaffold: the login page is not built yet. Navigating to a page that would deliver a ticket (login modes
// 1 and 2) accepts at once with an empty ticket; the account-transfer page (mode 0) never delivers one, so
// the player closes the login window to go on.
#include "core/browser_host.h"

#include "core/platform.h"
#include "core/scaffold_trace.h"
#include "core/startup.h"

void cBrowserHost::navigate(const wchar_t* address) {
  (void)address;
  cScaffoldTrace::call("cBrowserHost::navigate");
  onDocumentComplete();
}

void cBrowserHost::onDocumentComplete() {
  cScaffoldTrace::call("cBrowserHost::onDocumentComplete");
  if (kThisPlatform.gLoginMode != 1 && kThisPlatform.gLoginMode != 2) return;
  gLoginTicket[0] = 0;
  gLoginValid = 1;
  gLoginLoopRunning = 0;
}

void cBrowserHost::release() {
  cScaffoldTrace::call("cBrowserHost::release");
  if (kBrowserHost == this) kBrowserHost = nullptr;
  delete this;
}

int createBrowserHost() {
  cScaffoldTrace::call("createBrowserHost");
  kBrowserHost = new cBrowserHost(kThisPlatform.mLoginWindow);
  return 1;
}
