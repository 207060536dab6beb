// A fixture for the bank, loot and crafting windows beside the inventory: the items fixture with the sample
// data set's database, a warrior of level 10 (server id 77) in the scene, the windows built as the world
// entry builds them, and the scripted mouse that clicks and drags through the user-interface manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/crafting_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/loot_window.h"
#include "platform/dinput/test_control.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/items_fixture.h"
#include "tests/ui/scripted_mouse.h"
#include "ui/window_table.h"

// Sample classes: weapons, armour, potions, materials and the recipe template.
inline constexpr int kSword = 1001, kSteelSword = 1002, kIronHelmet = 2002, kSilverRing = 3102;
inline constexpr int kSmallPotion = 6001, kMidPotion = 6002, kSalve = 6031;
inline constexpr int kIronOre = 7001, kCopperOre = 7002, kSilverIngot = 7003, kLeather = 7005, kOak = 7007;
inline constexpr int kHerb = 7008, kRuby = 7011, kBottle = 7012;
// Sample prefixes: "Alevli" needs a ruby, "Sağlam" two pieces of iron ore.
inline constexpr int kFlaming = 1, kSturdy = 7;

class cItemWindowsTest : public cItemsTest {
 public:  // the case tables reach the helpers
  using cPoint = cScriptedMouse::cPoint;
  static constexpr uint32_t kAlert = 0xFFFF0000;
  static constexpr uint32_t kInformation = 0xFFFFFF00;
  static constexpr uint32_t kLogLine = 0xFFFF7777;

  void SetUp() override {
    cItemsTest::SetUp();
    loadSampleDatabase();
    makePlayer(3, 10.0f);
    kGame.mOwnServerId = 77;
    kSceneManager.mEntities.push_back(mPlayer);
    kInventoryWindow.rebuildWindows();
    kInventoryWindow.showInventory();
    mMouse = std::make_unique<cScriptedMouse>();
    mMouse->frame();
  }
  void TearDown() override {
    mMouse.reset();
    std::erase(kSceneManager.mEntities, mPlayer);
    kGame.mBankRequested = 0;
    kGame.mOwnServerId = 0;
    for (auto& item : kLootWindow.mLootItems) item.reset();
    cItemsTest::TearDown();
  }

  // The centre of a window where it stands now.
  static cPoint centreOf(const cWindow* window) { return cScriptedMouse::centreOf(window); }
  static cPoint bagCell(int slot) { return centreOf(kInventoryWindow.mCells[slot]); }
  // A bank or loot cell where its window's table puts it.
  static cPoint bankCell(int k) {
    return cScriptedMouse::cellCentre(cBankWindow::bankWindowTable(), keep<&cBankWindow::mBankCells>,
                                      static_cast<size_t>(k));
  }
  static cPoint lootCell(int i) {
    return cScriptedMouse::cellCentre(cLootWindow::lootWindowTable(), keep<&cLootWindow::mLootCells>,
                                      static_cast<size_t>(i));
  }
  void drag(cPoint from, cPoint to) { mMouse->drag(from, to); }
  void click(cPoint at) { mMouse->click(at.x, at.y); }
  void rightClick(cPoint at) { mMouse->rightClick(at.x, at.y); }
  void clickRow(const cWindowTable& table, const cKeep* keep) { mMouse->clickRow(table, keep); }

  // The bank shown as the server opens it after the player asked a banker.
  void openBank() {
    kGame.mBankRequested = 1;
    kBankWindow.showBank(true);
  }
  // A loot list as the server sends it: class uid and count per cell (0: empty), suids from 900.
  void showLoot(int32_t source, std::vector<std::pair<int32_t, int32_t>> cells) {
    cItemListRecord records[cLootWindow::kLootCellCount];
    for (size_t i = 0; i < cells.size() && i < 9; ++i) {
      records[i].classUid = cells[i].first;
      records[i].suid = 900 + static_cast<int32_t>(i);
      records[i].count = cells[i].second;
      if (const cItem* c = kItemDatabase.findClass(cells[i].first)) records[i].objectType = c->mObjectType;
      records[i].durability = 1000.0f;
    }
    kLootWindow.fillLootWindow(source, records);
    kLootWindow.showLootWindow(true);
    mMouse->frame();
  }
  // Every bag slot filled with a sword.
  void fillBag() {
    for (int slot = SLOT_BAG_FIRST; slot <= SLOT_BAG_LAST; ++slot) give(kSword, 5000 + slot, slot);
  }

  static bool inPane(uint32_t colour, const std::string& text) {
    for (const auto& [lineColour, line] : paneLines())
      if (lineColour == colour && line.find(text) != std::string::npos) return true;
    return false;
  }
  static int countInPane(const std::string& text) {
    int n = 0;
    for (const auto& [colour, line] : paneLines()) n += line.find(text) != std::string::npos;
    return n;
  }

  std::unique_ptr<cScriptedMouse> mMouse;
};
