// The window-table builder: where its anchors put rows in their parents' rooms, what each kind of row makes
// and how it looks, rows that cannot be built or kept, and a built row clicked through the managers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/platform.h"
#include "tests/support/log_capture.h"
#include "tests/ui/scripted_mouse.h"
#include "ui/skin_pieces.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/slider_window.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

struct cOwner {
  cGridWindow* mFrame = nullptr;
  cWindow* mPanel = nullptr;
  cWindow* mCorner = nullptr;
  cWindow* mButtons[2] = {};
  cTextWindow* mText = nullptr;
  cSliderWindow* mSlider = nullptr;
  cTextInputWindow* mInput = nullptr;
  cWindow* mWide = nullptr;
};
struct cOtherOwner {
  cWindow* mWindow = nullptr;
};

int gClicks = 0;
intptr_t gClickData = 0;
void onClick(cWindow*, intptr_t data) {
  ++gClicks;
  gClickData = data;
}
void onSlide(cSliderWindow*, float) {}
void onType(int, const char*) {}

// clang-format off
constexpr cWindowRow kRows[] = {
    {.keep = keep<&cOwner::mFrame>, .kind = eRowKind::kFrame, .depth = 0,
     .rect = {centred(200, 10), fromEnd(100), 200, 80}, .text = L"Başlık", .font = eRowFont::k9},
    {.keep = keep<&cOwner::mPanel>, .rect = {centredWhole(51), fromEnd(20), 51, 12}, .colour = 0x80102030,
     .picture = eRowPicture::kNone},
    {.keep = keep<&cOwner::mCorner>, .depth = 2, .rect = {0, 0, kWholeRoom, kWholeRoom}},
    {.keep = keep<&cOwner::mButtons, 1>, .kind = eRowKind::kIconButton, .rect = {4, 4, 16, 16},
     .piece = skin::kCancelButton, .onClick = onClick, .data = 77, .id = "CANCEL"},
    {.keep = keep<&cOwner::mText>, .kind = eRowKind::kTextWindow, .rect = {4, 24, 100, 20},
     .maxLines = 3, .line = L"ilk satır"},
    {.keep = keep<&cOwner::mSlider>, .kind = eRowKind::kSlider, .rect = {110, 24, 60, 16},
     .onSlide = onSlide},
    {.keep = keep<&cOwner::mInput>, .kind = eRowKind::kTextInput, .rect = {4, 44, 100, 16}, .onType = onType,
     .maxLength = 12},
    // Wider than the screen: it stays at the start.
    {.keep = keep<&cOwner::mWide>, .depth = 0, .rect = {centredWhole(2000), 0, 2000, 10}, .visible = false},
};
// clang-format on
constexpr cWindowTable kTable{"test", kRows};

class WindowTableTest : public cUITest {
 protected:
  void SetUp() override {
    cUITest::SetUp();
    mLog.start();
    gClicks = 0;
    gClickData = 0;
  }
  cLogCapture mLog;
};

TEST_F(WindowTableTest, AnchorsPlaceRowsInTheirParentsRooms) {
  // At 1024 x 768: the frame centred 10 right of the middle, 100 above the bottom; the panel centred on whole
  // pixels ((200 - 51) / 2 = 74.5 becomes 75), 20 above the frame's bottom; the corner the panel's whole
  // room.
  const std::vector<cRect> places = placeRows(kTable, 1024, 768);
  EXPECT_EQ(places[0].x, 422.0f);
  EXPECT_EQ(places[0].y, 668.0f);
  EXPECT_EQ(places[1].x, 75.0f);
  EXPECT_EQ(places[1].y, 60.0f);
  EXPECT_EQ(places[2].right - places[2].x, 51.0f);
  EXPECT_EQ(places[2].bottom - places[2].y, 12.0f);
  EXPECT_EQ(places[7].x, 0.0f);
  EXPECT_EQ(parentRow(kTable, 2), 1);
  EXPECT_EQ(parentRow(kTable, 3), 0) << "back one level after the grandchild";
  EXPECT_EQ(parentRow(kTable, 7), -1);
  const cRect corner = rowScreenRect(kTable, 2);
  EXPECT_EQ(corner.x, 497.0f);
  EXPECT_EQ(corner.y, 728.0f);
  EXPECT_EQ(findRow(kTable, keep<&cOwner::mButtons, 1>), 3);
  EXPECT_EQ(findRow(kTable, keep<&cOwner::mButtons, 0>), -1);

  // The built windows stand where the places say, under their parents.
  cOwner owner;
  ASSERT_TRUE(buildWindows(kTable, owner));
  EXPECT_EQ(owner.mFrame->mRect.x, 422.0f);
  EXPECT_EQ(owner.mPanel->mParent, owner.mFrame);
  EXPECT_EQ(owner.mCorner->mParent, owner.mPanel);
  EXPECT_EQ(owner.mButtons[1]->mParent, owner.mFrame);
  EXPECT_EQ(owner.mCorner->mRect.right, 51.0f);
  EXPECT_EQ(kUIManager.mNewWindows.end() -
                std::find(kUIManager.mNewWindows.begin(), kUIManager.mNewWindows.end(), owner.mFrame),
            2)
      << "the two top-level windows join at the next frame, in order";
}

TEST_F(WindowTableTest, EachKindMakesItsWindowWithItsLook) {
  cOwner owner;
  ASSERT_TRUE(buildWindows(kTable, owner));
  // A frame with a text draws its caption bar, in white on white over the skin.
  EXPECT_EQ(owner.mFrame->mCaption, 1);
  EXPECT_EQ(owner.mFrame->mText, L"Başlık");
  EXPECT_EQ(owner.mFrame->mColor, 0xFFFFFFFFu);
  EXPECT_EQ(owner.mFrame->mTextColor, 0xFFFFFFFFu);
  EXPECT_EQ(owner.mFrame->getFont(), kFontManager.mVerdana9);
  EXPECT_EQ(owner.mFrame->mTexture, skin());
  // A plain window keeps its own colour, no picture and a black caption colour.
  EXPECT_EQ(owner.mPanel->mColor, 0x80102030u);
  EXPECT_EQ(owner.mPanel->mTextColor, 0xFF000000u);
  EXPECT_FALSE(owner.mPanel->mTexture);
  // The icon button shows its piece, carries its word and its id.
  const cWindow* cancel = owner.mButtons[1];
  EXPECT_FLOAT_EQ(cancel->mTexCoords[cWindow::kTopLeft], skin::kCancelButton.x / 1024.5f);
  EXPECT_FLOAT_EQ(cancel->mTexCoords[cWindow::kBottomRight + 1],
                  (skin::kCancelButton.y + skin::kCancelButton.h) / 1023.5f);
  EXPECT_EQ(cancel->mClickData, 77);
  EXPECT_EQ(cancel->mUserData[0], 77);
  EXPECT_EQ(cancel->mId, static_cast<int>(cThisPlatform::stringCrc("CANCEL")));
  // The text window: no background, its line limit and its first line in the text colour.
  EXPECT_EQ(owner.mText->mColor, 0u);
  EXPECT_EQ(owner.mText->mMaxLines, 3);
  ASSERT_EQ(owner.mText->getLineCount(), 1);
  EXPECT_EQ(owner.mText->mLines[0].mBlock.mColour, 0xFFFFFFFFu);
  EXPECT_EQ(owner.mSlider->mOnChange, onSlide);
  EXPECT_EQ(owner.mInput->mOnChange, onType);
  EXPECT_EQ(owner.mInput->mMaxLength, 12);
  EXPECT_FALSE(owner.mWide->mVisible);
}

TEST_F(WindowTableTest, ARowThatCannotStandOrBeKeptIsLoggedAndLeftOut) {
  static constexpr cWindowRow kBroken[] = {
      {.keep = keep<&cOwner::mFrame>, .kind = eRowKind::kFrame, .depth = 0, .rect = {0, 0, 100, 100}},
      // A row two levels down with no row one level down above it, a plain window for a slider's member, a
      // member of another owner.
      {.keep = keep<&cOwner::mCorner>, .depth = 2, .rect = {0, 0, 10, 10}},
      {.keep = keep<&cOwner::mSlider>, .rect = {0, 0, 10, 10}},
      {.keep = keep<&cOtherOwner::mWindow>, .rect = {0, 0, 10, 10}},
      {.keep = keep<&cOwner::mPanel>, .rect = {0, 0, 10, 10}},
  };
  cOwner owner;
  EXPECT_FALSE(buildWindows(cWindowTable{"broken", kBroken}, owner));
  EXPECT_EQ(owner.mSlider, nullptr);
  EXPECT_EQ(owner.mCorner, nullptr);
  EXPECT_TRUE(mLog.contains(kLogError, "Window table 'broken': row 1 has no window to stand in."));
  EXPECT_TRUE(
      mLog.contains(kLogError, "Window table 'broken': row 2 does not fit the member that keeps it."));
  EXPECT_TRUE(
      mLog.contains(kLogError, "Window table 'broken': row 3 does not fit the member that keeps it."));
  ASSERT_NE(owner.mPanel, nullptr) << "the rows after go on";
  EXPECT_EQ(owner.mFrame->getChildCount(), 3u);
}

TEST_F(WindowTableTest, ABuiltRowTakesTheClickAtTheCentreOfItsRectangle) {
  parkWindows();
  cOwner owner;
  ASSERT_TRUE(buildWindows(kTable, owner));
  cScriptedMouse mouse;
  mouse.clickRow(kTable, keep<&cOwner::mButtons, 1>);
  EXPECT_EQ(gClicks, 1);
  EXPECT_EQ(gClickData, 77);
  // Beside it, nothing.
  const cRect button = rowScreenRect(kTable, 3);
  mouse.click(button.right + 2, button.y + 2);
  EXPECT_EQ(gClicks, 1);
}

}  // namespace

namespace {

// Rows that repeat, their windows kept in records, and the fields of drag and drop, click areas and the
// mouse.
struct cRecord {
  cWindow* mIcon = nullptr;
  cDescriptionWindow* mFrame = nullptr;
};
struct cRecordOwner {
  cWindow* mBar = nullptr;
  cRecord mRecords[3];
};

void onDrop(cWindow*, intptr_t, cWindow*) {}

constexpr auto kBarRows = std::to_array<cWindowRow>({
    {.keep = keep<&cRecordOwner::mBar>, .depth = 0, .rect = {10, 10, 32, 32}},
});
constexpr auto kRecordRows = generateRows<6>([](auto index) {
  constexpr size_t i = decltype(index)::value / 2;
  if constexpr (decltype(index)::value % 2 == 0)
    return cWindowRow{.keep = keepIn<&cRecordOwner::mRecords, i, &cRecord::mIcon>,
                      .rect = {static_cast<float>(32 * (i + 1)), 0, 32, 32},
                      .data = static_cast<intptr_t>(i),
                      .dragIcon = true,
                      .acceptsDrop = true,
                      .onDrop = onDrop,
                      .clickOffset = {4, 6},
                      .noClip = true};
  else
    return cWindowRow{.keep = keepIn<&cRecordOwner::mRecords, i, &cRecord::mFrame>,
                      .kind = eRowKind::kDescription,
                      .rect = {0, 0, 8, 8},
                      .mouseTransparent = true};
});

}  // namespace

TEST_F(WindowTableTest, RepeatedRowsKeepTheirWindowsInRecordsWithTheirDragAndClickFields) {
  constexpr auto rows = joinRows(kBarRows, kRecordRows);
  static_assert(rows.size() == 7);
  const cWindowTable table{"records", rows};
  cRecordOwner owner;
  ASSERT_TRUE(buildWindows(table, owner));
  for (size_t i = 0; i < 3; ++i) {
    const cWindow* icon = owner.mRecords[i].mIcon;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->mParent, owner.mBar);
    EXPECT_EQ(icon->mRect.x, 32.0f * (i + 1));
    EXPECT_EQ(icon->mDragData, static_cast<intptr_t>(i));
    EXPECT_EQ(icon->mDragIcon, 1);
    EXPECT_EQ(icon->mAcceptsDrop, 1);
    EXPECT_EQ(icon->mOnDrop, &onDrop);
    EXPECT_EQ(icon->mClickOffsetX, 4.0f);
    EXPECT_EQ(icon->mClickOffsetY, 6.0f);
    EXPECT_EQ(icon->mNoClip, 1);
    ASSERT_NE(owner.mRecords[i].mFrame, nullptr);
    EXPECT_EQ(owner.mRecords[i].mFrame->mMouseTransparent, 1);
  }
  EXPECT_TRUE(isClickable(rows[1]));
  EXPECT_FALSE(isClickable(rows[2])) << "a mouse-transparent row";
}

namespace {

// A grid row: its cells made in order into a member array, each at its place with its own data.
struct cGridOwner {
  cWindow* mFrame = nullptr;
  cWindow* mCells[6] = {};
  cWindow* mAfter = nullptr;
};

constexpr cWindowRow kGridRows[] = {
    {.keep = keep<&cGridOwner::mFrame>, .depth = 0, .rect = {100, 50, 200, 150}},
    {.keep = keep<&cGridOwner::mCells>,
     .kind = eRowKind::kIconButton,
     .rect = {10, 20, 32, 32},
     .grid = {3, 2, 40, 50, 2},
     .textColour = 0xFFFFFF00,
     .piece = skin::kCancelButton,
     .onClick = onClick,
     .data = 100,
     .acceptsDrop = true},
    {.keep = keep<&cGridOwner::mAfter>, .rect = {0, 130, 16, 16}},
};
constexpr cWindowTable kGridTable{"grid", kGridRows};

}  // namespace

TEST_F(WindowTableTest, AGridRowFillsItsArrayInOrderAtItsPitchAndEachCellTakesItsClick) {
  parkWindows();
  cGridOwner owner;
  ASSERT_TRUE(buildWindows(kGridTable, owner));
  // Row by row, 40 apart across and 50 down from (10, 20); data from 100 in steps of 2.
  struct cCell {
    float x, y;
    intptr_t data;
  } const expected[] = {{10, 20, 100}, {50, 20, 102}, {90, 20, 104},
                        {10, 70, 106}, {50, 70, 108}, {90, 70, 110}};
  ASSERT_EQ(owner.mFrame->getChildCount(), 7u);
  for (size_t k = 0; k < 6; ++k) {
    const cWindow* cell = owner.mCells[k];
    ASSERT_NE(cell, nullptr) << k;
    EXPECT_EQ(owner.mFrame->mChildren[k], cell) << "made in the array's order";
    EXPECT_EQ((std::vector<float>{cell->mRect.x, cell->mRect.y, cell->mRect.right, cell->mRect.bottom}),
              (std::vector<float>{expected[k].x, expected[k].y, expected[k].x + 32, expected[k].y + 32}))
        << k;
    EXPECT_EQ(cell->mClickData, expected[k].data) << k;
    EXPECT_EQ(cell->mUserData[0], expected[k].data) << k;
    EXPECT_EQ(cell->mDragData, expected[k].data) << k;
    EXPECT_EQ(cell->mTextColor, 0xFFFFFF00u);
    EXPECT_EQ(cell->mAcceptsDrop, 1);
    EXPECT_FLOAT_EQ(cell->mTexCoords[cWindow::kTopLeft], skin::kCancelButton.x / 1024.5f);
  }
  EXPECT_EQ(owner.mFrame->mChildren[6], owner.mAfter) << "the row after the grid follows its cells";

  // The table finds a cell by its element and places it on the screen where the cell stands.
  const cRowCell fifth = findCell(kGridTable, keep<&cGridOwner::mCells, 4>);
  EXPECT_EQ(fifth.row, 1);
  EXPECT_EQ(fifth.cell, 4);
  EXPECT_EQ(findCell(kGridTable, keep<&cGridOwner::mCells>, 2).cell, 2);
  EXPECT_EQ(findCell(kGridTable, keep<&cGridOwner::mCells>, 6).row, -1) << "past the array";
  const cRect screen = rowScreenRect(kGridTable, 1, 4);
  const cRect built = owner.mCells[4]->getScreenRect();
  EXPECT_EQ((std::vector<float>{screen.x, screen.y, screen.right, screen.bottom}),
            (std::vector<float>{built.x, built.y, built.right, built.bottom}));

  // A click at each cell's place reaches that cell with its own data.
  cScriptedMouse mouse;
  mouse.frame();
  for (const size_t k : {4u, 0u, 5u}) {
    mouse.clickRow(kGridTable, findCell(kGridTable, keep<&cGridOwner::mCells>, k));
    EXPECT_EQ(gClickData, expected[k].data) << k;
  }
  EXPECT_EQ(gClicks, 3);
}

TEST_F(WindowTableTest, AGridLargerThanItsArrayOrWithRowsInsideIsLoggedAndStopsAtTheEnd) {
  static constexpr cWindowRow kRows[] = {
      {.keep = keep<&cGridOwner::mFrame>, .depth = 0, .rect = {0, 0, 300, 300}},
      // Eight cells from element 2 of six.
      {.keep = keep<&cGridOwner::mCells, 2>, .rect = {0, 0, 10, 10}, .grid = {4, 2, 10, 10}},
      {.keep = keep<&cGridOwner::mAfter>, .depth = 2, .rect = {0, 0, 5, 5}},
  };
  cGridOwner owner;
  EXPECT_FALSE(buildWindows(cWindowTable{"overfull", kRows}, owner));
  EXPECT_TRUE(
      mLog.contains(kLogError, "Window table 'overfull': row 1 does not fit the member that keeps it."));
  EXPECT_TRUE(mLog.contains(kLogError, "Window table 'overfull': row 2 has no window to stand in."));
  EXPECT_EQ(owner.mCells[0], nullptr);
  EXPECT_EQ(owner.mCells[1], nullptr);
  for (size_t k = 2; k < 6; ++k) EXPECT_NE(owner.mCells[k], nullptr) << k;
  EXPECT_EQ(owner.mAfter, nullptr) << "nothing past the array's end, and nothing inside a cell";
}
