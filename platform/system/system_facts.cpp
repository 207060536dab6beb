#include "platform/system/system_facts.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "platform/d3d9/probe.h"
#include "platform/system/named_objects.h"

namespace {

uint64_t linuxPhysicalMemory() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

bool linuxAffinityMask(uint32_t& mask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return false;
  mask = 0;
  for (int cpu = 0; cpu < 32; ++cpu) {
    if (CPU_ISSET(cpu, &set)) mask |= 1u << cpu;
  }
  return true;
}

bool linuxFirstAdapterMac(uint8_t mac[6]) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if (entry->ifa_flags & IFF_LOOPBACK) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_halen != 6) continue;
    std::memcpy(mac, link->sll_addr, 6);
    found = true;
  }
  freeifaddrs(list);
  return found;
}

// Reported as Windows 6 so the version check passes; the service-pack text says honestly what runs.
cOsVersion linuxOsVersion() {
  cOsVersion version;
  version.major = 6;
  version.minor = 0;
  utsname name{};
  if (uname(&name) == 0) version.servicePack = std::string(name.sysname) + " " + name.release;
  return version;
}

int64_t linuxCounter() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::string linuxExecutablePath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<size_t>(length));
}

bool linuxHasSse2() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

// There is no DirectX here: the client's renderer is the Direct3D layer over OpenGL, so the version it
// needs (9.0c) is there exactly when that layer can start.
bool linuxDirectXVersion(int& major, int& minor, char& letter) {
  if (!d3d9LayerCanStart()) return false;
  major = 9;
  minor = 0;
  letter = 'c';
  return true;
}

}  // namespace

cSystemFacts linuxSystemFacts() {
  cSystemFacts facts;
  facts.physicalMemoryBytes = linuxPhysicalMemory;
  facts.processAffinityMask = linuxAffinityMask;
  facts.firstAdapterMac = linuxFirstAdapterMac;
  facts.osVersion = linuxOsVersion;
  facts.counter = linuxCounter;
  facts.counterFrequency = [] { return int64_t{1000000000}; };
  facts.executablePath = linuxExecutablePath;
  facts.hasSse2 = linuxHasSse2;
  facts.wallClock = [] { return static_cast<int64_t>(std::time(nullptr)); };
  facts.directXVersion = linuxDirectXVersion;
  facts.postLauncherEvent = postNamedEvent;
  facts.acquireInstanceLock = acquireInstanceLockFile;
  facts.releaseInstanceLock = releaseInstanceLockFile;
  return facts;
}

cSystemFacts& systemFacts() {
  // Built on first use, so global constructors of the client may already read it; never destroyed, so
  // global destructors may too.
  static cSystemFacts* facts = new cSystemFacts(linuxSystemFacts());
  return *facts;
}
