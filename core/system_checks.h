// The start-up system checks' building blocks, and the memory check whose defaults the preference reader
// uses when "base\pref.prefs" is missing or unreadable.
#pragma once

#include <cstdint>

// Number of processors by the affinity mask: the position of its highest set bit (0 for an empty mask).
int32_t cpuCountFromMask(uint32_t mask);
// ((major × 256 + minor) × 256) + the letter's place in the alphabet (either case; 0 for a blank), so
// 9.0c is 0x90003.
uint32_t directXVersionCode(int major, int minor, char letter);

// Preference defaults that depend on the physical memory.
struct cMemoryDefaults {
  float detailDistance;
  float levelDetailDistance;
  float environmentParticleVisibility;
  float characterParticleVisibility;
  float deadBodyRemovalTimeMultiplier;
};

constexpr uint64_t kMinimumMemoryBytes = 314572800;  // 300 MB

// The defaults for a machine with physicalMB megabytes.
cMemoryDefaults memoryDefaultsFor(uint32_t physicalMB);
// Reads the physical memory. Below 300 MB shows the "Hata!" box and ends the process with exit code 0;
// otherwise returns the defaults for it.
cMemoryDefaults checkMemory();
