// The skill window ("Yetenekler"): per character class fifteen skills in five tiers of three, a tier opening
// every ten levels; the player spends free skill points on the selected skill (at most 15 a skill) and
// commits them ('sxlc'). The skill table comes from "data\skills.dat": names, descriptions, sounds and icons
// of every class, and the special record the first class's new characters use for skill 8. The window also
// keeps the skills' cooldowns and answers whether an entity under a skill's effect shows its status icon.
#pragma once

#include <cstdint>
#include <string>

struct cWindowTable;
class cAudioSample;
class cTextWindow;
class cWindow;

struct cSkillInfo {
  std::wstring mName;
  std::wstring mDetail;  // lines separated by '|'
  cAudioSample* mSound = nullptr;
  cAudioSample* mFemaleSound = nullptr;
  int32_t mHasIcon = 0;
  int32_t mIcon = 0;  // index into the icon atlas
};

// One skill's state in the window: its button (the first fifteen), cooldown and pending points.
struct cSkillSlot {
  cWindow* mButton = nullptr;
  uint32_t mCooldownTotal = 0;
  uint32_t mCooldownRemaining = 0;
  uint32_t mLastStep = 0;
  int32_t mSkillIndex = 0;
  float mPending = 0.0f;
  bool mEnabled = false;  // the skill's tier is open
};

// The character class (0-2) of a player's type code (2-7), or -1 for any other type code.
int characterClassOf(int typeCode);

class cSkillWindow {
 public:
  static constexpr int kClassCount = 3;
  static constexpr int kSkillSlots = 30;
  // Skills of a class; the skill id of a class's skill n is class index * 15 + n.
  static constexpr int kClassSkills = 15;
  static constexpr int kTierCount = 5;
  static constexpr int kLevelsPerTier = 10;
  static constexpr float kMaxSkillPoints = 15.0f;
  // The data file's skill number of the special record, and the skill it stands in for.
  static constexpr int kSpecialSkillNumber = 15;
  static constexpr int kSpecialSkillSlot = 8;

  static const cWindowTable& windowTable();

  // Every has-icon cleared, then "data\skills.dat" read; a missing file leaves the table as it was.
  void loadSkills();
  // The same from another file of the data folder.
  void loadSkills(const wchar_t* path);
  // The world entry's build: no selection, no pending points, the table read, the cooldowns cleared, the
  // window built afresh (hidden).
  void create();

  // A copy of the record; an empty one outside the table.
  cSkillInfo getSkill(int classIndex, int skillNumber) const;
  const cSkillInfo& specialSkill() const { return mSpecialSkill; }
  // The record a player of that class shows for a skill: the special one for skill 8 of the first class of
  // a new character.
  cSkillInfo playerSkill(int classIndex, int skillNumber, bool newCharacter) const;
  // Whether an entity of that class word shows the skill's status icon.
  bool skillHasIcon(int classWord, int skillId) const;
  // The window's hover lines become the skill's name and description.
  static void describeSkill(const cSkillInfo& skill, cWindow* window);

  // The skill-effect handler's cooldowns: one skill's (skill id mod 15), and the global one that every
  // shorter cooldown is lengthened to.
  void startCooldown(int skillId, uint32_t ms);
  void startGlobalCooldown(uint32_t ms);
  // The quickbar's display of a skill's cooldown: the overlay in red while time remains, the label with the
  // seconds left (rounded up); both hidden otherwise.
  void showCooldown(int skillId, cWindow* overlay, cWindow* label) const;
  bool coolingDown(int skillId) const;

  // The ability command: no pending points; the buttons show the player's skill values.
  void refreshPoints();
  // The tiers open by the player's level (the level-up).
  void refreshTiers();
  // The button of skill n: tint and enabled flag by the player's level, draggable with points, the
  // record's icon.
  void setSkillButton(int n, const cSkillInfo& skill);

  // Per frame: cooldowns, the free points and the commit button.
  void update();
  void show();
  // Shown: closed (pending points dropped); hidden: shown.
  void toggle();
  bool isVisible() const;

  // The buttons.
  void selectSkill(int n);
  void raisePoint();
  void lowerPoint();
  void commitPoints();
  void close();

  // The player's free skill points: attribute 21 less the pending total.
  float freePoints() const;

  cSkillInfo mSkills[kClassCount][kSkillSlots];
  cSkillInfo mSpecialSkill;
  // "skills\bombaci.raw", which the skill-effect handler plays for two monster classes.
  cAudioSample* mBombaci = nullptr;
  cSkillSlot mSlots[kSkillSlots];
  float mWidth = 130.0f;
  float mHeight = 274.0f;
  int32_t mSelected = -1;
  float mPendingTotal = 0.0f;

  cWindow* mFrame = nullptr;
  cWindow* mCrest = nullptr;
  cWindow* mHighlight = nullptr;
  cWindow* mHelpButton = nullptr;
  cWindow* mCloseButton = nullptr;
  cWindow* mLowerButton = nullptr;
  cWindow* mRaiseButton = nullptr;
  cWindow* mCommitButton = nullptr;
  cTextWindow* mPointsLabel = nullptr;
  cTextWindow* mPointsValue = nullptr;

 private:
  void refreshButtonText(int n);
  void dropPending();
  // The player's skill value of skill n (0 without a player).
  float skillValue(int n) const;
};

extern cSkillWindow kSkillWindow;
