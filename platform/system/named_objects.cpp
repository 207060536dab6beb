#include "platform/system/named_objects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>

std::string namedEventPath(const char* name) {
  std::string path = "/" + std::string(name) + "-" + std::to_string(getuid());
  // Scoped like the lock file by the runtime folder, which a launcher and its client share: separate
  // sessions, and tests that each give themselves a runtime folder, never meet each other's event.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
    for (const char* c = runtime; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001B3ull;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
    path += suffix;
  }
  return path;
}

std::string instanceLockPath(const char* name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/" + name + ".lock";
  return "/tmp/" + std::string(name) + "-" + std::to_string(getuid()) + ".lock";
}

bool cNamedEvent::create(const char* name) {
  close();
  mSemaphore = sem_open(namedEventPath(name).c_str(), O_CREAT, 0600, 0);
  return mSemaphore != SEM_FAILED;
}

bool cNamedEvent::open(const char* name) {
  close();
  mSemaphore = sem_open(namedEventPath(name).c_str(), 0);
  return mSemaphore != SEM_FAILED;
}

bool cNamedEvent::post() { return mSemaphore != SEM_FAILED && sem_post(mSemaphore) == 0; }

bool cNamedEvent::wait(int32_t timeoutMs) {
  if (mSemaphore == SEM_FAILED) return false;
  if (timeoutMs < 0) {
    while (sem_wait(mSemaphore) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += timeoutMs / 1000;
  deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000;
  if (deadline.tv_nsec >= 1000000000) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000;
  }
  while (sem_clockwait(mSemaphore, CLOCK_MONOTONIC, &deadline) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void cNamedEvent::close() {
  if (mSemaphore != SEM_FAILED) sem_close(mSemaphore);
  mSemaphore = SEM_FAILED;
}

bool cNamedEvent::unlink(const char* name) { return sem_unlink(namedEventPath(name).c_str()) == 0; }

bool postNamedEvent(const char* name) {
  cNamedEvent event;
  return event.open(name) && event.post();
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
