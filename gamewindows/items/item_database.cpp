// The item database: "data\classes.dat" and "data\prefixes.dat" read through the own XML reader, the class
// tables of the game object, the lookups (first record of a key wins), instances, required levels and potion
// icons.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/file.h"
#include "core/platform.h"
#include "core/program_hooks.h"
#include "core/text.h"
#include "core/xml_parser.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/item_database.h"
#include "net/server_agreements.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"

namespace {

// The attributes the records read, each looked up by its name's CRC.
enum eAttribute {
  // The order of these values is tied to kAttributeNames: each value is the index of its name
  // there and of its CRC in attributeKeys. A new attribute must be put at the same position in
  // both lists.
  kUid,
  kName,
  kIcon,
  kUseable,
  kStackable,
  kCraftType,
  kItemFlag,
  kItemCount,
  kObjectType,
  kPath,
  kMeshId,
  kItemC,
  kBiped,
  kShadowType,
  kEffectType,
  kDetail,
  kClassId,
  // The three bounds must stay next to each other in this order, because fillClassTables takes the
  // axis number as the distance from kBoundX: 0, 1 and 2.
  kBoundX,
  kBoundY,
  kBoundZ,
  kBodyPieces,
  kSuitableSlot,
  kClassLimit,
  kSexLimit,
  kPose,
  kItemLevel,
  kMinLoncaLevel,
  kDamageLow,
  kDamageHigh,
  kAttackSpeed,
  kAttackRange,
  kCriticalChance,
  kCriticalMultiplier,
  kDmgReduction,
  kHpHeal,
  kMpHeal,
  kPrice,
  kPvpPrice,
  kAkcePrice,
  kAttackType,
  kPrefix1,
  kPrefix2,
  kProduct,
  kComponents,
  kAmounts,
  kDiffuseTexture,
  kUniqueId,
  kIndex,
  kLevel,
  kEffectName,
  kAttrEffects,
  // It must stay last, since it sizes both tables. A name missing from kAttributeNames would still
  // compile and leave a null pointer at the table's end.
  kAttributeCount
};

// These are the spellings used in the data files, and they can differ from the enumerator:
// kBodyPieces is read from "bodypiecelist" and kDiffuseTexture from "diffuse_texture".
constexpr const char* kAttributeNames[kAttributeCount] = {"uid",
                                                          "name",
                                                          "icon",
                                                          "useable",
                                                          "stackable",
                                                          "crafttype",
                                                          "itemflag",
                                                          "itemcount",
                                                          "objecttype",
                                                          "path",
                                                          "meshid",
                                                          "itemc",
                                                          "biped",
                                                          "shadowtype",
                                                          "effecttype",
                                                          "detail",
                                                          "classid",
                                                          "boundx",
                                                          "boundy",
                                                          "boundz",
                                                          "bodypiecelist",
                                                          "suitableslot",
                                                          "classlimit",
                                                          "sexlimit",
                                                          "pose",
                                                          "itemlevel",
                                                          "minloncalevel",
                                                          "damagelow",
                                                          "damagehigh",
                                                          "attackspeed",
                                                          "attackrange",
                                                          "criticalchance",
                                                          "criticalmultiplier",
                                                          "dmgreduction",
                                                          "hpheal",
                                                          "mpheal",
                                                          "price",
                                                          "pvpprice",
                                                          "akceprice",
                                                          "attacktype",
                                                          "prefix1",
                                                          "prefix2",
                                                          "product",
                                                          "components",
                                                          "amounts",
                                                          "diffuse_texture",
                                                          "uniqueid",
                                                          "index",
                                                          "level",
                                                          "effect_name",
                                                          "attreffects"};

const std::array<uint32_t, kAttributeCount>& attributeKeys() {
  // The CRCs are worked out once, on the first call, and then shared by every attribute lookup.
  static const std::array<uint32_t, kAttributeCount> keys = [] {
    std::array<uint32_t, kAttributeCount> out{};
    for (int i = 0; i < kAttributeCount; ++i) out[i] = cThisPlatform::stringCrc(kAttributeNames[i]);
    return out;
  }();
  return keys;
}

// Null means that the attribute is absent, while an attribute with an empty value gives a pointer
// to an empty string. The text belongs to the node, so the pointer must not outlive it.
const std::string* text(const cXmlNode& node, eAttribute attribute) {
  const cXmlAttribute* found = node.findAttribute(attributeKeys()[attribute]);
  return found ? &found->mValue : nullptr;
}

// A decimal integer as atoi reads one (sign and leading digits, else 0), kept inside 32 bits.
int32_t toInteger(const std::string& value) {
  const long long number = std::strtoll(value.c_str(), nullptr, 10);
  // strtoll itself stops at the 64-bit limits and the clamp brings the rest into range, so
  // "3000000000" becomes 2147483647 instead of wrapping to a negative number.
  return static_cast<int32_t>(std::clamp<long long>(number, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A decimal comma is accepted; what no float holds becomes 0.
float toFloat(const std::string& value) {
  // parseDecimal is handed a writable buffer, so it works on a copy and the node's own text stays
  // untouched.
  std::string copy = value;
  const double number = parseDecimal(copy.data());
  // The range is tested while the number is still a double, since converting a double too large
  // for a float is undefined.
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return 0.0f;
  return static_cast<float>(number);
}

// An absent attribute leaves out as it was, so the default of the record stands; an attribute that
// is present but has no leading digits sets it to 0. readFloat and readString also leave out alone
// when the attribute is absent.
void readInteger(const cXmlNode& node, eAttribute attribute, int32_t& out) {
  if (const std::string* value = text(node, attribute)) out = toInteger(*value);
}

void readFloat(const cXmlNode& node, eAttribute attribute, float& out) {
  if (const std::string* value = text(node, attribute)) out = toFloat(*value);
}

void readString(const cXmlNode& node, eAttribute attribute, std::string& out) {
  if (const std::string* value = text(node, attribute)) out = *value;
}

// The pieces between ';' separators, empty ones skipped; a last piece without its ';' counts too.
std::vector<std::string> pieces(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  // With start equal to the size the loop runs once more on an empty rest, which is skipped, and
  // end + 1 then ends it. "a;;b" gives "a" and "b", and "a;" gives just "a".
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// An empty piece is dropped and does not become 0, so the numbers after it move up: "5;;7" gives 5
// and 7 at positions 0 and 1.
std::vector<int32_t> integerList(const cXmlNode& node, eAttribute attribute) {
  std::vector<int32_t> out;
  if (const std::string* value = text(node, attribute))
    for (const std::string& piece : pieces(*value)) out.push_back(toInteger(piece));
  return out;
}

// "K" 1, "D" 2, "E" 4; a piece of any other text adds nothing.
int32_t attackFlags(const std::string& list) {
  // The bits are joined with OR, so "K;E" gives 5 and a repeated letter changes nothing. The
  // comparison is exact: a small "k" or a piece with a space does not count.
  int32_t flags = 0;
  for (const std::string& piece : pieces(list)) {
    if (piece == "K") flags |= 1;
    if (piece == "D") flags |= 2;
    if (piece == "E") flags |= 4;
  }
  return flags;
}

uint32_t crcOf(const std::string& text) { return cThisPlatform::stringCrc(text.c_str()); }

void stopProgram(int code) { std::exit(code); }

}  // namespace

// The exit is kept as a replaceable call, with stopProgram as its default, so checkRecord can also
// run with a handler that returns.
cItemDatabase::cItemDatabase() : mFatalExit(stopProgram) {
  // The type names go through the same CRC as the objecttype text in parseItemClass, so an item's
  // type can be compared as a number.
  for (int i = 0; i < OBJECT_TYPE_COUNT; ++i) mObjectTypes[i] = cThisPlatform::stringCrc(kObjectTypeNames[i]);
}

cItemDatabase::~cItemDatabase() = default;

// ---- loading

void cItemDatabase::loadItemDefinitions() {
  cFile file;
  // A file that does not open is passed over, and loading goes on with the next step.
  if (file.openForRead(L"data\\classes.dat")) {
    uint32_t count = 0;
    std::unique_ptr<cXmlNode> root = kXmlParser.parseFile(file, count, true);
    file.close();
    setLoadingProgress(0.0f, static_cast<float>(count), 0.0f);
    bool stop = false;
    if (root) readClasses(*root, count, stop);
    // A stop leaves at once: the prefixes are not read and the progress is not set back to zero.
    // The classes read before it stay in the tables.
    if (stop) return;
  }
  if (file.openForRead(L"data\\prefixes.dat")) {
    uint32_t count = 0;
    std::unique_ptr<cXmlNode> root = kXmlParser.parseFile(file, count, true);
    file.close();
    if (root) readPrefixes(*root);
  }
  setLoadingProgress(0.0f, 0.0f, 0.0f);
}

void cItemDatabase::readClasses(cXmlNode& root, uint32_t count, bool& stop) {
  float progress = 0.0f;
  // The root's children are walked once for each kind, so mClasses is grouped by kind and not in
  // file order. As the first record of a key wins, an "object" beats an "npc" of the same uid even
  // when the npc stands earlier in the file.
  for (const char* kind : {"object", "loc", "npc", "monster"}) {
    cXmlIterator iterator;
    cXmlNode* element = kXmlParser.findFirst(root.mChildren, kind, iterator);
    // pumpLoading is asked once for each kind that has an element, before its first record; a
    // false answer ends the whole load.
    if (element && !pumpLoading()) {
      stop = true;
      return;
    }
    for (bool first = true; element; element = kXmlParser.findNext(iterator, kind), first = false) {
      // The first element of a kind does not move the progress, so ten objects add nine steps. The
      // number runs on from one kind to the next.
      if (!first) setLoadingProgress(0.0f, static_cast<float>(count), ++progress);
      // The check comes before parsing, so a refused record enters neither mClasses nor the class
      // tables.
      if (!checkRecord(*element)) {
        stop = true;
        return;
      }
      mClasses.push_back(parseItemClass(*element));
      // The indexes hold positions, which stay valid while the vector grows. The records sit
      // behind unique_ptr, so pointers to them, such as those in a shop's bag, also survive that
      // growth.
      indexRecord(mClasses.size() - 1);
    }
  }
}

void cItemDatabase::readPrefixes(cXmlNode& root) {
  cXmlIterator iterator;
  for (cXmlNode* element = kXmlParser.findFirst(root.mChildren, "prefix", iterator); element;
       element = kXmlParser.findNext(iterator, "prefix")) {
    mPrefixes.push_back(parsePrefix(*element));
    // emplace keeps the first prefix of an id; a later one with the same id is still stored in
    // mPrefixes but is not found by that id.
    mPrefixById.emplace(mPrefixes.back()->mUniqueId, mPrefixes.size() - 1);
  }
}

bool cItemDatabase::checkRecord(const cXmlNode& node) {
  const std::string* mesh = text(node, kMeshId);
  const std::string* id = text(node, kClassId);
  // The class id takes part in the check when the record has one, and the uid only when it has
  // none.
  if (!id) id = text(node, kUid);
  // There is nothing to check without a mesh, or without both ids, so such a record passes.
  if (!mesh || !id) return true;
  // The check value is the CRC of mesh, separator and id as one text, combined with the salt by
  // XOR. The id goes in exactly as written in the file, so "07" and "7" give different values.
  const uint32_t expected = crcOf(*mesh + agreement::kItemCheckSeparator + *id) ^ agreement::kItemCheckSalt;
  const std::string* check = text(node, kItemC);
  // The stored value is read as a 64-bit decimal and compared at that width, so a number beyond 32
  // bits does not match by losing its upper half.
  if (check && std::strtoull(check->c_str(), nullptr, 10) == expected) return true;
  // The program ends here; the reason goes to the log first so a broken data file can be found.
  cThisPlatform::log(kLogError,
                     "data\\classes.dat: the record of mesh '%s' and id '%s' %s; the program ends.",
                     mesh->c_str(), id->c_str(), check ? "fails its check" : "has no check value");
  // The default handler does not return. After one that does, the false below makes readClasses
  // stop the load.
  if (mFatalExit) mFatalExit(-1);
  return false;
}

void cItemDatabase::fillClassTables(const cXmlNode& node, int32_t classId) {
  // The class id is about to be used as an index into the game view's tables, so anything outside
  // 0 to kClassIdCount - 1 is logged and dropped. The item record itself is still kept.
  if (classId < 0 || classId >= kClassIdCount) {
    cThisPlatform::log(kLogWarning, "data\\classes.dat: class id %d lies outside the class tables", classId);
    return;
  }
  // Each axis is passed on by itself; for one that the record does not give, no call is made.
  for (eAttribute axis : {kBoundX, kBoundY, kBoundZ})
    if (const std::string* value = text(node, axis))
      game_view::setClassBound(classId, axis - kBoundX, toFloat(*value));
  const std::string* list = text(node, kBodyPieces);
  if (!list) return;
  // Only the names followed by ';' count, as the reader's list splitting reports them.
  std::vector<std::string> names;
  int counter = 0;
  // The callback captures nothing, so the vector travels through the context pointer and is cast
  // back inside.
  cXmlParser::splitList(list->c_str(), &names, counter, [](const char* item, void* context, int) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(item);
  });
  // Too many names reject the whole list: none is stored, not even those that would fit.
  if (names.size() > static_cast<size_t>(kClassNameColumns)) {
    cThisPlatform::log(kLogWarning, "data\\classes.dat: class %d names %zu body pieces, more than %d",
                       classId, names.size(), kClassNameColumns);
    return;
  }
  for (size_t k = 0; k < names.size(); ++k) game_view::setClassName(classId, static_cast<int>(k), names[k]);
}

// Every field starts with cItem's default and is replaced only when its attribute is present. The
// reading also has effects outside the record: it fills the class tables and mDiffuseTextures.
std::unique_ptr<cItem> cItemDatabase::parseItemClass(const cXmlNode& node) {
  auto item = std::make_unique<cItem>();
  cItem& r = *item;
  readInteger(node, kUid, r.mUid);
  readInteger(node, kIcon, r.mIcon);
  readInteger(node, kUseable, r.mUseable);
  readInteger(node, kStackable, r.mStackable);
  readInteger(node, kCraftType, r.mCraftType);
  readInteger(node, kItemFlag, r.mItemFlag);
  readInteger(node, kItemCount, r.mCount);
  if (const std::string* type = text(node, kObjectType)) r.mObjectType = crcOf(*type);
  readString(node, kPath, r.mPath);
  const std::string* classIdText = text(node, kClassId);
  if (const std::string* mesh = text(node, kMeshId)) {
    r.mMeshId = *mesh;
    r.mModelId = crcOf(*mesh);
    // The variant id is the CRC of the mesh name with the class id's text joined straight on: mesh
    // "a" and class id "12" hash "a12". Without a class id it keeps its default.
    if (classIdText) r.mModelVariantId = crcOf(*mesh + *classIdText);
  }
  // A biped named in the record wins; otherwise the mesh's own hash is used, and mBipedFromMesh
  // tells the two cases apart. With neither attribute both fields keep their defaults.
  if (const std::string* biped = text(node, kBiped)) {
    r.mBipedFromMesh = 0;
    r.mBipedHash = crcOf(*biped);
  } else if (!r.mMeshId.empty()) {
    r.mBipedFromMesh = 1;
    r.mBipedHash = r.mModelId;
  }
  readString(node, kName, r.mName);
  readString(node, kShadowType, r.mShadowType);
  readString(node, kEffectType, r.mEffectType);
  readString(node, kDetail, r.mDetail);
  if (classIdText) {
    r.mClassId = toInteger(*classIdText);
    fillClassTables(node, r.mClassId);
  }
  if (text(node, kSuitableSlot)) {
    readInteger(node, kSuitableSlot, r.mSuitableSlot);
    // mSlot is set to 0 only for a record that names a suitable slot; the others keep cItem's
    // default.
    r.mSlot = 0;
  }
  readInteger(node, kClassLimit, r.mClassLimit);
  readInteger(node, kSexLimit, r.mSexLimit);
  readInteger(node, kPose, r.mPose);
  struct {
    eAttribute attribute;
    float cItemFields::*field;
  } constexpr kFloats[] = {
      {kItemLevel, &cItemFields::mItemLevel},
      {kMinLoncaLevel, &cItemFields::mMinLoncaLevel},
      {kDamageLow, &cItemFields::mDamageLow},
      {kDamageHigh, &cItemFields::mDamageHigh},
      {kAttackSpeed, &cItemFields::mAttackSpeed},
      {kAttackRange, &cItemFields::mAttackRange},
      {kCriticalChance, &cItemFields::mCriticalChance},
      {kCriticalMultiplier, &cItemFields::mCriticalMultiplier},
      {kDmgReduction, &cItemFields::mDmgReduction},
      {kHpHeal, &cItemFields::mHpHeal},
      {kMpHeal, &cItemFields::mMpHeal},
      {kPrice, &cItemFields::mPrice},
      {kPvpPrice, &cItemFields::mPvpPrice},
      {kAkcePrice, &cItemFields::mAkcePrice},
  };
  // Each row pairs an attribute with the field it fills, so a further float needs one more row and
  // no new code. Absent attributes leave their field alone.
  for (const auto& f : kFloats) readFloat(node, f.attribute, r.*f.field);
  if (const std::string* list = text(node, kAttackType)) r.mAttackType = attackFlags(*list);
  readInteger(node, kPrefix1, r.mPrefix1);
  readInteger(node, kPrefix2, r.mPrefix2);
  readInteger(node, kProduct, r.mProduct);
  r.mComponents = integerList(node, kComponents);
  r.mAmounts = integerList(node, kAmounts);
  // The texture is stored under the class id, so this has to come after mClassId is read. emplace
  // keeps the first texture given for a class id.
  if (const std::string* texture = text(node, kDiffuseTexture); texture && !texture->empty())
    mDiffuseTextures.emplace(r.mClassId, *texture);
  r.mModelCached = false;
  choosePotionIcon(r);
  return item;
}

std::unique_ptr<cItemPrefix> cItemDatabase::parsePrefix(const cXmlNode& node) const {
  auto prefix = std::make_unique<cItemPrefix>();
  readInteger(node, kUniqueId, prefix->mUniqueId);
  readString(node, kName, prefix->mName);
  readInteger(node, kIndex, prefix->mIndex);
  readFloat(node, kLevel, prefix->mLevel);
  readInteger(node, kItemFlag, prefix->mItemFlag);
  readString(node, kEffectName, prefix->mEffectName);
  prefix->mComponents = integerList(node, kComponents);
  prefix->mAmounts = integerList(node, kAmounts);
  if (const std::string* list = text(node, kAttrEffects)) {
    const std::vector<std::string> parts = pieces(*list);
    // Pairs of an attribute id and its value; a last id without a value is left out.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
      // Both lists grow in the same step, so an id and its value share one position: "4;2.5;7"
      // gives the id 4 with 2.5, and the 7 is dropped. The order matters, because choosePotionIcon
      // goes by the first id.
      prefix->mAttributeIds.push_back(toInteger(parts[i]));
      prefix->mAttributeValues.push_back(toFloat(parts[i + 1]));
    }
  }
  return prefix;
}

// ---- lookups

void cItemDatabase::indexRecord(size_t position) {
  const cItem& r = *mClasses[position];
  // Each index keeps its own first record. A record whose uid is already taken can still be the
  // one found by its class id or model id.
  mByUid.emplace(r.mUid, position);
  mByClassId.emplace(r.mClassId, position);
  mByModelId.emplace(r.mModelId, position);
}

// The 64-bit key holds the signed ids and the unsigned model ids without wrapping, so -1 and
// 4294967295 stay different keys.
const cItem* cItemDatabase::findByIndex(const std::unordered_map<int64_t, size_t>& index, int64_t key) const {
  const auto found = index.find(key);
  return found == index.end() ? nullptr : mClasses[found->second].get();
}

// This plain lookup neither logs a miss nor touches the model; the findGenerateable lookups do
// both, so callers that need only the data use this one.
const cItem* cItemDatabase::findClass(int32_t uid) const { return findByIndex(mByUid, uid); }

cItem* cItemDatabase::loadable(const cItem* record) {
  // The lookups hand out class records read-only; their model cache is the database's to fill.
  auto* own = const_cast<cItem*>(record);
  // Models are fetched on demand, when a record is handed out through one of the findGenerateable
  // lookups, and not while the file is read. A null record passes straight through.
  if (own) own->cacheModel();
  return own;
}

const cItem* cItemDatabase::findGenerateableCls(int32_t uid) {
  const cItem* record = findClass(uid);
  if (!record) cThisPlatform::log(kLogWarning, "findGenerateableCls(%d): cannot find item", uid);
  return loadable(record);
}

const cItem* cItemDatabase::findGenerateableClsByClassId(int32_t classId) {
  const cItem* record = findByIndex(mByClassId, classId);
  if (!record) cThisPlatform::log(kLogWarning, "findGenerateableCls(%d): cannot find item", classId);
  return loadable(record);
}

const cItem* cItemDatabase::findGenerateableWithModelID(uint32_t modelId) {
  const cItem* record = findByIndex(mByModelId, modelId);
  if (!record)
    cThisPlatform::log(kLogWarning, "findGenerateableWithModelID(%d): cannot find modelID",
                       static_cast<int32_t>(modelId));
  return loadable(record);
}

const cItemPrefix* cItemDatabase::findPrefix(int32_t uniqueId, size_t* index) const {
  const auto found = mPrefixById.find(uniqueId);
  if (found == mPrefixById.end()) {
    // On a miss the index is set one past the last prefix, so it must not be used to reach into
    // mPrefixes.
    if (index) *index = mPrefixes.size();
    return nullptr;
  }
  if (index) *index = found->second;
  return mPrefixes[found->second].get();
}

// ---- instances and their rules

cItem* cItemDatabase::createItem(const cItem* classRecord, int32_t suid, int32_t slot, int32_t count,
                                 int32_t prefix1, int32_t prefix2, int32_t product, int32_t useable,
                                 uint32_t objectType, float durability) const {
  if (!classRecord) return nullptr;
  auto* item = new cItem;
  // The class record is copied first and the instance's own values are written over it; the other
  // way round the copy would replace them. The caller owns the new item.
  item->copyFrom(*classRecord);
  item->mSuid = suid;
  item->mSlot = slot;
  item->mCount = count;
  item->mPrefix1 = prefix1;
  item->mPrefix2 = prefix2;
  item->mProduct = product;
  item->mUseable = useable;
  item->mObjectType = objectType;
  item->mDurability = durability;
  // The level depends on the prefixes, the product and the object type, so those must be set
  // before it, and the potion icon depends on the level, so it comes last.
  updateRequiredLevel(*item);
  choosePotionIcon(*item);
  return item;
}

// Prefix id 0 is no prefix, whatever the file names 0.
const cItemPrefix* cItemDatabase::knownPrefix(int32_t id) const { return id != 0 ? findPrefix(id) : nullptr; }

// Works out the level from the item, its product and its prefixes without changing the item. The
// craft type is a second result, given only when craftType is not null.
float cItemDatabase::requiredLevel(const cItem& item, int32_t* craftType) const {
  const cItemPrefix* first = knownPrefix(item.mPrefix1);
  const cItemPrefix* second = knownPrefix(item.mPrefix2);
  if (craftType) *craftType = item.mCraftType;
  // For a potion with a known prefix that prefix alone decides, the first before the second; the
  // item's own level and its product are not looked at.
  if (isType(item, OBJECT_POTION) || isType(item, OBJECT_POTION_PROTOTYPE))
    if (const cItemPrefix* prefix = first ? first : second) return prefix->mLevel;
  float level = item.mItemLevel;
  const cItem* product = item.mProduct != 0 ? findClass(item.mProduct) : nullptr;
  if (product) {
    // An unsellable product neither raises the level nor hands on its craft type.
    const bool keeps = (product->mItemFlag & ITEMFLAG_UNSELLABLE) != 0;
    // A product can only raise the level here: an item of level 10 with a product of level 25
    // gives 25, and one of level 30 stays at 30.
    if (level < product->mItemLevel && !keeps) level = product->mItemLevel;
    if (!keeps && craftType) *craftType = product->mCraftType;
    // This sets the level and does not compare: the first prefix replaces it even when its own
    // level is lower, and also for an unsellable product.
    if (isType(*product, OBJECT_POTION_PROTOTYPE) && first) level = first->mLevel;
  } else if (isType(item, OBJECT_RECIPE) || isType(item, OBJECT_RECIPE_PROTOTYPE)) {
    // A recipe whose product is 0 or unknown asks for no level.
    level = 0.0f;
  }
  if (isType(item, OBJECT_RING) || isType(item, OBJECT_PENDANT) || isType(item, OBJECT_RING_PROTOTYPE) ||
      isType(item, OBJECT_PENDANT_PROTOTYPE)) {
    // Rings and pendants take the highest of the level so far and both prefixes: 10 with prefixes
    // of 15 and 12 gives 15.
    for (const cItemPrefix* prefix : {first, second})
      if (prefix) level = std::max(level, prefix->mLevel);
  }
  return level;
}

void cItemDatabase::updateRequiredLevel(cItem& item) const {
  // The result is written over the level it was worked out from. With the same product and
  // prefixes a second run gives the same values, so addToTrade may repeat what createItem did.
  item.mItemLevel = requiredLevel(item, &item.mCraftType);
}

void cItemDatabase::choosePotionIcon(cItem& item) const {
  // Potion prototypes are left out here, although requiredLevel treats them like potions.
  if (!isType(item, OBJECT_POTION)) return;
  const cItemPrefix* prefix = knownPrefix(item.mPrefix1);
  if (!prefix) prefix = knownPrefix(item.mPrefix2);
  if (!prefix) return;
  // From here on the class's own icon is gone: a prefix without attributes leaves -1.
  item.mIcon = -1;
  if (prefix->mAttributeIds.empty()) return;
  const int32_t attribute = prefix->mAttributeIds.front();
  // The rows start five apart because the column below runs from 0 to 4. Only the prefix's first
  // attribute picks the row.
  const int32_t row = attribute == 4 ? 99 : attribute == 5 ? 104 : 109;
  const float level = item.mItemLevel;
  // The upper bounds belong to their column: level 10 gives 0 and 10.5 gives 1. With attribute 5
  // and level 25 the icon is 104 + 2 = 106. This reads mItemLevel, so updateRequiredLevel has to
  // run first.
  const int32_t column = level <= 10 ? 0 : level <= 20 ? 1 : level <= 30 ? 2 : level <= 100 ? 3 : 4;
  item.mIcon = row + column;
}

void cItemDatabase::releaseModels() {
  for (const std::unique_ptr<cItem>& record : mClasses) {
    if (!record->mModel) continue;
    // The pointer leaves the scene manager's list before the model is deleted, so the list never
    // holds a freed model.
    std::erase(kSceneManager.mLooseModels, record->mModel);
    delete record->mModel;
    record->mModel = nullptr;
    // With the pointer null and the flag cleared, the record is back to holding no cached model,
    // as parseItemClass left the flag. The record itself stays, so lookups and shop stock remain
    // valid.
    record->mModelCached = false;
  }
}
