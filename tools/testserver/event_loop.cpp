#include "tools/testserver/event_loop.h"

#include <algorithm>
#include <chrono>

void cEventLoop::add(int fd, short events, Handler handler) {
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
    auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const cEntry& e) { return e.fd == ready.fd; });
    if (it == mEntries.end()) continue;
    Handler handler = it->handler;
    handler(ready.revents);
  }
}

bool cEventLoop::runUntil(const std::function<bool()>& done, int64_t timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (!done()) {
    const int64_t left = deadline - nowMs();
    if (left <= 0) return done();
    runOnce(static_cast<int>(std::min<int64_t>(left, 50)));
  }
  return true;
}
