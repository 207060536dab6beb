// The skill table's lookups and descriptions.
#include "gamewindows/character/skill_window.h"

#include "graphics/font_manager.h"
#include "ui/windows/window.h"

namespace {

bool inTable(int classIndex, int skillNumber) {
  return classIndex >= 0 && classIndex < cSkillWindow::kClassCount && skillNumber >= 0 &&
         skillNumber < cSkillWindow::kSkillSlots;
}

}  // namespace

cSkillInfo cSkillWindow::getSkill(int classIndex, int skillNumber) const {
  return inTable(classIndex, skillNumber) ? mSkills[classIndex][skillNumber] : cSkillInfo{};
}

bool cSkillWindow::skillHasIcon(int classWord, int skillId) const {
  for (int always : {45, 63, 64, 65, 73, 75})
    if (skillId == always) return true;
  if (classWord > 7) return true;
  // Class words below 2 and negative ids come from the server too: they name no record.
  const int classIndex = classWord / 2 - 1;
  const int skillNumber = skillId % 15;
  return inTable(classIndex, skillNumber) && mSkills[classIndex][skillNumber].mHasIcon != 0;
}

void cSkillWindow::describeSkill(const cSkillInfo& skill, cWindow* window) {
  if (!window) return;
  window->mTooltipLines.clear();
  window->addTooltipLine(skill.mName, 0xFF00FF00, kFontManager.mVerdana10);
  if (skill.mDetail.empty()) return;
  size_t start = 0;
  while (start <= skill.mDetail.size()) {
    size_t end = skill.mDetail.find(L'|', start);
    if (end == std::wstring::npos) end = skill.mDetail.size();
    window->addTooltipLine(skill.mDetail.substr(start, end - start), 0xFFFFFFFF, kFontManager.mVerdana10);
    start = end + 1;
  }
}
