// The game's web site as the client's settings name it, for the login page: a small HTTP/1.1 server on a
// loopback port of the test server's event loop.
//
//   /logingame.aspx, /qxlogingame.aspx, /pelvoaccounttransfer.aspx   the login form (text/html)
//   POST /login.aspx    account and password: a page whose body text is "user=<account>;ticket=<hex>"
//   /yardim.aspx        the target of the pages' pop-up link (target="_blank")
//   /disari.aspx        the target of their link to a foreign host (127.0.0.1 rather than the site's name)
//
// Any non-empty password is taken; accounts are 1 to 32 letters, digits, '.', '_' or '-'. Every answer
// closes its connection. Pages are Windows-1254, like the client's narrow text.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/testserver/event_loop.h"

struct cHttpRequest {
  std::string method;
  std::string path;  // without the query, lower case
  std::string body;
};

struct cHttpResponse {
  int status = 200;
  std::string contentType = "text/html; charset=windows-1254";
  std::string body;
};

class cWebSite {
 public:
  struct cOptions {
    // When not empty, the login pages submit their own form with this account once loaded (an unattended
    // login for headless runs).
    std::string autoLogin;
    // With autoLogin: the first visit of a login page follows its foreign link instead (the client should
    // bring the login page back), and only the next one logs in.
    bool detour = false;
    bool verbose = false;
    // With autoLogin: how long a login page shows before it logs in.
    long autoLoginDelayMs = 300;
  };

  cWebSite(cEventLoop& loop, cOptions options);
  ~cWebSite();
  cWebSite(const cWebSite&) = delete;
  cWebSite& operator=(const cWebSite&) = delete;

  // Listens on 127.0.0.1 (port 0: any free port). While the port is taken, tries again for up to waitMs (a
  // site of another test run gives it up soon). False with a message in error.
  bool listen(uint16_t port, int64_t waitMs, std::string& error);
  uint16_t port() const { return mPort; }

  // The answer to one complete request.
  cHttpResponse respond(const cHttpRequest& request);
  int ticketsIssued() const { return mTicketsIssued; }
  // The body text of the last ticket page ("user=<account>;ticket=<hex>"), empty before the first.
  const std::string& lastTicket() const { return mLastTicket; }

 private:
  struct cConnection {
    std::string input;
    std::string output;
    bool answered = false;
  };

  void onListener();
  void onConnection(int fd, short revents);
  // Parses what has arrived; true once the request is complete (or refused) and its answer is queued.
  bool answerWhenComplete(cConnection& connection);
  void queue(cConnection& connection, const cHttpResponse& response);
  void drop(int fd);
  std::string loginPage(const std::string& page, const std::string& notice) const;

  cEventLoop& mLoop;
  cOptions mOptions;
  int mListener = -1;
  uint16_t mPort = 0;
  std::map<int, cConnection> mConnections;
  int mTicketsIssued = 0;
  std::string mLastTicket;
};

// The port of an "http://host[:port]" address (80 without one); 0 for another scheme or a bad port.
uint16_t sitePort(const std::string& address);
