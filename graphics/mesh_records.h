// The vertex and triangle records of the game pack files, read field by field, little-endian.
#pragma once

#include <cstdint>
#include <cstring>

namespace meshrecord {

// 'vert', 'pack' and 'mver' vertices; 'tris' and 'ptri' triangles.
inline constexpr uint32_t kVertSize = 48;
inline constexpr uint32_t kPackSize = 32;
inline constexpr uint32_t kMverSize = 16;
inline constexpr uint32_t kTrisSize = 160;
inline constexpr uint32_t kPtriSize = 116;

inline uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline float f32(const uint8_t* p) {
  const uint32_t bits = u32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace meshrecord
