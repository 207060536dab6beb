// The item database: the class and prefix records read from "data\classes.dat" and "data\prefixes.dat", the
// lookups over them (the first record of a key wins), new instances, required levels and potion icons. One
// global object, kItemDatabase. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gamewindows/items/item.h"

class cXmlNode;

class cItemDatabase {
 public:
  static constexpr int kClassIdCount = 2048;
  static constexpr int kClassNameColumns = 16;

  cItemDatabase();
  ~cItemDatabase();
  cItemDatabase(const cItemDatabase&) = delete;
  cItemDatabase& operator=(const cItemDatabase&) = delete;

  // Reads both files (engine start); a file that cannot be opened is skipped. A record whose check value
  // is missing or wrong is logged and ends the program (mFatalExit).
  void loadItemDefinitions();
  // A new class record from an element of classes.dat; it also fills the game object's class tables.
  std::unique_ptr<cItem> parseItemClass(const cXmlNode& node);
  std::unique_ptr<cItemPrefix> parsePrefix(const cXmlNode& node) const;
  // The first record of that uid, or null; no model is loaded. Class records are never changed by their
  // users: an instance is made from one with createItem.
  const cItem* findClass(int32_t uid) const;
  // As findClass, by uid, class id or model id, with the record's model loaded; null and a warning when
  // there is none.
  const cItem* findGenerateableCls(int32_t uid);
  const cItem* findGenerateableClsByClassId(int32_t classId);
  const cItem* findGenerateableWithModelID(uint32_t modelId);
  // The first prefix of that unique id and its position in mPrefixes; null (and the list size) when none.
  const cItemPrefix* findPrefix(int32_t uniqueId, size_t* index = nullptr) const;
  // The prefix of a record's prefix id: none for 0.
  const cItemPrefix* knownPrefix(int32_t id) const;
  // A new instance of the class with the instance words written over it; null for a null class.
  cItem* createItem(const cItem* classRecord, int32_t suid, int32_t slot, int32_t count, int32_t prefix1,
                    int32_t prefix2, int32_t product, int32_t useable, uint32_t objectType,
                    float durability) const;
  // The required level (and a recipe's craft kind) of the item as its product and prefixes make it.
  void updateRequiredLevel(cItem& item) const;
  // The same without changing the item: its required level, and its craft kind as the product makes it.
  float requiredLevel(const cItem& item, int32_t* craftType) const;
  void choosePotionIcon(cItem& item) const;
  uint32_t objectTypeHash(ObjectType type) const { return mObjectTypes[type]; }
  bool isType(const cItem& item, ObjectType type) const { return item.mObjectType == mObjectTypes[type]; }
  // The class models the lookups loaded are deleted (the scene must still stand).
  void releaseModels();

  std::vector<std::unique_ptr<cItem>> mClasses;
  std::vector<std::unique_ptr<cItemPrefix>> mPrefixes;
  uint32_t mObjectTypes[OBJECT_TYPE_COUNT] = {};
  // Class id to texture name; the first entry of a class id stays.
  std::map<int32_t, std::string> mDiffuseTextures;
  // Ends the program when a record fails its check (a test puts a recorder here); the code is -1.
  void (*mFatalExit)(int code) = nullptr;

 private:
  const cItem* findByIndex(const std::unordered_map<int64_t, size_t>& index, int64_t key) const;
  cItem* loadable(const cItem* record);
  void readClasses(cXmlNode& root, uint32_t count, bool& stop);
  void readPrefixes(cXmlNode& root);
  void indexRecord(size_t position);
  bool checkRecord(const cXmlNode& node);
  void fillClassTables(const cXmlNode& node, int32_t classId);

  // First records by uid, class id and model id, and first prefixes by unique id.
  std::unordered_map<int64_t, size_t> mByUid;
  std::unordered_map<int64_t, size_t> mByClassId;
  std::unordered_map<int64_t, size_t> mByModelId;
  std::unordered_map<int64_t, size_t> mPrefixById;
};

extern cItemDatabase kItemDatabase;
