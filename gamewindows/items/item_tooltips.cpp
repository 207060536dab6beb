// Item tooltips: the coloured lines that tell everything about an item, in their fixed order; the attribute
// names they use; money with thousands separators and the inventory's three money lines.
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/timer.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/neighbours.h"
#include "graphics/font_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/windows/text_window.h"
#include "ui/windows/window.h"

namespace {

constexpr uint32_t kOrdinary = 0xFFF5F5F5;
constexpr uint32_t kUnsellablePrefix = 0xFFF38219;
constexpr uint32_t kAkcePrice = 0xFFF38219;
constexpr uint32_t kBoundPrefix = 0xFFB96DF4;
constexpr uint32_t kTwoPrefixes = 0xFFD2FF00;
constexpr uint32_t kOnePrefix = 0xFF00DEFF;
constexpr uint32_t kNoPrefix = 0xFFFFFFFF;
constexpr uint32_t kFlaggedGlyph = 0xFFFF4488;
constexpr uint32_t kPlainGlyph = 0xFF4488FF;
constexpr uint32_t kDurability = 0xFFC0C0C0;
constexpr uint32_t kMaterial = 0xFFFF2288;
constexpr uint32_t kEffect = 0xFFC0C040;
constexpr uint32_t kMet = 0xFF00DC00;
constexpr uint32_t kUnmet = 0xFFE30000;
constexpr uint32_t kGuildLevel = 0xFF33FF33;
constexpr uint32_t kProductHeading = 0xFFC0C000;
constexpr uint32_t kMoneyText = 0xFFFFFFFF;

// Each line is formatted into 256 bytes, as the lines always were; a longer one is cut there.
constexpr size_t kLineBytes = 256;

struct cAttributeName {
  int id;
  const char* name;
};
// Searched from the front by id. The ids have gaps (20-24, 36 and 60, for instance), so the
// position in the table is not the id; an id without an entry gets kUnknownAttribute.
constexpr cAttributeName kAttributeNames[] = {
    {3, "Money"},
    {4, "Enerji"},
    {5, "Kudret"},
    {6, "Maksimum Enerji"},
    {7, "Maksimum Kudret"},
    {8, "Güç"},
    {9, "Beceri"},
    {10, "Zeka"},
    {11, "Bünye"},
    {12, "Direnç(Ateş)"},
    {13, "Direnç(Buz)"},
    {14, "Direnç(Elektrik)"},
    {15, "Direnç(Zehir)"},
    {16, "Direnç(Asit)"},
    {17, "Zırh"},
    {18, "ZX'YE HABER VER!"},
    {19, "ZX'YE HABER VER!"},
    {25, "Enerji Rejenarasyonu"},
    {26, "Kudret Rejenarasyonu"},
    {27, "Saldırı"},
    {28, "Saldırı(Yakın)"},
    {29, "Saldırı(Menzilli)"},
    {30, "Savunma"},
    {31, "Büyü Hasarı (Hepsi)"},
    {32, "Kritik Zırhı"},
    {33, "Saldırı Hızı"},
    {34, "Saldırı Hızı(Yakın)"},
    {35, "Saldırı Hızı(Menzilli)"},
    {37, "Büyü Kritik Şansı"},
    {38, "Büyü Kritik Çarpanı"},
    {39, "Maksimum Hasar"},
    {40, "Maksimum Hasar(Yakın)"},
    {41, "Maksimum Hasar(Menzilli)"},
    {42, "Kritik Vuruş İhtimali"},
    {43, "Kritik Vuruş İhtimali(Yakın)"},
    {44, "Kritik Vuruş İhtimali(Menzilli)"},
    {45, "Kritik Hasar Çarpanı"},
    {46, "Kritik Hasar Çarpanı(Yakın)"},
    {47, "Kritik Hasar Çarpanı(Menzilli)"},
    {48, "Hasar(Ateş)"},
    {49, "Hasar(Buz)"},
    {50, "Hasar(Elektrik)"},
    {51, "Hasar(Zehir)"},
    {52, "Hasar(Asit)"},
    {53, "Büyü Hasarı(Ateş)"},
    {54, "Büyü Hasarı(Buz)"},
    {55, "Büyü Hasarı(Elektrik)"},
    {56, "Büyü Hasarı(Zehir)"},
    {57, "Büyü Hasarı(Asit)"},
    {58, "Büyü Hasarı(Fiziksel)"},
    {59, "Saldırı Menzili"},
    {61, "Hareket Hızı"},
    {62, "İyileştirme Büyüleri"},
};
constexpr const char* kUnknownAttribute = "ZX'YE HABER VER! BU ÇOK ÖNEMLİ.";

// The tag after "[Zırh]" by the worn slot of a defensive item.
const char* slotTag(int32_t slot) {
  // Slots without a case, such as 6, get the default text, so a new kind of armour slot needs its
  // own case here.
  switch (slot) {
    case 2: return "[Ceket]";
    case 3: return "[Pantolon]";
    case 4: return "[Eldiven]";
    case 5: return "[Ayakkabı]";
    case 7: return "[Başlık]";
    case 12: return "[Zırh]";
    default: return "ZX'ye haber!!";
  }
}

const char* sexTag(int32_t limit) {
  // Each limit other than 0 and 1 means both sexes; addRequirements tests for the same two values
  // when it picks the line's colour, so the two must change together.
  return limit == 0 ? "[Kadın]" : limit == 1 ? "[Erkek]" : "[Tüm Cinsiyetler]";
}

const char* classTag(int32_t limit) {
  // Limits outside 0-2 mean all classes, the same range that addRequirements uses for its colour.
  switch (limit) {
    case 0: return "[Savaşçı]";
    case 1: return "[Büyücü]";
    case 2: return "[Şifacı]";
    default: return "[Tüm Sınıflar]";
  }
}

// Formats lines onto the end of a vector it only refers to, so that vector must outlive it.
// Several of these can append to the same vector, as a recipe and its product do.
class cLines {
 public:
  explicit cLines(std::vector<cTooltipText>& lines) : mLines(lines) {}

  // The attribute lets the compiler check the arguments against the format. Its positions count
  // the implicit this as 1, which makes the format 4 and the first variable argument 5.
  __attribute__((format(printf, 4, 5))) void add(uint32_t colour, bool bold, const char* format, ...) {
    char buffer[kLineBytes];
    va_list args;
    va_start(args, format);
    // At most 255 characters and the terminating null are written, whatever the length of the
    // names passed in.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    mLines.push_back({toWide(buffer), colour, bold});
  }
  void blank() { add(kOrdinary, false, " "); }

 private:
  std::vector<cTooltipText>& mLines;
};

// A price as shown: toward zero, inside what the money line can hold.
int64_t wholeMoney(float value) {
  // Infinities and NaN show as 0. The clamp comes before the cast because converting a double
  // outside the range of int64_t is undefined; 1234.9 becomes 1234.
  if (!std::isfinite(value)) return 0;
  return static_cast<int64_t>(std::clamp(static_cast<double>(value), -1.0e15, 1.0e15));
}

// The player's level, sex and class index as the requirements compare them (-1 for no player).
struct cRequirer {
  int level = 0;
  int sex = -1;
  int classIndex = -1;
};

cRequirer requirer() {
  cRequirer r;
  if (const cEntity* player = game_view::player()) {
    const float level = player->getAttribute(ATTR_LEVEL);
    // The clamp keeps the value inside the range of int before the cast; a level that is not
    // finite counts as 0.
    r.level = std::isfinite(level) ? static_cast<int>(std::clamp(level, -1.0e9f, 1.0e9f)) : 0;
    // The type code packs both values: parity is the sex, and pairs from 2 upwards are the
    // classes. Code 5 gives sex 1 and class (5 - 2) / 2 = 1, code 4 gives sex 0 and the same
    // class.
    r.sex = player->mTypeCode % 2;
    r.classIndex = (player->mTypeCode - 2) / 2;
  }
  return r;
}

// One body for narrow and wide strings: the digits are made as narrow characters and each is cast
// to the character type of Text.
template <typename Text>
Text grouped(int64_t value) {
  const bool negative = value < 0;
  // The negation is done in unsigned arithmetic, so the lowest int64_t, which has no positive
  // counterpart, does not overflow.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  Text out;
  if (negative) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in where the digits still to come are a multiple of three. For 1234567 that is at
    // i = 1 (six left) and i = 4 (three left), giving 1.234.567; i > 0 keeps 123 from starting
    // with a dot.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
    out.push_back(static_cast<typename Text::value_type>(digits[i]));
  }
  return out;
}

}  // namespace

const char* getAttributeName(int id) {
  for (const cAttributeName& entry : kAttributeNames)
    if (entry.id == id) return entry.name;
  return kUnknownAttribute;
}

std::wstring formatThousands(int64_t value) { return grouped<std::wstring>(value); }
std::string formatThousandsNarrow(int64_t value) { return grouped<std::string>(value); }

std::vector<cTooltipText> cItemManager::tooltipLines(const cItem& item) const {
  std::vector<cTooltipText> lines;
  appendTooltip(lines, item, 0);
  return lines;
}

namespace {

// The item as its tooltip reads it: the prefixes and the product looked up once.
struct cTooltipSubject {
  const cItemManager& manager;
  const cItem& item;
  const cItemPrefix* first;
  const cItemPrefix* second;
  const cItem* product;
  bool glyph;
  bool recipe;

  std::array<const cItemPrefix*, 2> prefixes() const { return {first, second}; }
  bool is(ObjectType type) const { return kItemDatabase.isType(item, type); }
};

// The tag of a type that shows nothing more than its tag, by the type or its prototype; tried in order.
struct cTypeTag {
  ObjectType type;
  ObjectType prototype;
  const char* tag;
};
constexpr cTypeTag kPlainTypeTags[] = {
    {OBJECT_GLYPH, OBJECT_GLYPH, "[Tılsım]"},
    {OBJECT_COMPONENT, OBJECT_COMPONENT, "[Materyal]"},
    {OBJECT_PENDANT, OBJECT_PENDANT_PROTOTYPE, "[Kolye]"},
    {OBJECT_POTION, OBJECT_POTION_PROTOTYPE, "[İksir]"},
    {OBJECT_RING, OBJECT_RING_PROTOTYPE, "[Yüzük]"},
};
// A weapon's kind; a weapon of none of these is a staff.
constexpr cTypeTag kWeaponTags[] = {
    {OBJECT_WEAPON_HEAVY, OBJECT_WEAPON_HEAVY, "[Ağır]"},
    {OBJECT_WEAPON_LIGHT, OBJECT_WEAPON_LIGHT, "[Hafif]"},
    {OBJECT_WEAPON_RANGED, OBJECT_WEAPON_RANGED, "[Menzilli]"},
};
constexpr const char* kStaffTag = "[Asa]";

enum class eTooltipKind { kPlain, kArmour, kWeapon };

// The name, coloured by its prefixes (a glyph by its own flag).
void addName(cLines& lines, const cTooltipSubject& s) {
  // The order is first prefix, second prefix, product, then the item's own name, with a space
  // after each part that is present.
  std::string name;
  for (const cItemPrefix* prefix : s.prefixes())
    if (prefix) name += prefix->mName + " ";
  if (s.product) name += s.product->mName + " ";
  name += s.item.mName;
  uint32_t colour = kNoPrefix;
  if (s.glyph) {
    colour = s.item.mItemFlag != 0 ? kFlaggedGlyph : kPlainGlyph;
  } else {
    // The flags of both prefixes are joined, so one flagged prefix is enough. Unsellable wins over
    // bound, and both win over the number of prefixes: one bound and one unsellable prefix give
    // kUnsellablePrefix.
    const int32_t flags = (s.first ? s.first->mItemFlag : 0) | (s.second ? s.second->mItemFlag : 0);
    if (flags & ITEMFLAG_UNSELLABLE)
      colour = kUnsellablePrefix;
    else if (flags & ITEMFLAG_BOUND)
      colour = kBoundPrefix;
    else if (s.first && s.second)
      colour = kTwoPrefixes;
    else if (s.first || s.second)
      colour = kOnePrefix;
  }
  // The name is passed as an argument and not as the format, so a percent sign in it prints as it
  // is.
  lines.add(colour, true, "%s", name.c_str());
  lines.blank();
}

// The type tags; the kind says which figures follow.
eTooltipKind addTypeTags(cLines& lines, const cTooltipSubject& s) {
  // These types come first and return kPlain, which is why they get no damage, armour or wear
  // lines.
  for (const cTypeTag& row : kPlainTypeTags)
    if (s.is(row.type) || s.is(row.prototype)) {
      lines.add(kOrdinary, false, "Tip: %s", row.tag);
      return eTooltipKind::kPlain;
    }
  if (s.recipe) {
    // The craft kind normally comes from the product. For a product flagged unsellable it is the
    // recipe's own mCraftType, and without a known product it is CRAFT_NONE.
    const int32_t kind = !s.product                                     ? CRAFT_NONE
                         : (s.product->mItemFlag & ITEMFLAG_UNSELLABLE) ? s.item.mCraftType
                                                                        : s.product->mCraftType;
    // The range check guards the index into kCraftNames; a kind outside it falls back to the bare
    // recipe tag.
    if (kind >= 0 && kind < kCraftKindCount)
      lines.add(kOrdinary, false, "Tip: %s", ("[Reçete][" + std::string(kCraftNames[kind]) + "]").c_str());
    else
      lines.add(kOrdinary, false, "Tip: %s", "[Reçete]");
    return eTooltipKind::kPlain;
  }
  if (s.is(OBJECT_DEFENSIVE)) {
    lines.add(kOrdinary, false, "Tip: %s%s", "[Zırh]", slotTag(s.item.mSuitableSlot));
    return eTooltipKind::kArmour;
  }
  // Whatever reached this point is shown as a weapon, so a new item type that is not one needs a
  // branch above. Only the type column is compared here, not the prototype.
  const char* kind = kStaffTag;
  for (const cTypeTag& row : kWeaponTags)
    if (s.is(row.type)) {
      kind = row.tag;
      break;
    }
  lines.add(kOrdinary, false, "Tip: %s%s", "[Silah]", kind);
  return eTooltipKind::kWeapon;
}

// The damage of a weapon, the armour of armour, and the wear of both.
void addFigures(cLines& lines, const cTooltipSubject& s, eTooltipKind kind) {
  const cItem& item = s.item;
  if (kind == eTooltipKind::kWeapon) {
    // The stored speed is scaled by 0.001: 1500 becomes 1.50, and damage 10-20 then averages 15
    // and gives 15 / 1.5 = 10.00 per second.
    const double speed = item.mAttackSpeed * 0.001;
    // A weapon without an attack speed has no damage per second (not an infinite one).
    const double perSecond = speed > 0.0 ? (item.mDamageLow + item.mDamageHigh) * 0.5 / speed : 0.0;
    lines.add(kOrdinary, false, "Hasar: %.0f-%.0f", item.mDamageLow, item.mDamageHigh);
    lines.add(kOrdinary, false, "Saldırı Hızı: %.2f", speed);
    lines.add(kOrdinary, false, "SVH: %.2f", perSecond);
    if (s.is(OBJECT_WEAPON_RANGED)) lines.add(kOrdinary, false, "Menzil: %.0f", item.mAttackRange);
    // The x is a literal between the two numbers: a chance of 5 and a multiplier of 1.5 print as
    // 5.0x1.50.
    lines.add(kOrdinary, false, "Kritik Vuruş Yüzdesi: %.1fx%.2f", item.mCriticalChance,
              item.mCriticalMultiplier);
  }
  if (kind == eTooltipKind::kArmour) lines.add(kOrdinary, false, "Zırh: %.3f", item.mDmgReduction);
  if (kind != eTooltipKind::kPlain)
    lines.add(kDurability, false, "Eskime: [%.0f/%.0f]", item.mDurability, item.mMaxDurability);
}

void addPrice(cLines& lines, const cItem& item) {
  // Only one price line is added. A positive Akçe price hides the other two; a positive clan price
  // is shown together with the Lira price; otherwise the Lira price stands alone, even when it is
  // 0.
  if (item.mAkcePrice > 0.0f)
    lines.add(kAkcePrice, false, "Fiyat: %s Akçe",
              formatThousandsNarrow(wholeMoney(item.mAkcePrice)).c_str());
  else if (item.mPvpPrice > 0.0f)
    lines.add(kOrdinary, false, "Fiyat: %s Lira / %s Klan Parası",
              formatThousandsNarrow(wholeMoney(item.mPrice)).c_str(),
              formatThousandsNarrow(wholeMoney(item.mPvpPrice)).c_str());
  else
    lines.add(kOrdinary, false, "Fiyat: %s Lira", formatThousandsNarrow(wholeMoney(item.mPrice)).c_str());
}

// A recipe's materials (the product's and its prefixes'), else the prefixes' effects; a glyph's text.
void addContents(cLines& lines, const cTooltipSubject& s) {
  // A recipe with prefixes lists their materials here and not their effects; the effects appear
  // further down, in the tooltip of the product, which is given the same prefixes.
  if (s.recipe) {
    lines.blank();
    lines.add(kOrdinary, false, "Materyaller:");
    auto materials = [&](const std::vector<int32_t>& components, const std::vector<int32_t>& amounts) {
      // Ids and amounts are parallel lists, read up to the shorter one. A component the database
      // does not know is left out without a line, and a material needed by both the product and a
      // prefix gets a line for each, not a sum.
      for (size_t i = 0; i < components.size() && i < amounts.size(); ++i)
        if (const cItem* material = kItemDatabase.findClass(components[i]))
          lines.add(kMaterial, false, "[%s]x%d", material->mName.c_str(), amounts[i]);
    };
    if (s.product) materials(s.product->mComponents, s.product->mAmounts);
    for (const cItemPrefix* prefix : s.prefixes())
      if (prefix) materials(prefix->mComponents, prefix->mAmounts);
  } else if (s.first || s.second) {
    lines.blank();
    for (const cItemPrefix* prefix : s.prefixes()) {
      if (!prefix) continue;
      // Ids and values are paired by position, so a surplus entry in either list is not shown.
      for (size_t i = 0; i < prefix->mAttributeIds.size() && i < prefix->mAttributeValues.size(); ++i)
        lines.add(kEffect, false, "[%s]: %.3f", getAttributeName(prefix->mAttributeIds[i]),
                  prefix->mAttributeValues[i]);
    }
  }
  // Separate from the branches above, so a glyph with prefixes shows its effects and then its
  // text.
  if (s.glyph) {
    lines.blank();
    lines.add(kOrdinary, false, "%s", s.item.mDetail.c_str());
  }
}

// The level, guild level, sex and class the item asks for, green where the player meets them.
void addRequirements(cLines& lines, const cTooltipSubject& s) {
  const cItem& item = s.item;
  lines.blank();
  lines.add(kOrdinary, false, "Gereksinimler:");
  const cRequirer player = requirer();
  // The level is worked out from the product and the prefixes on each call and the item is not
  // changed; null means the craft kind is not wanted.
  const float level = kItemDatabase.requiredLevel(item, nullptr);
  lines.add(level <= static_cast<float>(player.level) ? kMet : kUnmet, false, "Seviye: [%.0f]", level);
  // Shown only above zero and in a fixed colour: it is not compared with the player.
  if (item.mMinLoncaLevel > 0.0f) lines.add(kGuildLevel, false, "Lonca Seviye: [%.0f]", item.mMinLoncaLevel);
  // Sex and class are listed only for items whose mUseable is 0.
  if (item.mUseable == 0) {
    // A limit that admits everyone is green even without a player; a specific one must equal the
    // player's value.
    const bool anySex = item.mSexLimit != 0 && item.mSexLimit != 1;
    const bool anyClass = item.mClassLimit < 0 || item.mClassLimit > 2;
    lines.add(anySex || item.mSexLimit == player.sex ? kMet : kUnmet, false, "Cinsiyet: %s",
              sexTag(item.mSexLimit));
    lines.add(anyClass || item.mClassLimit == player.classIndex ? kMet : kUnmet, false, "Sınıf: %s",
              classTag(item.mClassLimit));
  }
}

}  // namespace

void cItemManager::appendTooltip(std::vector<cTooltipText>& out, const cItem& item, int depth) const {
  cLines lines(out);
  // The values are matched to the members by position, so this list must follow the order of the
  // fields in cTooltipSubject. A product id of 0 means none, and findClass may also return null
  // for an id it does not know.
  const cTooltipSubject s{*this,
                          item,
                          kItemDatabase.knownPrefix(item.mPrefix1),
                          kItemDatabase.knownPrefix(item.mPrefix2),
                          item.mProduct != 0 ? kItemDatabase.findClass(item.mProduct) : nullptr,
                          kItemDatabase.isType(item, OBJECT_GLYPH),
                          kItemDatabase.isType(item, OBJECT_RECIPE)};
  addName(lines, s);
  // The type tags are added while the argument is evaluated, before addFigures runs, so the type
  // line stands above the figures and its result decides which of them follow.
  addFigures(lines, s, addTypeTags(lines, s));
  addPrice(lines, item);
  addContents(lines, s);
  addRequirements(lines, s);

  // The product's whole tooltip, as if it carried the recipe's prefixes; one level deep, so a recipe whose
  // product leads back to it ends.
  if (s.recipe && depth == 0) {
    // The heading is added even when the product is unknown; only the tooltip below it is then
    // missing.
    lines.blank();
    lines.add(kProductHeading, true, "Ürün: ");
    if (s.product) {
      // A local copy takes the recipe's prefixes because the class record is shared and must stay
      // as it is. The copy need only last through the nested call, since the lines hold their own
      // text.
      cItem shown;
      shown.copyFrom(*s.product);
      shown.mPrefix1 = item.mPrefix1;
      shown.mPrefix2 = item.mPrefix2;
      // Appends to the same vector that lines refers to, so the product's lines follow the heading
      // directly. At depth 1 a product that is itself a recipe gets no further product section.
      appendTooltip(out, shown, depth + 1);
    }
  }
}

void cItemManager::buildTooltip(cWindow* window, const cItem* item, bool clear, cTextWindow* textWindow) {
  // Runs before the null check, so a null item can be used to empty the tooltip. Only the window's
  // own tooltip lines are cleared; a text window keeps what it has, and the new lines go below it.
  if (clear && window) window->mTooltipLines.clear();
  if (!item) return;
  for (const cTooltipText& line : tooltipLines(*item)) {
    const cFontPtr& font = line.mBold ? kFontManager.mVerdanaBold10 : kFontManager.mVerdana10;
    if (textWindow) {
      textWindow->addText(line.mColour, false, line.mText);
      // The font is set on the last line, so this must directly follow the addText of that line.
      textWindow->setLastLineFont(font);
    } else if (window) {
      window->addTooltipLine(line.mText, line.mColour, font);
    }
  }
}

void cItemManager::updateMoney() {
  const cInventoryWindow& inventory = kInventoryWindow;
  // Without the inventory window there is nothing to fill, so a call before it exists has no
  // effect.
  if (!inventory.mInventoryWindow) return;
  // The labels, the attributes and the inventory's two window arrays share one index, so their
  // order must stay the same in all four.
  static constexpr const wchar_t* kLabels[3] = {L"Para:", L"Klan Parası:", L"Akçe:"};
  static constexpr int kAttributes[3] = {ATTR_MONEY, ATTR_CLAN_MONEY, ATTR_AKCE};
  const cEntity* player = game_view::player();
  for (int i = 0; i < 3; ++i) {
    // Without a player the amounts show as 0 and do not keep their last values.
    const float amount = player ? player->getAttribute(kAttributes[i]) : 0.0f;
    if (cTextWindow* label = inventory.mMoneyLabels[i]) {
      label->clear();
      label->addText(kMoneyText, true, kLabels[i]);
    }
    if (cTextWindow* value = inventory.mMoneyValues[i]) {
      // addText adds to what is there, so each window is emptied first; otherwise every refresh
      // would leave another amount in it.
      value->clear();
      value->addText(kMoneyText, true, formatThousands(wholeMoney(amount)));
    }
  }
}

void cItemManager::refreshMoneyAndCharacter() {
  updateMoney();
  refreshCharacterSheet();
}

void cItemManager::refreshMoneyAndCharacterAfterTasks() {
  // The lambda captures nothing and reaches the manager through the global object, so no pointer
  // to this instance waits in the queue.
  kTaskQueue.runAfterQueued(
      [](const uint8_t*, uint32_t, uint32_t) { kItemManager.refreshMoneyAndCharacter(); });
}
