#include "tools/testserver/builders.h"

#include <bit>
#include <charconv>

#include "tools/testserver/scenario_values.h"

namespace {

constexpr const char* kObjectTypes[] = {
    "defensive", "weaponheavy",     "weaponlight",      "weaponranged",    "weaponstaff",
    "recipe",    "recipeprototype", "potion",           "potionprototype", "ring",
    "pendant",   "ringprototype",   "pendantprototype", "component",       "glyph"};

void u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(value >> (8 * k)));
}

void countedText(std::vector<uint8_t>& out, const std::vector<uint8_t>& text) {
  u32(out, uint32_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

void i32(std::vector<uint8_t>& out, int32_t value) { u32(out, uint32_t(value)); }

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

bool toInt(const std::string& text, int32_t& out) {
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && at == end && !text.empty();
}

}  // namespace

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
    if (parts.size() >= 2 && parts.size() <= 5 && toInt(parts[0], item.classUid))
      for (const char* keyword : kObjectTypes) known = known || parts[1] == keyword;
    if (!known || (parts.size() > 2 && !toInt(parts[2], item.count)) ||
        (parts.size() > 3 && !toInt(parts[3], item.prefix1)) ||
        (parts.size() > 4 && !toInt(parts[4], item.prefix2))) {
      error = "not an item (UID:TYPE[:COUNT[:PREFIX1[:PREFIX2]]] or -): " + piece;
      return false;
    }
    item.typeHash = nameCrc(parts[1]);
    item.useable = parts[1] == "potion" ? 1 : 0;
    out.push_back(item);
  }
  return true;
}

std::vector<uint8_t> lootListBody(uint32_t source, int32_t firstSuid, const std::vector<cBuiltItem>& items) {
  std::vector<uint8_t> body;
  u32(body, source);
  for (size_t i = 0; i < 9; ++i) {
    const cBuiltItem item = i < items.size() ? items[i] : cBuiltItem{0, 0, 0, 0, 0, 0};
    const bool empty = item.classUid == 0;
    i32(body, item.classUid);
    i32(body, empty ? 0 : firstSuid + int32_t(i));
    i32(body, empty ? 0 : item.count);
    i32(body, item.prefix1), i32(body, item.prefix2), i32(body, 0), i32(body, item.useable);
    u32(body, item.typeHash);
    u32(body, std::bit_cast<uint32_t>(empty ? 0.0f : 1000.0f));
  }
  return body;
}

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
  if (text.empty()) return true;
  for (const std::string& piece : split(text, ',')) {
    const std::vector<std::string> parts = split(piece, ':');
    std::array<int32_t, 4> recipe{};
    bool ok = parts.size() == 4;
    for (size_t k = 0; ok && k < 4; ++k) ok = toInt(parts[k], recipe[k]);
    if (!ok) {
      error = "not a recipe (KIND:PREFIX1:PREFIX2:PRODUCT): " + piece;
      return false;
    }
    out.push_back(recipe);
  }
  return true;
}

std::vector<std::vector<uint8_t>> itemAddBodies(int32_t firstSlot, int32_t firstSuid,
                                                const std::vector<cBuiltItem>& items) {
  std::vector<std::vector<uint8_t>> bodies;
  for (size_t i = 0; i < items.size(); ++i) {
    const cBuiltItem& item = items[i];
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
