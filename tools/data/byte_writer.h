// Little-endian byte output for the generator's writers: every record is written field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

using ByteVector = std::vector<uint8_t>;

inline void putU16(ByteVector& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void putU32(ByteVector& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void putBytes(ByteVector& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

// A NUL-padded text field of exactly fieldSize bytes; the text must leave room for its terminator.
inline void putTextField(ByteVector& out, std::string_view text, size_t fieldSize) {
  const size_t length = text.size() < fieldSize ? text.size() : fieldSize - 1;
  putBytes(out, text.data(), length);
  out.insert(out.end(), fieldSize - length, 0);
}

inline void patchU32(ByteVector& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
