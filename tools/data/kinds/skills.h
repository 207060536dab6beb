// The sample skill table: the three classes' fifteen skills each (warrior, mage, healer) and the first
// class's special skill, with their Turkish names and descriptions, their icons in the interface atlas and
// their sounds; the data kind writes "data\skills.dat" and the sounds from it, the skin paints the icons.
#pragma once

#include <string>
#include <vector>

class cCanvas;

// What an icon shows.
enum class eSkillMotif {
  kSprint,         // speed chevrons
  kCrossedSwords,  // offensive fighting
  kFistImpact,     // a hard hit
  kShield,         // defensive fighting
  kAxe,            // a crushing blow
  kDizzy,          // distraction: circling stars
  kStopHand,       // stopping
  kDodge,          // evasion: a figure and its after-image
  kBloodBlade,     // bleeding
  kHorn,           // war cry
  kThirdEye,       // gathering the mind
  kMountain,       // unshakeable
  kSweep,          // a sweeping arc
  kDeflect,        // deflecting the target: a target and a bent arrow
  kSparkBlade,     // sparks from a blade
  kTrainingSword,  // the newcomer's blow
  kMeteor,         // a falling fireball
  kFocusEye,       // concentration
  kMagicArmour,    // a glowing armour
  kIceArrow,
  kBrokenShield,   // breaking resistance
  kBookSnowflake,  // ice knowledge
  kFireRing,
  kManaDrop,   // power regained
  kBookFlame,  // fire knowledge
  kLightning,
  kDispel,         // a rune circle struck through
  kBookLightning,  // electricity knowledge
  kWand,           // spell mastery
  kPolarWind,
  kMindStrike,  // a head struck by waves
  kHealCross,
  kPoisonSkull,
  kGroupHeal,    // three crosses
  kReturnArrow,  // turning damage back
  kSpiritShield,
  kSprout,  // renewal
  kAcidFlask,
  kAntidote,
  kAnkh,           // raising the dead
  kBreastplate,    // physical resistance
  kElementShield,  // fire, ice and lightning on a shield
  kWrath,          // a burst of divine light
  kHalo,           // blessing
  kBookDrop,       // acid knowledge
  kBookCross,      // healing knowledge
};

// What a skill sounds like, the voice aside.
enum class eSkillSound {
  kSwing,
  kImpact,
  kFire,
  kIce,
  kLightning,
  kHeal,
  kPoison,
  kShield,
  kMind,
  kWind,
  kShout,
  kBuff
};

struct cSampleSkill {
  int mClassIndex;
  int mSkillNumber;     // 15: the special record
  std::string mName;    // Windows-1254
  std::string mDetail;  // lines separated by '|'
  int mHasIcon;
  int mIcon;         // icon cell of the atlas
  std::string mKey;  // the sounds' file names: "skills\<key>_e.raw" (male), "skills\<key>_k.raw" (female)
  eSkillMotif mMotif;
  eSkillSound mSound;
};

const std::vector<cSampleSkill>& sampleSkills();

// The skill's icon, 32 x 32 with its top left at (x, y).
void paintSkillIcon(cCanvas& canvas, int x, int y, const cSampleSkill& skill);
