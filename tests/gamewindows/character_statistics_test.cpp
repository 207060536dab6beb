// The character sheet's statistics block as golden lines: a warrior's attributes with no weapon, an intact
// and a worn-out weapon, a ranged one, and the own status effects and carried items that change armour,
// its cap, the damage factor and the spell critical bonus. The expected values are worked out by hand from
// the formula.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/text.h"
#include "gamewindows/character/character_statistics.h"

namespace {

// Level 10 warrior (class 0: attack and defence 2.0 a level).
cStatisticsInput warrior() {
  // The common starting point of both tests. Fields not set here keep the defaults of
  // cStatisticsInput, and the expected lines count on those meaning no weapon, no effects and no
  // carried items. Changing a number here changes expected values in both tests.
  cStatisticsInput in;
  in.mClassIndex = 0;
  float* v = in.mAttributes;
  v[ATTR_LEVEL] = 10, v[ATTR_ENERGY] = 80, v[ATTR_MAX_ENERGY] = 100, v[ATTR_POWER] = 40,
  v[ATTR_MAX_POWER] = 50;
  // Armour is a fraction: 0.2 is shown as %20.0.
  v[ATTR_STRENGTH] = 20, v[ATTR_DEXTERITY] = 10, v[ATTR_ARMOUR] = 0.2f;
  // The general value is joined by either the melee or the ranged one. Bare hands give 10 + 20 + 5
  // + 3 = 38 attack, the bow 10 + 20 + 5 + 7 = 42.
  v[ATTR_ATTACK] = 5, v[ATTR_ATTACK_MELEE] = 3, v[ATTR_ATTACK_RANGED] = 7, v[ATTR_DEFENCE] = 4;
  v[ATTR_ATTACK_SPEED] = 100, v[ATTR_ATTACK_SPEED_MELEE] = 200, v[ATTR_ATTACK_SPEED_RANGED] = 50;
  v[ATTR_SPELL_CRIT_CHANCE] = 2, v[ATTR_SPELL_CRIT_MULTIPLIER] = 1;
  v[ATTR_MAX_DAMAGE] = 6, v[ATTR_MAX_DAMAGE_MELEE] = 9, v[ATTR_MAX_DAMAGE_RANGED] = 12;
  // A worn weapon's own chance and multiplier replace the bare hands' 1.0 and 2.0. The sword gives
  // 3 + 1 + 5 = 9 and 1 + 0 + 2 = 3, the bow 3 + 2 + 4 = 9 and 1 + 2 + 3 = 6.
  v[ATTR_CRIT_CHANCE] = 3, v[ATTR_CRIT_CHANCE_MELEE] = 1, v[ATTR_CRIT_CHANCE_RANGED] = 2;
  v[ATTR_CRIT_MULTIPLIER] = 1, v[ATTR_CRIT_MULTIPLIER_MELEE] = 0, v[ATTR_CRIT_MULTIPLIER_RANGED] = 2;
  // The five elements differ so that swapped lines are noticed; their sum, 4 + 3 + 2 + 1 + 5 = 15,
  // goes into the upper weapon damage.
  v[ATTR_DAMAGE_FIRE] = 4, v[ATTR_DAMAGE_ICE] = 3, v[ATTR_DAMAGE_ELECTRIC] = 2, v[ATTR_DAMAGE_POISON] = 1;
  v[ATTR_DAMAGE_ACID] = 5, v[ATTR_SPELL_DAMAGE] = 10;
  // Each spell line adds its own value to the general 10, so fire shows 11 and physical 16.
  // Healing stands alone and shows 7.
  v[ATTR_SPELL_DAMAGE_FIRE] = 1, v[ATTR_SPELL_DAMAGE_ICE] = 2, v[ATTR_SPELL_DAMAGE_ELECTRIC] = 3;
  v[ATTR_SPELL_DAMAGE_POISON] = 4, v[ATTR_SPELL_DAMAGE_ACID] = 5, v[ATTR_SPELL_DAMAGE_PHYSICAL] = 6;
  v[ATTR_HEALING_SPELLS] = 7;
  return in;
}

// The values fill cWornWeapon by position. As they are floats throughout, a changed member order
// would still compile and quietly mix up range, chance and the rest.
cWornWeapon weapon(float low, float high, float speed, float range, float chance, float multiplier,
                   float durability) {
  return {low, high, speed, range, chance, multiplier, durability};
}

// The lines are wide text; narrowing them lets them be compared with the plain literals of the
// tables.
std::string text(const cStatisticsLine& line) { return toNarrow(line.mText); }

TEST(CharacterStatistics, AWarriorWithoutAWeaponShowsEveryLine) {
  const cStatisticsLines lines = formatStatistics(warrior());
  // The results are looked up by line id, so the order of the table below doesn't matter.
  const std::pair<eStatisticsLine, const char*> expected[] = {
      {kEnergyLine, "Enerji : 80/100"},
      {kPowerLine, "Kudret : 40/50"},
      {kAttackLine, "Saldırı : 38.0"},            // 10 + 10 x 2.0 + 5 + 3
      {kDefenceLine, "Savunma : 34.0"},           // 10 + 10 x 2.0 + 4
      {kAttackSpeedLine, "Saldırı Hızı : 1.30"},  // (1000 + 100 + 200) / 1000
      {kArmourLine, "Zırh : %20.0/%60"},
      {kCriticalLine, "Kritik : %5.0/x3"},  // 3 + 1 + 1.0, 1 + 0 + 2.0
      {kSpellCriticalLine, "Büyü Kritik : %3.0/x3"},
      // (20 x 1.0)^0.75 = 9.46; (20 x 2.0)^0.75 + 6.5 = 22.41, plus 15 of the elements and 6 of max damage.
      {kWeaponDamageLine, "Silah Hasarı : 9-43"},
      {kMaxLine, "Max : 6"},
      {kFireLine, "Ateş : 4"},
      {kIceLine, "Buz : 3"},
      {kElectricLine, "Elektrik : 2"},
      {kAcidLine, "Asit : 5"},
      {kPoisonLine, "Zehir : 1"},
      {kSpellPhysicalLine, "Büyü Fiziksel : 16"},
      {kSpellFireLine, "Büyü Ateş : 11"},
      {kSpellIceLine, "Büyü Buz : 12"},
      {kSpellElectricLine, "Büyü Elektrik : 13"},
      {kSpellAcidLine, "Büyü Asit : 15"},
      {kSpellPoisonLine, "Büyü Zehir : 14"},
      {kSpellHealingLine, "Büyü Şifa : 7"},
  };
  for (const auto& [line, value] : expected) EXPECT_EQ(text(lines[line]), value) << line;
  // Colours are alpha, red, green and blue from the top byte down, fully opaque here. Acid has the
  // same colour as damage and as spell damage, while the attack line stays white.
  EXPECT_EQ(lines[kFireLine].mColour, 0xFFE4CD05u);
  EXPECT_EQ(lines[kIceLine].mColour, 0xFF00E4FFu);
  EXPECT_EQ(lines[kElectricLine].mColour, 0xFFF6A7FDu);
  EXPECT_EQ(lines[kAcidLine].mColour, 0xFF08C781u);
  EXPECT_EQ(lines[kPoisonLine].mColour, 0xFF57AB0Cu);
  EXPECT_EQ(lines[kSpellAcidLine].mColour, 0xFF08C781u);
  EXPECT_EQ(lines[kSpellHealingLine].mColour, 0xFFFF5D5Du);
  EXPECT_EQ(lines[kAttackLine].mColour, 0xFFFFFFFFu);
}

TEST(CharacterStatistics, WeaponsEffectsAndCarriedItemsChangeTheirLines) {
  // A case changes the warrior's input and names only the lines it wants checked; other lines may
  // change too without failing it.
  struct cCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*change)(cStatisticsInput&);
    std::map<eStatisticsLine, const char*> lines;
  };
  // The upper damage is the root term plus a, the elements' 15 and the max damage of 6, then
  // rounded. The intact sword gives 89.44 + 11 + 15 + 6 = 121.44, shown as 121. Worn out, it falls
  // back to the bare hands' roots but keeps the a of its own speed: 15.91 + 11 + 15 + 6 = 47.91,
  // shown as 48. The bow gives 60.97 + 6.3 + 15 + 6 = 88.27, shown as 88.
  const cCase cases[] = {
      {"intact sword",
       [](cStatisticsInput& in) { in.mHasWeapon = true, in.mWeapon = weapon(10, 20, 2000, 2, 5, 2, 500); },
       // t = 2000 x 1.1 / 1000; a = 6 x 0.733 + 9 x 0.733 = 11; (20 x 20)^0.75 = 89.44, (20 x 10)^0.75
       // = 53.18.
       {{kAttackSpeedLine, "Saldırı Hızı : 2.20"},
        {kCriticalLine, "Kritik : %9.0/x3"},
        {kWeaponDamageLine, "Silah Hasarı : 53-121"}}},
      {"worn-out sword: its speed and criticals, not its damage",
       [](cStatisticsInput& in) { in.mHasWeapon = true, in.mWeapon = weapon(10, 20, 2000, 2, 5, 2, 0); },
       {{kAttackSpeedLine, "Saldırı Hızı : 2.20"},
        {kCriticalLine, "Kritik : %9.0/x3"},
        {kWeaponDamageLine, "Silah Hasarı : 9-48"}}},
      {"bow: the ranged attributes 35, 41, 44, 47 and 29",
       [](cStatisticsInput& in) { in.mHasWeapon = true, in.mWeapon = weapon(8, 12, 2000, 15, 4, 3, 100); },
       // t = 2000 x 1.05 / 1000; a = (12 x 0.7 + 6 x 0.7) x 0.5 = 6.3; (20 x 12)^0.75 = 60.97, (20 x 8)^0.75.
       {{kAttackSpeedLine, "Saldırı Hızı : 2.10"},
        {kAttackLine, "Saldırı : 42.0"},
        {kCriticalLine, "Kritik : %9.0/x6"},
        {kWeaponDamageLine, "Silah Hasarı : 45-88"}}},
      {"effect 1 caps the armour at 30 although effect 3 would raise the cap",
       [](cStatisticsInput& in) { in.mEffect1 = 1, in.mEffect3 = 15; },
       // (20 + 0.2 x 25) x 0.75; the damage factor 0.75 without a carried item.
       {{kArmourLine, "Zırh : %18.8/%30"},
        {kWeaponDamageLine, "Silah Hasarı : 7-33"},
        {kFireLine, "Ateş : 3"}}},
      {"effect 3 with item 131587 doubles the damage",
       [](cStatisticsInput& in) { in.mEffect3 = 5, in.mCarries131587 = true; },
       {{kArmourLine, "Zırh : %25.0/%60"},
        {kWeaponDamageLine, "Silah Hasarı : 19-87"},
        {kMaxLine, "Max : 12"},
        {kFireLine, "Ateş : 8"}}},
      {"effect 3 with item 131586",
       [](cStatisticsInput& in) { in.mEffect3 = 5, in.mCarries131586 = true; },
       {{kFireLine, "Ateş : 6"}, {kMaxLine, "Max : 9"}}},
      {"effect 3 with item 131585",
       [](cStatisticsInput& in) { in.mEffect3 = 5, in.mCarries131585 = true; },
       {{kFireLine, "Ateş : 4"}}},
      {"effect 34 raises the cap to 70",
       [](cStatisticsInput& in) { in.mEffect34 = 15; },
       {{kArmourLine, "Zırh : %20.0/%70"}}},
      {"effect 34 at 14.5 leaves it",
       [](cStatisticsInput& in) { in.mEffect34 = 14.5f; },
       {{kArmourLine, "Zırh : %20.0/%60"}}},
      {"effect 3 over 14.5 wins over effect 34",
       [](cStatisticsInput& in) { in.mEffect34 = 15, in.mEffect3 = 15; },
       {{kArmourLine, "Zırh : %25.0/%75"}}},
      {"armour above its cap",
       [](cStatisticsInput& in) { in.mWornArmour = 0.8f; },
       {{kArmourLine, "Zırh : %60.0/%60"}}},
      {"effect 16 with item 131675",
       [](cStatisticsInput& in) { in.mEffect16 = 4, in.mCarries131675 = true; },
       {{kSpellCriticalLine, "Büyü Kritik : %12.0/x3"}}},  // 2 + (2 + 4) x 1.5 + 1
      {"effect 16 with item 131674",
       [](cStatisticsInput& in) { in.mEffect16 = 4, in.mCarries131674 = true; },
       {{kSpellCriticalLine, "Büyü Kritik : %10.8/x3"}}},
      {"effect 16 with item 131673",
       [](cStatisticsInput& in) { in.mEffect16 = 4, in.mCarries131673 = true; },
       {{kSpellCriticalLine, "Büyü Kritik : %9.9/x3"}}},
      {"the attack interval is at least half a second",
       [](cStatisticsInput& in) {
         // (1000 - 800 + 0) / 1000 would be 0.20, which is below the limit and so is raised to
         // 0.50.
         in.mAttributes[ATTR_ATTACK_SPEED] = -800, in.mAttributes[ATTR_ATTACK_SPEED_MELEE] = 0;
       },
       {{kAttackSpeedLine, "Saldırı Hızı : 0.50"}}},
      {"a type code of no class has no per-level values",
       [](cStatisticsInput& in) { in.mClassIndex = -1; },
       {{kAttackLine, "Saldırı : 18.0"}, {kDefenceLine, "Savunma : 14.0"}}},
      // The formula would take a root of a negative number: no damage instead of "nan".
      {"negative strength",
       [](cStatisticsInput& in) { in.mAttributes[ATTR_STRENGTH] = -5; },
       {{kWeaponDamageLine, "Silah Hasarı : 0-28"}}},
  };
  // Further cases by hand: under effect 3, item 131587 doubles the damage, 131586 multiplies it by
  // 1.5 and 131585 leaves it, so fire's 4 becomes 8, 6 and 4. For the spell critical, items 131674
  // and 131673 use 1.3 and 1.15 in place of 1.5: 2 + 6 x 1.3 + 1 = 10.8 and 2 + 6 x 1.15 + 1 =
  // 9.9. Negative strength drops the root terms and leaves 6.5 + 15 + 6 = 27.5, shown as 28.
  for (const cCase& c : cases) {
    // Built afresh for each case, so that no change carries over into the next.
    cStatisticsInput in = warrior();
    c.change(in);
    const cStatisticsLines lines = formatStatistics(in);
    // EXPECT rather than ASSERT lets the remaining lines and cases run after a mismatch; the
    // case's name tells which one failed.
    for (const auto& [line, value] : c.lines) EXPECT_EQ(text(lines[line]), value) << c.name;
  }
}

}  // namespace
