/*
 * XORs bytes in place with a key stream that restarts at each call, so pass a file's data whole.
 */
#include "scrambler.h"

#include "core/scramble_key.h"

void scrambleBytes(ByteVector& bytes) {
  uint32_t linear = kScrambleStart;
  for (uint8_t& byte : bytes) {
    byte ^= static_cast<uint8_t>(linear) ^ kScrambleMask;
    linear += kScrambleStep;
  }
}
