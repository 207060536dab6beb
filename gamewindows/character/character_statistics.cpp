/*
 * Turns a character's state into coloured lines of text in two stages. statisticsInputOf first
 * copies every value the formula needs out of the entity; formatStatistics then works from that
 * copy alone and keeps no state between calls. The weapon, rating, armour and spell critical
 * helpers do not depend on each other's results, and formatStatistics brings them together: the
 * damage factor found along with the armour scales the weapon and element damage, but not the
 * spell lines. Each result is stored under its eStatisticsLine index, which the character sheet
 * relies on to place it.
 */
#include "gamewindows/character/character_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "gamewindows/character/skill_window.h"
#include "gamewindows/items/equipment.h"

namespace {

// By character class.
constexpr float kAttackPerLevel[cSkillWindow::kClassCount] = {2.0f, 1.5f, 2.0f};
constexpr float kDefencePerLevel[cSkillWindow::kClassCount] = {2.0f, 1.0f, 1.5f};

// An element's weapon line and spell line share its colour.
constexpr uint32_t kFireColour = 0xFFE4CD05;
constexpr uint32_t kIceColour = 0xFF00E4FF;
constexpr uint32_t kElectricColour = 0xFFF6A7FD;
constexpr uint32_t kAcidColour = 0xFF08C781;
constexpr uint32_t kPoisonColour = 0xFF57AB0C;
constexpr uint32_t kHealingColour = 0xFFFF5D5D;

cStatisticsLine line(uint32_t colour, const wchar_t* format, ...) {
  wchar_t text[128];
  va_list args;
  va_start(args, format);
  // A negative result means the text did not fit or could not be converted. Terminating it by hand
  // keeps the string construction below from reading past the buffer.
  if (std::vswprintf(text, 128, format, args) < 0) text[127] = 0;
  va_end(args);
  return {text, colour};
}

// A negative strength would take a fraction's root of a negative number.
float damageRoot(float value) { return std::pow(std::max(value, 0.0f), 0.75f); }

}  // namespace

cStatisticsInput statisticsInputOf(const cEntity& character) {
  cStatisticsInput in;
  for (int i = 0; i < ATTR_COUNT; ++i) in.mAttributes[i] = character.getAttribute(i);
  in.mClassIndex = characterClassOf(character.mTypeCode);
  // mWeapon is meaningful only when this returns true, so the formula tests mHasWeapon before it
  // uses a weapon value.
  in.mHasWeapon = findWornWeapon(character, in.mWeapon);
  in.mWornArmour = wornArmourTotal(character);
  auto effect = [&](int skill) {
    return static_cast<float>(character.findStatusEffect(&character, skill).mValue);
  };
  in.mEffect1 = effect(1);
  in.mEffect3 = effect(3);
  in.mEffect16 = effect(16);
  in.mEffect34 = effect(34);
  // The first three scale the damage under effect 3 in armourFigures; the last three scale the
  // result of spellCriticalBonus.
  in.mCarries131585 = hasItemInFirstBagCells(character, 131585);
  in.mCarries131586 = hasItemInFirstBagCells(character, 131586);
  in.mCarries131587 = hasItemInFirstBagCells(character, 131587);
  in.mCarries131673 = hasItemInFirstBagCells(character, 131673);
  in.mCarries131674 = hasItemInFirstBagCells(character, 131674);
  in.mCarries131675 = hasItemInFirstBagCells(character, 131675);
  return in;
}

namespace {

// A range of exactly 10 still counts as melee, and so do bare hands. The answer selects the ranged
// or melee attribute for speed, damage, critical hits and the attack rating.
bool isRanged(const cStatisticsInput& in) { return in.mHasWeapon && in.mWeapon.mAttackRange > 10.0f; }

// Attack speed, damage and critical hits: the worn weapon's (an unusable one deals the bare hands' damage),
// or the bare hands'.
struct cWeaponFigures {
  float speed, minDamage, maxDamage, critChance, critMultiplier;
};

cWeaponFigures weaponFigures(const cStatisticsInput& in) {
  const float* v = in.mAttributes;
  const cWornWeapon& w = in.mWeapon;
  const bool weapon = in.mHasWeapon;
  const bool ranged = isRanged(in);
  // A worn-out weapon loses its damage values only; its speed, critical values and ranged or melee
  // kind still count.
  const bool intact = weapon && w.mDurability > 0.0f;
  cWeaponFigures out;

  const float s = v[ATTR_ATTACK_SPEED] + v[ranged ? ATTR_ATTACK_SPEED_RANGED : ATTR_ATTACK_SPEED_MELEE];
  // The bonus weighs differently in the two cases. With s at 300, a weapon speed of 1500 gives
  // 1500 * 1.1 / 1000 = 1.65, while bare hands give 1300 / 1000 = 1.3.
  const float t = weapon ? w.mAttackSpeed * (1.0f + s / 3000.0f) / 1000.0f : (1000.0f + s) / 1000.0f;
  out.speed = std::max(t, 0.5f);

  // Flat damage bonuses are weighted by speed and count in full at a speed of 3; at 1.5 they count
  // half.
  const float k = out.speed / 3.0f;
  float a = v[ATTR_MAX_DAMAGE] * k;
  // Ranged weapons take the mean of the general and the ranged bonus, melee weapons the sum. With
  // k at 0.5, a general bonus of 40 and a specific one of 20, ranged gives (10 + 20) / 2 = 15 and
  // melee 10 + 20 = 30.
  a = ranged ? (v[ATTR_MAX_DAMAGE_RANGED] * k + a) * 0.5f : v[ATTR_MAX_DAMAGE_MELEE] * k + a;
  const float high = intact ? w.mDamageHigh : 2.0f;
  const float low = intact ? w.mDamageLow : 1.0f;
  // Strength multiplies the weapon's damage before the root: strength 16 with a high damage of 16
  // gives 256 to the power 0.75, which is 64. The bonus is added to the maximum alone.
  out.maxDamage = damageRoot(v[ATTR_STRENGTH] * high) + a;
  out.minDamage = damageRoot(v[ATTR_STRENGTH] * low);

  out.critChance = v[ATTR_CRIT_CHANCE] + v[ranged ? ATTR_CRIT_CHANCE_RANGED : ATTR_CRIT_CHANCE_MELEE] +
                   (weapon ? w.mCriticalChance : 1.0f);
  out.critMultiplier = v[ATTR_CRIT_MULTIPLIER] +
                       v[ranged ? ATTR_CRIT_MULTIPLIER_RANGED : ATTR_CRIT_MULTIPLIER_MELEE] +
                       (weapon ? w.mCriticalMultiplier : 2.0f);
  return out;
}

// Attack and defence ratings, with the class's per-level gain.
struct cRatings {
  float attack, defence;
};

cRatings ratings(const cStatisticsInput& in) {
  const float* v = in.mAttributes;
  // A type code outside the character classes has no per-level values.
  const bool hasClass = in.mClassIndex >= 0 && in.mClassIndex < cSkillWindow::kClassCount;
  // Class 1 at level 10 gains 15 attack and 10 defence.
  const float attackPerLevel = hasClass ? kAttackPerLevel[in.mClassIndex] : 0.0f;
  const float defencePerLevel = hasClass ? kDefencePerLevel[in.mClassIndex] : 0.0f;
  return {v[ATTR_DEXTERITY] + v[ATTR_LEVEL] * attackPerLevel + v[ATTR_ATTACK] +
              v[isRanged(in) ? ATTR_ATTACK_RANGED : ATTR_ATTACK_MELEE],
          v[ATTR_DEXTERITY] + v[ATTR_LEVEL] * defencePerLevel + v[ATTR_DEFENCE]};
}

// Armour and its cap as the stance effects change them, and the factor those effects give the damage.
struct cArmourFigures {
  float armour, cap, damageFactor;
};

cArmourFigures armourFigures(const cStatisticsInput& in) {
  const float* v = in.mAttributes;
  // Attribute and worn armour are fractions, turned into percent here: 0.2 and 0.1 make 30.
  cArmourFigures out{(v[ATTR_ARMOUR] + in.mWornArmour) * 100.0f, 60.0f, 1.0f};
  if (in.mEffect34 > 14.5f) out.cap = 70.0f;
  // Tested after effect 34 so that its higher cap wins when both are strong enough. Whole values
  // qualify from 15 up.
  if (in.mEffect3 > 14.5f) out.cap = 75.0f;
  if (in.mEffect3 > 0.0f) {
    // Adds a quarter of the attribute's share and nothing for worn armour: 0.2 adds 5 points.
    out.armour += v[ATTR_ARMOUR] * 25.0f;
    // Tested from the strongest item down, so carrying several gives the best factor and they do
    // not multiply. With none of them the effect lowers damage to three quarters.
    out.damageFactor = in.mCarries131587 ? 2.0f : in.mCarries131586 ? 1.5f : in.mCarries131585 ? 1.0f : 0.75f;
  }
  if (in.mEffect1 > 0.0f) {
    // Comes last, so it also reduces what effect 3 added and replaces any raised cap. The 30 and 5
    // points of the examples above become 26.25, under a cap of 30.
    out.armour *= 0.75f;
    out.cap = 30.0f;
  }
  out.armour = std::min(out.armour, out.cap);
  return out;
}

// The spell critical chance that effect 16 adds, raised by the charm the bag carries.
float spellCriticalBonus(const cStatisticsInput& in) {
  // While the effect is active the attribute is part of the sum, so the charm multiplies both.
  // Attribute 4 and effect 5 give 9, or 13.5 with the 1.5 charm; without the effect the result
  // stays 0 whatever is carried.
  float b = in.mEffect16 > 0.0f ? in.mAttributes[ATTR_SPELL_CRIT_CHANCE] + in.mEffect16 : in.mEffect16;
  if (in.mCarries131675)
    b *= 1.5f;
  else if (in.mCarries131674)
    b *= 1.3f;
  else if (in.mCarries131673)
    b *= 1.15f;
  return b;
}

}  // namespace

cStatisticsLines formatStatistics(const cStatisticsInput& in) {
  const float* v = in.mAttributes;
  const cWeaponFigures w = weaponFigures(in);
  const cRatings r = ratings(in);
  const cArmourFigures armour = armourFigures(in);
  const float b = spellCriticalBonus(in);
  const float f = armour.damageFactor;
  const float t = w.speed;

  const float spell = v[ATTR_SPELL_DAMAGE];
  const float elements = v[ATTR_DAMAGE_FIRE] + v[ATTR_DAMAGE_ICE] + v[ATTR_DAMAGE_ELECTRIC] +
                         v[ATTR_DAMAGE_POISON] + v[ATTR_DAMAGE_ACID];
  constexpr uint32_t white = 0xFFFFFFFF;
  cStatisticsLines lines;
  lines[kEnergyLine] = line(white, L"Enerji : %.0f/%.0f", v[ATTR_ENERGY], v[ATTR_MAX_ENERGY]);
  lines[kPowerLine] = line(white, L"Kudret : %.0f/%.0f", v[ATTR_POWER], v[ATTR_MAX_POWER]);
  lines[kAttackLine] = line(white, L"Saldırı : %.1f", r.attack);
  lines[kDefenceLine] = line(white, L"Savunma : %.1f", r.defence);
  lines[kAttackSpeedLine] = line(white, L"Saldırı Hızı : %.2f", t);
  // A doubled percent sign prints one, so the number follows it: %45.0/%60.
  lines[kArmourLine] = line(white, L"Zırh : %%%.1f/%%%.0f", armour.armour, armour.cap);
  lines[kCriticalLine] = line(white, L"Kritik : %%%.1f/x%.0f", w.critChance, w.critMultiplier);
  lines[kSpellCriticalLine] = line(white, L"Büyü Kritik : %%%.1f/x%.0f", v[ATTR_SPELL_CRIT_CHANCE] + b + 1.0f,
                                   v[ATTR_SPELL_CRIT_MULTIPLIER] + 2.0f);
  // Elements and the unweighted maximum bonus raise the upper figure only. With a minimum of 8,
  // elements of 10, a bonus of 40, a weapon maximum of 50 and a factor of 1.5, the line reads
  // 12-150.
  lines[kWeaponDamageLine] = line(white, L"Silah Hasarı : %.0f-%.0f", w.minDamage * f,
                                  (elements + v[ATTR_MAX_DAMAGE] + w.maxDamage) * f);
  lines[kMaxLine] = line(white, L"Max : %.0f", v[ATTR_MAX_DAMAGE] * f);
  lines[kFireLine] = line(kFireColour, L"Ateş : %.0f", v[ATTR_DAMAGE_FIRE] * f);
  lines[kIceLine] = line(kIceColour, L"Buz : %.0f", v[ATTR_DAMAGE_ICE] * f);
  lines[kElectricLine] = line(kElectricColour, L"Elektrik : %.0f", v[ATTR_DAMAGE_ELECTRIC] * f);
  lines[kAcidLine] = line(kAcidColour, L"Asit : %.0f", v[ATTR_DAMAGE_ACID] * f);
  lines[kPoisonLine] = line(kPoisonColour, L"Zehir : %.0f", v[ATTR_DAMAGE_POISON] * f);
  // General spell damage is added to the physical line and to each element's line, but not to
  // healing.
  lines[kSpellPhysicalLine] = line(white, L"Büyü Fiziksel : %.0f", v[ATTR_SPELL_DAMAGE_PHYSICAL] + spell);
  lines[kSpellFireLine] = line(kFireColour, L"Büyü Ateş : %.0f", v[ATTR_SPELL_DAMAGE_FIRE] + spell);
  lines[kSpellIceLine] = line(kIceColour, L"Büyü Buz : %.0f", v[ATTR_SPELL_DAMAGE_ICE] + spell);
  lines[kSpellElectricLine] =
      line(kElectricColour, L"Büyü Elektrik : %.0f", v[ATTR_SPELL_DAMAGE_ELECTRIC] + spell);
  lines[kSpellAcidLine] = line(kAcidColour, L"Büyü Asit : %.0f", v[ATTR_SPELL_DAMAGE_ACID] + spell);
  lines[kSpellPoisonLine] = line(kPoisonColour, L"Büyü Zehir : %.0f", v[ATTR_SPELL_DAMAGE_POISON] + spell);
  lines[kSpellHealingLine] = line(kHealingColour, L"Büyü Şifa : %.0f", v[ATTR_HEALING_SPELLS]);
  return lines;
}
