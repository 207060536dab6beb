// Every window table of the client against the rules all of them keep: rows below the top (every cell of a
// grid row) stand inside their parents, clickable rows shown side by side never overlap (unless the later one
// is marked to win the strip they share), every row is built into the member that keeps it, and every row's
// text, measured in its face, stands inside its rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/game_menus.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_startup.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/crafting_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/loot_window.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"
#include "graphics/font_manager.h"
#include "tests/game/game_fixture.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"

namespace {

// A table, how the client builds it, and the object its rows keep their windows in.
struct cTableCase {
  const cWindowTable& table;
  std::function<bool()> build;
  const void* owner;
};

// Every window table of the client; a new table joins here.
std::vector<cTableCase> allTables() {
  return {
      {cUIManager::standardWindowTable(),
       [] { return buildWindows(cUIManager::standardWindowTable(), kUIManager, eJoin::kAtOnce); },
       &kUIManager},
      {cModuleStartup::developerBarTable(),
       [] { return buildWindows(cModuleStartup::developerBarTable(), kModuleStartup); }, &kModuleStartup},
      {cGameMenus::windowTable(), [] { return buildWindows(cGameMenus::windowTable(), kGame.mMenus); },
       &kGame.mMenus},
      // The item windows.
      {cInventoryWindow::windowTable(),
       [] { return buildWindows(cInventoryWindow::windowTable(), kInventoryWindow); }, &kInventoryWindow},
      {cShopWindow::windowTable(), [] { return buildWindows(cShopWindow::windowTable(), kShopWindow); },
       &kShopWindow},
      {cTradeWindow::windowTable(), [] { return buildWindows(cTradeWindow::windowTable(), kTradeWindow); },
       &kTradeWindow},
      {cBankWindow::bankWindowTable(),
       [] { return buildWindows(cBankWindow::bankWindowTable(), kBankWindow); }, &kBankWindow},
      {cLootWindow::lootWindowTable(),
       [] { return buildWindows(cLootWindow::lootWindowTable(), kLootWindow); }, &kLootWindow},
      {cCraftingWindow::craftWindowTable(),
       [] { return buildWindows(cCraftingWindow::craftWindowTable(), kCraftingWindow); }, &kCraftingWindow},
      // The chat and the help book.
      {cChat::windowTable(), [] { return buildWindows(cChat::windowTable(), kChat); }, &kChat},
      {cChat::lastingWindowTable(), [] { return buildWindows(cChat::lastingWindowTable(), kChat); }, &kChat},
      {cHelpWindow::windowTable(), [] { return buildWindows(cHelpWindow::windowTable(), kHelpWindow); },
       &kHelpWindow},
      // The character windows.
      {cCharacterWindow::windowTable(),
       [] { return buildWindows(cCharacterWindow::windowTable(), kCharacterWindow); }, &kCharacterWindow},
      {cQuestWindow::windowTable(), [] { return buildWindows(cQuestWindow::windowTable(), kQuestWindow); },
       &kQuestWindow},
      {cQuickBar::windowTable(), [] { return buildWindows(cQuickBar::windowTable(), kQuickBar); },
       &kQuickBar},
      {cSkillWindow::windowTable(), [] { return buildWindows(cSkillWindow::windowTable(), kSkillWindow); },
       &kSkillWindow},
      // Character selection and creation.
      {cModuleCharsel::windowTable(),
       [] { return buildWindows(cModuleCharsel::windowTable(), kModuleCharsel); }, &kModuleCharsel},
      {cModuleChargen::windowTable(),
       [] { return buildWindows(cModuleChargen::windowTable(), kModuleChargen); }, &kModuleChargen},
  };
}

float widthOf(const cRect& r) { return r.right - r.x; }
float heightOf(const cRect& r) { return r.bottom - r.y; }

bool overlap(const cRect& a, const cRect& b) {
  return a.x < b.right && b.x < a.right && a.y < b.bottom && b.y < a.bottom;
}

// The part of the row's rectangle a left click counts in.
cRect clickArea(const cWindowRow& row, cRect r) {
  r.x += row.clickOffset.x;
  r.y += row.clickOffset.y;
  return r;
}

// The rectangles of the windows a row makes, in its parent's frame: one, or a grid row's cells.
std::vector<cRect> cellsOf(const cWindowTable& table, const std::vector<cRect>& places, size_t i) {
  std::vector<cRect> cells;
  for (int cell = 0; cell < table.rows[i].cellCount(); ++cell)
    cells.push_back(cellRect(table.rows[i], places[i], cell));
  return cells;
}

std::string rowName(const cWindowTable& table, size_t i) {
  std::string name = std::string(table.name) + " row " + std::to_string(i);
  if (const wchar_t* text = table.rows[i].text)
    name += " (" + std::string(text, text + std::wcslen(text)) + ")";
  return name;
}

class WindowTablesTest : public cGameTest {};

TEST_F(WindowTablesTest, EveryTableKeepsTheLayoutRules) {
  // Rows that start hidden stay out of the overlap rule: their owners place them as they show them (the game
  // loop's help button). Rows drawn unclipped may stand beyond their parents (the chat's tabs and filter
  // toggles hang over their windows' edges, the quickbar's slots stand beside its handle), and clickable rows
  // must not overlap where their clicks count.
  for (const auto& [screenWidth, screenHeight] : {std::pair{1024.0f, 768.0f}, std::pair{800.0f, 600.0f}}) {
    for (const cTableCase& c : allTables()) {
      const cWindowTable& table = c.table;
      ASSERT_FALSE(table.rows.empty()) << table.name;
      EXPECT_EQ(table.rows[0].depth, 0) << table.name << " starts with a top-level window";
      const std::vector<cRect> places = placeRows(table, screenWidth, screenHeight);
      for (size_t i = 0; i < table.rows.size(); ++i) {
        const int parent = parentRow(table, i);
        if (table.rows[i].depth == 0) continue;
        ASSERT_GE(parent, 0) << rowName(table, i) << " has no parent";
        const cRect& room = places[parent];
        const std::vector<cRect> cells = cellsOf(table, places, i);
        for (size_t k = 0; k < cells.size(); ++k) {
          const cRect& r = cells[k];
          EXPECT_TRUE(table.rows[i].noClip ||
                      (r.x >= 0 && r.y >= 0 && r.right <= widthOf(room) && r.bottom <= heightOf(room)))
              << rowName(table, i) << " cell " << k << " at " << r.x << ", " << r.y << " - " << r.right
              << ", " << r.bottom << " leaves its parent of " << widthOf(room) << " x " << heightOf(room)
              << " at " << screenWidth << " x " << screenHeight;
          // A grid's own cells side by side; the earlier rows below.
          if (!table.rows[i].visible || !isClickable(table.rows[i])) continue;
          for (size_t l = 0; l < k; ++l)
            EXPECT_FALSE(overlap(cells[k], cells[l])) << rowName(table, i) << " cells " << l << " and " << k;
        }
        for (size_t j = 0; j < i; ++j) {
          const bool bothShown = table.rows[i].visible && table.rows[j].visible;
          if (parentRow(table, j) != parent || !bothShown) continue;
          if (!isClickable(table.rows[i]) || !isClickable(table.rows[j])) continue;
          if (table.rows[i].overlapsEarlier) continue;  // the later row wins the shared strip
          for (const cRect& r : cells)
            for (const cRect& earlier : cellsOf(table, places, j))
              EXPECT_FALSE(overlap(clickArea(table.rows[i], r), clickArea(table.rows[j], earlier)))
                  << rowName(table, i) << " overlaps " << rowName(table, j);
        }
      }
    }
  }
}

TEST_F(WindowTablesTest, EveryRowIsBuiltIntoTheMemberThatKeepsItAndNoMemberKeepsTwo) {
  for (const cTableCase& c : allTables()) {
    EXPECT_TRUE(c.build()) << c.table.name;
    std::set<std::pair<const void*, size_t>> kept;  // member and element
    for (size_t i = 0; i < c.table.rows.size(); ++i) {
      const cKeep* keep = c.table.rows[i].keep;
      if (!keep) continue;
      for (int cell = 0; cell < c.table.rows[i].cellCount(); ++cell) {
        const size_t element = keep->index + static_cast<size_t>(cell);
        EXPECT_TRUE(kept.insert({keep->member, element}).second)
            << rowName(c.table, i) << " cell " << cell << " shares its member";
        EXPECT_NE(keep->findAt(c.owner, element), nullptr) << rowName(c.table, i) << " cell " << cell;
      }
    }
  }
  EXPECT_FALSE(mLog.contains(kLogError, "Window table")) << "no row fell out";
}

// The same with the standard fonts loaded from the DejaVu faces the sample data set ships.
class WindowTextTest : public cGameUiTest {
 protected:
  void SetUp() override {
    cGameUiTest::SetUp();
    std::filesystem::create_directories(mDir.path() / "base/fonts");
    std::filesystem::copy_file(ZENTHARA_FONT_DIR "/DejaVuSans.ttf", mDir.path() / "base/fonts/verdana.ttf");
    std::filesystem::copy_file(ZENTHARA_FONT_DIR "/DejaVuSans-Bold.ttf",
                               mDir.path() / "base/fonts/verdanab.ttf");
    ASSERT_TRUE(kFontManager.init());
  }
};

// Where a text's ink stands, relative to the pen's start and the baseline; and its advances' sum.
struct cInk {
  float left = 0, right = 0, top = 0, bottom = 0, advance = 0;
};
cInk inkOf(const std::vector<cGlyph>& glyphs) {
  cInk ink{1e9f, -1e9f, 1e9f, -1e9f, 0};
  for (const cGlyph& g : glyphs) {
    if (g.mHeight > 0) {  // blanks show nothing
      ink.left = std::min(ink.left, ink.advance + g.mLeftBearing);
      // The last column and row of a glyph's quad are its one-texel margin.
      ink.right = std::max(ink.right, ink.advance + g.mLeftBearing + g.mWidth - 1);
      ink.top = std::min(ink.top, g.mTopOffset);
      ink.bottom = std::max(ink.bottom, g.mTopOffset + g.mHeight - 1);
    }
    ink.advance += g.mAdvance;
  }
  if (ink.left > ink.right) ink = {};
  return ink;
}

// A row drawn over its earlier siblings: a picture or colour that shows.
bool coversSiblings(const cWindowRow& row) {
  if (!row.visible || row.picture == eRowPicture::kNone) return false;
  if (row.kind == eRowKind::kLabel || row.kind == eRowKind::kTextButton ||
      row.kind == eRowKind::kTextWindow || row.kind == eRowKind::kTextInput)
    return row.colour.value_or(0) >> 24 != 0;
  return row.colour.value_or(0xFFFFFFFF) >> 24 != 0;
}

TEST_F(WindowTextTest, EveryRowsTextFitsItsRectangleInItsFaceAndNoLaterRowCoversIt) {
  // A caption stands at 4 + its offset from the left and its baseline at the face's size + 2 + its offset
  // from the top; a frame's caption 18 in, on the bar that grows with it, clear of the far corner tile; a
  // text window's first line inside its margins unless it wraps. A text input either cuts its text (and
  // scrolls with the caret) or holds its longest text of the face's widest letter. A row's text may not run
  // past its rectangle, nor under a later sibling that draws over it.
  constexpr float kCaptionInset = 4, kFrameCaptionInset = 18, kTile = 16, kMarginX = 4, kMarginY = 2;
  for (const auto& [screenWidth, screenHeight] : {std::pair{1024.0f, 768.0f}, std::pair{800.0f, 600.0f}}) {
    for (const cTableCase& c : allTables()) {
      const cWindowTable& table = c.table;
      const std::vector<cRect> places = placeRows(table, screenWidth, screenHeight);
      for (size_t i = 0; i < table.rows.size(); ++i) {
        const cWindowRow& row = table.rows[i];
        const cFontPtr& font = rowFont(row.font);
        ASSERT_TRUE(font);
        const cRect& r = places[i];
        const std::string where = rowName(table, i) + " at " + std::to_string(int(screenWidth));
        std::vector<cGlyph> glyphs;
        if (row.kind == eRowKind::kTextInput) {
          if (row.clipText) continue;
          font->measureText(L"W", glyphs);
          const float longest = font->getTextWidth() * float(row.maxLength > 0 ? row.maxLength : 48);
          EXPECT_LE(longest, widthOf(r) - 2 * kCaptionInset)
              << where << ": a long text runs out of the field";
          continue;
        }
        if (row.kind == eRowKind::kSlider) continue;  // a slider shows no caption
        const wchar_t* text = row.kind == eRowKind::kTextWindow ? row.line : row.text;
        if (!text || !*text) continue;
        if (row.kind == eRowKind::kTextWindow && row.clipText) continue;  // it wraps
        font->measureText(text, glyphs);
        const cInk ink = inkOf(glyphs);
        EXPECT_FLOAT_EQ(ink.advance, font->getTextWidth()) << where;
        // The ink's rectangle in the parent's frame.
        float left = r.x, top = r.y, room = widthOf(r);
        if (row.kind == eRowKind::kFrame) {
          left += kFrameCaptionInset + row.textOffset.x;
          room -= kFrameCaptionInset + row.textOffset.x + kTile;
          top += 4 + font->getTextHeight() + row.textOffset.y;
        } else if (row.kind == eRowKind::kTextWindow) {
          left += kMarginX;
          room -= 2 * kMarginX;
          top += font->mSize + kMarginY;
        } else {
          left += kCaptionInset + row.textOffset.x;
          room -= 2 * kCaptionInset + row.textOffset.x;
          top += font->mSize + 2 + row.textOffset.y;
        }
        cRect shown;
        shown.set(left + ink.left, top + ink.top, ink.right - ink.left, ink.bottom - ink.top);
        EXPECT_LE(ink.advance, room) << where << ": " << ink.advance << " px of text in " << room;
        if (row.kind != eRowKind::kFrame) {
          EXPECT_TRUE(shown.x >= r.x && shown.right <= r.right && shown.y >= r.y && shown.bottom <= r.bottom)
              << where << ": its ink at " << shown.x << ", " << shown.y << " - " << shown.right << ", "
              << shown.bottom << " leaves " << r.x << ", " << r.y << " - " << r.right << ", " << r.bottom;
        }
        const int parent = parentRow(table, i);
        for (size_t j = i + 1; j < table.rows.size(); ++j) {
          if (row.depth == 0 || parentRow(table, j) != parent || !coversSiblings(table.rows[j])) continue;
          if (!row.visible || table.rows[j].visible != row.visible) continue;
          for (const cRect& later : cellsOf(table, places, j))
            EXPECT_FALSE(overlap(shown, later)) << where << ": its text lies under " << rowName(table, j);
        }
      }
    }
  }
}

}  // namespace
