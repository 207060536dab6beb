// The entity's body: meshes merged into its skinned body model, worn models dressed as skins or held on
// bones.
#include <limits>

#include "core/platform.h"
#include "graphics/vertex_buffer.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "scene/graph/bone.h"
#include "scene/graph/model.h"

namespace {

// The k-th child, or null (also for a null node).
cModel* child(const cModel* node, size_t k) {
  return node && k < node->mChildren.size() ? node->mChildren[k] : nullptr;
}

// The node reached by a fixed path of child indices, or null where the skeleton has another shape.
template <size_t N>
cModel* walk(cModel* node, const size_t (&path)[N]) {
  for (size_t k : path) node = child(node, k);
  return node;
}

constexpr size_t kHandBones[] = {0, 1, 0, 0};
constexpr size_t kFingerTip[] = {0, 0, 0};

}  // namespace

void cEntity::releaseBodyModel() {
  if (mBodyModel) mBodyModel->releaseResources();
}

int cEntity::buildBodyModel(cModel* mesh) {
  if (!mBodyModel) {
    mBodyModel = new cModel(true);
    mBodyModel->setName("c_" + mName);
    mBodyModel->mNodeId = static_cast<int>(mId);
    mBodyModel->mDynamic = 1;
    mBodyModel->mUpdateInterval = 3;
    cVector3 half = mBodyModel->mBoxHalfExtents;
    game_view::classBounds(mTypeCode, half);
    mBodyModel->mBoxHalfExtents = mRootModel->mBoxHalfExtents = half;
    mBodyModel->mBoxCenter = mRootModel->mBoxCenter = {0.0f, half.y, 0.0f};
  }
  cVertexBuffer& vertices = *mBodyModel->mVertexBuffer;
  cIndexBuffer& indices = *mBodyModel->mIndexBuffer;
  const uint32_t base = vertices.getCount();
  cVertexBuffer* meshVertices = mesh ? mesh->meshVertices() : nullptr;
  cIndexBuffer* meshIndices = mesh ? mesh->meshIndices() : nullptr;
  if (!meshVertices || !meshIndices) return static_cast<int>(base);
  // The merged mesh is drawn with 16-bit indices.
  if (uint64_t{base} + meshVertices->getCount() > uint64_t{std::numeric_limits<uint16_t>::max()} + 1) {
    cThisPlatform::log(kLogWarning, "'%s' does not fit the body of '%s'", mesh->mName.c_str(), mName.c_str());
    return static_cast<int>(base);
  }
  const uint32_t firstTriangle = indices.mCount / 3;
  mBodyModel->forgetSkinPlan();
  indices.append(*meshIndices, base);
  vertices.append(*meshVertices, base);
  for (const cMeshBatch& batch : mesh->mBatches.mBatches)
    mBodyModel->mBatches.addBatch(batch.mFirstTriangle + firstTriangle, batch.mTriangleCount,
                                  batch.mLowestVertex + base, batch.mVertexCount, batch.mMaterial);
  return static_cast<int>(base);
}

void cEntity::dressModel(cModel* model, int slot) {
  if (model && !model->mChildren.empty()) {
    const int base = buildBodyModel(model);
    attachSkin(this, model->mChildren[0], base);
  } else {
    holdRigidModel(model, slot);
  }
}

cModel* cEntity::holdingBone(int slot) const {
  cModel* hands = walk(mRootModel, kHandBones);
  cModel* limbs = child(hands, 0);
  switch (slot) {
    case SLOT_MAIN_HAND: return walk(child(limbs, 2), kFingerTip);
    case SLOT_OFF_HAND: return walk(child(limbs, 1), kFingerTip);
    case 7: return child(limbs, 0);
    case 2: return hands;
    default: return nullptr;
  }
}

void cEntity::holdRigidModel(cModel* held, int slot) {
  if (!held) {
    if (slot == SLOT_MAIN_HAND) cThisPlatform::log(kLogWarning, "Error in cEntity::holdRigidItem()");
    return;
  }
  if (slot != SLOT_MAIN_HAND && slot != SLOT_OFF_HAND && slot != 7 && slot != 2) return;
  cModel* bone = holdingBone(slot);
  if (!bone) {
    cThisPlatform::log(kLogWarning, "Error in cEntity::holdRigidItem()");
    return;
  }
  // The item's model may be a class model shared by every entity of the database: the entity holds a
  // copy of its own that draws the same mesh, and the skeleton deletes only that copy. A model that itself
  // draws another's mesh (an item's clone) passes that mesh on, with its node id.
  auto* copy = new cModel;
  copy->setName(held->mName);
  copy->setMeshSource(held->mMeshSource);
  if (held->mMeshSource != held) copy->mNodeId = held->mNodeId;
  copy->setTrack(held->mTrack);
  copy->mDynamic = held->mDynamic;
  copy->mPosition = held->mPosition;
  copy->mRotation = held->mRotation;
  copy->mBoxHalfExtents = held->mBoxHalfExtents;
  copy->mBoxCenter = held->mBoxCenter;
  copy->mTransparent = held->mTransparent;
  copy->mPickEntity = this;
  bone->addChild(copy);
}
