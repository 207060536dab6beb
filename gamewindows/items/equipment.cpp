#include "gamewindows/items/equipment.h"

#include "core/platform.h"
#include "gamewindows/items/item.h"
#include "scene/actors/entity.h"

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

void holdRigidItem(cEntity* entity, cItem* item) {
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
