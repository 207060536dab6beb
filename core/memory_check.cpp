/*
 * Chooses preference defaults from three bands of physical memory and ends the process below the
 * minimum, so checkMemory returns only on machines with 300 MB or more.
 */
#include "core/memory_check.h"

#include <cstdlib>

#include "platform/system/system_facts.h"
#include "platform/window/message_box.h"

cMemoryDefaults memoryDefaultsFor(uint32_t physicalMB) {
  if (physicalMB < 600) return {0.5f, 0.25f, 0.25f, 0.5f, 0.1f};
  if (physicalMB < 1700) return {1.0f, 0.5f, 1.0f, 1.0f, 0.5f};
  return {1.0f, 1.0f, 1.0f, 1.0f, 0.95f};
}

cMemoryDefaults checkMemory() {
  const uint64_t bytes = systemFacts().physicalMemoryBytes();
  if (bytes < kMinimumMemoryBytes) {
    // The text asks for 512 MB while the limit is 300 MB; both are the product's own.
    MessageBoxW(nullptr,
                L"Zenthara Ombravel oyununu çalıştırabilmeniz için en az 512 MB hafızanız olmalıdır.\n"
                L"Diğer sistem gereksinimlerini ana sayfadan görebilirsiniz.",
                L"Hata!", MB_OK | MB_ICONWARNING);
    std::exit(0);
  }
  // The shift divides by 1048576: 629145600 bytes give 600, which is already the middle band.
  return memoryDefaultsFor(static_cast<uint32_t>(bytes >> 20));
}
