// The launcher's named objects on Linux. The launcher event is a POSIX named semaphore; the single-instance
// lock is flock on a lock file, which is atomic and released by the kernel when the process ends.
// Both names are made per user, so two users of one machine do not see each other's client.
#pragma once

#include <semaphore.h>

#include <cstdint>
#include <string>

#include "platform/system/system_facts.h"

// "/<name>-<uid>", followed by a hash of $XDG_RUNTIME_DIR when it is set: the semaphore's name.
std::string namedEventPath(const char* name);
// "$XDG_RUNTIME_DIR/<name>.lock", or "/tmp/<name>-<uid>.lock" without a runtime folder.
std::string instanceLockPath(const char* name);

class cNamedEvent {
 public:
  cNamedEvent() = default;
  ~cNamedEvent() { close(); }
  cNamedEvent(const cNamedEvent&) = delete;
  cNamedEvent& operator=(const cNamedEvent&) = delete;

  // Creates the event, or opens it when it exists already (the launcher's side).
  bool create(const char* name);
  // Opens an existing event only (the client's side).
  bool open(const char* name);
  bool post();
  // Waits up to timeoutMs (negative: forever); true when the event was set.
  bool wait(int32_t timeoutMs);
  void close();
  // Removes the name; handles still open keep working.
  static bool unlink(const char* name);

 private:
  sem_t* mSemaphore = SEM_FAILED;
};

// Opens the existing event, sets it and closes it; false when there is no such event.
bool postNamedEvent(const char* name);

cInstanceLockResult acquireInstanceLockFile(const char* name);
void releaseInstanceLockFile(const char* name);
