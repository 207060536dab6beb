// The effect manager: the definitions file, the live list and its step, and what an effect owns.
#include "scene/particles/effect_manager.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <cstdlib>
#include <stdexcept>

#include "core/dom_node.h"
#include "core/platform.h"
#include "scene/actors/entity.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"

namespace {

// A missing attribute and an empty one look the same to the caller. The empty string is static so
// that the returned reference outlives the call.
const std::string& attribute(const cDomNode& node, const char* name) {
  static const std::string kEmpty;
  const auto found = node.mAttributes.find(name);
  return found == node.mAttributes.end() ? kEmpty : found->second;
}

// The whole text must be a number: an empty text or one like "1.5x" throws, and load turns that
// into a failure.
float strictNumber(const std::string& text) {
  try {
    return boost::lexical_cast<float>(text);
  } catch (const boost::bad_lexical_cast& error) {
    throw std::runtime_error(error.what());
  }
}

// Lenient, unlike strictNumber: text without a leading number gives 0 and "12abc" gives 12, so
// these attributes may be left out.
int32_t decimalInteger(const std::string& text) {
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// A text attribute of the definition, by its name in the file.
struct cTextAttribute {
  const char* name;
  // A pointer to member, so one loop in readDefinition fills all the text fields; a new attribute
  // needs its field and a row in the table.
  std::string cEffectDefinition::*field;
};
constexpr cTextAttribute kTextAttributes[] = {
    {"name", &cEffectDefinition::mName},
    {"groupname", &cEffectDefinition::mGroupName},
    {"psystem_name", &cEffectDefinition::mPsystemName},
    {"texture_name", &cEffectDefinition::mTextureName},
    {"blend_type", &cEffectDefinition::mBlendType},
    {"psystem2_name", &cEffectDefinition::mPsystem2Name},
    {"psystem_name_trails", &cEffectDefinition::mPsystemNameTrails},
    {"psystem_name_hit", &cEffectDefinition::mPsystemNameHit},
    {"psystem_name_head", &cEffectDefinition::mPsystemNameHead},
    {"psystem_name_hit_2", &cEffectDefinition::mPsystemNameHit2},
    {"psystem_name_hit_3", &cEffectDefinition::mPsystemNameHit3},
};
// Required on every definition: an empty or malformed value fails the load.
struct cNumberAttribute {
  const char* name;
  float cEffectDefinition::*field;
};
constexpr cNumberAttribute kNumberAttributes[] = {
    {"time_limit", &cEffectDefinition::mTimeLimit},
    {"y_shift", &cEffectDefinition::mYShift},
    {"travel_speed", &cEffectDefinition::mTravelSpeed},
    {"max_time_limit", &cEffectDefinition::mMaxTimeLimit},
};

// A bad number throws out of here, so a half-read definition never reaches the map.
cEffectDefinition readDefinition(const cDomNode& node) {
  cEffectDefinition definition;
  for (const cTextAttribute& text : kTextAttributes) definition.*text.field = attribute(node, text.name);
  for (const cNumberAttribute& number : kNumberAttributes)
    definition.*number.field = strictNumber(attribute(node, number.name));
  definition.mHasPositionShift = decimalInteger(attribute(node, "hasPositionShift"));
  definition.mAttached = decimalInteger(attribute(node, "attached"));
  return definition;
}

}  // namespace

// ---- launch parameters

cEffectLaunchParams cEffectLaunchParams::between(cEntity* source, cEntity* target) {
  // The position is not filled in here; a caller launching a kind that starts from launchPosition
  // has to set it.
  cEffectLaunchParams params;
  params.mKind = 1;
  params.mSource = source;
  params.mTarget = target;
  // The ids are kept beside the pointers because later updates look the entities up by id.
  params.mSourceId = source ? source->mId : 0;
  params.mTargetId = target ? target->mId : 0;
  return params;
}

// ---- one effect

cEffectSystem::~cEffectSystem() {
  // The slots are listed by name, so a new slot must be added here or its node is not deleted with
  // the effect.
  for (eEffectSlot slot : {eEffectSlot::kMain, eEffectSlot::kSecond, eEffectSlot::kHit, eEffectSlot::kHit2,
                           eEffectSlot::kHit3}) {
    cSG_ParticleSystem*& held = mNodes[static_cast<int>(slot)];
    cSG_ParticleSystem* node = held;
    // Slot and back pointers are cleared before the delete, so nothing the node's destructor runs
    // can reach this dying effect through them.
    held = nullptr;
    if (!node) continue;
    node->mEffect = nullptr;
    node->mSlotHolder = nullptr;
    delete node;
  }
}

// Finished when told to be, or when no slot holds a living node. An effect with no nodes at all is
// finished as well, which is how launches that made nothing get cleaned up.
bool cEffectSystem::isFinished() const {
  if (mFinished) return true;
  for (const cSG_ParticleSystem* node : mNodes)
    if (node && node->mAlive) return false;
  return true;
}

// Only empties the slots that hold the node; it neither deletes the node nor touches its back
// pointers.
void cEffectSystem::clearSlot(const cSG_ParticleSystem* node) {
  for (cSG_ParticleSystem*& held : mNodes)
    if (held == node) held = nullptr;
}

void cEffectSystem::own(cSG_ParticleSystem* node, eEffectSlot slot) {
  cSG_ParticleSystem*& held = mNodes[static_cast<int>(slot)];
  // A slot filled twice lets its old node run out on its own.
  if (held) {
    held->mEffect = held->mSlotHolder = nullptr;
    held->mKeep = 0;
  }
  held = node;
  // Kept nodes are only marked not alive when their system ends, so isFinished can still read them
  // and the effect's destructor deletes them.
  node->mKeep = 1;
  node->mEffect = this;
  node->mSlotHolder = this;
}

// An unknown template gives a null system and so a null node; the slot then keeps what it held,
// and the caller gets null.
cSG_ParticleSystem* cEffectSystem::makeFreeNode(eEffectSlot slot, const std::string& templateName,
                                                const cVector3& at) {
  cSG_ParticleSystem* node =
      cSG_ParticleSystem::create(kParticleSystemLibrary.createSystem(templateName), false);
  if (!node) return nullptr;
  own(node, slot);
  // Placed first: the scene takes its world transform as it joins.
  node->setPosition(at.x, at.y, at.z, 1.0f);
  kSceneManager.addModel(node);
  return node;
}

cSG_ParticleSystem* cEffectSystem::makeAttachedNode(eEffectSlot slot, const std::string& templateName,
                                                    cModel* model) {
  // Tested before a system is created, so none is left without an owner.
  if (!model) return nullptr;
  cSG_ParticleSystem* node =
      cSG_ParticleSystem::create(kParticleSystemLibrary.createSystem(templateName), false);
  if (!node) return nullptr;
  own(node, slot);
  model->addChild(node);
  return node;
}

// The stored pointer only tells whether the launch gave a source. The entity itself is found by id
// each time, so one that has left the scene gives null instead of an old pointer.
cEntity* cEffectSystem::source() const {
  return mParams.mSource ? kSceneManager.findEntity(mParams.mSourceId) : nullptr;
}

cEntity* cEffectSystem::target() const {
  return mParams.mTarget ? kSceneManager.findEntity(mParams.mTargetId) : nullptr;
}

// ---- the manager

bool gEffectManagerDestroyed = false;

cEffectManager::cEffectManager() { gEffectManagerDestroyed = false; }

cEffectManager::~cEffectManager() {
  // Runs while the flag is still false: a finishEffectsOn call during the deletes finds the list
  // already emptied.
  clear();
  gEffectManagerDestroyed = true;
}

bool cEffectManager::load(const std::string& fileName) {
  try {
    cDomNode document;
    if (!document.load(fileName)) return false;
    // Only the first top-level node is looked at, and it must be the root the definitions sit
    // under.
    if (document.mChildren.empty() || document.mChildren.front().mName != "Effects")
      throw std::runtime_error("Node Name 'Effects' doesn't exist.");
    for (const cDomNode& node : document.mChildren.front().mChildren) {
      if (node.mName != "Effect")
        throw std::runtime_error(str(boost::format("Cannot parse %1% node") % node.mName));
      cEffectDefinition definition = readDefinition(node);
      // Copied first, because the definition is moved from in the same call that needs its name as
      // the key.
      const std::string name = definition.mName;
      // The first definition of a name stands; a later duplicate is dropped silently. Those read
      // before an error stay in the map although load returns false.
      mDefinitions.emplace(name, std::move(definition));
    }
  } catch (const std::exception& error) {
    // The reason, as the particle library logs it; the start's own line follows it.
    cThisPlatform::log(kLogError, "Error while parsing '%s' : %s", fileName.c_str(), error.what());
    return false;
  }
  return true;
}

const cEffectDefinition* cEffectManager::findDefinition(const std::string& name) const {
  const auto found = mDefinitions.find(name);
  return found == mDefinitions.end() ? nullptr : &found->second;
}

// The manager owns the new effect. Launch it before the next update, because an effect without
// nodes counts as finished and is deleted there.
cEffectSystem* cEffectManager::createEffect(const std::string& name, int32_t id) {
  if (!findDefinition(name)) {
    cThisPlatform::log(kLogError, "Cannot find effect system '%s'", name.c_str());
    return nullptr;
  }
  auto* effect = new cEffectSystem(id, name);
  mEffects.push_back(effect);
  return effect;
}

void cEffectManager::update(float dt) {
  // Finished effects are collected and removed after the walk, since erasing during it would shift
  // the entries still to be visited.
  std::vector<cEffectSystem*> done;
  // Walked by index with the size read each round, so an effect appended during an update does not
  // break the loop.
  for (size_t i = 0; i < mEffects.size(); ++i) {
    cEffectSystem* effect = mEffects[i];
    // Checked even for inactive effects, which get no update but must go once their nodes have run
    // out.
    if (effect->isFinished()) {
      done.push_back(effect);
      continue;
    }
    if (!effect->mActive) continue;
    effect->update(dt);
    if (effect->isFinished()) done.push_back(effect);
  }
  for (cEffectSystem* effect : done) {
    // Caught for each effect, so a failure on one does not keep the others from being removed.
    try {
      removeEffect(effect);
    } catch (...) {
      cThisPlatform::log(kLogNetTrace, "Exception at : delete_effect_system");
    }
  }
}

// Only marks every effect with this id; the next update deletes them.
void cEffectManager::finishEffect(int32_t id) {
  for (cEffectSystem* effect : mEffects)
    if (effect->mId == id) effect->mFinished = 1;
}

void cEffectManager::clear() {
  std::vector<cEffectSystem*> effects;
  // The list is emptied before any effect is deleted, so code reached from the destructors finds
  // no dying effects in it.
  effects.swap(mEffects);
  for (cEffectSystem* effect : effects) delete effect;
}

void cEffectManager::removeEffect(cEffectSystem* effect) {
  const auto found = std::find(mEffects.begin(), mEffects.end(), effect);
  // A pointer that is not in the list is left alone, not deleted. The search compares addresses
  // only.
  if (found == mEffects.end()) return;
  mEffects.erase(found);
  delete effect;
}

// Marks the effects bound to the model, by weapon or by parent, and leaves their removal to the
// next update.
void cEffectManager::finishEffectsOn(const cModel* model) {
  // After the manager's destructor its list must not be read, yet models may still be going away.
  if (gEffectManagerDestroyed) return;
  for (cEffectSystem* effect : mEffects) {
    const cSG_ParticleSystem* main = effect->node(eEffectSlot::kMain);
    if (main && main->mWeaponModel == model) effect->mFinished = 1;
    for (const cSG_ParticleSystem* node : effect->mNodes)
      if (node && node->mParent == model) effect->mFinished = 1;
  }
  // Needed whether or not an effect matched, as particle systems outside any effect may refer to
  // the model too.
  forgetModelInParticleSystems(model);
}

// Leaves out effects that are only waiting for their last nodes, such as a projectile that has
// landed, as arrive clears mActive.
int cEffectManager::getActiveCount() const {
  int active = 0;
  for (const cEffectSystem* effect : mEffects)
    if (effect->mActive && !effect->isFinished()) ++active;
  return active;
}
