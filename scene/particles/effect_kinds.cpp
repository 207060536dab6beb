// The twelve effect kinds: what each makes at launch and what it does at each update, and the thrown
// projectile's flight. A kind that needs an entity the launch did not give makes nothing of it; an effect
// left without nodes finishes at once.
#include <cmath>
#include <string_view>

#include "scene/actors/entity.h"
#include "scene/actors/entity_hooks.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_node.h"
#include "scene/particles/particle_system.h"
#include "scene/render/scene_manager.h"

namespace {

using cDefinition = cEffectDefinition;

cVector3 plus(const cVector3& a, const cVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
cVector3 minus(const cVector3& a, const cVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float length(const cVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Takes a null node and does nothing, so the updates can pass what a slot holds without testing it
// first.
void placeAt(cSG_ParticleSystem* node, const cVector3& p) {
  if (node) node->setPosition(p.x, p.y, p.z, 1.0f);
}

// The point stored in the launch parameters, not an entity's present place. A delayed effect
// therefore puts its later systems on the same spot as its first one.
cVector3 launchPosition(const cEffectSystem& e) { return {e.mParams.mX, e.mParams.mY, e.mParams.mZ}; }

// Null passes through: makeAttachedNode makes nothing for a null model, so a launch without a
// target ends up with no node.
cModel* rootOf(const cEntity* entity) { return entity ? entity->mRootModel : nullptr; }

// An attribute absent from the definitions file is read as an empty string, so optional systems
// are skipped here before the library is asked for them.
void makeFreeUnlessEmpty(cEffectSystem& e, eEffectSlot slot, const std::string& name, const cVector3& at) {
  if (!name.empty()) e.makeFreeNode(slot, name, at);
}

// ---- launches

void launchAttached(cEffectSystem& e, const cDefinition& d) {
  // Made first because the hit is placed at this node's world position; without it there is no hit
  // either.
  cSG_ParticleSystem* main =
      e.makeAttachedNode(eEffectSlot::kMain, d.mPsystemName, rootOf(e.mParams.mTarget));
  if (!main || d.mPsystemNameHit.empty()) return;
  cSG_ParticleSystem* hit = e.makeFreeNode(eEffectSlot::kHit, d.mPsystemNameHit, main->getWorldPosition());
  // The hit belongs to no effect: it runs out on its own and deleting it leaves the effect alone.
  if (hit) hit->mEffect = nullptr;
}

// Up to four systems start together on the launch point. Only the main one is asked for without
// looking whether its name is empty.
void launchArea(cEffectSystem& e, const cDefinition& d) {
  const cVector3 at = launchPosition(e);
  e.makeFreeNode(eEffectSlot::kMain, d.mPsystemName, at);
  makeFreeUnlessEmpty(e, eEffectSlot::kSecond, d.mPsystem2Name, at);
  makeFreeUnlessEmpty(e, eEffectSlot::kHit, d.mPsystemNameHit, at);
  makeFreeUnlessEmpty(e, eEffectSlot::kHit2, d.mPsystemNameHit2, at);
}

// The template is fixed and the definition supplies its texture. The template's own blend type
// stays when the definition names none.
void launchAttachedTexture(cEffectSystem& e, const cDefinition& d) {
  cSG_ParticleSystem* main =
      e.makeAttachedNode(eEffectSlot::kMain, "psystem_attached_tex", rootOf(e.mParams.mTarget));
  if (!main) return;
  main->setTexture(d.mTextureName);
  if (!d.mBlendType.empty()) main->setBlendType(d.mBlendType);
}

// Works out the flight that updateThrown then follows: both ends, the duration, and where the
// target stood. Without both entities nothing is made, so the effect counts as finished.
void launchThrown(cEffectSystem& e, const cDefinition& d) {
  const cEntity* source = e.mParams.mSource;
  const cEntity* target = e.mParams.mTarget;
  if (!source || !target) return;
  const cVector3 from = source->getPosition(), to = target->getPosition();
  // This one system flies between the entities' own positions; the others leave 5.5 above the
  // source and aim 3 above the target.
  const bool fromGround = d.mPsystemName == "yerden_effect";
  e.mFlightStart = fromGround ? from : plus(from, {0.0f, 5.5f, 0.0f});
  e.mFlightEnd = fromGround ? to : plus(to, {0.0f, 3.0f, 0.0f});
  // Kept because updateThrown aims two of the systems at this spot, even when the target has since
  // moved.
  e.mTargetAtLaunch = to;
  e.mFlightTime = d.mTimeLimit;
  if (d.mTravelSpeed > 0.0f) {
    const float travel = length(minus(e.mFlightEnd, e.mFlightStart)) / d.mTravelSpeed;
    // The travel time counts only when it is below the maximum; otherwise the time limit stays.
    // With a distance of 30 and a speed of 20, travel is 1.5: a maximum of 4 gives a flight of
    // 1.5, a maximum of 1 leaves mTimeLimit.
    if (d.mMaxTimeLimit > travel) e.mFlightTime = travel;
  }
  const cVector3& start = e.mFlightStart;
  // The trail is steered through its generator offset, here and in updateThrown, while the head is
  // moved as a node.
  if (cSG_ParticleSystem* trail = e.makeFreeNode(eEffectSlot::kSecond, d.mPsystemNameTrails))
    trail->setGeneratorOffset(start.x, start.y, start.z);
  e.makeFreeNode(eEffectSlot::kMain, d.mPsystemNameHead, start);
  e.mElapsed = 0.0f;
}

void launchHeal(cEffectSystem& e, const cDefinition&) {
  const cEntity* target = e.mParams.mTarget;
  if (!target) return;
  // The height above the target where the climb in updateHeal begins.
  e.mRise = 1.0f;
  cSG_ParticleSystem* main = e.makeFreeNode(eEffectSlot::kMain, "Heal", target->getPosition());
  if (main) main->setGeneratorOffset(0.0f, 0.0f, 0.0f);
}

void launchAura(cEffectSystem& e, const cDefinition&) {
  if (const cEntity* source = e.mParams.mSource)
    e.makeFreeNode(eEffectSlot::kMain, "aura", plus(source->getPosition(), {0.0f, 4.5f, 0.0f}));
}

// Placed once, 3 above the target. The kind has no update, so the node does not follow the target
// afterwards.
void launchLevelUp(cEffectSystem& e, const cDefinition&) {
  if (const cEntity* target = e.mParams.mTarget)
    e.makeFreeNode(eEffectSlot::kMain, "level_up", plus(target->getPosition(), {0.0f, 3.0f, 0.0f}));
}

void launchPoison(cEffectSystem& e, const cDefinition& d) {
  const cEntity* target = e.mParams.mTarget;
  if (!target) return;
  e.makeFreeNode(eEffectSlot::kMain, d.mPsystemName, target->getPosition());
  e.makeFreeNode(eEffectSlot::kSecond, d.mPsystem2Name, target->getPosition());
}

void launchBlood(cEffectSystem& e, const cDefinition&) {
  if (const cEntity* target = e.mParams.mTarget)
    e.makeFreeNode(eEffectSlot::kMain, "kan", plus(target->getPosition(), {0.0f, 4.0f, 0.0f}));
}

// The main system's template bears the definition's own name, not its psystem_name. The second
// system does not depend on the body: it appears at the launch point even when there is no target.
void launchBodyGlow(cEffectSystem& e, const cDefinition& d) {
  cModel* body = e.mParams.mTarget ? e.mParams.mTarget->mBodyModel : nullptr;
  if (body) {
    if (cSG_ParticleSystem* main = e.makeFreeNode(eEffectSlot::kMain, d.mName))
      main->attachMeshTriGenerator(body, true);
  }
  makeFreeUnlessEmpty(e, eEffectSlot::kSecond, d.mPsystem2Name, launchPosition(e));
}

void launchWeaponGlow(cEffectSystem& e, const cDefinition& d) {
  cEntity* target = e.mParams.mTarget;
  cModel* weapon = target && kEntityHooks.wornWeaponModel ? kEntityHooks.wornWeaponModel(target) : nullptr;
  // The hook may be unset or return no weapon, and a weapon that is not in the scene gets no glow.
  if (!weapon || !kSceneManager.containsModel(weapon)) return;
  cSG_ParticleSystem* main = e.makeFreeNode(eEffectSlot::kMain, d.mName);
  if (!main) return;
  // finishEffectsOn compares this pointer with the model it is given, which is how the glow ends
  // together with its weapon.
  main->mWeaponModel = weapon;
  main->attachMeshTriGenerator(weapon, true);
  // Only the pointer is set; the node joined the scene on its own in makeFreeNode and is not added
  // as a child. finishEffectsOn matches it too, so the body model also ends the glow.
  main->mParent = target->mBodyModel;
}

// The first system has to stay alive until the time limit passes: the manager removes an effect
// whose nodes have all run out before updating it, and the later systems would then not be made.
void launchDelayed(cEffectSystem& e, const cDefinition& d) {
  e.makeFreeNode(eEffectSlot::kMain, d.mPsystemName, launchPosition(e));
  e.mElapsed = 0.0f;
}

// ---- updates

void updateHeal(cEffectSystem& e, const cDefinition&, float dt) {
  e.mElapsed += dt;
  // Tested before the rise grows, so the update that passes 8 still moves the node and the next
  // one finishes. From 1 at 4.2 a second with steps of 0.1, the 17th update reaches 8.14 and the
  // 18th ends it, after about 1.8 seconds.
  if (e.mRise > 8.0f) {
    e.mFinished = 1;
    return;
  }
  e.mRise += dt * 4.2f;
  cSG_ParticleSystem* main = e.node(eEffectSlot::kMain);
  // The climb is in the generator offset and the following is in the node's position, so the two
  // can change independently.
  if (main) main->setGeneratorOffset(0.0f, e.mRise, 0.0f);
  const cEntity* target = e.target();
  if (!target) {
    e.mFinished = 1;
    return;
  }
  placeAt(main, target->getPosition());
}

void updateAura(cEffectSystem& e, const cDefinition&, float dt) {
  e.mElapsed += dt;
  // Running out of time and losing the source both give null here and share one ending.
  const cEntity* source = e.mElapsed > 10.0f ? nullptr : e.source();
  if (!source) {
    e.mFinished = 1;
    return;
  }
  placeAt(e.node(eEffectSlot::kMain), plus(source->getPosition(), {0.0f, 4.5f, 0.0f}));
}

void updatePoison(cEffectSystem& e, const cDefinition& d, float dt) {
  e.mElapsed += dt;
  // As in updateAura, but the duration comes from the definition.
  const cEntity* target = e.mElapsed > d.mTimeLimit ? nullptr : e.target();
  if (!target) {
    e.mFinished = 1;
    return;
  }
  placeAt(e.node(eEffectSlot::kMain), target->getPosition());
  placeAt(e.node(eEffectSlot::kSecond), target->getPosition());
}

// Places nothing; it only ends the glow once the target can no longer be found by its id.
void updateBodyGlow(cEffectSystem& e, const cDefinition&, float dt) {
  e.mElapsed += dt;
  if (!e.target()) e.mFinished = 1;
}

// Never finishes the effect itself. That comes from its node running out, finishEffectsOn or
// finishEffect.
void updateWeaponGlow(cEffectSystem& e, const cDefinition&, float dt) { e.mElapsed += dt; }

void updateDelayed(cEffectSystem& e, const cDefinition& d, float dt) {
  e.mElapsed += dt;
  // Strictly past the limit: with a limit of 2 and steps of 0.5, the update that reaches 2.0 still
  // waits and the one at 2.5 goes on.
  if (!(e.mElapsed > d.mTimeLimit)) return;
  const cVector3 at = launchPosition(e);
  makeFreeUnlessEmpty(e, eEffectSlot::kSecond, d.mPsystem2Name, at);
  makeFreeUnlessEmpty(e, eEffectSlot::kHit, d.mPsystemNameHit, at);
  makeFreeUnlessEmpty(e, eEffectSlot::kHit2, d.mPsystemNameHit2, at);
  makeFreeUnlessEmpty(e, eEffectSlot::kHit3, d.mPsystemNameHit3, at);
  // Stops further updates, so the later systems are made once. The effect stays in the manager's
  // list until its nodes have run out.
  e.mActive = 0;
}

// Ends the flight but not the effect: the hits start at the last flight end, and the effect lives
// on, no longer updated, while any of its nodes is alive.
void arrive(cEffectSystem& e, const cDefinition& d) {
  if (cSG_ParticleSystem* trail = e.node(eEffectSlot::kSecond)) trail->mSystem->stopEmitting();
  if (cSG_ParticleSystem* head = e.node(eEffectSlot::kMain)) {
    head->setColourMultiplier(0.0f, 0.0f, 0.0f, 0.0f);
    // Hidden, it emits no more either, so the spent effect ends even when its head never would.
    head->mSystem->stopEmitting();
  }
  e.makeFreeNode(eEffectSlot::kHit, d.mPsystemNameHit, e.mFlightEnd);
  e.makeFreeNode(eEffectSlot::kHit2, d.mPsystemNameHit2, e.mFlightEnd);
  e.mActive = 0;
}

void updateThrown(cEffectSystem& e, const cDefinition& d, float dt) {
  e.mElapsed += dt;
  // Tested before the target, so a projectile whose time is up still lands when its target has
  // gone.
  if (e.mElapsed > e.mFlightTime) {
    arrive(e, d);
    return;
  }
  const cEntity* target = e.target();
  // The zero test protects the division below. It matters for a step of zero length, since any
  // positive step has already arrived.
  if (!target || e.mFlightTime == 0.0f) {
    e.mFinished = 1;
    return;
  }
  // The share of the flight covered, at most 1 here. After 0.5 of 2 seconds it is 0.25, so from x
  // 0 to x 8 the projectile stands at 2.
  const float t = e.mElapsed / e.mFlightTime;
  const cVector3 way = minus(e.mFlightEnd, e.mFlightStart);
  const cVector3 p = plus(e.mFlightStart, {way.x * t, way.y * t, way.z * t});
  // The end is changed after p was worked out, so the new aim takes effect from the next update,
  // or in arrive.
  const cVector3& landing = e.mTargetAtLaunch;
  // The aim stands above the landing point by 0.7 of the distance still to go: 7 at a distance of
  // 10, 1.4 at a distance of 2.
  if (d.mPsystemName == "gercek_elbombasi")
    // An arc that lowers as the projectile closes in.
    e.mFlightEnd = {landing.x, landing.y + 0.7f * length(minus(landing, p)), landing.z};
  else if (d.mPsystemName == "yerden_effect")
    e.mFlightEnd = plus(landing, {0.0f, 0.8f, 0.0f});
  else
    e.mFlightEnd = plus(target->getPosition(), {0.0f, 3.0f, 0.0f});
  if (cSG_ParticleSystem* trail = e.node(eEffectSlot::kSecond)) trail->setGeneratorOffset(p.x, p.y, p.z);
  placeAt(e.node(eEffectSlot::kMain), p);
}

// ---- the table

struct cEffectKind {
  // Compared whole and case-sensitively with the definition's groupname.
  std::string_view groupName;
  void (*launch)(cEffectSystem& effect, const cDefinition& definition);
  // Null: the kind does nothing after its launch.
  void (*update)(cEffectSystem& effect, const cDefinition& definition, float dt);
};

// Adding a kind takes a row here and its functions. The names are distinct, so the order of the
// rows does not matter.
constexpr cEffectKind kEffectKinds[] = {
    {"attached_psystem", launchAttached, nullptr},
    {"area_skill_1", launchArea, nullptr},
    {"attached_psystem_tex", launchAttachedTexture, nullptr},
    {"thrown_psystem", launchThrown, updateThrown},
    {"heal", launchHeal, updateHeal},
    {"aura", launchAura, updateAura},
    {"level_up", launchLevelUp, nullptr},
    {"zehirleme", launchPoison, updatePoison},
    {"kan", launchBlood, nullptr},
    {"generator_gfx_psystem", launchBodyGlow, updateBodyGlow},
    {"weapon_gfx_psystem", launchWeaponGlow, updateWeaponGlow},
    {"delayed_effect", launchDelayed, updateDelayed},
};

// Null for a group name without a row; launch and update then do nothing with the effect.
const cEffectKind* kindOf(const cDefinition& definition) {
  for (const cEffectKind& kind : kEffectKinds)
    if (kind.groupName == definition.mGroupName) return &kind;
  return nullptr;
}

}  // namespace

// A refused launch makes no nodes, so an effect that has none is removed at the manager's next
// update.
void cEffectSystem::launch(const cEffectLaunchParams& params) {
  const cDefinition* definition = kEffectManager.findDefinition(mName);
  if (!definition || params.mKind != 1) return;
  // Stored before the kind's launch runs, because that reads the entities and the position from
  // the effect.
  mParams = params;
  mElapsed = 0.0f;
  mFlightTime = 0.0f;
  if (const cEffectKind* kind = kindOf(*definition)) kind->launch(*this, *definition);
}

// The effect keeps only its name, so the definition and the kind are looked up again on every
// call.
void cEffectSystem::update(float dt) {
  const cDefinition* definition = kEffectManager.findDefinition(mName);
  const cEffectKind* kind = definition ? kindOf(*definition) : nullptr;
  if (kind && kind->update) kind->update(*this, *definition, dt);
}
