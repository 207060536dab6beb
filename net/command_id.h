// A game command code: four characters, the first in the most significant byte ('pved' is 0x70766564). It
// travels as a little-endian u32, so its bytes on the wire read reversed.
#pragma once

#include <cstdint>

using CommandId = uint32_t;

constexpr CommandId commandCode(const char (&text)[5]) {
  return CommandId(uint8_t(text[0])) << 24 | CommandId(uint8_t(text[1])) << 16 |
         CommandId(uint8_t(text[2])) << 8 | CommandId(uint8_t(text[3]));
}
