/*
 * Builds message bodies for the test server and parses the short text forms in which items and
 * recipes are given. Bodies are either appended field by field as little-endian 32-bit words or
 * filled into a trade state that bodyOf turns into bytes. The parsers' results feed the body
 * builders: parseBuiltItems serves lootListBody and itemAddBodies, and parseRecipes serves
 * recipesBody. A class uid of 0 marks an empty cell throughout, and an item's place in its list
 * decides its slot or serial number, so gaps must stay in the lists.
 */
#include "tools/testserver/builders.h"

#include <bit>
#include <charconv>

#include "net/server_agreements.h"
#include "tools/testserver/scenario_values.h"

namespace {

// The words parseBuiltItems accepts as a TYPE; the match is exact, including case.
constexpr const char* kObjectTypes[] = {
    "defensive", "weaponheavy",     "weaponlight",      "weaponranged",    "weaponstaff",
    "recipe",    "recipeprototype", "potion",           "potionprototype", "ring",
    "pendant",   "ringprototype",   "pendantprototype", "component",       "glyph"};

void u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(value >> (8 * k)));
}

// The length counts bytes, and no terminator follows the text.
void countedText(std::vector<uint8_t>& out, const std::vector<uint8_t>& text) {
  u32(out, uint32_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

void i32(std::vector<uint8_t>& out, int32_t value) { u32(out, uint32_t(value)); }

// Keeps empty pieces: "a,,b" gives three, and an empty text gives one empty piece, not none.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

// The whole text must be a decimal number that fits; "-7" passes, while "12x", "+5" and an empty
// text fail. For "12x" out already holds 12 when false is returned, so a caller must drop it.
bool toInt(const std::string& text, int32_t& out) {
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && at == end && !text.empty();
}

}  // namespace

// The two words take 8 bytes, then each text adds 4 bytes and its own length. The texts go out as
// given, so they must already be in the encoding the receiver expects.
std::vector<uint8_t> questBody(int32_t id, int32_t word, const std::vector<uint8_t>& title,
                               const std::vector<uint8_t>& objectives,
                               const std::vector<uint8_t>& description) {
  std::vector<uint8_t> body;
  u32(body, uint32_t(id));
  u32(body, uint32_t(word));
  countedText(body, title);
  countedText(body, objectives);
  countedText(body, description);
  return body;
}

// Puts the offered uids in slot order, whatever the order of the records, and leaves empty cells
// 0. Records with a slot outside the array are skipped, and of two with the same slot the later
// one counts.
uint32_t expectedTradeIntegrity(const servercmd::cTradeState& offer, int32_t offeredMoney) {
  int32_t uids[agreement::kTradeOfferCells] = {};
  for (const servercmd::cTradeItemRecord& record : offer.items)
    if (record.slot >= 0 && record.slot < agreement::kTradeOfferCells) uids[record.slot] = record.classUid;
  return agreement::tradeIntegrity(offeredMoney, uids);
}

namespace {

// The sample database's classes ("tools/data/kinds/item_classes.cpp"); a test holds the two together.
const std::vector<int32_t> kWeapons = {1001, 1002, 1003, 1004, 1005, 1006, 1101, 1102, 1103, 1104,
                                       1105, 1201, 1202, 1203, 1204, 1301, 1302, 1303, 1304};
const std::vector<int32_t> kArmour = {2001, 2002, 2003, 2004, 2101, 2102, 2103, 2104, 2105, 2106, 2201,
                                      2202, 2203, 2301, 2302, 2303, 2401, 2402, 2403, 2501, 2502, 2503};
const std::vector<int32_t> kPotions = {6001, 6002, 6003, 6004, 6005, 6011, 6012, 6013,
                                       6014, 6015, 6021, 6022, 6023, 6031, 6101, 6102};
const std::vector<int32_t> kGoods = {3101, 3102, 3103, 3104, 3301, 3302, 3303, 3401, 3451, 7001,
                                     7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 7010, 7011,
                                     7012, 8001, 8002, 8003, 8004, 8005, 8006, 8007, 8101};

}  // namespace

// Appends to uids without clearing it, so several names can be collected in one list. "all" adds
// the four lists in the order below; an unknown name adds nothing and returns false.
bool stockList(const std::string& name, std::vector<int32_t>& uids) {
  const std::pair<const char*, const std::vector<int32_t>*> lists[] = {
      {"weapons", &kWeapons}, {"armour", &kArmour}, {"potions", &kPotions}, {"goods", &kGoods}};
  bool found = false;
  for (const auto& [listName, list] : lists)
    if (name == listName || name == "all") {
      uids.insert(uids.end(), list->begin(), list->end());
      found = true;
    }
  return found;
}

// Stock keeps its order and its duplicates, one record for each uid. The records' serial numbers
// and slots are left at their defaults.
std::vector<uint8_t> shopBody(uint32_t partner, const std::vector<int32_t>& stock) {
  servercmd::cTradeState state;
  state.partner = partner;
  state.state = 1;
  for (int32_t uid : stock) {
    servercmd::cTradeItemRecord record;
    record.classUid = uid;
    record.count = 1;
    record.durability = 1000;
    state.items.push_back(record);
  }
  return bodyOf(state);
}

servercmd::cTradeState offerState(uint32_t partner, uint32_t state, const std::vector<cOfferCell>& cells) {
  servercmd::cTradeState offer;
  offer.partner = partner;
  offer.state = state;
  for (size_t cell = 0; cell < cells.size(); ++cell) {
    // Skipped cells still count in the numbering: with cell 1 empty, cell 2 keeps slot 2 and
    // serial number 80002.
    if (cells[cell].classUid == 0) continue;
    servercmd::cTradeItemRecord record;
    record.classUid = cells[cell].classUid;
    record.suid = int32_t(80000 + cell);
    record.slot = int32_t(cell);
    record.count = cells[cell].count;
    record.durability = 1000;
    offer.items.push_back(record);
  }
  return offer;
}

// Reads a comma-separated list such as "6001:potion:5,-,2001:defensive", where "-" keeps a place
// empty. Fields left out keep the defaults of cBuiltItem. An empty text is an error here, unlike
// in parseRecipes. On failure out still holds the items before the bad piece.
bool parseBuiltItems(const std::string& text, std::vector<cBuiltItem>& out, std::string& error) {
  out.clear();
  for (const std::string& piece : split(text, ',')) {
    cBuiltItem item;
    if (piece == "-") {
      item.count = 0;
      out.push_back(item);
      continue;
    }
    const std::vector<std::string> parts = split(piece, ':');
    bool known = false;
    // The count test comes first, because parts[1] exists only from two parts on.
    if (parts.size() >= 2 && parts.size() <= 5 && toInt(parts[0], item.classUid))
      for (const char* keyword : kObjectTypes) known = known || parts[1] == keyword;
    // The optional numbers are parsed inside this condition, so one bad field rejects the whole
    // piece.
    if (!known || (parts.size() > 2 && !toInt(parts[2], item.count)) ||
        (parts.size() > 3 && !toInt(parts[3], item.prefix1)) ||
        (parts.size() > 4 && !toInt(parts[4], item.prefix2))) {
      error = "not an item (UID:TYPE[:COUNT[:PREFIX1[:PREFIX2]]] or -): " + piece;
      return false;
    }
    item.typeHash = nameCrc(parts[1]);
    // Exactly "potion" counts; "potionprototype" stays at 0.
    item.useable = parts[1] == "potion" ? 1 : 0;
    out.push_back(item);
  }
  return true;
}

// Writes nine cells whatever the list's length, so the body is always 4 + 9 * 36 = 328 bytes.
// Missing items become zero cells and items past the ninth are dropped.
std::vector<uint8_t> lootListBody(uint32_t source, int32_t firstSuid, const std::vector<cBuiltItem>& items) {
  std::vector<uint8_t> body;
  u32(body, source);
  for (size_t i = 0; i < 9; ++i) {
    const cBuiltItem item = i < items.size() ? items[i] : cBuiltItem{0, 0, 0, 0, 0, 0};
    const bool empty = item.classUid == 0;
    i32(body, item.classUid);
    // Numbered by cell, not by filled cell: with firstSuid 500 the third cell gets 502 even if the
    // second is empty.
    i32(body, empty ? 0 : firstSuid + int32_t(i));
    i32(body, empty ? 0 : item.count);
    i32(body, item.prefix1), i32(body, item.prefix2), i32(body, 0), i32(body, item.useable);
    u32(body, item.typeHash);
    // The float travels as its raw bits in a 32-bit word.
    u32(body, std::bit_cast<uint32_t>(empty ? 0.0f : 1000.0f));
  }
  return body;
}

// After two leading words each recipe takes 16 bytes, so two recipes make a body of 40.
std::vector<uint8_t> recipesBody(uint32_t character, const std::vector<std::array<int32_t, 4>>& recipes) {
  std::vector<uint8_t> body;
  u32(body, character);
  u32(body, uint32_t(recipes.size()));
  for (const auto& recipe : recipes)
    for (const int32_t word : recipe) i32(body, word);
  return body;
}

bool parseRecipes(const std::string& text, std::vector<std::array<int32_t, 4>>& out, std::string& error) {
  out.clear();
  // Tested before the split, which would give one empty piece and so an error; no recipes is a
  // valid list.
  if (text.empty()) return true;
  for (const std::string& piece : split(text, ',')) {
    const std::vector<std::string> parts = split(piece, ':');
    std::array<int32_t, 4> recipe{};
    bool ok = parts.size() == 4;
    // Stops at the first part that is not a number. A wrong number of parts skips the loop, so
    // parts[k] stays in range.
    for (size_t k = 0; ok && k < 4; ++k) ok = toInt(parts[k], recipe[k]);
    if (!ok) {
      error = "not a recipe (KIND:PREFIX1:PREFIX2:PRODUCT): " + piece;
      return false;
    }
    out.push_back(recipe);
  }
  return true;
}

// Gives one 40-byte body for each filled item, so there may be fewer bodies than items. The serial
// number comes before the class uid here, the reverse of lootListBody.
std::vector<std::vector<uint8_t>> itemAddBodies(int32_t firstSlot, int32_t firstSuid,
                                                const std::vector<cBuiltItem>& items) {
  std::vector<std::vector<uint8_t>> bodies;
  for (size_t i = 0; i < items.size(); ++i) {
    const cBuiltItem& item = items[i];
    // The index still advances: with firstSlot 10, a filled, an empty and a filled item give two
    // bodies, for slots 10 and 12.
    if (item.classUid == 0) continue;
    std::vector<uint8_t> body;
    i32(body, firstSuid + int32_t(i)), i32(body, item.classUid), i32(body, firstSlot + int32_t(i));
    i32(body, item.count), i32(body, item.prefix1), i32(body, item.prefix2), i32(body, 0);
    i32(body, item.useable);
    u32(body, item.typeHash);
    u32(body, std::bit_cast<uint32_t>(1000.0f));
    bodies.push_back(std::move(body));
  }
  return bodies;
}
