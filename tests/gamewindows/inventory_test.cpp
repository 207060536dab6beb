// The inventory window as the player uses it, clicked and dragged through the user-interface manager at the
// rows' own rectangles: its layout against the game's numbers, the cells it shows, the drop decision tree
// (source, target, item, state -> refusal or command), destroying, splitting, linking and using items, the
// shared potion cooldown and the expected-move display; the containers and their lookups.
#include <gtest/gtest.h>

#include "gamewindows/character/help_window.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/modules/module_startup.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "net/client_commands.h"
#include "platform/dinput/test_control.h"
#include "tests/gamewindows/items_fixture.h"
#include "tests/ui/scripted_mouse.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_input_window.h"

namespace {

using M = cInventoryWindow;
using cPoint = cScriptedMouse::cPoint;

// The chat pane's lines carry no channel number, so the helpers below tell channels apart by these
// line colours.
constexpr uint32_t kAlert = 0xFFFF0000;
constexpr uint32_t kInformation = 0xFFFFFF00;
constexpr uint32_t kLogLine = 0xFFFF7777;

// Sample classes.
constexpr int kSword = 1001, kKnightSword = 1006, kGloves = 2301, kIronHelmet = 2002, kShield = 2501;
// The potion stacks and starts a cooldown, the ore is a material that cannot be worn, and the
// glyph is an item that cannot be destroyed; the drop cases rely on these traits.
constexpr int kSmallPotion = 6001, kOre = 7001, kOldGlyph = 9002;

// A test gives items to mPlayer, calls open() to build the cells from them, then acts through
// mMouse and reads back two things: the commands from sent() and the state of the cell windows.
class InventoryTest : public cItemsTest {
 public:  // the case tables reach the helpers
  void SetUp() override {
    cItemsTest::SetUp();
    // The database comes before any item, because items are made from its classes. The player is
    // of type 3 and level 10, and the usability checks in the tests count on both.
    loadSampleDatabase();
    makePlayer(3, 10.0f);
  }
  void TearDown() override {
    mMouse.reset();
    cItemsTest::TearDown();
  }
  // The window built, filled from the containers and shown, with the mouse ready.
  void open() {
    kInventoryWindow.rebuildWindows();
    kInventoryWindow.showInventory();
    // A second open() rebuilds the windows but keeps the same mouse, so one mouse serves a whole
    // table of cases.
    if (!mMouse) mMouse = std::make_unique<cScriptedMouse>();
    mMouse->frame();
  }
  // Back to a player of level 10 without items, the window and the stand-in bank gone, nothing logged.
  void nextCase() {
    // Every list's items are deleted, the offer's too. No item may therefore stand in two lists
    // here: a test that offers a bag item must empty mTradeItems before this runs.
    for (auto* items :
         {&mPlayer->mWornItems, &mPlayer->mBagItems, &mPlayer->mBankItems, &mPlayer->mTradeItems}) {
      for (cItem* item : *items) delete item;
      items->clear();
    }
    // The pointer is cleared along with the window, so the next case starts without a bank.
    // mBankCells are set anew by standInBank() and must not be used before it.
    if (kBankWindow.mBankWindow) kUIManager.removeWindow(kBankWindow.mBankWindow);
    kBankWindow.mBankWindow = nullptr;
    mBankShown = 0;
    // Cases lower the level to 5 or the energy to 0 (dead); without this the next case would be
    // refused for the wrong reason.
    mPlayer->setBaseAttribute(ATTR_LEVEL, 10.0f);
    mPlayer->setBaseAttribute(ATTR_ENERGY, 100.0f);
    // The pane and the log are searched from their first line, so a message left by one case would
    // satisfy the next.
    if (kUIManager.mChatWindow) kUIManager.mChatWindow->clear();
    mLog.clear();
    // sent() hands over the commands gathered so far and empties the list; called for that effect
    // alone, it drops them.
    sent();
  }
  static const cWindowTable& table() { return M::windowTable(); }
  // mCells is indexed by slot number, so the slot picks the table's entry directly. The result
  // names both a row and a cell within it, since one row may hold several cells.
  static cRowCell rowOfCell(int slot) {
    return findCell(table(), keep<&M::mCells>, static_cast<size_t>(slot));
  }
  // The slot's cell in the frame the table places its row in.
  static cRect placeOfCell(const std::vector<cRect>& places, int slot) {
    const cRowCell at = rowOfCell(slot);
    return cellRect(table().rows[at.row], places[at.row], at.cell);
  }
  static cRect screenRectOfCell(int slot) {
    const cRowCell at = rowOfCell(slot);
    return rowScreenRect(table(), static_cast<size_t>(at.row), at.cell);
  }
  static cPoint cell(int slot) { return cScriptedMouse::rowCentre(table(), rowOfCell(slot)); }
  static cPoint outside() { return {400.0f, 500.0f}; }
  static cPoint centreOf(const cWindow* window) { return cScriptedMouse::centreOf(window); }
  void drag(cPoint from, cPoint to) { mMouse->drag(from, to); }
  void clickAt(cPoint at) { mMouse->click(at.x, at.y); }
  // The pointer is settled by a frame of its own before the button goes down, and press and
  // release get a frame each, so the interface sees them as separate states.
  void rightClickAt(cPoint at) {
    mMouse->moveTo(at.x, at.y);
    mMouse->frame();
    scriptedInput().pushMouse(DIMOFS_BUTTON1, 1);
    mMouse->frame();
    scriptedInput().pushMouse(DIMOFS_BUTTON1, 0);
    mMouse->frame();
  }
  // A bank window of the bank's own shape standing in: one empty cell of slot 37 and one of slot 38.
  void standInBank() {
    // Call this after open() and after the case's items are given: it shows the remembered bank
    // item by looking it up among the player's items.
    cWindow* bank = topWindow(120, 150, 300, 300);
    for (int i = 0; i < 2; ++i) {
      auto* bankCell = new cWindow;
      bankCell->setRect(12 + 33.3f * static_cast<float>(i), 24, 32, 32, true);
      // The first user value of a cell is its slot number. It makes a plain window act as a bank
      // cell, and the move command's target slot is taken from it: cell 0 gives 37.
      bankCell->mUserData[0] = SLOT_BANK_FIRST + i;
      bank->addChild(bankCell);
      kInventoryWindow.clearCell(bankCell);
      mBankCells[i] = bankCell;
    }
    kBankWindow.mBankWindow = bank;
    // The item goes in the second cell alone, so cell 0 remains an empty target for drops into the
    // bank.
    if (mBankShown) kInventoryWindow.setCell(mBankCells[1], findItemBySuid(mPlayer, mBankShown));
  }
  cWindow* bankCellWindow(int i) const { return mBankCells[i]; }
  // An item of the bank, shown in the stand-in's second cell once it stands.
  void bankItem(int32_t uid, int32_t suid) {
    // The item is given before the bank window exists, so its suid is kept in mBankShown until
    // standInBank() can draw it.
    give(uid, suid, SLOT_BANK_FIRST + 1);
    mBankShown = suid;
  }
  // A line of the chat's alert (9) or information (8) channel; before the chat windows exist the chat shows
  // them in the user interface's own pane.
  static bool alerted(const std::string& text) { return inPane(kAlert, text); }
  static bool informed(const std::string& text) { return inPane(kInformation, text); }
  // The text may be any part of the line, so the caller need not know what the chat puts around
  // it.
  static bool inPane(uint32_t colour, const std::string& text) {
    for (const auto& [lineColour, line] : paneLines())
      if (lineColour == colour && line.find(text) != std::string::npos) return true;
    return false;
  }
  // Unlike inPane(), this compares the whole line, so text added before or after the message would
  // fail the test.
  static bool logged(const std::string& text) {
    for (const auto& [colour, line] : paneLines())
      if (colour == kLogLine && line == text) return true;
    return false;
  }
  static cWindow* cellWindow(int slot) { return kInventoryWindow.mCells[slot]; }

  std::unique_ptr<cScriptedMouse> mMouse;
  // The cells are children of the bank window and are not deleted here; the pointers hold only
  // while that window stands.
  cWindow* mBankCells[2] = {};
  int32_t mBankShown = 0;
};

// ---- the window

TEST_F(InventoryTest, TheWindowStandsWhereTheGamePutsItsCells) {
  // The table is placed for a fixed screen of 1024 by 768, so the numbers below do not depend on a
  // real window.
  const std::vector<cRect> places = placeRows(table(), 1024, 768);
  const cRect frame = places[findRow(table(), keep<&M::mInventoryWindow>)];
  EXPECT_EQ(frame.x, 1024 - 160);
  EXPECT_EQ(frame.y, 32);
  EXPECT_EQ(frame.right - frame.x, 150);
  EXPECT_EQ(frame.bottom - frame.y, 395);
  // The game's cells; 2 and 7, and 8 and 9, share a strip (the drop cases show who wins it).
  struct cCell {
    // Overlaps follow from the numbers: cell 7 covers y 29 to 61 and cell 2 begins at 59, while
    // cell 8 covers x 11 to 27 and cell 9 begins at 25. Each pair shares a strip two pixels thick.
    int slot;
    float x, y, w, h;
  } const worn[] = {{2, 42, 59, 32, 32},  {3, 42, 93, 32, 32}, {4, 8, 61, 32, 32},  {5, 42, 126, 32, 32},
                    {7, 42, 29, 32, 32},  {8, 11, 95, 16, 16}, {9, 25, 94, 16, 16}, {10, 25, 43, 16, 16},
                    {11, 76, 44, 32, 32}, {12, 75, 77, 32, 32}};
  for (const cCell& c : worn) {
    const cRect r = placeOfCell(places, c.slot);
    EXPECT_EQ((std::vector<float>{r.x, r.y, r.right - r.x, r.bottom - r.y}),
              (std::vector<float>{c.x, c.y, c.w, c.h}))
        << "slot " << c.slot;
  }
  // The bag is six rows of four with a pitch of 33. Slot 13 lies at (9, 185) and slot 36 at (3 *
  // 33 + 9, 5 * 33 + 185) = (108, 350); the division by 4 must stay a whole-number one.
  for (int slot = 13; slot <= 36; ++slot) {
    const cRect r = placeOfCell(places, slot);
    EXPECT_EQ(r.x, ((slot - 1) % 4) * 33 + 9) << slot;
    EXPECT_EQ(r.y, ((slot - 13) / 4) * 33 + 185) << slot;
  }
  // These slots have cells in the table, so that mCells can be indexed by slot without gaps, but
  // they are not shown.
  for (int slot : {0, 1, 6}) EXPECT_FALSE(table().rows[rowOfCell(slot).row].visible) << slot;
  EXPECT_EQ(table().rows[findRow(table(), keep<&M::mInventoryWindow>)].piece->x, 242);
}

TEST_F(InventoryTest, OpeningShowsTheItemsWithTheirIconsCountsAndTints) {
  // All the items are in the containers before open(), so the test covers the filling of new cells
  // and not the later adding of single items.
  give(kSword, 101, 11);
  give(kSmallPotion, 102, 15, 5);
  give(kKnightSword, 103, 20);  // level 30: not usable at level 10
  // Slot 0 has a cell that is not shown, and the class's name carries the '*' mark, so this item
  // must leave no trace in the window.
  cItemRecord hidden;
  hidden.suid = 104, hidden.classUid = 4999, hidden.slot = 0;
  kInventoryWindow.showAddedItem(addItemToCharacter(mPlayer, hidden));
  open();
  ASSERT_TRUE(kInventoryWindow.mInventoryWindow->mVisible);
  cWindow* sword = cellWindow(11);
  EXPECT_EQ(kInventoryWindow.cellItem(sword)->mSuid, 101);
  // Plain white leaves the icon's own colours; the knight's sword below gets the red tint of an
  // item the player cannot use.
  EXPECT_EQ(sword->mColor, 0xFFFFFFFFu);
  EXPECT_TRUE(sword->mDraggable && sword->mDragIcon && sword->mAcceptsDrop);
  // The sample sword's icon 128: column 0, row 8 of the atlas.
  EXPECT_NEAR(sword->mTexCoords[0] * sword->mTextureWidth, 0.0f, 0.01f);
  // Texture coordinates are fractions of the texture, so they are multiplied by its size to
  // compare pixels: icon 128 at sixteen to a row is row 8, and 8 * 32 = 256.
  EXPECT_NEAR(sword->mTexCoords[1] * sword->mTextureHeight, 256.0f, 0.01f);
  EXPECT_EQ(cellWindow(15)->mText, L"5");
  EXPECT_EQ(cellWindow(15)->mTextColor, 0xFFFFFF00u);
  EXPECT_EQ(sword->mText, L"") << "a count of one shows nothing";
  EXPECT_EQ(cellWindow(20)->mColor, 0xEEFF2222u);
  EXPECT_FALSE(cellWindow(0)->mVisible);
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(0)), nullptr) << "a name with '*' is not shown";
  // Hovering a cell shows its item's tooltip.
  mMouse->hoverRow(table(), keep<&M::mCells, 11>);
  mMouse->frame();
  EXPECT_EQ(kUIManager.mTooltipOwner, sword);
  ASSERT_FALSE(kUIManager.mTooltipText->mLines.empty());
  EXPECT_EQ(kUIManager.mTooltipText->mLines[0].mBlock.mText, "Keskin Kılıç");
  // The close button hides the window; the help button opens its book.
  kHelpWindow.create();
  // The inventory's book is put second on purpose: with it first, a button that left the index at
  // 0 would pass as well.
  kHelpWindow.mBooks = {cHelpBook{"Stats", {cHelpPage{L"Nitelikler", {}}}},
                        cHelpBook{"Inventory", {cHelpPage{L"Çanta", {}}}}};
  mMouse->clickRow(table(), keep<&M::mHelpButton>);
  ASSERT_NE(kHelpWindow.mWindow, nullptr);
  EXPECT_TRUE(kHelpWindow.mWindow->mVisible);
  EXPECT_EQ(kHelpWindow.mCurrentBook, 1) << "the inventory's book";
  mMouse->clickRow(table(), keep<&M::mCloseButton>);
  EXPECT_FALSE(kInventoryWindow.mInventoryWindow->mVisible);
  // Closing hides the window without destroying it, so the toggle brings back the same one.
  kInventoryWindow.toggleInventory();
  EXPECT_TRUE(kInventoryWindow.mInventoryWindow->mVisible);
}

TEST_F(InventoryTest, IconsByIndexAcrossBothPartsOfTheAtlas) {
  open();
  cItem* item = give(kOre, 300, 13);
  // Icons 0 to 271 lie sixteen to a row from the atlas's corner: 271 is column 15, row 16, so
  // (480, 512). From 272 on there are 22 to a row, starting at (320, 768): 293 is the last of the
  // first row at 320 + 21 * 32 = 992, and 294 begins the next. Negative icons and 448 are out of
  // range and get an empty rectangle.
  const struct {
    int icon;
    float x, y, w;
  } cases[] = {{0, 0, 0, 32},       {15, 480, 0, 32},    {16, 0, 32, 32},     {271, 480, 512, 32},
               {272, 320, 768, 32}, {293, 992, 768, 32}, {294, 320, 800, 32}, {-1, 0, 0, 0},
               {448, 0, 0, 0},      {-7, 0, 0, 0}};
  cWindow* c = cellWindow(13);
  for (const auto& e : cases) {
    item->mIcon = e.icon;
    kInventoryWindow.setCell(c, item);
    EXPECT_NEAR(c->mTexCoords[cWindow::kTopLeft] * c->mTextureWidth, e.x, 0.01f) << e.icon;
    EXPECT_NEAR(c->mTexCoords[cWindow::kTopLeft + 1] * c->mTextureHeight, e.y, 0.01f) << e.icon;
    // The width is checked too, because an icon out of range and icon 0 both start at (0, 0); only
    // the width of 0 tells them apart.
    EXPECT_NEAR((c->mTexCoords[cWindow::kTopRight] - c->mTexCoords[cWindow::kTopLeft]) * c->mTextureWidth,
                e.w, 0.01f)
        << e.icon;
  }
}

// Showing reads the item: a potion whose level, craft kind and icon no longer match its prefix keeps them
// through every display call, and its cell shows them as they are (level 99 for a level 10 player: tinted).
TEST_F(InventoryTest, ShowingAnItemLeavesItAsItIs) {
  open();
  // The prefix 201 would give other values than the three set below, so a display call that
  // derived them again from the prefix would be caught.
  cItem* potion = give(kSmallPotion, 310, 13, 2, 201);
  ASSERT_NE(potion, nullptr);
  potion->mItemLevel = 99.0f;
  potion->mCraftType = 3;
  potion->mIcon = 7;
  cWindow* c = cellWindow(13);
  const struct {
    const char* call;
    // Both arguments go to every call so that all fit one function type; calls that work on the
    // whole window ignore them.
    void (*show)(cItem&, cWindow*);
  } calls[] = {
      {"setCell", [](cItem& i, cWindow* w) { kInventoryWindow.setCell(w, &i); }},
      {"fillCell", [](cItem& i, cWindow* w) { kInventoryWindow.fillCell(w, i, 0xFFFFFF00); }},
      {"showItemInCell", [](cItem& i, cWindow* w) { kInventoryWindow.showItemInCell(w, &i, L"2"); }},
      {"refreshInventory", [](cItem&, cWindow*) { kInventoryWindow.refreshInventory(); }},
      {"tintUnusableCells", [](cItem&, cWindow*) { kInventoryWindow.tintUnusableCells(); }},
      {"refreshCell", [](cItem& i, cWindow*) { kInventoryWindow.refreshCell(i); }},
  };
  // The item is never reset between calls, so the first name reported is the call that changed it.
  for (const auto& call : calls) {
    call.show(*potion, c);
    EXPECT_EQ(potion->mItemLevel, 99.0f) << call.call;
    EXPECT_EQ(potion->mCraftType, 3) << call.call;
    EXPECT_EQ(potion->mIcon, 7) << call.call;
    EXPECT_NEAR(c->mTexCoords[cWindow::kTopLeft] * c->mTextureWidth, 7 * 32.0f, 0.01f) << call.call;
  }
  // The cell is set once more because the calls before it may leave a tint of their own.
  kInventoryWindow.setCell(c, potion);
  EXPECT_EQ(c->mColor, 0xEEFF2222u);
}

// ---- the drop decision tree

struct cDropCase {
  // One row of the tree: the items to give, the drag, and what must come of it. A null text is not
  // checked, except that a row with neither alert nor information must raise no alert at all.
  const char* what;
  std::function<void(InventoryTest&)> setup;
  // Points are functions, not values, because the table is built before any window: a bank cell
  // has a place only after standInBank() has run.
  std::function<cPoint(InventoryTest&)> from, to;
  // The command expected ('movx' words after the player id, or 'orps'), or none.
  CommandId command;
  // For a move, the words after the player's id: the item's suid and the target slot, so {1, 20}
  // moves suid 1 to slot 20.
  std::vector<int32_t> words;
  const char* alert = nullptr;
  const char* information = nullptr;
  const char* logLine = nullptr;
};

class InventoryDropTest : public InventoryTest {
 public:
  // The order matters: the items must exist before open() fills the cells, and the bank must stand
  // before the end points are worked out.
  void run(const cDropCase& c) {
    SCOPED_TRACE(c.what);
    c.setup(*this);
    open();
    standInBank();
    mMouse->frame();
    // Whatever was sent while setting up is dropped, so the count below is the drag's alone.
    sent();
    drag(c.from(*this), c.to(*this));
    const auto commands = sent();
    // Command 0 stands for a refusal, where nothing at all may be sent.
    if (c.command) {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].first, c.command);
      // A move's body starts with the player's id, 77 in this fixture; other commands would start
      // straight with their words.
      Bytes body = c.command == DI_CCMD_MOVEITEM ? words({77}) : Bytes();
      for (int32_t w : c.words)
        body.insert(body.end(), {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)});
      EXPECT_EQ(commands[0].second, body);
    } else {
      EXPECT_TRUE(commands.empty()) << commands.size() << " commands";
    }
    if (c.alert) {
      EXPECT_TRUE(alerted(c.alert)) << c.alert;
    }
    if (c.information) {
      EXPECT_TRUE(informed(c.information)) << c.information;
    }
    if (c.logLine) {
      EXPECT_TRUE(logged(c.logLine)) << c.logLine;
    }
    // A refusal that shows only a log line must still raise no alert, so rows with just a logLine
    // are checked here as well.
    if (!c.alert && !c.information) {
      EXPECT_FALSE(mLog.contains(kAlert, "")) << "no alert";
    }
  }
};

cPoint at(int slot) { return InventoryTest::cell(slot); }
std::function<cPoint(InventoryTest&)> cellAt(int slot) {
  return [slot](InventoryTest&) { return at(slot); };
}
std::function<cPoint(InventoryTest&)> bankCell(int i) {
  return [i](InventoryTest& t) { return InventoryTest::centreOf(t.bankCellWindow(i)); };
}

// The middle of the strip two cells' rectangles share.
std::function<cPoint(InventoryTest&)> sharedStrip(int earlier, int later) {
  return [earlier, later](InventoryTest&) {
    // The strip runs from the larger of the two left edges to the smaller of the two right edges,
    // and likewise in height. For cells 8 and 9 that is x 25 to 27 and y 95 to 110, so the middle
    // is (26, 102.5) within the window. The cells must overlap, or the point lies in neither.
    const cRect a = InventoryTest::screenRectOfCell(earlier);
    const cRect b = InventoryTest::screenRectOfCell(later);
    return cPoint{(std::max(a.x, b.x) + std::min(a.right, b.right)) / 2,
                  (std::max(a.y, b.y) + std::min(a.bottom, b.bottom)) / 2};
  };
}

// Each case gets a fresh player state from nextCase(), so the rows are independent and may be
// reordered or added to freely.
TEST_F(InventoryDropTest, EveryBranchOfTheTree) {
  const std::vector<cDropCase> cases = {
      {"the strip of the two small cells 8 and 9 drags cell 9's item (the later cell)",
       [](InventoryTest& t) {
         // Both cells hold an item so that the suid sent tells which was picked: the sword's 1
         // means cell 9, the gloves' 2 would mean cell 8.
         t.give(kGloves, 2, 8);
         t.give(kSword, 1, 9);
       },
       sharedStrip(8, 9),
       cellAt(20),
       DI_CCMD_MOVEITEM,
       {1, 20}},
      {"a sword from the bag onto the gloves' cell goes to the main hand",
       [](InventoryTest& t) { t.give(kSword, 1, 13); },
       cellAt(13),
       cellAt(4),
       DI_CCMD_MOVEITEM,
       {1, 11}},
      {"a worn item onto an empty bag cell",
       [](InventoryTest& t) { t.give(kSword, 1, 11); },
       cellAt(11),
       cellAt(20),
       DI_CCMD_MOVEITEM,
       {1, 20}},
      {"a worn item onto a bag item of another slot: nothing",
       [](InventoryTest& t) {
         // Swapping would put the gloves in the main hand, where they do not belong, so the move
         // is refused without a message.
         t.give(kSword, 1, 11);
         t.give(kGloves, 2, 20);
       },
       cellAt(11),
       cellAt(20),
       0,
       {}},
      {"a worn item onto a bag item for its slot: swapped",
       [](InventoryTest& t) {
         // The command names only the dragged sword and the target slot; the other item's way back
         // to the main hand is not sent.
         t.give(kSword, 1, 11);
         t.give(kSword, 2, 20);
       },
       cellAt(11),
       cellAt(20),
       DI_CCMD_MOVEITEM,
       {1, 20}},
      {"a worn item onto a bag item for its slot the player cannot use",
       [](InventoryTest& t) {
         // A swap would put the target item on the player, so it has to pass the same test as
         // wearing it directly: level 30 against the player's 10.
         t.give(kSword, 1, 11);
         t.give(kKnightSword, 2, 20);
       },
       cellAt(11),
       cellAt(20),
       0,
       {},
       nullptr,
       nullptr,
       "Bu eşyayı giyemezsiniz."},
      {"a worn item onto the bank",
       [](InventoryTest& t) { t.give(kSword, 1, 11); },
       cellAt(11),
       bankCell(0),
       0,
       {},
       "Giyilen bir eşyayı çıkarmadan bankaya koyamazsınız!"},
      {"a bank item onto a worn cell",
       [](InventoryTest& t) { t.bankItem(kSword, 1); },
       bankCell(1),
       cellAt(11),
       0,
       {},
       "Bankadaki bir eşyayı çantanıza almadan doğrudan giyemezsiniz!"},
      {"a bank item into the bag",
       [](InventoryTest& t) { t.bankItem(kSword, 1); },
       bankCell(1),
       cellAt(25),
       DI_CCMD_MOVEITEM,
       {1, 25}},
      {"a bag item into the bank",
       [](InventoryTest& t) { t.give(kOre, 1, 14); },
       cellAt(14),
       bankCell(0),
       DI_CCMD_MOVEITEM,
       {1, 37}},
      {"worn to worn",
       [](InventoryTest& t) { t.give(kShield, 1, 12); },
       cellAt(12),
       cellAt(11),
       0,
       {},
       nullptr,
       nullptr,
       "Giyilenler penceresi içerisinde taşıma yapamazsınız."},
      {"a material cannot be worn",
       [](InventoryTest& t) { t.give(kOre, 1, 14); },
       cellAt(14),
       cellAt(7),
       0,
       {},
       nullptr,
       nullptr,
       "Bu eşyayı giyemezsiniz."},
      {"a helmet above the player's level cannot be worn",
       [](InventoryTest& t) {
         // The usual level of 10 is enough for this helmet's tests elsewhere; lowering it to 5
         // makes the level the reason for the refusal.
         t.mPlayer->setBaseAttribute(ATTR_LEVEL, 5.0f);
         t.give(kIronHelmet, 1, 14);
       },
       cellAt(14),
       cellAt(7),
       0,
       {},
       nullptr,
       nullptr,
       "Bu eşyayı giyemezsiniz."},
      {"two items in the source's slot",
       [](InventoryTest& t) {
         // Two items can carry the same slot number, and a drag from that cell could not tell
         // which is meant, so the whole move is refused.
         t.give(kSword, 1, 14);
         t.give(kGloves, 2, 14);
       },
       cellAt(14),
       cellAt(11),
       0,
       {},
       "Hücrede birden fazla eşya varken bu işlemi yapamazsınız!!!",
       nullptr,
       "Hücrede birden fazla eşya varken bu işlemi yapamazsınız!!!"},
      {"two items at the target with an item there",
       [](InventoryTest& t) {
         // The source holds a single item here, so this refusal comes from the target's two and
         // has its own text.
         t.give(kOre, 1, 14);
         t.give(kGloves, 2, 20);
         t.give(kSword, 3, 20);
       },
       cellAt(14),
       cellAt(20),
       0,
       {},
       "Kaynak ya da hedef hücrede birden fazla eşya olduğundan bu işlemi yapamazsınız!!!"},
      {"a dead player moves nothing",
       [](InventoryTest& t) {
         // Without the second line this would be an ordinary move to the main hand; an energy of 0
         // is what marks the player as dead.
         t.give(kSword, 1, 13);
         t.mPlayer->setBaseAttribute(ATTR_ENERGY, 0.0f);
       },
       cellAt(13),
       cellAt(11),
       0,
       {}},
      {"dropped on its own cell",
       [](InventoryTest& t) { t.give(kSword, 1, 13); },
       cellAt(13),
       cellAt(13),
       0,
       {}},
      {"a worn item dropped outside",
       [](InventoryTest& t) { t.give(kSword, 1, 11); },
       cellAt(11),
       [](InventoryTest&) { return InventoryTest::outside(); },
       0,
       {},
       nullptr,
       nullptr,
       "Giyilmekte olan nesneler yok edilemez."},
      {"an item that cannot be destroyed dropped outside",
       [](InventoryTest& t) { t.give(kOldGlyph, 1, 16); },
       cellAt(16),
       [](InventoryTest&) { return InventoryTest::outside(); },
       0,
       {},
       "Bu eşya yok edilemez.",
       "Bu eşya yok edilemez."},
  };
  // The cleanup runs even when a case fails, since a fatal check inside run() leaves only that
  // function.
  for (const cDropCase& c : cases) {
    run(c);
    nextCase();
  }
}

TEST_F(InventoryDropTest, ThePressOnTheStripTheJacketAndHeadCellsShareDragsTheHeadsItem) {
  // The two suids tell the cells apart in the command: 1 is the head's item, 2 the jacket cell's.
  give(kIronHelmet, 1, 7);
  give(kSword, 2, 2);
  open();
  sent();
  // Pressed on the strip, then dragged up through the head's cell (the drag starts there) to a bag cell.
  const cPoint strip = sharedStrip(2, 7)(*this);
  const cPoint bag = cell(20);
  mMouse->moveTo(strip.x, strip.y);
  mMouse->frame();
  mMouse->press();
  // In window coordinates the strip's middle is y 60, so five pixels up is y 55: inside the head's
  // cell (29 to 61) and outside the jacket's (from 59). The path matters, so the steps are made by
  // hand and not by drag().
  mMouse->moveTo(strip.x, strip.y - 5);
  mMouse->moveTo(bag.x, bag.y);
  mMouse->frame();
  mMouse->release();
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_MOVEITEM);
  EXPECT_EQ(commands[0].second, words({77, 1, 20})) << "the head's item, suid 1";
}

TEST_F(InventoryDropTest, DestroyingAsksFirstAndTheOkSendsTheSuid) {
  give(kOre, 41, 16);
  open();
  // Dropping outside sends nothing by itself; it opens the startup module's message panel, whose
  // OK button carries the destroying further.
  drag(cell(16), outside());
  ASSERT_NE(kModuleStartup.mMessagePanel, nullptr);
  EXPECT_TRUE(kModuleStartup.mMessagePanel->mVisible);
  EXPECT_EQ(kModuleStartup.mMessageText->mLines.back().mBlock.mText,
            "Bu eşya kalıcı olarak yok edilecektir. Emin misiniz?");
  // This must be read before the click: sent() empties the list, so a command sent too early would
  // otherwise be mixed with the answer's.
  EXPECT_TRUE(sent().empty()) << "nothing before the answer";
  mMouse->clickWindow(kModuleStartup.mMessageOkButton);
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_DESTROYITEM);
  // Unlike a move, this command carries the suid alone, without the player's id.
  EXPECT_EQ(commands[0].second, words({41}));
}

TEST_F(InventoryDropTest, AMoveShowsItsExpectedResultDimmedAndLockedUntilTheServerAnswers) {
  // Each drag below uses cells of its own, because a cell touched by one move stays locked for the
  // next.
  give(kSword, 1, 13);
  give(kSmallPotion, 3, 14, 4);
  give(kSmallPotion, 4, 15, 2);
  give(kGloves, 5, 16, 3);
  give(kOre, 6, 17, 6);
  give(kOre, 7, 18);
  open();
  // An empty target shows the source item with the source's count in red; the source keeps its picture.
  drag(cell(16), cell(30));
  // Until the answer comes, the same item is shown in both cells; the containers still hold it
  // once, in slot 16.
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(30))->mSuid, 5);
  EXPECT_EQ(cellWindow(30)->mText, L"3");
  EXPECT_EQ(cellWindow(30)->mTextColor, 0xFFFF0000u);
  EXPECT_EQ(cellWindow(30)->getFont(), kFontManager.mVerdana12);
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(16))->mSuid, 5);
  for (int slot : {16, 30}) {
    // The half-transparent white is the sign of a waiting cell, and both ends of the move get it.
    EXPECT_EQ(cellWindow(slot)->mColor, 0x7FFFFFFFu) << slot;
    EXPECT_FALSE(cellWindow(slot)->mDraggable || cellWindow(slot)->mAcceptsDrop) << slot;
  }
  // The same class: neither picture changes (the server may merge the stacks), both lock.
  drag(cell(14), cell(15));
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(14))->mSuid, 3);
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(15))->mSuid, 4);
  EXPECT_EQ(cellWindow(15)->mColor, 0x7FFFFFFFu);
  // Another class: the two exchange pictures and count texts.
  drag(cell(13), cell(17));
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(13))->mSuid, 6);
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(17))->mSuid, 1);
  // The count text travels with the picture: the ore's 6 goes to cell 13, while the single sword
  // brings an empty text.
  EXPECT_EQ(cellWindow(13)->mText, L"6");
  EXPECT_EQ(cellWindow(17)->mText, L"");
  // A locked cell takes no drop, and counts as full.
  sent();
  drag(cell(18), cell(30));
  EXPECT_TRUE(sent().empty());
  // Slots 13 to 18 are taken, so 19 is the first free one.
  EXPECT_EQ(kInventoryWindow.firstEmptyBagSlot(), 19);
  // The server's answer sets the cells again.
  kInventoryWindow.refreshInventory();
  EXPECT_EQ(cellWindow(13)->mColor, 0xFFFFFFFFu);
  EXPECT_TRUE(cellWindow(13)->mDraggable);
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(13))->mSuid, 1);
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(30)), nullptr);
}

// ---- split, link, use

TEST_F(InventoryTest, ShiftClickSplitsAStackByTheCountTyped) {
  give(kSmallPotion, 61, 15, 5);
  give(kSmallPotion, 62, 16, 1);
  open();
  // The key stays down through both clicks, since it is the held Shift that turns a click into a
  // split.
  scriptedInput().setKey(DIK_LSHIFT, true);
  clickAt(cell(16));
  EXPECT_FALSE(kInventoryWindow.mSplitDialog->mVisible) << "a stack of one does not split";
  clickAt(cell(15));
  ASSERT_TRUE(kInventoryWindow.mSplitDialog->mVisible);
  EXPECT_TRUE(kUIManager.mDimWindow->mVisible);
  EXPECT_EQ(kInventoryWindow.mSplitQuestion->mLines.back().mBlock.mText,
            "5 nesneden kaç tanesini   ayırmak istersiniz?");
  // Shift is let go before typing; the dialog has to stay open without it.
  scriptedInput().setKey(DIK_LSHIFT, false);
  kInventoryWindow.update();
  mMouse->frame();
  EXPECT_EQ(kInventoryWindow.mSplitDialogOpen, 1);
  // Typing goes through the window's character messages, one per letter, the way the text box
  // receives real keys. A carriage return stands for Enter.
  auto type = [](const std::wstring& text) {
    for (wchar_t c : text)
      kThisPlatform.mWindowMessageSignal(
          cThisPlatform::window_message{nullptr, WM_CHAR, static_cast<WPARAM>(c), 0});
  };
  sent();
  // The stack is 5, so 6 is one too many. The last number has twenty digits and fits no 64-bit
  // integer, which must count as refused and not wrap round to a valid count.
  for (const wchar_t* refused : {L"0\r", L"6\r", L"abc\r", L"99999999999999999999\r"}) {
    // Refused text is cleared first, or the next entry would be added to it.
    kInventoryWindow.mSplitInput->setText(L"");
    type(refused);
  }
  EXPECT_TRUE(sent().empty()) << "0, more than the count, no number: nothing";
  kInventoryWindow.mSplitInput->setText(L"");
  type(L"3");
  EXPECT_TRUE(sent().empty()) << "only Enter sends";
  type(L"\r");
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_SPLITITEM);
  // The stack's suid, then how many to take from it.
  EXPECT_EQ(commands[0].second, words({61, 3}));
  // Enter's release closes the dialog and the dimmer.
  scriptedInput().setKey(DIK_RETURN, true);
  mMouse->frame();
  scriptedInput().setKey(DIK_RETURN, false);
  mMouse->frame();
  kInventoryWindow.update();
  EXPECT_FALSE(kInventoryWindow.mSplitDialog->mVisible);
  EXPECT_FALSE(kUIManager.mDimWindow->mVisible);
  kInventoryWindow.update();
  EXPECT_EQ(kInventoryWindow.mSplitDialogOpen, 0);
}

TEST_F(InventoryTest, NoSplitWhileATradeOrAQuestionIsOpen) {
  give(kSmallPotion, 61, 15, 5);
  open();
  // An open message panel blocks splitting just as a trade does, with the same text, so the test
  // needs no trade partner.
  game_view::showMessage(true, nullptr, 0, nullptr, 0, L"Dikkat");
  scriptedInput().setKey(DIK_LSHIFT, true);
  clickAt(cell(15));
  EXPECT_FALSE(kInventoryWindow.mSplitDialog->mVisible);
  EXPECT_TRUE(alerted("Ticaret esnasında bunu yapamazsınız."));
  EXPECT_TRUE(informed("Ticaret esnasında bunu yapamazsınız."));
}

TEST_F(InventoryTest, CtrlClickLinksTheItemIntoTheChatAtMostEveryTwoSeconds) {
  give(kSword, 71, 13, 1, 1, 7);
  open();
  // The first link goes out even in the clock's first two seconds.
  kTimer.mNow = 500;
  scriptedInput().setKey(DIK_LCONTROL, true);
  clickAt(cell(13));
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_CHAT);
  // Channel 4 (the chat's own), no target, 24 bytes: the link {-1, class, prefix 1, prefix 2, product, 0}.
  EXPECT_EQ(commands[0].second, words({4, 0, 24, -1, kSword, 1, 7, 0, 0}));
  // 1999 milliseconds after the first link is still too soon.
  kTimer.mNow += 1999;
  clickAt(cell(13));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(informed("Bu yazışma kanalını gereksiz yere kirletmemeye özen gösteriniz."));
  // Now exactly 2000 have passed since the first link. It goes out, which also shows that the
  // refused click did not start the wait again.
  kTimer.mNow += 1;
  clickAt(cell(13));
  EXPECT_EQ(sent().size(), 1u);
}

TEST_F(InventoryTest, RightClickUsesABagItem) {
  give(kSmallPotion, 81, 13, 3);
  give(kSword, 82, 14);
  give(kSword, 83, 11);
  open();
  rightClickAt(cell(11));
  EXPECT_TRUE(sent().empty()) << "worn items are not used";
  rightClickAt(cell(13));
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_USEITEM);
  // Slots 13 and 14 are taken, so 15 is the first empty one; the item's own slot does not count as
  // free.
  EXPECT_EQ(commands[0].second, words({81, 15})) << "with the first empty bag slot";
  EXPECT_EQ(cellWindow(13)->mColor, 0x7FFFFFFFu);
  EXPECT_FALSE(cellWindow(13)->mDraggable);
  // The refusals.
  kInventoryWindow.refreshInventory();
  // The offer holds the bag's own pointer, not a second item. It is cleared before the next step,
  // or the trade refusal would hide the one for two items in a cell.
  mPlayer->mTradeItems.push_back(findItemBySuid(mPlayer, 82));
  rightClickAt(cell(14));
  EXPECT_TRUE(alerted("Bu eşyayı takas etmektesiniz!"));
  mPlayer->mTradeItems.clear();
  // Slot 14 now holds the ore and the sword.
  give(kOre, 84, 14);
  rightClickAt(cell(14));
  EXPECT_TRUE(alerted("Hücrede birden fazla eşya olduğundan bu işlemi yapamazsınız!!!"));
  EXPECT_TRUE(logged("Hücrede birden fazla eşya olduğundan bu işlemi yapamazsınız!!!"));
  mPlayer->setBaseAttribute(ATTR_ENERGY, 0.0f);
  rightClickAt(cell(13));
  EXPECT_TRUE(alerted("Ölüyken bunu yapamazsınız!"));
  // Nothing has been taken from the list since the potion's command, so this covers all three
  // refusals at once.
  EXPECT_TRUE(sent().empty());
}

TEST_F(InventoryTest, ThePotionCooldownCountsDownOnEveryPotionCell) {
  give(kSmallPotion, 91, 13, 2);
  give(kSmallPotion, 92, 20);
  give(kSword, 93, 14);
  open();
  // The label shows whole seconds left, rounded down: 4500 gives 4, after 1000 there are 3500 left
  // and it shows 3, and the last half second shows 0. At 4500 the label disappears.
  kItemManager.startPotionCooldown(4500);
  const struct {
    uint32_t after;
    const wchar_t* label;
  } steps[] = {{0, L"4"}, {1000, L"3"}, {2000, L"2"}, {3000, L"1"}, {4000, L"0"}, {4500, nullptr}};
  const uint32_t start = kTimer.mNow;
  for (const auto& step : steps) {
    kTimer.mNow = start + step.after;
    // The item manager brings the cooldown up to date first, and then the window draws its labels
    // from it.
    kItemManager.update();
    kInventoryWindow.update();
    for (int slot : {13, 20}) {
      // Labels exist for the bag alone and count from its first slot, so slot 13 has index 0 and
      // slot 20 index 7.
      cWindow* label = kInventoryWindow.mCooldownLabels[slot - 13];
      EXPECT_EQ(label->mVisible != 0, step.label != nullptr) << step.after;
      if (step.label) {
        EXPECT_EQ(label->mText, step.label) << step.after;
        EXPECT_EQ(label->mColor, 0x99FF0000u);
      }
    }
    EXPECT_FALSE(kInventoryWindow.mCooldownLabels[14 - 13]->mVisible) << "not over a sword";
  }
}

// ---- containers

TEST_F(InventoryTest, RecordsGoToTheContainersOfTheirSlots) {
  open();
  // The slots sit on the borders of the ranges: 13 and 36 are the ends of the bag, 37 and 164
  // those of the bank, and 5 is worn. Each suid is 1000 plus the slot.
  for (int32_t slot : {5, 13, 36, 37, 164}) give(kOre, 1000 + slot, slot);
  EXPECT_EQ(mPlayer->mWornItems.size(), 1u);
  EXPECT_EQ(mPlayer->mBagItems.size(), 2u);
  EXPECT_EQ(mPlayer->mBankItems.size(), 2u);
  EXPECT_EQ(findItemBySuid(mPlayer, 1036)->mOwner, mPlayer);
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(36))->mSuid, 1036);
  // No container for other slots, nor for an unknown class: logged, nothing made.
  for (int32_t slot : {-1, 165, 1000}) {
    cItemRecord record;
    record.suid = 2000 + slot, record.classUid = kOre, record.slot = slot;
    kInventoryWindow.showAddedItem(addItemToCharacter(mPlayer, record));
  }
  cItemRecord unknown;
  unknown.suid = 3000, unknown.classUid = 4242, unknown.slot = 13;
  kInventoryWindow.showAddedItem(addItemToCharacter(mPlayer, unknown));
  // The five from the start and no more.
  EXPECT_EQ(mPlayer->mBagItems.size() + mPlayer->mWornItems.size() + mPlayer->mBankItems.size(), 5u);
  EXPECT_TRUE(mLog.contains(kLogWarning, "slot 165 of suid 2165 lies in no container"));
  EXPECT_TRUE(mLog.contains(kLogWarning, "no class 4242"));
  // Lookups and moves.
  EXPECT_EQ(countItemsInSlot(mPlayer, 13), 1);
  EXPECT_EQ(findItemBySlot(mPlayer, 5)->mSuid, 1005);
  // The move changes the list and not the item's slot number, which stays 5. That is why the way
  // back below finds it in the bag by the same 5.
  moveWornToBag(mPlayer, 5);
  EXPECT_TRUE(mPlayer->mWornItems.empty());
  EXPECT_EQ(mPlayer->mBagItems.back()->mSuid, 1005);
  moveBagToWorn(mPlayer, 5);
  EXPECT_EQ(mPlayer->mWornItems.size(), 1u);
  // The pointer is fetched before the removal, since no lookup finds the item afterwards. Removing
  // does not delete it, so it is handed to mLoose.
  cItem* bankItem = findItemBySuid(mPlayer, 1037);
  removeFromBank(mPlayer, 1037);
  EXPECT_EQ(findItemBySuid(mPlayer, 1037), nullptr);
  mLoose.push_back(bankItem);
  cItem* worn = findItemBySuid(mPlayer, 1005);
  removeItemEverywhere(mPlayer, worn);
  EXPECT_EQ(findItemBySuid(mPlayer, 1005), nullptr);
  mLoose.push_back(worn);
}

// The containers are each entity's own and apart from the windows: an add shows nothing until the windows
// are asked, two items in one slot are told apart by suid, and a move or removal takes what it names.
TEST_F(InventoryTest, TheContainersOfAnyEntityAreLookedUpBySlotAndBySuid) {
  open();
  const auto record = [](int32_t uid, int32_t suid, int32_t slot) {
    cItemRecord r;
    r.classUid = uid, r.suid = suid, r.slot = slot, r.count = 1;
    return r;
  };
  // The slot is inside the bag and the window is open, so an add that drew by itself would show at
  // once.
  cItem* mine = addItemToCharacter(mPlayer, record(kOre, 9, 14));
  ASSERT_NE(mine, nullptr);
  EXPECT_FALSE(kInventoryWindow.showsItem(cellWindow(14))) << "the model alone draws nothing";
  kInventoryWindow.showAddedItem(mine);
  EXPECT_EQ(kInventoryWindow.cellItem(cellWindow(14)), mine);

  // This entity has no windows and is not the player, which shows that the container functions
  // depend on neither.
  cEntity other;
  cItem* first = addItemToCharacter(&other, record(kOre, 1, 5));
  cItem* second = addItemToCharacter(&other, record(kGloves, 2, 5));
  cItem* bagged = addItemToCharacter(&other, record(kOre, 3, 20));
  ASSERT_TRUE(first && second && bagged);
  EXPECT_EQ(second->mOwner, &other);
  kInventoryWindow.showAddedItem(bagged);
  EXPECT_FALSE(kInventoryWindow.showsItem(cellWindow(20)))
      << "another entity's items are not the player's cells";
  EXPECT_EQ(countItemsInSlot(&other, 5), 2);
  // With two items in one slot the lookup by slot returns the one added first; the second can be
  // reached by its suid.
  EXPECT_EQ(findItemBySlot(&other, 5), first);
  EXPECT_EQ(findItemBySuid(&other, 2), second);
  EXPECT_EQ(findItemBySuid(mPlayer, 2), nullptr);
  EXPECT_EQ(findItemBySuid(&other, 9), nullptr);

  moveWornToBag(&other, 5);
  EXPECT_TRUE(other.mWornItems.empty());
  // Everything in the slot moves, not just the first match, and is added behind what the bag
  // already held, in the old order.
  EXPECT_EQ(other.mBagItems, (std::deque<cItem*>{bagged, first, second}));
  // Both items still carry slot 5 here, so the suid is what picks the right one.
  removeFromBag(&other, 1);
  mLoose.push_back(first);
  EXPECT_EQ(findItemBySlot(&other, 5), second);
  EXPECT_EQ(countItemsInSlot(&other, 5), 1);

  // The offer holds one of the bag's items: taken out of the containers, it stays offered until it leaves
  // the offer too.
  other.mTradeItems.push_back(second);
  // This clears the item from the worn, bag and bank lists but leaves the offer, which needs its
  // own removeFromTrade(). Deleting an item after this call alone would leave the offer pointing
  // at it.
  removeItemEverywhere(&other, second);
  EXPECT_EQ(findItemBySuid(&other, 2), nullptr);
  EXPECT_EQ(findTradeItemBySuid(&other, 2), second);
  removeFromTrade(&other, second);
  mLoose.push_back(second);
  EXPECT_EQ(findTradeItemBySuid(&other, 2), nullptr);
  EXPECT_EQ(findItemBySuid(&other, 3), bagged);
}

TEST_F(InventoryTest, TheBagCellChoiceStacksOnTheSameClassAndPrefixes) {
  open();
  // Two stacks of one class differ only in their prefix, 201 and 202, so a choice by class alone
  // would pick slot 13 for both items below.
  give(kSmallPotion, 1, 13, 2, 201);
  give(kSmallPotion, 2, 14, 2, 202);
  cItem* same = instance(kSmallPotion, 202);
  cItem* other = instance(kSmallPotion, 203);
  EXPECT_EQ(kInventoryWindow.chooseBagCell(same), 14);
  // No stack has prefix 203, so the choice falls to the first empty slot; without any item at all
  // it does the same.
  EXPECT_EQ(kInventoryWindow.chooseBagCell(other), 15);
  EXPECT_EQ(kInventoryWindow.chooseBagCell(nullptr), 15);
  // With the bag full, a new kind of item has no room, but one that matches a stack still has:
  // stacking is tried before an empty slot is needed.
  for (int slot = 15; slot <= 36; ++slot) give(kOre, 100 + slot, slot);
  EXPECT_EQ(kInventoryWindow.chooseBagCell(other), SLOT_NO_ROOM);
  EXPECT_EQ(kInventoryWindow.chooseBagCell(same), 14);
  EXPECT_EQ(kInventoryWindow.firstEmptyBagSlot(), -1);
}

TEST_F(InventoryTest, UsabilityByClassSexCraftAndLevel) {
  // Each class differs in one limit, so that a wrong answer points to its rule. Classes 11 and 12
  // are there as the recipes' products: the first names a craft, the second does not.
  writeClasses({classOf("object", 1, "Beden", "defensive", {{"suitableslot", "1"}}),
                classOf("object", 2, "Yüz", "defensive", {{"suitableslot", "6"}}),
                classOf("object", 3, "Büyücü Asası", "weaponstaff", {{"classlimit", "1"}}),
                classOf("object", 4, "Savaşçı Kılıcı", "weaponlight", {{"classlimit", "0"}}),
                classOf("object", 5, "Elbise", "defensive", {{"sexlimit", "0"}}),
                classOf("object", 6, "Cevher", "component", {{"itemlevel", "99"}}),
                classOf("object", 7, "Reçete", "recipe", {{"product", "11"}}),
                classOf("object", 8, "Reçete", "recipe", {{"product", "12"}}),
                classOf("object", 9, "Kılıç", "weaponlight", {{"itemlevel", "10"}}),
                classOf("object", 10, "Kılıç", "weaponlight", {{"itemlevel", "10,5"}}),
                classOf("object", 11, "Miğfer", "defensive", {{"itemlevel", "4"}, {"crafttype", "1"}}),
                classOf("object", 12, "Taş", "component", {{"itemlevel", "2"}})});
  // The written classes take effect only through this order: the files first, then an empty
  // database, then the loading.
  freshItems();
  kItemDatabase.loadItemDefinitions();
  // A male warrior (type 3) of level 10 whose armourer's craft is 4: a recipe needs its craft level for
  // the product's level; one whose product names no craft is of no use.
  mPlayer->mCraftLevels[1] = 4.0f;
  // Slots 1 and 6 are not for the player's items. Class 3 is for another class and 5 for the other
  // sex, while the component ignores its level of 99. Class 9 shows that an equal level is enough,
  // and class 10 that "10,5" is read with its fraction: 10.5 is above 10.
  const struct {
    int uid, product;
    bool usable;
  } cases[] = {{1, 0, false}, {2, 0, false}, {3, 0, false},  {4, 0, true}, {5, 0, false},
               {6, 0, true},  {7, 11, true}, {8, 12, false}, {9, 0, true}, {10, 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(kItemManager.canUseItem(instance(c.uid, 0, 0, c.product)), c.usable) << c.uid;
  // The product's level is 4, so the craft level 4 was just enough and 3 is not, though the
  // player's own level of 10 is unchanged.
  mPlayer->mCraftLevels[1] = 3.0f;
  EXPECT_FALSE(kItemManager.canUseItem(instance(7, 0, 0, 11)));
}

}  // namespace
