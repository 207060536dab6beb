/*
 * Computes CRC-32 one byte at a time through a table built at compile time; stringCrc gives what
 * crc32Update(0, ...) gives for the bytes before the terminator.
 */
#include "core/crc.h"

#include <array>

#include "core/platform.h"

namespace {

constexpr std::array<uint32_t, 256> buildTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    // For i = 128, seven shifts leave 1 and the eighth step gives 0xEDB88320.
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    table[i] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = buildTable();

}  // namespace

uint32_t crc32Update(uint32_t crc, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Undoes the previous call's final inversion, so chunks chain; a start of 0 becomes 0xFFFFFFFF.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t cThisPlatform::stringCrc(const char* text) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p != 0; ++p) {
    crc = kTable[(crc ^ *p) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}
