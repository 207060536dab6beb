// The framed panels, the slider and the portrait: which skin piece each tile takes, the slider's limits
// under the real manager's mouse handling, and the portrait's placement, bars, rank icon and name line.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/portrait_window.h"
#include "ui/windows/slider_window.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

using Tile = std::pair<int, int>;   // column, row
using Piece = std::pair<int, int>;  // texture pixel of its top-left

// Checks windows framed with 16-pixel tiles by reading their quads back from kScreenBatch: a piece
// is known by its texture origin, a tile by its column and row inside the window.
class FramedTest : public cUITest {
 protected:
  // The piece drawn last on each tile of a framed window drawn at (left, top), and the pieces' widths.
  std::map<Tile, Piece> tiles(cWindow& window, float left, float top,
                              std::map<Tile, float>* widths = nullptr) {
    // Quads left from earlier drawing would be read as tiles of this window, so the batch is
    // emptied first. The flush at the end keeps this window's quads out of the next reading.
    kScreenBatch.flush();
    window.render(0, 0);
    std::map<Tile, Piece> drawn;
    for (const cBatchCommand& quad : batchQuads()) {
      const cUIVertex& corner = quad.vertices[0];
      const float width = quad.vertices[2].mX - corner.mX;
      // Height alone tells a tile from a glyph. The width is left open because the close box is
      // one quad 32 pixels wide.
      if (std::fabs(quad.vertices[2].mY - corner.mY - 16.0f) > 0.01f) continue;  // not a tile (caption text)
      // The half pixel is the offset of the quad corners from whole pixels. With left at 100, a
      // corner at 116.5 gives (116.5 - 0.5 - 100) / 16 = 1, the second column.
      const Tile tile{int(std::lround((corner.mX - 0.5f - left) / 16.0f)),
                      int(std::lround((corner.mY - 0.5f - top) / 16.0f))};
      // Plain assignment lets a later quad on the same tile replace the earlier one, as it would
      // cover it on the screen.
      drawn[tile] = {int(std::lround(corner.mU * kSkinSize)), int(std::lround(corner.mV * kSkinSize))};
      // The width is stored under the tile where the quad starts, so a quad two tiles wide leaves
      // no entry for its second column.
      if (widths) (*widths)[tile] = width;
    }
    kScreenBatch.flush();
    return drawn;
  }
};

// 40 / 16 is 2.5, and the half-needed third tile is drawn too. Comparing the whole map also rules
// out a fourth column or row.
TEST_F(FramedTest, AGridWindowOf40PixelsIsThreeByThreeTilesOfItsFramePieces) {
  auto* grid = topWindow<cGridWindow>(100, 100, 40, 40);
  grid->setTexture(skin());
  const std::map<Tile, Piece> expected = {
      {{0, 0}, {16, 576}}, {{1, 0}, {32, 576}}, {{2, 0}, {48, 576}},  //
      {{0, 1}, {16, 592}}, {{1, 1}, {32, 592}}, {{2, 1}, {48, 592}},  //
      {{0, 2}, {16, 608}}, {{1, 2}, {32, 608}}, {{2, 2}, {48, 608}},
  };
  EXPECT_EQ(tiles(*grid, 100, 100), expected);
}

TEST_F(FramedTest, ACaptionedGridLeavesRoomForItsCaptionAndTheCloseBoxIsTwoTilesWide) {
  auto* grid = topWindow<cGridWindow>(0, 0, 112, 48);  // 7 x 3 tiles
  grid->setTexture(skin());
  grid->mCaption = 1;
  grid->mHasCloseBox = 1;
  grid->setText(L"Ana Menü");
  // The text width depends on the font, so the end column is computed, and only after setText. A
  // width of 40 would give 2.5, rounded to 3, plus 1: the end piece in column 4.
  const int captionEnd = static_cast<int>(std::lround(grid->mTextWidth / 16.0f)) + 1;
  // At least 2 leaves a middle caption piece to check; at most 4 keeps the end piece clear of the
  // close box in column 5.
  ASSERT_GE(captionEnd, 2);
  ASSERT_LE(captionEnd, 4);
  std::map<Tile, float> widths;
  const std::map<Tile, Piece> drawn = tiles(*grid, 0, 0, &widths);
  EXPECT_EQ(drawn.at({0, 0}), Piece(128, 576));
  for (int column = 1; column < captionEnd; ++column)
    EXPECT_EQ(drawn.at({column, 0}), Piece(144, 576)) << column;
  EXPECT_EQ(drawn.at({captionEnd, 0}), Piece(160, 576));
  // The rest of the top row falls back to the plain frame's top piece. With captionEnd at 4 there
  // is no such column and the loop does not run.
  for (int column = captionEnd + 1; column < 5; ++column)
    EXPECT_EQ(drawn.at({column, 0}), Piece(32, 576)) << column;
  EXPECT_EQ(drawn.at({5, 0}), Piece(128, 592));
  EXPECT_EQ(widths.at({5, 0}), 32.0f);
  EXPECT_EQ(drawn.count({6, 0}), 0u) << "the close box takes the last column too";
}

TEST_F(FramedTest, ADescriptionWindowNeedsTwoTilesEachWay) {
  auto* box = topWindow<cDescriptionWindow>(10, 10, 16, 40);
  box->setTexture(skin());
  EXPECT_TRUE(tiles(*box, 10, 10).empty());
  // One pixel past a tile is enough for a second column: 16 wide is one column and draws nothing,
  // 17 is two, and the height of 40 makes three rows.
  box->setSize(17, 40);
  const std::map<Tile, Piece> drawn = tiles(*box, 10, 10);
  EXPECT_EQ(drawn.at({0, 0}), Piece(192, 736));
  EXPECT_EQ(drawn.at({1, 1}), Piece(224, 752));
  EXPECT_EQ(drawn.at({1, 2}), Piece(224, 768));
}

// Written by the slider's callback, which captures nothing. It starts outside 0 to 1, so a
// callback that never ran cannot pass for a real value.
float gFraction = -1.0f;

TEST_F(FramedTest, ASliderDraggedPastEitherEndReportsZeroOrOne) {
  auto* slider = topWindow<cSliderWindow>(100, 100, 100, 16);
  slider->mOnChange = [](cSliderWindow*, float fraction) { gFraction = fraction; };
  slider->setValue(0.25f);
  frame(150, 108);
  EXPECT_FLOAT_EQ(gFraction, 0.25f) << "every frame reports the knob";
  frame(150, 108);
  frame(150, 108, true);
  ASSERT_EQ(slider->mDragging, 1);
  // The slider spans x 100 to 200. While the button stays down the drag goes on outside it: 250 is
  // held at 1, 20 at 0, and 170 gives (170 - 100) / 100 = 0.7.
  frame(250, 108, true);
  EXPECT_FLOAT_EQ(gFraction, 1.0f);
  frame(20, 108, true);
  EXPECT_FLOAT_EQ(gFraction, 0.0f);
  frame(170, 108, true);
  EXPECT_FLOAT_EQ(gFraction, 0.7f);
  frame(170, 108);
  EXPECT_EQ(slider->mDragging, 0);
  // The drag has to end in the frame before this one, otherwise 300 would still pull the knob to
  // 1.
  frame(300, 108, true);
  EXPECT_FLOAT_EQ(gFraction, 0.7f) << "a press elsewhere does not move the knob";
}

// The portrait reads mEntity when it draws, so the tests change the entity's fields and call
// draw() again without another setEntity.
class PortraitTest : public cUITest {
 protected:
  void SetUp() override {
    cUITest::SetUp();
    // The 16 by 16 size is only a start value, since rendering sets the rectangle anew from the
    // entity's role.
    mPortrait = topWindow<cPortraitWindow>(0, 0, 16, 16);
    mPortrait->setTexture(skin());
    mPortrait->mColor = 0xFFFFFFFF;
    mEntity.mName = "Aras";
    mEntity.mBaseAttributes[ATTR_LEVEL] = 12;
    mPortrait->setEntity(&mEntity);
  }
  // Flushes before rendering but not after, so the quads stay in the batch for pieceOfSize and the
  // other checks to read.
  void draw() {
    kScreenBatch.flush();
    mPortrait->render(0, 0);
  }
  // The texture pixel of the first quad of that size in the batch, or (-1, -1).
  static Piece pieceOfSize(float width, float height) {
    // Vertex 0 is the top-left corner and vertex 2 the bottom-right. Where two parts share a size
    // the draw order decides, and only the first is found.
    for (const cBatchCommand& quad : batchQuads()) {
      const float w = quad.vertices[2].mX - quad.vertices[0].mX,
                  h = quad.vertices[2].mY - quad.vertices[0].mY;
      if (std::fabs(w - width) < 0.01f && std::fabs(h - height) < 0.01f)
        return {int(std::lround(quad.vertices[0].mU * kSkinSize)),
                int(std::lround(quad.vertices[0].mV * kSkinSize))};
    }
    return {-1, -1};
  }
  cPortraitWindow* mPortrait = nullptr;
  cEntity mEntity;
};

TEST_F(PortraitTest, EachVariantPlacesItselfAsItsEntityIs) {
  cEntity other;
  struct cCase {
    const char* what;
    void (*arrange)(cEntity& entity, cEntity& other);
    cRect rect;
  };
  // The second member's top is 186, against 112 for the first in the percentages test, so the
  // places are 74 pixels apart.
  const cCase cases[] = {
      {"the local player", [](cEntity& e, cEntity&) { sceneGame().player = &e; }, {0, 0, 111, 166}},
      {"the second group member",
       [](cEntity& e, cEntity& o) {
         sceneGame().groupMembers = {&o, &e};
       },
       {0, 186, 260, 168}},
      {"another player", [](cEntity& e, cEntity&) { e.mFlags = 1; }, {300, 0, 74, 468}},
      {"a creature", [](cEntity& e, cEntity&) { e.mFlags = 2; }, {300, 0, 59, 468}},
  };
  for (const cCase& c : cases) {
    // Every case starts with no role, or the one before would still apply. Clearing the group also
    // removes the pointer to the local other before it goes out of scope.
    sceneGame().player = nullptr;
    sceneGame().groupMembers.clear();
    mEntity.mFlags = 0;
    c.arrange(mEntity, other);
    draw();
    EXPECT_EQ(mPortrait->mRect.x, c.rect.x) << c.what;
    EXPECT_EQ(mPortrait->mRect.y, c.rect.y) << c.what;
    EXPECT_EQ(mPortrait->mRect.right, c.rect.right) << c.what;
    EXPECT_EQ(mPortrait->mRect.bottom, c.rect.bottom) << c.what;
  }
}

// The bonus counts towards the fill: (30 + 20) / 100 of 138 pixels is 69. The experience is
// 30121.5, which is 1981.5 of the 3963 points between the level's bounds, so again one half.
TEST_F(PortraitTest, BarsFillByTheirAttributesAndNeverBeyondTheirLength) {
  sceneGame().player = &mEntity;
  mEntity.mBaseAttributes[ATTR_ENERGY] = 30;
  mEntity.mBonusAttributes[ATTR_ENERGY] = 20;
  mEntity.mBaseAttributes[ATTR_MAX_ENERGY] = 100;
  mEntity.mBaseAttributes[ATTR_POWER] = 500;  // above its maximum
  mEntity.mBaseAttributes[ATTR_MAX_POWER] = 100;
  mEntity.mBaseAttributes[ATTR_EXPERIENCE] = (28140 + 32103) / 2.0f;  // half way through level 12 (index 11)
  mEntity.mBaseAttributes[ATTR_LEVEL] = 11;
  draw();
  EXPECT_EQ(pieceOfSize(69, 8), Piece(153, 189)) << "energy half full, drawn first";
  EXPECT_EQ(pieceOfSize(138, 8), Piece(156, 189)) << "might full";
  // The experience bar is as wide as the energy bar here, so it is looked up by its texture
  // column, 159, instead of its size.
  float experienceWidth = -1.0f;
  for (const cBatchCommand& quad : batchQuads())
    if (std::lround(quad.vertices[0].mU * kSkinSize) == 159)
      experienceWidth = quad.vertices[2].mX - quad.vertices[0].mX;
  EXPECT_FLOAT_EQ(experienceWidth, 69.0f) << "half way through the level";
  // The bar's quad is still drawn, with zero width. A width that is not a number would match no
  // size and give (-1, -1).
  mEntity.mBaseAttributes[ATTR_MAX_ENERGY] = 0;  // no maximum: an empty bar, not a division by zero
  draw();
  EXPECT_EQ(pieceOfSize(0, 8), Piece(153, 189));
}

// Each bar's percentage, "%d%%" of its whole part, centred under the bars at x 47 and 126 (300 further right
// for another player, one at 387.5 for anything else), 33 pixels below the portrait's top.
TEST_F(PortraitTest, ThePercentagesStandCentredUnderTheirBars) {
  mEntity.mBaseAttributes[ATTR_ENERGY] = 33.7f;
  mEntity.mBaseAttributes[ATTR_MAX_ENERGY] = 100;
  mEntity.mBaseAttributes[ATTR_POWER] = 80;
  mEntity.mBaseAttributes[ATTR_MAX_POWER] = 80;
  const auto text = [](const std::vector<cGlyph>& glyphs) {
    std::wstring shown;
    for (const cGlyph& glyph : glyphs) shown += static_cast<wchar_t>(glyph.mCode);
    return shown;
  };
  // The first two cases have the same flags; membership in the group alone makes the difference
  // and takes precedence.
  const struct {
    const char* what;
    bool member;
    int flags;
    float top;
    std::vector<float> centres;
  } cases[] = {
      {"a group member", true, 1, 112, {47, 126}},
      {"another player", false, 1, 0, {347, 426}},
      {"a creature", false, 2, 0, {387.5f}},
  };
  const IDirect3DBaseTexture9* atlas = kFontManager.mVerdana9->mAtlas.getTexture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sceneGame().groupMembers.clear();
    if (c.member) sceneGame().groupMembers = {&mEntity};
    mEntity.mFlags = c.flags;
    // The tests of cached text invalidate the window before drawing; those of marks and icons only
    // change the entity.
    mPortrait->invalidate();
    draw();
    EXPECT_EQ(text(mPortrait->mFirstPercentGlyphs), L"33%");
    if (c.centres.size() > 1) {
      EXPECT_EQ(text(mPortrait->mSecondPercentGlyphs), L"100%");
    }
    // The glyph quads of the percentage row, split at the middle between the centres.
    std::vector<std::pair<float, float>> spans(c.centres.size(), {1e9f, -1e9f});
    // A texture command holds for the quads after it, so the walk remembers the last one to tell
    // glyphs from skin pieces.
    const IDirect3DBaseTexture9* texture = nullptr;
    for (const cBatchCommand& command : batchCommands()) {
      if (command.code == kUICommandTexture) texture = command.texture;
      if (command.code != kUICommandQuad || texture != atlas || command.vertices[0].mY < c.top + 33) continue;
      // The comparison serves as index 0 or 1. For centres 47 and 126 the split is at 86.5; with
      // one centre the test stops before reading a second.
      const size_t which = c.centres.size() > 1 && command.vertices[0].mX > (c.centres[0] + c.centres[1]) / 2;
      spans[which].first = std::min(spans[which].first, command.vertices[0].mX);
      spans[which].second = std::max(spans[which].second, command.vertices[2].mX);
    }
    // A span without glyphs keeps its start values, whose middle is 0, and so fails against every
    // centre.
    for (size_t i = 0; i < c.centres.size(); ++i)
      EXPECT_NEAR((spans[i].first + spans[i].second) / 2, c.centres[i], 1.0f) << i;
  }
  sceneGame().groupMembers.clear();
}

// The selection mark (another for entities with 0x2000, another for the current target), the class icon by
// the charisma's tenths, and the group leader's mark before the team marks.
TEST_F(PortraitTest, TheMarksFollowTheFlagsTheTargetAndTheGroup) {
  cModel body;
  mEntity.mBodyModel = &body;
  // The icon's column is 192 + 24 for each whole ten of charisma: 39 gives 3 and so 264. The
  // target's mark wins over the one for 0x2000, and the leader's mark over the team's.
  const struct {
    const char* what;
    int flags;
    bool target, leader;
    float charisma;
    Piece selection;
    Piece team;  // (-1, -1): none
    Piece classIcon;
  } cases[] = {
      {"plain", 0x0100, false, false, 0, {168, 67}, {170, 189}, {192, 6}},
      {"0x2000", 0x2100, false, false, 25, {168, 104}, {170, 189}, {240, 6}},
      {"the target", 0x2200, true, false, 39, {170, 140}, {163, 189}, {264, 6}},
      {"the group leader", 0x0200, false, true, 10, {168, 67}, {177, 189}, {216, 6}},
      {"no class bits", 0, false, false, 25, {168, 67}, {-1, -1}, {-1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mEntity.mFlags = c.flags;
    mEntity.mBaseAttributes[ATTR_CHARISMA] = c.charisma;
    sceneGame().targetModel = c.target ? &body : nullptr;
    sceneGame().groupLeader = c.leader ? &mEntity : nullptr;
    draw();
    EXPECT_EQ(pieceOfSize(97, 36), c.selection);
    EXPECT_EQ(pieceOfSize(23, 31), c.classIcon);
    // The two marks differ in width, 7 against 9, so the size tells which was drawn.
    const Piece team = pieceOfSize(7, 9), leader = pieceOfSize(9, 9);
    EXPECT_EQ(c.leader ? leader : team, c.team);
    EXPECT_EQ(c.leader ? team : leader, Piece(-1, -1)) << "one mark only";
  }
  // The scene and the entity point at the local body, so the pointers are cleared before it is
  // destroyed.
  sceneGame().targetModel = nullptr;
  sceneGame().groupLeader = nullptr;
  mEntity.mBodyModel = nullptr;
}

TEST_F(PortraitTest, TheRankIconFollowsTheFameThresholds) {
  mEntity.mFlags = 0x0100;
  // 14 and 15 stand on either side of the first threshold, which belongs to the higher rank.
  const std::pair<float, Piece> cases[] = {{0, {3, 187}},     {14, {3, 187}},        {15, {40, 187}},
                                           {2550, {40, 219}}, {6000000, {114, 267}}, {9000000, {114, 282}}};
  for (const auto& [fame, piece] : cases) {
    mEntity.mBaseAttributes[ATTR_FAME] = fame;
    draw();
    EXPECT_EQ(pieceOfSize(36, 16), piece) << fame;
  }
  // The fame is still 9000000 from the last case, so the plain plate does not depend on it.
  mEntity.mFlags = 0;
  draw();
  EXPECT_EQ(pieceOfSize(38, 17), Piece(75, 282)) << "no class bits: the plain plate";
}

TEST_F(PortraitTest, TheNameLineHidesHighLevelsAndCutsLongNames) {
  // Level 59 is the last one shown. Long names keep ten characters before the two dots. The
  // backslash keeps the two question marks and the bracket from being read as a trigraph.
  const std::tuple<const char*, float, std::wstring> cases[] = {
      {"Aras", 12, L"Aras (12)"},
      {"Aras", 59, L"Aras (59)"},
      {"Aras", 60, L"Aras (?\?)"},
      {"Çokuzunisimlioyuncu", 7, L"Çokuzunisi.. (7)"},
      {"Çokuzunisimlioyuncu", 75, L"Çokuzunisi.. (?\?)"},
  };
  for (const auto& [name, level, shown] : cases) {
    mEntity.mName = name;
    mEntity.mBaseAttributes[ATTR_LEVEL] = level;
    mPortrait->invalidate();
    draw();
    EXPECT_EQ(mPortrait->mNameText, shown);
  }
}

}  // namespace
