// The portrait of an entity: its frame, energy, might and experience bars, the selection, class, rank and
// group marks, the name and level and the bars' percentages, and its status-effect icons. It places itself by
// what the entity is: the local player, a member of the player's group, another player or anything else.
#pragma once

#include <string>
#include <vector>

#include "ui/windows/window.h"

class cEntity;

class cPortraitWindow : public cWindow {
 public:
  enum class eVariant { kLocalPlayer, kGroupMember, kOtherPlayer, kOtherEntity };
  // Where one variant puts its frame, bars, icons and texts.
  struct cLayout;

  void setEntity(cEntity* entity);
  // The texts are laid out again at the next render.
  void invalidate();
  void render(float x, float y) override;

  // What the entity is to the player.
  static eVariant variantOf(const cEntity* entity);

  cEntity* mEntity = nullptr;
  // The name line and the two percentages, laid out in the 9-point font, and their texts.
  std::vector<cGlyph> mNameGlyphs;
  std::vector<cGlyph> mFirstPercentGlyphs;
  std::vector<cGlyph> mSecondPercentGlyphs;
  std::vector<cGlyph> mSpareGlyphs;
  std::wstring mNameText;
  // Level, first and second percentage, spare: -1 until the texts are laid out.
  int mCachedValues[4] = {-1, -1, -1, -1};

 private:
  void drawBars(const cLayout& layout, float left, float top, const float fractions[3]);
  void drawMarks(const cLayout& layout, float left, float top);
  void drawTexts(const cLayout& layout, float left, float top, const float fractions[3]);
  void drawStatusIcons(const cLayout& layout, float top);
};
