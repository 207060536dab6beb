// The four-character tags of game pack chunks, as the little-endian words whose bytes in file order spell
// them ('vert' is 0x74726576).
#pragma once

#include <cstdint>

namespace chunktag {

constexpr uint32_t of(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

inline constexpr uint32_t kItem = of("item");
inline constexpr uint32_t kVert = of("vert");
inline constexpr uint32_t kPack = of("pack");
inline constexpr uint32_t kMver = of("mver");
inline constexpr uint32_t kTris = of("tris");
inline constexpr uint32_t kPtri = of("ptri");
inline constexpr uint32_t kMate = of("mate");
inline constexpr uint32_t kLmpd = of("lmpd");
inline constexpr uint32_t kAmbd = of("ambd");
inline constexpr uint32_t kQkey = of("qkey");
inline constexpr uint32_t kBone = of("bone");
inline constexpr uint32_t kWmap = of("wmap");
static_assert(kVert == 0x74726576);

}  // namespace chunktag
