// The item database as the engine start reads it: the sample data set's two files against the generator's
// own tables field by field, the reader's rules on small files of the test's own (defaults, the check value,
// lists, duplicates, the class tables, the loading pump), the object-type hashes, instances, and the rules
// over records: required level, potion icons, clan-money sale and trade.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/program_hooks.h"
#include "game_pack_writer.h"
#include "gamewindows/items/item_database.h"
#include "pack_chunks.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/items_fixture.h"

namespace {

// The ids the tests expect are computed with zlib directly and never asked from the database, so a
// wrong hash there cannot confirm itself. The length comes from the string, so no terminating zero
// is hashed.
uint32_t zlibCrc(const std::string& text) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Splits a generator row's "name=value|name=value" text. Each pair is cut at its first '=', so a
// value may hold further '=' signs or ';' lists: "classid=20|components=1;2;" gives classid "20"
// and components "1;2;". A closing '|' adds no empty entry, and a repeated name keeps its last
// value.
std::map<std::string, std::string> attributesOf(const std::string& list) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('|', start);
    // The last pair has no '|' after it. Ending it at the list's size sets start to size + 1
    // below, which ends the loop.
    if (end == std::string::npos) end = list.size();
    const std::string pair = list.substr(start, end - start);
    const size_t equals = pair.find('=');
    out[pair.substr(0, equals)] = pair.substr(equals + 1);
    start = end + 1;
  }
  return out;
}

// The data files write decimals with a comma, while std::stof expects a point in the default C
// locale and would stop at the comma: "2,5" would read as 2. The text is copied because the
// caller's string must stay as written. Text without a number makes stof throw.
float decimal(const std::string& text) {
  std::string copy = text;
  for (char& c : copy)
    if (c == ',') c = '.';
  return std::stof(copy);
}

// Follows the list rules the reader is held to in ListsAndTheirLastPieces: empty pieces are
// skipped and a last piece without its ';' counts, so "1;;2" gives 1 and 2.
std::vector<int32_t> integers(const std::string& list) {
  std::vector<int32_t> out;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) out.push_back(std::stoi(list.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

class ItemDatabaseTest : public cItemsTest {
 protected:
  // Counts the calls of the loading hook. It is a static inside a static method so that a lambda
  // without captures can reach it. The value outlives a test, so a test that uses it sets it to
  // zero first.
  static int& pumps() {
    static int count = 0;
    return count;
  }
  // Looks a record up and reports a missing uid as a failure. It can still return null, because
  // the ASSERT macros do not work in a function that returns a value; a test that must survive a
  // missing record checks the result again.
  const cItem* only(int uid) {
    const cItem* record = kItemDatabase.findClass(uid);
    EXPECT_NE(record, nullptr) << uid;
    return record;
  }
};

// Every attribute the generator writes is compared with the field the reader fills; an attribute the check
// does not know fails it, so a new attribute in the table cannot go unchecked.
TEST_F(ItemDatabaseTest, TheSampleFilesGiveTheGeneratorsRecordsFieldByField) {
  loadSampleDatabase();
  const std::vector<itemdata::cClassRow>& rows = itemdata::classRows();
  // An ASSERT, because the loop below uses the row's number as an index into mClasses and would
  // read past its end if fewer records were loaded.
  ASSERT_EQ(kItemDatabase.mClasses.size(), rows.size());
  EXPECT_TRUE(fatalCodes().empty());
  using cIntField = int32_t cItemFields::*;
  using cFloatField = float cItemFields::*;
  using cTextField = std::string cItemFields::*;
  // Maps an attribute's name to the field it must fill, through member pointers, so that one
  // comparison serves a whole group of attributes. A new plain integer attribute needs only an
  // entry here; one with a format of its own needs a branch in the loop below.
  const std::map<std::string, cIntField> ints = {
      {"suitableslot", &cItemFields::mSuitableSlot}, {"classlimit", &cItemFields::mClassLimit},
      {"sexlimit", &cItemFields::mSexLimit},         {"useable", &cItemFields::mUseable},
      {"stackable", &cItemFields::mStackable},       {"crafttype", &cItemFields::mCraftType},
      {"itemflag", &cItemFields::mItemFlag},         {"itemcount", &cItemFields::mCount},
      {"prefix1", &cItemFields::mPrefix1},           {"prefix2", &cItemFields::mPrefix2},
      {"product", &cItemFields::mProduct},           {"classid", &cItemFields::mClassId}};
  // These values may carry a decimal comma, so they go through decimal() and are compared with the
  // float tolerance, not bit by bit.
  const std::map<std::string, cFloatField> floats = {
      {"itemlevel", &cItemFields::mItemLevel},
      {"minloncalevel", &cItemFields::mMinLoncaLevel},
      {"damagelow", &cItemFields::mDamageLow},
      {"damagehigh", &cItemFields::mDamageHigh},
      {"attackspeed", &cItemFields::mAttackSpeed},
      {"attackrange", &cItemFields::mAttackRange},
      {"criticalchance", &cItemFields::mCriticalChance},
      {"criticalmultiplier", &cItemFields::mCriticalMultiplier},
      {"dmgreduction", &cItemFields::mDmgReduction},
      {"hpheal", &cItemFields::mHpHeal},
      {"mpheal", &cItemFields::mMpHeal},
      {"price", &cItemFields::mPrice},
      {"pvpprice", &cItemFields::mPvpPrice},
      {"akceprice", &cItemFields::mAkcePrice}};
  const std::map<std::string, cTextField> texts = {{"path", &cItemFields::mPath},
                                                   {"detail", &cItemFields::mDetail},
                                                   {"shadowtype", &cItemFields::mShadowType},
                                                   {"effecttype", &cItemFields::mEffectType}};
  for (size_t i = 0; i < rows.size(); ++i) {
    const itemdata::cClassRow& row = rows[i];
    SCOPED_TRACE(row.name + " " + std::to_string(row.uid));
    // File order, kind by kind: the generator writes its table in that order.
    const cItem& r = *kItemDatabase.mClasses[i];
    EXPECT_EQ(r.mUid, row.uid);
    // Compares addresses, not contents. findClass returns the first record of a uid, so a repeated
    // uid would give an earlier record here and fail.
    EXPECT_EQ(kItemDatabase.findClass(row.uid), &r) << "uids are unique in the sample";
    EXPECT_EQ(r.mName, row.name);
    // A row may have no type at all; its pointer is then null and the record's type must be 0, not
    // the hash of some text.
    EXPECT_EQ(r.mObjectType, row.type ? zlibCrc(row.type) : 0u);
    EXPECT_EQ(r.mIcon, row.icon);
    EXPECT_EQ(r.mMeshId, row.mesh);
    // The model id is the CRC of the mesh name. Without a mesh it must be 0, as must the biped
    // flag checked next.
    EXPECT_EQ(r.mModelId, row.mesh.empty() ? 0u : zlibCrc(row.mesh));
    EXPECT_EQ(r.mBipedFromMesh, row.mesh.empty() ? 0 : 1);
    // Durability is the default for every row: a durability attribute in the table would end in
    // the unknown-name failure below.
    EXPECT_EQ(r.mDurability, 1000.0f);
    for (const auto& [name, value] : attributesOf(row.attributes)) {
      SCOPED_TRACE(name);
      if (ints.contains(name)) {
        EXPECT_EQ(r.*ints.at(name), std::stoi(value));
      } else if (floats.contains(name)) {
        EXPECT_FLOAT_EQ(r.*floats.at(name), decimal(value));
      } else if (texts.contains(name)) {
        EXPECT_EQ(r.*texts.at(name), value);
      } else if (name == "components") {
        EXPECT_EQ(r.mComponents, integers(value));
      } else if (name == "amounts") {
        EXPECT_EQ(r.mAmounts, integers(value));
      } else if (name == "attacktype") {
        int32_t flags = 0;
        // Each letter sets its own bit, K 1, D 2 and E 4, and the ';' between them adds nothing,
        // so "K;E;" gives 5. This looks at letters and not at pieces, so it agrees with the reader
        // only while each piece is a single letter.
        for (char letter : value) flags |= letter == 'K' ? 1 : letter == 'D' ? 2 : letter == 'E' ? 4 : 0;
        EXPECT_EQ(r.mAttackType, flags);
      } else if (name == "boundx" || name == "boundy" || name == "boundz") {
        // The sixth letter of the name picks the axis: 'x' minus 'x' is 0, 'y' gives 1 and 'z'
        // gives 2. The box belongs to the class id and not to the record, so the row must name its
        // class.
        EXPECT_FLOAT_EQ(kGame.mClassBoxes[r.mClassId][name[5] - 'x'], decimal(value));
      } else if (name == "bodypiecelist") {
        // The row's own value is not compared. The sample is expected to put the mesh in the first
        // body place and "*" in the other five.
        const std::vector<std::string> expected = {row.mesh, "*", "*", "*", "*", "*"};
        for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(kGame.mClassNames[r.mClassId][k], expected[k]);
      } else if (name == "diffuse_texture") {
        EXPECT_EQ(kItemDatabase.mDiffuseTextures.at(r.mClassId), value);
      } else {
        // Reached only by a name that no branch and no table above covers.
        ADD_FAILURE() << "the golden check does not know '" << name << "'";
      }
    }
    const std::map<std::string, std::string> attributes = attributesOf(row.attributes);
    // A record with a mesh but no path gets one built from the mesh name: "kilic" becomes
    // items\kilic.adf. A row that names its path was compared in the loop above.
    if (!row.mesh.empty() && !attributes.contains("path")) {
      EXPECT_EQ(r.mPath, "items\\" + row.mesh + ".adf");
    }
    if (attributes.contains("classid")) {
      // The variant id hashes the mesh name with the class id's text written straight after it, so
      // mesh "kilic" with class id "3" hashes "kilic3". It needs the attribute's text, not the
      // parsed number.
      EXPECT_EQ(r.mModelVariantId, row.mesh.empty() ? 0u : zlibCrc(row.mesh + attributes.at("classid")));
    }
  }

  const std::vector<itemdata::cPrefixRow>& prefixes = itemdata::prefixRows();
  ASSERT_EQ(kItemDatabase.mPrefixes.size(), prefixes.size());
  for (size_t i = 0; i < prefixes.size(); ++i) {
    const itemdata::cPrefixRow& row = prefixes[i];
    size_t index = 0;
    const cItemPrefix* p = kItemDatabase.findPrefix(row.id, &index);
    ASSERT_NE(p, nullptr) << row.id;
    // findPrefix also reports the record's place in mPrefixes, which must match the order of the
    // generator's table.
    EXPECT_EQ(index, i);
    EXPECT_EQ(p->mName, row.name);
    EXPECT_FLOAT_EQ(p->mLevel, decimal(row.level));
    EXPECT_EQ(p->mItemFlag, row.itemFlag);
    EXPECT_EQ(p->mEffectName, row.effect);
    EXPECT_EQ(p->mComponents, integers(row.components));
    EXPECT_EQ(p->mAmounts, integers(row.amounts));
    // attreffects: id, value pairs, the value read with a decimal comma.
    std::vector<std::string> parts;
    // Each piece is taken up to its ';', so the table's list must close with one: "4;50;" gives
    // "4" and "50".
    for (size_t start = 0, end; start < row.attrEffects.size(); start = end + 1) {
      end = row.attrEffects.find(';', start);
      parts.push_back(row.attrEffects.substr(start, end - start));
    }
    // Ids and values take turns in the list, so there are two pieces for each id. The ASSERT also
    // keeps the indexing below inside parts.
    ASSERT_EQ(p->mAttributeIds.size() * 2, parts.size()) << row.name;
    for (size_t k = 0; k < p->mAttributeIds.size(); ++k) {
      EXPECT_EQ(p->mAttributeIds[k], std::stoi(parts[2 * k]));
      EXPECT_FLOAT_EQ(p->mAttributeValues[k], decimal(parts[2 * k + 1]));
    }
  }
}

TEST_F(ItemDatabaseTest, TheSampleHoldsAGamesWorthOfItems) {
  loadSampleDatabase();
  std::map<uint32_t, int> byType;
  int items = 0;
  for (const auto& record : kItemDatabase.mClasses)
    if (record->mObjectType) ++byType[record->mObjectType], ++items;
  EXPECT_GE(items, 80);
  // Indexing the map adds a zero for a type that no record has, so a missing type fails with its
  // name instead of throwing.
  for (const char* type : kObjectTypeNames) EXPECT_GT(byType[zlibCrc(type)], 0) << type;
  int withEffects = 0;
  for (const auto& prefix : kItemDatabase.mPrefixes) withEffects += !prefix->mEffectName.empty();
  EXPECT_GE(kItemDatabase.mPrefixes.size(), 12u);
  EXPECT_GE(withEffects, 2);
  // The classes the windows, the sheet and the dressing name, and the NPCs of the coming windows.
  for (int uid : {14000, 14001, 13615, 13616, 131585, 131586, 131587, 131673, 131674, 131675, 4999,
                  4002,  4000,  5219,  4003,  4100,   3001,   5999,   5002,   5000,   5211,   5003,
                  5103,  3201,  2,     3,     300,    301,    302,    303,    304})
    EXPECT_NE(kItemDatabase.findClass(uid), nullptr) << uid;
}

TEST_F(ItemDatabaseTest, ObjectTypesAreTheCrcOfTheirKeywordsInTheirOrder) {
  const char* keywords[] = {
      "defensive", "weaponheavy",     "weaponlight",      "weaponranged",    "weaponstaff",
      "recipe",    "recipeprototype", "potion",           "potionprototype", "ring",
      "pendant",   "ringprototype",   "pendantprototype", "component",       "glyph"};
  // The enum's values serve as indexes into the keywords, so the two must keep the same order and
  // length. A type added to ObjectType needs its keyword here, or the loop reads past the array.
  for (int i = 0; i < OBJECT_TYPE_COUNT; ++i)
    EXPECT_EQ(kItemDatabase.objectTypeHash(static_cast<ObjectType>(i)), zlibCrc(keywords[i])) << keywords[i];
  // The standard check value of CRC-32. It ties the helper itself to the standard, so the
  // comparisons above do not merely show that two hashes agree.
  EXPECT_EQ(zlibCrc("123456789"), 0xCBF43926u);
}

TEST_F(ItemDatabaseTest, ARecordWithoutAttributesHasTheDefaults) {
  writeClasses({classOf("object", 1, "Boş", nullptr)});
  kItemDatabase.loadItemDefinitions();
  const cItem* r = only(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mCount, 1);
  // Other tests lean on this default: RequiredLevels expects craft 6 from records that name no
  // crafttype.
  EXPECT_EQ(r->mCraftType, 6);
  EXPECT_EQ(r->mItemFlag, 1);
  EXPECT_EQ(r->mDurability, 1000.0f);
  EXPECT_EQ(r->mMaxDurability, 1000.0f);
  EXPECT_EQ(r->mClassLimit, -1);
  EXPECT_EQ(r->mSexLimit, -1);
  EXPECT_EQ(r->mShadowType, "golge");
  EXPECT_EQ(r->mSuid, 0);
  // Loading the definitions does not touch models. A model is fetched only when a lookup such as
  // findGenerateableCls asks for it.
  EXPECT_FALSE(r->mModelCached);
  EXPECT_EQ(r->mModel, nullptr);
}

// The check value: required when a record names a mesh and a class id or uid; wrong or missing ends the
// program (its reason logged first), and nothing after that record is read.
TEST_F(ItemDatabaseTest, TheCheckValueGuardsRecordsWithAMesh) {
  // Made over class id 3, while the records below have uid 50. The same value is therefore right
  // where the class id is named and wrong where the check falls back to the uid.
  const std::string good = itemdata::checkValue("kilic", "3");
  struct cCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool fatal;
  } const cases[] = {
      {"no mesh", {{"classid", "3"}}, false},
      {"a mesh and its class id's check", {{"meshid", "kilic"}, {"classid", "3"}, {"itemc", good}}, false},
      {"a mesh and a wrong check", {{"meshid", "kilic"}, {"classid", "3"}, {"itemc", "12345"}}, true},
      {"a mesh without a check", {{"meshid", "kilic"}, {"classid", "3"}}, true},
      {"the check over the uid without a class id",
       {{"meshid", "kilic"}, {"itemc", itemdata::checkValue("kilic", "50")}},
       false},
      {"the class id's check where the uid's is due", {{"meshid", "kilic"}, {"itemc", good}}, true},
  };
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.what);
    freshItems();
    // Without this, the "program ends" line of an earlier fatal case would still be found in the
    // cases that must pass.
    mLog.clear();
    // The second record has no mesh and so needs no check value. If it is missing, the load
    // stopped before it.
    writeClasses({classOf("object", 50, "Kılıç", "weaponlight", c.attributes),
                  classOf("object", 51, "Sonra", nullptr)});
    kItemDatabase.loadItemDefinitions();
    // Exactly one exit with code -1 is expected, so a load that went on and failed again would
    // show up as a second code.
    EXPECT_EQ(fatalCodes(), c.fatal ? std::vector<int>{-1} : std::vector<int>{});
    EXPECT_EQ(kItemDatabase.findClass(50) != nullptr, !c.fatal);
    EXPECT_EQ(kItemDatabase.findClass(51) != nullptr, !c.fatal) << "the load stops at the record";
    EXPECT_EQ(mLog.contains(kLogError, "the program ends"), c.fatal);
  }
}

TEST_F(ItemDatabaseTest, ListsAndTheirLastPieces) {
  writeClasses(
      {classOf("object", 1, "a", nullptr,
               {{"attacktype", "K;E;"},
                {"components", "7001;7007;"},
                {"amounts", "4;1;"},
                {"classid", "20"},
                {"bodypiecelist", "govde;*;gomlek;cizme"}}),
       classOf("object", 2, "b", nullptr, {{"attacktype", "KD;"}, {"components", "1;;2"}, {"amounts", "5"}}),
       classOf("object", 3, "c", nullptr, {{"attacktype", "D"}})});
  kItemDatabase.loadItemDefinitions();
  EXPECT_EQ(only(1)->mAttackType, 5);
  EXPECT_EQ(only(2)->mAttackType, 0) << "a piece of two letters adds nothing";
  EXPECT_EQ(only(3)->mAttackType, 2) << "a last piece without its ';' counts";
  EXPECT_EQ(only(1)->mComponents, (std::vector<int32_t>{7001, 7007}));
  EXPECT_EQ(only(1)->mAmounts, (std::vector<int32_t>{4, 1}));
  EXPECT_EQ(only(2)->mComponents, (std::vector<int32_t>{1, 2})) << "empty pieces are skipped";
  EXPECT_EQ(only(2)->mAmounts, (std::vector<int32_t>{5}));
  // The body pieces: only names followed by ';' are taken.
  EXPECT_EQ(kGame.mClassNames[20][0], "govde");
  EXPECT_EQ(kGame.mClassNames[20][1], "*");
  EXPECT_EQ(kGame.mClassNames[20][2], "gomlek");
  // "cizme" has no ';' after it and is dropped, so the fourth place stays empty. Here the last
  // piece does not count, unlike in attacktype and the number lists.
  EXPECT_EQ(kGame.mClassNames[20][3], "");
}

TEST_F(ItemDatabaseTest, TheFirstOfTwoRecordsWinsAndKindsLoadInTheirOrder) {
  // The monster comes first in the file; objects load first.
  writeClasses(
      {classOf("monster", 7, "Canavar", nullptr, {{"classid", "30"}, {"diffuse_texture", "textures\\a.dds"}}),
       classOf("object", 7, "Eşya", nullptr, {{"classid", "30"}, {"diffuse_texture", "textures\\b.dds"}}),
       classOf("npc", 7, "Kişi", nullptr), classOf("object", 7, "İkinci eşya", nullptr),
       classOf("loc", 8, "Yer", nullptr, {{"meshid", "yer"}, {"itemc", itemdata::checkValue("yer", "8")}})});
  writePrefixes({cXmlElement{"prefix", {{"uniqueid", "4"}, {"name", "İlk"}}, {}, {}},
                 cXmlElement{"prefix", {{"uniqueid", "4"}, {"name", "Sonraki"}}, {}, {}}});
  kItemDatabase.loadItemDefinitions();
  // Records of the same uid are all kept; only the lookups pick the first of them.
  ASSERT_EQ(kItemDatabase.mClasses.size(), 5u);
  // The kinds load as object, loc, npc, monster, whatever their order in the file. Within a kind
  // the file's order stays, which puts "Eşya" before "İkinci eşya".
  const char* order[] = {"Eşya", "İkinci eşya", "Yer", "Kişi", "Canavar"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(kItemDatabase.mClasses[i]->mName, order[i]);
  EXPECT_EQ(only(7)->mName, "Eşya");
  EXPECT_EQ(kItemDatabase.mDiffuseTextures.at(30), "textures\\b.dds")
      << "objects load first; the first stays";
  // Starts at a value that no lookup here returns, so the checks below show that findPrefix really
  // writes it.
  size_t index = 99;
  ASSERT_NE(kItemDatabase.findPrefix(4, &index), nullptr);
  EXPECT_EQ(kItemDatabase.findPrefix(4)->mName, "İlk");
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(kItemDatabase.findPrefix(5, &index), nullptr);
  // A failed search leaves the number of prefixes in the index, one past the last. It is 2 because
  // both records of id 4 are kept.
  EXPECT_EQ(index, 2u);
  // The lookups by class id and by model id find the first record too; a missing one is logged.
  EXPECT_EQ(kItemDatabase.findGenerateableClsByClassId(30)->mName, "Eşya");
  // Only this record names a mesh, so the CRC of "yer" can lead to no other.
  EXPECT_EQ(kItemDatabase.findGenerateableWithModelID(zlibCrc("yer"))->mName, "Yer");
  EXPECT_EQ(kItemDatabase.findGenerateableCls(999), nullptr);
  EXPECT_TRUE(mLog.contains(kLogWarning, "findGenerateableCls(999): cannot find item"));
  EXPECT_EQ(kItemDatabase.findGenerateableWithModelID(12345), nullptr);
  EXPECT_TRUE(mLog.contains(kLogWarning, "findGenerateableWithModelID(12345): cannot find modelID"));
}

TEST_F(ItemDatabaseTest, AClassIdOutsideTheTablesKeepsItsRecordAndWritesNoRow) {
  // Builds "p0;p1;" and so on up to "p16;". Each name is closed by a ';', so all 17 count as
  // pieces.
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "p" + std::to_string(i) + ";";
  writeClasses(
      {classOf("npc", 1, "Uzak", nullptr, {{"classid", "5000"}, {"boundx", "2"}, {"bodypiecelist", "a;b;"}}),
       classOf("npc", 2, "Kalabalık", nullptr, {{"classid", "12"}, {"bodypiecelist", seventeen}}),
       classOf("npc", 3, "Eksi", nullptr, {{"classid", "-1"}, {"boundy", "4"}})});
  kItemDatabase.loadItemDefinitions();
  ASSERT_NE(only(1), nullptr);
  // The record keeps the number as it was read. Only the writes into tables indexed by class id
  // are left out, so code that uses mClassId as an index cannot assume it is in range.
  EXPECT_EQ(only(1)->mClassId, 5000);
  EXPECT_NE(only(3), nullptr);
  EXPECT_TRUE(mLog.contains(kLogWarning, "class id 5000 lies outside the class tables"));
  EXPECT_TRUE(mLog.contains(kLogWarning, "class 12 names 17 body pieces"));
  EXPECT_EQ(kGame.mClassNames[12][0], "") << "too many names: none is written";
}

TEST_F(ItemDatabaseTest, AQuittingProgramStopsTheLoadAtTheNextKind) {
  pumps() = 0;
  // Answers true on the first call and false from the second on, as when the user quits during
  // loading. Both objects are in by then, while the npc and the prefixes are not.
  kProgramHooks.pumpLoading = [] { return ++pumps() < 2; };
  writeClasses({classOf("object", 1, "a", nullptr), classOf("object", 2, "b", nullptr),
                classOf("npc", 3, "c", nullptr)});
  writePrefixes({cXmlElement{"prefix", {{"uniqueid", "1"}}, {}, {}}});
  kItemDatabase.loadItemDefinitions();
  ASSERT_EQ(kItemDatabase.mClasses.size(), 2u);
  EXPECT_TRUE(kItemDatabase.mPrefixes.empty()) << "nothing more is read";
}

TEST_F(ItemDatabaseTest, MissingFilesLeaveTheDatabaseEmptyAndAreSkippedQuietly) {
  kItemDatabase.loadItemDefinitions();
  EXPECT_TRUE(kItemDatabase.mClasses.empty());
  EXPECT_TRUE(kItemDatabase.mPrefixes.empty());
  EXPECT_FALSE(mLog.contains(kLogError, ""));
}

// ---- instances and rules over records

class ItemRulesTest : public cItemsTest {
 protected:
  // GoogleTest calls only this override, so the base fixture has to be set up from here, before
  // any file is written.
  void SetUp() override {
    cItemsTest::SetUp();
    writeClasses({
        classOf("object", 10, "İksir", "potion", {{"itemlevel", "3"}}),
        classOf("object", 11, "Reçete", "recipe", {{"itemlevel", "9"}}),
        classOf("object", 12, "Kılıç", "weaponlight", {{"itemlevel", "25"}, {"crafttype", "0"}}),
        classOf("object", 13, "Mühür", "weaponlight",
                {{"itemlevel", "40"}, {"crafttype", "1"}, {"itemflag", "2"}}),
        classOf("object", 14, "Yüzük", "ring", {{"itemlevel", "5"}}),
        classOf("object", 15, "Öz", "potionprototype", {{"itemlevel", "2"}}),
        classOf("object", 16, "Kolye", "pendant", {{"itemlevel", "50"}}),
    });
    // Each prefix has the same number for its id and its level, so a case below that expects level
    // 30 shows at once that prefix 30 decided it.
    writePrefixes({
        cXmlElement{"prefix", {{"uniqueid", "7"}, {"level", "7"}, {"attreffects", "4;50;"}}, {}, {}},
        cXmlElement{"prefix", {{"uniqueid", "12"}, {"level", "12"}}, {}, {}},
        cXmlElement{"prefix", {{"uniqueid", "30"}, {"level", "30"}, {"attreffects", "17;2;"}}, {}, {}},
    });
    kItemDatabase.loadItemDefinitions();
  }
  // Nothing here asks for the level to be worked out: it must already be right when instance()
  // returns. The craft type is read as well because a recipe can take it over from its product.
  float levelOf(int uid, int32_t p1, int32_t p2, int32_t product, int32_t* craft = nullptr) {
    cItem* item = instance(uid, p1, p2, product);
    if (craft) *craft = item->mCraftType;
    return item->mItemLevel;
  }
};

TEST_F(ItemRulesTest, RequiredLevels) {
  // The numbers come from the records in SetUp. The ring has level 5 and takes the highest of 5,
  // 12 and 30; the pendant's own 50 beats the same prefixes. The recipe, level 9, takes 25 and
  // craft 0 from product 12, but product 13 carries itemflag 2 and leaves it at 9 and craft 6.
  struct cCase {
    const char* what;
    int uid, p1, p2, product;
    float level;
    int craft;
  } const cases[] = {
      {"a potion takes its prefix's level", 10, 7, 0, 0, 7.0f, 6},
      {"a potion's second prefix when the first is unknown", 10, 99, 12, 0, 12.0f, 6},
      {"a potion without a known prefix keeps its own", 10, 0, 0, 0, 3.0f, 6},
      {"a recipe without a product needs none", 11, 0, 0, 0, 0.0f, 6},
      {"a recipe of an unknown product needs none", 11, 0, 0, 999, 0.0f, 6},
      {"a recipe takes its product's level and craft", 11, 0, 0, 12, 25.0f, 0},
      {"a product of flag 0x2 raises nothing", 11, 0, 0, 13, 9.0f, 6},
      {"a recipe of a potion essence takes its first prefix's level", 11, 30, 0, 15, 30.0f, 6},
      {"a ring takes its highest prefix", 14, 12, 30, 0, 30.0f, 6},
      {"a pendant above its prefixes keeps its own", 16, 12, 30, 0, 50.0f, 6},
  };
  for (const cCase& c : cases) {
    // No case expects -1, so a craft type that was never written cannot pass.
    int32_t craft = -1;
    EXPECT_FLOAT_EQ(levelOf(c.uid, c.p1, c.p2, c.product, &craft), c.level) << c.what;
    EXPECT_EQ(craft, c.craft) << c.what;
  }
}

TEST_F(ItemRulesTest, PotionIconsByFirstAttributeAndLevel) {
  // Prefixes of the levels at the boundaries, for each first attribute.
  std::vector<cXmlElement> prefixes;
  const int attributes[] = {4, 5, 17};
  // Pairs on both sides of each limit: 10 and 11, 20 and 21, 30 and 31, 100 and 101. The first
  // level of a pair still belongs to the lower step.
  const float levels[] = {10, 11, 20, 21, 30, 31, 100, 101};
  // Ids are given out attribute by attribute and level by level, so a prefix's id is 100 + 8 *
  // attribute index + level index. The checking loop counts the same way and must keep this
  // nesting. The last one is 123, well below the separate id 200.
  int id = 100;
  for (int attribute : attributes)
    for (float level : levels)
      prefixes.push_back(cXmlElement{"prefix",
                                     {{"uniqueid", std::to_string(id++)},
                                      {"level", std::to_string(level)},
                                      {"attreffects", std::to_string(attribute) + ";1;"}},
                                     {},
                                     {}});
  prefixes.push_back(cXmlElement{"prefix", {{"uniqueid", "200"}, {"level", "5"}}, {}, {}});
  freshItems();
  writePrefixes(prefixes);
  kItemDatabase.loadItemDefinitions();
  cItem potion;
  potion.mObjectType = kItemDatabase.objectTypeHash(OBJECT_POTION);
  // Each attribute has five icons in a row, starting at 99, 104 and 109, and the level picks the
  // step: up to 10, 20, 30, 100, and above. Attribute 5 at level 21 is the third step of the
  // second row, 106.
  const int expected[3][8] = {{99, 100, 100, 101, 101, 102, 102, 103},
                              {104, 105, 105, 106, 106, 107, 107, 108},
                              {109, 110, 110, 111, 111, 112, 112, 113}};
  id = 100;
  for (int a = 0; a < 3; ++a)
    for (int l = 0; l < 8; ++l) {
      potion.mPrefix1 = id++;
      // Set back each time to a number outside the table, so that a call which changes nothing
      // cannot pass with the icon of the previous round.
      potion.mIcon = 5;
      // Gives the potion its prefix's level before the icon is chosen. The potion is built by hand
      // and not by createItem, so the test has to make this call itself.
      kItemDatabase.updateRequiredLevel(potion);
      kItemDatabase.choosePotionIcon(potion);
      EXPECT_EQ(potion.mIcon, expected[a][l]) << "attribute " << attributes[a] << " level " << levels[l];
    }
  potion.mPrefix1 = 200;  // a prefix without effects: no icon
  kItemDatabase.choosePotionIcon(potion);
  EXPECT_EQ(potion.mIcon, -1);
  potion.mPrefix1 = 0;  // no prefix: the icon stays
  potion.mIcon = 5;
  kItemDatabase.choosePotionIcon(potion);
  EXPECT_EQ(potion.mIcon, 5);
  cItem ring;
  ring.mObjectType = kItemDatabase.objectTypeHash(OBJECT_RING);
  // The same prefix gives a potion icon 99, so the ring keeps its icon because of its type and not
  // for want of a prefix.
  ring.mPrefix1 = 100;
  ring.mIcon = 5;
  kItemDatabase.choosePotionIcon(ring);
  EXPECT_EQ(ring.mIcon, 5) << "only potions";
}

TEST_F(ItemRulesTest, ClanMoneySaleAndTradeByFlagsAndPrefixes) {
  freshItems();
  writePrefixes({cXmlElement{"prefix", {{"uniqueid", "1"}, {"itemflag", "64"}}, {}, {}},
                 cXmlElement{"prefix", {{"uniqueid", "2"}, {"itemflag", "68"}}, {}, {}}});
  kItemDatabase.loadItemDefinitions();
  // k40 and k44 are prefix ids 1 and 2, named after their flags in hexadecimal: 64 is 0x40 and 68
  // is 0x44. kMissing is an id without a record, which must behave like no prefix.
  constexpr int kNone = 0, k40 = 1, k44 = 2, kMissing = 99;
  // In this table clan sale needs flag 4 without 1 or 2, and a known prefix must carry 0x4 too:
  // flag 4 sells with k44 but not with k40. Trade needs an item flag without 2 and 4, and both
  // known prefixes block it, so flag 1 trades bare but not with k40.
  struct cCase {
    int flag, prefix;
    bool clanSale, tradeable;
  } const cases[] = {
      {0, kNone, false, true},  {0, k40, false, false}, {0, k44, false, false}, {0, kMissing, false, true},
      {1, kNone, false, true},  {1, k40, false, false}, {1, k44, false, false}, {1, kMissing, false, true},
      {2, kNone, false, false}, {2, k40, false, false}, {2, k44, false, false}, {2, kMissing, false, false},
      {4, kNone, true, false},  {4, k40, false, false}, {4, k44, true, false},  {4, kMissing, true, false},
      {5, kNone, false, false}, {5, k40, false, false}, {5, k44, false, false}, {5, kMissing, false, false},
      {6, kNone, false, false}, {6, k40, false, false}, {6, k44, false, false}, {6, kMissing, false, false},
  };
  for (const cCase& c : cases) {
    cItem item;
    item.mItemFlag = c.flag;
    // The item holds only the prefix's id. The flags 64 and 68 are in the loaded records, so the
    // prefixes must be loaded before these rules are asked.
    item.mPrefix2 = c.prefix;
    EXPECT_EQ(item.canSellForClanMoney(), c.clanSale) << "flag " << c.flag << " prefix " << c.prefix;
    EXPECT_EQ(item.isTradeable(), c.tradeable) << "flag " << c.flag << " prefix " << c.prefix;
  }
  cItem recipe;
  recipe.mUid = 14000;
  // Flag 6 forbids trade in every row above, so only the uid can explain the result below.
  recipe.mItemFlag = 6;
  recipe.mPrefix1 = k40;
  EXPECT_TRUE(recipe.isTradeable()) << "the recipe template always trades";
}

// An instance is its class with the instance's words over it; the class template stays as it was.
TEST_F(ItemRulesTest, CreateItemWritesTheInstanceWordsAndLeavesTheClassAlone) {
  const cItem* sword = kItemDatabase.findClass(12);
  ASSERT_NE(sword, nullptr);
  // A copy by value of the fields. A second pointer to the template would change along with it and
  // hide a write.
  const cItemFields before = *sword;
  // The values checked below all differ from one another, so two arguments passed on in the wrong
  // order show up.
  cItem* item = kItemDatabase.createItem(sword, 4711, 14, 3, 7, 30, 0, 1, 0xABCD, 250.0f);
  ASSERT_NE(item, nullptr);
  mLoose.push_back(item);
  EXPECT_EQ(item->mName, "Kılıç");
  EXPECT_EQ(item->mSuid, 4711);
  EXPECT_EQ(item->mSlot, 14);
  EXPECT_EQ(item->mCount, 3);
  EXPECT_EQ(item->mPrefix1, 7);
  EXPECT_EQ(item->mPrefix2, 30);
  EXPECT_EQ(item->mUseable, 1);
  // The type given by the caller replaces the class's own, the hash of "weaponlight".
  EXPECT_EQ(item->mObjectType, 0xABCDu);
  EXPECT_EQ(item->mDurability, 250.0f);
  // The last argument sets only the current durability; the maximum still comes from the class.
  EXPECT_EQ(item->mMaxDurability, 1000.0f);
  EXPECT_EQ(sword->mSuid, before.mSuid);
  EXPECT_EQ(sword->mPrefix1, before.mPrefix1);
  EXPECT_EQ(sword->mObjectType, before.mObjectType);
  EXPECT_EQ(sword->mItemLevel, before.mItemLevel);
  EXPECT_EQ(kItemDatabase.createItem(nullptr, 1, 1, 1, 0, 0, 0, 0, 0, 0), nullptr);
}

// ---- the model cache

class ItemModelCacheTest : public cItemsTest {
 protected:
  // Writes the smallest usable model, a single triangle, under the given object name. The path is
  // the same on each call, so a second call replaces the pack and only the name inside it differs.
  void writeModelPack(const std::string& objectName) {
    namespace pc = packchunks;
    pc::cItem item;
    // The id is derived from the name. It decides whether a record accepts the model, so a pack of
    // another name stands at the right path with the wrong id.
    item.id = pc::idOfName(objectName);
    item.objectName = objectName;
    const std::vector<pc::cVertex> vertices = {{{0, 0, 0}}, {{0, 0, 10}}, {{10, 0, 10}}};
    pc::cTriangle triangle;
    triangle.corners = {0, 1, 2};
    triangle.material = 1;
    const ByteVector pack = writeGamePack({pc::item(item), pc::vertices(vertices), pc::triangles({triangle})},
                                          PackCompression::kZlib);
    // The record's path "items\test.adf" is resolved below base/objects. The string is built from
    // the pack's whole range, so zero bytes inside it are kept.
    mDir.write("base/objects/items/test.adf", std::string(pack.begin(), pack.end()));
  }
  // Counts the lines, because the test must tell one failed attempt from two. The text is compared
  // whole, with the name and uid of the record, so a change to the message must be made here too.
  int warnings() const {
    int count = 0;
    for (const cLoggedLine& line : mLog.lines())
      count += line.text == "WARNING! item cache failed internally for: 'Kılıç':60";
    return count;
  }
};

TEST_F(ItemModelCacheTest, AModelOfAnotherIdIsNotKeptAndTheNextLookupTriesAgain) {
  writeClasses({classOf(
      "object", 60, "Kılıç", "weaponlight",
      {{"meshid", "kilic"}, {"path", "items\\test.adf"}, {"itemc", itemdata::checkValue("kilic", "60")}})});
  kItemDatabase.loadItemDefinitions();
  // The record's mesh is "kilic", so this pack is found and read but its id does not match.
  writeModelPack("baska");
  const cItem* record = kItemDatabase.findGenerateableCls(60);
  // A failed model does not cost the caller the record: it is returned with a null model.
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->mModel, nullptr);
  // The flag is set even though nothing was kept, so it does not mean that a model is there. Code
  // that needs the model must test mModel.
  EXPECT_TRUE(record->mModelCached);
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(kSceneManager.mLooseModels.empty()) << "the wrong model is not kept";
  kItemDatabase.findGenerateableCls(60);
  EXPECT_EQ(warnings(), 2) << "tried again";
  // With the right pack the model is kept, renamed, and never loaded again.
  writeModelPack("kilic");
  record = kItemDatabase.findGenerateableCls(60);
  ASSERT_NE(record->mModel, nullptr);
  // The kept model's name is the mesh name with "i_" in front.
  EXPECT_EQ(record->mModel->getName(), "i_kilic");
  cModel* model = record->mModel;
  // With the file gone, the next lookup can return this model only from the cache. The same
  // pointer shows that it was not built a second time.
  std::filesystem::remove(mDir.path() / "base/objects/items/test.adf");
  EXPECT_EQ(kItemDatabase.findGenerateableCls(60)->mModel, model);
  EXPECT_EQ(kItemDatabase.findClass(60)->mModel, model) << "findClass loads nothing but sees the cache";
}

}  // namespace
