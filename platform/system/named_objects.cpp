#include "platform/system/named_objects.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

std::string namedEventName(const char* name) {
  std::string text = std::string(name) + "-" + std::to_string(getuid());
  // Scoped like the lock file by the runtime folder, which a launcher and its client share: separate
  // sessions, and tests that each give themselves a runtime folder, never meet each other's event.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
    for (const char* c = runtime; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001B3ull;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
    text += suffix;
  }
  return text;
}

std::string instanceLockPath(const char* name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/" + name + ".lock";
  return "/tmp/" + std::string(name) + "-" + std::to_string(getuid()) + ".lock";
}

namespace {

// A setter sends its byte right after connecting, so it is there at once; a probe sends none.
constexpr int kSetByteWaitMs = 100;
// A holder between its bind and its listen refuses connections for a moment.
constexpr int kCreateAttempts = 50;
constexpr auto kCreateRetryDelay = std::chrono::milliseconds(10);

// The abstract address of a name: a leading NUL, then the name without a terminator.
socklen_t eventAddress(const char* name, sockaddr_un& address) {
  const std::string text = namedEventName(name);
  address = {};
  address.sun_family = AF_UNIX;
  const size_t length = std::min(text.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, text.data(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

int newEventSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

// Abstract names carry no owner or permissions: whoever is at the other end is asked for its user.
bool peerIsThisUser(int socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// A connection to the name's live holder, without waiting; -1 when nobody listens on it.
int connectToHolder(const char* name) {
  sockaddr_un address;
  const socklen_t length = eventAddress(name, address);
  const int fd = newEventSocket();
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool cNamedEvent::create(const char* name) {
  close();
  sockaddr_un address;
  const socklen_t length = eventAddress(name, address);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const int fd = newEventSocket();
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        ::listen(fd, SOMAXCONN) == 0) {
      mSocket = fd;
      return true;
    }
    const int error = errno;
    ::close(fd);
    if (error != EADDRINUSE) return false;
    const int holder = connectToHolder(name);
    if (holder >= 0) {
      const bool shared = peerIsThisUser(holder);
      ::close(holder);
      return shared;
    }
    std::this_thread::sleep_for(kCreateRetryDelay);
  }
  return false;
}

bool cNamedEvent::wait(int32_t timeoutMs) {
  if (mSocket < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int remaining = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      remaining = static_cast<int>(std::max<int64_t>(0, left.count()));
    }
    pollfd listening{mSocket, POLLIN, 0};
    const int ready = ::poll(&listening, 1, remaining);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const int peer = ::accept4(mSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
      if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED) continue;
      return false;
    }
    bool set = false;
    if (peerIsThisUser(peer)) {
      pollfd connection{peer, POLLIN, 0};
      char byte = 0;
      set = ::poll(&connection, 1, kSetByteWaitMs) == 1 && ::recv(peer, &byte, 1, 0) == 1;
    }
    ::close(peer);
    if (set) return true;
  }
}

void cNamedEvent::close() {
  if (mSocket >= 0) ::close(mSocket);
  mSocket = -1;
}

bool postNamedEvent(const char* name) {
  const int fd = connectToHolder(name);
  if (fd < 0) return false;
  const char set = 1;
  const bool posted = peerIsThisUser(fd) && ::send(fd, &set, 1, MSG_NOSIGNAL) == 1;
  ::close(fd);
  return posted;
}

namespace {

// Lock files held by this process, by name. The descriptors are close-on-exec, so a child process never
// inherits the lock.
std::mutex gLockMutex;
std::map<std::string, int>& heldLocks() {
  static auto* locks = new std::map<std::string, int>;
  return *locks;
}

}  // namespace

cInstanceLockResult acquireInstanceLockFile(const char* name) {
  std::lock_guard<std::mutex> guard(gLockMutex);
  if (heldLocks().count(name) != 0) return kInstanceLockAcquired;
  const int fd = ::open(instanceLockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return kInstanceLockFailed;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? kInstanceAlreadyRunning : kInstanceLockFailed;
  }
  heldLocks()[name] = fd;
  return kInstanceLockAcquired;
}

void releaseInstanceLockFile(const char* name) {
  std::lock_guard<std::mutex> guard(gLockMutex);
  auto found = heldLocks().find(name);
  if (found == heldLocks().end()) return;
  // The file stays: removing it would let a racing start lock a different file of the same name.
  ::close(found->second);
  heldLocks().erase(found);
}
