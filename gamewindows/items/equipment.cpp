// Characters dressed from the item database: the default body of a sex, the body model rebuilt from the
// class model on a fresh skeleton, worn items merged into the body or held on bones (each with a model of
// its own), the class pieces for empty body slots, a class's diffuse texture and the weapon's prefix effects.
#include "gamewindows/items/equipment.h"

#include "core/platform.h"
#include "core/text.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "graphics/texture_manager.h"
#include "scene/actors/animation_controller.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "scene/graph/bone.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/render/scene_manager.h"

namespace {

// The seven classes a character wears until its own items are known.
constexpr int32_t kMaleBody[] = {4999, 4002, 4000, 5219, 4003, 4100, 3001};
constexpr int32_t kFemaleBody[] = {5999, 5002, 5000, 5211, 5003, 5103, 3201};

// Body slots 1-5 take the class's default piece when no worn item fills them.
constexpr int kFirstBodySlot = 1;
constexpr int kLastBodySlot = 5;

// A class record of the database (its model loaded by the lookup) dressed on the entity.
void dressWithClass(cEntity* entity, const cItem* record) {
  if (!record) {
    cThisPlatform::log(kLogWarning, "Missing model file while dressing entity '%s'", entity->mName.c_str());
    return;
  }
  entity->dressModel(record->mModel, record->mSuitableSlot);
}

bool isPlayer(const cEntity* entity) { return entity && entity == game_view::player(); }

// What the first bone of the skeleton plays, to go on with after the skeleton is made again.
struct cAnimationState {
  const cAnimationClip* clip = nullptr;
  uint32_t keyIndex = 0;
  float time = 0.0f;
};

cAnimationState animationState(const cModel* root) {
  cAnimationState state;
  if (!root || root->mChildren.empty()) return state;
  const cAnimationController* controller = root->mChildren[0]->mAnimController;
  if (controller->mBlending) {
    state = {controller->mBlendClip, controller->mBlendKeyIndex, controller->mBlendTime};
  } else {
    state = {controller->mCurrentClip, controller->mKeyIndex, controller->mCurrentTime};
  }
  return state;
}

}  // namespace

void dressEntity(cEntity* entity, cItem* item) {
  if (!entity) return;
  if (!item) {
    cThisPlatform::log(kLogWarning, "Missing model file while dressing entity '%s'", entity->mName.c_str());
    return;
  }
  if (!item->cacheModel())
    cThisPlatform::log(kLogWarning, "WARNING! item cache failed for: '%s':%d", item->mName.c_str(),
                       item->mUid);
  entity->dressModel(item->mModel, item->mSuitableSlot);
}

void holdRigidItem(cEntity* entity, const cItem* item) {
  if (entity && item) entity->holdRigidModel(item->mModel, item->mSuitableSlot);
}

void applyClassRecord(cEntity* entity, const cItem* classRecord) {
  if (!entity || !classRecord) return;
  entity->mShadowType = classRecord->mShadowType;
  entity->mEffectType = classRecord->mEffectType;
  entity->mAnimModelKey = static_cast<int32_t>(classRecord->mModelVariantId);
  entity->mDetail = classRecord->mDetail;
}

bool hasItemInFirstBagCells(const cEntity& entity, int32_t classUid) {
  for (const cItem* item : entity.mBagItems)
    if (item && (item->mSlot == 13 || item->mSlot == 14) && item->mUid == classUid) return true;
  return false;
}

// ---- the item database's dressing

void cItemManager::rebuildBody(cEntity* entity) {
  if (cModel* body = entity->mBodyModel) {
    body->regenerateHardwareBuffers(false);
    body->uploadBuffers(0);
    kSceneManager.addModel(body);
  }
  if (isPlayer(entity)) refreshMoneyAndCharacter();
}

void cItemManager::applyDefaultBody(cEntity* entity) {
  if (!entity) return;
  entity->mDressPending = 1;
  for (int32_t uid : entity->mTypeCode % 2 ? kMaleBody : kFemaleBody)
    dressWithClass(entity, kItemDatabase.findGenerateableCls(uid));
  rebuildBody(entity);
}

void cItemManager::applyBodyModel(cEntity* entity) {
  if (!entity) return;
  const std::string& baseName = game_view::className(entity->mTypeCode, 0);
  const cItem* record = kItemDatabase.findGenerateableWithModelID(cThisPlatform::stringCrc(baseName.c_str()));
  cModel* classModel = record ? record->mModel : nullptr;
  if (!classModel || classModel->mChildren.empty()) return;
  entity->releaseBodyModel();
  cPlaceholder* root = entity->mRootModel;
  const cAnimationState state = animationState(root);
  std::vector<cModel*> children;
  children.swap(root->mChildren);
  for (cModel* child : children) {
    child->mParent = nullptr;
    delete child;
  }
  cloneSkeleton(entity, classModel->mChildren[0]);
  entity->mBaseVertex = entity->buildBodyModel(classModel);
  attachSkin(entity, classModel->mChildren[0], entity->mBaseVertex);
  root->setClip(state.clip);
  root->setKeyIndexRecursive(static_cast<int>(state.keyIndex));
  root->setAnimationTimeRecursive(state.time);
}

void cItemManager::cloneItemModel(const cItem* classRecord, cItem* item) {
  if (!classRecord || !item) return;
  cModel* source = classRecord->mModel;
  if (!source || !source->mChildren.empty()) return;
  auto* clone = new cModel;
  clone->mDynamic = source->mDynamic;
  clone->setMeshSource(source);
  // Twice a server's suid can pass the int range: the node id wraps as a 32-bit word would.
  clone->mNodeId = static_cast<int>(2u * static_cast<uint32_t>(item->mSuid));
  clone->setPosition(0.0f, 0.0f, 0.0f, 1.0f);
  clone->setName(source->getName());
  // The clone draws the class model's mesh where the class model's key puts it, in the same box.
  clone->setTrack(source->mTrack);
  clone->mBoxHalfExtents = source->mBoxHalfExtents;
  clone->mBoxCenter = source->mBoxCenter;
  item->mModel = clone;
  item->ownModel(clone);
}

void cItemManager::applyEquipment(cEntity* entity) {
  if (!entity) return;
  entity->mDressPending = 0;
  bool filled[kLastBodySlot + 1] = {};
  for (cItem* item : entity->mWornItems) {
    if (!item) continue;
    const cItem* classRecord = kItemDatabase.findGenerateableCls(item->mUid);
    if (classRecord) {
      const cItemFields kept = *item;
      item->copyFrom(*classRecord);
      item->mSuid = kept.mSuid;
      item->mSlot = kept.mSlot;
      item->mPrefix1 = kept.mPrefix1;
      item->mPrefix2 = kept.mPrefix2;
      item->mUseable = kept.mUseable;
      item->mProduct = kept.mProduct;
      item->mObjectType = kept.mObjectType;
      item->mDurability = kept.mDurability;
      item->mCount = 1;
      // The class's level and icon came back with its fields; the kept product and prefixes set them again.
      kItemDatabase.updateRequiredLevel(*item);
      kItemDatabase.choosePotionIcon(*item);
      item->ownModel(nullptr);
      cloneItemModel(classRecord, item);
    }
    item->cacheModel();
    dressEntity(entity, item);
    const int32_t slot = item->mSlot;
    if (isPlayer(entity) && ((slot >= 2 && slot <= 5) || (slot >= 7 && slot <= SLOT_WORN_LAST)))
      kInventoryWindow.setCell(kInventoryWindow.mCells[slot], item);
    if (slot >= 0 && slot <= kLastBodySlot) filled[slot] = true;
    item->mOwner = entity;
  }
  dressDefaultPieces(entity, filled);
  rebuildBody(entity);
}

void cItemManager::dressDefaultPieces(cEntity* entity, const bool (&filled)[kLastBodySlot + 1]) {
  for (int slot = kFirstBodySlot; slot <= kLastBodySlot; ++slot) {
    if (filled[slot]) continue;
    const std::string& piece = game_view::className(entity->mTypeCode, slot);
    if (piece.empty() || piece.starts_with("*")) continue;
    dressWithClass(entity,
                   kItemDatabase.findGenerateableWithModelID(cThisPlatform::stringCrc(piece.c_str())));
  }
}

void cItemManager::applyDiffuseTexture(cEntity* entity) {
  if (!entity) return;
  const auto found = kItemDatabase.mDiffuseTextures.find(entity->mTypeCode);
  if (found == kItemDatabase.mDiffuseTextures.end()) return;
  const cTextureRef texture = kTextureManager.getTexture(toWide(found->second).c_str(), 1, D3DFMT_UNKNOWN);
  for (cModel* model : {entity->mBodyModel, static_cast<cModel*>(entity->mRootModel)})
    if (model)
      for (cMeshBatch& batch : model->mBatches.mBatches) batch.mMaterial.mDiffuseMap = texture;
}

void cItemManager::applyWeaponPrefixEffects(cEntity* entity) {
  const cItem* weapon = getWornWeapon(entity);
  if (!weapon || weapon->mDurability <= 0.0f) return;
  for (int32_t id : {weapon->mPrefix1, weapon->mPrefix2}) {
    const cItemPrefix* prefix = kItemDatabase.knownPrefix(id);
    if (!prefix || prefix->mEffectName.empty()) continue;
    cEffectLaunchParams params = cEffectLaunchParams::between(entity, entity);
    params.mFactor = 1.0f;
    if (cEffectSystem* effect = kEffectManager.createEffect(prefix->mEffectName, kWeaponEffectId))
      effect->launch(params);
  }
}

void cItemManager::dressCharacter(cEntity* entity) {
  applyBodyModel(entity);
  applyEquipment(entity);
  applyWeaponPrefixEffects(entity);
  // The body was made again from the class model: its class texture goes on again.
  applyDiffuseTexture(entity);
}

cModel* cItemManager::getWornWeaponModel(const cEntity* entity) const {
  const cItem* weapon = getWornWeapon(entity);
  if (!weapon || !weapon->mModel) return nullptr;
  // The hand holds a copy of the weapon's model drawing the same mesh.
  if (const cModel* hand = entity->holdingBone(SLOT_MAIN_HAND))
    for (cModel* held : hand->mChildren)
      if (held->mMeshSource == weapon->mModel->mMeshSource) return held;
  return weapon->mModel;
}
