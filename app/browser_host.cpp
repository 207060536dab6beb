// The login page host over the browser layer. The control's client and in-place sites have no counterpart
// here: the layer puts its view into the login window itself, and the host is the view's event sink.
#include "app/browser_host.h"

#include <cstring>

#include "app/startup.h"
#include "core/platform.h"
#include "core/text.h"
#include "zenthara_settings.h"

namespace {

constexpr const char* kLoginPage = "logingame.aspx";

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string lowerAscii(std::string text) {
  for (char& c : text) c = lowerAscii(c);
  return text;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "http" of "http://localhost:27080".
std::string configuredScheme() {
  const std::string site = settings::kSiteAddress;
  const size_t end = site.find("://");
  return lowerAscii(site.substr(0, end == std::string::npos ? 0 : end));
}

// The host of an absolute address of the form scheme://[user@]host[:port][/...], lower case; false when the
// address has another scheme or no such form.
bool hostOf(const std::string& address, const std::string& scheme, std::string* host) {
  const std::string prefix = scheme + "://";
  if (scheme.empty() || lowerAscii(address.substr(0, prefix.size())) != prefix) return false;
  const size_t start = prefix.size();
  // Browsers end the authority at a backslash too.
  const size_t end = address.find_first_of("/?#\\", start);
  std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  std::string name;
  std::string port;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    name = authority.substr(0, close + 1);
    port = authority.substr(close + 1);
  } else {
    const size_t colon = authority.find(':');
    name = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon);
  }
  if (!port.empty()) {
    if (port[0] != ':') return false;
    for (size_t i = 1; i < port.size(); ++i)
      if (port[i] < '0' || port[i] > '9') return false;
  }
  if (name.empty()) return false;
  *host = lowerAscii(name);
  return true;
}

}  // namespace

std::wstring loginPageAddress(int32_t mode) {
  const char* page = nullptr;
  switch (mode) {
    case 0: page = "pelvoaccounttransfer.aspx"; break;
    case 1: page = "qxlogingame.aspx"; break;
    case 2: page = kLoginPage; break;
    default: return {};
  }
  return toWide(std::string(settings::kSiteAddress) + "/" + page);
}

bool isGameSiteAddress(const std::wstring& address) {
  const std::string domain = lowerAscii(settings::kSiteDomain);
  std::string host;
  if (domain.empty() || !hostOf(toNarrow(address), configuredScheme(), &host)) return false;
  return host == domain || endsWith(host, "." + domain);
}

cBrowserHost::cBrowserHost(HWND window) : mWindow(window) {
  // Linux sleeps to the millisecond without raising a timer resolution, so the host holds none.
  mBrowser = browserBackend().createBrowser(window, *this);
  kWebBrowser = mBrowser.get();
  if (!mBrowser) {
    cThisPlatform::log(kLogNote, "Internet Explorer modülünde hata");
    gLoginLoopRunning = 0;
  }
}

cBrowserHost::~cBrowserHost() {
  if (kWebBrowser == mBrowser.get()) kWebBrowser = nullptr;
  mBrowser.reset();
}

void cBrowserHost::navigate(const wchar_t* address) {
  if (mBrowser && address) mBrowser->navigate(address);
}

void cBrowserHost::onDocumentComplete() {
  cScopedLock lock(mLock);
  mDocument = 0;
  if (!mBrowser) return;
  if (!isGameSiteAddress(mBrowser->locationUrl())) {
    // Whatever the mode: the player is brought back to the login page.
    mBrowser->navigate(loginPageAddress(2));
    return;
  }
  mDocument = mBrowser->document();
  // The account-transfer page (mode 0) delivers no ticket: the player closes the window to go on.
  const int32_t mode = kThisPlatform.mLoginMode;
  if (mode == 1 || mode == 2) mBrowser->requestBodyText(mDocument);
}

void cBrowserHost::onNewWindow(bool* cancel) {
  if (cancel) *cancel = true;
}

void cBrowserHost::onBodyText(uint64_t document, const std::wstring& text) {
  cScopedLock lock(mLock);
  if (document == 0 || document != mDocument) return;  // a later page has replaced it
  // Cut to what the ticket buffer holds, 2047 bytes and the NUL.
  char narrow[sizeof gLoginTicket];
  size_t length = 0;
  for (const wchar_t ch : text) {
    if (ch == 0 || length == sizeof narrow - 1) break;
    narrow[length++] = wideToCp1254(ch);
  }
  narrow[length] = 0;
  if (!std::strstr(narrow, "user=")) return;
  std::memcpy(gLoginTicket, narrow, length + 1);
  gLoginValid = 1;
  gLoginLoopRunning = 0;
}

void cBrowserHost::release() {
  if (kBrowserHost == this) kBrowserHost = nullptr;
  delete this;
}

int createBrowserHost() {
  kBrowserHost = new cBrowserHost(kThisPlatform.mLoginWindow);
  return 1;
}
