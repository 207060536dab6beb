// The wire records that carry items (little-endian, fields back to back): the 40-byte item record of the add
// commands, the 36-byte record of a loot list and the 24-byte item link sent as the text of a chat line.
// Reading is a pure function over the bytes received, so a record never reaches past them.
#pragma once

#include <array>
#include <cstdint>

// What the item record and the loot list record carry after their ids, in wire order: the instance's count,
// prefixes, product, use, object type and durability.
struct cItemState {
  int32_t count = 0;
  int32_t prefix1 = 0;
  int32_t prefix2 = 0;
  int32_t product = 0;
  int32_t useable = 0;
  uint32_t objectType = 0;
  float durability = 0.0f;
};

struct cItemRecord : cItemState {
  static constexpr uint32_t kSize = 40;
  int32_t suid = 0;
  int32_t classUid = 0;
  int32_t slot = 0;
};

struct cItemListRecord : cItemState {
  static constexpr uint32_t kSize = 36;
  int32_t classUid = 0;  // 0: an empty place
  int32_t suid = 0;
};

struct cItemLink {
  static constexpr uint32_t kSize = 24;
  static constexpr int32_t kMarker = -1;
  int32_t marker = kMarker;
  int32_t classUid = 0;
  int32_t prefix1 = 0;
  int32_t prefix2 = 0;
  int32_t product = 0;
  int32_t zero = 0;
};

// A recipe the player knows: its craft kind 0-5 and the product with its two prefixes.
struct cRecipe {
  static constexpr uint32_t kSize = 16;
  int32_t kind = 0;
  int32_t prefix1 = 0;
  int32_t prefix2 = 0;
  int32_t product = 0;
  bool operator==(const cRecipe&) const = default;
};

// False when fewer bytes than the record's size are given.
bool readItemRecord(const uint8_t* bytes, uint32_t size, cItemRecord& out);
bool readItemListRecord(const uint8_t* bytes, uint32_t size, cItemListRecord& out);
bool readItemLink(const uint8_t* bytes, uint32_t size, cItemLink& out);
bool readRecipe(const uint8_t* bytes, uint32_t size, cRecipe& out);
std::array<uint8_t, cItemRecord::kSize> writeItemRecord(const cItemRecord& record);
std::array<uint8_t, cItemListRecord::kSize> writeItemListRecord(const cItemListRecord& record);
std::array<uint8_t, cItemLink::kSize> writeItemLink(const cItemLink& link);
