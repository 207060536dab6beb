/*
 * Picks the 32-pixel atlas cell that stands for a skill on an entity and dresses a window with it.
 * A lookup tries the rules for everybody first, then the creature rules for type codes from 8 up,
 * and otherwise the class's record in the shared kSkillWindow table, so that table has to be
 * loaded before characters get their icons. The cell number then becomes a pixel position, which
 * both window functions use as their texture rectangle. Nothing is stored here between calls.
 */
#include "gamewindows/character/status_icons.h"

#include <cstddef>

#include "gamewindows/character/skill_window.h"
#include "graphics/font_manager.h"
#include "graphics/render_resources.h"
#include "ui/skin_pieces.h"
#include "ui/windows/window.h"

namespace {

constexpr int kDefaultIconCell = 8;
constexpr int kIconSize = 32;
constexpr int kAnyType = -1;

// Status icons of skills whose cell does not depend on the caster's class.
struct cIconRule {
  // The whole skill id, not the number within a class, so 63 here never matches skill 3.
  int skill;
  int typeCode;  // kAnyType for every type code
  int cell;
};

constexpr cIconRule kEverybodyIcons[] = {
    {45, kAnyType, 109}, {63, kAnyType, 30}, {64, kAnyType, 46}, {65, kAnyType, 8}};

// For monsters and objects, first match wins.
constexpr cIconRule kCreatureIcons[] = {
    {49, kAnyType, 41},  {52, kAnyType, 36},  {78, kAnyType, 36},  {53, kAnyType, 213}, {84, kAnyType, 213},
    {85, kAnyType, 213}, {54, kAnyType, 51},  {72, kAnyType, 51},  {81, kAnyType, 51},  {55, kAnyType, 16},
    {58, kAnyType, 16},  {48, kAnyType, 209}, {50, kAnyType, 209}, {59, kAnyType, 209}, {61, 290, 313},
    {61, 459, 313},      {61, 522, 313},      {61, 379, 5},        {61, 471, 41},       {61, 524, 36},
    {61, kAnyType, 209}, {62, 460, 7},        {62, 463, 1},        {62, 522, 1},        {62, kAnyType, 8},
    {73, kAnyType, 319}, {74, kAnyType, 321}, {75, kAnyType, 317}, {79, 517, 211},      {79, 518, 211},
    {79, 522, 211},      {79, 523, 211},      {79, 524, 211},      {79, kAnyType, 8},   {83, kAnyType, 364},
};

// The first match wins, so a skill's rows for single type codes must stand before its kAnyType
// row: skill 61 on type 379 gives 5, on type 300 it falls through to 209. Without a match cell
// keeps the caller's value.
template <size_t N>
bool findIcon(const cIconRule (&rules)[N], int typeCode, int skill, int& cell) {
  for (const cIconRule& rule : rules) {
    if (rule.skill != skill || (rule.typeCode != kAnyType && rule.typeCode != typeCode)) continue;
    cell = rule.cell;
    return true;
  }
  return false;
}

// The second step is for negative ids, whose remainder is negative in C++: -1 gives -1, then 14.
// The result is always 0-14.
int skillNumber(int skillId) { return ((skillId % 15) + 15) % 15; }

}  // namespace

int statusIconCell(int typeCode, int skillId) {
  int cell = kDefaultIconCell;
  if (findIcon(kEverybodyIcons, typeCode, skillId, cell)) return cell;
  if (typeCode >= 8) {
    findIcon(kCreatureIcons, typeCode, skillId, cell);
    return cell;
  }
  // Type and skill come from the server: a class outside the table shows the default cell.
  const int classIndex = characterClassOf(typeCode);
  if (classIndex < 0) return kDefaultIconCell;
  return kSkillWindow.getSkill(classIndex, skillNumber(skillId)).mIcon;
}

// Two grids share the atlas: cells 0-271 in 16 columns from the corner, later ones in 22 columns
// from (320, 768). Cell 109 is column 13, row 6, so (416, 192); cell 313 is 41 in the second grid,
// column 19, row 1, so (928, 800). The range is not checked here.
void statusIconOrigin(int cell, float& x, float& y) {
  if (cell < 272) {
    x = static_cast<float>(cell % 16 * kIconSize);
    y = static_cast<float>(cell / 16 * kIconSize);
  } else {
    x = static_cast<float>((cell - 272) % 22 * kIconSize + 320);
    y = static_cast<float>((cell - 272) / 22 * kIconSize + 768);
  }
}

cWindow* makeStatusIcon(int typeCode, int skillId) {
  if (!kSkillWindow.skillHasIcon(typeCode, skillId)) return nullptr;
  auto* icon = new cWindow;
  icon->setRect(0.0f, 0.0f, 20.0f, 20.0f, true);
  icon->mColor = 0xFFFFFFFF;
  icon->setFont(kFontManager.mVerdana10);
  icon->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
  icon->setTextureSize(1024.0f, 1024.0f);
  float x = 0.0f, y = 0.0f;
  statusIconOrigin(statusIconCell(typeCode, skillId), x, y);
  icon->setTextureRect(x, y, static_cast<float>(kIconSize), static_cast<float>(kIconSize));
  const int classIndex = characterClassOf(typeCode);
  if (classIndex >= 0)
    cSkillWindow::describeSkill(kSkillWindow.getSkill(classIndex, skillNumber(skillId)), icon);
  return icon;
}

void setIconPicture(cWindow* window, int cell) {
  if (!window) return;
  // Cell 447, the last one, ends exactly at the atlas's corner: its origin is (992, 992).
  if (cell < 0 || cell >= kIconCellCount) {
    window->setTextureRect(skin::kEmptySlot.x, skin::kEmptySlot.y, skin::kEmptySlot.w, skin::kEmptySlot.h);
    return;
  }
  float x = 0.0f, y = 0.0f;
  statusIconOrigin(cell, x, y);
  window->setTextureRect(x, y, static_cast<float>(kIconSize), static_cast<float>(kIconSize));
}
