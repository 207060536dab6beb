// What the entity shows over itself: floating texts of attribute changes and the icons of its status effects.
#include <cstdarg>
#include <cwchar>

#include "core/text.h"
#include "core/timer.h"
#include "gamewindows/character/skill_window.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "ui/windows/window.h"

namespace {

constexpr uint32_t kFloatingTextLife = 2001;
constexpr float kFloatingTextHeight = 12.0f;
constexpr uint32_t kHostileEnergyFall = 0xFFEEEE00;
constexpr int kDefaultIconCell = 8;
constexpr int kIconSize = 32;
constexpr int kAnyType = -1;

// Status icons of skills whose cell does not depend on the caster's class.
struct cIconRule {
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

template <size_t N>
bool findIcon(const cIconRule (&rules)[N], int typeCode, int skill, int& cell) {
  for (const cIconRule& rule : rules) {
    if (rule.skill != skill || (rule.typeCode != kAnyType && rule.typeCode != typeCode)) continue;
    cell = rule.cell;
    return true;
  }
  return false;
}

// The character class of a player type code (2-7), or -1.
int characterClass(int typeCode) { return typeCode >= 2 && typeCode < 8 ? (typeCode - 2) / 2 : -1; }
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
  const int classIndex = characterClass(typeCode);
  if (classIndex < 0) return kDefaultIconCell;
  return kSkillWindow.getSkill(classIndex, skillNumber(skillId)).mIcon;
}

void statusIconOrigin(int cell, float& x, float& y) {
  if (cell < 272) {
    x = static_cast<float>(cell % 16 * kIconSize);
    y = static_cast<float>(cell / 16 * kIconSize);
  } else {
    x = static_cast<float>((cell - 272) % 22 * kIconSize + 320);
    y = static_cast<float>((cell - 272) / 22 * kIconSize + 768);
  }
}

// ---- floating texts

void cEntity::addFloatingText(uint32_t colour, const wchar_t* format, ...) {
  wchar_t text[kMaxFloatingTextLength + 1];
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vswprintf(text, kMaxFloatingTextLength + 1, format, arguments);
  va_end(arguments);
  if (written < 0) text[kMaxFloatingTextLength] = L'\0';

  cFloatingText floating;
  floating.mText = text;
  floating.mColour = colour;
  floating.mCreated = kSceneManager.mLastUpdateTime;
  if (const cFontPtr& font = kFontManager.mVerdanaBold18) {
    font->measureText(floating.mText, floating.mGlyphs);
    floating.mWidth = font->getTextWidth();
    floating.mHeight = font->getTextHeight();
  }
  // A new text stacks one line below the newest while that one has not risen a line yet.
  if (!mFloatingTexts.empty()) {
    const float newest = mFloatingTexts.back().mOffset;
    const float line = floating.mHeight;
    if (newest < line - 2.0f) floating.mOffset = newest - line - 2.0f;
  }
  mFloatingTexts.push_back(std::move(floating));
}

void cEntity::showAttributeChange(int id, float change) {
  if (id < 0 || id >= kAttributeCount) return;
  const cAttributeDisplay& entry = kAttributeDisplayTable[id];
  if (entry.mName.empty()) return;
  if (id == ATTR_MONEY && getAttribute(ATTR_LEVEL) > 48.0f) return;
  const cEntity* player = game_view::player();
  const bool hostileEnergy =
      id == ATTR_ENERGY && player && this != player && getRelation() == RELATION_HOSTILE;
  if (this != player && !game_view::isInGroup(this) && !hostileEnergy) return;
  const std::wstring name = toWide(entry.mName);
  if (change > 0.0f)
    addFloatingText(entry.mRise, L"+%.0f %ls", change, name.c_str());
  else
    addFloatingText(hostileEnergy ? kHostileEnergyFall : entry.mFall, L"%.0f %ls", change, name.c_str());
}

void cEntity::expireFloatingTexts() {
  const uint32_t now = kSceneManager.mLastUpdateTime;
  while (!mFloatingTexts.empty() && now - mFloatingTexts.front().mCreated >= kFloatingTextLife)
    mFloatingTexts.pop_front();
}

void cEntity::drawFloatingTexts() {
  if (!mBodyModel) return;
  const cFontPtr& font = kFontManager.mVerdanaBold18;
  const cVector4 label = mBodyModel->getLabelScreenPosition();
  const float rise = 0.05f * static_cast<float>(kTimer.mFps);
  for (cFloatingText& text : mFloatingTexts) {
    if (font) {
      cRect rect;
      rect.set(label.a - text.mWidth * 0.5f, label.b - text.mOffset, text.mWidth + 1.0f, kFloatingTextHeight);
      font->drawText(text.mGlyphs, rect, text.mColour, false, 0, 0);
    }
    text.mOffset += rise;
  }
}

// ---- status effects

void cEntity::addStatusEffect(int typeCode, cEntity* source, int skillId, uint32_t endTime, int32_t value) {
  if (!kSkillWindow.skillHasIcon(typeCode, skillId)) return;
  if (skillId == 41)
    for (const cStatusEffect& effect : mStatusEffects)
      if (effect.mSkillId == 41 && effect.mSource == source) return;
  auto* icon = new cWindow;
  icon->setRect(0.0f, 0.0f, 20.0f, 20.0f, true);
  icon->mColor = 0xFFFFFFFF;
  icon->setFont(kFontManager.mVerdana10);
  icon->setTexture(kSceneManager.mStandardTextures[kStandardInterface]);
  icon->setTextureSize(1024.0f, 1024.0f);
  float x = 0.0f, y = 0.0f;
  statusIconOrigin(statusIconCell(typeCode, skillId), x, y);
  icon->setTextureRect(x, y, static_cast<float>(kIconSize), static_cast<float>(kIconSize));
  const int classIndex = characterClass(typeCode);
  if (classIndex >= 0)
    cSkillWindow::describeSkill(kSkillWindow.getSkill(classIndex, skillNumber(skillId)), icon);
  mStatusEffects.push_back({skillId, source, icon, endTime, value});
}

cStatusEffect cEntity::findStatusEffect(const cEntity* source, int skillId) const {
  for (const cStatusEffect& effect : mStatusEffects)
    if (effect.mSource == source && effect.mSkillId == skillId) return effect;
  return cStatusEffect{};
}

void cEntity::removeStatusEffect(const cEntity* source, int skillId) {
  for (auto effect = mStatusEffects.begin(); effect != mStatusEffects.end();) {
    if (effect->mSource != source || effect->mSkillId != skillId) {
      ++effect;
      continue;
    }
    delete effect->mIconWindow;
    effect = mStatusEffects.erase(effect);
  }
}
