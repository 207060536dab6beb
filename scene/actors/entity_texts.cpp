// What the entity shows over itself: floating texts of attribute changes and the icons of its status effects.
#include <cstdarg>
#include <cwchar>

#include "core/text.h"
#include "core/timer.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_hooks.h"
#include "scene/game_view.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"

namespace {

// In ms of the scene clock. Expiry tests with >=, so a text is still kept at an age of 2000 ms.
constexpr uint32_t kFloatingTextLife = 2001;
constexpr float kFloatingTextHeight = 12.0f;
// Takes the place of the table's fall colour when a hostile entity other than the player loses
// energy.
constexpr uint32_t kHostileEnergyFall = 0xFFEEEE00;

}  // namespace

// ---- floating texts

void cEntity::addFloatingText(uint32_t colour, const wchar_t* format, ...) {
  wchar_t text[kMaxFloatingTextLength + 1];
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vswprintf(text, kMaxFloatingTextLength + 1, format, arguments);
  va_end(arguments);
  // vswprintf returns a negative number when the text does not fit, not the length needed. The
  // terminator in the last element keeps the assignment below inside the buffer.
  if (written < 0) text[kMaxFloatingTextLength] = L'\0';

  cFloatingText floating;
  floating.mText = text;
  floating.mColour = colour;
  floating.mCreated = kSceneManager.mLastUpdateTime;
  // Without the font the text is still queued, with no glyphs measured, and expires like the
  // others.
  if (const cFontPtr& font = kFontManager.mVerdanaBold18) {
    font->measureText(floating.mText, floating.mGlyphs);
    floating.mWidth = font->getTextWidth();
    floating.mHeight = font->getTextHeight();
  }
  // A new text stacks one line below the newest while that one has not risen a line yet.
  if (!mFloatingTexts.empty()) {
    const float newest = mFloatingTexts.back().mOffset;
    const float line = floating.mHeight;
    // Offsets count upward from the label, so a negative one starts below it. With a line of 20
    // and the newest text at 5, 5 < 18 holds and the new text starts at 5 - 20 - 2 = -17.
    if (newest < line - 2.0f) floating.mOffset = newest - line - 2.0f;
  }
  // Appending keeps the list ordered by age, which expireFloatingTexts relies on when it looks
  // only at the front.
  mFloatingTexts.push_back(std::move(floating));
}

void cEntity::showAttributeChange(int id, float change) {
  if (id < 0 || id >= kAttributeCount) return;
  const cAttributeDisplay& entry = kAttributeDisplayTable[id];
  if (entry.mName.empty()) return;
  // Money changes are not shown on an entity above level 48.
  if (id == ATTR_MONEY && getAttribute(ATTR_LEVEL) > 48.0f) return;
  const cEntity* player = game_view::player();
  const bool hostileEnergy =
      id == ATTR_ENERGY && player && this != player && getRelation() == RELATION_HOSTILE;
  // Changes show on the player and on group members; on anyone else only the energy of a hostile
  // entity does.
  if (this != player && !game_view::isInGroup(this) && !hostileEnergy) return;
  const std::wstring name = toWide(entry.mName);
  // A rise needs its plus sign written out, while a fall brings its own minus: 12 gives "+12" and
  // -12 gives "-12" before the name. A change of 0 takes the second branch.
  if (change > 0.0f)
    addFloatingText(entry.mRise, L"+%.0f %ls", change, name.c_str());
  else
    addFloatingText(hostileEnergy ? kHostileEnergyFall : entry.mFall, L"%.0f %ls", change, name.c_str());
}

void cEntity::expireFloatingTexts() {
  const uint32_t now = kSceneManager.mLastUpdateTime;
  // The unsigned difference stays right when the millisecond clock wraps past zero.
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
    // Offsets advance without a font too, so the stacking in addFloatingText still sees texts move
    // away.
    text.mOffset += rise;
  }
}

// ---- status effects

void cEntity::addStatusEffect(int typeCode, cEntity* source, int skillId, uint32_t endTime, int32_t value) {
  // Skill 41 is kept once per source; a repeat leaves the first entry and its end time unchanged.
  // Other skills may have several entries from the same source.
  if (skillId == 41)
    for (const cStatusEffect& effect : mStatusEffects)
      if (effect.mSkillId == 41 && effect.mSource == source) return;
  // Only a skill the skill table gives an icon for is shown, and only a shown one is kept.
  cWindow* icon = kEntityHooks.makeStatusIcon ? kEntityHooks.makeStatusIcon(typeCode, skillId) : nullptr;
  if (!icon) return;
  // From here the list entry holds the icon window, and whoever erases the entry must call
  // deleteIcon first.
  mStatusEffects.push_back({skillId, source, icon, endTime, value});
}

// Deletes only the window; erasing the entry is left to the caller. The pointer is cleared even
// when no hook is installed.
void cEntity::deleteIcon(cStatusEffect& effect) {
  if (effect.mIconWindow && kEntityHooks.deleteWindow) kEntityHooks.deleteWindow(effect.mIconWindow);
  effect.mIconWindow = nullptr;
}

// Returns a copy of the first match, or a default entry when there is none. The icon in the copy
// still belongs to the list, so it must not be deleted through it.
cStatusEffect cEntity::findStatusEffect(const cEntity* source, int skillId) const {
  for (const cStatusEffect& effect : mStatusEffects)
    if (effect.mSource == source && effect.mSkillId == skillId) return effect;
  return cStatusEffect{};
}

// Removes every match, not just the first, since addStatusEffect can store duplicates.
void cEntity::removeStatusEffect(const cEntity* source, int skillId) {
  for (auto effect = mStatusEffects.begin(); effect != mStatusEffects.end();) {
    if (effect->mSource != source || effect->mSkillId != skillId) {
      ++effect;
      continue;
    }
    deleteIcon(*effect);
    // erase returns the following entry, so the iterator is advanced by hand only for entries that
    // stay.
    effect = mStatusEffects.erase(effect);
  }
}
