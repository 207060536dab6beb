// The entity's life, identity, texts, attributes and relation to the player, and the attribute display table.
#include "scene/actors/entity.h"
#include "scene/actors/entity_flags.h"
#include "scene/actors/entity_hooks.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/platform.h"
#include "core/timer.h"
#include "scene/game_view.h"
#include "scene/graph/model.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"

namespace {

bool validAttribute(int id) { return id >= 0 && id < cEntity::kAttributeCount; }

// The setters go through this check and log a bad id; the getters use validAttribute directly and
// answer 0 without a log line.
bool acceptedAttribute(int id) {
  if (validAttribute(id)) return true;
  cThisPlatform::log(kLogNetTrace, "attribute id %d is not one of the entity's; ignored", id);
  return false;
}

struct cNamedAttribute {
  int id;
  const char* name;
  uint32_t rise;
  uint32_t fall;
};

// The ids index the display table unchecked, so each must stay below ATTR_COUNT.
constexpr cNamedAttribute kNamedAttributes[] = {
    {ATTR_EXPERIENCE, "tecrübe", 0xFFAA22DD, 0xFFFF6600},
    {ATTR_MONEY, "para", 0xFFFFFFFF, 0xFFFF6600},
    {ATTR_ENERGY, "enerji", 0xFF22FF22, 0xFFFF0000},
    {ATTR_POWER, "kudret", 0xFF0000FF, 0xFFFF6600},
    {ATTR_FAME, "şan", 0xFFAAEE00, 0xFFFFEE00},
    {ATTR_CLAN_MONEY, "klan parası", 0xFFAAEE88, 0xFFFFEE88},
    {ATTR_CHARISMA, "karizma", 0xFFFF33DD, 0xFFFF6600},
    {ATTR_LP, "lp", 0xFFAA22DD, 0xFFFF6600},
};

}  // namespace

void fillAttributeDisplayTable() {
  // Resetting the whole table first leaves attributes without a row here with an empty name, which
  // shows nothing, and makes a second call harmless.
  for (cAttributeDisplay& entry : kAttributeDisplayTable) entry = cAttributeDisplay{};
  for (const cNamedAttribute& named : kNamedAttributes)
    kAttributeDisplayTable[named.id] = {named.rise, named.fall, named.name};
}

cEntity::cEntity() : mRootModel(new cPlaceholder) {
  mRootModel->setName("NONE");
  mRootModel->mBoxHalfExtents = {1.0f, 1.0f, 1.0f};
  // With half extents of 1 the box reaches from 0 to 2 in height, so it stands on the entity's
  // origin instead of being centred on it.
  mRootModel->mBoxCenter = {0.0f, 1.0f, 0.0f};
  // The model keeps this address, so the entity must stay where it was constructed; copying is
  // deleted in the class.
  mRootModel->mPickEntity = this;
}

cEntity::~cEntity() {
  // The braces copy the four pointers, so the loop is unaffected if a node's deletion makes the
  // entity clear its members through forgetParticleNode. Deleting a null one does nothing.
  for (cSG_ParticleSystem* node : {mShadowSystem, mHighlightSystem, mAnimationSystem, mEffectSystem})
    delete node;
  delete mRootModel;
  delete mBodyModel;
  if (mWindow && kEntityHooks.removeWindow) kEntityHooks.removeWindow(mWindow);
  for (cStatusEffect& effect : mStatusEffects) deleteIcon(effect);
  if (kEntityHooks.releaseItems) kEntityHooks.releaseItems(this);
}

void cEntity::setBaseAttribute(int id, float value) {
  if (acceptedAttribute(id)) mBaseAttributes[id] = value;
}

void cEntity::setBonusAttribute(int id, float value) {
  if (acceptedAttribute(id)) mBonusAttributes[id] = value;
}

float cEntity::getBaseAttribute(int id) const { return validAttribute(id) ? mBaseAttributes[id] : 0.0f; }

float cEntity::getAttribute(int id) const {
  return validAttribute(id) ? mBaseAttributes[id] + mBonusAttributes[id] : 0.0f;
}

// Straight-line distance over all three axes, height included: offsets 3, 0 and 4 give 5. For null
// the huge answer makes a "near enough" test fail without a separate check.
float cEntity::distanceTo(const cEntity* other) const {
  if (!other) return 1000000.0f;
  const float dx = mPosition.a - other->mPosition.a, dy = mPosition.b - other->mPosition.b,
              dz = mPosition.c - other->mPosition.c;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void cEntity::setName(const char* name) {
  // The old name stays readable although the id no longer matches it.
  if (!name) {
    mId = 0xFFFFFFFF;
    return;
  }
  mName = name;
  // Overwrites an id set by setServerId; whichever of the two is called last decides mId.
  mId = cThisPlatform::stringCrc(name);
}

void cEntity::setTexts(uint32_t guildWord, uint8_t guildByte, const std::string& title,
                       const std::string& second) {
  // Only whether it is 0 counts; the same bits either way.
  mInfoWord = static_cast<int32_t>(guildWord);
  mInfoByte = guildByte;
  mTitle = title;
  mSecondText = second;
}

// The array reference fixes the length at compile time, so the copy cannot run past mSkillValues.
void cEntity::setSkillValues(const float (&values)[kSkillValueCount]) {
  std::copy(std::begin(values), std::end(values), mSkillValues);
}

void cEntity::setCraftLevels(const float (&levels)[kCraftLevelCount]) {
  std::copy(std::begin(levels), std::end(levels), mCraftLevels);
}

void cEntity::noteTimeOfDeath() {
  // Death is read from energy, base plus bonus, so the energy must be set before this call. A
  // living entity gets 0, and a repeated call on a dead one moves the time to now.
  mTimeOfDeath = mTypeCode >= kFirstNonCharacterType && isDead() ? kTimer.mNow : 0;
}

// Energy is not touched here: isDead keeps answering true until the attribute itself rises above
// 0.
void cEntity::revive() {
  if (mTypeCode < kFirstNonCharacterType) return;
  mTimeOfDeath = 0;
  if (mBodyModel) mBodyModel->mVisible = 1;
}

bool cEntity::isOtherTeam(const cEntity* a, const cEntity* b) {
  if (!a || !b) return false;
  const int teamA = a->mFlags & kTeamMask, teamB = b->mFlags & kTeamMask;
  // An entity without team bits is on no other team: 0x100 against 0x200 is true, 0x100 against 0
  // is false.
  return teamA && teamB && teamA != teamB;
}

// The tests run from strongest to weakest and the first match wins, so their order is part of the
// rule.
int cEntity::getRelation() const {
  const cEntity* player = game_view::player();
  const int p = player ? player->mFlags : 0, e = mFlags;
  using namespace entity_flag;
  // A shared side B outranks everything below, even different teams or a peaceful flag.
  if ((p & kSideB) && (e & kSideB)) return RELATION_FRIENDLY;
  // One peaceful party is enough, and it has to be tested before the hostile cases to override
  // them.
  if ((p & kPeaceful) || (e & kPeaceful)) return RELATION_NEUTRAL;
  if (((p & kSideA) && (e & kSideB)) || ((p & kSideB) && (e & kSideA)) || isOtherTeam(player, this) ||
      ((p & kBully) && (e & kBully)))
    return RELATION_HOSTILE;
  // Two bullies have already returned hostile, so here exactly one is a bully, or just one of the
  // two has a team: 0x100 against no team is neutral, while 0x100 on both sides falls through to
  // friendly.
  if ((p & kBully) || (e & kBully) || (((p & kTeamMask) != 0) != ((e & kTeamMask) != 0)))
    return RELATION_NEUTRAL;
  return RELATION_FRIENDLY;
}
