// Effects: short-lived groups of up to five particle systems that show a game event on the characters
// involved (a skill's hit, a thrown projectile, healing, poison, blood, a level-up, an aura, a glow on a
// weapon). Definitions come from "base\particle_effects\effects\effects.xml"; server commands create effects
// by name and launch them; the engine's effect step updates them. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/math.h"

class cEntity;
class cModel;
class cSG_ParticleSystem;

// One "Effect" element.
struct cEffectDefinition {
  std::string mName;
  std::string mGroupName;  // the kind
  std::string mPsystemName;
  std::string mTextureName;
  std::string mBlendType;
  std::string mPsystem2Name;
  float mTimeLimit = 0.0f;
  float mYShift = 0.0f;
  std::string mPsystemNameTrails;
  std::string mPsystemNameHit;
  int32_t mHasPositionShift = 0;
  std::string mPsystemNameHead;
  float mTravelSpeed = 0.0f;
  float mMaxTimeLimit = 0.0f;
  std::string mPsystemNameHit2;
  std::string mPsystemNameHit3;
  int32_t mAttached = 0;
};

// What a caller starts an effect with; copied into the effect at launch.
struct cEffectLaunchParams {
  // Kind 1, the entities and their ids (0 for a null entity).
  static cEffectLaunchParams between(cEntity* source, cEntity* target);

  // 1 starts the effect; anything else makes launch do nothing.
  int32_t mKind = 0;
  cEntity* mSource = nullptr;
  cEntity* mTarget = nullptr;
  // The updates find the entities again by these, so an entity that left the world ends the effect.
  uint32_t mSourceId = 0;
  uint32_t mTargetId = 0;
  uint32_t mUnused = 0;
  // The caller's own words, not read by the effects.
  int32_t mTimings[4] = {};
  // On the ground (area and delayed effects).
  float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
  float mValue = 0.0f;
  float mFactor = 0.5f;
  int32_t mSkillId = 0;
};

enum class eEffectSlot : int { kSecond, kMain, kHit, kHit2, kHit3 };
inline constexpr int kEffectSlotCount = 5;

// One live effect.
class cEffectSystem {
 public:
  cEffectSystem(int32_t id, std::string name) : mId(id), mName(std::move(name)) {}
  // Deletes its nodes: main, second, hit, hit 2, hit 3.
  ~cEffectSystem();
  cEffectSystem(const cEffectSystem&) = delete;
  cEffectSystem& operator=(const cEffectSystem&) = delete;

  // Nothing unless the definition is still loaded and the kind is 1; otherwise the kind's nodes are made.
  void launch(const cEffectLaunchParams& params);
  // The kind's step; the manager calls it for active effects that are not finished.
  void update(float dt);
  // The finished flag, or no node of the effect is alive any more.
  bool isFinished() const;

  cSG_ParticleSystem* node(eEffectSlot slot) const { return mNodes[static_cast<int>(slot)]; }
  // The node's destructor: whichever slot holds it is emptied.
  void clearSlot(const cSG_ParticleSystem* node);
  // A system of the template wrapped in a node owned by this effect and kept (the particle step never
  // deletes it), in the slot; free nodes stand at their place among the scene's roots, attached ones hang
  // under the model (none without one). Null when the template or the model is missing.
  cSG_ParticleSystem* makeFreeNode(eEffectSlot slot, const std::string& templateName,
                                   const cVector3& at = {0.0f, 0.0f, 0.0f});
  cSG_ParticleSystem* makeAttachedNode(eEffectSlot slot, const std::string& templateName, cModel* model);
  // The launch entities found again by id; null when one left the world, or was never there.
  cEntity* source() const;
  cEntity* target() const;

  int32_t mId;
  uint8_t mFinished = 0;
  // An inactive effect is no longer updated, only waits for its nodes to finish.
  uint8_t mActive = 1;
  std::string mName;
  cVector3 mFlightStart{0.0f, 0.0f, 0.0f};
  cVector3 mFlightEnd{0.0f, 0.0f, 0.0f};
  cVector3 mTargetAtLaunch{0.0f, 0.0f, 0.0f};
  cEffectLaunchParams mParams;
  float mElapsed = 0.0f;
  float mFlightTime = 0.0f;
  float mRise = 0.0f;
  cSG_ParticleSystem* mNodes[kEffectSlotCount] = {};

 private:
  void own(cSG_ParticleSystem* node, eEffectSlot slot);
};

class cEffectManager {
 public:
  cEffectManager();
  // Sets gEffectManagerDestroyed; effects still live are deleted.
  ~cEffectManager();
  cEffectManager(const cEffectManager&) = delete;
  cEffectManager& operator=(const cEffectManager&) = delete;

  // Reads the definitions; false when the file cannot be read or is malformed (the reason logged). The
  // definitions read before a failure stay; a name already held keeps its first definition.
  bool load(const std::string& fileName);
  // A new effect of the definition with the caller's id, appended to the live list; null (and "Cannot find
  // effect system '%s'") for an unknown name. Nothing shows until launch.
  cEffectSystem* createEffect(const std::string& name, int32_t id);
  // One effect step; dt in seconds. Finished effects are deleted.
  void update(float dt);
  // Every live effect with that id is finished.
  void finishEffect(int32_t id);
  // Every live effect is deleted (the scene clear, before it deletes models).
  void clear();
  // Unlinks and deletes the effect when it is live; otherwise nothing.
  void removeEffect(cEffectSystem* effect);
  // The model is being destroyed: effects whose nodes hang on it, or whose main node glows on it as a
  // weapon, are finished, and every particle node and generator lets go of it.
  void finishEffectsOn(const cModel* model);

  const cEffectDefinition* findDefinition(const std::string& name) const;
  // For the statistics overlay: effects still active (updated), and all live ones.
  int getActiveCount() const;
  int getLiveCount() const { return static_cast<int>(mEffects.size()); }

  std::vector<cEffectSystem*> mEffects;
  std::map<std::string, cEffectDefinition> mDefinitions;
};

extern cEffectManager kEffectManager;
// Set once the manager is gone, so models destroyed after it do not ask it.
extern bool gEffectManagerDestroyed;
