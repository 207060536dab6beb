// The test server's scenario of the item windows (data/scenarios/bank_craft_loot.txt) played through the
// dispatcher into the bank, the crafting window and the loot window with the sample data set's database:
// each window is filled as the server's commands say, and the player's clicks give the answers the scenario
// expects.
#include <gtest/gtest.h>

#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "tests/gamewindows/item_windows_fixture.h"
#include "tests/gamewindows/scenario_player.h"
#include "ui/windows/text_window.h"

namespace {

class BankCraftLootScenarioTest : public cItemWindowsTest {
 public:
  void SetUp() override {
    cItemWindowsTest::SetUp();
    mPlayer->mId = kGame.mOwnServerId = 1001;
  }
};

TEST_F(BankCraftLootScenarioTest, TheServersCommandsFillTheBankTheRecipesAndTheLoot) {
  cScenarioPlayer scenario(ZENTHARA_SOURCE_DIR "/data/scenarios/bank_craft_loot.txt");
  const cStep* bank = scenario.playUntilExpect();
  ASSERT_NE(bank, nullptr);
  // The bag and both bank pages hold their items; the recipes are in their kinds' lists.
  EXPECT_EQ(mPlayer->mBagItems.size(), 9u);
  EXPECT_EQ(mPlayer->mBankItems.size(), 11u);
  EXPECT_EQ(kInventoryWindow.mCells[13]->mText, L"5");
  for (int kind = 0; kind < kCraftKindCount; ++kind)
    EXPECT_FALSE(kCraftingWindow.mRecipeLists[kind].empty()) << kCraftNames[kind];
  EXPECT_EQ(kCraftingWindow.mRecipeLists[0].size(), 3u);
  ASSERT_EQ(kCraftingWindow.mRecipeList->mLines.size(), 3u);
  EXPECT_EQ(kCraftingWindow.mRecipeList->mLines[1].mBlock.mText, "Alevli Keskin Kılıç ");
  EXPECT_EQ(kCraftingWindow.mRecipeList->mLines[2].mBlock.mColour, 0xFFFF7777u)
      << "the sturdy steel sword needs six pieces of iron ore, the bag holds five";

  // The player asks the banker; the server opens the bank.
  kGame.mBankRequested = 1;
  sendWords(commandCode("opvl"), {6001});
  scenario.expect(*bank);
  const cStep* loot = scenario.playUntilExpect();
  ASSERT_NE(loot, nullptr);
  EXPECT_TRUE(kBankWindow.mBankWindow->mVisible);
  const cItem* first = kInventoryWindow.cellItem(kBankWindow.mBankCells[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mUid, kSteelSword);
  EXPECT_EQ(kBankWindow.mBankCells[3]->mText, L"10");
  kBankWindow.onBankNextPage();
  ASSERT_NE(kInventoryWindow.cellItem(kBankWindow.mBankCells[2]), nullptr);
  EXPECT_EQ(kInventoryWindow.cellItem(kBankWindow.mBankCells[2])->mUid, 6012);
  kBankWindow.onBankPrevPage();

  // The box's loot; the player takes the furs with a right click.
  EXPECT_TRUE(kLootWindow.mLootWindow->mVisible);
  EXPECT_EQ(kLootWindow.mLootSourceId, 31);
  EXPECT_EQ(kLootWindow.lootItem(3), nullptr);
  ASSERT_NE(kLootWindow.lootItem(2), nullptr);
  EXPECT_EQ(kLootWindow.mLootCells[2]->mText, L"4");
  kLootWindow.mLootWindow->show(true, false);
  kBankWindow.mBankWindow->show(false, false);
  mMouse->frame();
  rightClick(lootCell(2));
  scenario.expect(*loot);
  const cStep* craft = scenario.playUntilExpect();
  ASSERT_NE(craft, nullptr);
  EXPECT_EQ(kLootWindow.lootItem(2), nullptr);
  ASSERT_NE(kInventoryWindow.cellItem(kInventoryWindow.mCells[22]), nullptr) << "the bag's first free cell";
  EXPECT_EQ(kInventoryWindow.cellItem(kInventoryWindow.mCells[22])->mUid, 7010);

  // The player opens the crafting window (in front of the character sheet) and crafts the first recipe.
  kCraftingWindow.toggleCraftWindow();
  kLootWindow.mLootWindow->show(false, false);
  mMouse->frame();
  clickRow(cCraftingWindow::craftWindowTable(), keep<&cCraftingWindow::mCraftButton>);
  scenario.expect(*craft);
  EXPECT_EQ(scenario.playUntilExpect(), nullptr);
  EXPECT_EQ(findItemBySuid(mPlayer, 100)->mCount, 1);
  EXPECT_EQ(findItemBySuid(mPlayer, 105), nullptr);
  EXPECT_EQ(kInventoryWindow.cellItem(kInventoryWindow.mCells[30])->mUid, kSteelSword);
  EXPECT_EQ(kCraftingWindow.mRecipeList->mLines[0].mBlock.mColour, 0xFFFFFF00u);
  EXPECT_EQ(kCraftingWindow.mRecipeList->mLines[1].mBlock.mColour, 0xFFFFFFFFu);
  EXPECT_TRUE(scenario.unexpected().empty());
}

}  // namespace
