// The three constants of the byte scrambling the data files are stored with. Every byte at file position i
// is combined by exclusive-or with ((kScrambleStep * i + kScrambleStart) & 0xFF) ^ kScrambleMask, so the same
// operation scrambles and unscrambles. The reader and the data generator both take the constants from here.
// This keeps casual eyes off the data; it is not protection.
#pragma once

#include <cstdint>

inline constexpr uint32_t kScrambleStep = 0x9D;  // odd, so the key repeats only every 256 bytes
inline constexpr uint32_t kScrambleStart = 0x3B;
inline constexpr uint32_t kScrambleMask = 0xA7;
