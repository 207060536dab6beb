// The bank, the crafting window and the loot window as a player sees them: filled by the test server's
// scenario through the dispatcher (data/scenarios/bank_craft_loot.txt) with the sample data set's items,
// drawn with its skin, icons and fonts on Mesa's software renderer at 1024 x 768, each checked at its
// pixels. The pictures land in build/<dir>/artefacts: bank_window.jpg, crafting_list.jpg,
// crafting_window.jpg (with the selection described),
// loot_window.jpg and item_windows.jpg (all of them beside the inventory).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/timer.h"
#include "game/game.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/crafting_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/loot_window.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/scenario_player.h"
#include "tests/support/gl_picture_fixture.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

class ItemWindowsGl : public cGlPictureTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGlPictureTest::SetUp());
    kUIManager.mChatWindow->show(false, false);
    kItemDatabase.loadItemDefinitions();

    // The player of the scenario, and its commands played into the windows; the player's answers are
    // given where the scenario waits for them.
    mPlayer = enterScenarioPlayer();
    cScenarioPlayer scenario(ZENTHARA_SOURCE_DIR "/data/scenarios/bank_craft_loot.txt");
    if (const cStep* bank = scenario.playUntilExpect()) {
      kGame.mBankRequested = 1;
      sendWords(commandCode("opvl"), {6001});
      scenario.expect(*bank);
    }
    if (const cStep* loot = scenario.playUntilExpect()) {
      kLootWindow.onLootUse(2);
      scenario.expect(*loot);
    }
    if (const cStep* craft = scenario.playUntilExpect()) {
      kCraftingWindow.onCraft();
      scenario.expect(*craft);
    }
    scenario.playUntilExpect();
    kUIManager.mergeNewWindows();
    kUIManager.mChatWindow->show(false, false);
  }
  void TearDown() override {
    std::erase(kSceneManager.mEntities, mPlayer);
    kGame.mPlayer = nullptr;
    delete mPlayer;
    for (auto& item : kLootWindow.mLootItems) item.reset();
    kItemDatabase.releaseModels();
    cGlPictureTest::TearDown();
  }

  // The windows given (the other item windows hidden), drawn, read back and saved under the name.
  static void showOnly(std::initializer_list<cWindow*> shown) {
    // The tooltip is the manager's to show, where the mouse rests.
    for (cWindow* window : kUIManager.mWindows)
      if (window != static_cast<cWindow*>(kUIManager.mTooltipWindow))
        window->show(std::find(shown.begin(), shown.end(), window) != shown.end(), true);
    for (cWindow* window : shown) kUIManager.bringToFront(window);
  }
  void draw(std::initializer_list<cWindow*> shown, const char* name) {
    showOnly(shown);
    drawUi();
    savePicture(name);
  }

  // How far the pixels of a 32 x 32 cell differ from one another: an icon has shapes, an empty recess not.
  int spread(const cWindow* cell) {
    const cRect r = cell->getScreenRect();
    int lowest = 765, highest = 0;
    for (float y = r.y + 2; y < r.bottom - 2; ++y)
      for (float x = r.x + 2; x < r.right - 2; ++x) {
        const int s = at(x, y).sum();
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
      }
    return highest - lowest;
  }

  cEntity* mPlayer = nullptr;
};

cRect area(float x, float y, float width, float height) {
  cRect r;
  r.set(x, y, width, height);
  return r;
}

bool redCaption(const cColour& c) { return c.r > c.g + 40 && c.r > c.b + 40; }
bool whiteText(const cColour& c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool yellowText(const cColour& c) { return c.r > 150 && c.g > 150 && c.b < 100; }
bool pinkText(const cColour& c) { return c.r > 170 && c.r > c.g + 50 && c.g > 70 && c.b > 70 && c.b < 170; }
bool redText(const cColour& c) { return c.r > 200 && c.g < 60 && c.b < 60; }

TEST_F(ItemWindowsGl, TheBankShowsItsPageOfItemsUnderItsCaption) {
  ASSERT_TRUE(kBankWindow.mBankWindow->mVisible) << "opened by the scenario";
  draw({kBankWindow.mBankWindow}, "bank_window.jpg");
  const cRect frame = kBankWindow.mBankWindow->getScreenRect();
  EXPECT_TRUE(redCaption(at(frame.x + 200, frame.y + 10))) << "the caption bar";
  EXPECT_TRUE(holdsColour(area(frame.x + 17, frame.y + 4, 73, 14), whiteText)) << "\"Banka 1\"";
  for (int k = 0; k < 8; ++k) EXPECT_GT(spread(kBankWindow.mBankCells[k]), 150) << "an item in cell " << k;
  EXPECT_LT(spread(kBankWindow.mBankCells[40]), 60) << "an empty recess";
  EXPECT_TRUE(holdsColour(kBankWindow.mBankCells[3], yellowText)) << "the potions' yellow count";
}

TEST_F(ItemWindowsGl, TheCraftingWindowListsTheRecipesInTheirColoursAndDescribesTheSelection) {
  cWindow* craft = kCraftingWindow.mCraftWindow;
  ASSERT_NE(craft, nullptr);
  showOnly({});
  kCraftingWindow.toggleCraftWindow();
  draw({craft}, "crafting_list.jpg");
  const cRect list = kCraftingWindow.mRecipeList->getScreenRect();
  const cRect firstLine = area(list.x, list.y, list.right - list.x, 12);
  const cRect thirdLine = area(list.x, list.y + 24, list.right - list.x, 14);
  EXPECT_TRUE(holdsColour(firstLine, yellowText)) << "the selected recipe";
  EXPECT_TRUE(holdsColour(thirdLine, pinkText)) << "a recipe whose materials the bag lacks";
  EXPECT_TRUE(holdsColour(kCraftingWindow.mRecipeTitle, whiteText));
  EXPECT_EQ(kCraftingWindow.mRecipeTitle->mLines.back().mBlock.mText, "Silahtar (12)");
  // Resting on the list shows the selection's product.
  hover(list.x + 10, list.y + 6);
  draw({craft}, "crafting_window.jpg");
  EXPECT_EQ(kUIManager.mTooltipOwner, kCraftingWindow.mRecipeList);
  const cRect tip = static_cast<cWindow*>(kUIManager.mTooltipWindow)->getScreenRect();
  EXPECT_TRUE(holdsColour(tip, whiteText)) << "the tooltip's lines";
  const cRect frame = craft->getScreenRect();
  EXPECT_TRUE(redCaption(at(frame.x + 150, frame.y + 8)));
}

TEST_F(ItemWindowsGl, TheLootWindowShowsWhatIsLeftWithRedCounts) {
  ASSERT_TRUE(kLootWindow.mLootWindow->mVisible);
  draw({kLootWindow.mLootWindow}, "loot_window.jpg");
  EXPECT_GT(spread(kLootWindow.mLootCells[0]), 150) << "the curved sword";
  EXPECT_LT(spread(kLootWindow.mLootCells[2]), 60) << "the furs were taken";
  EXPECT_LT(spread(kLootWindow.mLootCells[3]), 60) << "an empty place";
  EXPECT_TRUE(holdsColour(kLootWindow.mLootCells[5], redText)) << "three pieces of ore: a red count";
  const cRect frame = kLootWindow.mLootWindow->getScreenRect();
  EXPECT_TRUE(redCaption(at(frame.x + 80, frame.y + 10)));

  kCraftingWindow.mCraftWindow->show(true, false);
  draw({kInventoryWindow.mInventoryWindow, kBankWindow.mBankWindow, kLootWindow.mLootWindow,
        kCraftingWindow.mCraftWindow},
       "item_windows.jpg");
  EXPECT_EQ(kInventoryWindow.cellItem(kInventoryWindow.mCells[22])->mUid, 7010) << "the furs in the bag";
  EXPECT_GT(spread(kInventoryWindow.mCells[22]), 150);
}

}  // namespace
