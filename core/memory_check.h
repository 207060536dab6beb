// The memory check whose defaults the preference reader uses when "base\pref.prefs" is missing or
// unreadable.
#pragma once

#include <cstdint>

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
