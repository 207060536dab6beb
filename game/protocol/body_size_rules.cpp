/*
 * Finds the length of a variable-size command body from the counts, lengths and end marks inside
 * it. Each rule checks that a field has arrived before reading it and answers kBodyIncomplete
 * otherwise; nothing is kept between calls, so a rule can be asked again once more bytes are
 * there. A result may exceed the available bytes, because only the fields that decide the size
 * must be present.
 */
#include "game/protocol/body_size_rules.h"

#include <cstring>

#include "core/little_endian.h"

namespace {

// Stands where the next record's first u32 would be, so no record can begin with this value.
constexpr uint32_t kEndOfList = 0xFFFFFFFF;

// True when the value at offset fits the available bytes; the offsets are 64-bit sums of body values.
bool fits(uint64_t offset, uint64_t width, size_t available) { return offset + width <= available; }

// Does no bounds check, so fits() must have passed first. The 64-bit result keeps products such as
// 48 x count from wrapping at 32 bits.
uint64_t u32At(const uint8_t* body, uint64_t offset) { return readU32(body + offset); }

}  // namespace

uint64_t bodySizeCharacterList(const uint8_t* body, size_t available) {
  if (!fits(4, 4, available)) return kBodyIncomplete;
  const uint64_t count = u32At(body, 4);
  uint64_t position = 8;
  // Every entry takes at least 17 bytes, so the walk ends within the available bytes whatever the count.
  for (uint64_t entry = 0; entry < count; ++entry) {
    // The position is at most equal to available here, which means that the next name has not
    // begun to arrive.
    if (position >= available) return kBodyIncomplete;
    const void* nul = std::memchr(body + position, 0, available - position);
    if (nul == nullptr) return kBodyIncomplete;
    // Past the NUL and 12 fixed bytes: a three-letter name at 8 has its NUL at 11, and its records
    // start at 24.
    position = static_cast<const uint8_t*>(nul) - body + 1 + 12;
    for (;;) {
      if (!fits(position, 4, available)) return kBodyIncomplete;
      if (u32At(body, position) == kEndOfList) break;
      position += 40;
    }
    position += 4;
  }
  return position;
}

uint64_t bodySizeContactList(const uint8_t* body, size_t available) {
  if (!fits(4, 4, available)) return kBodyIncomplete;
  // The entries themselves may still be under way: a count of 2 answers 104 with only 8 bytes
  // present.
  return 8 + 48 * u32At(body, 4);
}

uint64_t bodySizeCharacterOk(const uint8_t* body, size_t available) {
  if (!fits(0, 4, available)) return kBodyIncomplete;
  return 4 + 8 * u32At(body, 0);
}

// An empty list takes 12 bytes. With two records the mark lies at 80 and the size is 84.
uint64_t bodySizeWear(const uint8_t* body, size_t available) {
  uint64_t position = 8;
  for (;;) {
    if (!fits(position, 4, available)) return kBodyIncomplete;
    if (u32At(body, position) == kEndOfList) return position + 4;
    position += 36;
  }
}

uint64_t bodySizeChat(const uint8_t* body, size_t available) {
  if (!fits(8, 2, available)) return kBodyIncomplete;
  // The two bytes at 10 are counted in the 12 but not read: a length of 5 gives 17.
  return 12 + uint64_t{readU16(body + 8)};
}

uint64_t bodySizeIncomingMessage(const uint8_t* body, size_t available) {
  if (!fits(8, 4, available)) return kBodyIncomplete;
  return 12 + u32At(body, 8);
}

uint64_t bodySizeRecipes(const uint8_t* body, size_t available) {
  if (!fits(4, 4, available)) return kBodyIncomplete;
  return 8 + 16 * u32At(body, 4);
}

uint64_t bodySizeEnterAoi(const uint8_t* body, size_t available) {
  if (!fits(42, 4, available)) return kBodyIncomplete;
  // Each length moves the next one, so they are checked and read in order. With n = 10, a 3 at 61
  // and a 2 at 65, the body takes 68 bytes.
  const uint64_t n = u32At(body, 42);
  if (!fits(51 + n, 1, available)) return kBodyIncomplete;
  const uint64_t length1 = body[51 + n];
  if (!fits(52 + n + length1, 1, available)) return kBodyIncomplete;
  const uint64_t length2 = body[52 + n + length1];
  return 53 + n + length1 + length2;
}

uint64_t bodySizeNpcDialog(const uint8_t* body, size_t available) {
  if (!fits(4, 4, available)) return kBodyIncomplete;
  return 8 + u32At(body, 4);
}

uint64_t bodySizeQuest(const uint8_t* body, size_t available) {
  if (!fits(8, 4, available)) return kBodyIncomplete;
  const uint64_t length1 = u32At(body, 8);
  // Each block follows its own u32 length: lengths 5, 0 and 7 are read at 8, 17 and 21 and give
  // 32.
  if (!fits(12 + length1, 4, available)) return kBodyIncomplete;
  const uint64_t length2 = u32At(body, 12 + length1);
  if (!fits(16 + length1 + length2, 4, available)) return kBodyIncomplete;
  const uint64_t length3 = u32At(body, 16 + length1 + length2);
  return 20 + length1 + length2 + length3;
}

uint64_t bodySizeEntityInfo(const uint8_t* body, size_t available) {
  if (!fits(9, 1, available)) return kBodyIncomplete;
  const uint64_t length1 = body[9];
  if (!fits(10 + length1, 1, available)) return kBodyIncomplete;
  // Both lengths are single bytes, so the size lies between 11 and 521.
  return 11 + length1 + body[10 + length1];
}

uint64_t bodySizeInvite(const uint8_t* body, size_t available) {
  if (!fits(4, 1, available)) return kBodyIncomplete;
  return 5 + uint64_t(body[4]);
}

uint64_t bodySizeTradeState(const uint8_t* body, size_t available) {
  if (!fits(8, 4, available)) return kBodyIncomplete;
  // The count is multiplied in 64 bits; 3 records give 132.
  return 12 + 40 * u32At(body, 8);
}
