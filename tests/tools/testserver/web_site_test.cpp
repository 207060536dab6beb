// The test web site: what each page answers, and the HTTP handling over a loopback socket (requests in
// pieces, limits, one answer a connection).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tools/testserver/web_site.h"

namespace {

// An empty part is found in any text, so a row whose holds column is "" asks nothing of the body.
// The lacks column must not be empty, or its check would fail.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Calls respond directly, without a socket or a running loop. A refused login is still a 200 page,
// told apart by its text and the missing "user=", while a wrong method gives 405 and an unknown
// page 404. Form values are decoded first: oyuncu%2E2 comes back as oyuncu.2.
TEST(WebSite, PagesAndTheirAnswers) {
  cEventLoop loop;
  cWebSite site(loop, {});
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    int status;
    const char* holds;  // in the answer's body
    const char* lacks;
  } cases[] = {
      {"GET", "/logingame.aspx", "", 200, "<form id=\"login\" method=\"post\" action=\"login.aspx\">",
       "user="},
      {"GET", "/qxlogingame.aspx", "", 200, "Ortak site girişi", "user="},
      {"GET", "/pelvoaccounttransfer.aspx", "", 200, "Hesap aktarımı", "<script>"},
      {"GET", "/logingame.aspx", "", 200, "target=\"_blank\"", "user="},
      {"GET", "/logingame.aspx", "", 200, "href=\"http://127.0.0.1:", "user="},
      {"POST", "/login.aspx", "account=oyuncu_1&password=gizli", 200, "user=oyuncu_1;ticket=", "<form"},
      {"POST", "/login.aspx", "account=oyuncu%2E2&password=a+b", 200, "user=oyuncu.2;ticket=", "<form"},
      {"POST", "/login.aspx", "account=oyuncu&password=", 200, "hatalı", "user="},
      {"POST", "/login.aspx", "account=%3Cb%3E&password=x", 200, "hatalı", "<b>"},
      {"POST", "/login.aspx", "password=x", 200, "hatalı", "user="},
      {"GET", "/login.aspx", "", 405, "", "user="},
      {"POST", "/logingame.aspx", "", 405, "", "user="},
      {"GET", "/yardim.aspx", "", 200, "Yardım", "user="},
      {"GET", "/disari.aspx", "", 200, "değildir", "user="},
      {"GET", "/yok.aspx", "", 404, "", "user="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body);
    const cHttpResponse response = site.respond({c.method, c.path, c.body});
    EXPECT_EQ(response.status, c.status);
    EXPECT_TRUE(contains(response.body, c.holds));
    EXPECT_FALSE(contains(response.body, c.lacks));
  }
  // Two rows log in successfully. The refused logins must not use up a ticket, so this count
  // depends on the rows above and changes with them.
  EXPECT_EQ(site.ticketsIssued(), 2);
  // Every ticket is new.
  EXPECT_NE(site.respond({"POST", "/login.aspx", "account=a&password=b"}).body,
            site.respond({"POST", "/login.aspx", "account=a&password=b"}).body);
}

TEST(WebSite, TheAutomaticLoginSubmitsTheFormOnlyWhenAskedFor) {
  cEventLoop loop;
  cWebSite plain(loop, {});
  EXPECT_FALSE(contains(plain.respond({"GET", "/logingame.aspx", ""}).body, "form.submit()"));
  // The account name switches the automatic login on; the site built from {} above must not submit
  // the form by itself.
  cWebSite automatic(loop, {"e2e", false, false});
  const std::string page = automatic.respond({"GET", "/logingame.aspx", ""}).body;
  EXPECT_TRUE(contains(page, "form.account.value = 'e2e'"));
  EXPECT_TRUE(contains(page, "form.submit()"));
  EXPECT_FALSE(contains(page, "sessionStorage"));
  // The second setting makes the page's script click the element with the id foreign.
  cWebSite detour(loop, {"e2e", true, false});
  EXPECT_TRUE(
      contains(detour.respond({"GET", "/logingame.aspx", ""}).body, "getElementById('foreign').click()"));
  // The account goes into a script, so only plain names are taken.
  cWebSite bad(loop, {"x'; alert(1); '", false, false});
  std::string error;
  // The constructor has no way to report a bad name, so listen is where it is refused, with a
  // reason in error.
  EXPECT_FALSE(bad.listen(0, 0, error));
  EXPECT_FALSE(error.empty());
}

// 0 stands for an address the site cannot serve: https, a port above 65535, or one that is not a
// number. Without a port the HTTP default of 80 applies, and the scheme may be in capitals.
TEST(WebSite, PortOfTheSiteAddress) {
  EXPECT_EQ(sitePort("http://localhost:27080"), 27080);
  EXPECT_EQ(sitePort("HTTP://localhost:27080/"), 27080);
  EXPECT_EQ(sitePort("http://localhost"), 80);
  EXPECT_EQ(sitePort("https://localhost:27080"), 0);
  EXPECT_EQ(sitePort("http://localhost:99999"), 0);
  EXPECT_EQ(sitePort("http://localhost:x"), 0);
}

// Client and site share one thread, so the site makes progress only while a test runs the loop.
// That is why exchange alternates between its own socket calls and mLoop.
class WebSiteSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Port 0 lets the system choose a free port, which exchange then asks for with port(). Tests
    // running side by side therefore do not collide.
    ASSERT_TRUE(mSite.listen(0, 0, error)) << error;
  }

  // Sends the pieces (serving between them) and returns all the site answered before closing.
  std::string exchange(const std::vector<std::string>& pieces) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(mSite.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connecting works although the loop is not running: the kernel completes the handshake for a
    // listening socket before the site accepts it.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "no connection";
    for (const auto& piece : pieces) {
      ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
      // Gives the site time to read this piece by itself; sent without a pause, the pieces could
      // arrive as one.
      mLoop.runFor(30);
    }
    std::string answer;
    const int64_t deadline = cEventLoop::nowMs() + 5000;
    timeval wait{0, 20000};
    // Without this timeout recv would block for good when no answer is ready, because the site
    // that should write it runs on this same thread. After 20 ms the loop gets its next turn.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    while (cEventLoop::nowMs() < deadline) {
      mLoop.runOnce(10);
      char buffer[4096];
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      // Zero means the site closed the connection, the normal end. A negative result is usually
      // the timeout, so the loop tries again until the 5 seconds are over.
      if (got == 0) break;
      if (got > 0) answer.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return answer;
  }

  // Must be declared before mSite, which is built with a reference to it; members are also
  // destroyed in reverse order, so the loop outlives the site.
  cEventLoop mLoop;
  cWebSite mSite{mLoop, {}};
};

// The cuts fall in the middle of a header name and in the middle of the body. "account=par" is 11
// characters, so substr(11) sends the remaining "ca&password=x", and the answer must name the
// whole account, parca.
TEST_F(WebSiteSocket, ARequestInPiecesGetsOneAnswerAndTheConnectionCloses) {
  const std::string body = "account=parca&password=x";
  const std::string answer =
      exchange({"POST /login.aspx HTTP/1.1\r\nHost: localhost\r\nContent-Len",
                "gth: " + std::to_string(body.size()) + "\r\n\r\naccount=par", body.substr(11)});
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
  EXPECT_TRUE(contains(answer, "Content-Type: text/html; charset=windows-1254\r\n"));
  EXPECT_TRUE(contains(answer, "Connection: close\r\n"));
  EXPECT_TRUE(contains(answer, "user=parca;ticket=")) << answer;
}

// The first request is too long without ever ending its headers. The second is refused for the
// length it declares, before any body is sent. A negative length and a line that is no request are
// malformed, so they get 400 and not 413.
TEST_F(WebSiteSocket, RequestsBeyondTheLimitsOrMalformedAreRefused) {
  EXPECT_TRUE(exchange({std::string(20000, 'a')}).starts_with("HTTP/1.1 413 "));
  EXPECT_TRUE(
      exchange({"POST /login.aspx HTTP/1.1\r\nContent-Length: 99999\r\n\r\n"}).starts_with("HTTP/1.1 413 "));
  EXPECT_TRUE(
      exchange({"POST /login.aspx HTTP/1.1\r\nContent-Length: -1\r\n\r\n"}).starts_with("HTTP/1.1 400 "));
  EXPECT_TRUE(exchange({"garbage\r\n\r\n"}).starts_with("HTTP/1.1 400 "));
  // The site still serves.
  EXPECT_TRUE(exchange({"GET /logingame.aspx?x=1 HTTP/1.1\r\n\r\n"}).starts_with("HTTP/1.1 200 "));
}

// The first site holds its port for the whole test, so the second can never get it. It has to keep
// trying for the 300 ms it was given before it fails, which the measured time proves, and then
// report the system's own reason.
TEST(WebSitePort, ATakenPortIsWaitedForThenGivenUp) {
  cEventLoop loop;
  cWebSite first(loop, {});
  std::string error;
  ASSERT_TRUE(first.listen(0, 0, error)) << error;
  cWebSite second(loop, {});
  const int64_t start = cEventLoop::nowMs();
  EXPECT_FALSE(second.listen(first.port(), 300, error));
  EXPECT_GE(cEventLoop::nowMs() - start, 300);
  EXPECT_TRUE(contains(error, "Address already in use")) << error;
}

}  // namespace
