// An entity: a character, monster or object of the world as the client knows it, with the scene models
// that show it (a root placeholder carrying the skeleton, a skinned body model, attached particle nodes).
// The scene manager creates, updates and removes entities and draws their name tags and floating texts.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <string>

#include "core/math.h"

class cEntity;
class cModel;
class cPlaceholder;
class cItem;
class cWindow;

// The attribute ids with a role outside the entity (indices into the two attribute arrays).
enum AttributeId : int {
  ATTR_LEVEL = 1,
  ATTR_EXPERIENCE = 2,
  ATTR_ENERGY = 4,
  ATTR_POWER = 5,
  ATTR_MAX_ENERGY = 6,
  ATTR_MAX_POWER = 7,
  ATTR_FAME = 24,
  ATTR_CHARISMA = 65,
  ATTR_COUNT = 68
};

// One status effect on the entity; the entity owns its icon window.
struct cStatusEffect {
  int32_t mSkillId = 0;
  cEntity* mSource = nullptr;
  cWindow* mIconWindow = nullptr;
  uint32_t mEndTime = 0;
  int32_t mValue = 0;
};

struct cFloatingText {
  std::wstring mText;
  uint32_t mColour = 0xFFFFFFFF;
  uint32_t mCreated = 0;
  float mOffset = 0.0f;
};

class cEntity {
 public:
  static constexpr int kAttributeCount = ATTR_COUNT;
  static constexpr int kAttributeEnergy = ATTR_ENERGY;
  static constexpr int kTeamMask = 0xF00;

  cEntity();
  // Deletes the root placeholder (with the skeleton and held items) and the body model.
  ~cEntity();
  cEntity(const cEntity&) = delete;
  cEntity& operator=(const cEntity&) = delete;

  // Ids outside 0..67 are ignored (getters answer 0).
  float getAttribute(int id) const;
  void setBaseAttribute(int id, float value);
  bool isDead() const { return getAttribute(kAttributeEnergy) <= 0.0f; }
  cVector3 getPosition() const { return {mPosition.a, mPosition.b, mPosition.c}; }
  float distanceTo(const cEntity* other) const;
  // Null keeps the name and sets the id 0xFFFFFFFF; else the id is the name's CRC.
  void setName(const char* name);
  static bool isOtherTeam(const cEntity* a, const cEntity* b);
  // 1 hostile, 2 neutral, 3 friendly, seen from the local player.
  int getRelation(const cEntity* player) const;

  // Per frame: movement, attachments, animation clock.
  void update();
  // Merges a mesh into the body (made on first use); the base vertex of the merged mesh.
  int buildBodyModel(cModel* mesh);
  void expireFloatingTexts();
  void drawFloatingTexts();

  std::string mName;
  std::string mDetail;
  int32_t mInfoWord = 0;
  std::string mTitle;
  int32_t mFlags = 0;
  uint8_t mDressPending = 0;
  cPlaceholder* mRootModel;
  cModel* mBodyModel = nullptr;
  uint32_t mMoveDuration = 0;
  int32_t mClipDuration = 0;
  cVector4 mPosition{0.0f, 0.0f, 0.0f, 1.0f};
  int32_t mBaseVertex = 0;
  int32_t mCurrentAnimation = 2;
  int32_t mTypeCode = -1;
  uint32_t mTimeOfDeath = 0;
  std::string mShadowType = "golge";
  std::string mEffectType;
  int32_t mAnimModelKey = 0;
  std::deque<cFloatingText> mFloatingTexts;
  cModel* mShadowSystem = nullptr;
  cModel* mHighlightSystem = nullptr;
  cModel* mAnimationSystem = nullptr;
  cModel* mEffectSystem = nullptr;
  uint32_t mId = 0;
  float mBaseAttributes[kAttributeCount] = {};
  float mBonusAttributes[kAttributeCount] = {};
  std::list<cStatusEffect> mStatusEffects;
};

// The entity's own skeleton, cloned from a template under its root placeholder.
void cloneSkeleton(cEntity* entity, cModel* templateRoot);
// Appends the item skeleton's skin weights to the entity's bones; 1 when attached.
int attachSkin(cEntity* entity, cModel* itemSkeleton, int baseVertex);
// Copies shadow type, effect type, animation model key and detail text from a class record.
void applyClassRecord(cEntity* entity, const cItem* classRecord);
