// The entity: a character, monster or object of the world as the client knows it. Only the members that the
// user interface reads stand here so far; the scene subsystem fills in the rest.
#pragma once

#include <cstdint>
#include <list>
#include <string>

class cEntity;
class cModel;
class cWindow;

// The attribute ids with a role in the user interface (indices into the two attribute arrays).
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

class cEntity {
 public:
  // Base + bonus; callers pass ids 0-67.
  float getAttribute(int id) const { return mBaseAttributes[id] + mBonusAttributes[id]; }

  std::string mName;
  // World position (y up) and heading w.
  struct {
    float x, y, z, w;
  } mPosition{};
  // Bits 0-3 the kind (1: a character with a name tag), bits 8-11 the team, 0x2000 and above relations.
  int32_t mFlags = 0;
  cModel* mBodyModel = nullptr;
  float mBaseAttributes[ATTR_COUNT] = {};
  float mBonusAttributes[ATTR_COUNT] = {};
  std::list<cStatusEffect> mStatusEffects;
};
