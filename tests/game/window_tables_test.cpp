// Every window table of the client against the rules all of them keep: rows below the top stand inside
// their parents, clickable rows shown side by side never overlap, and every row is built into the member
// that keeps it.
#include <gtest/gtest.h>

#include <cwchar>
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
#include "gamewindows/items/item_manager.h"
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
      {cItemManager::windowTable(), [] { return buildWindows(cItemManager::windowTable(), kItemManager); },
       &kItemManager},
      {cItemManager::shopWindowTable(),
       [] { return buildWindows(cItemManager::shopWindowTable(), kItemManager); }, &kItemManager},
      {cItemManager::tradeWindowTable(),
       [] { return buildWindows(cItemManager::tradeWindowTable(), kItemManager); }, &kItemManager},
      {cItemManager::bankWindowTable(),
       [] { return buildWindows(cItemManager::bankWindowTable(), kItemManager); }, &kItemManager},
      {cItemManager::lootWindowTable(),
       [] { return buildWindows(cItemManager::lootWindowTable(), kItemManager); }, &kItemManager},
      {cItemManager::craftWindowTable(),
       [] { return buildWindows(cItemManager::craftWindowTable(), kItemManager); }, &kItemManager},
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
      {cModuleCharsel::windowTable(), [] { return buildWindows(cModuleCharsel::windowTable(), kModuleCharsel); },
       &kModuleCharsel},
      {cModuleChargen::windowTable(), [] { return buildWindows(cModuleChargen::windowTable(), kModuleChargen); },
       &kModuleChargen},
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
        const cRect& r = places[i];
        const cRect& room = places[parent];
        EXPECT_TRUE(table.rows[i].noClip ||
                    (r.x >= 0 && r.y >= 0 && r.right <= widthOf(room) && r.bottom <= heightOf(room)))
            << rowName(table, i) << " at " << r.x << ", " << r.y << " - " << r.right << ", " << r.bottom
            << " leaves its parent of " << widthOf(room) << " x " << heightOf(room) << " at " << screenWidth
            << " x " << screenHeight;
        for (size_t j = 0; j < i; ++j) {
          const bool bothShown = table.rows[i].visible && table.rows[j].visible;
          if (parentRow(table, j) != parent || !bothShown) continue;
          if (!isClickable(table.rows[i]) || !isClickable(table.rows[j])) continue;
          EXPECT_FALSE(overlap(clickArea(table.rows[i], r), clickArea(table.rows[j], places[j])))
              << rowName(table, i) << " overlaps " << rowName(table, j);
        }
      }
    }
  }
}

TEST_F(WindowTablesTest, EveryRowIsBuiltIntoTheMemberThatKeepsItAndNoMemberKeepsTwo) {
  for (const cTableCase& c : allTables()) {
    EXPECT_TRUE(c.build()) << c.table.name;
    std::set<const cKeep*> keeps;
    for (size_t i = 0; i < c.table.rows.size(); ++i) {
      const cKeep* keep = c.table.rows[i].keep;
      if (!keep) continue;
      EXPECT_TRUE(keeps.insert(keep).second) << rowName(c.table, i) << " shares its member";
      EXPECT_NE(keep->find(c.owner), nullptr) << rowName(c.table, i);
    }
  }
  EXPECT_FALSE(mLog.contains(kLogError, "Window table")) << "no row fell out";
}

}  // namespace
