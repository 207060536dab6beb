// The item wire records, field by field.
#include "gamewindows/items/item_records.h"

#include <bit>

#include "core/little_endian.h"

namespace {

// Reads or writes the words of a record in wire order; each word is 4 bytes.
class cWords {
 public:
  // The overload picks the direction: a const buffer is read from, a writable one is written to.
  // The other pointer stays null, so each word call takes exactly one of its two branches.
  explicit cWords(const uint8_t* in) : mIn(in) {}
  explicit cWords(uint8_t* out) : mOut(out) {}

  // No bounds are checked here; the caller must have made sure that the whole record fits the
  // buffer.
  void i32(int32_t& value) {
    if (mIn) value = readI32(mIn + mOffset);
    if (mOut) writeU32(mOut + mOffset, static_cast<uint32_t>(value));
    mOffset += 4;
  }
  void u32(uint32_t& value) {
    if (mIn) value = readU32(mIn + mOffset);
    if (mOut) writeU32(mOut + mOffset, value);
    mOffset += 4;
  }
  void f32(float& value) {
    if (mIn) value = readF32(mIn + mOffset);
    // The float's bit pattern goes out unchanged, so 1.0f is written as 0x3F800000 and not
    // converted to the integer 1.
    if (mOut) writeU32(mOut + mOffset, std::bit_cast<uint32_t>(value));
    mOffset += 4;
  }

 private:
  const uint8_t* mIn = nullptr;
  uint8_t* mOut = nullptr;
  uint32_t mOffset = 0;
};

// One field list per record, used both ways.
template <typename Record>
void fields(cWords& w, Record& r);

template <>
void fields(cWords& w, cItemState& r) {
  // The comma operator runs these calls left to right, so their order is the wire layout: seven
  // words, 28 bytes.
  w.i32(r.count), w.i32(r.prefix1), w.i32(r.prefix2), w.i32(r.product), w.i32(r.useable);
  w.u32(r.objectType), w.f32(r.durability);
}

template <>
void fields(cWords& w, cItemRecord& r) {
  w.i32(r.suid), w.i32(r.classUid), w.i32(r.slot);
  // The explicit cItemState binds the base part; a deduced type would call this same function
  // again without end. 12 bytes of ids and 28 of state make the 40 of kSize.
  fields<cItemState>(w, r);
}

template <>
void fields(cWords& w, cItemListRecord& r) {
  // Here the class uid comes before the suid, the reverse of cItemRecord.
  w.i32(r.classUid), w.i32(r.suid);
  fields<cItemState>(w, r);
}

template <>
void fields(cWords& w, cItemLink& r) {
  w.i32(r.marker), w.i32(r.classUid), w.i32(r.prefix1), w.i32(r.prefix2), w.i32(r.product), w.i32(r.zero);
}

template <>
void fields(cWords& w, cRecipe& r) {
  w.i32(r.kind), w.i32(r.prefix1), w.i32(r.prefix2), w.i32(r.product);
}

template <typename Record>
bool readRecord(const uint8_t* bytes, uint32_t size, Record& out) {
  // Extra bytes are ignored, and on false the output is left untouched.
  if (!bytes || size < Record::kSize) return false;
  cWords words(bytes);
  fields(words, out);
  return true;
}

// The record is taken by value because the shared field lists need a non-const reference, even
// though writing changes nothing in it.
template <typename Record>
std::array<uint8_t, Record::kSize> writeRecord(Record record) {
  std::array<uint8_t, Record::kSize> bytes{};
  cWords words(bytes.data());
  fields(words, record);
  return bytes;
}

}  // namespace

bool readItemRecord(const uint8_t* bytes, uint32_t size, cItemRecord& out) {
  return readRecord(bytes, size, out);
}
bool readItemListRecord(const uint8_t* bytes, uint32_t size, cItemListRecord& out) {
  return readRecord(bytes, size, out);
}
bool readItemLink(const uint8_t* bytes, uint32_t size, cItemLink& out) {
  return readRecord(bytes, size, out);
}
bool readRecipe(const uint8_t* bytes, uint32_t size, cRecipe& out) { return readRecord(bytes, size, out); }

std::array<uint8_t, cItemRecord::kSize> writeItemRecord(const cItemRecord& record) {
  return writeRecord(record);
}
std::array<uint8_t, cItemListRecord::kSize> writeItemListRecord(const cItemListRecord& record) {
  return writeRecord(record);
}
std::array<uint8_t, cItemLink::kSize> writeItemLink(const cItemLink& link) { return writeRecord(link); }
