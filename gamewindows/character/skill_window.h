// The skill window's skill table: per character class the fifteen skills (thirty records) with their names,
// descriptions, sounds and icons. It also answers whether an entity under a skill's effect shows an icon.
#pragma once

#include <cstdint>
#include <string>

class cAudioSample;
class cWindow;

struct cSkillInfo {
  std::wstring mName;
  std::wstring mDetail;  // lines separated by '|'
  cAudioSample* mSound = nullptr;
  cAudioSample* mFemaleSound = nullptr;
  int32_t mHasIcon = 0;
  int32_t mIcon = 0;  // index into the icon atlas
};

class cSkillWindow {
 public:
  static constexpr int kClassCount = 3;
  static constexpr int kSkillSlots = 30;

  // A copy of the record; an empty one outside the table.
  cSkillInfo getSkill(int classIndex, int skillNumber) const;
  // Whether an entity of that class word shows the skill's status icon.
  bool skillHasIcon(int classWord, int skillId) const;
  // The window's hover lines become the skill's name and description.
  static void describeSkill(const cSkillInfo& skill, cWindow* window);

  cSkillInfo mSkills[kClassCount][kSkillSlots];
};

extern cSkillWindow kSkillWindow;
