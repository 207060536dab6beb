// Bones: their transforms, the skinning of their owner's vertices, and the cloning and skin binding of
// entity skeletons.
#include "scene/graph/bone.h"

#include <algorithm>
#include <functional>

#include "core/platform.h"
#include "core/timer.h"
#include "graphics/vertex_buffer.h"
#include "scene/actors/entity.h"
#include "scene/graph/skin_plan.h"

// ---- the bone

cBone::cBone() {
  // With the centre at x -0.5 and a half length of 0.5, the box runs from x -1 to 0: a thin bar
  // that ends at the bone's origin.
  mBoxHalfExtents = {0.5f, 0.1f, 0.1f};
  mBoxCenter = {-0.5f, 0.0f, 0.0f};
  mSkinWorld.setIdentity();
}

// The owner's skin plan is dropped because the weights change. Each record is copied before its
// vertex index is moved, so the source keeps its own numbering: vertex 5 with an offset of 1200 is
// stored as 1205. The records must not lie in this bone's own mWeights, since the reserve can move
// that storage.
void cBone::appendWeights(const cBoneWeight* records, size_t count, uint32_t vertexOffset) {
  mMeshSource->forgetSkinPlan();
  mWeights.reserve(mWeights.size() + count);
  for (size_t i = 0; i < count; ++i) {
    cBoneWeight weight = records[i];
    weight.mVertex += vertexOffset;
    mWeights.push_back(weight);
  }
  mWeightCount = static_cast<uint32_t>(mWeights.size());
}

// The base class drops the plan held by this node, not the one held by the owner, so the owner's
// is dropped here before the weights go.
void cBone::releaseResources() {
  mMeshSource->forgetSkinPlan();
  mWeights.clear();
  mWeights.shrink_to_fit();
  mWeightCount = 0;
  cModel::releaseResources();
}

// A bone with an owner moves on frames divisible by the owner's interval: with 3, on frames 0, 3
// and 6. On the frames between, the whole branch below keeps its matrices, as the return comes
// before the children. The floor of 1 avoids a division by zero.
void cBone::updateTransform(bool) {
  if (mMeshSource != this) {
    const int interval = std::max(mMeshSource->mUpdateInterval, 1);
    if (kTimer.mFrameCount % static_cast<uint32_t>(interval) != 0) return;
  }
  const cKeyFrame* key = mTrack->empty() ? nullptr : mAnimController->getAnimatedKey();
  if (key) {
    mPosition = {key->mPosition.x, key->mPosition.y, key->mPosition.z, 1.0f};
    mRotation = key->mRotation;
  } else {
    // Without a key the bone sits on its parent with no turn of its own, whatever position it was
    // given before.
    mPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    mRotation = {0.0f, 0.0f, 0.0f, 1.0f};
  }
  evaluateWorld();
  mTransformDirty = 0;
  for (cModel* child : mChildren) child->updateTransform(true);
}

// The count is left unwritten for a bone that is its own mesh source, so the caller sets it to 0
// first. Otherwise it is held to the buffer's capacity, which bounds the writes in skin().
cModelVertex* cBone::ownerVertices(uint32_t& count) const {
  if (mMeshSource == this) return nullptr;
  cVertexBuffer* vertices = mMeshSource->mVertexBuffer;
  cModelVertex* v = vertices ? vertices->modelVertices() : nullptr;
  count = v ? std::min(vertices->getCount(), vertices->mCapacity) : 0;
  return count ? v : nullptr;
}

// The root bone either has the plan do the whole skeleton at once or clears the vertices, and it
// returns before the weight loop in both cases. The other bones then add their shares, so the root
// must run first. A vertex weighted 0.75 to a bone that puts it at x 10 and 0.25 to one that puts
// it at x 14 ends at 7.5 + 3.5 = 11.
void cBone::skin(cModelVertex* v, uint32_t count) {
  cSkinPlan* plan = mMeshSource->skinPlan();
  if (mFirstBone) {
    ++mSkinPasses;
    if (plan && plan->skinFromRoot(*mMeshSource, v, count)) return;
    for (uint32_t i = 0; i < count; ++i) {
      v[i].mPosition = {0.0f, 0.0f, 0.0f};
      v[i].mNormal = {0.0f, 0.0f, 0.0f};
      v[i].mTangent = {0.0f, 0.0f, 0.0f};
    }
    return;
  }
  // The root has already written the finished positions, so adding to them here would count the
  // weights twice.
  if (plan && plan->skinnedByRoot()) return;
  mSkinWorld = mWorld;
  const float* r = mWorld.m;
  const size_t records = std::min<size_t>(mWeightCount, mWeights.size());
  for (size_t i = 0; i < records; ++i) {
    const cBoneWeight& weight = mWeights[i];
    // A weight of a vertex the owner does not have (a malformed pack) is left out.
    if (weight.mWeight == 0.0f || weight.mVertex >= count) continue;
    const float w = weight.mWeight, x = weight.mPosition[0], y = weight.mPosition[1], z = weight.mPosition[2];
    cVector3& p = v[weight.mVertex].mPosition;
    // Points are row vectors: elements 12 to 14 hold the translation, which is scaled by the
    // weight along with the rotated part.
    p.x += w * (x * r[0] + y * r[4] + z * r[8] + r[12]);
    p.y += w * (x * r[1] + y * r[5] + z * r[9] + r[13]);
    p.z += w * (x * r[2] + y * r[6] + z * r[10] + r[14]);
  }
}

void cBone::prepareToRender(int pass) {
  cModel* owner = mMeshSource;
  bool firstSkin = false;
  if (owner != this) {
    const int interval = std::max(owner->mUpdateInterval, 1);
    // This is the frame test of updateTransform(), so vertices are rebuilt on the frames when the
    // matrices change. A hidden owner is skipped, except for its first skinning.
    const bool due = kTimer.mFrameCount % static_cast<uint32_t>(interval) == 0 && owner->mVisible;
    // The first skinning of an owner is done by the whole skeleton, so its root bone marks it only after
    // every bone below has added its weights.
    firstSkin = !owner->mSkinned;
    uint32_t count = 0;
    if (due || firstSkin)
      if (cModelVertex* vertices = ownerVertices(count)) skin(vertices, count);
  }
  // The children follow this bone's own step, because a root has to clear the vertices before they
  // add to them.
  prepareChildren(pass);
  if (firstSkin && mFirstBone) owner->mSkinned = 1;
}

void cBone::render(int pass) { renderChildren(pass); }

void cBone::renderBounds() {
  drawBox(0x7FFFFFFF);
  for (cModel* child : mChildren) child->renderBounds();
}

// ---- skeletons of entities

namespace {

// The node itself counts, so the result is the number of bones cloneUnder() makes for the same
// tree.
size_t countNodes(const cModel* node) {
  size_t count = 1;
  for (const cModel* child : node->mChildren) count += countNodes(child);
  return count;
}

// The bones of one clone, side by side in the order the walks visit them.
class cCloneBlock {
 public:
  explicit cCloneBlock(size_t count) : mBlock(kBonePool.reserveBlock(count)), mCount(count) {}
  // This frees the block only if no bone was made in it. Otherwise the bones keep it alive after
  // this helper is gone.
  ~cCloneBlock() { kBonePool.releaseIfUnused(mBlock); }
  cCloneBlock(const cCloneBlock&) = delete;
  cCloneBlock& operator=(const cCloneBlock&) = delete;
  cBone* make() { return mMade < mCount ? kBonePool.makeInBlock(mBlock, mMade++) : new cBone; }

 private:
  void* mBlock;
  size_t mCount;
  size_t mMade = 0;
};

// Makes one bone per template node, parent before children, which is the order attachSkin() later
// pairs bones in. The track is shared by pointer, so the template must outlive the clone. With a
// null body each bone stays its own mesh source and skins nothing.
void cloneUnder(cCloneBlock& block, cModel* parent, const cModel* templateNode, cModel* body, int depth) {
  cBone* bone = block.make();
  bone->setMeshSource(body);
  // The clear has to follow setMeshSource(), which copies the body's batches into the bone.
  bone->mBatches.mBatches.clear();  // a bone draws nothing of its owner's
  if (const auto* templateBone = dynamic_cast<const cBone*>(templateNode))
    bone->mFirstBone = templateBone->mFirstBone;
  bone->setTrack(templateNode->mTrack);
  bone->setName(templateNode->mName);
  const cVector3 position = templateNode->getWorldPosition();
  bone->setPosition(position.x, position.y, position.z);
  bone->setRotation(templateNode->mRotation);
  // The id tells the depth, not the bone: the root gets 39, its children 40, and siblings share a
  // number.
  bone->mNodeId = 39 + depth;
  parent->addChild(bone);
  for (const cModel* child : templateNode->mChildren) cloneUnder(block, bone, child, body, depth + 1);
}

// Bones do not draw; any other node with vertices of its own or of its mesh source is a mesh (a held item,
// a part of the body) and is left out together with what hangs under it.
bool drawsAMesh(const cModel* node) {
  if (dynamic_cast<const cBone*>(node)) return false;
  cVertexBuffer* vertices = node->meshVertices();
  return vertices && vertices->getCount() > 0;
}

// Lists the nodes parent first. Leaving out held meshes keeps the numbering equal between an
// entity that carries something and a bare item skeleton.
void collectBones(cModel* node, std::vector<cModel*>& bones) {
  if (!node || drawsAMesh(node)) return;
  bones.push_back(node);
  for (cModel* child : node->mChildren) collectBones(child, bones);
}

}  // namespace

void cloneSkeleton(cEntity* entity, cModel* templateRoot) {
  if (!entity || !templateRoot) return;
  cPlaceholder* root = entity->mRootModel;
  // The body takes its world position from the root placeholder, so moving the root moves both the
  // body and the skeleton.
  if (entity->mBodyModel) entity->mBodyModel->mPositionSource = root;
  root->mOwnerEntity = entity;
  cCloneBlock block(countNodes(templateRoot));
  cloneUnder(block, root, templateRoot, entity->mBodyModel, 0);
}

// The entity's skeleton is taken to be the first child of its root, so nothing else may be added
// there before cloneSkeleton(). Only the bone counts are compared, not the names, so both
// skeletons must list their bones in the same order.
int attachSkin(cEntity* entity, cModel* itemSkeleton, int baseVertex) {
  if (!entity) return 0;
  cModel* entitySkeleton = entity->mRootModel->mChildren.empty() ? nullptr : entity->mRootModel->mChildren[0];
  std::vector<cModel*> itemBones, entityBones;
  collectBones(itemSkeleton, itemBones);
  collectBones(entitySkeleton, entityBones);
  if (itemBones.size() != entityBones.size()) {
    cThisPlatform::log(kLogNote, "UYARI: kemik sayısı uyuşmazlığı! (%s.%d != %s.%d)",
                       itemSkeleton ? itemSkeleton->mName.c_str() : "", static_cast<int>(itemBones.size()),
                       entitySkeleton ? entitySkeleton->mName.c_str() : "",
                       static_cast<int>(entityBones.size()));
    return 0;
  }
  const auto offset = static_cast<uint32_t>(std::max(baseVertex, 0));
  for (size_t i = 0; i < itemBones.size(); ++i) {
    auto* from = dynamic_cast<cBone*>(itemBones[i]);
    auto* to = dynamic_cast<cBone*>(entityBones[i]);
    // A pair with a node that is not a bone is passed over, and the later pairs still line up
    // because both lists share the index.
    if (!from || !to) continue;
    to->appendWeights(from->mWeights.data(), std::min<size_t>(from->mWeightCount, from->mWeights.size()),
                      offset);
  }
  return 1;
}
