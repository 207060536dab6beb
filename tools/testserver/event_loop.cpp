/*
 * Waits with poll on a list of registered descriptors and calls the handlers of the ready ones;
 * runUntil repeats such passes until a condition or a deadline ends them. The list is unlocked
 * state that handlers may change during a pass. listenOnLoopback borrows just the clock and
 * returns a socket that its caller must register and close.
 */
#include "tools/testserver/event_loop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

void cEventLoop::add(int fd, short events, Handler handler) {
  // Keeps at most one entry per descriptor, which the single lookup in runOnce relies on.
  remove(fd);
  mEntries.push_back({fd, events, std::move(handler)});
}

void cEventLoop::setEvents(int fd, short events) {
  for (auto& entry : mEntries)
    if (entry.fd == fd) entry.events = events;
}

void cEventLoop::remove(int fd) {
  std::erase_if(mEntries, [fd](const cEntry& entry) { return entry.fd == fd; });
}

int64_t cEventLoop::nowMs() {
  using namespace std::chrono;
  // The steady clock ignores changes to the system time, so deadlines cannot jump.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void cEventLoop::runOnce(int timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(mEntries.size());
  for (const auto& entry : mEntries) fds.push_back({entry.fd, entry.events, 0});
  if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  // Handlers may add or remove registrations, so each is looked up again before it runs.
  for (const auto& ready : fds) {
    if (ready.revents == 0) continue;
    auto it =
        std::find_if(mEntries.begin(), mEntries.end(), [&](const cEntry& e) { return e.fd == ready.fd; });
    if (it == mEntries.end()) continue;
    // Runs a copy, because a handler that removes itself or adds an entry could otherwise destroy
    // the function being executed.
    Handler handler = it->handler;
    handler(ready.revents);
  }
}

bool cEventLoop::runUntil(const std::function<bool()>& done, int64_t timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (!done()) {
    const int64_t left = deadline - nowMs();
    if (left <= 0) return done();
    // Slices of at most 50 ms let done() be asked again without socket activity: 120 ms of idle
    // waiting becomes about 50, 50 and 20.
    runOnce(static_cast<int>(std::min<int64_t>(left, 50)));
  }
  return true;
}

int listenOnLoopback(uint16_t port, int backlog, int64_t waitMs, uint16_t& boundPort, std::string& error,
                     const std::function<void()>& onWait) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int64_t deadline = cEventLoop::nowMs() + waitMs;
  bool told = false;
  while (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // Waiting helps only against a taken port; other errors end at once, as does waitMs 0.
    if (errno != EADDRINUSE || cEventLoop::nowMs() >= deadline) {
      error = std::string("bind 127.0.0.1:") + std::to_string(port) + ": " + std::strerror(errno);
      ::close(listener);
      return -1;
    }
    if (!told && onWait) onWait();
    told = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (::listen(listener, backlog) != 0) {
    error = std::string("listen: ") + std::strerror(errno);
    ::close(listener);
    return -1;
  }
  // Port 0 lets the kernel choose, so the real number is read back.
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  boundPort = ntohs(address.sin_port);
  return listener;
}
