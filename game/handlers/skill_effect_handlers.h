// Skill-effect and attribute-change command handlers, and the table that names the effect of every skill.
// Task handlers run on the main thread from the task queue with a copy of the body.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/protocol/body_reader.h"

void net_skilleffect(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_setattribute(const uint8_t* body, uint32_t size, uint32_t sequence);

// ---- the effect of a skill

// A row's further condition: the caster is its own target, or it is not; the target is the local player.
enum class eEffectWhen : uint8_t { kAlways, kSelfCast, kOtherTarget, kTargetIsPlayer };

// One row: the skill, the caster classes it holds for (none listed: any class, the skill's fallback), the
// effect's name, the sound of that skill number of the second character class (-1 none) and the camera
// shake (0 none). The first row that holds decides; no row: "heal".
struct cSkillEffectRow {
  static constexpr int kMaxClasses = 10;
  int16_t mSkill = 0;
  std::array<int16_t, kMaxClasses> mClasses{};
  uint8_t mClassCount = 0;
  const char* mName = "";
  int8_t mSoundSkill = -1;
  uint16_t mShakeMs = 0;
  float mShakeAmplitude = 0.0f;
  eEffectWhen mWhen = eEffectWhen::kAlways;
};
std::span<const cSkillEffectRow> skillEffectRows();

struct cSkillEffectChoice {
  const char* mName = "heal";
  int mSoundSkill = -1;
  uint32_t mShakeMs = 0;
  float mShakeAmplitude = 0.0f;
};
cSkillEffectChoice chooseSkillEffect(uint32_t skillId, uint32_t casterClass, bool selfCast, bool targetIsPlayer);
inline constexpr const char* kDefaultSkillEffect = "heal";
// The skills whose effect keeps the server's flag; every other one has it forced to 1.
bool keepsSkillEffectFlag(uint32_t skillId);


// ---- the bodies

struct cSkillEffectMessage {
  int32_t mKind = 0;
  uint32_t mEffectId = 0;
  int32_t mTimings[4] = {};
  uint32_t mSource = 0;
  uint32_t mTarget = 0;
  float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
  uint32_t mFlag = 0;
  uint32_t mSkillId = 0;
  float mValue = 0.0f;
  int32_t mCooldown = 0;
  uint32_t mCasterClass = 0;
  uint32_t mCooldownOwner = 0;
};
bool readSkillEffect(cBodyReader& in, cSkillEffectMessage& out);

struct cSetAttributeMessage {
  uint32_t mEntityId = 0;
  uint32_t mAttribute = 0;
  float mBase = 0.0f;
  float mTemporary = 0.0f;
};
bool readSetAttribute(cBodyReader& in, cSetAttributeMessage& out);

// The wear factor of the player's armour: 0.7 for a third-class character (type code 6 or 7) whose record
// value at 44 is at least 15, else 0.6.
float armourWearFactor(int typeCode, float recordValue44);
