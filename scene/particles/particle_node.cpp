// The particle-system node, the live list and the particle step.
#include "scene/particles/particle_node.h"

#include <algorithm>

#include "core/client_state.h"
#include "core/text.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/generators.h"
#include "scene/particles/particle_system.h"
#include "scene/render/scene_manager.h"

namespace {

// Preference scales are in units of 400 (squared).
constexpr float kVisibilityUnitSq = 160000.0f;
// Non-alpha-blended systems sort behind everything and are drawn last.
constexpr float kAdditiveSortDistance = -180000.0f;

// Row-major or column-major makes no difference to an identity, so render can upload these 16
// floats as four registers as they stand.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Kept squared so that withinViewDistance needs no square root; the limits it is compared with are
// squared as well.
float distanceSq(const cVector3& a, const cVector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// Tells an owning parent from one that is merely referred to. It reads the parent's child list, so
// the parent must still exist.
bool holdsChild(const cModel* parent, const cModel* child) {
  return std::find(parent->mChildren.begin(), parent->mChildren.end(), child) != parent->mChildren.end();
}

}  // namespace

// ---- the node

cSG_ParticleSystem::cSG_ParticleSystem(cParticleSystem* system) : cModel(true), mSystem(system) {
  // mAfterHDR is only a starting value: prepareToRender works it out again from the system's blend
  // and its after-HDR setting.
  mTransparent = 1;
  mAfterHDR = 1;
  mOcclusionCandidate = 0;
}

// A null system gives null before anything is allocated, so the result of
// cParticleSystemLibrary::createSystem can be passed in unchecked. The caller's result still needs
// a null check.
cSG_ParticleSystem* cSG_ParticleSystem::create(cParticleSystem* system, bool noDistanceCull) {
  if (!system) return nullptr;
  auto* node = new cSG_ParticleSystem(system);
  node->mNoDistanceCull = noDistanceCull ? 1 : 0;
  kParticleSystems.push_back(node);
  return node;
}

// The order matters. The slot and the entity let go first, and the node leaves kParticleSystems
// before removeEffect takes down the effect's other nodes, so nothing reached from there finds
// this half-destroyed node. The flag guards against calling an effect manager that has already
// gone at the end of the program.
cSG_ParticleSystem::~cSG_ParticleSystem() {
  if (mSlotHolder) mSlotHolder->clearSlot(this);
  // Whoever deletes an entity's node (normally the entity itself), the entity keeps no pointer to it.
  if (mOwnerEntity) mOwnerEntity->forgetParticleNode(this);
  std::erase(kParticleSystems, this);
  if (mEffect && !gEffectManagerDestroyed) kEffectManager.removeEffect(mEffect);
  delete mSystem;
}

// The child test comes first: a node hung under a model stays attached even if that model is not
// in the scene. A parent set by attachMeshTriGenerator does not list the node as a child, so it
// has to pass the scene test.
bool cSG_ParticleSystem::checkAttachedModel() {
  if (!mParent) return false;
  if (holdsChild(mParent, this) || kSceneManager.containsModel(mParent)) return true;
  mParent = nullptr;
  return false;
}

void cSG_ParticleSystem::setTexture(const std::string& name) {
  mSystem->mRender.mTexture = kTextureManager.getTexture(toWide(name).c_str(), 1, D3DFMT_UNKNOWN);
}

void cSG_ParticleSystem::setBlendType(const std::string& text) {
  mSystem->mRender.mBlendType = particleBlendFromText(text.c_str());
}

void cSG_ParticleSystem::setGeneratorOffset(float x, float y, float z) {
  if (mSystem->mEmitter.mPositionGenerator) mSystem->mEmitter.mPositionGenerator->setOffset(x, y, z);
}

// The old position generator is destroyed here, and its offset with it, so a setGeneratorOffset
// meant for the mesh generator has to come after this call. The node is not added to the model's
// children, which leaves checkAttachedModel free to drop the reference.
void cSG_ParticleSystem::attachMeshTriGenerator(cModel* model, bool useModelTransform) {
  mSystem->mEmitter.mPositionGenerator =
      std::make_unique<cParticleSystem_Generator_MeshTri>(model, useModelTransform);
  mParent = model;
}

// With both ends equal, cColourRange::draw returns this colour without a random draw. Only
// particles emitted from now on get it; setColourMultiplier, applied when quads are built, affects
// the live ones too.
void cSG_ParticleSystem::setStartColour(float r, float g, float b, float a) {
  mSystem->mEmitter.mStartColourRange = {{r, g, b, a}, {r, g, b, a}};
}

void cSG_ParticleSystem::setColourMultiplier(float r, float g, float b, float a) {
  mSystem->mRender.mColourMultiplier = {r, g, b, a};
}

// Runs after the system's update in stepParticleSystems, since it measures the particles where the
// step left them. mBoundsMin, mBoundsMax and mBoxCenter stay in the node's space; mBoundsCentre
// and the corners are taken through mWorld.
void cSG_ParticleSystem::takeBounds() {
  const cParticleBounds bounds = mSystem->getBounds();
  mBoundsMin = bounds.mMin;
  mBoundsMax = bounds.mMax;
  mBoxHalfExtents = {(bounds.mMax.x - bounds.mMin.x) / 2.0f, (bounds.mMax.y - bounds.mMin.y) / 2.0f,
                     (bounds.mMax.z - bounds.mMin.z) / 2.0f};
  mBoxCenter = {(bounds.mMin.x + bounds.mMax.x) / 2.0f, (bounds.mMin.y + bounds.mMax.y) / 2.0f,
                (bounds.mMin.z + bounds.mMax.z) / 2.0f};
  checkAttachedModel();
  // Particles live in the node's space: the whole world transform places the box, the node's own position
  // included, so systems placed by position sort where they stand.
  mBoundsCentre = mWorld.transformPoint(mBoxCenter);
  // The three low bits of i pick the maximum or minimum on x, y and z: i = 5 (binary 101) is
  // maximum x, minimum y, maximum z.
  for (int i = 0; i < 8; ++i) {
    const cVector3 corner((i & 1) ? mBoundsMax.x : mBoundsMin.x, (i & 2) ? mBoundsMax.y : mBoundsMin.y,
                          (i & 4) ? mBoundsMax.z : mBoundsMin.z);
    mWorldCorners[i] = mWorld.transformPoint(corner);
  }
  // Starts from a real corner, not from zero, so a box far from the world origin is not stretched
  // to reach it. The result is the axis-aligned box around the turned one.
  mWorldMin = mWorldMax = mWorldCorners[0];
  for (const cVector3& c : mWorldCorners) {
    mWorldMin = {std::min(mWorldMin.x, c.x), std::min(mWorldMin.y, c.y), std::min(mWorldMin.z, c.z)};
    mWorldMax = {std::max(mWorldMax.x, c.x), std::max(mWorldMax.y, c.y), std::max(mWorldMax.z, c.z)};
  }
}

// holdsChild reads the model's child list, so this must be called while the dying model's
// mChildren still exists. mWeaponModel is only compared by address.
void cSG_ParticleSystem::forgetModel(const cModel* model) {
  if (mParent == model && !holdsChild(mParent, this)) mParent = nullptr;
  if (mWeaponModel == model) mWeaponModel = nullptr;
  Default_EmiterPolicy2& emitter = mSystem->mEmitter;
  // Called for every model destroyed against every live system: a virtual call, not a cast.
  for (auto* generator : {emitter.mPositionGenerator.get(), emitter.mVelocityGenerator.get(),
                          emitter.mDestinationGenerator.get()})
    if (generator) generator->forgetModel(model);
}

// Nodes of an effect are measured from its main node, when there is one, so that they share one
// reference place. Without a player, or with mNoDistanceCull set, the node is within range at any
// distance.
bool cSG_ParticleSystem::withinViewDistance() const {
  const cEntity* player = game_view::player();
  if (!player || mNoDistanceCull) return true;
  const cSG_ParticleSystem* main = mEffect ? mEffect->node(eEffectSlot::kMain) : nullptr;
  const cVector3 place = main ? main->getWorldPosition() : getWorldPosition();
  const float d2 = distanceSq(player->getPosition(), place);
  const cPreferences& prefs = gamePrefs();
  const float scale =
      mEnvironmentParticle ? prefs.mEnvironmentParticleVisibility : prefs.mCharacterParticleVisibility;
  // The scale multiplies a squared distance: 1 reaches 400 units, 4 reaches 800, not 1600. Because
  // of >=, a scale of 0 hides the node even at distance zero.
  if (d2 >= scale * kVisibilityUnitSq) return false;
  // A second limit tied to the view range: with mViewRangeSq at 1000000 and a factor of 1, it is
  // 500000 squared, about 707 units.
  return !(d2 > mFarDistanceFactor * kSceneManager.mViewRangeSq * 0.5f);
}

void cSG_ParticleSystem::prepareToRender(int pass) {
  // The scene update passes over roots that were hidden; a node moved meanwhile is drawn where it is now.
  if (mTransformDirty) updateTransform();
  cModel::prepareToRender(pass);
  const bool additive = mSystem->isNonAlphaBlend();
  mAfterHDR = mSystem->isAfterHDR() && additive ? 1 : 0;
  // The plane's dot product with the world centre grows with depth, so alpha-blended systems sort
  // by it; the others share one constant and do not sort among themselves by distance.
  mCameraDistance = additive ? kAdditiveSortDistance : kSceneManager.mCamera.mViewPlane.dot(mBoundsCentre);
  mVisible = withinViewDistance() ? 1 : 0;
}

// An animation key, when the track has any, replaces position and rotation before the world matrix
// is evaluated. The parent check also comes first, so a model that has left the scene is dropped
// beforehand. Children follow last because they build on this node's new matrix.
void cSG_ParticleSystem::updateTransform(bool) {
  if (!mTrack->empty()) {
    if (const cKeyFrame* key = mAnimController->getAnimatedKey()) {
      mRotation = key->mRotation;
      mPosition = {key->mPosition.x, key->mPosition.y, key->mPosition.z, 1.0f};
    }
  }
  checkAttachedModel();
  evaluateWorld();
  mTransformDirty = 0;
  for (cModel* child : mChildren) child->updateTransform(true);
}

void cSG_ParticleSystem::render(int) {
  // addQuad already writes world-space vertices, so registers 4 to 7 get an identity; a matrix
  // left there by an earlier model would move the particles a second time.
  if (!mVisible) return;
  // The particles are placed on the processor.
  if (IDirect3DDevice9* device = kGraphicsHardware.mDevice) device->SetVertexShaderConstantF(4, kIdentity, 4);
  mSystem->render(mWorld);
}

// ---- the live list

cParticleSystemList::~cParticleSystemList() {
  // The node is taken off the list before it is deleted, so its destructor's erase finds nothing.
  // Emptiness is tested again each round because deleting one node can remove others.
  while (!empty()) {
    cSG_ParticleSystem* node = back();
    pop_back();
    delete node;
  }
}

// Compares addresses without following them, so it may be asked about a node that has already been
// deleted.
bool cParticleSystemList::contains(const cSG_ParticleSystem* node) const {
  return std::find(begin(), end(), node) != end();
}

void stepParticleSystems(float dt) {
  for (size_t i = 0; i < kParticleSystems.size(); ++i) {
    cSG_ParticleSystem* node = kParticleSystems[i];
    node->mSystem->update(dt);
    node->takeBounds();
  }
  // Finished nodes are collected first because a node's destructor erases it from
  // kParticleSystems, which would invalidate an iterator running over that list.
  std::vector<cSG_ParticleSystem*> finished;
  for (cSG_ParticleSystem* node : kParticleSystems)
    if (node->mSystem->isFinished()) finished.push_back(node);
  for (cSG_ParticleSystem* node : finished) {
    // A node deleted with an earlier one (its parent, or its effect) is gone from the list.
    if (!kParticleSystems.contains(node)) continue;
    // A kept node stays in the live list and goes on being stepped until its keeper deletes it.
    if (node->mKeep)
      node->mAlive = 0;
    else
      delete node;
  }
}

cParticleStatistics particleStatistics() {
  cParticleStatistics figures;
  for (const cSG_ParticleSystem* node : kParticleSystems) {
    const int particles = node->mSystem->getParticleCount();
    ++figures.systems;
    figures.particles += particles;
    // mVisible dates from the node's last prepareToRender, so the visible figures describe the
    // last prepared frame.
    if (!node->mVisible) continue;
    ++figures.visibleSystems;
    figures.visibleParticles += particles;
  }
  return figures;
}

void forgetModelInParticleSystems(const cModel* model) {
  for (cSG_ParticleSystem* node : kParticleSystems) node->forgetModel(model);
}
