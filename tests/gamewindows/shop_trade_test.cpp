// The NPC shop and the player trade through their real code, opened by the trade-state handler with bodies
// the test server builds, clicked and dragged through the user-interface manager: the shop's tabs, every buy
// and sell check (case -> refusal or command bytes), the Akçe question; the trade's offer checks, move
// modes, money steps and cap, the accept lock and its integrity value against the test server's; the trade
// states as a table; the class records left as the database read them.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/handlers/item_handlers.h"
#include "game/handlers/trade_handlers.h"
#include "game/modules/module_startup.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"
#include "net/client_commands.h"
#include "net/server_agreements.h"
#include "platform/dinput/test_control.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/items_fixture.h"
#include "tests/ui/scripted_mouse.h"
#include "tools/testserver/builders.h"
#include "tools/testserver/client_commands.h"
#include "tools/testserver/server_commands.h"
#include "ui/skin_pieces.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

using S = cShopWindow;
using T = cTradeWindow;
using cPoint = cScriptedMouse::cPoint;

// The tests tell a refusal by its colour as well as its words. hasLine compares both exactly, so
// the right text in the wrong one of these colours still fails the case.
constexpr uint32_t kLogLine = 0xFFFF7777;
constexpr uint32_t kAlert = 0xFFFF0000;
constexpr uint32_t kInformation = 0xFFFFFF00;
// Both ids go through the same net_tradestate handler. SetUp gives the entity behind the first one
// type code 10 and the one behind the second type code 2, and the same opening state then brings
// up the shop window for one and the trade window for the other.
constexpr uint32_t kShopId = 5301, kPartnerId = 6001;

// Sample classes: weapons, armour, potions and others, in each currency.
constexpr int kSword = 1001, kKnightSword = 1006 /* Akçe 350 */, kArbalest = 1204 /* Akçe 400 */;
// The staff's 500 is not what the player pays: the buy check multiplies it by 0.2, so 100 Akçe
// buys it and 99 is refused. The mace is priced in clan money, so ordinary money does not help, as
// the case with 5000 money and 119 clan money shows.
constexpr int kDragonStaff = 1304 /* Akçe 500 */, kMace = 1105 /* clan money 120 */;
// These four belong on the shop's second tab, while the potion, the ore and the ring below share
// the third. The stock test counts on that split.
constexpr int kCap = 2001, kPlate = 2103 /* guild level 2 */, kShield = 2501, kGloves = 2301;
constexpr int kSmallPotion = 6001, kOre = 7001, kRing = 3101, kOldGlyph = 9002 /* flag 2 */;
constexpr int kAmulet = 3303 /* flag 4: bound */;

// Builds a trade-state body as the server would send it. The meaning of the items depends on the
// state: stock for a shop opening, the partner's offer in state 2, and the goods received in state
// 3. States that carry nothing leave the list empty.
Bytes tradeState(uint32_t partner, uint32_t state,
                 const std::vector<servercmd::cTradeItemRecord>& items = {}) {
  servercmd::cTradeState body;
  body.partner = partner;
  body.state = state;
  body.items = items;
  return bodyOf(body);
}

// A stock record names just the class and leaves its other fields at their defaults. The shop
// picks the tab and cell itself from the class, so no slot is given here.
servercmd::cTradeItemRecord stock(int32_t uid) {
  servercmd::cTradeItemRecord record;
  record.classUid = uid;
  return record;
}

// The cell goes in unchecked, so tests can also build records for places outside the six cells,
// such as 6 or -3. In a completed trade the same field is the bag slot the item arrives in.
servercmd::cTradeItemRecord offered(int32_t uid, int32_t suid, int32_t cell, int32_t count = 1,
                                    int32_t prefix1 = 0) {
  // Durability is set to a fixed 500 so that a handler writing the record into the shared class
  // record, rather than into an instance, would show up when the class's own durability is
  // compared afterwards.
  servercmd::cTradeItemRecord record;
  record.classUid = uid, record.suid = suid, record.slot = cell, record.count = count,
  record.prefix1 = prefix1;
  record.durability = 500;
  return record;
}

// Calls the packet handler directly with the body's real length. A body shortened by a test
// therefore reaches the handler as a short packet, which the bad-body test depends on.
void handle(void (*handler)(const uint8_t*, uint32_t, uint32_t), const Bytes& body) {
  handler(body.data(), static_cast<uint32_t>(body.size()), 0);
}

// Fixture with a player, one shop NPC and one trade partner in the scene. A test opens a window
// with a server body, acts with the scripted mouse, then reads the commands with sent(), which
// also empties the queue. A leftover command would be counted in the next check, so the helpers
// drain it.
class ShopTradeTest : public cItemsTest {
 public:
  void SetUp() override {
    cItemsTest::SetUp();
    loadSampleDatabase();
    makePlayer(3, 30.0f);
    // Plenty of money by default, so tests about other rules are not stopped by a price. Tests
    // about money set their own amount.
    mPlayer->setBaseAttribute(ATTR_MONEY, 100000.0f);
    // All bits set is the value for no partner, the same one the cancel and completion tests
    // expect to find afterwards as 0xFFFFFFFF.
    kGame.mTradePartnerId = static_cast<uint32_t>(-1);
    kGame.mIsTrading = 0;
    // With this off, an opening by a player is answered with a cancel command and shows no window,
    // so trade tests need it on. The state tables turn it off on purpose.
    kChat.mTradeAllowed = true;
    mShop = addEntity(kShopId, "Esnaf Hüsnü", 10);
    mPartner = addEntity(kPartnerId, "Ayşe", 2);
    kInventoryWindow.rebuildWindows();
    mMouse = std::make_unique<cScriptedMouse>();
    mMouse->frame();
  }
  void TearDown() override {
    // The scripted mouse goes before the game state it works on is taken apart.
    mMouse.reset();
    for (auto& entity : mEntities) {
      // The scene manager holds raw pointers, while the fixture's vector owns the entities and
      // frees them with the fixture. Taking them out here keeps the global list from pointing at
      // freed memory in the next test.
      std::erase(kSceneManager.mEntities, entity.get());
      entity->mBagItems.clear();  // the shop's stock is the database's records
    }
    if (mPlayer) mPlayer->mTradeItems.clear();  // the offered items are the bag's
    // The target may point at mShopModel, a member of this fixture that dies with it, so the
    // global pointer is cleared first.
    kGame.mTargetModel = nullptr;
    kGame.mTradePartnerId = 0;
    kGame.mIsTrading = 0;
    cItemsTest::TearDown();
  }
  // The fixture owns the entity and the scene manager gets a plain pointer. Because the vector
  // stores unique_ptrs, the returned pointer stays valid when later additions make the vector
  // grow.
  cEntity* addEntity(uint32_t id, const char* name, int typeCode) {
    mEntities.push_back(std::make_unique<cEntity>());
    cEntity* entity = mEntities.back().get();
    entity->setName(name);
    entity->mId = id;
    entity->mTypeCode = typeCode;
    kSceneManager.mEntities.push_back(entity);
    return entity;
  }
  // The shop opened by its trade state with that stock, the NPC selected, the windows merged.
  void openShop(const std::vector<int>& uids) {
    std::vector<servercmd::cTradeItemRecord> records;
    for (int uid : uids) records.push_back(stock(uid));
    handle(net_tradestate, tradeState(kShopId, 1, records));
    // Selling depends on the selected target, not just on the open window: with no target the sale
    // is refused. The model therefore has to lead back to the shop entity. A test for a missing
    // target clears the pointer after this helper, since the helper sets it again.
    mShopModel.mOwnerEntity = mShop;
    kGame.mTargetModel = &mShopModel;
    mMouse->frame();
    // Drops whatever the opening sent, so a later check for exactly one command counts just the
    // test's own action.
    sent();
  }
  // Opens the trade through the handler and lets a frame pass before the mouse is used. Loops call
  // it again for each case, so it must also work when a trade is already open.
  void openTrade() {
    handle(net_tradestate, tradeState(kPartnerId, 1));
    mMouse->frame();
    sent();
  }
  void drag(cPoint from, cPoint to) { mMouse->drag(from, to); }
  static cPoint centreOf(const cWindow* window) { return cScriptedMouse::centreOf(window); }
  void dragWindows(const cWindow* from, const cWindow* to) { drag(centreOf(from), centreOf(to)); }
  static cWindow* bagCell(int slot) { return kInventoryWindow.mCells[slot]; }
  // The cells of the three tabs lie one after another in a single array. With sixty cells to a
  // tab, tab 1 place 0 is cell 60 and tab 2 place 5 is cell 125.
  static cWindow* stockCell(int tab, int p) { return kShopWindow.mCells[tab * S::kTabCells + p]; }
  static cWindow* myCell(int i) { return kTradeWindow.mMyCells[i]; }
  static bool logged(const std::string& text) { return hasLine(kLogLine, text); }
  static bool alerted(const std::string& text) { return hasLine(kAlert, text); }
  static bool informed(const std::string& text) { return hasLine(kInformation, text); }
  // Searches the whole pane, not just the newest line. A test that loops over cases must call
  // clearPane first, or a text left by an earlier case would satisfy a later one.
  static bool hasLine(uint32_t colour, const std::string& text) {
    for (const auto& [lineColour, line] : paneLines())
      if (lineColour == colour && line == text) return true;
    return false;
  }
  // An empty result means that no question is on screen, whether the panel was never built or is
  // hidden. Refusal cases compare with the empty string to prove that nothing was asked.
  static std::string questionText() {
    if (!kModuleStartup.mMessagePanel || !kModuleStartup.mMessagePanel->mVisible) return "";
    return kModuleStartup.mMessageText->mLines.back().mBlock.mText;
  }
  void answerOk() { mMouse->clickWindow(kModuleStartup.mMessageOkButton); }
  // Side 0 is the player's own money and side 1 the partner's. A window not yet built or without
  // lines gives an empty string, so the comparison fails without a crash.
  static std::string moneyLine(int side) {
    const cTextWindow* window = kTradeWindow.mMoney[side];
    return window && !window->mLines.empty() ? window->mLines.back().mBlock.mText : "";
  }
  // The chat window may not exist, in which case there is nothing to clear.
  void clearPane() {
    if (kUIManager.mChatWindow) kUIManager.mChatWindow->clear();
  }
  // My bag item dragged into my trade cell and the server's answer to it: offered for real.
  void offerConfirmed(int32_t suid, int slot, int cell) {
    dragWindows(bagCell(slot), myCell(cell));
    handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{2, static_cast<uint32_t>(suid), slot, cell}));
    // The drag itself sent a mode 2 request. It is dropped here so that callers start from an
    // empty queue.
    sent();
  }
  // The accept button clicked: the integrity value of the 'treq' it sent.
  uint32_t acceptedValue() {
    mMouse->clickWindow(kTradeWindow.mAcceptButton);
    const auto commands = sent();
    clientcmd::cTradeAccept accept;
    // Exactly one command, of the right kind and readable, counts as an acceptance. A function
    // that returns a value cannot use the ASSERT macros, so the failure is recorded with
    // ADD_FAILURE and 0 is returned to let the caller go on.
    if (commands.size() != 1 || commands[0].first != DI_CCMD_TRADEACCEPT ||
        !parseBody(commands[0].second.data(), commands[0].second.size(), accept)) {
      ADD_FAILURE() << "no acceptance sent";
      return 0;
    }
    EXPECT_EQ(accept.partner, kPartnerId);
    return accept.integrity;
  }
  // Every item of the player gone, the inventory drawn empty (the offer holds the bag's own items).
  void emptyPockets() {
    // The offer points at the same items that are deleted next, so it is emptied first. Otherwise
    // it would keep pointers to freed items when the inventory is redrawn or the next case begins.
    mPlayer->mTradeItems.clear();
    for (auto* items : {&mPlayer->mWornItems, &mPlayer->mBagItems}) {
      for (cItem* owned : *items) delete owned;
      items->clear();
    }
    kInventoryWindow.refreshInventory();
  }

  // A pointer, because the mouse is created near the end of SetUp, after the windows are rebuilt,
  // and destroyed at the start of TearDown.
  std::unique_ptr<cScriptedMouse> mMouse;
  std::vector<std::unique_ptr<cEntity>> mEntities;
  cEntity* mShop = nullptr;
  cEntity* mPartner = nullptr;
  // Stands in the scene for nothing but selection: it carries the link to the shop entity that the
  // sell checks follow from the current target.
  cModel mShopModel;
};

// ---- the shop

TEST_F(ShopTradeTest, TheShopStandsWhereTheGamePutsItsTabsAndCells) {
  // The table is laid out for a 1024 x 768 screen and compared with fixed numbers: the window at
  // 150, 150 and 232 wide by 374 high. A changed row in the table shows up here even if the window
  // still works.
  const cWindowTable& table = S::windowTable();
  const std::vector<cRect> places = placeRows(table, 1024, 768);
  const cRect frame = places[findRow(table, keep<&S::mWindow>)];
  EXPECT_EQ((std::vector<float>{frame.x, frame.y, frame.right - frame.x, frame.bottom - frame.y}),
            (std::vector<float>{150, 150, 232, 374}));
  const cRect strip = places[findRow(table, keep<&S::mTabStrip>)];
  EXPECT_EQ((std::vector<float>{strip.x, strip.y}), (std::vector<float>{2, -12}));
  // On each tab, under the table's place of every cell of the tab the hit test finds that tab's cell.
  openShop({});
  // The tab has to be clicked first, since the cells of the tabs share the same places on screen
  // and just the shown tab's cells may be hit. Comparing against the table's centres ties the
  // layout to what a click really reaches.
  for (int tab = 0; tab < S::kTabCount; ++tab) {
    mMouse->clickWindow(kShopWindow.mTabs[tab]);
    for (int p = 0; p < S::kTabCells; ++p) {
      const auto element = static_cast<size_t>(tab * S::kTabCells + p);
      EXPECT_EQ(mMouse->windowAt(cScriptedMouse::cellCentre(table, keep<&S::mCells>, element)),
                stockCell(tab, p))
          << tab << " " << p;
    }
  }
}

TEST_F(ShopTradeTest, StockGoesToItsTabAndATabHoldsSixty) {
  // Seventy of one weapon overfill the first tab by ten. The seven others follow them in the list,
  // so the test also shows that an overfull tab does not keep later stock from reaching its own
  // tab.
  std::vector<int> uids(70, kSword);
  for (int uid : {kCap, kPlate, kShield, kGloves, kSmallPotion, kOre, kRing}) uids.push_back(uid);
  openShop(uids);
  ASSERT_TRUE(kShopWindow.mWindow->mVisible);
  EXPECT_EQ(kGame.mTradePartnerId, kShopId);
  EXPECT_EQ(kGame.mIsTrading, 1u);
  EXPECT_TRUE(kInventoryWindow.mInventoryWindow->mVisible);
  EXPECT_TRUE(informed("Alışveriş başlatılmıştır."));
  int filled[3] = {};
  // Counts the cells that hold an item, with the comparison adding 1 or 0. The window takes 60 of
  // the 70 weapons, while the NPC's own stock keeps all 77 records, as the size check at the end
  // shows.
  for (int t = 0; t < 3; ++t)
    for (int p = 0; p < 60; ++p) filled[t] += kShopWindow.stockItem(stockCell(t, p)) != nullptr;
  EXPECT_EQ(filled[0], 60) << "70 weapons: the first 60 shown";
  EXPECT_EQ(filled[1], 4) << "head, jacket, off hand, gloves";
  EXPECT_EQ(filled[2], 3) << "potion, ore, ring";
  // Within a tab the order of the stock list is kept: the cap was the first of its group and the
  // ring the third of its own, hence places 0 and 2.
  EXPECT_EQ(kShopWindow.stockItem(stockCell(1, 0))->mUid, kCap);
  EXPECT_EQ(kShopWindow.stockItem(stockCell(2, 2))->mUid, kRing);
  EXPECT_TRUE(stockCell(0, 0)->mVisible);
  EXPECT_FALSE(stockCell(1, 0)->mVisible);
  // A second opening keeps the stock the NPC already has.
  handle(net_tradestate, tradeState(kShopId, 1, {stock(kOre)}));
  EXPECT_EQ(mShop->mBagItems.size(), uids.size());
}

TEST_F(ShopTradeTest, ATabClickShowsItsCellsAndMovesTheStrip) {
  openShop({kSword, kCap, kSmallPotion});
  // The shop opens on tab 0, so the round starts elsewhere and returns to 0 last. That way each
  // click is a real change of tab.
  for (int tab : {1, 2, 0}) {
    mMouse->clickWindow(kShopWindow.mTabs[tab]);
    EXPECT_EQ(kShopWindow.mTab, tab);
    // The texture coordinate is a fraction of the texture's height, so multiplying gives back the
    // pixel row of the strip's picture. The small tolerance absorbs float rounding in that round
    // trip.
    const float y = kShopWindow.mTabStrip->mTexCoords[1] * kShopWindow.mTabStrip->mTextureHeight;
    constexpr float kStripY[3] = {727, 751, 773};
    EXPECT_NEAR(y, kStripY[tab], 0.01f) << tab;
    for (int t = 0; t < 3; ++t) EXPECT_EQ(stockCell(t, 0)->mVisible != 0, t == tab) << tab << " " << t;
  }
}

TEST_F(ShopTradeTest, TheShopLeavesTheClassRecordsAsTheDatabaseReadThem) {
  const cItem* potion = kItemDatabase.findClass(kSmallPotion);
  // The shop displays the shared class record itself, so a change made for display would reach
  // every later use of that class. Icon and required level are noted before opening and compared
  // after it.
  const int32_t icon = potion->mIcon;
  const float level = potion->mItemLevel;
  openShop({kSmallPotion});
  EXPECT_EQ(potion->mIcon, icon);
  EXPECT_EQ(potion->mItemLevel, level);
}

// One purchase attempt: what the player owns, where the stock item is dropped, and the text
// expected. A null refusal means that the buy command must go out instead. The amounts sit on the
// limits, so both sides of a comparison are tried: 69 and 70 for a price of 70, 119 and 120 for
// 120.
struct cBuyCase {
  const char* name;
  int uid;
  float money, clanMoney, akce;
  int32_t guild, guildLevel;
  int targetSlot;  // -1: a stock cell of the shop
  bool targetFull;
  const char* refusal;  // null: bought
};

TEST_F(ShopTradeTest, EveryBuyCheckRefusesWithItsTextOrBuys) {
  // The case without a guild still has guild level 5, which is enough for the plate. It shows that
  // membership is checked on its own and that a leftover level does not let the purchase through.
  const cBuyCase cases[] = {
      {"onto an empty bag cell", kSword, 70, 0, 0, 0, 0, 20, false, nullptr},
      {"onto another stock cell", kSword, 1000, 0, 0, 0, 0, -1, false,
       "Bu eşyayı sadece çanta penceresine taşıyabilirsiniz."},
      {"onto a worn cell", kGloves, 1000, 0, 0, 0, 0, 4, false,
       "Bu eşyayı sadece çanta penceresine taşıyabilirsiniz."},
      {"onto a full bag cell", kSword, 1000, 0, 0, 0, 0, 20, true,
       "Çanta penceresinde eşyayı taşıdığınız yer doludur."},
      {"69 for a price of 70", kSword, 69, 0, 0, 0, 0, 20, false,
       "Bu eşyayı satın almak için yeterli paranız yok."},
      {"clan money 119 for 120", kMace, 5000, 119, 0, 0, 0, 20, false,
       "Bu eşyayı satın almak için yeterli KLAN paranız yok."},
      {"clan money 120 for 120", kMace, 5000, 120, 0, 0, 0, 20, false, nullptr},
      {"no guild", kPlate, 5000, 0, 0, 0, 5, 20, false, "Bu eşyayı satın almak için bir loncanız olmalı."},
      {"guild level 1 of 2", kPlate, 5000, 0, 0, 7, 1, 20, false,
       "Bu eşyayı satın almak için lonca seviyeniz yetersiz."},
      {"guild level 2 of 2", kPlate, 5000, 0, 0, 7, 2, 20, false, nullptr},
      {"Akçe 99 of 500 x 0.2", kDragonStaff, 0, 0, 99, 0, 0, 20, false,
       "Bu eşyayı satın almak için yeterli Akçeniz yok."},
  };
  for (const cBuyCase& c : cases) {
    SCOPED_TRACE(c.name);
    mPlayer->setBaseAttribute(ATTR_MONEY, c.money);
    mPlayer->setBaseAttribute(ATTR_CLAN_MONEY, c.clanMoney);
    mPlayer->setBaseAttribute(ATTR_AKCE, c.akce);
    // The player's guild is read from these two fields: the word is the guild, with 0 for none,
    // and the byte is its level.
    mPlayer->mInfoWord = c.guild;
    mPlayer->mInfoByte = c.guildLevel;
    if (c.targetFull) give(kOre, 900, 20);
    // Two of the same class fill places 0 and 1 of one tab, so the case that drops onto another
    // stock cell has a neighbour that is visible on the same tab.
    openShop({c.uid, c.uid});
    // The opening has just written its own line to the pane. Clearing comes after it so that the
    // pane holds nothing but the answer to the drag.
    clearPane();
    cWindow* target = c.targetSlot < 0 ? stockCell(2, 0) : bagCell(c.targetSlot);
    const int tab = S::shopTabOf(*kItemDatabase.findClass(c.uid));
    // The item may lie on a tab that is not shown, such as the armour, and a hidden cell cannot be
    // dragged. Asking shopTabOf for the tab keeps the case list free of tab numbers.
    mMouse->clickWindow(kShopWindow.mTabs[tab]);
    if (c.targetSlot < 0) target = stockCell(tab, 1);
    dragWindows(stockCell(tab, 0), target);
    const auto commands = sent();
    if (c.refusal) {
      EXPECT_TRUE(logged(c.refusal));
      EXPECT_TRUE(commands.empty());
    } else {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].first, DI_CCMD_BUYITEM);
      // The command carries the bag slot, the class uid and a count of 1. For the first case that
      // is 20, 1001, 1.
      EXPECT_EQ(commands[0].second, words({c.targetSlot, c.uid, 1}));
      // Shown at once in the bag cell, dimmed and locked; the stock cell unchanged.
      EXPECT_EQ(target->mColor, 0x7FFFFFFFu);
      EXPECT_FALSE(target->mAcceptsDrop);
      // The shop does not run out: buying locks the bag cell until the server answers but leaves
      // the stock cell ready for another drag.
      EXPECT_TRUE(stockCell(tab, 0)->mDraggable);
    }
    // Bag items belong to the player and are deleted, while the shop's list holds database records
    // and is just cleared. Clearing it is needed because an NPC that already has stock keeps it on
    // a second opening, so the next case would otherwise see this case's goods.
    for (cItem* item : mPlayer->mBagItems) delete item;
    mPlayer->mBagItems.clear();
    mShop->mBagItems.clear();
    kInventoryWindow.refreshInventory();
  }
}

TEST_F(ShopTradeTest, AnAkcePriceAsksAndThenBuysIntoTheFirstEmptyBagCell) {
  // Exactly the amount needed, so the comparison must accept an equal balance. One less is refused
  // in the table of buy checks.
  mPlayer->setBaseAttribute(ATTR_AKCE, 100);  // 500 x 0.2
  // Slot 13 is the first bag slot. Filling it makes 14 the first empty one, so the slot sent can
  // be told apart both from the start of the bag and from slot 30, where the item was dropped.
  give(kOre, 900, 13);
  openShop({kDragonStaff});
  dragWindows(stockCell(0, 0), bagCell(30));
  EXPECT_EQ(questionText(), "Satın almak istediğinizden emin misiniz?");
  EXPECT_TRUE(sent().empty()) << "nothing before the answer";
  EXPECT_NE(bagCell(30)->mColor, 0x7FFFFFFFu) << "no expected display for an Akçe purchase";
  // The purchase waits for this click. The slot is chosen when the answer comes, not when the item
  // is dropped.
  answerOk();
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].second, words({14, kDragonStaff, 1})) << "the first empty bag slot, not the target";
}

TEST_F(ShopTradeTest, AnAkcePurchaseWithAFullBagSendsNothing) {
  mPlayer->setBaseAttribute(ATTR_AKCE, 1000);
  // Slots 13 to 36 are the whole bag, 24 cells. The uid per item is derived from the slot, giving
  // 913 to 936, so that no two items share one.
  for (int slot = 13; slot <= 36; ++slot) give(kOre, 900 + slot, slot);
  openShop({kDragonStaff});
  // The bag is full, so the drop onto a filled cell refuses; the question's answer, given with a full bag,
  // must not send either.
  kShopWindow.onBuyConfirmed(kDragonStaff);
  EXPECT_TRUE(sent().empty());
}

// One sale attempt. The price and clan price are put on the item itself, and the flags on the NPC.
// A refusal names its text and colour; without one, the question must appear and offered is the
// value that goes out after OK.
struct cSellCase {
  const char* name;
  int uid;
  int slot;
  float price, clanPrice;
  int32_t npcFlags;
  bool twoInSlot, noTarget;
  const char* refusal;
  uint32_t refusalColour;
  float offered;  // the 'spll' value when sold
};

TEST_F(ShopTradeTest, EverySellCheckRefusesWithItsTextOrAsksAndSells) {
  // The value is a fifth of the price rounded to the nearest whole number: 7 gives 1.4 and so 1,
  // 13 gives 2.6 and so 3. The price of 12.5 gives exactly 2.5 and must become 3, where rounding
  // halves to even would give 2.
  const cSellCase cases[] = {
      {"price 7 offers 1", kSword, 20, 7, 0, 0, false, false, nullptr, 0, 1.0f},
      {"price 13 offers 3", kSword, 20, 13, 0, 0, false, false, nullptr, 0, 3.0f},
      {"price 12.5 offers 3 (2.5 away from zero)", kSword, 20, 12.5f, 0, 0, false, false, nullptr, 0, 3.0f},
      {"two items in the cell", kOre, 20, 6, 0, 0, true, false,
       "Hücrede birden fazla eşya ile ticaret yapamazsınız!!!", kAlert, 0},
      {"an NPC that buys nothing, before any price rule", kSword, 20, 0, 0, 0x400000, false, false,
       "Bu hedef, eşya satın almaz.", kInformation, 0},
      {"no target selected", kSword, 20, 70, 0, 0, false, true, "Bu hedef, eşya satın almaz.", kAlert, 0},
      {"flag 2", kOldGlyph, 20, 90, 0, 0, false, false, "Bu eşya satılamaz.", kInformation, 0},
      {"no price", kSword, 20, 0, 0, 0, false, false,
       "Bu eşya satılamaz, çöpe atmayı veya başka oyuncuya satmayı deneyin.", kLogLine, 0},
      {"clan price without clan sale", kSword, 20, 70, 20, 0, false, false,
       "Bu eşya klan parasıyla da satılamaz, çöpe atmayı veya başka oyuncuya satmayı deneyin.", kLogLine, 0},
      {"a worn item", kSword, 11, 70, 0, 0, false, false,
       "Giyilmekte olan nesneler satılamaz; giysiyi önce üzerinizden çıkarın.", kLogLine, 0},
  };
  for (const cSellCase& c : cases) {
    SCOPED_TRACE(c.name);
    cItem* item = give(c.uid, 700, c.slot);
    ASSERT_NE(item, nullptr);
    // Prices are changed on the instance in the bag, not on the class record, so one case cannot
    // alter the prices the next one starts from.
    item->mPrice = c.price;
    item->mPvpPrice = c.clanPrice;
    // A second item with its own suid in the same slot makes a cell that holds more than one item,
    // which the sale refuses before asking anything.
    if (c.twoInSlot) give(kOre, 701, c.slot);
    mShop->mFlags = c.npcFlags;
    openShop({kSword});
    // Must follow openShop, which selects the NPC. Here the window stays open with no target, a
    // state the sale still has to refuse.
    if (c.noTarget) kGame.mTargetModel = nullptr;
    clearPane();
    // The stock is a single sword, so place 5 is an empty shop cell. A sale needs a drop on the
    // shop, not on a particular item there.
    dragWindows(bagCell(c.slot), stockCell(0, 5));
    if (c.refusal) {
      EXPECT_TRUE(hasLine(c.refusalColour, c.refusal));
      EXPECT_EQ(questionText(), "");
      EXPECT_TRUE(sent().empty());
    } else {
      // The text names the item and the rate, so it also proves that the question is about the
      // dragged item. Nothing may be sent until it is answered.
      EXPECT_EQ(questionText(),
                "'Keskin Kılıç' 5'te biri(Vemra sahiplerine 3'te biri) fiyatına satılacak, emin misiniz?");
      EXPECT_TRUE(sent().empty());
      answerOk();
      const auto commands = sent();
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].first, DI_CCMD_SELLITEM);
      clientcmd::cSellItem sale;
      ASSERT_TRUE(parseBody(commands[0].second.data(), commands[0].second.size(), sale));
      EXPECT_EQ(sale.suid, 700);
      EXPECT_EQ(sale.value, c.offered);
    }
    // Cases leave items both worn and in the bag, so both lists are emptied. Otherwise the next
    // case would find an extra item in slot 20 and be refused for holding two.
    for (auto* items : {&mPlayer->mWornItems, &mPlayer->mBagItems}) {
      for (cItem* owned : *items) delete owned;
      items->clear();
    }
    kInventoryWindow.refreshInventory();
  }
}

TEST_F(ShopTradeTest, ThePlainSaleClassesAskThePlainQuestion) {
  // The sample set has no class 13615: a test database adds it beside a shop's stock.
  freshItems();
  writeClasses({classOf("object", 13615, "Eski Para", "component", {{"price", "50"}, {"icon", "10"}}),
                classOf("object", 1001, "Kılıç", "weaponlight", {{"price", "70"}, {"suitableslot", "11"}})});
  kItemDatabase.loadItemDefinitions();
  kInventoryWindow.rebuildWindows();
  give(13615, 700, 20);
  openShop({1001});
  dragWindows(bagCell(20), stockCell(0, 0));
  // The ordinary question mentions a fifth of the price; for this class the wording leaves the
  // rate out. Its price of 50 shows that the plain text is not due to a missing price.
  EXPECT_EQ(questionText(), "'Eski Para' satılacak, emin misiniz?");
}

TEST_F(ShopTradeTest, TheCloseButtonCancelsAndTheCancelStateHidesTheShop) {
  openShop({kSword});
  // The button asks the server to end the trade. The window's disappearance, the cleared trading
  // flag and the closing text are checked after the server's state 6.
  mMouse->clickWindow(kShopWindow.mCloseButton);
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_CANCELTRADE);
  EXPECT_EQ(commands[0].second, words({static_cast<int32_t>(kShopId)}));
  handle(net_tradestate, tradeState(kShopId, 6));
  EXPECT_FALSE(kShopWindow.mWindow->mVisible);
  EXPECT_EQ(kGame.mIsTrading, 0u);
  EXPECT_EQ(kGame.mTradePartnerId, 0xFFFFFFFFu);
  EXPECT_TRUE(informed("Alışveriş sonlandırılmıştır."));
}

// ---- the trade

TEST_F(ShopTradeTest, TheTradeStandsWhereTheGamePutsItsCellsAndButtons) {
  // Rows inside the window are placed relative to it, so the close button's 219, 7 is counted from
  // the window's corner. The window's own x is 360: it is centred as if it were 304 wide although
  // its width is 240.
  const cWindowTable& table = T::windowTable();
  const std::vector<cRect> places = placeRows(table, 1024, 768);
  const auto rectOf = [&](const cKeep* k) {
    const cRect r = places[findRow(table, k)];
    return std::vector<float>{r.x, r.y, r.right - r.x, r.bottom - r.y};
  };
  EXPECT_EQ(rectOf(keep<&T::mWindow>), (std::vector<float>{(1024 - 304) * 0.5f, 160, 240, 196}));
  EXPECT_EQ(rectOf(keep<&T::mCloseButton>), (std::vector<float>{219, 7, 16, 16}));
  EXPECT_EQ(rectOf(keep<&T::mAcceptButton>), (std::vector<float>{0, 143, 130, 50}));
  EXPECT_EQ(rectOf(keep<&T::mPartnerAccepted>), (std::vector<float>{130, 143, 90, 50}));
  EXPECT_EQ(rectOf(keep<&T::mMoney, 1>), (std::vector<float>{128, 100, 96, 15}));
  EXPECT_EQ(rectOf(keep<&T::mMoneyUpButton>), (std::vector<float>{34, 117, 16, 16}));
  EXPECT_EQ(rectOf(keep<&T::mMoneyDownButton>), (std::vector<float>{17, 117, 16, 16}));
  // Dropping is allowed by the table row itself: my cells take items and the partner's do not. The
  // test with a drag onto a partner cell checks the same rule through the mouse.
  EXPECT_TRUE(table.rows[findRow(table, keep<&T::mMyCells, 0>)].acceptsDrop);
  EXPECT_FALSE(table.rows[findRow(table, keep<&T::mPartnerCells, 0>)].acceptsDrop);
  // Under the table's place of every offer cell the hit test finds that cell, mine and the partner's.
  openTrade();
  // Both groups of six are tried with the mouse position taken from the table, so overlapping or
  // misplaced cells would return the wrong window.
  for (size_t i = 0; i < T::kCells; ++i) {
    EXPECT_EQ(mMouse->windowAt(cScriptedMouse::cellCentre(table, keep<&T::mMyCells>, i)), myCell(i)) << i;
    EXPECT_EQ(mMouse->windowAt(cScriptedMouse::cellCentre(table, keep<&T::mPartnerCells>, i)),
              kTradeWindow.mPartnerCells[i])
        << i;
  }
}

TEST_F(ShopTradeTest, OfferingChecksThenShowsTheItemLockedAndSendsModeTwo) {
  // The bag is laid out so that each refusal has its own source: two ores together in 21, a bound
  // amulet in 22 and a worn sword in 11. The sword in 20 and the template in 23 are fit to be
  // offered.
  give(kSword, 701, 20);
  give(kOre, 702, 21);
  give(kOre, 703, 21);
  give(kAmulet, 704, 22);
  give(kSword, 705, 11);
  give(kRecipeTemplateUid, 706, 23);
  openTrade();
  ASSERT_TRUE(kTradeWindow.mWindow->mVisible);
  // The order of the cases matters. The refused offers leave the cells empty, the template then
  // takes cell 1 and the sword cell 0, and the last case needs the sword already lying in cell 0.
  struct cCase {
    const char* name;
    int slot, cell;
    const char* refusal;
    uint32_t colour;
  } const cases[] = {
      {"two in the cell", 21, 0, "Hücrede birden fazla eşya ile ticaret yapamazsınız!!!", kAlert},
      {"worn", 11, 0, "Giyilmekte olan nesnelerle alışveriş yapılamaz; giysiyi önce üzerinizden çıkarın.",
       kLogLine},
      {"bound", 22, 0, "Bu eşya size bağlanmıştır. Kimseye veremezsiniz.", kInformation},
      {"the recipe template is tradeable", 23, 1, nullptr, 0},
      {"a sword", 20, 0, nullptr, 0},
      {"onto a filled cell", 23, 0, "Hedef pencere doludur.", kLogLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearPane();
    // The server's answer to the earlier offers: the items in my cells for real.
    if (c.slot == 23 && c.cell == 0) {
      handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{2, 701, 20, 0}));
      findItemBySuid(mPlayer, 706)->mSlot = 24;  // its bag cell is locked; the drag starts elsewhere
      // Moving the item's slot alone does not draw it, so the new bag cell is filled by hand
      // before the drag can start from it.
      kInventoryWindow.setCell(bagCell(24), findItemBySuid(mPlayer, 706));
    }
    const int slot = c.slot == 23 && c.cell == 0 ? 24 : c.slot;
    dragWindows(bagCell(slot), myCell(c.cell));
    const auto commands = sent();
    if (c.refusal) {
      EXPECT_TRUE(hasLine(c.colour, c.refusal));
      EXPECT_TRUE(commands.empty());
    } else {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].first, DI_CCMD_TRADEITEMMOVE);
      const int32_t suid = kInventoryWindow.cellItem(bagCell(slot))->mSuid;
      // The request holds the partner's id, the item's suid, the mode, the target cell and a count
      // of 1. For the sword that is 6001, 701, 2, 0, 1.
      EXPECT_EQ(commands[0].second, words({static_cast<int32_t>(kPartnerId), suid, 2, c.cell, 1}));
      // Both ends are dimmed at once as a sign that the server has not answered yet, and the offer
      // cell takes no further drop meanwhile.
      EXPECT_EQ(myCell(c.cell)->mColor, 0x7FFFFFFFu);
      EXPECT_EQ(bagCell(slot)->mColor, 0x7FFFFFFFu);
      EXPECT_FALSE(myCell(c.cell)->mAcceptsDrop);
    }
  }
}

TEST_F(ShopTradeTest, MovingAnOfferedItemSendsModeOneOrThree) {
  give(kSword, 701, 20);
  openTrade();
  dragWindows(bagCell(20), myCell(0));
  sent();
  // The answer names the mode, the suid, the bag slot it came from and the offer cell. Until it
  // arrives the item is shown in the offer but is not in mTradeItems.
  handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{2, 701, 20, 0}));
  ASSERT_EQ(mPlayer->mTradeItems.size(), 1u);
  EXPECT_TRUE(myCell(0)->mDraggable) << "the server's answer sets the cell for real";
  dragWindows(myCell(0), myCell(0));
  EXPECT_TRUE(sent().empty()) << "onto itself: nothing";
  dragWindows(myCell(0), myCell(4));
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  // Mode 3 is a move inside the offer, so the fourth number is one of my six cells. In mode 1 the
  // same place holds a bag slot, 33 in the step below.
  EXPECT_EQ(commands[0].second, words({static_cast<int32_t>(kPartnerId), 701, 3, 4, 1}));
  handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{3, 701, 0, 4}));
  EXPECT_EQ(kTradeWindow.tradeCellItem(myCell(4))->mSuid, 701);
  EXPECT_EQ(kTradeWindow.tradeCellItem(myCell(0)), nullptr);
  dragWindows(myCell(4), bagCell(33));
  commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].second, words({static_cast<int32_t>(kPartnerId), 701, 1, 33, 1}));
  EXPECT_EQ(myCell(4)->mColor, 0x7FFFFFFFu) << "mode 1 locks the source only";
  handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{1, 701, 4, 33}));
  EXPECT_TRUE(mPlayer->mTradeItems.empty());
  EXPECT_EQ(kInventoryWindow.cellItem(bagCell(33))->mSuid, 701);
  // The sword was first shown, dimmed, in bag slot 20 and came back to 33. The old cell has to be
  // emptied along with the move, or one item would appear twice.
  EXPECT_EQ(kInventoryWindow.cellItem(bagCell(20)), nullptr) << "shown once, where it now lies";
  EXPECT_EQ(findItemBySuid(mPlayer, 701)->mSlot, 33);
}

// An item the server puts in my offer enters it once, with the required level and potion icon its prefix
// gives (whatever a copy of its class record left in it), and my cell shows that icon.
TEST_F(ShopTradeTest, AnOfferedItemEntersTheOfferOnceAsItsPrefixMakesIt) {
  // Given with prefix 215, which picks a different icon from the class's own. The check a few
  // lines down makes sure of that difference, without which the test could pass for the wrong
  // reason.
  cItem* potion = give(kSmallPotion, 701, 20, 1, 215);
  ASSERT_NE(potion, nullptr);
  const int32_t icon = potion->mIcon;
  const float level = potion->mItemLevel;
  const cItem* classRecord = kItemDatabase.findClass(kSmallPotion);
  ASSERT_NE(classRecord->mIcon, icon) << "the prefix must pick another icon than the class's";
  openTrade();
  dragWindows(bagCell(20), myCell(0));
  sent();
  // Puts the plain class values back into the item, as a fresh copy of the record would have them.
  // The handler must work out icon and level from the prefix again for the later comparisons to
  // hold.
  potion->mIcon = classRecord->mIcon;
  potion->mItemLevel = classRecord->mItemLevel;
  for (int answer = 0; answer < 2; ++answer)
    handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{2, 701, 20, 0}));
  // The same answer arrives twice. The offer must hold the item once, since a second pointer to it
  // would count the item double.
  EXPECT_EQ(mPlayer->mTradeItems, (std::deque<cItem*>{potion})) << "offered once, however often confirmed";
  EXPECT_EQ(potion->mIcon, icon);
  EXPECT_EQ(potion->mItemLevel, level);
  // The cell's texture coordinates are turned back into pixels and compared with the top left
  // corner of the icon's picture.
  const skin::cPiece piece = skin::itemIcon(icon);
  EXPECT_NEAR(myCell(0)->mTexCoords[0] * myCell(0)->mTextureWidth, piece.x, 0.01f);
  EXPECT_NEAR(myCell(0)->mTexCoords[1] * myCell(0)->mTextureHeight, piece.y, 0.01f);
}

TEST_F(ShopTradeTest, ATakenBackItemGoesOnlyToABagCell) {
  // Bag slots run from 13 to 36, and both ends are tried along with their neighbours 12 and 37.
  // The value -2 is a marker for the slot where the cap is worn, known once the class has been
  // looked up.
  struct cCase {
    const char* name;
    int32_t to;
    bool moved;
  } const cases[] = {
      {"the first bag cell", 13, true},
      {"the last bag cell", 36, true},
      {"worn cell 0", 0, false},
      {"the worn head's cell", -2, false},
      {"the last worn cell", 12, false},
      {"a bank slot", 37, false},
      {"no cell", -1, false},
  };
  const int32_t head = kItemDatabase.findClass(kCap)->mSuitableSlot;
  ASSERT_TRUE(head >= 0 && head <= 12);
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t to = c.to == -2 ? head : c.to;
    give(kSword, 701, 20);
    give(kCap, 702, head);
    openTrade();
    offerConfirmed(701, 20, 0);
    // The opening and the offer may have written to the log, so it is emptied to make sure the
    // warning found below comes from this move.
    mLog.clear();
    handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{1, 701, 0, to}));
    cItem* sword = findItemBySuid(mPlayer, 701);
    ASSERT_NE(sword, nullptr);
    // A refused move leaves the whole state as it was: the sword keeps slot 20, remains in the
    // offer and is still shown there. Changing the slot before checking it would break this.
    EXPECT_EQ(sword->mSlot, c.moved ? to : 20);
    ASSERT_EQ(mPlayer->mWornItems.size(), 1u);
    EXPECT_EQ(mPlayer->mWornItems[0]->mSuid, 702) << "the worn items are untouched";
    if (c.moved) {
      EXPECT_TRUE(mPlayer->mTradeItems.empty());
      EXPECT_EQ(kInventoryWindow.cellItem(bagCell(to)), sword);
      EXPECT_EQ(kInventoryWindow.cellItem(bagCell(20)), nullptr);
      EXPECT_EQ(kTradeWindow.tradeCellItem(myCell(0)), nullptr);
    } else {
      EXPECT_TRUE(mLog.contains(kLogWarning, "net_tradeitemmove: cells 0 to " + std::to_string(to)));
      EXPECT_EQ(mPlayer->mTradeItems.size(), 1u) << "still offered";
      EXPECT_EQ(kTradeWindow.tradeCellItem(myCell(0)), sword);
      EXPECT_EQ(kInventoryWindow.cellItem(bagCell(head))->mSuid, 702);
    }
    emptyPockets();
  }
}

// An item taken back lies, for the server, in the bag cell it names: the bag's own moves find it there, and
// an item the server then puts in the cell it was offered from takes only itself along.
TEST_F(ShopTradeTest, ATakenBackItemLiesWhereTheServerPutsIt) {
  const int32_t head = kItemDatabase.findClass(kCap)->mSuitableSlot;
  give(kSword, 701, 20);
  openTrade();
  offerConfirmed(701, 20, 0);
  dragWindows(myCell(0), bagCell(33));
  sent();
  handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{1, 701, 0, 33}));
  // The cap is put into slot 20, where the sword lay before it was offered. If the sword still
  // carried that old slot, the move to the head would find two items there and take both.
  give(kCap, 702, 20);
  handle(net_itemmove, bodyOf(servercmd::cItemMove{702, 20, head}));
  ASSERT_EQ(mPlayer->mWornItems.size(), 1u);
  EXPECT_EQ(mPlayer->mWornItems[0]->mSuid, 702) << "the cap is worn, the sword stays in the bag";
  EXPECT_EQ(kInventoryWindow.cellItem(bagCell(33))->mSuid, 701);
  dragWindows(bagCell(33), bagCell(25));
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  // The ordinary bag move names the player, the item and the target slot. It starts from cell 33,
  // so it works just when the taken-back sword is really registered there.
  EXPECT_EQ(commands[0].second, words({static_cast<int32_t>(mPlayer->mId), 701, 25}));
  handle(net_itemmove, bodyOf(servercmd::cItemMove{701, 33, 25}));
  EXPECT_EQ(findItemBySuid(mPlayer, 701)->mSlot, 25);
  EXPECT_EQ(kInventoryWindow.cellItem(bagCell(25))->mSuid, 701);
  EXPECT_EQ(kInventoryWindow.cellItem(bagCell(33)), nullptr);
}

TEST_F(ShopTradeTest, ThePartnersCellsTakeNoDrops) {
  give(kSword, 701, 20);
  openTrade();
  // The drop is refused by the cell, so no command leaves and nothing is shown as though the
  // partner had offered it.
  dragWindows(bagCell(20), kTradeWindow.mPartnerCells[0]);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(kTradeWindow.partnerCellItem(0), nullptr);
}

TEST_F(ShopTradeTest, TheMoneyStepFollowsTheFirstModifierHeld) {
  // With several keys held, Ctrl wins over Alt and Alt over Shift. Steps up are five times the
  // steps down: with Shift 5000 up and 1000 down.
  struct cCase {
    bool control, alt, shift;
    int32_t up, down;
  } const cases[] = {{true, true, true, 500000, 100000},
                     {false, true, true, 50000, 10000},
                     {false, false, true, 5000, 1000},
                     {false, false, false, 500, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(T::moneyStep(true, c.control, c.alt, c.shift), c.up);
    EXPECT_EQ(T::moneyStep(false, c.control, c.alt, c.shift), c.down);
  }
}

TEST_F(ShopTradeTest, TheMoneyButtonsStepCapAndCheckTheMoney) {
  openTrade();
  // A result of 0 or more is the amount that must be sent; a negative one means nothing is sent
  // and the offer stays. The cap is 200,000,000: a step of 500 from 199,999,500 reaches it exactly
  // and passes, while from 199,999,600 it would give 200,000,100 and is refused.
  struct cCase {
    const char* name;
    int32_t before;
    float money;
    int key;  // DIK code held, 0 none
    bool up;
    int32_t after;  // -1: refused
    const char* refusal;
  } const cases[] = {
      {"199,999,600 up", 199999600, 3e8f, 0, true, -1, "Bu kadar büyük para transferi yapamazsınız."},
      {"199,999,500 up", 199999500, 3e8f, 0, true, 200000000, nullptr},
      {"not enough money", 0, 400, 0, true, -1, "Yeterli paranız yok! Daha fazla artıramazsınız."},
      {"Shift up", 1000, 10000, DIK_LSHIFT, true, 6000, nullptr},
      {"Alt up", 0, 1e6f, DIK_RMENU, true, 50000, nullptr},
      {"Ctrl down on 50,000", 50000, 1e6f, DIK_LCONTROL, false, 0, nullptr},
      {"down without modifier", 50000, 1e6f, 0, false, 49900, nullptr},
      {"down on nothing", 0, 1e6f, 0, false, -2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearPane();
    // The starting offer is set directly, so each case is independent of the steps before it and
    // large amounts need no long row of clicks.
    kTradeWindow.setOfferedMoney(0, c.before);
    mPlayer->setBaseAttribute(ATTR_MONEY, c.money);
    // The frame after the key goes down lets the input code see it before the click is handled.
    // The key is released again after the click, with another frame, so that it does not alter the
    // next case's step.
    if (c.key) scriptedInput().setKey(c.key, true);
    mMouse->frame();
    mMouse->clickWindow(c.up ? kTradeWindow.mMoneyUpButton : kTradeWindow.mMoneyDownButton);
    if (c.key) scriptedInput().setKey(c.key, false);
    mMouse->frame();
    const auto commands = sent();
    if (c.after >= 0) {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].first, DI_CCMD_TRADEMONEY);
      // The command sends the new total, not the step. Shift up from 1000 sends 6000, and Ctrl
      // down from 50,000 would go below zero by 50,000 and so sends 0.
      EXPECT_EQ(commands[0].second, words({static_cast<int32_t>(kPartnerId), c.after}));
      EXPECT_EQ(moneyLine(0), "Para: " + formatThousandsNarrow(c.after));
    } else {
      EXPECT_TRUE(commands.empty());
      EXPECT_EQ(kTradeWindow.mOfferedMoney[0], c.before);
      if (c.refusal) {
        // A refused money step is told twice with the same words, once in the alert colour and
        // once in the information colour.
        EXPECT_TRUE(alerted(c.refusal));
        EXPECT_TRUE(informed(c.refusal));
      }
    }
  }
}

TEST_F(ShopTradeTest, AcceptLocksMyCellsAndSendsTheValueTheServerExpects) {
  give(kSword, 701, 20);
  openTrade();
  servercmd::cTradeState offer;
  offer.partner = kPartnerId;
  offer.state = 2;
  // Two items lie in the six cells, while the ore names cell 9, which does not exist. It is there
  // to see that client and server treat such a record alike in the value.
  offer.items = {offered(kSmallPotion, 801, 0, 5), offered(kCap, 802, 3), offered(kOre, 803, 9)};
  handle(net_tradestate, bodyOf(offer));
  handle(net_trademoney, bodyOf(servercmd::cTradeMoney{kPartnerId, 12345}));
  EXPECT_EQ(moneyLine(1), "Para: 12.345");
  mMouse->clickWindow(kTradeWindow.mAcceptButton);
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_TRADEACCEPT);
  clientcmd::cTradeAccept accept;
  ASSERT_TRUE(parseBody(commands[0].second.data(), commands[0].second.size(), accept));
  EXPECT_EQ(accept.partner, kPartnerId);
  // The expected value comes from the test server's own function, fed with the offer it sent and
  // not with anything the client shows. If the two sides read an offer differently, the values
  // part here.
  EXPECT_EQ(accept.integrity, expectedTradeIntegrity(offer, 12345));
  EXPECT_NE(accept.integrity, expectedTradeIntegrity(offer, 12346)) << "the money counts";
  servercmd::cTradeState other = offer;
  other.items[1].classUid = kGloves;
  EXPECT_NE(accept.integrity, expectedTradeIntegrity(other, 12345)) << "so does every class";
  EXPECT_FALSE(kTradeWindow.mAcceptButton->mVisible);
  EXPECT_TRUE(kTradeWindow.mAccepted->mVisible);
  // One check covers both directions: after accepting, nothing may be dropped into a cell or
  // dragged out of it, since the partner has seen this offer.
  for (cWindow* cell : kTradeWindow.mMyCells) EXPECT_FALSE(cell->mAcceptsDrop || cell->mDraggable);
  dragWindows(bagCell(20), myCell(0));
  EXPECT_TRUE(sent().empty()) << "locked after the acceptance";
}

TEST(TradeIntegrity, IsTheAgreedFunction) {
  // FNV-1a over the money and six uids, little-endian: pinned, so both sides stay on the same function.
  const int32_t none[6] = {};
  // The values were worked out apart from this code (FNV-1a of the 28 bytes).
  EXPECT_EQ(agreement::tradeIntegrity(0, none), 0xF5CBF9F5u);
  const int32_t uids[6] = {1001, 0, 0, 2001, 0, 0};
  EXPECT_EQ(agreement::tradeIntegrity(500, uids), 0xE6BF58B2u);
  // The same two classes with their cells exchanged. The position has to change the value, so a
  // sum over the uids would not do.
  const int32_t swapped[6] = {2001, 0, 0, 1001, 0, 0};
  EXPECT_NE(agreement::tradeIntegrity(500, uids), agreement::tradeIntegrity(500, swapped)) << "cells count";
}

// FNV-1a of the 28 bytes the acceptance covers (the money, then the class uid in each of the partner's six
// cells, 0 for an empty one, each a little-endian int32), written here apart from the client's.
uint32_t offerValue(int32_t money, const std::array<int32_t, 6>& cellUids) {
  uint32_t hash = 2166136261u;
  const auto feed = [&hash](int32_t word) {
    // Feeds the lowest byte first, whatever the machine's own byte order. The amount 12345 is
    // 0x3039 and goes in as 0x39, 0x30, 0, 0. The cast to unsigned gives negative words a plain
    // bit pattern to shift.
    for (int shift = 0; shift < 32; shift += 8) {
      hash ^= (static_cast<uint32_t>(word) >> shift) & 0xFFu;
      hash *= 16777619u;
    }
  };
  feed(money);
  for (int32_t uid : cellUids) feed(uid);
  return hash;
}

// What the acceptance value covers: the money and the class in each cell; nothing else of the offer.
TEST_F(ShopTradeTest, TheAcceptanceValueCoversTheMoneyAndTheClassInEachCell) {
  const auto base = [] { return std::vector{offered(kSmallPotion, 801, 0, 5), offered(kCap, 802, 3)}; };
  // Each call changes a fresh copy of the base offer, so a case differs from it in just what its
  // lambda sets.
  const auto with = [&](auto change) {
    auto records = base();
    change(records);
    return records;
  };
  // The class uid by cell for the base offer: the potion in cell 0, the cap in cell 3, and 0 where
  // nothing lies. Cases that change something not covered by the value reuse this array.
  constexpr std::array<int32_t, 6> kBaseCells = {kSmallPotion, 0, 0, kCap, 0, 0};
  // The amount sent and the amount shown are separate because they can differ: -5000 is shown as
  // 0, and the value has to be built from the 0. The flag says whether the result must equal that
  // of the base offer.
  struct cCase {
    const char* name;
    std::vector<servercmd::cTradeItemRecord> records;
    int32_t money;  // sent by 'trom'
    int32_t shownMoney;
    std::array<int32_t, 6> cells;
    bool sameAsBase;
  } const cases[] = {
      {"the offer", base(), 12345, 12345, kBaseCells, true},
      {"other counts", with([](auto& r) { r[0].count = 1, r[1].count = 7; }), 12345, 12345, kBaseCells, true},
      {"other suids", with([](auto& r) { r[0].suid = 911, r[1].suid = 912; }), 12345, 12345, kBaseCells,
       true},
      {"other prefixes, product and durability",
       with([](auto& r) { r[0].prefix1 = 211, r[1].prefix2 = 215, r[1].product = 3, r[1].durability = 10; }),
       12345, 12345, kBaseCells, true},
      {"the records in another order", with([](auto& r) { std::swap(r[0], r[1]); }), 12345, 12345, kBaseCells,
       true},
      {"an item outside the six cells", with([](auto& r) { r.push_back(offered(kOre, 803, 6)); }), 12345,
       12345, kBaseCells, true},
      {"an unknown class (not shown)", with([](auto& r) { r.push_back(offered(99999, 804, 1)); }), 12345,
       12345, kBaseCells, true},
      {"another class in a cell",
       with([](auto& r) { r[1].classUid = kGloves; }),
       12345,
       12345,
       {kSmallPotion, 0, 0, kGloves, 0, 0},
       false},
      {"the class in another cell",
       with([](auto& r) { r[1].slot = 4; }),
       12345,
       12345,
       {kSmallPotion, 0, 0, 0, kCap, 0},
       false},
      {"another amount", base(), 12346, 12346, kBaseCells, false},
      {"no money", base(), 0, 0, kBaseCells, false},
      {"a negative amount counts as the 0 shown", base(), -5000, 0, kBaseCells, false},
      {"an empty offer", {}, 0, 0, {}, false},
  };
  const uint32_t baseValue = offerValue(12345, kBaseCells);
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.name);
    openTrade();
    handle(net_tradestate, tradeState(kPartnerId, 2, c.records));
    handle(net_trademoney, bodyOf(servercmd::cTradeMoney{kPartnerId, c.money}));
    const uint32_t value = acceptedValue();
    // The first check fixes the exact value for what is shown. The second says whether the change
    // matters at all, which guards against a case whose expected cells were written down wrongly.
    EXPECT_EQ(value, offerValue(c.shownMoney, c.cells));
    EXPECT_EQ(value == baseValue, c.sameAsBase);
  }
}

// My acceptance holds until the server resets it: an answer to a move sent before it shows the cells for
// real and leaves them locked, and the money buttons send nothing.
TEST_F(ShopTradeTest, ALateAnswerAfterMyAcceptLeavesMyCellsLocked) {
  // Names the request that is still unanswered when the player accepts: a new offer, a move
  // between my cells, or a return to the bag.
  enum class eBefore { kOffer, kWithin, kBack };
  struct cCase {
    const char* name;
    eBefore before;
    servercmd::cTradeItemMove answer;
    int shownIn;  // my trade cell that shows the sword after the answer, -1 none
  } const cases[] = {
      {"the answer to my offer", eBefore::kOffer, {2, 701, 20, 0}, 0},
      {"the answer to a move within my offer", eBefore::kWithin, {3, 701, 0, 4}, 4},
      {"the answer to taking it back", eBefore::kBack, {1, 701, 0, 33}, -1},
  };
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.name);
    give(kSword, 701, 20);
    give(kOre, 703, 25);
    openTrade();
    kTradeWindow.setOfferedMoney(0, 1000);
    if (c.before == eBefore::kOffer) {
      dragWindows(bagCell(20), myCell(0));
    } else {
      // A move within the offer or back to the bag needs an item that is already confirmed, so the
      // offer is completed first and just the second drag stays open.
      offerConfirmed(701, 20, 0);
      dragWindows(myCell(0), c.before == eBefore::kWithin ? myCell(4) : bagCell(33));
    }
    ASSERT_EQ(sent().size(), 1u) << "the move request";
    acceptedValue();
    // The answer comes after the acceptance, out of the usual order. Showing an item for real
    // normally unlocks its cell, and here that must not happen.
    handle(net_tradeitemmove, bodyOf(c.answer));
    mMouse->frame();
    EXPECT_FALSE(kTradeWindow.mAcceptButton->mVisible);
    EXPECT_TRUE(kTradeWindow.mAccepted->mVisible);
    for (int i = 0; i < T::kCells; ++i) {
      EXPECT_FALSE(myCell(i)->mDraggable || myCell(i)->mAcceptsDrop) << i;
      // Exactly the cell named by the case holds the sword. When it was taken back, shownIn is -1,
      // which matches no index, so all six must be empty.
      EXPECT_EQ(kTradeWindow.tradeCellItem(myCell(i)) != nullptr, i == c.shownIn) << i;
    }
    if (c.shownIn >= 0) {
      EXPECT_EQ(myCell(c.shownIn)->mColor, 0xFFFFFFFFu) << "shown for real";
      // Tries to pull the item out again. Together with the ore dragged in and the two money
      // clicks below, this covers the ways to change my offer, and none may send a command.
      dragWindows(myCell(c.shownIn), bagCell(30));
    }
    dragWindows(bagCell(25), myCell(2));
    mMouse->clickWindow(kTradeWindow.mMoneyUpButton);
    mMouse->clickWindow(kTradeWindow.mMoneyDownButton);
    EXPECT_TRUE(sent().empty()) << "nothing while I stand by my acceptance";
    EXPECT_EQ(kTradeWindow.mOfferedMoney[0], 1000);
    EXPECT_EQ(moneyLine(0), "Para: 1.000");
    emptyPockets();
  }
}

TEST_F(ShopTradeTest, AResetAfterMyAcceptGivesMeMyButtonAndCellsBack) {
  // A changed offer by the partner, state 2, and an explicit reset, state 5, must have the same
  // effect: my acceptance was for something that no longer stands.
  for (uint32_t state : {2u, 5u}) {
    SCOPED_TRACE(state);
    give(kSword, 701, 20);
    openTrade();
    offerConfirmed(701, 20, 0);
    acceptedValue();
    handle(net_tradestate, tradeState(kPartnerId, state, {offered(kCap, 802, 1)}));
    mMouse->frame();
    EXPECT_TRUE(kTradeWindow.mAcceptButton->mVisible);
    EXPECT_FALSE(kTradeWindow.mAccepted->mVisible);
    EXPECT_TRUE(kTradeWindow.mPartnerNotYet->mVisible);
    EXPECT_TRUE(myCell(0)->mDraggable);
    for (cWindow* cell : kTradeWindow.mMyCells) EXPECT_TRUE(cell->mAcceptsDrop);
    // Looking unlocked is not enough, so one item move and one money step are made and both
    // commands must go out, in that order.
    dragWindows(myCell(0), myCell(4));
    mMouse->clickWindow(kTradeWindow.mMoneyUpButton);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].second, words({static_cast<int32_t>(kPartnerId), 701, 3, 4, 1}));
    EXPECT_EQ(commands[1].first, DI_CCMD_TRADEMONEY);
    // The amount is 500 in both rounds, not 1000 in the second, so my offered money must be back
    // at nothing by the time of this click.
    EXPECT_EQ(commands[1].second, words({static_cast<int32_t>(kPartnerId), 500}));
    emptyPockets();
  }
}

TEST_F(ShopTradeTest, ThePartnersMoneyShowsAsAnAmount) {
  openTrade();
  struct cCase {
    // Negative amounts are shown as 0. The smallest 32-bit number is among them because it has no
    // positive counterpart and would catch code that flips the sign. The largest is shown in full,
    // so the cap on my own money steps does not apply to this display.
    int32_t money;
    const char* line;
  } const cases[] = {{12345, "Para: 12.345"},
                     {0, "Para: 0"},
                     {-5000, "Para: 0"},
                     {INT32_MIN, "Para: 0"},
                     {200000000, "Para: 200.000.000"},
                     {INT32_MAX, "Para: 2.147.483.647"}};
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.money);
    handle(net_trademoney, bodyOf(servercmd::cTradeMoney{kPartnerId, c.money}));
    EXPECT_EQ(moneyLine(1), c.line);
  }
}

TEST_F(ShopTradeTest, ThePartnersOfferIsShownFromInstancesOfItsOwn) {
  openTrade();
  const cItem* potion = kItemDatabase.findClass(kSmallPotion);
  // Noted before the offer arrives, since its records bring prefix 211 and 215 and durability 500
  // for this same class. Written into the shared record, they would change every potion.
  const int32_t prefix = potion->mPrefix1;
  const float durability = potion->mDurability;
  servercmd::cTradeState offer;
  offer.partner = kPartnerId;
  offer.state = 2;
  // Two potions with different prefixes, one class the database does not know, and two caps for
  // cells that do not exist, -3 and 6. Each part of the offer meets a different rule below.
  offer.items = {offered(kSmallPotion, 801, 0, 5, 211), offered(kSmallPotion, 802, 1, 1, 215),
                 offered(99999, 803, 2), offered(kCap, 804, -3), offered(kCap, 805, 6)};
  handle(net_tradestate, bodyOf(offer));
  EXPECT_EQ(potion->mPrefix1, prefix) << "the class record is left as it was read";
  EXPECT_EQ(potion->mDurability, durability);
  cWindow* first = kTradeWindow.mPartnerCells[0];
  // The count of 5 is drawn in the cell as text, in red.
  EXPECT_EQ(first->mText, L"5");
  EXPECT_EQ(first->mTextColor, 0xFFFF0000u);
  ASSERT_FALSE(first->mTooltipLines.empty());
  EXPECT_NE(first->mTooltipLines[0].mText, kTradeWindow.mPartnerCells[1]->mTooltipLines[0].mText)
      << "two items of one class show their own prefixes";
  EXPECT_EQ(kTradeWindow.partnerCellItem(2), nullptr) << "an unknown class is skipped";
  for (const int32_t cell : {0, 1}) {
    const cItem* shown = kTradeWindow.partnerCellItem(cell);
    ASSERT_NE(shown, nullptr) << cell;
    EXPECT_EQ(shown->mSuid, 801 + cell) << "each cell shows the record of its own cell";
    EXPECT_NE(shown, potion) << "an instance of the offer, not the class record";
  }
  // Five records came in. The one with the unknown class is dropped, and the two caps stay in the
  // list without a cell, which leaves 4.
  EXPECT_EQ(kTradeWindow.mPartnerOffer.size(), 4u) << "cells outside 0-5 are kept in the offer, not shown";
}

// The trade states as a table: (partner, state, opening) -> what the player sees.
TEST_F(ShopTradeTest, TheTradeStatesAsATable) {
  give(kSword, 701, 20);
  // The rows run in sequence on one trade, so each starts from the state the one before it left.
  // The open trade of the second row lasts until the last row cancels it.
  struct cCase {
    const char* name;
    uint32_t partner, state;
    bool tradeAllowed;
    bool tradeVisible, trading;
    const char* message;
    uint32_t cancelSentTo;  // 0 none
  } const cases[] = {
      {"open while trade requests are blocked", kPartnerId, 1, false, false, false, nullptr, kPartnerId},
      {"open", kPartnerId, 1, true, true, true, "Alışveriş başlatılmıştır.", 0},
      {"accepted by another partner", kShopId, 4, true, true, true, nullptr, 0},
      {"accepted", kPartnerId, 4, true, true, true, nullptr, 0},
      {"reset", kPartnerId, 5, true, true, true, "Alışveriş durumu yeniden konumlandırılmıştır.", 0},
      {"busy", kPartnerId, 7, true, true, true, "Diğer taraf şu anda meşgul.", 0},
      {"unknown state", kPartnerId, 9, true, true, true, nullptr, 0},
      {"cancelled", kPartnerId, 6, true, false, false, "Alışveriş iptal edilmiştir.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kChat.mTradeAllowed = c.tradeAllowed;
    clearPane();
    handle(net_tradestate, tradeState(c.partner, c.state));
    // In the first row the opening is turned away and the window may not have been built yet, so
    // the pointer is tested before its visibility.
    const bool visible = kTradeWindow.mWindow && kTradeWindow.mWindow->mVisible;
    EXPECT_EQ(visible, c.tradeVisible);
    EXPECT_EQ(kGame.mIsTrading != 0, c.trading);
    if (c.message) {
      EXPECT_TRUE(hasLine(c.state == 7 ? 0xFFFFFFFFu : kInformation, c.message));
    }
    const auto commands = sent();
    // With trade requests blocked, the client answers the opening itself by cancelling towards the
    // sender. The other states are taken in without any reply.
    if (c.cancelSentTo) {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].first, DI_CCMD_CANCELTRADE);
      EXPECT_EQ(commands[0].second, words({static_cast<int32_t>(c.cancelSentTo)}));
    } else {
      EXPECT_TRUE(commands.empty());
    }
    if (c.state == 4) {
      // State 4 from another id than the current partner's must not light the partner's
      // acceptance, or the player would believe that this partner had agreed.
      EXPECT_EQ(kTradeWindow.mPartnerAccepted->mVisible != 0, c.partner == kPartnerId);
    }
    if (c.state == 5) {
      EXPECT_FALSE(kTradeWindow.mPartnerAccepted->mVisible);
    }
  }
}

TEST_F(ShopTradeTest, TheShopsStatesAsATable) {
  // Like the player trade's table, the rows build on one another: the shop opened in the first
  // stays open until the last. The trade window must stay hidden throughout, even for state 2,
  // which would carry an offer if it came from a player.
  struct cCase {
    const char* name;
    uint32_t state;
    bool shopVisible, tradeVisible, trading;
    const char* message;
  } const cases[] = {
      {"open, even while trade requests are blocked", 1, true, false, true, "Alışveriş başlatılmıştır."},
      {"an offer is no shop's", 2, true, false, true, nullptr},
      {"accepted", 4, true, false, true, nullptr},
      {"cancelled", 6, false, false, false, "Alışveriş sonlandırılmıştır."},
  };
  kChat.mTradeAllowed = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearPane();
    handle(net_tradestate, tradeState(kShopId, c.state, {stock(kSword), stock(kCap)}));
    EXPECT_EQ(kShopWindow.mWindow && kShopWindow.mWindow->mVisible, c.shopVisible);
    EXPECT_EQ(kTradeWindow.mWindow && kTradeWindow.mWindow->mVisible, c.tradeVisible);
    EXPECT_EQ(kGame.mIsTrading != 0, c.trading);
    if (c.message) {
      EXPECT_TRUE(informed(c.message));
    }
    EXPECT_TRUE(sent().empty()) << "a shop is never refused by the trade switch";
  }
}

TEST_F(ShopTradeTest, ACancelledTradeGivesTheOfferedItemsBack) {
  give(kSword, 701, 20);
  openTrade();
  dragWindows(bagCell(20), myCell(0));
  handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{2, 701, 20, 0}));
  EXPECT_EQ(bagCell(20)->mColor, 0x7FFFFFFFu);
  // The offer ends with the cancelling state. The items were in the bag list all along and the
  // offer just pointed at them, so giving them back means clearing that list and unlocking their
  // cells.
  handle(net_tradestate, tradeState(kPartnerId, 6));
  EXPECT_TRUE(mPlayer->mTradeItems.empty());
  EXPECT_EQ(bagCell(20)->mColor, 0xFFFFFFFFu);
  EXPECT_TRUE(bagCell(20)->mDraggable && bagCell(20)->mAcceptsDrop);
  EXPECT_EQ(kInventoryWindow.cellItem(bagCell(20))->mSuid, 701) << "still the player's";
}

TEST_F(ShopTradeTest, ACompletedTradeGivesMyOfferAwayAndAddsWhatCame) {
  give(kSword, 701, 20);
  openTrade();
  dragWindows(bagCell(20), myCell(0));
  handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{2, 701, 20, 0}));
  // Here the slot is a bag slot, 25, not an offer cell: the server says where each received item
  // goes.
  servercmd::cTradeItemRecord came = offered(kCap, 901, 25);
  handle(net_tradestate, tradeState(kPartnerId, 3, {came}));
  // The offered sword must be gone from the player altogether, not just from the trade window, and
  // its old bag cell drawn empty.
  EXPECT_EQ(findItemBySuid(mPlayer, 701), nullptr);
  EXPECT_EQ(kInventoryWindow.cellItem(bagCell(20)), nullptr);
  ASSERT_NE(kInventoryWindow.cellItem(bagCell(25)), nullptr);
  EXPECT_EQ(kInventoryWindow.cellItem(bagCell(25))->mUid, kCap);
  EXPECT_FALSE(kTradeWindow.mWindow->mVisible);
  EXPECT_EQ(kGame.mTradePartnerId, 0xFFFFFFFFu);
  EXPECT_TRUE(informed("Alışveriş başarı ile sonlandırılmıştır."));
}

TEST_F(ShopTradeTest, APartnerGoneFromTheSceneEndsTheTrade) {
  give(kSword, 701, 20);
  openTrade();
  dragWindows(bagCell(20), myCell(0));
  handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{2, 701, 20, 0}));
  // No entity in the scene has the id 4242. A state from such a partner closes the window and
  // clears the offer instead of being treated as an offer.
  handle(net_tradestate, tradeState(4242, 2));
  EXPECT_FALSE(kTradeWindow.mWindow->mVisible);
  EXPECT_EQ(kGame.mIsTrading, 0u);
  EXPECT_TRUE(mPlayer->mTradeItems.empty());
}

TEST_F(ShopTradeTest, BadTradeBodiesAreLoggedAndSkipped) {
  openTrade();
  give(kSword, 701, 20);
  Bytes shortState = tradeState(kPartnerId, 2, {offered(kCap, 1, 0)});
  // One byte missing from the last record makes the body too short for the count it states, so the
  // whole state is skipped and no part of the offer is taken.
  shortState.pop_back();
  Bytes hugeCount = tradeState(kPartnerId, 2);
  // Bytes 8 to 11 hold the item count, after the two 32-bit fields for partner and state. Written
  // low byte first, they claim 0x7FFFFFFF records in a body that has none, so the count must be
  // checked against the length before it is used.
  hugeCount[8] = 0xFF, hugeCount[9] = 0xFF, hugeCount[10] = 0xFF, hugeCount[11] = 0x7F;
  handle(net_tradestate, shortState);
  handle(net_tradestate, hugeCount);
  EXPECT_TRUE(kTradeWindow.mPartnerOffer.empty());
  // Each move names a place outside its range: offer cells 6 and -1, one beyond either end, then 9
  // as a source and 100 as a target. The sword must not enter the offer through any of them.
  for (const servercmd::cTradeItemMove& move :
       {servercmd::cTradeItemMove{2, 701, 20, 6}, servercmd::cTradeItemMove{2, 701, 20, -1},
        servercmd::cTradeItemMove{1, 701, 9, 20}, servercmd::cTradeItemMove{3, 701, 0, 100}})
    handle(net_tradeitemmove, bodyOf(move));
  EXPECT_TRUE(mPlayer->mTradeItems.empty()) << "no cell outside my six";
  const int32_t head = kItemDatabase.findClass(kCap)->mSuitableSlot;
  give(kCap, 702, head);
  // The cap is worn, so even a server answer with a valid cell does not put it in the offer. This
  // is the same rule that the drag checks apply before sending.
  handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{2, 702, head, 0}));
  EXPECT_TRUE(mPlayer->mTradeItems.empty()) << "only a bag item is offered";
  EXPECT_EQ(kTradeWindow.tradeCellItem(myCell(0)), nullptr);
  handle(net_tradeitemmove, Bytes(19, 0));
  // The body is the partner's id and the amount, eight bytes, so seven is one too few. The zeros
  // would look like a harmless message if the length were not checked.
  handle(net_trademoney, Bytes(7, 0));
  handle(net_trademoney, bodyOf(servercmd::cTradeMoney{4242, 500}));
  EXPECT_EQ(kTradeWindow.mOfferedMoney[1], 0) << "another partner's money";
  clearPane();
  handle(net_tradeitemmove, bodyOf(servercmd::cTradeItemMove{2, 9999, 20, 0}));
  // The suid 9999 belongs to no item of the player. The text must match to the letter, as the log
  // is searched for it, and it names both slots to help trace a mismatch with the server.
  const std::string missing = "can not find traded item with suid 9999 (while moving from slot 20 to 0)";
  EXPECT_TRUE(mLog.contains(kLogWarning, missing));
  EXPECT_TRUE(paneLines().empty()) << "a log line, not a chat line";
}

}  // namespace

namespace {

// The test server's stock lists name classes of the sample database: each list fills its own tab, and the
// stock as a whole is priced in every currency.
TEST_F(ShopTradeTest, TheServersStockListsAreTheSampleDatabasesItems) {
  // A stock list of the test server with the tab all of its items must fall on. The mixed list has
  // no single tab, so -1 skips that check for it.
  struct cList {
    const char* name;
    int tab;  // -1: any
  } const lists[] = {{"weapons", 0}, {"armour", 1}, {"potions", 2}, {"goods", -1}};
  bool money = false, clanMoney = false, akce = false;
  for (const cList& list : lists) {
    std::vector<int32_t> uids;
    // Asking for a list by an unknown name fails here at once, before an empty result could pass
    // the loop without checking anything.
    ASSERT_TRUE(stockList(list.name, uids)) << list.name;
    EXPECT_FALSE(uids.empty());
    for (int32_t uid : uids) {
      const cItem* item = kItemDatabase.findClass(uid);
      ASSERT_NE(item, nullptr) << list.name << " " << uid;
      if (list.tab >= 0) {
        EXPECT_EQ(S::shopTabOf(*item), list.tab) << list.name << " " << uid;
      }
      // The flags gather over all lists, so one item priced in each currency is enough. Without
      // one of them the test server's shops could not be used to try that kind of purchase.
      money = money || item->mPrice > 0;
      clanMoney = clanMoney || item->mPvpPrice > 0;
      akce = akce || item->mAkcePrice > 0;
    }
  }
  EXPECT_TRUE(money && clanMoney && akce);
}

}  // namespace
