// The shop and the trade as a player sees them: opened and filled by the test server's scenario through the
// dispatcher (data/scenarios/shop_trade.txt), drawn with the sample data set's skin, icons and fonts on
// Mesa's software renderer at 1024 x 768 beside the inventory. The pictures land in build/<dir>/artefacts:
// shop_window.jpg, trade_window.jpg and trade_accepted.jpg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/timer.h"
#include "game/game.h"
#include "game/handlers/item_handlers.h"
#include "game/handlers/trade_handlers.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/scenario_player.h"
#include "tests/support/gl_picture_fixture.h"
#include "tools/testserver/server_commands.h"
#include "ui/ui_manager.h"
#include "ui/windows/text_window.h"

namespace {

class ShopTradeGl : public cGlPictureTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGlPictureTest::SetUp());
    kItemDatabase.loadItemDefinitions();

    mPlayer = enterScenarioPlayer();
    mPlayer->setBaseAttribute(ATTR_LEVEL, 20);
    mPlayer->setBaseAttribute(ATTR_MONEY, 1250300);
    mPlayer->setBaseAttribute(ATTR_CLAN_MONEY, 4200);
    mPlayer->setBaseAttribute(ATTR_AKCE, 75);
    // The shop keeper and the trading partner stand in the scene, as their spawns would put them.
    for (auto [id, name, typeCode] : {std::tuple{5301u, "Esnaf Hüsnü", 10}, std::tuple{6001u, "Ayşe", 2}}) {
      auto* entity = new cEntity;
      entity->setName(name);
      entity->mId = id;
      entity->mTypeCode = typeCode;
      kSceneManager.mEntities.push_back(entity);
      mOthers.push_back(entity);
    }
    kInventoryWindow.rebuildWindows();
    for (auto [uid, slot, count] : std::vector<std::tuple<int, int, int>>{
             {1001, 11, 1}, {2002, 7, 1}, {6001, 13, 5}, {7001, 14, 12}, {2202, 15, 1}, {3102, 16, 1}})
      give(uid, 1000 + slot, slot, count);
    mScenario = std::make_unique<cScenarioPlayer>(ZENTHARA_SOURCE_DIR "/data/scenarios/shop_trade.txt");
  }
  void TearDown() override {
    mScenario.reset();
    for (cEntity* entity : mOthers) {
      std::erase(kSceneManager.mEntities, entity);
      entity->mBagItems.clear();  // the shop's stock is the database's records
      delete entity;
    }
    std::erase(kSceneManager.mEntities, mPlayer);
    kGame.mPlayer = nullptr;
    delete mPlayer;
    cGlPictureTest::TearDown();
  }

  void give(int uid, int32_t suid, int32_t slot, int32_t count) {
    const cItem* c = kItemDatabase.findClass(uid);
    ASSERT_NE(c, nullptr) << uid;
    cItemRecord record;
    record.suid = suid, record.classUid = uid, record.slot = slot, record.count = count;
    record.useable = c->mUseable, record.objectType = c->mObjectType, record.durability = 1000.0f;
    kInventoryWindow.showAddedItem(addItemToCharacter(mPlayer, record));
  }
  // The mouse rests at (x, y) for two frames, so a window's tooltip shows; windows made meanwhile are merged
  // before each frame.
  static void hover(float x, float y) {
    for (int i = 0; i < 2; ++i) {
      kUIManager.mMouseMoved = kUIManager.mMouseX != x || kUIManager.mMouseY != y;
      kUIManager.mMouseX = x;
      kUIManager.mMouseY = y;
      kUIManager.mergeNewWindows();
      kUIManager.update();
    }
  }
  void draw(const char* name) {
    kUIManager.mergeNewWindows();
    if (kUIManager.mChatWindow) kUIManager.mChatWindow->show(false, false);
    drawUi();
    savePicture(name);
  }
  // The cell shows more than the dark recess: an icon.
  bool showsIcon(const cWindow* cell) {
    const cRect r = cell->getScreenRect();
    return brightest({r.x + 3, r.y + 3, r.bottom - 3, r.right - 3}) > 3 * 110;
  }

  cEntity* mPlayer = nullptr;
  std::vector<cEntity*> mOthers;
  std::unique_ptr<cScenarioPlayer> mScenario;
};

TEST_F(ShopTradeGl, TheShopShowsItsStockTabsAndATooltipBesideTheInventory) {
  const cStep* close = mScenario->playUntilExpect();
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(kShopWindow.mWindow && kShopWindow.mWindow->mVisible);
  kInventoryWindow.showInventory();
  const cRect sword = kShopWindow.mCells[0]->getScreenRect();
  hover((sword.x + sword.right) / 2, (sword.y + sword.bottom) / 2);
  ASSERT_EQ(kUIManager.mTooltipOwner, kShopWindow.mCells[0]);
  draw("shop_window.jpg");
  const cRect frame = kShopWindow.mWindow->getScreenRect();
  EXPECT_EQ((std::vector<float>{frame.x, frame.y}), (std::vector<float>{150, 150}));
  EXPECT_TRUE(showsIcon(kShopWindow.mCells[1])) << "a weapon of the stock";
  EXPECT_FALSE(showsIcon(kShopWindow.mCells[59])) << "19 weapons: the last cells stay empty";
  // The tab strip above the frame, its first tab lit in bronze.
  const cColour tab = at(frame.x + 2 + 20, frame.y - 12 + 8);
  EXPECT_GT(tab.r, tab.b + 40) << tab.r << " " << tab.g << " " << tab.b;
  // The unusable Akçe sword (level 30) tinted red.
  EXPECT_EQ(kShopWindow.mCells[5]->mColor, 0xEEFF2222u);

  kShopWindow.onShopTab(2);
  draw("shop_window_goods.jpg");
  EXPECT_TRUE(showsIcon(kShopWindow.mCells[2 * 60 + 0])) << "a potion of the third tab";

  kTradeWindow.cancelTrade();
  mScenario->expect(*close);
  const cStep* accept = mScenario->playUntilExpect();
  ASSERT_NE(accept, nullptr);
  EXPECT_FALSE(kShopWindow.mWindow->mVisible) << "the cancel state closed it";
  ASSERT_TRUE(kTradeWindow.mWindow && kTradeWindow.mWindow->mVisible);

  // My own offer: the ring from the bag, as the server confirms it.
  kTradeWindow.offerToTrade(kTradeWindow.mMyCells[0], kInventoryWindow.mCells[16],
                            findItemBySuid(mPlayer, 1016));
  const std::vector<uint8_t> move = bodyOf(servercmd::cTradeItemMove{2, 1016, 16, 0});
  net_tradeitemmove(move.data(), static_cast<uint32_t>(move.size()), 0);
  kNetworkManager.mSendQueue.clear();
  draw("trade_window.jpg");
  const cRect trade = kTradeWindow.mWindow->getScreenRect();
  EXPECT_EQ(trade.x, (kWidth - 304) / 2.0f);
  for (int cell : {0, 1, 3, 4}) EXPECT_TRUE(showsIcon(kTradeWindow.mPartnerCells[cell])) << cell;
  EXPECT_FALSE(showsIcon(kTradeWindow.mPartnerCells[2]));
  EXPECT_TRUE(showsIcon(kTradeWindow.mMyCells[0]));
  EXPECT_GT(brightest(kTradeWindow.mMoney[1]->getScreenRect()), 3 * 170) << "the partner's money line";
  const cColour caption = at(trade.x + 100, trade.y + 12);
  EXPECT_GT(caption.r, caption.g + 40) << "the red caption bar";

  kTradeWindow.onTradeAccept();
  mScenario->expect(*accept);  // the integrity value the server computed from its own offer
  mScenario->playUntilExpect();
  draw("trade_accepted.jpg");
  const cRect mine = kTradeWindow.mAccepted->getScreenRect();
  const cRect theirs = kTradeWindow.mPartnerAccepted->getScreenRect();
  for (const cRect& r : {mine, theirs}) {
    const cColour plate = at(r.x + 30, r.y + 14);
    EXPECT_GT(plate.g, plate.r + 40) << "accepted plates are green";
  }
}

}  // namespace
