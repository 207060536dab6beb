#include "scene/actors/entity.h"

#include <cmath>

#include "core/platform.h"
#include "scene/graph/model.h"

namespace {

bool validAttribute(int id) { return id >= 0 && id < cEntity::kAttributeCount; }

}  // namespace

cEntity::cEntity() : mRootModel(new cPlaceholder) {
  mRootModel->setName("NONE");
  mRootModel->mBoxCenter = {0.0f, 1.0f, 0.0f};
  mRootModel->mPickEntity = this;
}

cEntity::~cEntity() {
  delete mBodyModel;
  delete mRootModel;
}

float cEntity::getAttribute(int id) const {
  return validAttribute(id) ? mBaseAttributes[id] + mBonusAttributes[id] : 0.0f;
}

void cEntity::setBaseAttribute(int id, float value) {
  if (validAttribute(id)) mBaseAttributes[id] = value;
}

float cEntity::distanceTo(const cEntity* other) const {
  if (!other) return 1000000.0f;
  const float dx = mPosition.a - other->mPosition.a, dy = mPosition.b - other->mPosition.b,
              dz = mPosition.c - other->mPosition.c;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void cEntity::setName(const char* name) {
  if (!name) {
    mId = 0xFFFFFFFF;
    return;
  }
  mName = name;
  mId = cThisPlatform::stringCrc(name);
}

bool cEntity::isOtherTeam(const cEntity* a, const cEntity* b) {
  if (!a || !b) return false;
  const int teamA = a->mFlags & kTeamMask, teamB = b->mFlags & kTeamMask;
  return teamA && teamB && teamA != teamB;
}

int cEntity::getRelation(const cEntity* player) const {
  const int p = player ? player->mFlags : 0, e = mFlags;
  if ((p & 0x8000) && (e & 0x8000)) return 3;
  if ((p & 0x10000) || (e & 0x10000)) return 2;
  if (((p & 0x4000) && (e & 0x8000)) || ((p & 0x8000) && (e & 0x4000)) || isOtherTeam(player, this) ||
      ((p & 0x2000) && (e & 0x2000)))
    return 1;
  if ((p & 0x2000) || (e & 0x2000) || (((p & kTeamMask) != 0) != ((e & kTeamMask) != 0))) return 2;
  return 3;
}
