/*
 * Walks a received body with a single cursor. The typed reads, skip() and fixedText() leave bounds
 * check and advance to take(), while text() looks for its NUL first and then takes. A failed read
 * clears mOk for good and leaves the output argument as it was, so calls can be chained and the
 * outcome tested once.
 */
#include "game/protocol/body_reader.h"

#include <cstring>

#include "core/little_endian.h"
#include "core/platform.h"

// Subtracting keeps the test free of overflow: mOffset stays at or below mSize, while mOffset +
// count could wrap. With size 10 and offset 8, a count of 4 fails and the offset remains 8.
const uint8_t* cBodyReader::take(uint32_t count) {
  if (!mOk || count > mSize - mOffset) {
    mOk = false;
    return nullptr;
  }
  const uint8_t* at = mData + mOffset;
  mOffset += count;
  return at;
}

bool cBodyReader::u8(uint8_t& out) {
  const uint8_t* at = take(1);
  if (at) out = *at;
  return at != nullptr;
}

bool cBodyReader::u16(uint16_t& out) {
  const uint8_t* at = take(2);
  if (at) out = readU16(at);
  return at != nullptr;
}

bool cBodyReader::u32(uint32_t& out) {
  const uint8_t* at = take(4);
  if (at) out = readU32(at);
  return at != nullptr;
}

bool cBodyReader::i32(int32_t& out) {
  const uint8_t* at = take(4);
  if (at) out = readI32(at);
  return at != nullptr;
}

bool cBodyReader::f32(float& out) {
  const uint8_t* at = take(4);
  if (at) out = readF32(at);
  return at != nullptr;
}

bool cBodyReader::bytes(void* out, uint32_t count) {
  const uint8_t* at = take(count);
  // A count of zero copies nothing, so out may then be null.
  if (at && count) std::memcpy(out, at, count);
  return at != nullptr;
}

bool cBodyReader::skip(uint32_t count) { return take(count) != nullptr; }

bool cBodyReader::text(std::string& out) {
  // The search below reads mData before take() is asked, so an earlier failure has to be honoured
  // here.
  if (!mOk) return false;
  const void* nul = std::memchr(mData + mOffset, 0, mSize - mOffset);
  if (!nul) {
    mOk = false;
    return false;
  }
  const auto length = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - (mData + mOffset));
  // Taking length + 1 puts the next read behind the NUL. take() cannot fail here, as the NUL was
  // found within the remaining bytes.
  out.assign(reinterpret_cast<const char*>(take(length + 1)), length);
  return true;
}

bool cBodyReader::fixedText(std::string& out, uint32_t fieldSize) {
  const uint8_t* at = take(fieldSize);
  if (!at) return false;
  const void* nul = std::memchr(at, 0, fieldSize);
  // The full field is consumed either way: "ab" and a NUL in a field of 8 give two characters, and
  // without a NUL all 8 are text.
  const auto length = nul ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - at) : fieldSize;
  out.assign(reinterpret_cast<const char*>(at), length);
  return true;
}

void logBadBody(const char* handler, uint32_t size) {
  cThisPlatform::log(kLogWarning, "%s: a body of %u bytes does not hold its fields, ignored", handler, size);
}
