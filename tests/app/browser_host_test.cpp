// The login page host's rules over the scripted browser: the site test, the ticket by login mode, the
// length cut, pop-ups, and a browser that cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/browser_host.h"
#include "app/startup.h"
#include "client_fixture.h"
#include "platform/browser/scripted_browser.h"
#include "platform/window/window.h"
#include "zenthara_settings.h"

namespace {

std::wstring wide(const std::string& text) { return toWide(text); }

// The configured site's scheme and domain, so the cases hold for any build's settings.
std::string scheme() {
  // Relies on the address containing "://"; without it, find returns npos and the whole address
  // would be taken as the scheme.
  const std::string site = settings::kSiteAddress;
  return site.substr(0, site.find("://"));
}
const std::string kDomain = settings::kSiteDomain;

// Gives each test a login window and a running login loop. The loop flag starts at 1, so a later 0
// shows that the host ended it.
class BrowserHostTest : public cClientTest {
 protected:
  void SetUp() override {
    cClientTest::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"page";
    RegisterClassW(&windowClass);
    kThisPlatform.mLoginWindow =
        CreateWindowExW(0, L"page", L"", WS_CAPTION, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
    gLoginLoopRunning = 1;
  }

  // A host in the given mode that has loaded a page with this body text (by following a link to it).
  void loadPage(int32_t mode, const std::wstring& address, const std::wstring& body) {
    // The mode is set before the page arrives because the host decides by it whether to take the
    // text. An existing host is reused, so several loads in one test go through the same browser.
    kThisPlatform.mLoginMode = mode;
    if (!kBrowserHost) createBrowserHost();
    scriptedBrowser().addPage(address, body);
    scriptedBrowser().followLink(address);
    scriptedBrowser().settle();
  }

  // Both flags are needed: the loop also ends when no browser can be made, and then gLoginValid
  // stays 0.
  static bool captured() { return gLoginValid == 1 && gLoginLoopRunning == 0; }
};

TEST_F(BrowserHostTest, OnlyPagesOfTheSiteItselfAreKeptAndMayDeliverTheTicket) {
  const std::string s = scheme();
  // The opposite scheme on the right domain must still be refused.
  const std::string other = s == "https" ? "http" : "https";
  // The accepted cases vary the subdomain, port, user part and letter case. The refused ones put
  // the domain where it is not the host: in the query, the path, the user part, behind a fragment
  // or a backslash, as the start of a longer host, or as the end of one without a dot. The rest
  // break the port, the slashes or the scheme.
  struct Case {
    std::string address;
    bool onSite;
  } cases[] = {
      {s + "://" + kDomain + "/logingame.aspx", true},
      {s + "://x." + kDomain + "/a", true},
      {s + "://" + kDomain + ":27080/b?c", true},
      {s + "://user:pw@" + kDomain + "/", true},
      {s + "://WWW." + kDomain + "/", true},
      {s + "://evil/?q=" + kDomain, false},
      {s + "://evil/" + kDomain, false},
      {s + "://" + kDomain + ".evil/", false},
      {s + "://evil" + kDomain + "/", false},
      {s + "://" + kDomain + "@evil/", false},
      {s + "://evil#@" + kDomain + "/", false},
      {s + "://evil\\@" + kDomain + "/", false},
      {s + "://" + kDomain + ":x/", false},
      {s + ":" + kDomain + "/", false},
      {other + "://" + kDomain + "/", false},
      {"file:///" + kDomain, false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(isGameSiteAddress(wide(c.address)), c.onSite);
    // Through the host: a page off the site is replaced by the login page and its text is never read.
    gLoginValid = 0;
    // Reset for each case, or a capture by an earlier address would pass for this one.
    gLoginLoopRunning = 1;
    // Following a link adds no entry here, so one extra navigation means the host itself sent the
    // browser back to the login page.
    const size_t navigations = scriptedBrowser().navigations().size();
    // Every body carries the "user=" mark, so only the address can decide the outcome.
    loadPage(2, wide(c.address), L"user=" + wide(c.address));
    EXPECT_EQ(captured(), c.onSite);
    if (c.onSite) {
      EXPECT_EQ(scriptedBrowser().navigations().size(), navigations);
    } else {
      ASSERT_EQ(scriptedBrowser().navigations().size(), navigations + 1);
      EXPECT_EQ(scriptedBrowser().navigations().back(), loginPageAddress(2));
      EXPECT_EQ(scriptedBrowser().loads().back(), loginPageAddress(2));
    }
  }
}

TEST_F(BrowserHostTest, TheTicketIsTheWholeBodyTextInLoginModesOneAndTwoOnly) {
  const std::wstring body = L"Hoş geldin\nuser=oyuncu;anahtar=5f3a";
  const std::string ticket = "Hoş geldin\nuser=oyuncu;anahtar=5f3a";  // as Windows-1254 bytes
  // Modes 0 and 3 lie just outside the accepted pair. The address stays the same in each round, so
  // only the mode differs.
  for (int32_t mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    gLoginValid = 0;
    gLoginLoopRunning = 1;
    // Emptied so that the ticket of the previous round cannot remain and look like a new one.
    gLoginTicket[0] = 0;
    loadPage(mode, loginPageAddress(1), body);
    const bool takesTicket = mode == 1 || mode == 2;
    EXPECT_EQ(captured(), takesTicket);
    EXPECT_EQ(std::string(gLoginTicket), takesTicket ? ticket : "");
  }
}

TEST_F(BrowserHostTest, APageWithoutTheMarkDeliversNothing) {
  // The body has a space between "user" and the equals sign, so it does not contain the exact mark
  // "user=".
  loadPage(2, loginPageAddress(2), L"Kullanıcı adı: user = eksik");
  EXPECT_FALSE(captured());
  EXPECT_EQ(gLoginLoopRunning, 1);
}

TEST_F(BrowserHostTest, ABodyTextLongerThanTheBufferIsCutTo2047Bytes) {
  // The mark is 5 characters, so 2042 of the 3000 letters fit into 2047 bytes.
  loadPage(2, loginPageAddress(2), L"user=" + std::wstring(3000, L'a'));
  ASSERT_TRUE(captured());
  EXPECT_EQ(std::string(gLoginTicket), "user=" + std::string(2042, 'a'));
  // A mark beyond the cut is not in the text.
  gLoginValid = 0;
  gLoginLoopRunning = 1;
  // With 2043 letters in front, the cut falls after "user" and loses the equals sign. One letter
  // fewer, below, makes the mark end exactly at byte 2047, and only the "x" is lost.
  loadPage(2, loginPageAddress(1), std::wstring(2043, L'b') + L"user=x");
  EXPECT_FALSE(captured());
  loadPage(2, loginPageAddress(0), std::wstring(2042, L'b') + L"user=x");
  EXPECT_TRUE(captured());
  EXPECT_EQ(std::string(gLoginTicket).size(), 2047u);
}

TEST_F(BrowserHostTest, ABodyTextOfAnEarlierPageIsIgnored) {
  // Neither page has the mark, so a capture can come only from the texts handed over directly
  // below.
  loadPage(2, loginPageAddress(2), L"giriş");
  const uint64_t first = kWebBrowser->document();
  loadPage(2, loginPageAddress(1), L"giriş");
  // The text carries the mark but the first page's document id. The same kind of text with the
  // current id is then accepted, which shows that the id made the difference.
  kBrowserHost->onBodyText(first, L"user=eski");
  EXPECT_FALSE(captured());
  kBrowserHost->onBodyText(kWebBrowser->document(), L"user=yeni");
  EXPECT_TRUE(captured());
}

TEST_F(BrowserHostTest, PopUpsOpenNothing) {
  loadPage(2, loginPageAddress(2), L"giriş");
  // Comparing the count also rules out the refused pop-up being loaded in the main browser
  // instead.
  const size_t loads = scriptedBrowser().loads().size();
  scriptedBrowser().requestPopup(loginPageAddress(1));
  scriptedBrowser().settle();
  EXPECT_EQ(scriptedBrowser().popupsRefused(), 1);
  EXPECT_EQ(scriptedBrowser().popupsOpened(), 0);
  EXPECT_EQ(scriptedBrowser().loads().size(), loads);
}

TEST_F(BrowserHostTest, ABrowserThatCannotBeMadeIsLoggedAndEndsTheLoginLoop) {
  scriptedBrowser().setCreateFails(true);
  // The call still answers 1 and leaves a host behind; the failure shows in the null kWebBrowser,
  // the log line and the ended loop.
  EXPECT_EQ(createBrowserHost(), 1);
  EXPECT_EQ(kWebBrowser, nullptr);
  const cLoggedLine* line = logged("Internet Explorer modülünde hata");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->colour, kLogNote);
  EXPECT_EQ(gLoginLoopRunning, 0);
  EXPECT_EQ(gLoginValid, 0);
  kBrowserHost->navigate(loginPageAddress(2).c_str());  // goes nowhere
  EXPECT_EQ(scriptedBrowser().settle(), 0);
}

TEST_F(BrowserHostTest, ReleaseEndsTheBrowser) {
  createBrowserHost();
  // Deliberately not settled, so that a load is still pending when the host is released.
  kBrowserHost->navigate(loginPageAddress(2).c_str());
  ASSERT_TRUE(scriptedBrowser().browserAlive());
  kBrowserHost->release();
  // release also clears the global pointer, so the host must not be used through it afterwards.
  EXPECT_EQ(kBrowserHost, nullptr);
  EXPECT_EQ(kWebBrowser, nullptr);
  EXPECT_FALSE(scriptedBrowser().browserAlive());
  EXPECT_EQ(scriptedBrowser().settle(), 0);  // the pending load went with it
}

}  // namespace
