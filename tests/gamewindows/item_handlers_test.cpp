// The item, loot, bank and recipe handlers with bodies from the test server's command builders, driving
// the real windows: good bodies, edge values, short bodies and out-of-range slots, cells, counts and kinds
// (logged and skipped); the count moves and the swaps as tables with their containers, cells and sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_source.h"
#include "audio/sound_manager.h"
#include "game/handlers/command_table.h"
#include "game/handlers/item_handlers.h"
#include "game/protocol/body_reader.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "net/network_manager.h"
#include "tests/gamewindows/item_windows_fixture.h"
#include "tests/support/sent_commands.h"
#include "tools/testserver/server_commands.h"
#include "ui/ui_manager.h"

namespace {

namespace sc = servercmd;
using M = cItemManager;

// A voice that counts its plays.
class cCountingSource : public cAudioSource {
 public:
  // The counter only grows, so tests compare the value before and after a command instead of
  // expecting an absolute number.
  void play() override { ++mPlays; }
  int mPlays = 0;
};

// Runs commands through the real dispatcher against the fixture's player, then reads the result
// from three places: the containers, the window cells and the sound counters. A handler has to
// keep all three in step, so most tests check more than one of them.
class ItemHandlersTest : public cItemWindowsTest {
 public:  // the case tables reach the helpers
  void SetUp() override {
    cItemWindowsTest::SetUp();
    kNetworkManager.setCommandTable(serverCommands());
    // The sound manager is global and outlives the test, so its switch is saved here and put back
    // in TearDown. It is forced on so that the play counts do not depend on the setting a test
    // starts with.
    mSoundWas = kSoundManager.mEnabled;
    kSoundManager.mEnabled = 1;
    kUIManager.mSoundEat2 = &mEat;
    kUIManager.mSoundItemDrop = &mDrop;
  }
  void TearDown() override {
    // Both pointers lead into this fixture object. They are cleared before it is destroyed,
    // otherwise the global UI manager would keep dangling pointers into the next test.
    kUIManager.mSoundEat2 = nullptr;
    kUIManager.mSoundItemDrop = nullptr;
    kSoundManager.mEnabled = mSoundWas;
    cItemWindowsTest::TearDown();
  }
  // The commands back to back through the dispatcher, then their tasks.
  template <typename... T>
  static void dispatch(const T&... commands) {
    // The comma fold runs left to right, so the commands lie in the buffer in argument order. They
    // arrive in one receive, which lets a test send several commands that depend on each other.
    Bytes bytes;
    (
        [&] {
          const Bytes one = commandOf(commands);
          bytes.insert(bytes.end(), one.begin(), one.end());
        }(),
        ...);
    receiveCommands(bytes);
  }
  // An item as the server adds it: the record's class words from the database.
  static sc::cItemAddB item(int32_t uid, int32_t suid, int32_t slot, int32_t count = 1) {
    // For a class the database does not know, typeHash and useable keep the builder's defaults, so
    // a test can still send such an item and see what the handler does with it.
    sc::cItemAddB add;
    add.suid = suid, add.classUid = uid, add.slot = slot, add.count = count, add.durability = 1000;
    if (const cItem* c = kItemDatabase.findClass(uid))
      add.typeHash = c->mObjectType, add.useable = c->mUseable;
    return add;
  }
  // Where the player's item is: 'w' worn, 'b' bag, 'k' bank, '-' nowhere, and its slot.
  std::pair<char, int32_t> whereIs(int32_t suid) const {
    // The search stops at the first match, in the order worn, bag, bank. An item held by two
    // containers would be reported from the first one only, which is why the tests also check
    // itemCount().
    const std::pair<std::deque<cItem*>*, char> containers[] = {
        {&mPlayer->mWornItems, 'w'}, {&mPlayer->mBagItems, 'b'}, {&mPlayer->mBankItems, 'k'}};
    for (const auto& [items, tag] : containers)
      for (const cItem* i : *items)
        if (i->mSuid == suid) return {tag, i->mSlot};
    return {'-', -1};
  }
  static int32_t inCell(int32_t slot) {
    // The slot indexes mCells directly and without a range check, so pass worn and bag slots only.
    // An empty cell gives 0, so the tests give their items suids other than 0.
    const cItem* shown = kInventoryWindow.cellItem(kInventoryWindow.mCells[slot]);
    return shown ? shown->mSuid : 0;
  }
  static int32_t inBankCell(int k) {
    // k is a cell of the page now shown, not a slot. On the first page it is the slot minus 37, so
    // slot 40 is cell 3; slot 101 is 64 further on than slot 37 and so falls on cell 0 of the
    // second page.
    const cItem* shown = kInventoryWindow.cellItem(kBankWindow.mBankCells[k]);
    return shown ? shown->mSuid : 0;
  }
  size_t itemCount() const {
    // Counts entries, not distinct items: an item left behind in its old container after a move
    // would be counted twice and make the total too high.
    return mPlayer->mWornItems.size() + mPlayer->mBagItems.size() + mPlayer->mBankItems.size();
  }

  cCountingSource mEat, mDrop;
  uint8_t mSoundWas = 0;
};

// ---- the bodies

TEST(ItemBodies, EveryReaderRefusesABodyCutShortAndReadsTheBuildersFields) {
  // Tries each length from 0 to one byte short, with a fresh reader each time, and expects a
  // refusal; the whole body comes last. The output struct is shared by all the tries, so the
  // fields checked afterwards are those of the successful read.
  const auto cutEverywhere = [](const Bytes& body, const std::function<bool(cBodyReader&)>& read) {
    for (size_t cut = 0; cut < body.size(); ++cut) {
      cBodyReader in(body.data(), static_cast<uint32_t>(cut));
      EXPECT_FALSE(read(in)) << "cut at " << cut;
    }
    cBodyReader in(body.data(), static_cast<uint32_t>(body.size()));
    EXPECT_TRUE(read(in));
  };
  sc::cLootTaken taken;
  taken.suid = 5, taken.classUid = 1001, taken.slot = 20, taken.count = 2, taken.lootCell = 8;
  taken.prefix1 = 3, taken.durability = 12.5f;
  cLootTaken lt;
  cutEverywhere(bodyOf(taken), [&](cBodyReader& in) { return readLootTaken(in, lt); });
  EXPECT_EQ(lt.lootCell, 8);
  EXPECT_EQ(lt.record.slot, 20);
  EXPECT_EQ(lt.record.prefix1, 3);
  EXPECT_EQ(lt.record.durability, 12.5f);

  sc::cLootList list;
  list.source = 0xFFFFFFFF;
  // Only the last of the nine records is filled, so the check on its count fails if the reader
  // stops early or steps by a wrong record size.
  list.items[8].classUid = 7001, list.items[8].count = 9;
  cLootList ll;
  cutEverywhere(bodyOf(list), [&](cBodyReader& in) { return readLootList(in, ll); });
  EXPECT_EQ(ll.sourceId, 0xFFFFFFFFu);
  EXPECT_EQ(ll.records[8].count, 9);

  sc::cWear wear;
  wear.entity = 77;
  wear.items.resize(2);
  wear.items[1].slot = 11, wear.items[1].classUid = 1001, wear.items[1].suid = 9;
  cWornItems worn;
  cutEverywhere(bodyOf(wear), [&](cBodyReader& in) { return readWornItems(in, worn); });
  ASSERT_EQ(worn.items.size(), 2u);
  EXPECT_EQ(worn.items[1].suid, 9);
  // The wear entry was given no count, and the record still comes out as a single item.
  EXPECT_EQ(worn.items[1].count, 1);

  sc::cRecipes recipes;
  recipes.character = 77;
  recipes.recipes.resize(3);
  recipes.recipes[2].kind = 5, recipes.recipes[2].product = 6031;
  cRecipesMessage rm;
  cutEverywhere(bodyOf(recipes), [&](cBodyReader& in) { return readRecipes(in, rm); });
  ASSERT_EQ(rm.recipes.size(), 3u);
  EXPECT_EQ(rm.recipes[2], (cRecipe{5, 0, 0, 6031}));
  // A count that no body could hold, which a 32-bit sum would wrap into a small size.
  Bytes huge = bodyOf(recipes);
  // Bytes 4 to 7 hold the recipe count, lowest byte first. At 16 bytes a recipe, 0x10000001
  // recipes need 0x100000010 bytes, which 32 bits would cut to 16, less than the 48 bytes of
  // recipes really there. A check done in 32 bits would therefore let the count through.
  for (int k = 0; k < 4; ++k) huge[4 + k] = uint8_t(0x10000001u >> (8 * k));
  cBodyReader in(huge.data(), static_cast<uint32_t>(huge.size()));
  EXPECT_FALSE(readRecipes(in, rm));
}

TEST_F(ItemHandlersTest, ShortBodiesAreLoggedAndChangeNothing) {
  // The item gives the remove, count, move and swap bodies below a real target, so a handler that
  // acted on a short body would leave a visible change.
  dispatch(item(kSword, 1, 20));
  const struct {
    const char* name;
    void (*handler)(const uint8_t*, uint32_t, uint32_t);
    Bytes body;
  } cases[] = {
      {"net_itemadd", net_itemadd, bodyOf(item(kSword, 2, 21))},
      {"net_loottaken", net_loottaken, bodyOf(sc::cLootTaken{})},
      {"net_lootlist", net_lootlist, bodyOf(sc::cLootList{})},
      {"net_lootremove", net_lootremove, bodyOf(sc::cLootRemove{})},
      {"net_openbank", net_openbank, bodyOf(sc::cOpenBank{77})},
      {"net_itemremove", net_itemremove, bodyOf(sc::cItemRemove{1})},
      {"net_itemcount", net_itemcount, bodyOf(sc::cItemCount{1, 9})},
      {"net_itemunusable", net_itemunusable, bodyOf(sc::cItemUnusable{1})},
      {"net_itemmove", net_itemmove, bodyOf(sc::cItemMove{1, 20, 22})},
      {"net_itemwear", net_itemwear, bodyOf(sc::cItemWear{1, 1, 20, 22})},
      {"net_wear", net_wear, bodyOf(sc::cWear{77, 0, {}})},
      {"net_recipes", net_recipes, bodyOf(sc::cRecipes{77, {{0, 0, 0, 1002}}})},
  };
  // With a request pending, a complete body for id 77 would open the bank. The window staying
  // hidden is then due to the missing byte and not to a missing request.
  kGame.mBankRequested = 1;
  for (const auto& c : cases) {
    mLog.clear();
    // The handler is called directly with its body one byte short, so its own length check is what
    // gets tested. The log is cleared before each call, so a name found there comes from this
    // handler.
    c.handler(c.body.data(), static_cast<uint32_t>(c.body.size() - 1), 0);
    EXPECT_TRUE(mLog.has(c.name)) << c.name;
  }
  EXPECT_EQ(itemCount(), 1u);
  EXPECT_EQ(whereIs(1), std::make_pair('b', 20));
  EXPECT_EQ(findItemBySuid(mPlayer, 1)->mCount, 1);
  EXPECT_FALSE(kBankWindow.mBankWindow->mVisible);
  EXPECT_FALSE(kLootWindow.mLootWindow->mVisible);
  EXPECT_EQ(kCraftingWindow.mCraftWindow, nullptr);
  EXPECT_TRUE(sent().empty());
}

// ---- items added, counted, tinted, removed

TEST_F(ItemHandlersTest, AddedItemsGoToTheContainerOfTheirSlotAndOthersAreDropped) {
  // The slots sit at the edges of the ranges: 13 is the first bag slot after the worn ones, 37 the
  // first bank slot and 164 the last one.
  dispatch(item(kSword, 1, 11), item(kIronOre, 2, 13, 20), item(kSmallPotion, 3, 37), item(kSword, 4, 164));
  EXPECT_EQ(whereIs(1), std::make_pair('w', 11));
  EXPECT_EQ(whereIs(2), std::make_pair('b', 13));
  EXPECT_EQ(whereIs(3), std::make_pair('k', 37));
  EXPECT_EQ(whereIs(4), std::make_pair('k', 164));
  EXPECT_EQ(inCell(11), 1);
  EXPECT_EQ(kInventoryWindow.mCells[13]->mText, L"20");
  EXPECT_EQ(inBankCell(0), 3) << "the first page is the one shown";
  EXPECT_EQ(inBankCell(63), 0);
  // All four slots are refused, so suid 10 can be used again each time and the total stays at the
  // four items added above.
  for (int32_t slot : {-1, 165, INT32_MAX, INT32_MIN}) dispatch(item(kSword, 10, slot));
  EXPECT_EQ(itemCount(), 4u) << "no container for those slots";
  dispatch(item(4999999, 11, 14));
  EXPECT_EQ(whereIs(11).first, '-') << "an unknown class";
}

TEST_F(ItemHandlersTest, CountsAndTintsFollowTheServerAndMissingItemsAreLogged) {
  dispatch(item(kIronOre, 1, 14, 5), item(kSmallPotion, 2, 40, 2), item(kIronHelmet, 3, 15));
  // One count goes to a bag item and one to a bank item, since each is drawn by a different
  // window. Bank slot 40 is cell 3 of the first page.
  dispatch(sc::cItemCount{1, 3}, sc::cItemCount{2, 7});
  EXPECT_EQ(findItemBySuid(mPlayer, 1)->mCount, 3);
  EXPECT_EQ(kInventoryWindow.mCells[14]->mText, L"3");
  EXPECT_EQ(findItemBySuid(mPlayer, 2)->mCount, 7);
  EXPECT_EQ(kBankWindow.mBankCells[3]->mText, L"7");
  dispatch(sc::cItemCount{1, -4});
  EXPECT_EQ(findItemBySuid(mPlayer, 1)->mCount, 3) << "a negative count is dropped";
  dispatch(sc::cItemCount{99, 1});
  EXPECT_TRUE(mLog.contains(kLogWarning, "can not reduce count of item with suid 99 (no such item)"));
  // The helmet is level 10 for a level 10 player; at level 5 the cell is tinted once the server says so.
  mPlayer->setBaseAttribute(ATTR_LEVEL, 5.0f);
  dispatch(sc::cItemUnusable{3});
  EXPECT_EQ(kInventoryWindow.mCells[15]->mColor, 0xEEFF2222u);
  dispatch(sc::cItemUnusable{98});
  EXPECT_TRUE(mLog.contains(kLogWarning, "can not find 'unusable' item with suid 98"));
}

TEST_F(ItemHandlersTest, RemovedItemsGoFromEveryContainerIncludingTheHiddenBankPage) {
  // One item in the bag, one on the second bank page and one on the first, so the removal has to
  // search the containers and not just the cells on screen.
  dispatch(item(kSword, 1, 20), item(kSword, 2, 101), item(kSword, 3, 37));
  ASSERT_EQ(kBankWindow.mBankPage, 0);
  dispatch(sc::cItemRemove{2});
  EXPECT_EQ(whereIs(2).first, '-') << "slot 101 lies on the page not shown";
  // Turning the page fills the cells anew from the bank container. An item taken off the screen
  // but left in the container would show up again here.
  kBankWindow.onBankNextPage();
  EXPECT_EQ(inBankCell(0), 0) << "and does not come back when the page turns";
  kBankWindow.onBankPrevPage();
  EXPECT_EQ(inBankCell(0), 3);
  dispatch(sc::cItemRemove{1}, sc::cItemRemove{3});
  EXPECT_EQ(inCell(20), 0);
  EXPECT_EQ(inBankCell(0), 0);
  EXPECT_EQ(itemCount(), 0u);
  dispatch(sc::cItemRemove{1});
  EXPECT_EQ(itemCount(), 0u) << "a second removal finds nothing and changes nothing";
}

// ---- moves and swaps

TEST_F(ItemHandlersTest, CountMovesChangeContainersCellsAndSounds) {
  struct cMove {
    // The single sword is carried from row to row, so each from must be the slot where the row
    // before left it: 11, 20, 21, 11, 20, 50 and back to 20. A new row has to fit into this chain.
    int32_t from, to;
    char container;
    bool eat;  // worn and bag: the eating sound, else the drop sound
  } const moves[] = {{11, 20, 'b', true}, {20, 21, 'b', false}, {21, 11, 'w', true},
                     {11, 20, 'b', true}, {20, 50, 'k', false}, {50, 20, 'b', false}};
  dispatch(item(kSword, 1, 11));
  for (const cMove& m : moves) {
    const int eat = mEat.mPlays, drop = mDrop.mPlays;
    dispatch(sc::cItemMove{1, m.from, m.to});
    EXPECT_EQ(whereIs(1), std::make_pair(m.container, m.to)) << m.from << " -> " << m.to;
    EXPECT_EQ(mEat.mPlays - eat, m.eat ? 1 : 0) << m.from << " -> " << m.to;
    EXPECT_EQ(mDrop.mPlays - drop, m.eat ? 0 : 1) << m.from << " -> " << m.to;
    // Slots from 37 on are bank slots and are looked up by page cell, so slot 50 is read from bank
    // cell 13. The first page stays shown during the whole loop.
    const int32_t shownAt = m.to >= 37 ? inBankCell(m.to - 37) : inCell(m.to);
    EXPECT_EQ(shownAt, 1) << m.to;
    const int32_t leftAt = m.from >= 37 ? inBankCell(m.from - 37) : inCell(m.from);
    EXPECT_EQ(leftAt, 0) << m.from;
  }
  EXPECT_EQ(itemCount(), 1u);
  // A move to a slot on the page not shown draws no cell of the page shown.
  dispatch(sc::cItemMove{1, 20, 101});
  EXPECT_EQ(whereIs(1), std::make_pair('k', 101));
  EXPECT_EQ(inBankCell(0), 0);
  EXPECT_EQ(inCell(20), 0);
}

// Two items the server put in one bag slot: moving one moves it alone, so the other is never held by two
// containers (a wear command would then free it while the bank still held it).
TEST_F(ItemHandlersTest, AMoveTakesOnlyItsItemAlongWhenTwoShareASlot) {
  dispatch(item(kSword, 1, 20), item(kSword, 2, 20));
  dispatch(sc::cItemMove{1, 20, 11});
  EXPECT_EQ(whereIs(1), std::make_pair('w', 11));
  EXPECT_EQ(whereIs(2), std::make_pair('b', 20)) << "the other item stays in the bag";
  dispatch(sc::cItemMove{2, 20, 40});
  EXPECT_EQ(whereIs(2), std::make_pair('k', 40));
  // The worn list must hold the moved sword alone; a move that took the whole slot along would
  // have left two entries here.
  EXPECT_EQ(mPlayer->mWornItems.size(), 1u);
  EXPECT_EQ(itemCount(), 2u) << "each item in one container";
  // The same for a swap: each of the two items goes alone to the container of its new slot.
  dispatch(item(kSword, 3, 21), item(kSword, 4, 21), item(kSword, 5, 12));
  // The arguments are both suids and then both old slots: 3 goes from 21 to 12 and 5 from 12 to
  // 21. Item 4 shares slot 21 but is not named, so it stays there and ends up beside item 5.
  dispatch(sc::cItemWear{3, 5, 21, 12});
  EXPECT_EQ(whereIs(3), std::make_pair('w', 12));
  EXPECT_EQ(whereIs(5), std::make_pair('b', 21));
  EXPECT_EQ(whereIs(4), std::make_pair('b', 21));
  EXPECT_EQ(itemCount(), 5u);
}

TEST_F(ItemHandlersTest, AMoveOutOfRangeOrOfAMissingItemIsLoggedAndDropped) {
  dispatch(item(kSword, 1, 20), item(kSword, 2, 11));
  // Out of range, worn and bank (no container holds that move), and a from where the item is not.
  const sc::cItemMove bad[] = {{1, 20, -1}, {1, 20, 165}, {1, -5, 21}, {1, 20, INT32_MIN}, {1, 20, INT32_MAX},
                               {2, 11, 40}, {1, 40, 11},  {1, 11, 21}, {2, 20, 21}};
  // Each entry is suid, from, to. The log is cleared per entry so that every bad move has to
  // produce its own warning; the places and sounds are checked once after the loop, since none of
  // the moves may change anything.
  for (const sc::cItemMove& m : bad) {
    mLog.clear();
    dispatch(m);
    EXPECT_TRUE(mLog.contains(kLogWarning, "ITEMMOVE")) << m.from << " -> " << m.to;
  }
  EXPECT_EQ(whereIs(1), std::make_pair('b', 20));
  EXPECT_EQ(whereIs(2), std::make_pair('w', 11));
  EXPECT_EQ(mEat.mPlays + mDrop.mPlays, 0);
  // Both slots are valid here and only the suid is unknown, which leads to a different message
  // than the one for bad slots.
  dispatch(sc::cItemMove{7, 20, 21});
  EXPECT_TRUE(mLog.contains(kLogWarning, "can not find item with suid 7 (while moving from slot 20 to 21)"));
}

TEST_F(ItemHandlersTest, SwapsExchangeSlotsAndContainers) {
  struct cSwap {
    const char* what;
    // s1 is the slot of item 1 before the swap and s2 that of item 2. For "bag and bank", item 1
    // goes from 20 to bank slot 40, shown in bank cell 3, and item 2 comes back to bag slot 20.
    int32_t s1, s2;
    char containerA, containerB;  // where A (now at S2) and B (now at S1) live after the swap
    bool eat;
    const char* log;
  } const swaps[] = {
      {"worn and bag", 11, 20, 'b', 'w', true, nullptr},
      {"bag and worn", 20, 11, 'w', 'b', true, nullptr},
      {"both worn", 11, 12, 'w', 'w', false, "item stays worn"},
      {"both in the bag", 20, 21, 'b', 'b', false, "item stays in the bag"},
      {"bag and bank", 20, 40, 'k', 'b', false, "item stays in the bag"},
      {"bank and bag", 40, 20, 'b', 'k', false, "item stays in the bag"},
  };
  for (const cSwap& s : swaps) {
    dispatch(item(kSword, 1, s.s1), item(kSword, 2, s.s2));
    // Cleared after the two adds, so a line found below was written by the swap itself.
    mLog.clear();
    const int eat = mEat.mPlays, drop = mDrop.mPlays;
    dispatch(sc::cItemWear{1, 2, s.s1, s.s2});
    EXPECT_EQ(whereIs(1), std::make_pair(s.containerA, s.s2)) << s.what;
    EXPECT_EQ(whereIs(2), std::make_pair(s.containerB, s.s1)) << s.what;
    const auto shown = [&](int32_t slot) { return slot >= 37 ? inBankCell(slot - 37) : inCell(slot); };
    EXPECT_EQ(shown(s.s1), 2) << s.what;
    EXPECT_EQ(shown(s.s2), 1) << s.what;
    EXPECT_EQ(mEat.mPlays - eat, s.eat ? 1 : 0) << s.what;
    EXPECT_EQ(mDrop.mPlays - drop, s.eat ? 0 : 1) << s.what;
    // A null log means that the text is not checked for that row, not that the swap must stay
    // silent.
    if (s.log) {
      EXPECT_TRUE(mLog.contains(0xFF000000, s.log)) << s.what;
    }
    EXPECT_EQ(itemCount(), 2u) << s.what;
    // Suids 1 and 2 are used again by the next row, and its total of two holds only if the
    // containers are empty by then.
    dispatch(sc::cItemRemove{1}, sc::cItemRemove{2});
  }
}

TEST_F(ItemHandlersTest, ASwapOutOfRangeOrWithAMissingItemIsLoggedAndDropped) {
  dispatch(item(kSword, 1, 11), item(kSword, 2, 40));
  dispatch(item(kSword, 3, 20));
  // In order: a slot past the bank, a negative slot, a swap between worn and bank, item 3 named
  // with slot 21 while it lies in 20, and two existing items with their slots crossed. The last
  // two show that each suid must really be in the slot given for it.
  for (const sc::cItemWear& w :
       {sc::cItemWear{1, 2, 11, 165}, sc::cItemWear{1, 2, -1, 40}, sc::cItemWear{1, 2, 11, 40},
        sc::cItemWear{1, 3, 11, 21}, sc::cItemWear{3, 1, 11, 20}}) {
    mLog.clear();
    dispatch(w);
    EXPECT_TRUE(mLog.contains(kLogWarning, "ITEMWEAR")) << w.slot1 << " " << w.slot2;
  }
  // Item 9 is the second of the pair, so the warning gives its own way, from slot 20 to 11, and
  // not that of item 1.
  dispatch(sc::cItemWear{1, 9, 11, 20});
  EXPECT_TRUE(mLog.contains(kLogWarning, "can not find item with suid 9 (while moving from slot 20 to 11)"));
  EXPECT_EQ(whereIs(1), std::make_pair('w', 11));
  EXPECT_EQ(whereIs(2), std::make_pair('k', 40));
  EXPECT_EQ(whereIs(3), std::make_pair('b', 20));
}

// ---- loot, bank, recipes, worn items

TEST_F(ItemHandlersTest, LootListTakeAndRemoveRunTheLootWindow) {
  sc::cLootList list;
  list.source = 31;
  // The index in the list is the loot cell, and each entry starts with class, suid and count.
  // Cells 0, 4 and 8 cover the first, a middle and the last one; the others stay empty.
  list.items[0] = {kSword, 801, 1, 0, 0, 0, 0, 0, 1000};
  list.items[4] = {kIronOre, 802, 6, 0, 0, 0, 0, 0, 1000};
  list.items[8] = {kSmallPotion, 803, 2, 0, 0, 0, 0, 0, 1000};
  dispatch(list);
  EXPECT_TRUE(kLootWindow.mLootWindow->mVisible);
  EXPECT_EQ(kLootWindow.mLootSourceId, 31);
  ASSERT_NE(kLootWindow.lootItem(4), nullptr);
  sc::cLootTaken taken;
  taken.suid = 802, taken.classUid = kIronOre, taken.slot = 17, taken.count = 6, taken.lootCell = 4;
  // One command does two things: it empties loot cell 4 and adds the item to bag slot 17. Both
  // sides are checked, so the item is neither lost nor left behind in the loot.
  dispatch(taken);
  EXPECT_EQ(kLootWindow.lootItem(4), nullptr);
  EXPECT_EQ(whereIs(802), std::make_pair('b', 17));
  EXPECT_EQ(kInventoryWindow.mCells[17]->mText, L"6");
  for (int32_t cell : {-1, 9, INT32_MAX}) {
    // The remainder gives each try a new suid: 809 for cell -1, 812 for 9 and 811 for INT32_MAX,
    // none of them used in the loot list. A bad cell drops the whole command, so the item does not
    // reach the bag either.
    taken.suid = 810 + cell % 7, taken.lootCell = cell;
    dispatch(taken);
    EXPECT_EQ(whereIs(taken.suid).first, '-') << cell;
  }
  EXPECT_TRUE(mLog.contains(kLogWarning, "LOOTTAKEN"));
  // Here the cell is found by suid, not by number: 803 lies in cell 8, while 555 matches none.
  dispatch(sc::cLootRemove{803}, sc::cLootRemove{555});
  EXPECT_EQ(kLootWindow.lootItem(8), nullptr);
  EXPECT_NE(kLootWindow.lootItem(0), nullptr) << "an unknown suid empties nothing";
}

TEST_F(ItemHandlersTest, TheBankOpensForThePlayersIdOnlyWhileARequestIsPending) {
  dispatch(sc::cOpenBank{77});
  EXPECT_FALSE(kBankWindow.mBankWindow->mVisible);
  kGame.mBankRequested = 1;
  // A wrong id must not use up the request; the flag stays set, so the right id can still open the
  // bank afterwards.
  dispatch(sc::cOpenBank{78});
  EXPECT_FALSE(kBankWindow.mBankWindow->mVisible) << "another character's id";
  EXPECT_EQ(kGame.mBankRequested, 1);
  dispatch(sc::cOpenBank{77});
  EXPECT_TRUE(kBankWindow.mBankWindow->mVisible);
  EXPECT_EQ(kGame.mBankRequested, 0);
}

TEST_F(ItemHandlersTest, RecipesForThePlayerReplaceTheListsAndKeepTheSelectionInside) {
  dispatch(sc::cRecipes{78, {{0, 0, 0, kSword}}});
  EXPECT_EQ(kCraftingWindow.mCraftWindow, nullptr) << "another character's recipes";
  // Kinds 7 and -1 have no list and are left out one by one, without losing the recipes after
  // them. That leaves three of kind 0 and one of kind 2. The last entry makes the same sword as
  // the first but with a prefix, and counts as a recipe of its own.
  dispatch(sc::cRecipes{77,
                        {{0, 0, 0, kSword},
                         {0, 0, 0, kSteelSword},
                         {7, 0, 0, kSword},
                         {-1, 0, 0, kSword},
                         {2, 0, 0, kMidPotion},
                         {0, kFlaming, 0, kSword}}});
  ASSERT_NE(kCraftingWindow.mCraftWindow, nullptr);
  EXPECT_EQ(kCraftingWindow.mRecipeLists[0].size(), 3u);
  EXPECT_EQ(kCraftingWindow.mRecipeLists[2].size(), 1u);
  EXPECT_TRUE(mLog.contains(kLogWarning, "RECIPES: kind 7 left out"));
  EXPECT_TRUE(mLog.contains(kLogWarning, "RECIPES: kind -1 left out"));
  EXPECT_EQ(kCraftingWindow.mRecipeList->mLines.size(), 3u);
  // Row 2 is the last of three. The next book has only rows 0 and 1, so the kept selection has to
  // fall back to 1.
  kCraftingWindow.onRecipeClick(2);
  // The last recipe forgotten: the next book is one shorter, and the selection stays on a line.
  dispatch(sc::cRecipes{77, {{0, 0, 0, kSword}, {0, 0, 0, kSteelSword}}});
  EXPECT_EQ(kCraftingWindow.mSelectedRecipe, 1);
  EXPECT_EQ(kCraftingWindow.mRecipeList->mLines[1].mBlock.mColour, 0xFFFFFF00u);
  EXPECT_EQ(kCraftingWindow.mRecipeList->mScrollRow, 0);
  dispatch(sc::cRecipes{77, {}});
  EXPECT_EQ(kCraftingWindow.mSelectedRecipe, 0);
  EXPECT_TRUE(kCraftingWindow.mRecipeList->mLines.empty());
}

TEST_F(ItemHandlersTest, WornItemsOfAnEntityReplaceItsWornContainer) {
  dispatch(item(kSword, 1, 11), item(kIronOre, 2, 20, 3));
  sc::cWear wear;
  wear.entity = 77;
  // Each entry starts with slot, class and suid. The second has an unknown class and the third a
  // bank slot, so only the first is worn. Bad entries are skipped singly and do not stop the list
  // from replacing the old one.
  wear.items = {{11, kSteelSword, 5, 0, 0, 0, 0, 0, 800},
                {7, 4242424, 6, 0, 0, 0, 0, 0, 1000},
                {40, kSword, 7, 0, 0, 0, 0, 0, 1000}};
  dispatch(wear);
  ASSERT_EQ(mPlayer->mWornItems.size(), 1u);
  EXPECT_EQ(whereIs(5), std::make_pair('w', 11));
  EXPECT_EQ(whereIs(1).first, '-') << "the old worn list is gone";
  EXPECT_EQ(whereIs(2), std::make_pair('b', 20)) << "the bag is left alone";
  EXPECT_EQ(findItemBySuid(mPlayer, 5)->mDurability, 800.0f);
  EXPECT_EQ(inCell(11), 5);
  EXPECT_TRUE(mLog.contains(kLogWarning, "NOT FOUND!"));
  EXPECT_TRUE(mLog.contains(kLogWarning, "WEAR: slot 40 of suid 7 is not a worn slot"));
  dispatch(sc::cWear{12345, 0, {}});
  EXPECT_TRUE(mLog.contains(kLogWarning, "WEAR: can't find whom to dress 12345"));
}

// Dressing copies the class's fields back over a worn item: the level its prefixes give it stays, so a ring
// of level 5 with a prefix of level 40 is still beyond a level 10 player, and a plain one is not.
TEST_F(ItemHandlersTest, AWornItemKeepsTheLevelItsPrefixesGiveWhenItIsDressed) {
  constexpr int32_t kCopperRing = 3101, kLegendary = 12;
  const uint32_t ring = kItemDatabase.findClass(kCopperRing)->mObjectType;
  sc::cWear wear;
  wear.entity = 77;
  // Two rings of one class differ only in the prefix, so a different level or tint can come from
  // nothing else. If dressing put the class level back, the first would drop from 40 to 5 and lose
  // its tint for the level 10 player.
  wear.items = {{8, kCopperRing, 5, kLegendary, 0, 0, 0, ring, 1000},
                {9, kCopperRing, 6, 0, 0, 0, 0, ring, 1000}};
  dispatch(wear);
  ASSERT_EQ(inCell(8), 5);
  ASSERT_EQ(inCell(9), 6);
  EXPECT_EQ(findItemBySuid(mPlayer, 5)->mItemLevel, 40.0f);
  EXPECT_EQ(kInventoryWindow.mCells[8]->mColor, 0xEEFF2222u);
  EXPECT_EQ(findItemBySuid(mPlayer, 6)->mItemLevel, 5.0f);
  EXPECT_EQ(kInventoryWindow.mCells[9]->mColor, 0xFFFFFFFFu);
}

// A hundred thousand items in one message, far more than the cells: every one joins its container in order,
// each cell shows the newest of its slot, and the money lines are refreshed after the burst as after one
// item; an item added outside the tasks refreshes them at once.
TEST_F(ItemHandlersTest, AHundredThousandAddedItemsAllJoinAndTheLinesAreRefreshedAfterThem) {
  constexpr int32_t kItems = 100000, kFirstSuid = 100, kSlots = SLOT_BANK_FIRST + 20 - SLOT_BAG_FIRST;
  // Goes round the 24 bag slots and the first 20 bank slots, 44 in all: item 0 goes to slot 13, 23
  // to 36, 24 to 37, 43 to 56 and 44 to 13 again.
  const auto slotOf = [](int32_t i) { return SLOT_BAG_FIRST + i % kSlots; };
  Bytes bytes;
  for (int32_t i = 0; i < kItems; ++i) {
    const Bytes one = commandOf(item(kSword, kFirstSuid + i, slotOf(i)));
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  mPlayer->setBaseAttribute(ATTR_MONEY, 4321.0f);
  receiveCommands(bytes);

  ASSERT_EQ(itemCount(), size_t{kItems});
  int32_t bag = 0, bank = 0, misplaced = 0;
  for (int32_t i = 0; i < kItems; ++i) {
    const bool inBank = slotOf(i) >= SLOT_BANK_FIRST;
    // Each container is filled in message order, so a running index per container finds the item
    // that i must have become.
    const cItem* added = inBank ? mPlayer->mBankItems[bank++] : mPlayer->mBagItems[bag++];
    if (added->mSuid != kFirstSuid + i || added->mSlot != slotOf(i)) ++misplaced;
  }
  EXPECT_EQ(misplaced, 0);
  for (int32_t slot = SLOT_BAG_FIRST; slot <= SLOT_BAG_LAST; ++slot) {
    // The newest item of a slot is the last i with that remainder. 99999 % 44 is 31, so slot 13
    // steps back 31 to item 99968, and slot 36, 23 further on, steps back 8 to 99991. Adding
    // kSlots keeps the step from going negative when the offset is larger than the remainder.
    const int32_t newest = (kItems - 1) - ((kItems - 1) % kSlots - (slot - SLOT_BAG_FIRST) + kSlots) % kSlots;
    EXPECT_EQ(inCell(slot), kFirstSuid + newest) << "slot " << slot;
  }
  EXPECT_TRUE(kTaskQueue.mTasks.empty());
  EXPECT_EQ(kInventoryWindow.mMoneyValues[0]->mLines.at(0).mBlock.mText, "4.321");

  mPlayer->setBaseAttribute(ATTR_MONEY, 55.0f);
  cItemRecord record;
  record.suid = 7, record.classUid = kSword, record.slot = SLOT_BAG_FIRST, record.count = 1;
  // No dispatch and no task runs here, so the new money text can come only from this call, and it
  // must leave no refresh waiting in the queue.
  kInventoryWindow.showAddedItem(addItemToCharacter(mPlayer, record));
  EXPECT_EQ(kInventoryWindow.mMoneyValues[0]->mLines.at(0).mBlock.mText, "55");
  EXPECT_TRUE(kTaskQueue.mTasks.empty());
}

}  // namespace
