// The launcher's named objects on Linux. Like their Windows counterparts they vanish with their last holder,
// however it ends, so a killed launcher or client leaves nothing a later start could take for a live one.
// The launcher event is a listening Unix socket in the abstract namespace, which exists exactly while the
// launcher holds it; setting the event is connecting and sending one byte. The single-instance lock is flock
// on a lock file, which is atomic and released by the kernel when the process ends. Both names are made per
// user and per runtime folder, so two users, two sessions or parallel tests never see each other's objects.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/system_facts.h"

// "<name>-<uid>", followed by a hash of $XDG_RUNTIME_DIR when it is set: the event socket's abstract name.
std::string namedEventName(const char* name);
// "$XDG_RUNTIME_DIR/<name>.lock", or "/tmp/<name>-<uid>.lock" without a runtime folder.
std::string instanceLockPath(const char* name);

class cNamedEvent {
 public:
  cNamedEvent() = default;
  ~cNamedEvent() { close(); }
  cNamedEvent(const cNamedEvent&) = delete;
  cNamedEvent& operator=(const cNamedEvent&) = delete;

  // The launcher's side: takes the name. When a process of this user holds it already, that one's event is
  // shared, as a second CreateEvent of one name would; false when the name cannot be had.
  bool create(const char* name);
  // True while this object holds the name itself.
  bool holdsName() const { return mSocket >= 0; }
  // Waits up to timeoutMs (negative: forever) for a process of this user to set the event; true when one did.
  bool wait(int32_t timeoutMs);
  // Gives the name up; it vanishes at once.
  void close();

 private:
  int mSocket = -1;
};

// Opens the event that a live process of this user holds, sets it and closes it; false when there is none.
bool postNamedEvent(const char* name);

cInstanceLockResult acquireInstanceLockFile(const char* name);
void releaseInstanceLockFile(const char* name);
