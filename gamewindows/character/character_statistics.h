// The character sheet's block of combat statistics: a formula over the character's attributes, its worn
// weapon and armour, its own status effects and what it carries in its first two bag cells, and the lines
// the sheet shows it in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gamewindows/character/window_links.h"
#include "scene/actors/entity.h"

struct cStatisticsInput {
  float mAttributes[ATTR_COUNT] = {};  // base + bonus
  int mClassIndex = -1;                // 0-2, or -1 for no class
  bool mHasWeapon = false;
  cWornWeapon mWeapon;
  float mWornArmour = 0.0f;
  // The values of the character's own status effects of skills 1, 3, 16 and 34 (0 when absent).
  float mEffect1 = 0.0f;
  float mEffect3 = 0.0f;
  float mEffect16 = 0.0f;
  float mEffect34 = 0.0f;
  // Class uids the character carries in bag slot 13 or 14, of those the formula asks about.
  bool mCarries131585 = false;
  bool mCarries131586 = false;
  bool mCarries131587 = false;
  bool mCarries131673 = false;
  bool mCarries131674 = false;
  bool mCarries131675 = false;
};

enum eStatisticsLine : int {
  kEnergyLine,
  kPowerLine,
  kAttackLine,
  kDefenceLine,
  kAttackSpeedLine,
  kArmourLine,
  kCriticalLine,
  kSpellCriticalLine,
  kWeaponDamageLine,
  kMaxLine,
  kFireLine,
  kIceLine,
  kElectricLine,
  kAcidLine,
  kPoisonLine,
  kSpellPhysicalLine,
  kSpellFireLine,
  kSpellIceLine,
  kSpellElectricLine,
  kSpellAcidLine,
  kSpellPoisonLine,
  kSpellHealingLine,
  kStatisticsLineCount
};

struct cStatisticsLine {
  std::wstring mText;
  uint32_t mColour = 0xFFFFFFFF;
};

using cStatisticsLines = std::array<cStatisticsLine, kStatisticsLineCount>;

// What the formula reads of a character (its weapon and armour through the item windows).
cStatisticsInput statisticsInputOf(const cEntity& character);
cStatisticsLines formatStatistics(const cStatisticsInput& input);
