// The scene-graph node without the GPU: tree operations, transforms, preparation and visibility, rays.
#include "scene/graph/model.h"

#include <algorithm>
#include <cmath>

#include "core/client_state.h"
#include "core/platform.h"
#include "core/timer.h"
#include "graphics/vertex_buffer.h"
#include "platform/d3dx/d3dx9math.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "scene/graph/skin_plan.h"
#include "scene/particles/effect_manager.h"
#include "scene/render/scene_manager.h"

namespace {

// Squared, 28900, to compare with squared distances and spare the square root.
constexpr float kHiddenNearSq = 170.0f * 170.0f;
constexpr uint32_t kNormalMappedStride = 64;

float distanceSq(const cVector3& a, const cVector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

void addTo(cVector3& sum, const cVector3& v) { sum.set(sum.x + v.x, sum.y + v.y, sum.z + v.z); }

// Transform walks of cModel nodes in progress.
int gTransformWalks = 0;

}  // namespace

// A node starts as its own mesh source with its own track, controller and buffers. It keeps its
// buffers even while it borrows another node's mesh, so it can return to them.
cModel::cModel(bool normalMapped)
    : mMeshSource(this),
      mTrack(&mOwnTrack),
      mAnimController(&mController),
      mVertexBuffer(normalMapped ? new cNormalMappedVertexBuffer : new cVertexBuffer),
      mIndexBuffer(new cIndexBuffer) {
  mInstances.push_back(this);
  mController.bindTrack(mTrack);
  mWorld.setIdentity();
  mWorldTransposed.setIdentity();
  // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix.
  for (int i = 0; i < 9; ++i) mWorldRotation[i] = i % 4 == 0 ? 1.0f : 0.0f;
  mColourStream.mStride = 4;
}

// The order matters. Borrowers are turned back to their own meshes before the buffers go, the
// children are deleted while this node is still whole, and the node leaves its own mesh source
// last, which also drops that source's skin plan.
cModel::~cModel() {
  kEffectManager.finishEffectsOn(this);
  // Nodes drawing this mesh must not keep a pointer to it; its own bones, deleted with its children below,
  // then have no list to leave.
  for (cModel* borrower : mInstances)
    if (borrower != this && borrower->mMeshSource == this) borrower->mMeshSource = borrower;
  mInstances.assign(1, this);
  // Called from a destructor, this runs the cModel version even when the node was a bone.
  releaseResources();
  mDeviceResetConnection.disconnect();
  mDeviceLostConnection.disconnect();
  leaveMeshSource();
  delete mVertexBuffer;
  delete mIndexBuffer;
}

// Only marks the node; the matrices change at the next transform walk.
void cModel::setPosition(float x, float y, float z, float w) {
  mPosition = {x, y, z, w};
  mTransformDirty = 1;
}

void cModel::setRotation(const cQuaternion& rotation) {
  mRotation = rotation;
  mTransformDirty = 1;
}

// Adds up the positions along the parent chain without their rotations, and needs no current
// matrix. A child at x 5 under a parent at x 100 gives 105 however the parent is turned. A
// position source replaces the whole sum.
cVector3 cModel::getWorldPosition() const {
  if (mPositionSource) return mPositionSource->getWorldPosition();
  cVector3 position(mPosition.a, mPosition.b, mPosition.c);
  if (mParent) addTo(position, mParent->getWorldPosition());
  return position;
}

cVector4 cModel::getLabelScreenPosition() const {
  const cVector3 p = getWorldPosition();
  return kSceneManager.worldToScreen({p.x, p.y + 7.0f, p.z});
}

void cModel::leaveMeshSource() {
  if (mMeshSource == this) return;
  // Children go last-made first (see releaseResources), so a skeleton's bones are found at the back.
  std::vector<cModel*>& instances = mMeshSource->mInstances;
  const auto found = std::find(instances.rbegin(), instances.rend(), this);
  // A reverse iterator's base() points one element past the one found, hence the step with next
  // before erasing.
  if (found != instances.rend()) instances.erase(std::next(found).base());
  mMeshSource->forgetSkinPlan();
  mMeshSource = this;
}

// A null source, or the node itself, returns the node to its own mesh. The batches are copied, so
// later changes to the source's batches do not reach this node. The source's plan is dropped
// because its set of borrowers has changed.
void cModel::setMeshSource(cModel* source) {
  leaveMeshSource();
  if (!source || source == this) {
    mMeshSource = this;
    return;
  }
  mBatches = source->mBatches;
  // Left its old source above, so it is in no list: a search here would make a skeleton's load quadratic.
  source->mInstances.push_back(this);
  source->forgetSkinPlan();
  mMeshSource = source;
}

// Null selects the node's own track. The controller holds its own binding and has to be told of
// the change.
void cModel::setTrack(cAnimationTrack* track) {
  mTrack = track ? track : &mOwnTrack;
  mController.bindTrack(mTrack);
}

// An unknown clip is logged and the running one goes on.
void cModel::setTrackClip(int clipId, int modelKey) {
  const cAnimationClip* clip = kAnimationManager.findClip(clipId, modelKey);
  if (!clip) {
    cThisPlatform::log(kLogError, "ERROR: CAN NOT SET TRACK CLIP %d for '%s'", clipId,
                       (mOwnerEntity ? mOwnerEntity->mName : mName).c_str());
    return;
  }
  setClip(clip);
}

void cModel::blendTrackClip(int clipId, int modelKey, float seconds) {
  const cAnimationClip* clip = kAnimationManager.findClip(clipId, modelKey);
  if (!clip) {
    cThisPlatform::log(kLogError, "ERROR: CAN NOT BLEND TO TRACK CLIP %d for '%s'", clipId,
                       (mOwnerEntity ? mOwnerEntity->mName : mName).c_str());
    return;
  }
  blendToClip(clip, seconds);
}

// Goes down the whole subtree, so that all parts of a skeleton play the same clip.
void cModel::setClip(const cAnimationClip* clip) {
  mAnimController->setClip(clip);
  for (cModel* child : mChildren) child->setClip(clip);
}

void cModel::blendToClip(const cAnimationClip* clip, float seconds) {
  mAnimController->blendTo(clip, seconds);
  for (cModel* child : mChildren) child->blendToClip(clip, seconds);
}

void cModel::setKeyIndexRecursive(int index) {
  // A negative index becomes 0; cast directly to unsigned, it would turn into a huge key number.
  mAnimController->mKeyIndex = static_cast<uint32_t>(std::max(index, 0));
  for (cModel* child : mChildren) child->setKeyIndexRecursive(index);
}

void cModel::setAnimationTimeRecursive(float seconds) {
  mAnimController->mCurrentTime = seconds;
  for (cModel* child : mChildren) child->setAnimationTimeRecursive(seconds);
}

void cModel::requestTextures(int mode, bool lightMaps) {
  for (cMeshBatch& batch : mBatches.mBatches) batch.mMaterial.requestTextures(lightMaps, mode);
  for (cModel* child : mChildren) child->requestTextures(mode, lightMaps);
}

void cModel::setLightMap(const cTextureRef& lightMap) {
  for (cMeshBatch& batch : mBatches.mBatches) {
    batch.mMaterial.mLightMap = lightMap;
    // The shaders are chosen after the light map is set, so that the choice sees the new one.
    // Children are not touched.
    batch.mMaterial.chooseShaders();
  }
}

bool cModel::isTransformDirtyUpChain() const {
  for (const cModel* node = this; node; node = node->mParent)
    if (node->mTransformDirty) return true;
  return false;
}

// Takes the child over: releaseResources() deletes it. The child is not removed from an earlier
// parent, so it must not have one, or both would delete it. The order of adding is kept, and
// attachSkin() relies on it to find the skeleton.
void cModel::addChild(cModel* child) {
  if (!child) return;
  child->mParent = this;
  mChildren.push_back(child);
}

bool cModel::hasDescendant(const cModel* model) const {
  for (const cModel* child : mChildren)
    if (child == model || child->hasDescendant(model)) return true;
  return false;
}

// An index beyond the vertex count makes the mesh unusable, as does having fewer than three
// indices, which form no triangle. The count is limited to the stored list before it is walked.
// The check reads every index, so its cost grows with the mesh.
bool cModel::hasUsableMesh() const {
  cVertexBuffer* vertices = meshVertices();
  cIndexBuffer* indices = meshIndices();
  if (!vertices || !indices) return false;
  const uint32_t vertexCount = vertices->getCount();
  const uint32_t indexCount =
      std::min<uint32_t>(indices->mCount, static_cast<uint32_t>(indices->mIndices.size()));
  if (vertexCount == 0 || indexCount < 3) return false;
  return std::all_of(indices->mIndices.begin(), indices->mIndices.begin() + indexCount,
                     [vertexCount](uint16_t index) { return index < vertexCount; });
}

// ---- transforms

void cModel::evaluateWorld() {
  cMatrix4 local;
  const cVector3 translation(mPosition.a, mPosition.b, mPosition.c);
  local.fromRotationTranslation(mRotation, &translation);
  // Reads the parent's matrix as it stands, so parents must be evaluated before their children.
  mWorld = mParent ? mParent->mWorld.multiplyAffine(local) : local;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mWorldTransposed.m[c * 4 + r] = mWorld.m[r * 4 + c];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) mWorldRotation[r * 3 + c] = mWorld.m[r * 4 + c];
}

// A track with more than one key is evaluated at each call, since its pose changes with time. A
// node with a single key or none is evaluated when it or something above it changed. The decision
// is handed to the children, so a moved parent carries its whole branch along.
void cModel::updateTransform(bool parentEvaluated) {
  // Below the node a walk starts at, the dirty flags of the chain have come down as parentEvaluated.
  const bool evaluate = mTrack->size() > 1 || parentEvaluated || mTransformDirty ||
                        (gTransformWalks == 0 && isTransformDirtyUpChain());
  if (evaluate) {
    // A key overrides whatever setPosition() and setRotation() stored; with an empty track those
    // values stay in force.
    if (const cKeyFrame* key = mTrack->empty() ? nullptr : mAnimController->getAnimatedKey()) {
      mRotation = key->mRotation;
      mPosition = {key->mPosition.x, key->mPosition.y, key->mPosition.z, 1.0f};
    }
    evaluateWorld();
  }
  mTransformDirty = 0;
  // While the counter is above zero, nodes skip the climb to the root, because their parent has
  // already passed the answer down. Just the node a walk starts at pays for it.
  ++gTransformWalks;
  for (cModel* child : mChildren) child->updateTransform(evaluate);
  --gTransformWalks;
}

void cModel::updateTransformAlways() {
  if (!mTrack->empty()) {
    if (const cKeyFrame* key = mAnimController->getAnimatedKey()) {
      mRotation = key->mRotation;
      mPosition = {key->mPosition.x, key->mPosition.y, key->mPosition.z, 1.0f};
    }
  }
  evaluateWorld();
  for (cModel* child : mChildren) child->updateTransform(true);
}

// ---- preparation

void cModel::prepareToRender(int pass) {
  const cVector3 position = getWorldPosition();
  // The distance is along the view direction and is negative behind the camera.
  mCameraDistance = kSceneManager.mCamera.mViewPlane.dot(position);
  if (kSceneManager.mVisibilityChecksOff) {
    mVisible = 1;
  } else {
    const uint32_t frame = kTimer.mFrameCount;
    // A visible model is tested every 20th frame, a hidden one in front of the camera every 2nd
    // and one behind it every 4th. Something coming into view thus appears quickly, while one that
    // has left it may stay marked visible for up to 20 frames.
    const bool due = mVisible ? frame % 20 == 0 : (mCameraDistance >= 0.0f ? frame % 2 == 0 : frame % 4 == 0);
    if (due) testVisibility(position);
    // Runs on each frame after the test, so a corpse that the test has just shown is hidden again
    // at once.
    removeIfCorpse();
  }
  if (mVisible && mDynamic) mLightColour = kSceneManager.mLightSet.getSmoothedLight(position);
  updateFarFlag(pass);
  setUpDynamic(pass);
  prepareChildren(pass);
}

// The frustum is tested first, then the distance from the player, or from the camera without a
// player. The player's own body is exempt from both.
void cModel::testVisibility(const cVector3& position) {
  const cCamera& camera = kSceneManager.mCamera;
  mVisible = camera.mFrustum.testOrientedBox(position, mBoxHalfExtents, mWorldRotation) != cull::kOutside;
  if (this == game_view::playerBody()) {
    mVisible = 1;
    return;
  }
  const cEntity* player = game_view::player();
  const cVector3 reference = player ? player->getPosition() : camera.mCameraPosition;
  const float d2 = distanceSq(position, reference);
  mHiddenNear = 0;
  if (mVegetation && gamePrefs().mLevelDetailDistance < 0.5f) mVisible = 0;
  const float rangeSq = kSceneManager.mViewRangeSq;
  // The centre alone would hide large models too early, so the corners and then the enlarged
  // bounds get a say before the model is hidden.
  if (!mVisible || d2 <= rangeSq) return;
  for (const cVector3& corner : mWorldCorners)
    if (distanceSq(corner, reference) <= rangeSq) return;
  const float range = kSceneManager.mViewRange;
  // Covers a player inside or beside a large box. With a range of 100 and a box from 0 to 1000 in
  // x and z, a player at x 200, z 500 is 300 from the centre and over 500 from the nearest corner,
  // yet stands within the box.
  if (player && reference.x >= mWorldMin.x - range && reference.x <= mWorldMax.x + range &&
      reference.y >= mWorldMin.y - range && reference.y <= mWorldMax.y + range &&
      reference.z >= mWorldMin.z - range && reference.z <= mWorldMax.z + range)
    return;
  mVisible = 0;
  // Reached only with the centre beyond the view range, so the flag marks a model hidden by range
  // though its centre is within 170 units.
  mHiddenNear = d2 < kHiddenNearSq ? 1 : 0;
}

void cModel::removeIfCorpse() {
  const cEntity* entity = mPickEntity;
  if (!entity || entity->mTypeCode < 8 || entity->mTimeOfDeath == 0) return;
  const float multiplier = gamePrefs().mDeadBodyRemovalTimeMultiplier;
  // A multiplier of 0.98 or more turns the early removal off.
  if (!(multiplier < 0.98f)) return;
  // With a multiplier of 0.5 the body goes 15000 + 3000 = 18000 time units after death. The sum is
  // made in 64 bits so that a late time of death cannot overflow it.
  const int64_t limit = int64_t{entity->mTimeOfDeath} + std::lround(multiplier * 30000.0) + 3000;
  if (int64_t{kTimer.mNow} > limit) mVisible = 0;
}

// A near model is tested at each call, a far visible one every 5th frame, and a far hidden one
// keeps its flag in pass 0. One corner beyond the fog start is enough to make the model far.
void cModel::updateFarFlag(int pass) {
  const uint32_t frame = kTimer.mFrameCount;
  const bool due = pass != 0 || !mFar || (mVisible && frame % 5 == 0);
  if (!due) return;
  const cVector3& eye = kSceneManager.mCamera.mCameraPosition;
  mFar = 0;
  for (const cVector3& corner : mWorldCorners)
    if (distanceSq(corner, eye) > kSceneManager.mFogStartSq) mFar = 1;
}

void cModel::setUpDynamic(int pass) {
  // A hidden model is still set up once; after that, pass 0 skips it until it is visible.
  if (!mDynamic || (mSetUp && pass == 0 && !mVisible)) return;
  mUpdateInterval = 1;
  if (pass != 0) return;
  mSetUp = 1;
  cModelVertex* vertices = mVertexBuffer->modelVertices();
  if (mVertexBuffer->getStride() != kNormalMappedStride || !vertices) return;
  // A plan dropped by forgetSkinPlan(), or one that no longer fits the model, is built anew here
  // before it is used.
  if (!mSkinPlan || !mSkinPlan->fits(*this)) mSkinPlan = std::make_unique<cSkinPlan>(*this);
  mSkinPlan->add(vertices);
  fillVertexBuffer(pass);
}

// Called whether or not this node is visible, so each child decides for itself.
void cModel::prepareChildren(int pass) {
  for (cModel* child : mChildren) child->prepareToRender(pass);
}

// ---- queries

cModel* cModel::findNode(int id) {
  if (mNodeId == id) return this;
  for (cModel* child : mChildren)
    if (cModel* found = child->findNode(id)) return found;
  return nullptr;
}

cModel* cModel::findNodeReverse(int id) {
  if (mNodeId == id) return this;
  for (auto child = mChildren.rbegin(); child != mChildren.rend(); ++child)
    if (cModel* found = (*child)->findNodeReverse(id)) return found;
  return nullptr;
}

void cModel::collectNodes(std::vector<cModel*>& nodes) {
  nodes.push_back(this);
  for (cModel* child : mChildren) child->collectNodes(nodes);
}

// The second point gives just a direction: a box beyond it is hit as well. The box is axis-aligned
// around the node's own position, without its rotation or its parent's position.
bool cModel::rayProbe(const cVector3& to, const cVector3& from) {
  const D3DXVECTOR3 centre(mPosition.a + mBoxCenter.x, mPosition.b + mBoxCenter.y,
                           mPosition.c + mBoxCenter.z);
  const D3DXVECTOR3 half(mBoxHalfExtents.x, mBoxHalfExtents.y, mBoxHalfExtents.z);
  const D3DXVECTOR3 low = centre - half, high = centre + half;
  const D3DXVECTOR3 origin(from.x, from.y, from.z);
  D3DXVECTOR3 direction(to.x - from.x, to.y - from.y, to.z - from.z);
  D3DXVec3Normalize(&direction, &direction);
  return D3DXBoxBoundProbe(&low, &high, &origin, &direction) != FALSE;
}

void cModel::forgetSkinPlan() { mSkinPlan.reset(); }

// The node leaves the scene manager before its buffers are emptied. The buffer objects themselves
// remain until the destructor, so the node can be filled again.
void cModel::releaseResources() {
  kSceneManager.removeModel(this);
  forgetSkinPlan();
  mVertexCountCache = mIndexCountCache = 0;
  mVertexBuffer->release();
  mIndexBuffer->release();
  mColourStream.release();
  mBatches.mBatches.clear();
  std::vector<cModel*> children;
  // The children are moved out first, so the node's list is already empty while they are being
  // deleted.
  children.swap(mChildren);
  // Last-made first: a node leaves its mesh source's list from the back.
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    (*child)->mParent = nullptr;
    delete *child;
  }
}

// ---- subclasses

cOccluderModel::cOccluderModel() {
  mNodeId = kOccluderNodeId;
  mOccluder = 1;
}

// Tested against the frustum at each call, without the frame intervals or the view range of an
// ordinary model.
void cOccluderModel::prepareToRender(int pass) {
  const cVector3 position = getWorldPosition();
  const cCamera& camera = kSceneManager.mCamera;
  mCameraDistance = camera.mViewPlane.dot(position);
  mVisible = camera.mFrustum.testOrientedBox(position, mBoxHalfExtents, mWorldRotation) != cull::kOutside;
  prepareChildren(pass);
}

void cOccluderModel::updateTransform(bool) { updateTransformAlways(); }

// The base class sets visibility and distance itself, so both are overridden after it. The far
// ocean's fixed distance stays below the sky box's 200000, which keeps it nearer than the sky.
void cOcean::prepareToRender(int pass) {
  cModel::prepareToRender(pass);
  mVisible = 1;
  if (mFarOcean) mCameraDistance = 190000.0f;
}

cPlaceholder::cPlaceholder() { mNodeId = kPlaceholderNodeId; }

// A placeholder has no visibility test; it counts as visible and passes the preparation on to what
// hangs below it.
void cPlaceholder::prepareToRender(int pass) {
  mCameraDistance = kSceneManager.mCamera.mViewPlane.dot(getWorldPosition());
  mVisible = 1;
  prepareChildren(pass);
}

// Evaluated without looking at dirty flags, so a skeleton below an entity's root gets a current
// parent matrix at each walk.
void cPlaceholder::updateTransform(bool) { updateTransformAlways(); }

// The overrides follow the base call, which would otherwise hide the sky by range or mark it far
// by its distant corners.
void cSkyBox::prepareToRender(int pass) {
  cModel::prepareToRender(pass);
  mVisible = 1;
  mCameraDistance = 200000.0f;
  mFar = 0;
  mOcclusionCandidate = 0;
}
