/*
 * Serves a small login site over HTTP from an event loop, without threads of its own per
 * connection. The listener's callback accepts a socket, the socket's callback collects bytes until
 * a request is complete, respond chooses the page, and the answer is then written out and the
 * socket closed. Each connection therefore carries one request and one answer. The connection map,
 * keyed by descriptor, holds the buffers between callbacks. A successful login form yields a
 * ticket, which is also kept as the last one issued.
 */
#include "tools/testserver/web_site.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace {

// kMaxHead bounds what is buffered while the blank line after the headers is still missing;
// kMaxBody bounds the length a request may declare.
constexpr size_t kMaxHead = 16384;
constexpr size_t kMaxBody = 16384;
constexpr size_t kMaxConnections = 64;

// Changes only A to Z, whatever the locale; bytes of other letters pass through.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return text;
}

// The account is pasted unescaped into the login page's script and into the ticket text, where a
// quote or a semicolon would end the value. Widening this character set means escaping it in both
// places.
bool validAccount(const std::string& account) {
  if (account.empty() || account.size() > 32) return false;
  for (const char c : account) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which formFields uses to leave a
// malformed escape as it stands.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded
std::map<std::string, std::string> formFields(const std::string& body) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  // With <= an empty body still makes one pass, on an empty pair that is then ignored. The loop
  // ends because the last pair sets end to the size and start to one past it.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const size_t equals = pair.find('=');
    // Turns "a%2Bb+c" into "a+b c". A percent sign without two hex digits after it is copied
    // literally.
    auto decode = [](const std::string& text) {
      std::string out;
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
          out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
          out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
          i += 2;
        } else {
          out += text[i];
        }
      }
      return out;
    };
    // The pair is split before decoding, so an escaped & or = (%26, %3D) stays part of its value.
    // Only the first = separates; a pair without one is dropped, and a repeated name keeps its
    // last value.
    if (equals != std::string::npos) fields[decode(pair.substr(0, equals))] = decode(pair.substr(equals + 1));
    start = end + 1;
  }
  return fields;
}

// Writes two digits per byte, high half first, so randomHex(16) gives 32 characters.
std::string randomHex(size_t bytes) {
  std::random_device random;
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < bytes; ++i) {
    const unsigned value = random() & 0xFF;
    text += digits[value >> 4];
    text += digits[value & 15];
  }
  return text;
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    default: return "Error";
  }
}

// The game site's look, the client's own: slate panels framed in bronze, a red caption, parchment letters,
// the gold logo. Style only: the pages' text and their form stay what the login host reads.
const char kSiteStyle[] =
    "<style>\n"
    "html { min-height: 100%; }\n"
    "body { margin: 0; min-height: 100vh; font-family: 'DejaVu Sans', Verdana, sans-serif; color: #decea0;\n"
    "  background: radial-gradient(ellipse at 50% 30%, #3a3f52 0%, #1b1d25 70%, #0e0f14 100%);\n"
    "  display: flex; flex-direction: column; align-items: center; }\n"
    "h1 { margin: 34px 0 14px; font-size: 64px; font-weight: bold; letter-spacing: 4px; text-transform: "
    "uppercase;\n"
    "  color: #eec448; background: linear-gradient(#fff2b8, #eec448 45%, #b47a1e 55%, #e8b850);\n"
    "  -webkit-background-clip: text; background-clip: text; -webkit-text-fill-color: transparent;\n"
    "  -webkit-text-stroke: 1.5px #402c14; filter: drop-shadow(2px 3px 2px rgba(0,0,0,0.7)); }\n"
    ".panel { width: 360px; background: rgba(38,41,50,0.94); border: 3px solid #9c7238;\n"
    "  box-shadow: inset 1px 1px 0 #e0ba70, inset -1px -1px 0 #402c14, 0 0 0 1px #402c14,\n"
    "  0 8px 24px rgba(0,0,0,0.6); padding: 0 0 18px; }\n"
    "h2 { margin: 0 0 16px; padding: 6px 16px; font-size: 15px; color: #fff;\n"
    "  background: linear-gradient(#a62a2c, #601618); border-bottom: 1px solid #402c14; }\n"
    "form p, .panel > p { margin: 10px 22px; }\n"
    "label { display: block; font-size: 13px; color: #e0ba70; }\n"
    "input { display: block; box-sizing: border-box; width: 100%; margin-top: 4px; padding: 7px 8px;\n"
    "  font-size: 14px; color: #fff; background: #0e0f14; border: 1px solid #402c14;\n"
    "  border-bottom-color: #9c7238; border-right-color: #9c7238; outline: none; }\n"
    "input:focus { border-color: #eec448; }\n"
    "button { width: 100%; padding: 8px; font-size: 15px; font-weight: bold; letter-spacing: 2px;\n"
    "  color: #2a1c0c; background: linear-gradient(#f4d890, #c89440); border: 1px solid #402c14;\n"
    "  cursor: pointer; }\n"
    "button:hover { background: linear-gradient(#fff0b0, #e0ac50); }\n"
    "#notice { color: #ff8a80; font-size: 13px; }\n"
    "a { color: #e0ba70; font-size: 12px; }\n"
    ".links { display: flex; justify-content: space-between; margin: 14px 22px 0; }\n"
    ".links p { margin: 0; }\n"
    "</style>";

// The three texts are inserted as they are, so callers pass finished markup and do any escaping
// themselves.
std::string page(const std::string& title, const std::string& body, const char* style = "") {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1254\"><title>" + title + "</title>" + style +
         "</head>\n<body>\n" + body + "</body></html>\n";
}

}  // namespace

uint16_t sitePort(const std::string& address) {
  const std::string prefix = "http://";
  if (lower(address.substr(0, prefix.size())) != prefix) return 0;
  // Without a slash after the host, find returns npos; the length is then still larger than the
  // text, and substr stops at the end.
  const std::string authority =
      address.substr(prefix.size(), address.find('/', prefix.size()) - prefix.size());
  const size_t colon = authority.rfind(':');
  if (colon == std::string::npos) return 80;
  const std::string digits = authority.substr(colon + 1);
  // Five digits at most keep stoul from overflowing; a value such as 70000 gets through here and
  // is turned into 0 by the range check below.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const unsigned long port = std::stoul(digits);
  return port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

cWebSite::cWebSite(cEventLoop& loop, cOptions options) : mLoop(loop), mOptions(std::move(options)) {}

// The callbacks registered with the loop capture this, so each descriptor must leave the loop
// before the object goes. drop erases its map entry, which is why the loop takes the first one
// afresh each time.
cWebSite::~cWebSite() {
  while (!mConnections.empty()) drop(mConnections.begin()->first);
  if (mListener >= 0) {
    mLoop.remove(mListener);
    ::close(mListener);
  }
}

bool cWebSite::listen(uint16_t port, int64_t waitMs, std::string& error) {
  // loginPage puts this account into a script, so it is checked once here, before a port is taken.
  if (!mOptions.autoLogin.empty() && !validAccount(mOptions.autoLogin)) {
    error = "the automatic login's account must be 1 to 32 letters, digits, '.', '_' or '-'";
    return false;
  }
  // mPort is handed over here because loginPage needs the port for the absolute address in its
  // foreign link.
  mListener = listenOnLoopback(port, 16, waitMs, mPort, error,
                               [port] { std::printf("site: port %u is taken; waiting for it\n", port); });
  if (mListener < 0) return false;
  mLoop.add(mListener, POLLIN, [this](short) { onListener(); });
  return true;
}

void cWebSite::onListener() {
  // Non-blocking, because recv and send run inside loop callbacks, where waiting on one client
  // would stall the others.
  const int fd = ::accept4(mListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  // Over the limit the connection is accepted and closed at once; left in the backlog, it would
  // keep the listener readable.
  if (mConnections.size() >= kMaxConnections) {
    ::close(fd);
    return;
  }
  mConnections[fd] = cConnection{};
  // The callback captures the descriptor, not a reference to the connection, and looks the entry
  // up on each call.
  mLoop.add(fd, POLLIN, [this, fd](short revents) { onConnection(fd, revents); });
}

// Runs in two phases: until answered is set it reads, afterwards it writes. The reference into the
// map dies with drop, so nothing may touch connection after that call.
void cWebSite::onConnection(int fd, short revents) {
  auto found = mConnections.find(fd);
  if (found == mConnections.end()) return;
  cConnection& connection = found->second;
  // Hang-up and error also lead to recv, whose result tells whether data is left, the peer has
  // closed or the socket failed.
  if (!connection.answered && (revents & (POLLIN | POLLHUP | POLLERR))) {
    char buffer[4096];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
      // Zero is tested first because a closed peer does not set errno. EAGAIN and EINTR only mean
      // no data this time, so the connection is kept.
      if (got == 0 || (errno != EAGAIN && errno != EINTR)) drop(fd);
      return;
    }
    connection.input.append(buffer, static_cast<size_t>(got));
    // From here the loop waits for room to write instead of input; the sending normally happens in
    // a later callback, as this one was registered for POLLIN only.
    if (answerWhenComplete(connection)) mLoop.setEvents(fd, POLLOUT);
  }
  if (connection.answered && (revents & POLLOUT)) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE could
    // end the process.
    const ssize_t sent = ::send(fd, connection.output.data(), connection.output.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno != EAGAIN && errno != EINTR) drop(fd);
      return;
    }
    // send may take only part of the answer. The rest stays at the front of output for the next
    // POLLOUT.
    connection.output.erase(0, static_cast<size_t>(sent));
    if (connection.output.empty()) {
      // Input left unread would make the close a reset, which may cost the peer the answer.
      char discard[4096];
      // The socket is non-blocking, so this stops with -1 once the buffer is empty instead of
      // waiting for more.
      while (::recv(fd, discard, sizeof discard, 0) > 0) {
      }
      ::shutdown(fd, SHUT_WR);
      drop(fd);
    }
  } else if (revents & (POLLHUP | POLLERR)) {
    // Reached when the socket has hung up or failed and nothing can be written in this call; a
    // partial request or queued answer is given up.
    drop(fd);
  }
}

// Returns true once an answer is queued, be it a page or an error, and false while more input is
// needed. No parsing state is kept, so each call starts again from the first byte of input.
bool cWebSite::answerWhenComplete(cConnection& connection) {
  const size_t headEnd = connection.input.find("\r\n\r\n");
  if (headEnd == std::string::npos) {
    if (connection.input.size() <= kMaxHead) return false;
    queue(connection, {413, "text/plain", "request head too long\n"});
    return true;
  }
  const std::string head = connection.input.substr(0, headEnd);
  cHttpRequest request;
  const size_t lineEnd = head.find("\r\n");
  // A head without headers has no line break; lineEnd is then npos, the whole head is the request
  // line and the header loop is skipped.
  const std::string line = head.substr(0, lineEnd);
  const size_t space1 = line.find(' ');
  const size_t space2 = space1 == std::string::npos ? std::string::npos : line.find(' ', space1 + 1);
  // For "GET /A.aspx?x=1 HTTP/1.1" the spaces are at 3 and 15, so the protocol is compared from
  // 16, the target is the 11 characters from 4, and the path becomes "/a.aspx".
  if (space2 == std::string::npos || line.compare(space2 + 1, 5, "HTTP/") != 0) {
    queue(connection, {400, "text/plain", "bad request line\n"});
    return true;
  }
  request.method = line.substr(0, space1);
  std::string target = line.substr(space1 + 1, space2 - space1 - 1);
  // The query is cut off and the case folded here, since respond compares with lower-case names
  // only.
  request.path = lower(target.substr(0, target.find_first_of("?#")));

  size_t bodyLength = 0;
  // at stands on the line break before a header, so the header's text starts at at + 2. The last
  // header has no break after it, and npos then ends the loop.
  for (size_t at = lineEnd; at != std::string::npos && at < head.size();) {
    const size_t next = head.find("\r\n", at + 2);
    const std::string header =
        head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    const size_t colon = header.find(':');
    if (colon != std::string::npos && lower(header.substr(0, colon)) == "content-length") {
      const std::string value = header.substr(header.find_first_not_of(' ', colon + 1));
      // Nine digits fit an unsigned long even where it has 32 bits, so stoul cannot overflow; the
      // size limit is applied after the loop.
      if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
        queue(connection, {400, "text/plain", "bad content length\n"});
        return true;
      }
      bodyLength = std::stoul(value);
    }
    at = next;
  }
  if (bodyLength > kMaxBody) {
    queue(connection, {413, "text/plain", "request body too long\n"});
    return true;
  }
  // The 4 is the blank line's "\r\n\r\n": with headEnd 100 and a body of 20, 124 bytes must have
  // arrived. Bytes beyond that are not looked at.
  if (connection.input.size() < headEnd + 4 + bodyLength) return false;
  request.body = connection.input.substr(headEnd + 4, bodyLength);
  const cHttpResponse response = respond(request);
  if (mOptions.verbose) {
    std::printf("site: %s %s %d\n", request.method.c_str(), request.path.c_str(), response.status);
    std::fflush(stdout);
  }
  queue(connection, response);
  return true;
}

// Setting answered stops further reading in onConnection. Content-Length counts bytes, not
// letters, which matters for the Turkish texts, and the close header matches the single answer per
// connection.
void cWebSite::queue(cConnection& connection, const cHttpResponse& response) {
  connection.output = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) +
                      "\r\nContent-Type: " + response.contentType +
                      "\r\nContent-Length: " + std::to_string(response.body.size()) +
                      "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + response.body;
  connection.answered = true;
}

// The descriptor leaves the loop before it is closed, because the system may give the same number
// to the next accepted socket. fd is taken by value, so it outlives the map entry it may have come
// from.
void cWebSite::drop(int fd) {
  mLoop.remove(fd);
  ::close(fd);
  mConnections.erase(fd);
}

// The name selects only the heading, and must already be in lower case; the form is the same for
// all. The notice is inserted as markup, and an empty one leaves its paragraph out.
std::string cWebSite::loginPage(const std::string& name, const std::string& notice) const {
  const char* heading = name == "pelvoaccounttransfer.aspx" ? "Hesap aktarımı"
                        : name == "qxlogingame.aspx"        ? "Ortak site girişi"
                                                            : "Oyuna giriş";
  std::string body = std::string("<h1>Zenthara</h1>\n<div class=\"panel\">\n<h2>") + heading + "</h2>\n";
  if (!notice.empty()) body += "<p id=\"notice\">" + notice + "</p>\n";
  body +=
      "<form id=\"login\" method=\"post\" action=\"login.aspx\">\n"
      "<p><label>Kullanıcı adı <input name=\"account\" autofocus></label></p>\n"
      "<p><label>Şifre <input name=\"password\" type=\"password\"></label></p>\n"
      "<p><button type=\"submit\">Giriş</button></p>\n"
      "</form>\n"
      "<div class=\"links\">\n"
      "<p><a id=\"popup\" href=\"yardim.aspx\" target=\"_blank\">Yardım (yeni pencerede)</a></p>\n"
      "<p><a id=\"foreign\" href=\"http://127.0.0.1:" +
      std::to_string(mPort) + "/disari.aspx\">Başka bir site</a></p>\n</div>\n</div>\n";
  // With an automatic account the page submits its own form after the delay. With detour set, the
  // first load follows the foreign link instead and leaves a mark in sessionStorage, so the next
  // load in that tab goes on to submit.
  if (!mOptions.autoLogin.empty())
    body += "<script>window.addEventListener('load', function () { setTimeout(function () {\n" +
            std::string(mOptions.detour ? "  if (!sessionStorage.getItem('detour')) {\n"
                                          "    sessionStorage.setItem('detour', '1');\n"
                                          "    document.getElementById('foreign').click();\n"
                                          "    return;\n"
                                          "  }\n"
                                        : "") +
            "  var form = document.getElementById('login');\n"
            "  form.account.value = '" +
            mOptions.autoLogin +
            "'; form.password.value = 'otomatik'; form.submit();\n"
            "}, " +
            std::to_string(mOptions.autoLoginDelayMs) + "); });</script>\n";
  return page("Zenthara - Giriş", body, kSiteStyle);
}

// Only the last path segment counts, so the directory before it is free; without a slash, npos + 1
// wraps to 0 and the whole path is the name.
cHttpResponse cWebSite::respond(const cHttpRequest& request) {
  const std::string name = request.path.substr(request.path.find_last_of('/') + 1);
  const bool get = request.method == "GET";
  if (name == "logingame.aspx" || name == "qxlogingame.aspx" || name == "pelvoaccounttransfer.aspx") {
    if (!get) return {405, "text/plain", "GET only\n"};
    return {200, cHttpResponse{}.contentType, loginPage(name, "")};
  }
  if (name == "login.aspx") {
    if (request.method != "POST") return {405, "text/plain", "POST only\n"};
    // Not const, because operator[] adds an empty string for a missing field, which then fails the
    // check below. Adding "password" leaves the account reference valid, as std::map does not move
    // its elements.
    auto fields = formFields(request.body);
    const std::string& account = fields["account"];
    // A failed login is answered with status 200 and the form again, with a notice. The password
    // only has to be non-empty; it is not compared with anything.
    if (!validAccount(account) || fields["password"].empty())
      return {200, cHttpResponse{}.contentType,
              loginPage("logingame.aspx", "Kullanıcı adı veya şifre hatalı.")};
    // Counted after the check, so refused logins do not show up in the number.
    ++mTicketsIssued;
    std::printf("site: ticket issued for %s\n", account.c_str());
    std::fflush(stdout);
    // The body's whole text is the ticket the client takes.
    mLastTicket = "user=" + account + ";ticket=" + randomHex(16);
    // Sent without the style block, unlike the login and help pages.
    return {200, cHttpResponse{}.contentType, page("Zenthara", mLastTicket + "\n")};
  }
  // Stands before the remaining names, so a POST to an unknown page gets 405, not 404.
  if (!get) return {405, "text/plain", "GET only\n"};
  if (name == "yardim.aspx")
    return {200, cHttpResponse{}.contentType,
            page("Yardım",
                 "<div class=\"panel\">\n<h2>Yardım</h2>\n<p>Yardım sayfası (açılır pencere).</p>\n</div>\n",
                 kSiteStyle)};
  if (name == "disari.aspx")
    return {200, cHttpResponse{}.contentType,
            page("Başka site", "<p>Bu sayfa oyunun sitesi değildir.</p>\n")};
  return {404, cHttpResponse{}.contentType, page("Bulunamadı", "<p>Sayfa bulunamadı.</p>\n")};
}
