// The bank, the crafting window and the loot window as the player uses them beside the inventory, clicked
// and dragged through the user-interface manager: the bank's pages and the request rule, crafting's
// material check, list colours, cyclic kinds, craft and the forget question, and taking loot by drag and by
// right click, with a full bag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "game/modules/module_startup.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_database.h"
#include "net/client_commands.h"
#include "tests/gamewindows/item_windows_fixture.h"
#include "ui/skin_pieces.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

using B = cBankWindow;
using C = cCraftingWindow;
using L = cLootWindow;

// cRect stores its right and bottom edges, so they are turned into width and height to compare
// with the x, y, width, height lists in the tests.
std::vector<float> rectOf(const cRect& r) { return {r.x, r.y, r.right - r.x, r.bottom - r.y}; }

// ---- the bank

class BankTest : public cItemWindowsTest {};

// Ties three views of the bank together: the places in the window table, the cells the hit test
// finds there, and the slot numbers the cells carry.
TEST_F(BankTest, TheWindowAndItsCellsStandWhereTheGamePutsThem) {
  const cWindowTable& table = B::bankWindowTable();
  const std::vector<cRect> places = placeRows(table, 1024, 768);
  EXPECT_EQ(rectOf(places[findRow(table, keep<&B::mBankWindow>)]), (std::vector<float>{120, 150, 300, 300}));
  // A child's place is relative to its parent: x 95 lies left of the window's own 120, so on a
  // screen of this size the button appears at 215, 154.
  EXPECT_EQ(rectOf(places[findRow(table, keep<&B::mBankPrevButton>)]), (std::vector<float>{95, 4, 16, 16}));
  EXPECT_EQ(rectOf(places[findRow(table, keep<&B::mBankNextButton>)]), (std::vector<float>{112, 4, 16, 16}));
  EXPECT_EQ(rectOf(places[findRow(table, keep<&B::mBankCloseButton>)]), (std::vector<float>{269, 4, 16, 16}));
  EXPECT_EQ(kBankWindow.mBankWindow->mText, L"Banka 1");
  EXPECT_FALSE(kBankWindow.mBankWindow->mVisible);
  // Under the table's place of every cell the hit test finds that cell of the bank, slot k + 37 on the first
  // page.
  openBank();
  mMouse->frame();
  for (int k = 0; k < B::kBankCellCount; ++k) {
    EXPECT_EQ(mMouse->windowAt(bankCell(k)), kBankWindow.mBankCells[k]) << k;
    // mUserData[0] holds the item slot a cell stands for. Drags send this number, so it must
    // follow the page shown.
    EXPECT_EQ(kBankWindow.mBankCells[k]->mUserData[0], SLOT_BANK_FIRST + k) << k;
  }
}

// The first page covers slots 37 to 100 and the second 101 to 164. Items lie in the first and last
// slot of both, so an error of one in the page arithmetic shows up at once.
TEST_F(BankTest, PagesShowTheirSixtyFourSlotsAndTheButtonsStopAtEitherEnd) {
  give(kSword, 1, 37);
  give(kIronOre, 2, 100, 20);
  give(kIronHelmet, 3, 101);
  give(kSmallPotion, 4, 164, 3);
  // Slot 38 is cell 1 of the first page, and its counterpart on the second, slot 102, stays empty.
  // That pair reveals a cell that keeps its old item after a page change.
  give(kSword, 5, 38);
  openBank();
  mMouse->frame();
  // Gives the serial id of the item in a cell, or 0 for an empty cell; the ids given above start
  // at 1, so the two cannot be confused.
  const auto shown = [](int k) {
    const cItem* item = kInventoryWindow.cellItem(kBankWindow.mBankCells[k]);
    return item ? item->mSuid : 0;
  };
  EXPECT_EQ(shown(0), 1);
  EXPECT_EQ(shown(1), 5);
  EXPECT_EQ(shown(63), 2) << "slot 100: the last cell of the first page";
  EXPECT_EQ(kBankWindow.mBankCells[63]->mText, L"20");
  // At either end the button must leave both the page number and the caption as they were, instead
  // of wrapping round as the crafting kinds do.
  clickRow(B::bankWindowTable(), keep<&B::mBankPrevButton>);
  EXPECT_EQ(kBankWindow.mBankPage, 0) << "no page before the first";
  EXPECT_EQ(kBankWindow.mBankWindow->mText, L"Banka 1");
  clickRow(B::bankWindowTable(), keep<&B::mBankNextButton>);
  EXPECT_EQ(kBankWindow.mBankPage, 1);
  EXPECT_EQ(kBankWindow.mBankWindow->mText, L"Banka 2");
  EXPECT_EQ(shown(0), 3) << "slot 101: the first cell of the second page";
  EXPECT_EQ(shown(63), 4);
  EXPECT_EQ(shown(1), 0) << "slot 102 is empty: the first page's item of that cell is not shown";
  // Both the item lookup and the cell's own display state have to be cleared by the page change.
  EXPECT_FALSE(kInventoryWindow.showsItem(kBankWindow.mBankCells[1]));
  EXPECT_EQ(kBankWindow.mBankCells[0]->mUserData[0], 101);
  EXPECT_EQ(kBankWindow.mBankCells[63]->mUserData[0], 164);
  clickRow(B::bankWindowTable(), keep<&B::mBankNextButton>);
  EXPECT_EQ(kBankWindow.mBankPage, 1) << "no page after the second";
  EXPECT_EQ(kBankWindow.mBankWindow->mText, L"Banka 2");
  clickRow(B::bankWindowTable(), keep<&B::mBankPrevButton>);
  EXPECT_EQ(kBankWindow.mBankWindow->mText, L"Banka 1");
  EXPECT_EQ(shown(0), 1);
}

// mBankRequested works as a ticket for one opening: showBank(true) does nothing without it and
// uses it up, and showBank(false) discards it.
TEST_F(BankTest, TheBankOpensOnlyForARequestAndOnlyOnce) {
  kBankWindow.showBank(true);
  EXPECT_FALSE(kBankWindow.mBankWindow->mVisible) << "no request, no bank";
  openBank();
  EXPECT_TRUE(kBankWindow.mBankWindow->mVisible);
  EXPECT_EQ(kGame.mBankRequested, 0) << "the request is used up";
  mMouse->frame();
  clickRow(B::bankWindowTable(), keep<&B::mBankCloseButton>);
  EXPECT_FALSE(kBankWindow.mBankWindow->mVisible);
  kBankWindow.showBank(true);
  EXPECT_FALSE(kBankWindow.mBankWindow->mVisible) << "a second opening needs a second request";
  // Hiding needs no request and clears one that is pending.
  openBank();
  // openBank() has already spent its request, so a new one is set while the window is open. Left
  // standing after the window is hidden, it would let a later showBank(true) through.
  kGame.mBankRequested = 1;
  kBankWindow.showBank(false);
  EXPECT_FALSE(kBankWindow.mBankWindow->mVisible);
  EXPECT_EQ(kGame.mBankRequested, 0);
}

// Moves are only requested from the server. A command carries the player's server id, the item's
// serial id and the target slot, in that order.
TEST_F(BankTest, ItemsMoveBetweenBagAndBothPagesByDragAndWornItemsAreRefused) {
  // Slot 40 is cell 3 of the first page, since 37 + 3 = 40. Slot 7 is a worn place, used for the
  // refusal at the end.
  give(kIronOre, 11, 40, 5);
  give(kSword, 12, 20);
  give(kIronHelmet, 13, 7);
  openBank();
  mMouse->frame();
  drag(bankCell(3), bagCell(30));
  // sent() returns what has gone out since its previous call, which is why a single command is
  // expected again after the second drag.
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_MOVEITEM, words({77, 11, 30})));
  clickRow(B::bankWindowTable(), keep<&B::mBankNextButton>);
  drag(bagCell(20), bankCell(5));
  commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  // The second page starts 64 slots further on, so cell 5 is slot 64 + 5 + 37 = 106. Sending the
  // first page's 42 would put the item on the wrong page.
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_MOVEITEM, words({77, 12, 64 + 5 + 37})))
      << "a cell of the second page names its slot there";
  // The bank refuses a worn item before anything is sent; the player sees only the alert line.
  drag(bagCell(7), bankCell(6));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(inPane(kAlert, "Giyilen bir eşyayı çıkarmadan bankaya koyamazsınız!"));
}

// ---- crafting

class CraftingTest : public cItemWindowsTest {
 public:  // the case tables reach the helpers
  // Fills the list first and then shows the window, followed by one frame, so that clicks made
  // afterwards meet the new lines.
  void recipes(std::vector<cRecipe> list) {
    kCraftingWindow.setRecipes(list);
    kCraftingWindow.mCraftWindow->show(true, false);
    mMouse->frame();
  }
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const cTextWindowLine& line : kCraftingWindow.mRecipeList->mLines) out.push_back(line.mBlock.mText);
    return out;
  }
  static std::vector<uint32_t> colours() {
    std::vector<uint32_t> out;
    for (const cTextWindowLine& line : kCraftingWindow.mRecipeList->mLines)
      out.push_back(line.mBlock.mColour);
    return out;
  }
  // Reads the last line of the title. back() needs a line to be there, so the title must have been
  // written before this is called.
  static std::string title() { return kCraftingWindow.mRecipeTitle->mLines.back().mBlock.mText; }
  // A click on the n-th line of the list, where the window shows it.
  void clickLine(size_t n) {
    // Adds up the heights of the lines above the n-th, using the font of each, then clicks 4
    // pixels below its top. The scroll position is left out of the sum, so a list that has
    // scrolled must be set back to row 0 first.
    const cTextWindow* list = kCraftingWindow.mRecipeList;
    const cRect rect = list->getScreenRect();
    float y = rect.y + list->mMarginY;
    for (size_t i = 0; i < n; ++i) y += list->mLines[i].getFont()->mSize + list->mLineSpacing;
    mMouse->click(rect.x + 20, y + 4);
  }
  void clickButton(const cKeep* keep) { clickRow(C::craftWindowTable(), keep); }
};

// hasMaterials() has to total what the prefixes and the product need before comparing it with the
// bag. Five iron ore would pass a separate check of 2 for the prefix and of 4 for the sword, yet
// fall short of the 6 they need together.
TEST_F(CraftingTest, MaterialsAreCountedInTheBagOnlyWithPrefixAndProductAmountsAdded) {
  struct cCase {
    const char* what;
    // Holds the recipe's kind, its two prefixes and the product, with 0 for no prefix or no
    // product.
    cRecipe recipe;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> items;  // class, slot, count
    bool makeable;
  } const cases[] = {
      {"a silver ingot needs three pieces of copper ore: two stacks of 1 and 2",
       {3, 0, 0, kSilverIngot},
       {{kCopperOre, 13, 1}, {kCopperOre, 20, 2}},
       true},
      {"two pieces of copper ore are not enough", {3, 0, 0, kSilverIngot}, {{kCopperOre, 13, 2}}, false},
      {"worn and bank pieces do not count",
       {3, 0, 0, kSilverIngot},
       {{kCopperOre, 13, 1}, {kCopperOre, 37, 5}, {kCopperOre, 120, 5}},
       false},
      // "Sağlam" needs 2 iron ore, the steel sword 4 and an oak log: 6 of iron ore in all.
      {"prefix and product needing the same material add their amounts",
       {0, kSturdy, 0, kSteelSword},
       {{kIronOre, 13, 5}, {kOak, 14, 1}},
       false},
      {"six pieces of iron ore and the log make it",
       {0, kSturdy, 0, kSteelSword},
       {{kIronOre, 13, 5}, {kIronOre, 15, 1}, {kOak, 14, 1}},
       true},
      {"an unknown prefix adds nothing", {0, 999, 0, kSilverIngot}, {{kCopperOre, 13, 3}}, true},
      {"a recipe without product needs its prefixes' materials", {0, kFlaming, 0, 0}, {{kRuby, 13, 1}}, true},
  };
  for (const cCase& c : cases) {
    // The player's lists hold plain pointers, so the items are deleted and the lists then cleared;
    // pieces left from the previous case would count towards the next one, and uncleared lists
    // would keep dangling pointers.
    for (auto* items : {&mPlayer->mWornItems, &mPlayer->mBagItems, &mPlayer->mBankItems}) {
      for (cItem* item : *items) delete item;
      items->clear();
    }
    // Adding 100 to the slot gives the items of a case distinct serial ids, because no case uses a
    // slot twice.
    for (const auto& [uid, slot, count] : c.items) give(uid, 100 + slot, slot, count);
    // A recipe without a product passes a null class together with a false flag, so only the
    // prefixes are counted.
    const cItem* product = c.recipe.product ? kItemDatabase.findClass(c.recipe.product) : nullptr;
    EXPECT_EQ(
        kCraftingWindow.hasMaterials(c.recipe.prefix1, c.recipe.prefix2, c.recipe.product != 0, product),
        c.makeable)
        << c.what;
  }
}

TEST_F(CraftingTest, MaterialAndAmountListsOfDifferentLengthsMakeNothing) {
  // One component stands against two amounts, so the lists cannot be paired by position. These
  // classes take the place of the sample data set.
  writeClasses(
      {classOf("object", 7001, "Demir Cevheri", "component", {{"stackable", "1"}}),
       classOf("object", 1002, "Kılıç", "weaponlight", {{"components", "7001;"}, {"amounts", "1;2;"}})});
  writePrefixes({});
  // The database is reloaded and the windows rebuilt before anything is given, so the item below
  // is made from the new classes.
  freshItems();
  kItemDatabase.loadItemDefinitions();
  kInventoryWindow.rebuildWindows();
  // Ten pieces would cover either amount in the list, which leaves the uneven lengths as the only
  // ground for a refusal.
  give(7001, 1, 13, 10);
  EXPECT_FALSE(kCraftingWindow.hasMaterials(0, 0, true, kItemDatabase.findClass(1002)));
  // The same class is passed, but the false flag keeps its uneven lists from being looked at.
  EXPECT_TRUE(kCraftingWindow.hasMaterials(0, 0, false, kItemDatabase.findClass(1002)))
      << "without the product only the prefixes count";
}

TEST_F(CraftingTest, TheListNamesEachRecipeAndColoursItBySelectionAndMaterials) {
  // Three copper ore are enough for a silver ingot. The bag holds no iron ore, so the same ingot
  // with the sturdy prefix cannot be made.
  give(kCopperOre, 1, 13, 3);
  recipes(
      {{3, 0, 0, kSilverIngot}, {3, 0, 0, kSilverIngot}, {3, kSturdy, 0, kSilverIngot}, {0, 0, 0, kSword}});
  EXPECT_EQ(title(), "Silahtar (0)");
  // An entry is built from the recipe's names with a space after each, so the trailing space
  // belongs to the expected text.
  EXPECT_EQ(lines(), std::vector<std::string>{"Keskin Kılıç "}) << "kind 0 first";
  // Going back from kind 0 wraps to 5, then 4, then 3, where the three ingot recipes are listed.
  clickButton(keep<&C::mCraftPrevKind>);
  clickButton(keep<&C::mCraftPrevKind>);
  clickButton(keep<&C::mCraftPrevKind>);
  ASSERT_EQ(kCraftingWindow.mCurrentRecipeList, 3);
  mPlayer->mCraftLevels[3] = 24.6f;
  // The level was written straight into the player, so the title is redrawn by hand. It shows the
  // nearest whole number, 24.6 becoming 25.
  kCraftingWindow.showRecipeTitle();
  EXPECT_EQ(title(), "Madenci (25)");
  EXPECT_EQ(lines(), (std::vector<std::string>{"Gümüş Külçe ", "Gümüş Külçe ", "Sağlam Gümüş Külçe "}));
  // Selected yellow; makeable white; the prefix's two iron ore are missing.
  EXPECT_EQ(colours(), (std::vector<uint32_t>{0xFFFFFF00, 0xFFFFFFFF, 0xFFFF7777}));
  clickLine(2);
  EXPECT_EQ(kCraftingWindow.mSelectedRecipe, 2);
  // Selection takes precedence over materials: the third recipe turns yellow although it cannot be
  // made, and the first returns to white because its ore is there.
  EXPECT_EQ(colours(), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFF00}));
  // The selection's product is described in the list's hover lines; the recipe template stays as it was.
  ASSERT_FALSE(kCraftingWindow.mRecipeList->mTooltipLines.empty());
  bool named = false;
  for (const auto& line : kCraftingWindow.mRecipeList->mTooltipLines)
    named = named || toNarrow(line.mText).find("Gümüş Külçe") != std::string::npos;
  EXPECT_TRUE(named);
  // The hover text is made for the selected recipe, but the template class is shared by all
  // recipes. Prefixes or a product left in it would appear in later descriptions.
  const cItem* recipeTemplate = kItemDatabase.findClass(kRecipeTemplateUid);
  EXPECT_EQ(recipeTemplate->mPrefix1, 0);
  EXPECT_EQ(recipeTemplate->mProduct, 0);
}

// Six kinds, 0 to 5, form a ring. Recipes are given for kinds 0 and 5 only, so the walk at the end
// also shows that empty kinds are not skipped.
TEST_F(CraftingTest, KindsPageRoundBothWaysAndEachChangeSelectsTheFirstRecipe) {
  recipes({{0, 0, 0, kSteelSword}, {0, 0, 0, kSword}, {5, 0, 0, kSalve}});
  // Selects the second recipe, since a reset to the first would go unnoticed if the first were
  // still selected.
  clickLine(1);
  ASSERT_EQ(kCraftingWindow.mSelectedRecipe, 1);
  clickButton(keep<&C::mCraftPrevKind>);
  EXPECT_EQ(kCraftingWindow.mCurrentRecipeList, 5) << "kind 5 before kind 0";
  EXPECT_EQ(title(), "Lokman (0)");
  EXPECT_EQ(kCraftingWindow.mSelectedRecipe, 0);
  EXPECT_EQ(lines(), std::vector<std::string>{"Şifa Merhemi "});
  clickButton(keep<&C::mCraftNextKind>);
  EXPECT_EQ(kCraftingWindow.mCurrentRecipeList, 0) << "kind 0 after kind 5";
  EXPECT_EQ(kCraftingWindow.mSelectedRecipe, 0);
  for (int k = 1; k <= 5; ++k) {
    clickButton(keep<&C::mCraftNextKind>);
    EXPECT_EQ(kCraftingWindow.mCurrentRecipeList, k);
    EXPECT_EQ(title(), std::string(kCraftNames[k]) + " (0)");
  }
}

// With 120 recipes and room for 100 lines, the first 20 drop out and a line's position no longer
// equals its recipe's index. The index is therefore kept in the line's mUserWord.
TEST_F(CraftingTest, ALongListKeepsTheWindowsLastHundredLinesEachNamingItsRecipe) {
  std::vector<cRecipe> many;
  for (int i = 0; i < 120; ++i) many.push_back({0, 0, 0, i % 2 ? kSword : kSteelSword});
  recipes(many);
  ASSERT_EQ(kCraftingWindow.mRecipeList->mLines.size(), 100u);
  // The oldest line left belongs to recipe 20. Even indexes were given the steel sword, which the
  // text below confirms.
  EXPECT_EQ(kCraftingWindow.mRecipeList->mLines.front().mUserWord, 20);
  EXPECT_EQ(kCraftingWindow.mRecipeList->mLines.front().mBlock.mText, "Çelik Kılıç ");
  EXPECT_EQ(kCraftingWindow.mRecipeList->mLines.back().mUserWord, 119);
  kCraftingWindow.mRecipeList->mScrollRow = 0;
  clickLine(1);
  EXPECT_EQ(kCraftingWindow.mSelectedRecipe, 21);
}

// Runs through the three outcomes of the craft button: nothing selected, materials lacking, and a
// command sent.
TEST_F(CraftingTest, CraftingSendsTheSelectedRecipeOnlyWithItsMaterials) {
  recipes({});
  clickButton(keep<&C::mCraftButton>);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(inPane(kLogLine, "Üretebileceğiniz birşey seçili değil."));
  recipes({{3, 0, 0, kSilverIngot}});
  // The recipe belongs to kind 3, three steps on from kind 0. Changing the kind selects its first
  // recipe, so no click in the list is needed.
  for (int k = 0; k < 3; ++k) clickButton(keep<&C::mCraftNextKind>);
  clickButton(keep<&C::mCraftButton>);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(inPane(kAlert, "Çantanızda bu üretim için yeterli materyal yok!"));
  // The same refusal is written twice, in the alert colour and in the information colour.
  EXPECT_TRUE(inPane(kInformation, "Çantanızda bu üretim için yeterli materyal yok!"));
  give(kCopperOre, 1, 13, 3);
  clickButton(keep<&C::mCraftButton>);
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  // The command holds the two prefixes and the product. The recipe's kind is not sent.
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_CRAFTITEM, words({0, 0, kSilverIngot})));
}

// Forgetting cannot be undone by the player, so the command waits for an answer to the message
// panel and must then name the recipe the question was about.
TEST_F(CraftingTest, ForgettingAsksFirstAndTheOkSendsTheRecipeAskedAbout) {
  recipes({{0, kFlaming, 0, kSword}, {0, kSturdy, 0, kSteelSword}});
  // The second recipe is chosen because the first is selected by default; sending the default by
  // mistake would show in the command.
  clickLine(1);
  clickButton(keep<&C::mForgetButton>);
  ASSERT_NE(kModuleStartup.mMessagePanel, nullptr);
  EXPECT_TRUE(kModuleStartup.mMessagePanel->mVisible);
  EXPECT_EQ(kModuleStartup.mMessageText->mLines.back().mBlock.mText,
            "Bu üretim reçetesi hafızanızdan kalıcı olarak silinecektir. Emin misiniz?");
  EXPECT_TRUE(sent().empty()) << "nothing before the answer";
  mMouse->clickWindow(kModuleStartup.mMessageOkButton);
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_DELETERECIPE, words({kSturdy, 0, kSteelSword})));
  // Cancel sends nothing.
  mMouse->frame();
  clickButton(keep<&C::mForgetButton>);
  mMouse->clickWindow(kModuleStartup.mMessageCancelButton);
  EXPECT_TRUE(sent().empty());
  // A recipe the server took away while the question was up is not named again.
  clickButton(keep<&C::mForgetButton>);
  // setRecipes() is called directly while the question is still open. The recipe asked about is
  // gone and another one is left in the list, which the OK must not delete in its place.
  kCraftingWindow.setRecipes({{0, kFlaming, 0, kSword}});
  mMouse->clickWindow(kModuleStartup.mMessageOkButton);
  EXPECT_TRUE(sent().empty());
  recipes({});
  clickButton(keep<&C::mForgetButton>);
  EXPECT_TRUE(inPane(kLogLine, "Silinmek üzere birşey seçili değil."));
  // With nothing selected the button only writes a line to the log, and no question appears that
  // could be answered.
  EXPECT_FALSE(kModuleStartup.mMessagePanel->mVisible);
}

TEST_F(CraftingTest, CtrlClickLinksTheRecipeClicked) {
  recipes({{0, kFlaming, 0, kSword}, {0, kSturdy, 0, kSteelSword}});
  // The key is held down only for the click, so input that follows is not taken as Ctrl-click.
  scriptedInput().setKey(DIK_LCONTROL, true);
  clickLine(1);
  scriptedInput().setKey(DIK_LCONTROL, false);
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_CHAT);
  // The link travels as a chat command. It names the recipe template's class, then the prefixes
  // and product of the clicked recipe, from which a recipe's tooltip can be built.
  EXPECT_EQ(commands[0].second, words({4, 0, 24, -1, kRecipeTemplateUid, kSturdy, 0, kSteelSword, 0}));
}

// ---- loot

class LootTest : public cItemWindowsTest {};

// Cells keep the positions of the records: an unknown class or an empty record leaves its own cell
// blank and does not move the later items up.
TEST_F(LootTest, TheListFillsNineCellsWithRedCountsAndLeavesUnknownAndEmptyOnesBlank) {
  const cWindowTable& table = L::lootWindowTable();
  const std::vector<cRect> places = placeRows(table, 1024, 768);
  EXPECT_EQ(rectOf(places[findRow(table, keep<&L::mLootWindow>)]), (std::vector<float>{200, 100, 120, 134}));
  // An empty list leaves the class of all nine records at 0, so the window opens with nine blank
  // cells.
  showLoot(5, {});
  EXPECT_TRUE(kLootWindow.mLootWindow->mVisible);
  // Under the table's place of every cell the hit test finds that cell.
  for (int i = 0; i < L::kLootCellCount; ++i)
    EXPECT_EQ(mMouse->windowAt(lootCell(i)), kLootWindow.mLootCells[i]) << i;
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(kLootWindow.lootItem(i), nullptr) << i;
    EXPECT_TRUE(kLootWindow.mLootCells[i]->mTooltipLines.empty()) << i;
  }
  // In order: a plain item, a class missing from the database, an empty record, a stack of seven
  // and a helmet above the player's level. The ore has to stay in cell 3.
  showLoot(6, {{kSword, 1}, {4321, 1}, {0, 0}, {kIronOre, 7}, {2004, 1}});
  EXPECT_EQ(kLootWindow.mLootSourceId, 6);
  ASSERT_NE(kLootWindow.lootItem(0), nullptr);
  EXPECT_EQ(kLootWindow.lootItem(0)->mSuid, 900);
  EXPECT_EQ(kLootWindow.lootItem(1), nullptr) << "a class the database lacks";
  EXPECT_EQ(kLootWindow.lootItem(2), nullptr);
  const cWindow* ore = kLootWindow.mLootCells[3];
  EXPECT_EQ(ore->mText, L"7");
  EXPECT_EQ(ore->mTextColor, 0xFFFF0000u) << "red, unlike the inventory's yellow counts";
  EXPECT_EQ(ore->getFont(), kFontManager.mVerdana12);
  // A count of one is not written on the cell.
  EXPECT_EQ(kLootWindow.mLootCells[0]->mText, L"");
  EXPECT_EQ(kLootWindow.mLootCells[0]->mColor, 0xFFFFFFFFu);
  EXPECT_EQ(kLootWindow.mLootCells[4]->mColor, 0xEEFF2222u) << "a level 25 helmet at level 10";
  EXPECT_FALSE(kLootWindow.mLootCells[0]->mTooltipLines.empty());
  // showLoot() numbers the serial ids from 900, so 903 belongs to cell 3. An id that is not in the
  // list gives kNoLootCell.
  EXPECT_EQ(kLootWindow.findLootCell(903), 3);
  EXPECT_EQ(kLootWindow.findLootCell(1), L::kNoLootCell);
  clickRow(table, keep<&L::mLootCloseButton>);
  EXPECT_FALSE(kLootWindow.mLootWindow->mVisible);
}

// The loot's instance is made with its required level and potion icon; the cell draws what it holds.
TEST_F(LootTest, APotionComesWithTheLevelAndIconOfItsStrengthAndItsCellShowsThem) {
  constexpr int32_t kGreatHealing = 203;  // attribute 4 (health), level 25
  const cItem* potionClass = kItemDatabase.findClass(kSmallPotion);
  ASSERT_NE(potionClass, nullptr);
  // The record is filled in by hand because showLoot() has no way to set a prefix, and for a
  // potion the first prefix carries its strength.
  cItemListRecord records[L::kLootCellCount];
  records[0].classUid = kSmallPotion;
  records[0].suid = 950;
  records[0].count = 1;
  records[0].prefix1 = kGreatHealing;
  records[0].objectType = potionClass->mObjectType;
  records[0].durability = 1000.0f;
  kLootWindow.fillLootWindow(8, records);
  const cItem* potion = kLootWindow.lootItem(0);
  ASSERT_NE(potion, nullptr);
  // The level comes from the strength given as prefix, so two potions of one class can need
  // different levels.
  EXPECT_EQ(potion->mItemLevel, 25.0f) << "a potion needs its strength's level";
  EXPECT_EQ(potion->mIcon, 99 + 2) << "the health row's icon for levels 21 to 30";
  const cWindow* cell = kLootWindow.mLootCells[0];
  const skin::cPiece icon = skin::itemIcon(potion->mIcon);
  // The atlas is 1024 pixels square, with the window's half-pixel allowance.
  EXPECT_NEAR(cell->mTexCoords[0] * 1024.0f, icon.x, 0.5f);
  // Texture coordinates are fractions of the atlas, so they are scaled back to pixels to compare
  // with the icon's place.
  EXPECT_NEAR(cell->mTexCoords[1] * 1024.0f, icon.y, 0.5f);
  EXPECT_EQ(cell->mColor, 0xEEFF2222u) << "level 25 is above the player's 10";
}

// A right click leaves the choice of slot to the client. A take command holds the loot's source,
// the loot cell and the bag slot.
TEST_F(LootTest, ARightClickTakesIntoTheFirstFreeCellOrOntoTheSameStack) {
  // The sword in slot 13 makes 14 the first free cell, and the ore lies beyond it in 15.
  give(kSword, 1, 13);
  give(kIronOre, 2, 15, 4);
  showLoot(44, {{kSword, 1}, {kIronOre, 5}});
  rightClick(lootCell(0));
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_TAKELOOT, words({44, 0, 14}))) << "the first empty bag cell";
  rightClick(lootCell(1));
  commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  // Slot 14 is still free, because the sword is not moved until the server answers. Getting 15
  // shows that a matching stack is looked for before a free cell.
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_TAKELOOT, words({44, 1, 15}))) << "onto the ore's stack";
  rightClick(lootCell(5));
  EXPECT_TRUE(sent().empty()) << "an empty cell";
}

TEST_F(LootTest, AFullBagRefusesARightClickOnBothChannelsButADragIsTheServersToRefuse) {
  // The bag holds nothing but swords, so the potion finds neither a free cell nor a stack to join.
  fillBag();
  showLoot(44, {{kSmallPotion, 2}});
  rightClick(lootCell(0));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(inPane(kAlert, "Çantanızda yer yok!!"));
  EXPECT_TRUE(inPane(kInformation, "Çantanızda yer yok!!"));
  // Once for each of the two channels, with no repeat on either.
  EXPECT_EQ(countInPane("Çantanızda yer yok!!"), 2);
  // A drag names its own target, so the client sends it even though slot 22 holds a sword.
  drag(lootCell(0), bagCell(22));
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_TAKELOOT, words({44, 0, 22})));
}

// Only bag cells accept loot. Worn cells, other loot cells and empty screen are dropped without a
// command.
TEST_F(LootTest, ADragTakesOnlyIntoTheBag) {
  showLoot(3, {{0, 0}, {kSword, 1}});
  drag(lootCell(1), bagCell(36));
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  // The second word is the loot cell, 1, even though the sword is the only item in the list.
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_TAKELOOT, words({3, 1, 36})));
  drag(lootCell(1), bagCell(11));
  EXPECT_TRUE(sent().empty()) << "a worn cell";
  drag(lootCell(1), lootCell(2));
  EXPECT_TRUE(sent().empty()) << "another loot cell";
  // The loot window reaches from 200, 100 to 320, 234, so this point lies well outside it.
  drag(lootCell(1), {600, 600});
  EXPECT_TRUE(sent().empty()) << "outside";
  // Sending the command does not empty the cell, which is also why the three later drags could
  // start from the same item.
  EXPECT_NE(kLootWindow.lootItem(1), nullptr) << "the item stays until the server answers";
}

}  // namespace
