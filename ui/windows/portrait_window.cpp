// The portrait: one layout row per variant, the bars filled from the entity's attributes, the marks and the
// texts (laid out again only when their value changed).
#include "ui/windows/portrait_window.h"

#include <algorithm>
#include <cwchar>

#include "core/math.h"
#include "core/text.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_flags.h"
#include "scene/actors/experience_table.h"
#include "scene/game_view.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"

namespace {

using cPiece = skin::cPiece;

constexpr uint32_t kTextColour = 0xFFFFFFFF;
constexpr float kBarHeight = 8.0f;
constexpr cPiece kBarPieces[3] = {skin::kEnergyBar, skin::kMightBar, skin::kExperienceBar};
constexpr float kIconStep = 17.0f;
// Names whose line is wider than this are cut to their first kShortName characters.
constexpr float kNameRoom = 66.0f;
constexpr size_t kShortName = 10;
constexpr int kLastShownLevel = 59;

// Fame from which each rank starts; at kTopRankFame and above the top rank's own icon shows.
constexpr float kRankFame[] = {0,      15,     30,     60,     120,    240,     480,     960,
                               1920,   2550,   3750,   7500,   15000,  30000,   60000,   120000,
                               180000, 240000, 300000, 375000, 750000, 1500000, 3000000, 6000000};
constexpr float kTopRankFame = 9000000;
// Class icons stand in one row of the skin from x 192; beyond this index the skin has none.
constexpr int kLastClassIcon = 33;

// 0..1; no number at all counts as 0, so a bar and its percentage stay inside their frame.
float unitRange(float f) { return f > 0.0f ? std::min(f, 1.0f) : 0.0f; }

float fraction(float value, float maximum) { return maximum > 0.0f ? unitRange(value / maximum) : 0.0f; }

// The part of the current level's experience span that the entity has.
float experienceFraction(const cEntity& entity) {
  const int level = saturatingCast<int>(entity.getAttribute(ATTR_LEVEL));
  if (level < 0) return 0.0f;
  if (level >= static_cast<int>(kExperienceLevels) - 1) return 1.0f;
  const float start = kExperienceTable[level], next = kExperienceTable[level + 1];
  return unitRange((entity.getAttribute(ATTR_EXPERIENCE) - start) / (next - start));
}

int groupIndex(const cEntity* entity) {
  const auto& members = game_view::groupMembers();
  const auto found = std::find(members.begin(), members.end(), entity);
  return found == members.end() ? -1 : static_cast<int>(found - members.begin());
}

std::wstring percentText(int percent) { return std::to_wstring(percent) + L"%"; }

}  // namespace

// Where one variant puts everything; y values are from the window's top, which the group member's index
// moves.
struct cPortraitWindow::cLayout {
  float left, width, height;
  cPiece frame;
  int bars;
  float barX[3], barY[3], barWidth;
  cPiece barFrame;
  float barFrameWidth, barFrameInset;
  int maxIcons;
  float iconX;
  int percentages;
  float percentX[2];
  float nameX;
};

namespace {

// clang-format off
constexpr cPortraitWindow::cLayout kLayouts[] = {
    // left, width, height, frame, bars, bar x, bar y, bar width, bar frame, bar frame width and inset,
    // icons, icon x, percentages, percentage x, name x
    // The local player: energy, might and experience.
    {0, 166, 111, skin::kPortraitOfThePlayer, 3, {16, 16, 16}, {29, 47, 65}, 138,
     skin::kLongBarFrame, 143, 3, 25, 168, 0, {0, 0}, 16},
    // A member of the player's group.
    {0, 168, 74, skin::kPortraitOfAPlayer, 2, {16, 95, 0}, {27, 27, 0}, 59,
     skin::kShortBarFrame, 62, 2, 15, 168, 2, {47, 126}, 16},
    // Another player.
    {300, 168, 74, skin::kPortraitOfAPlayer, 2, {316, 395, 0}, {27, 27, 0}, 59,
     skin::kShortBarFrame, 62, 2, 15, 468, 2, {347, 426}, 316},
    // Anything else: energy only.
    {300, 168, 59, skin::kPortraitOfACreature, 1, {316, 0, 0}, {27, 0, 0}, 138,
     skin::kShortBarFrame, 143, 2, 15, 468, 1, {387.5f, 0}, 316},
};
// clang-format on

}  // namespace

void cPortraitWindow::setEntity(cEntity* entity) {
  mEntity = entity;
  invalidate();
}

void cPortraitWindow::invalidate() { std::fill(std::begin(mCachedValues), std::end(mCachedValues), -1); }

cPortraitWindow::eVariant cPortraitWindow::variantOf(const cEntity* entity) {
  if (entity == game_view::player()) return eVariant::kLocalPlayer;
  if (groupIndex(entity) >= 0) return eVariant::kGroupMember;
  if (entity_flag::kindOf(entity->mFlags) == entity_flag::kKindPlayer) return eVariant::kOtherPlayer;
  return eVariant::kOtherEntity;
}

void cPortraitWindow::render(float, float) {
  if (!mEntity || !mVisible) return;
  const eVariant variant = variantOf(mEntity);
  const cLayout& layout = kLayouts[static_cast<int>(variant)];
  float top = 0.0f;
  if (variant == eVariant::kGroupMember) {
    const int index = groupIndex(mEntity);
    top = 112.0f + 74.0f * static_cast<float>(index < 0 ? 8 : index);
  }
  setRect(layout.left, top, layout.width, layout.height, true);

  kScreenBatch.setTexture(mTexture);
  drawSkinPiece(mTexture, layout.frame.x, layout.frame.y, layout.frame.w, layout.frame.h, layout.left, top,
                layout.width, layout.height, mColor);
  const float fractions[3] = {
      fraction(mEntity->getAttribute(ATTR_ENERGY), mEntity->getAttribute(ATTR_MAX_ENERGY)),
      fraction(mEntity->getAttribute(ATTR_POWER), mEntity->getAttribute(ATTR_MAX_POWER)),
      experienceFraction(*mEntity)};
  drawBars(layout, layout.left, top, fractions);
  drawMarks(layout, layout.left, top);
  drawTexts(layout, layout.left, top, fractions);
  drawStatusIcons(layout, top);
  finishRender(0.0f, 0.0f);
}

void cPortraitWindow::drawBars(const cLayout& layout, float, float top, const float fractions[3]) {
  for (int bar = 0; bar < layout.bars; ++bar) {
    const float x = layout.barX[bar], y = top + layout.barY[bar];
    drawSkinPiece(mTexture, layout.barFrame.x, layout.barFrame.y, layout.barFrame.w, layout.barFrame.h,
                  x - layout.barFrameInset, y - 3.0f, layout.barFrameWidth, layout.barFrame.h, mColor);
    const cPiece& piece = kBarPieces[bar];
    drawSkinPiece(mTexture, piece.x, piece.y, piece.w, piece.h, x, y, layout.barWidth * fractions[bar],
                  kBarHeight, mColor);
  }
}

// The marks stand in the band under the last bar: the selection mark, then the class (or plain) icon, the
// rank icon and the group or team mark.
void cPortraitWindow::drawMarks(const cLayout& layout, float left, float top) {
  const float band = top + layout.barY[layout.bars - 1] + kBarHeight + 3.0f;
  const int flags = mEntity->mFlags;
  const cModel* targetModel = game_view::targetModel();
  const bool target = targetModel && mEntity->mBodyModel == targetModel;
  const cPiece selection = target                          ? skin::kTargetMark
                           : (flags & entity_flag::kBully) ? skin::kFriendlySelectionMark
                                                           : skin::kSelectionMark;
  drawSkinPiece(mTexture, selection.x, selection.y, selection.w, selection.h, left + 8.0f, band, selection.w,
                selection.h, mColor);

  const bool classBits = (flags & entity_flag::kTeamMask) != 0;
  if (classBits) {
    const int index = saturatingCast<int>(mEntity->getAttribute(ATTR_CHARISMA) * 0.1f);
    if (index >= 0 && index <= kLastClassIcon) {
      const cPiece icon = skin::classIcon(index);
      drawSkinPiece(mTexture, icon.x, icon.y, icon.w, icon.h, left + 108.0f, band, icon.w, icon.h, mColor);
    }
    const float fame = mEntity->getAttribute(ATTR_FAME);
    cPiece rank = skin::kTopRank;
    if (fame < kTopRankFame) {
      const int r =
          std::max<int>(1, static_cast<int>(std::count_if(std::begin(kRankFame), std::end(kRankFame),
                                                          [fame](float from) { return from <= fame; })));
      rank = skin::rankIcon(r);
    }
    drawSkinPiece(mTexture, rank.x, rank.y, rank.w, rank.h, left + 132.0f, band, rank.w, rank.h, mColor);
  } else {
    const cPiece& plain = skin::kNoClass;
    drawSkinPiece(mTexture, plain.x, plain.y, plain.w, plain.h, left + 130.0f, band, plain.w, plain.h,
                  mColor);
  }
  cPiece mark{0, 0, 0, 0};
  if (const cEntity* leader = game_view::groupLeader(); leader && leader == mEntity)
    mark = skin::kGroupLeader;
  else if (flags & entity_flag::kFirstTeam)
    mark = skin::kFirstTeam;
  else if (flags & entity_flag::kSecondTeam)
    mark = skin::kSecondTeam;
  if (mark.w > 0)
    drawSkinPiece(mTexture, mark.x, mark.y, mark.w, mark.h, left + 132.0f, band + 18.0f, mark.w, mark.h,
                  mColor);
}

void cPortraitWindow::drawTexts(const cLayout& layout, float, float top, const float fractions[3]) {
  const cFontPtr& font = kFontManager.mVerdana9;
  if (!font) return;
  auto draw = [&](const std::vector<cGlyph>& glyphs, float x, float y, float width, float height) {
    if (glyphs.empty()) return;
    cRect rect;
    rect.set(x, y + font->mSize, width, height);
    font->drawText(glyphs, rect, kTextColour, mClipText != 0, 0, static_cast<uint32_t>(glyphs.size() - 1));
  };

  const int level = saturatingCast<int>(mEntity->getAttribute(ATTR_LEVEL));
  if (level != mCachedValues[0]) {
    mCachedValues[0] = level;
    const std::wstring levelText = level > kLastShownLevel ? L"??" : std::to_wstring(level);
    const std::wstring name = toWide(mEntity->mName);
    mNameText = name + L" (" + levelText + L")";
    font->measureText(mNameText, mNameGlyphs);
    if (font->getTextWidth() > kNameRoom) {
      mNameText = toWide(mEntity->mName.substr(0, kShortName)) + L".. (" + levelText + L")";
      font->measureText(mNameText, mNameGlyphs);
    }
  }
  draw(mNameGlyphs, layout.nameX, top + 18.0f, 90.0f, 12.0f);

  std::vector<cGlyph>* percentGlyphs[2] = {&mFirstPercentGlyphs, &mSecondPercentGlyphs};
  for (int i = 0; i < layout.percentages; ++i) {
    const int percent = static_cast<int>(fractions[i] * 100.0f);
    if (percent != mCachedValues[i + 1]) {
      mCachedValues[i + 1] = percent;
      font->measureText(percentText(percent), *percentGlyphs[i]);
    }
    float width = 0.0f;
    for (const cGlyph& glyph : *percentGlyphs[i]) width += glyph.mAdvance;
    draw(*percentGlyphs[i], layout.percentX[i] - width / 2.0f, top + 33.0f, width + 1.0f, 12.0f);
  }
}

void cPortraitWindow::drawStatusIcons(const cLayout& layout, float top) {
  int i = 0;
  for (const cStatusEffect& effect : mEntity->mStatusEffects) {
    if (i >= layout.maxIcons) break;
    if (!effect.mIconWindow) continue;
    effect.mIconWindow->setPosition(layout.iconX + kIconStep * static_cast<float>(i % 5),
                                    top + 5.0f + kIconStep * static_cast<float>(i / 5));
    effect.mIconWindow->render(0.0f, 0.0f);
    ++i;
  }
}
