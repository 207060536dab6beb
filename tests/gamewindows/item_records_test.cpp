// The item wire records field by field, against bytes laid out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "gamewindows/items/item_records.h"

namespace {

// Shifts out the lowest byte first, so the result does not depend on the byte order of the
// machine: 1001 is 0x3E9 and gives E9 03 00 00.
std::vector<uint8_t> littleEndian(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
  return bytes;
}

// Copies the bit pattern; a cast would convert the value and turn 250.5 into 250.
uint32_t bitsOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

TEST(ItemRecords, TheAddRecordIsFortyBytesInItsOrder) {
  // Ten words of four bytes make the 40. Nearly all values differ, so two swapped fields would
  // show, and 0xFFFFFFFE must come back as the signed -2.
  const std::vector<uint8_t> bytes =
      littleEndian({4711, 1001, 13, 5, 1, 0xFFFFFFFE, 8001, 1, 0xCAFEBABE, bitsOf(250.5f)});
  cItemRecord r;
  ASSERT_TRUE(readItemRecord(bytes.data(), 40, r));
  EXPECT_EQ(r.suid, 4711);
  EXPECT_EQ(r.classUid, 1001);
  EXPECT_EQ(r.slot, 13);
  EXPECT_EQ(r.count, 5);
  EXPECT_EQ(r.prefix1, 1);
  EXPECT_EQ(r.prefix2, -2);
  EXPECT_EQ(r.product, 8001);
  EXPECT_EQ(r.useable, 1);
  EXPECT_EQ(r.objectType, 0xCAFEBABEu);
  EXPECT_EQ(r.durability, 250.5f);
  const auto written = writeItemRecord(r);
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), bytes);
  EXPECT_FALSE(readItemRecord(bytes.data(), 39, r)) << "a short body is refused";
  EXPECT_FALSE(readItemRecord(nullptr, 40, r));
}

TEST(ItemRecords, TheListRecordStartsWithTheClass) {
  // Nine words make 36 bytes: the class comes before the suid, the reverse of the add record, and
  // there is no slot.
  const std::vector<uint8_t> bytes = littleEndian({1001, 4711, 3, 7, 0, 0, 0, 0x11223344, bitsOf(999.0f)});
  cItemListRecord r;
  ASSERT_TRUE(readItemListRecord(bytes.data(), 36, r));
  EXPECT_EQ(r.classUid, 1001);
  EXPECT_EQ(r.suid, 4711);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.prefix1, 7);
  EXPECT_EQ(r.objectType, 0x11223344u);
  EXPECT_EQ(r.durability, 999.0f);
  const auto written = writeItemListRecord(r);
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), bytes);
  EXPECT_FALSE(readItemListRecord(bytes.data(), 35, r));
}

TEST(ItemRecords, TheLinkIsMarkedByMinusOne) {
  cItemLink link;
  link.classUid = 1001, link.prefix1 = 7, link.prefix2 = 2, link.product = 0;
  // The marker is not set above, so the -1 in the first word comes from the link's default or from
  // the writer. The six words make 24 bytes.
  const auto bytes = writeItemLink(link);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), littleEndian({0xFFFFFFFF, 1001, 7, 2, 0, 0}));
  cItemLink read;
  ASSERT_TRUE(readItemLink(bytes.data(), 24, read));
  EXPECT_EQ(read.marker, -1);
  EXPECT_EQ(read.prefix2, 2);
  EXPECT_FALSE(readItemLink(bytes.data(), 23, read));
}

}  // namespace
