// The item record: one type serves as the class template read from "data\classes.dat" and as an item
// instance that an entity owns (a copy of its class record with the instance's words written over it); the
// prefix record of "data\prefixes.dat"; the object-type keywords, the slot numbers and the special classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cModel;
class cEntity;

// The object-type keywords in the order the item database hashes them.
enum ObjectType : int {
  OBJECT_DEFENSIVE,
  OBJECT_WEAPON_HEAVY,
  OBJECT_WEAPON_LIGHT,
  OBJECT_WEAPON_RANGED,
  OBJECT_WEAPON_STAFF,
  OBJECT_RECIPE,
  OBJECT_RECIPE_PROTOTYPE,
  OBJECT_POTION,
  OBJECT_POTION_PROTOTYPE,
  OBJECT_RING,
  OBJECT_PENDANT,
  OBJECT_RING_PROTOTYPE,
  OBJECT_PENDANT_PROTOTYPE,
  OBJECT_COMPONENT,
  OBJECT_GLYPH,
  OBJECT_TYPE_COUNT
};

inline constexpr const char* kObjectTypeNames[OBJECT_TYPE_COUNT] = {
    "defensive", "weaponheavy",     "weaponlight",      "weaponranged",    "weaponstaff",
    "recipe",    "recipeprototype", "potion",           "potionprototype", "ring",
    "pendant",   "ringprototype",   "pendantprototype", "component",       "glyph"};

// Where an item of the player is: worn 0-12, bag 13-36, bank 37-164 (two pages of 64). The hands and
// SLOT_NO_ROOM are the scene's (scene/actors/entity.h).
inline constexpr int32_t SLOT_WORN_LAST = 12;
inline constexpr int32_t SLOT_BAG_FIRST = 13;
inline constexpr int32_t SLOT_BAG_LAST = 36;
inline constexpr int32_t SLOT_BANK_FIRST = 37;
inline constexpr int32_t SLOT_BANK_LAST = 164;

// Item flag bits (cItem::mItemFlag and cItemPrefix::mItemFlag).
inline constexpr int32_t ITEMFLAG_NO_CLAN_SALE = 0x1;
inline constexpr int32_t ITEMFLAG_UNSELLABLE = 0x2;
inline constexpr int32_t ITEMFLAG_BOUND = 0x4;
inline constexpr int32_t ITEMFLAG_PREFIX_BINDS = 0x40;

// Craft kinds 0-5 (cItem::mCraftType); 6 none.
inline constexpr int kCraftKindCount = 6;
inline constexpr int32_t CRAFT_NONE = 6;
inline constexpr const char* kCraftNames[kCraftKindCount] = {"Silahtar", "Zırhçı", "Kimyacı",
                                                             "Madenci",  "Sarraf", "Lokman"};

// Classes the windows name: the recipe template (always tradeable), the potion template of quickbar
// tooltips, the two classes sold with a plain question.
inline constexpr int32_t kRecipeTemplateUid = 14000;
inline constexpr int32_t kPotionTemplateUid = 14001;
inline constexpr int32_t kPlainSaleUids[2] = {13615, 13616};

class cItemPrefix {
 public:
  int32_t mUniqueId = 0;
  std::string mName;
  int32_t mIndex = 0;
  float mLevel = 0.0f;
  int32_t mItemFlag = 0;
  // The visual effect started on the wearer of a weapon with this prefix.
  std::string mEffectName;
  std::vector<int32_t> mComponents;
  std::vector<int32_t> mAmounts;
  std::vector<int32_t> mAttributeIds;
  std::vector<float> mAttributeValues;
};

// The record's fields in their order; plain values, so a copy copies them all (the model and the owner as
// pointers).
struct cItemFields {
  std::string mName;
  int32_t mSuid = 0;  // the server's instance id; 0 in a class template
  int32_t mSuitableSlot = 0;
  int32_t mUid = 0;
  int32_t mClassLimit = -1;
  int32_t mSexLimit = -1;
  float mItemLevel = 0.0f;
  float mMinLoncaLevel = 0.0f;
  uint32_t mObjectType = 0;  // CRC-32 of the keyword
  int32_t mPose = 0;
  int32_t mUseable = 0;
  int32_t mStackable = 0;
  float mDamageLow = 0.0f;
  float mDamageHigh = 0.0f;
  float mAttackSpeed = 0.0f;  // ms per attack
  float mAttackRange = 0.0f;
  int32_t mAttackType = 0;
  float mCriticalChance = 0.0f;
  float mCriticalMultiplier = 0.0f;
  float mHpHeal = 0.0f;
  float mMpHeal = 0.0f;
  float mDmgReduction = 0.0f;
  float mDurability = 1000.0f;
  float mMaxDurability = 1000.0f;
  int32_t mCount = 1;
  float mPrice = 0.0f;
  float mPvpPrice = 0.0f;
  float mAkcePrice = 0.0f;
  std::string mShadowType = "golge";
  std::string mEffectType;
  int32_t mSlot = 0;
  int32_t mBipedFromMesh = 0;
  uint32_t mBipedHash = 0;
  bool mModelCached = false;
  std::string mMeshId;
  std::string mDetail;
  uint32_t mModelId = 0;
  // CRC-32 of the mesh id followed by the class id text: the animation model key of entities of the class.
  uint32_t mModelVariantId = 0;
  std::string mPath;
  int32_t mIcon = 0;  // -1 none
  // The cached class model, or an instance's own clone.
  cModel* mModel = nullptr;
  cEntity* mOwner = nullptr;
  int32_t mClassId = 0;
  int32_t mCraftType = CRAFT_NONE;
  int32_t mItemFlag = ITEMFLAG_NO_CLAN_SALE;
  int32_t mPrefix1 = 0;
  int32_t mPrefix2 = 0;
  int32_t mProduct = 0;
  std::vector<int32_t> mComponents;
  std::vector<int32_t> mAmounts;
};

class cItem : public cItemFields {
 public:
  cItem();
  // Deletes the model the instance owns (its clone), never a class model.
  ~cItem();
  cItem(cItem&&) noexcept;
  cItem& operator=(cItem&&) noexcept;
  cItem(const cItem&) = delete;
  cItem& operator=(const cItem&) = delete;

  // Every field; the model and the owner as pointers. The model an instance owns stays its own until
  // ownModel gives it another.
  void copyFrom(const cItem& other) { static_cast<cItemFields&>(*this) = other; }
  // Loads the record's model pack once ("objects\" + path) into mModel, accepted only when the pack's model
  // carries the record's model id; a failed load is tried again at the next call. Always true.
  bool cacheModel();
  bool canSellForClanMoney() const;
  bool isTradeable() const;
  // The model becomes the instance's own (null: none): deleted with it, or when another takes its place.
  void ownModel(cModel* model);
  const cModel* ownedModel() const { return mOwnModel.get(); }

 private:
  std::unique_ptr<cModel> mOwnModel;
};
