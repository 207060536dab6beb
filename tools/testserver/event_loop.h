// A single-threaded poll loop. Each listener of the test server (the game connection now, the login web site
// later) registers its descriptors here, so one thread serves them all without ever blocking on a peer.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class cEventLoop {
 public:
  using Handler = std::function<void(short revents)>;

  // Registers fd (replacing an earlier registration of it); events are poll's POLLIN / POLLOUT.
  void add(int fd, short events, Handler handler);
  void setEvents(int fd, short events);
  void remove(int fd);

  // Waits up to timeoutMs for events and runs their handlers once.
  void runOnce(int timeoutMs);
  // Runs until done() is true or timeoutMs have passed; returns done().
  bool runUntil(const std::function<bool()>& done, int64_t timeoutMs);
  void runFor(int64_t ms) {
    runUntil([] { return false; }, ms);
  }

  static int64_t nowMs();

 private:
  struct cEntry {
    int fd;
    short events;
    Handler handler;
  };
  std::vector<cEntry> mEntries;
};

// A non-blocking listening socket on 127.0.0.1:port (0: any free port). While the port is taken, binding is
// tried again for up to waitMs (onWait is told once). Returns the socket and sets boundPort, or returns -1
// with error set.
int listenOnLoopback(uint16_t port, int backlog, int64_t waitMs, uint16_t& boundPort, std::string& error,
                     const std::function<void()>& onWait = {});
