// The skill-effect and single-attribute handlers: a skill's effect between two entities with its sound,
// camera shake, cooldowns and status effects; one attribute set with its consequences (level-up, damage and
// item wear, death, the floating change text).
#include "game/handlers/skill_effect_handlers.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/client_state.h"
#include "core/little_endian.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/render/scene_manager.h"
#include "audio/sound_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"


namespace {

using W = eEffectWhen;

// A row for the skill: its classes (an empty list is the skill's fallback), name, sound skill and shake.
template <class... C>
constexpr cSkillEffectRow row(int16_t skill, const char* name, int8_t sound = -1, uint16_t shakeMs = 0,
                              float amplitude = 0.0f, W when = W::kAlways, C... classes) {
  cSkillEffectRow r;
  r.mSkill = skill;
  r.mName = name;
  r.mSoundSkill = sound;
  r.mShakeMs = shakeMs;
  r.mShakeAmplitude = amplitude;
  r.mWhen = when;
  r.mClassCount = sizeof...(classes);
  // The extra 0 keeps the array from having no elements when no class is given; the loop below
  // stops before it.
  int16_t list[] = {static_cast<int16_t>(classes)..., 0};
  for (size_t i = 0; i < sizeof...(classes); ++i) r.mClasses[i] = list[i];
  return r;
}
// Short form for a row with no sound skill, no shake and no condition beyond its classes.
template <class... C>
constexpr cSkillEffectRow of(int16_t skill, const char* name, C... classes) {
  return row(skill, name, -1, 0, 0.0f, W::kAlways, classes...);
}

// Searched from the top and the first fitting row wins, so a skill's rows with classes or a
// condition must stand before its fallback. Skill 24 cast by class 471 passes over the row for 585
// and takes ground_electric_small; class 5 falls through to yildirim. Skills 59 and 79 have no
// fallback, so other classes get no effect from them.
constexpr cSkillEffectRow kRows[] = {
    of(0, "depar"), of(1, "ofansif_dovus"), of(4, "ofansif_dovus"), of(2, "sert_vurus"),
    of(3, "defansif_dovus"), of(5, "dikkat_dagitma"), of(6, "durdurma"), of(7, "sakinma"), of(8, "kanatma"),
    of(9, "savasnarasi"), of(10, "zihin_toplama"), of(11, "sarsilmaz"), of(12, "supurme"),
    of(13, "hedef_saptirma"), of(14, "kivilcim"),
    // 15 and 67: the grenade throwers' missiles, else the meteor; 67's meteor with the second class's sound 0.
    of(15, "elbombasi", 667), of(15, "infazci_usta", 678), of(15, "gbz_missile", 672), of(15, "molotof", 458),
    of(15, "meteorit"),
    of(67, "elbombasi", 667), of(67, "infazci_usta", 678), of(67, "gbz_missile", 672), of(67, "molotof", 458),
    row(67, "meteorit", 0),
    of(16, "konsantrasyon"),
    of(18, "fundi_meteorit", 480), of(18, "buz_oku"),
    of(60, "fundi_meteorit", 480), row(60, "buz_oku", 3),
    of(19, "kivilcim", 675), of(19, "direncini_kirma"),
    of(20, "buz_bilgisi"), of(21, "ates_cemberi"), of(23, "ates_bilgisi"),
    of(24, "tesla_kule", 585), of(24, "ground_electric_small", 471), of(24, "yildirim"),
    row(57, "tesla_kule", 9, 0, 0.0f, W::kAlways, 585), row(57, "ground_electric_small", 9, 0, 0.0f, W::kAlways, 471),
    row(57, "yildirim", 9),
    of(25, "buyu_bozma"), of(28, "kutup_ruzgari"),
    row(29, "zihin_lanet", 14, 0, 0.0f, W::kAlways, 517), row(29, "ruh_kapani", 14, 0, 0.0f, W::kSelfCast),
    row(29, "zihinsaldirisi", 14),
    row(69, "zihin_lanet", 14, 0, 0.0f, W::kAlways, 517), row(69, "ruh_kapani", 14, 0, 0.0f, W::kSelfCast),
    row(69, "zihinsaldirisi", 14),
    of(30, "heal"), of(42, "heal"), of(45, "heal"), of(31, "zehirleme"), of(49, "zehirleme"),
    of(33, "geri_dondurme"), of(34, "ruh_kalkani"), of(36, "asit_buyuk_buyucu", 674), of(36, "asit"),
    of(37, "panzehir"), of(39, "fiziksel_direnc"), of(40, "element_direnci"), of(41, "gazap"), of(48, "daze"),
    of(53, "kivilcim", 279), of(53, "kan"), of(54, "asitjazz", 167), of(55, "sarsilmaz", 471),
    of(55, "stuartcalma", 517),
    row(59, "stun", -1, 5000, 3.0f, W::kAlways, 30, 290, 457),
    of(61, "curse_body", 290, 459), of(61, "korteks_bozucu", 379), of(61, "zehirleme", 471),
    of(61, "zihin_lanet", 522), of(61, "semiha_seduce", 524), of(61, "stun"),
    of(62, "evocati_zirhi", 460), of(62, "vertex_red_buff", 463), of(62, "hizli_dovus", 669), of(62, "sakinma"),
    of(63, "bg_direnc"), of(64, "bg_hasar"), of(65, "bg_kritik"),
    of(66, "zeplin_bomba", 740), of(66, "ates_cemberi"),
    row(68, "armageddon", -1, 3000, 5.0f, W::kAlways, 0, 1, 2, 3, 4, 5, 6, 7, 290), of(68, "gbm_stun", 30, 36),
    row(68, "ates_cemberi", 6, 0, 0.0f, W::kAlways, 379, 524), of(68, "gaffar_teleport", 384),
    of(68, "shockwave", 457), of(68, "ground_electric", 471), of(68, "tangris_ates_eff", 507),
    of(68, "gbz_kick", 672), of(68, "supurme"),
    of(72, "asitjazz"),
    row(73, "gaffar_wail", -1, 0, 0.0f, W::kTargetIsPlayer, 384), row(73, "death_wail", -1, 0, 0.0f, W::kTargetIsPlayer),
    row(74, "meteor_yagmur", -1, 9000, 3.0f, W::kAlways, 383, 384, 522),
    row(74, "hakir_mortar_patlama", -1, 3000, 3.0f, W::kAlways, 675), row(74, "earth_quake", -1, 9000, 3.0f),
    of(75, "gbmx_alev", 518), of(75, "fire_breath"),
    of(76, "yolsavascisi_hedef", 279, 675), of(76, "fire_breath", 523),
    row(79, "direncini_kirma", 4, 0, 0.0f, W::kAlways, 517, 518, 522, 523, 524),
    of(80, "gbmx_tarama"), of(81, "gbmx_asit"), of(87, "infazci_kudurma"),
};

// Skill 66 cast by these monster kinds plays the skill window's shared bomb sound at the source.
constexpr int kBombSoundTypeCodes[] = {413, 595};
constexpr int kBombSkill = 66;
constexpr int kSoundClass = 1;
constexpr uint32_t kGlobalCooldownMs = 1000;
constexpr uint32_t kPotionSkill = 45;
// Skills under this id play the caster's own sound by default; startEffect can still turn it on
// for others.
constexpr uint32_t kSkillSoundBelow = 45;
// These put no status effect on their target.
constexpr uint32_t kNoStatusSkills[] = {57, 60};
// Cast on oneself, these add no status effect. All three ids lie below 45, so their sound plays in
// either case.
constexpr uint32_t kSelfCastSkills[] = {19, 28, 29};
// For these the flag from the body is kept; net_skilleffect sets it to 1 for every other skill.
constexpr uint32_t kFlagKeepingSkills[] = {3, 16, 34};

// A row fits when both its class list and its condition hold; an empty list accepts any class.
bool holds(const cSkillEffectRow& r, uint32_t casterClass, bool selfCast, bool targetIsPlayer) {
  if (r.mClassCount) {
    const auto* end = r.mClasses.begin() + r.mClassCount;
    // Compared in 64 bits so that a large class id cannot wrap onto a listed one: 65566 stays
    // 65566 and does not become 30, as it would in 16 bits.
    if (std::find(r.mClasses.begin(), end, static_cast<int64_t>(casterClass)) == end) return false;
  }
  switch (r.mWhen) {
    case W::kAlways: return true;
    case W::kSelfCast: return selfCast;
    case W::kOtherTarget: return !selfCast;
    case W::kTargetIsPlayer: return targetIsPlayer;
  }
  return false;
}

template <size_t N>
bool listed(const uint32_t (&list)[N], uint32_t value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// False for null, even while there is no player yet.
bool isPlayer(const cEntity* entity) { return entity && entity == kGame.mPlayer; }

// Takes null for either argument and then stays silent, so callers can pass a missing sound or
// entity straight in.
void playAt(cAudioSample* sample, const cEntity* at) {
  if (sample && at) kSoundManager.playSound3D(sample, at->mPosition.a, at->mPosition.b, at->mPosition.c);
}

// Needs an entity and a loaded zone map; startEffect tests the entity before calling.
float groundUnder(const cEntity* entity) {
  return kSceneManager.mZoneMap->getTerrainHeight(entity->mPosition.a, entity->mPosition.c);
}

// The sound of a player character's skill at the caster: the female one for an even type code when the
// skill has one. Other casters (monsters, NPCs, type codes below 2) have no skill sounds.
void playCasterSound(const cEntity* source, uint32_t skillId) {
  const int characterClass = characterClassOf(source->mTypeCode);
  if (characterClass < 0) return;
  // The remainder turns the skill id into a position within the class's own skills, so it stays
  // below kClassSkills whatever id was sent.
  const cSkillInfo skill =
      kSkillWindow.getSkill(characterClass, static_cast<int>(skillId % cSkillWindow::kClassSkills));
  // An even type code without a female sound falls back to the common one.
  const bool female = source->mTypeCode % 2 == 0 && skill.mFemaleSound;
  playAt(female ? skill.mFemaleSound : skill.mSound, source);
}

// bothEnds: the source and the target are each there or 0; only then does the effect itself show.
void startEffect(const cSkillEffectMessage& m, cEntity* source, cEntity* target, bool bothEnds,
                 cEffectLaunchParams params) {
  // Compares ids, not entities, so a message with 0 at both ends also counts as cast on oneself.
  const bool selfCast = m.mSource == m.mTarget;
  const cSkillEffectChoice choice =
      chooseSkillEffect(m.mSkillId, m.mCasterClass, selfCast, isPlayer(target));
  // Played from the table's sound skill, apart from the caster's own sound at the end; one cast
  // can play both.
  if (choice.mSoundSkill >= 0) playAt(kSkillWindow.getSkill(kSoundClass, choice.mSoundSkill).mSound, source);
  if (m.mSkillId == kBombSkill && source &&
      std::find(std::begin(kBombSoundTypeCodes), std::end(kBombSoundTypeCodes), source->mTypeCode) !=
          std::end(kBombSoundTypeCodes))
    playAt(kSkillWindow.mBombaci, source);
  // A row without shake leaves a running one alone. Skill 59 cast by class 30 shakes for 5000 ms
  // from now with amplitude 3.
  if (choice.mShakeMs) {
    kModuleGameLoop.mCameraShakeUntil = kTimer.mNow + choice.mShakeMs;
    kModuleGameLoop.mCameraShakeAmplitude = choice.mShakeAmplitude;
  }
  // The order matters: the ground under the target replaces that under the source, and the height
  // from the body stays only when neither entity is there.
  if (source) params.mY = groundUnder(source);
  if (target) params.mY = groundUnder(target);

  // Skill 19 on oneself shows nothing, and neither does a choice without a name. The effect is
  // created under the server's effect id, by which net_skilleffect later finishes it.
  if (bothEnds && !(m.mSkillId == 19 && selfCast) && choice.mName[0] != '\0')
    if (cEffectSystem* effect = kEffectManager.createEffect(choice.mName, static_cast<int32_t>(m.mEffectId)))
      effect->launch(params);

  // Cooldowns run only for the player's own cast, and only if the message names the player as
  // cooldown owner too.
  if (m.mSource == kGame.mOwnServerId && m.mSource == m.mCooldownOwner && kGame.mPlayer) {
    // A negative cooldown becomes 0 before the cast, which would otherwise make it a huge unsigned
    // time.
    const auto ms = static_cast<uint32_t>(std::max(0, m.mCooldown));
    kSkillWindow.startGlobalCooldown(kGlobalCooldownMs);
    // The potion skill has its cooldown in the item manager, not in the skill window; the global
    // one starts for both.
    if (m.mSkillId == kPotionSkill)
      kItemManager.startPotionCooldown(ms);
    else
      kSkillWindow.startCooldown(static_cast<int>(m.mSkillId), ms);
  }

  // The default by skill id, which holds as it stands when there is no target.
  bool playSound = m.mSkillId < kSkillSoundBelow;
  if (target) {
    if (listed(kSelfCastSkills, m.mSkillId) && selfCast) {
      playSound = true;
    } else if (!listed(kNoStatusSkills, m.mSkillId)) {
      // The two server times may be any values: their difference is taken wide and never negative.
      const int64_t duration = std::clamp<int64_t>(int64_t{m.mTimings[2]} - m.mTimings[0], 0, INT32_MAX);
      // Only the length of the server's interval is used and put on the local clock: times 2000
      // and 5000 end 3000 ms from now, while 5000 and 2000 give 0 and end at once.
      const uint32_t end = kTimer.mNow + static_cast<uint32_t>(duration);
      // Source and skill id are what net_skilleffect passes to take the status effect off again.
      target->addStatusEffect(static_cast<int>(m.mCasterClass), source, static_cast<int>(m.mSkillId), end,
                              static_cast<int32_t>(m.mFlag));
    }
  }
  if (playSound && source) playCasterSound(source, m.mSkillId);
}

// ---- the attribute's consequences

constexpr float kLevelUpDelta = 0.2f;
constexpr float kSkillWindowBelowLevel = 50.0f;
// Smaller changes, up or down, show no floating text.
constexpr float kShownChange = 1.0f;
constexpr float kWeaponWear = 1.0f;
constexpr float kDeathArmourWear = 500.0f;
constexpr float kDeathWeaponWear = 50.0f;
// This and the next are byte offsets into the player record, not values.
constexpr int kRecordWearFactor = 20;
constexpr int kRecordWearValue = 44;
// The item records carry no wear rate of their own yet: every armour piece wears at this rate.
constexpr float kArmourWearRate = 1.0f;

// Starts a named effect with the entity as both source and target. Its effect id is 0, not one
// sent by the server.
void launchOn(cEntity* entity, const char* name) {
  cEffectLaunchParams params = cEffectLaunchParams::between(entity, entity);
  params.mKind = 1;
  params.mFactor = 0.5f;
  if (cEffectSystem* effect = kEffectManager.createEffect(name, 0)) effect->launch(params);
}

float recordF32(int offset) { return readF32(kGame.mPlayerRecord + offset); }
void setRecordF32(int offset, float value) {
  // The float's bits are stored unchanged through the integer writer, so that recordF32 reads the
  // same value back.
  writeU32(kGame.mPlayerRecord + offset, std::bit_cast<uint32_t>(value));
}

bool isWeapon(const cItem& item) {
  for (ObjectType type : {OBJECT_WEAPON_HEAVY, OBJECT_WEAPON_LIGHT, OBJECT_WEAPON_RANGED, OBJECT_WEAPON_STAFF})
    if (kItemDatabase.isType(item, type)) return true;
  return false;
}

void refreshCellOf(const cItem* item) {
  // Only slots with an inventory cell have a tooltip to rebuild; it must follow the new
  // durability.
  if (item->mSlot < 0 || item->mSlot >= cInventoryWindow::kCellCount) return;
  if (cWindow* cell = kInventoryWindow.mCells[item->mSlot])
    kItemManager.buildTooltip(cell, item, true, nullptr);
}

// The worn items wear: armour by its rate over the wear factor (times the armour multiplier), weapons by
// the weapon amount. A hit lowers the wear factor to f and never takes durability below 0; death does
// neither.
void wearItems(cEntity* player, float armourMultiplier, float weaponWear, bool hit) {
  const float f = armourWearFactor(player->mTypeCode, recordF32(kRecordWearValue));
  float factor = recordF32(kRecordWearFactor);
  // A factor of 0 (or none) would divide by zero; it takes f like the death rule gives it.
  if (!(factor > 0.0f)) factor = f;
  bool hasArmour = false;
  // Worn slots can be empty, hence the null test. Items that are neither armour nor weapon are
  // left alone and need no new tooltip.
  for (cItem* item : player->mWornItems) {
    if (!item) continue;
    if (kItemDatabase.isType(*item, OBJECT_DEFENSIVE)) {
      hasArmour = true;
      // Lowered before the division, so every armour piece of one hit wears by the same factor.
      // With 1.0 in the record and f = 0.6, each piece loses 1 / 0.6, about 1.67.
      if (hit) factor = std::min(factor, f);
      // A smaller factor means more wear. At death the multiplier is 500, so a factor of 0.6 takes
      // about 833 from each piece.
      item->mDurability -= kArmourWearRate / factor * armourMultiplier;
    } else if (isWeapon(*item)) {
      item->mDurability -= weaponWear;
    } else {
      continue;
    }
    if (hit) item->mDurability = std::max(0.0f, item->mDurability);
    refreshCellOf(item);
  }
  // Written back so that the next hit starts from the lowered factor. With no armour worn, the
  // record changes only if it held 0 or less.
  if (hasArmour || recordF32(kRecordWearFactor) <= 0.0f) setRecordF32(kRecordWearFactor, factor);
}

void onLevelChange(cEntity* entity, float delta) {
  const bool player = isPlayer(entity);
  // The level is a float: a rise from 12.0 to 12.1 passes without notice, 12 to 13 counts as a
  // level-up, and a falling level does not.
  if (delta > kLevelUpDelta) {
    launchOn(entity, "level_up");
    if (player) {
      // net_setattribute has stored the new level before the call, so the limit of 50 is tested
      // against the level just reached.
      if (entity->getBaseAttribute(ATTR_LEVEL) < kSkillWindowBelowLevel) kSkillWindow.show();
      kCharacterWindow.show(true);
      kUIManager.log(kChat.mChannels[CHAT_SYSTEM].mColour,
                     toWide("Karakteriniz seviye atladı. Yeni yetenek ve özellik puanlarınızı dağıtabilirsiniz."));
      kSkillWindow.refreshTiers();
      kInventoryWindow.tintUnusableCells();
    }
  }
  if (player) kItemManager.refreshMoneyAndCharacter();
}

// Expects the new value to be stored already. A delta of 0 does no more than refresh the player's
// figures.
void onEnergyChange(cEntity* entity, float delta) {
  const bool player = isPlayer(entity);
  // Any gain counts as a revival, and for the player it also closes the revive frame if that is
  // open.
  if (delta > 0.0f) {
    entity->revive();
    if (player)
      if (cWindow* frame = kGame.mMenus.mReviveFrame; frame && frame->mVisible) frame->show(false, false);
  } else if (delta < 0.0f) {
    entity->noteTimeOfDeath();
    // Each loss of energy wears the player's items as one hit, whatever its size; other entities'
    // items do not wear.
    if (player) wearItems(entity, 1.0f, kWeaponWear, true);
    launchOn(entity, "kan");
  }
  if (player) kItemManager.refreshMoneyAndCharacter();
}

}  // namespace

std::span<const cSkillEffectRow> skillEffectRows() { return kRows; }

// Returns the first fitting row's name, sound and shake, or a default choice when no row fits,
// which startEffect must be able to take.
cSkillEffectChoice chooseSkillEffect(uint32_t skillId, uint32_t casterClass, bool selfCast, bool targetIsPlayer) {
  for (const cSkillEffectRow& r : kRows) {
    if (static_cast<uint32_t>(r.mSkill) != skillId || !holds(r, casterClass, selfCast, targetIsPlayer)) continue;
    return {r.mName, r.mSoundSkill, r.mShakeMs, r.mShakeAmplitude};
  }
  return {};
}

bool keepsSkillEffectFlag(uint32_t skillId) { return listed(kFlagKeepingSkills, skillId); }

// The result is a divisor, so 0.7 wears armour more slowly: about 1.43 a hit against 1.67 at 0.6.
// Type codes 6 and 7 get it once the record value reaches 15.
float armourWearFactor(int typeCode, float recordValue44) {
  return (typeCode == 6 || typeCode == 7) && recordValue44 >= 15.0f ? 0.7f : 0.6f;
}

bool readSkillEffect(cBodyReader& in, cSkillEffectMessage& out) {
  // Only the last read is checked. Each field, the skipped one too, takes 4 bytes, so when one
  // lacks bytes the last lacks them as well.
  in.i32(out.mKind), in.u32(out.mEffectId);
  for (int32_t& timing : out.mTimings) in.i32(timing);
  in.u32(out.mSource), in.u32(out.mTarget), in.f32(out.mX), in.f32(out.mY), in.f32(out.mZ), in.skip(4);
  in.u32(out.mFlag), in.u32(out.mSkillId), in.f32(out.mValue), in.i32(out.mCooldown);
  in.u32(out.mCasterClass);
  return in.u32(out.mCooldownOwner);
}

bool readSetAttribute(cBodyReader& in, cSetAttributeMessage& out) {
  return in.u32(out.mEntityId) && in.u32(out.mAttribute) && in.f32(out.mBase) && in.f32(out.mTemporary);
}

void net_skilleffect(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cSkillEffectMessage m;
  if (!readSkillEffect(in, m)) return logBadBody("net_skilleffect", size);
  // Must come before the flag is copied into the launch parameters, as these and the status effect
  // both use it.
  if (!keepsSkillEffectFlag(m.mSkillId)) m.mFlag = 1;
  cEntity* source = m.mSource ? kSceneManager.findEntity(m.mSource) : nullptr;
  cEntity* target = m.mTarget ? kSceneManager.findEntity(m.mTarget) : nullptr;
  // An id of 0 means that end is left out on purpose, which is fine; an id that finds no entity is
  // not.
  const bool sourceOk = source || m.mSource == 0, targetOk = target || m.mTarget == 0;
  // One good end is enough to go on: with an unknown source and a known target the effect stays
  // hidden, but the status effect is still added or removed.
  if (!sourceOk && !targetOk) return;

  cEffectLaunchParams params = cEffectLaunchParams::between(source, target);
  params.mKind = m.mKind;
  params.mUnused = m.mFlag;
  params.mValue = m.mValue;
  // Position from the body replaces what between() set; startEffect then puts the height on the
  // ground in its own copy.
  params.mX = m.mX, params.mY = m.mY, params.mZ = m.mZ;
  params.mSkillId = static_cast<int32_t>(m.mSkillId);
  std::copy(std::begin(m.mTimings), std::end(m.mTimings), params.mTimings);

  // Kind 1 starts the effect; every other kind ends it.
  if (m.mKind == 1) {
    startEffect(m, source, target, sourceOk && targetOk, params);
    return;
  }
  if (sourceOk && targetOk) kEffectManager.finishEffect(static_cast<int32_t>(m.mEffectId));
  // Done even if the source is no longer found; null is passed for it then.
  if (target) target->removeStatusEffect(source, static_cast<int>(m.mSkillId));
}

void net_setattribute(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cSetAttributeMessage m;
  if (!readSetAttribute(in, m)) return logBadBody("net_setattribute", size);
  // The ids index the entity's 68 attributes and the display table.
  if (m.mAttribute >= static_cast<uint32_t>(ATTR_COUNT) || !std::isfinite(m.mBase) || !std::isfinite(m.mTemporary)) {
    cThisPlatform::log(kLogWarning, "ATTR_SET: attribute %u of entity %u dropped", m.mAttribute, m.mEntityId);
    return;
  }
  cEntity* entity = kSceneManager.findEntity(m.mEntityId);
  if (!entity) {
    cThisPlatform::log(kLogNetTrace, "ATTR_SET: no entity with id %u", m.mEntityId);
    return;
  }
  const int id = static_cast<int>(m.mAttribute);
  if (kClientState.mDebugTrace)
    cThisPlatform::log(kLogNetTrace, "ATTR_SET received for %s, Att:%d, Val:%.0f Temp:%.0f", entity->mName.c_str(),
                       id, m.mBase, m.mTemporary);
  // Taken before the new values are stored, or it would measure no change. A new base of 80 with
  // 15 temporary against a held 100 gives -5.
  const float delta = m.mBase + m.mTemporary - entity->getAttribute(id);
  entity->setBaseAttribute(id, m.mBase);
  entity->setBonusAttribute(id, m.mTemporary);

  if (id == ATTR_LEVEL)
    onLevelChange(entity, delta);
  else if (id == ATTR_ENERGY)
    onEnergyChange(entity, delta);
  else if (isPlayer(entity))
    kItemManager.refreshMoneyAndCharacter();

  if (!debugSwitchOn(eDebugSwitch::kF8) && std::fabs(delta) >= kShownChange) entity->showAttributeChange(id, delta);

  // Death is judged by the base value alone, below 0 and not at 0. It comes after onEnergyChange,
  // so a fatal hit wears twice: a weapon at 30 drops to 29 by the hit and to -21 by death, which
  // has no floor.
  if (id == ATTR_ENERGY && m.mBase < 0.0f && isPlayer(entity)) {
    kGame.startReviveTimer();
    wearItems(entity, kDeathArmourWear, kDeathWeaponWear, false);
  }
}
