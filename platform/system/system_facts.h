// Facts about the machine and the process that the client asks the platform for: memory, processors, the
// network adapter, the system version, the performance counter, the executable, the wall clock, the graphics
// runtime version and the launcher's named objects. Every fact is a replaceable function so that tests (and
// later layers) can inject their own answers; linuxSystemFacts() holds the real ones.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct cOsVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  std::string servicePack;  // the text a Windows system gives as its service pack
};

enum cInstanceLockResult { kInstanceLockAcquired, kInstanceAlreadyRunning, kInstanceLockFailed };

struct cSystemFacts {
  std::function<uint64_t()> physicalMemoryBytes;
  // The process affinity mask reduced to the first 32 processors; false when it cannot be read.
  std::function<bool(uint32_t& mask)> processAffinityMask;
  // The hardware address of the first adapter that has one; false when there is none.
  std::function<bool(uint8_t mac[6])> firstAdapterMac;
  std::function<cOsVersion()> osVersion;
  std::function<int64_t()> counter;             // monotonic ticks
  std::function<int64_t()> counterFrequency;    // ticks per second
  std::function<std::string()> executablePath;  // UTF-8
  std::function<bool()> hasSse2;
  std::function<int64_t()> wallClock;  // seconds since 1970-01-01 UTC
  // The Direct3D runtime's version (major, minor, letter); false when it cannot be told.
  std::function<bool(int& major, int& minor, char& letter)> directXVersion;
  // Opens the launcher's named event, sets it and closes it; false when it does not exist.
  std::function<bool(const char* name)> postLauncherEvent;
  // The single-instance lock: atomic, released when the process ends or by releaseInstanceLock.
  std::function<cInstanceLockResult(const char* name)> acquireInstanceLock;
  std::function<void(const char* name)> releaseInstanceLock;
};

// The facts the client reads. Replace entries to inject answers; cSystemFactsOverride restores them.
cSystemFacts& systemFacts();
// The answers of this machine.
cSystemFacts linuxSystemFacts();

// Saves every fact on construction and puts them back on destruction.
class cSystemFactsOverride {
 public:
  cSystemFactsOverride() : mSaved(systemFacts()) {}
  ~cSystemFactsOverride() { systemFacts() = mSaved; }
  cSystemFactsOverride(const cSystemFactsOverride&) = delete;
  cSystemFactsOverride& operator=(const cSystemFactsOverride&) = delete;

 private:
  cSystemFacts mSaved;
};
