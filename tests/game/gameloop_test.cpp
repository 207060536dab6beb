// The game loop module: its keys, picking and cursors, clicks on the ground and on entities, the walk
// request, the help window, the sky, the camera keys, and the order its update's steps act in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/little_endian.h"
#include "core/timer.h"
#include "game/game_menus.h"
#include "game/handlers/world_handlers.h"
#include "game/modules/minimap_window.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_startup.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/crafting_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/loot_window.h"
#include "gamewindows/items/shop_window.h"
#include "net/command_dispatcher.h"
#include "tests/game/gameloop_fixture.h"
#include "tests/ui/scripted_mouse.h"
#include "ui/windows/framed_windows.h"

namespace {

// Keyboard scan codes, the form in which keys() and tap() take a key in these tests. keys() sets
// which keys are down until the next call, so a test that holds a modifier passes an empty list
// before it goes on without it.
enum : int {
  kKeyF1 = 0x3B,
  kKeyF4 = 0x3E,
  kKeyZ = 0x2C,
  kKeyO = 0x18,
  kKeyC = 0x2E,
  kKeyK = 0x25,
  kKeyY = 0x15,
  kKeyG = 0x22,
  kKeyH = 0x23,
  kKeyU = 0x16,
  kKeyNumpadPlus = 0x4E,
  kKeyNumpadMinus = 0x4A,
  kKeyW = 0x11,
  kKeyA = 0x1E,
  kKeySpace = 0x39,
  kKeyLeftShift = 0x2A,
  kKeyLeftCtrl = 0x1D,
  kKeyLeftAlt = 0x38,
  kKeyEscape = 0x01,
};

constexpr float kPi = 3.14159265358979f;

using G = cModuleGameLoop;

// Adds readers for what the module sends and logs to the shared fixture. The tests set state, run
// one or more frames, then look at the commands, the player's way-points or the windows.
class GameLoopTest : public cGameLoopTest {
 protected:
  // The walk request's fields in wire order.
  struct cMove {
    // Eight floats and five 32-bit values make 8 * 4 + 5 * 4 = 52 bytes, the body length readMove
    // insists on. Each position has four components, the last one being the position's fourth
    // value and not padding.
    float from[4], to[4];
    uint32_t moveTime, userCrc, animation, run, taskTime;
  };
  // Decodes by byte offset instead of copying the struct, so the wire layout is spelled out here:
  // `from` at 0, `to` at 16, the integers from 32 on. A field added to the request changes both
  // the 52 and these offsets.
  static cMove readMove(const Bytes& body) {
    cMove move{};
    EXPECT_EQ(body.size(), 52u);
    // EXPECT_EQ lets the test run on, so a body of the wrong size has to leave here before the
    // reads below run past its end. The caller then gets a request of zeros.
    if (body.size() != 52) return move;
    for (int i = 0; i < 4; ++i) move.from[i] = readF32(&body[4 * i]), move.to[i] = readF32(&body[16 + 4 * i]);
    move.moveTime = readU32(&body[32]);
    move.userCrc = readU32(&body[36]);
    move.animation = readU32(&body[40]);
    move.run = readU32(&body[44]);
    move.taskTime = readU32(&body[48]);
    return move;
  }
  // Log lines holding the text.
  size_t logged(const std::string& text) const {
    // Counts lines, not occurrences: a line holding the text twice still counts once.
    size_t n = 0;
    for (const std::string& line : mLog.texts()) n += line.find(text) != std::string::npos;
    return n;
  }
  // The walk requests sent since the last look.
  static std::vector<cMove> moves() {
    // Reading takes the whole record of sent commands, so commands of other kinds are dropped with
    // it. A test that also checks those calls sent() itself and looks through the result, as the
    // trade cases do.
    std::vector<cMove> out;
    for (const auto& [id, body] : sent())
      if (id == DI_CCMD_MOVETO) out.push_back(readMove(body));
    return out;
  }
};

// ---- the key table

TEST_F(GameLoopTest, EachLetterKeyTogglesItsWindowOnReleaseUnlessTheChatTypesOrCtrlIsHeld) {
  kInventoryWindow.createInventoryWindow();
  kCraftingWindow.createCraftWindow();
  kSkillWindow.create();
  // Each case reads its window's state through a captureless lambda, which converts to a plain
  // function pointer. Where a window can still be null, null counts as hidden.
  const struct {
    int key;
    const char* name;
    bool (*shown)();
  } kCases[] = {
      {kKeyC, "inventory",
       [] { return kInventoryWindow.mInventoryWindow && kInventoryWindow.mInventoryWindow->mVisible != 0; }},
      {kKeyK, "character sheet", [] { return kCharacterWindow.isVisible(); }},
      {kKeyY, "skills", [] { return kSkillWindow.isVisible(); }},
      {kKeyG, "quests", [] { return kQuestWindow.mWindow && kQuestWindow.mWindow->mVisible != 0; }},
      {kKeyH, "minimap",
       [] { return kModuleGameLoop.mMiniMapFrame && kModuleGameLoop.mMiniMapFrame->mVisible != 0; }},
      {kKeyU, "crafting",
       [] { return kCraftingWindow.mCraftWindow && kCraftingWindow.mCraftWindow->mVisible != 0; }},
  };
  // Every case ends in the state it began with: the first release flips the window, the second
  // flips it back. The Ctrl and chat taps can therefore be compared with the same `before`, and
  // one stray toggle would show.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const bool before = c.shown();
    // Press and release are split over two frames here because the toggle belongs to the release.
    // tap() does both at once and could not tell the two apart.
    keys({c.key});
    frame();
    EXPECT_EQ(c.shown(), before) << "held, not yet released";
    keys({});
    frame();
    EXPECT_NE(c.shown(), before) << "released";
    tap(c.key);
    frame();
    EXPECT_EQ(c.shown(), before) << "released again";

    tap(c.key, {kKeyLeftCtrl});
    frame();
    EXPECT_EQ(c.shown(), before) << "with Ctrl held";
    kChat.focusInput();
    tap(c.key);
    frame();
    EXPECT_EQ(c.shown(), before) << "while the chat's input line has the keyboard";
    // Takes the keyboard from the chat again; otherwise the next case's key would go to the input
    // line and its window would not toggle.
    kUIManager.setActiveWindow(nullptr);
  }
}

TEST_F(GameLoopTest, OSitsOrStandsZClearsTheTargetAndSpaceAttacksAHostileTarget) {
  // The player's animation decides what O sends: with 82 it is a HALT with an empty body, with 2
  // further down it is a chat command.
  mPlayer->mCurrentAnimation = 82;
  tap(kKeyO);
  frame();
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_HALT);
  EXPECT_TRUE(commands[0].second.empty());

  mPlayer->mCurrentAnimation = 2;
  tap(kKeyO);
  frame();
  commands = sent();
  ASSERT_FALSE(commands.empty());
  // Only the last command is looked at, so others may come before the chat line.
  EXPECT_EQ(commands.back().first, DI_CCMD_CHAT);
  const std::string body(commands.back().second.begin(), commands.back().second.end());
  // The length 6 is given so that the closing zero byte is part of the searched text. Built from
  // the pointer alone, the string would end at "/otur" and the terminator would go unchecked.
  EXPECT_NE(body.find(std::string("/otur\0", 6)), std::string::npos);

  cEntity* foe = addPickable(9.5f, 0, 0x8000);
  kGame.setTarget(foe);
  tap(kKeyZ);
  frame();
  EXPECT_EQ(kGame.mTargetModel, nullptr);

  // Stands at (30, 30), well off the centre ray, so it is reached only as the set target and not
  // by picking.
  cEntity* friendly = addPickable(30, 30, 0);
  kGame.setTarget(friendly);
  tap(kKeySpace);
  frame();
  // The record was last read after the second O, so this also shows that clearing the target with
  // Z and setting targets sent nothing.
  EXPECT_TRUE(sent().empty()) << "a friendly target is not attacked";
  kGame.setTarget(foe);
  tap(kKeySpace);
  frame();
  commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_TARGETACTION);
  EXPECT_EQ(readU32(commands[0].second.data()), foe->mId);
  EXPECT_EQ(kModuleGameLoop.mActionTarget, foe->mId);
}

// ---- picking and cursors

TEST_F(GameLoopTest, PickingTakesTheFirstRootHitInTheOrderTheRootsWereAdded) {
  // The centre ray falls from 6 units above x = 0 to the ground at x = 11. At x = 9.5 it is about
  // 0.8 high and at x = 9 about 1.1, so it passes through both boxes, which span 0 to 2, and meets
  // the second one first.
  cEntity* first = addPickable(9.5f, 0, 0);
  cEntity* second = addPickable(9.0f, 0, 0);
  frame();
  EXPECT_EQ(kUIManager.mHoverEntity, first);
  EXPECT_EQ(kUIManager.mHoverModel, first->mBodyModel);
  EXPECT_EQ(first->mBodyModel->mHilite, 1);
  // The other order: the nearer one is not preferred, the earlier one is.
  kSceneManager.mRoots.erase(first->mRootModel);
  // Erasing and inserting again puts this root at the end of the insertion order, which makes
  // `second` the earlier of the two without moving either.
  kSceneManager.mRoots.insert(first->mRootModel);
  frame();
  EXPECT_EQ(kUIManager.mHoverEntity, second);

  // Off the models nothing is hovered; with Ctrl held entities are not picked.
  frame(false, false, 100, 100);
  // Pixel (100, 100) is away from the entity at the centre. The mouse returns to the centre for
  // the next frame, so there only Ctrl keeps the entity from being picked.
  EXPECT_EQ(kUIManager.mHoverEntity, nullptr);
  keys({kKeyLeftCtrl});
  frame();
  EXPECT_EQ(kUIManager.mHoverEntity, nullptr);
  keys({});
  // A dead hostile is passed over for what lies behind it.
  kSceneManager.mRoots.erase(first->mRootModel);
  kSceneManager.mRoots.erase(second->mRootModel);
  // The corpse has energy 0 and is both nearer and added earlier than the living hostile. Distance
  // and order would each choose it, so only the check for death can pass it over.
  cEntity* corpse = addPickable(9.0f, 0, 0x8000, 0.0f);
  cEntity* behind = addPickable(9.5f, 0, 0x8000);
  frame();
  EXPECT_NE(kUIManager.mHoverEntity, corpse);
  EXPECT_EQ(kUIManager.mHoverEntity, behind);
}

TEST_F(GameLoopTest, TheCursorShowsWhatLiesUnderIt) {
  // The cursor is named by a pointer to a member of cUIManager and looked up after the frame, so
  // the table need not hold surfaces that belong to the running manager.
  const struct {
    int32_t flags;
    IDirect3DSurface9* cUIManager::*cursor;
  } kCases[] = {
      {0x8000, &cUIManager::mCursorAttack},      // hostile
      {0x8000 | 3, &cUIManager::mCursorAttack},  // hostile wins over kind 3
      {3, &cUIManager::mCursorInteract},         // kind 3
      {0x10, &cUIManager::mCursorTalk},          // talks
      {0, &cUIManager::mCursorFriend},           // friendly
      {0x10000, &cUIManager::mCursorFriend},     // neutral
  };
  for (const auto& c : kCases) {
    cEntity* entity = addPickable(9.5f, 0, c.flags);
    frame();
    EXPECT_EQ(kUIManager.mCurrentCursor, kUIManager.*c.cursor) << std::hex << c.flags;
    // Taken out of the roots so that the next case's entity is the one the ray finds; the earliest
    // root hit would win otherwise.
    kSceneManager.mRoots.erase(entity->mRootModel);
  }
  frame();
  EXPECT_EQ(kUIManager.mCurrentCursor, kUIManager.mCursorPoint) << "nothing under the cursor";
  cWindow window;
  // The window is a local, so the manager's drag and hover pointers to it are set back to null
  // before the test ends.
  kUIManager.mDragWindow = &window;
  frame();
  EXPECT_EQ(kUIManager.mCurrentCursor, kUIManager.mCursorGrab);
  kUIManager.mDragWindow = nullptr;
  // A hostile stands under the mouse again, which would give the attack cursor. The point cursor
  // below can therefore only come from the window lying over it.
  addPickable(9.5f, 0, 0x8000);
  kUIManager.mHoverWindow = &window;
  frame();
  EXPECT_EQ(kUIManager.mCurrentCursor, kUIManager.mCursorPoint) << "a plain window hides the world";
  EXPECT_EQ(kUIManager.mHoverEntity, nullptr) << "and forgets what was hovered in it";
  kUIManager.mHoverWindow = nullptr;
}

TEST_F(GameLoopTest, OverAnItemCellTheCursorTellsAUsableItemOfThePlayersFromAnyOther) {
  kInventoryWindow.createInventoryWindow();
  cItem item;
  item.mSuid = 4711;
  item.mUseable = 1;
  // The item is put both in the player's bag and in the cell. The cursor is chosen from whose item
  // it is as well as from mUseable, so the cell alone would not set up the first case.
  mPlayer->mBagItems.push_back(&item);
  cWindow* cell = kInventoryWindow.mCells[13];
  ASSERT_NE(cell, nullptr);
  kInventoryWindow.setCell(cell, &item);
  kUIManager.mHoverWindow = cell;
  frame();
  EXPECT_EQ(kUIManager.mCurrentCursor, kUIManager.mCursorUseable);
  item.mUseable = 0;
  frame();
  EXPECT_EQ(kUIManager.mCurrentCursor, kUIManager.mCursorInteract);
  kUIManager.mHoverWindow = nullptr;
  // The bag holds a pointer to the local item, so it is emptied before the item goes out of scope.
  mPlayer->mBagItems.clear();
}

// ---- the ground

TEST_F(GameLoopTest, AGroundClickWalksThePathFindersRouteOrStraightOrNotAtAll) {
  // An open field: the route is straight, one point after the start, marked and requested.
  leftClick();
  std::vector<cMove> sentMoves = moves();
  ASSERT_EQ(sentMoves.size(), 1u);
  // The route's points are cell centres, 1.5 units apart.
  EXPECT_NEAR(sentMoves[0].to[0], kGroundAhead, 0.76f);
  // The click at x = 11 lies in column 1024 + 7 = 1031, as 11 / 1.5 = 7.33, and that cell's centre
  // is x = 10.5. The tolerance is just over half a cell, 0.75, the most a centre can be off along
  // one axis.
  EXPECT_NEAR(sentMoves[0].to[2], 0.0f, 0.76f);
  ASSERT_EQ(mPlayer->mWayPointQueue.size(), 1u);
  EXPECT_NEAR(mPlayer->mWayPointQueue.front().first, kGroundAhead, 0.8f);

  // A wall between: the route bends round it; the walk goes to its second point, the rest waits.
  for (int row = 1024 - 6; row <= 1024 + 6; ++row) setCell(1028, row, 0);
  // The wall stands at column 1028, x = 6, between the player and the clicked cell, and reaches
  // from z = -9 to 9. The straight line is blocked but the ground beyond either end is open.
  leftClick();
  sentMoves = moves();
  ASSERT_EQ(sentMoves.size(), 1u);
  ASSERT_GE(mPlayer->mWayPointQueue.size(), 2u);
  // Compared exactly, not with a tolerance: the request and the front of the queue must be the
  // same point, or the player would set off to one place and the queue would wait for another.
  EXPECT_EQ(sentMoves[0].to[0], mPlayer->mWayPointQueue.front().first);
  EXPECT_EQ(sentMoves[0].to[2], mPlayer->mWayPointQueue.front().second);
  EXPECT_GT(std::fabs(sentMoves[0].to[2]), 3.0f) << "round the wall";

  // The clicked cell is blocked: nothing.
  setCell(1031, 1024, 0);
  leftClick();
  EXPECT_TRUE(moves().empty());
  setCell(1031, 1024, cZoneMap::kWalkable);

  // No route found (the player stands on a blocked cell): straight at the target.
  setCell(1024, 1024, 0);
  // Emptied of what earlier clicks left, so that the check for an empty queue below speaks about
  // this click alone.
  mPlayer->mWayPointQueue.clear();
  leftClick();
  sentMoves = moves();
  ASSERT_EQ(sentMoves.size(), 1u);
  // The tolerance is tighter than for a route: 0.2 accepts the clicked point at x = 11 but not the
  // cell centre at 10.5, which shows that the fallback walks to the point itself.
  EXPECT_NEAR(sentMoves[0].to[0], kGroundAhead, 0.2f);
  EXPECT_TRUE(mPlayer->mWayPointQueue.empty());

  // With Alt held the ground is not walked.
  keys({kKeyLeftAlt});
  leftClick();
  EXPECT_TRUE(moves().empty());
}

TEST_F(GameLoopTest, TheWalkMaskCellRoundsHalfAwayFromZero) {
  setCell(1025, 1024, 255);
  setCell(1023, 1024, 7);
  setCell(1024, 1024, 0);
  EXPECT_EQ(kModuleGameLoop.isWalkable(0.75f, 0.0f), 255);
  EXPECT_EQ(kModuleGameLoop.isWalkable(-0.75f, 0.0f), 7);
  EXPECT_EQ(kModuleGameLoop.isWalkable(0.7f, 0.0f), 0);
  // Outside the grid, and positions that are no place at all.
  std::fill(kSceneManager.mZoneMap->mMask.begin(), kSceneManager.mZoneMap->mMask.end(), 255);
  // With every cell set to 255, a 0 can only come from the bounds check. 1536 / 1.5 = 1024 gives
  // column 2048, and -1537 / 1.5 = -1024.67 gives row -1.
  EXPECT_EQ(kModuleGameLoop.isWalkable(1536.0f, 0.0f), 0);
  EXPECT_EQ(kModuleGameLoop.isWalkable(0.0f, -1537.0f), 0);
  // Converting NaN or 1e30 to an integer is undefined in C++, so such positions have to be refused
  // while they are still floats.
  EXPECT_EQ(kModuleGameLoop.isWalkable(NAN, 0.0f), 0);
  EXPECT_EQ(kModuleGameLoop.isWalkable(1e30f, 0.0f), 0);
}

TEST_F(GameLoopTest, TheWalkRequestCarriesBothPositionsAndIsKeptWithinItsDistances) {
  // The values differ from field to field, so two swapped fields would show. The fourth components
  // differ as well, 0.5 against 1, to prove that each position carries its own.
  mPlayer->mPosition = {1, 2, 3, 0.5f};
  mPlayer->mMoveDuration = 750;
  mPlayer->mCurrentAnimation = 4;
  kGame.mUserNameCrc = 0xA1B2C3D4;
  gTaskRunTime = 4321;
  kModuleGameLoop.moveTo({11, 2, 3, 1}, 0, false);
  std::vector<cMove> sentMoves = moves();
  ASSERT_EQ(sentMoves.size(), 1u);
  const cMove& m = sentMoves[0];
  EXPECT_EQ(m.from[0], 1.0f);
  EXPECT_EQ(m.from[1], 2.0f);
  EXPECT_EQ(m.from[2], 3.0f);
  EXPECT_EQ(m.from[3], 0.5f);
  EXPECT_EQ(m.to[0], 11.0f);
  EXPECT_EQ(m.to[3], 1.0f);
  EXPECT_EQ(m.moveTime, 750u);
  EXPECT_EQ(m.userCrc, 0xA1B2C3D4u);
  EXPECT_EQ(m.animation, 4u);
  EXPECT_EQ(m.run, 1u);
  EXPECT_EQ(m.taskTime, 4321u);
  keys({kKeyLeftShift});
  kModuleGameLoop.moveTo({11, 2, 3, 1}, 0, false);
  // at() throws when no request was sent, which fails the test instead of reading an empty vector.
  EXPECT_EQ(moves().at(0).run, 0u) << "Shift walks";
  keys({});

  // Both limits are exclusive: the distance must be above the minimum and below 1000. So 5.0 with
  // a minimum of 5.0 is refused and with 4.9 is sent. NaN is refused too, so a broken position
  // does not reach the server.
  const struct {
    float distance, minDistance;
    bool sent;
  } kCases[] = {
      {999.9f, 0, true}, {1000.0f, 0, false}, {5.0f, 5.0f, false}, {5.0f, 4.9f, true}, {NAN, 0, false}};
  for (const auto& c : kCases) {
    // The player stands at x = 1 and only x changes, so the distance walked is the case's number.
    kModuleGameLoop.moveTo({1 + c.distance, 2, 3, 1}, c.minDistance, false);
    EXPECT_EQ(moves().size(), c.sent ? 1u : 0u) << c.distance << " with " << c.minDistance;
  }
  // While trading the walk leaves the trade first.
  kGame.mIsTrading = 1;
  kGame.mTradePartnerId = 77;
  kModuleGameLoop.moveTo({11, 2, 3, 1}, 0, false);
  const auto commands = sent();
  // Both commands come from the one call and their order counts: the trade is cancelled with the
  // partner's id before the walk is asked for.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].first, DI_CCMD_CANCELTRADE);
  EXPECT_EQ(readU32(commands[0].second.data()), 77u);
  EXPECT_EQ(commands[1].first, DI_CCMD_MOVETO);
}

TEST_F(GameLoopTest, ATradeIsAskedForOnlyWhileNoneIsOpen) {
  kModuleGameLoop.requestTrade(42);
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_REQUESTTRADE);
  EXPECT_EQ(readU32(commands[0].second.data()), 42u);
  kGame.mIsTrading = 1;
  kModuleGameLoop.requestTrade(42);
  EXPECT_TRUE(sent().empty());
  // The refusal is told in the chat window instead of being sent; the newest line is the last one.
  const auto& lines = kUIManager.mChatWindow->mLines;
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().mBlock.mText.find("başka alışveriş başlatamazsınız"), std::wstring::npos);
  // mIsTrading is still 1 here, so this cancels a trade that counts as open.
  kModuleGameLoop.cancelTrade();
  commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_CANCELTRADE);
}

TEST_F(GameLoopTest, AWalkRaisesOnePlayerMovesEventThatTheWindowsItClosesAnswerOnce) {
  int raised = 0;
  // The scoped connection ends with the test. Without that, the signal of the global module would
  // go on calling a lambda that refers to the dead local `raised`.
  boost::signals2::scoped_connection counter = kModuleGameLoop.mPlayerMoves.connect([&raised] { ++raised; });
  // Windows built again (a second world entry) keep one answer each.
  const auto build = [] {
    kChat.createWindows();
    kQuestWindow.create();
    kBankWindow.createBankWindow();
  };
  build();
  // The count includes the counter above. It is compared with the count after a second build, so a
  // window that connected again without dropping its old answer would raise it.
  const size_t listeners = kModuleGameLoop.mPlayerMoves.num_slots();
  build();
  EXPECT_EQ(kModuleGameLoop.mPlayerMoves.num_slots(), listeners);
  ASSERT_NE(kChat.mFilterPopup, nullptr);
  kChat.mFilterPopup->show(true, false);

  kModuleGameLoop.moveTo({11, 0, 0, 1}, 0, false);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(kChat.mFilterPopup->mVisible);
  // Raised before the walk is checked: a refused walk (too short) still closes them.
  kChat.mFilterPopup->show(true, false);
  // The target is the player's own position: distance 0 is not above the minimum of 5, so no walk
  // is sent, yet the event has already been raised.
  kModuleGameLoop.moveTo(mPlayer->mPosition, 5.0f, false);
  EXPECT_EQ(raised, 2);
  EXPECT_FALSE(kChat.mFilterPopup->mVisible);
}

TEST_F(GameLoopTest, TheWorldsCommandsReachTheModuleThroughTheHooksItInstalls) {
  // A walk, and leaving a trade, hide the bank and end the pending request, and reject an open quest offer.
  kBankWindow.createBankWindow();
  // The unary plus turns each lambda into a plain function pointer. Two lambdas have two different
  // types, and the braced list needs a single one.
  for (auto leave : {+[] {
                       kModuleGameLoop.moveTo({11, 0, 0, 1}, 0, false);
                     },
                     +[] { kModuleGameLoop.cancelTrade(); }}) {
    // Request, bank and offer are set up afresh for each way of leaving, since the first way has
    // already closed them all.
    kGame.mBankRequested = 1;
    kBankWindow.showBank(true);
    ASSERT_TRUE(kBankWindow.mBankWindow->mVisible);
    kQuestWindow.showOffer({7, 0, "Kurtlar", "Kurtları avla.", "Liman tehlikede."});
    ASSERT_TRUE(kQuestWindow.mOffer->mVisible);
    leave();
    EXPECT_FALSE(kBankWindow.mBankWindow->mVisible);
    EXPECT_EQ(kGame.mBankRequested, 0);
    EXPECT_FALSE(kQuestWindow.mOffer->mVisible);
    EXPECT_EQ(kQuestWindow.pending(), nullptr) << "the offer is gone, not only hidden";
    // The button's tooltip is emptied with the offer, so no text of the rejected quest stays on
    // it.
    EXPECT_TRUE(kQuestWindow.mRejectButton->mTooltipLines.empty());
  }
  // Drops what the two ways of leaving sent, so that the request read next can only come from the
  // hook.
  sent();

  // The halt's next way-point is walked to without a marker.
  ASSERT_NE(kModuleGameLoop.mMoveTo, nullptr);
  kModuleGameLoop.mMoveTo(12, 0, 0);
  const std::vector<cMove> walked = moves();
  ASSERT_EQ(walked.size(), 1u);
  EXPECT_EQ(walked[0].to[0], 12.0f);

  // The game time's clock text reaches the display with the sky's change.
  ASSERT_NE(kModuleGameLoop.mStartSkyTransition, nullptr);
  // Set before the hook is called: the hook takes the sky and a duration but no text, and the
  // display reads the clock from this global.
  gClockText = "14:05";
  kModuleGameLoop.mStartSkyTransition(cSkyState{}, 1600);
  ASSERT_NE(kModuleGameLoop.mClockText, nullptr);
  EXPECT_EQ(kModuleGameLoop.mClockText->mText, L"14:05");

  // Only the removal of the box the loot window shows closes it.
  kLootWindow.createLootWindow();
  kLootWindow.mLootSourceId = 31;
  kLootWindow.showLootWindow(true);
  ASSERT_NE(kModuleGameLoop.mTreasureBoxRemoved, nullptr);
  // Another box's id, 32 against the 31 on show, leaves the window open. Without that comparison,
  // any box removed from the world would close the player's loot.
  kModuleGameLoop.mTreasureBoxRemoved(32);
  EXPECT_TRUE(kLootWindow.mLootWindow->mVisible);
  kModuleGameLoop.mTreasureBoxRemoved(31);
  EXPECT_FALSE(kLootWindow.mLootWindow->mVisible);
}

// ---- entities under the cursor

TEST_F(GameLoopTest, ALeftClickSelectsAndDeselectsEntitiesOpensBoxesAndWalksPastKindThree) {
  cEntity* someone = addPickable(9.5f, 0, 0x8000);
  leftClick();
  EXPECT_EQ(kGame.mTargetModel, someone->mBodyModel);
  leftClick();
  EXPECT_EQ(kGame.mTargetModel, nullptr) << "the second click on the target deselects it";
  EXPECT_TRUE(sent().empty()) << "selecting sends nothing";

  // A held button acts once.
  frame(true);
  // The button is still down in this second frame. Were it taken as a new click, the entity
  // selected in the first frame would be deselected again.
  frame(true);
  EXPECT_EQ(kGame.mTargetModel, someone->mBodyModel);
  frame();

  // The entity leaves the roots so that the ray reaches the box put in its place. The box goes the
  // same way before the kind 3 entity is added.
  kSceneManager.mRoots.erase(someone->mRootModel);
  addBox(9.5f, 0, 0x1234);
  leftClick();
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_OPENBOX);
  // A box is opened by its model's node id, as it has no entity whose id could be sent.
  EXPECT_EQ(readU32(commands[0].second.data()), 0x1234u);
  EXPECT_EQ(kGame.mTargetModel, nullptr);

  kSceneManager.mRoots.erase(mRootModels.back());
  addPickable(9.5f, 0, 3);
  leftClick();
  EXPECT_EQ(moves().size(), 1u) << "kind 3 is walked to";
  EXPECT_EQ(kGame.mTargetModel, nullptr);
}

TEST_F(GameLoopTest, ARightClickUsesAttacksOrOpensTheMenuByKind) {
  cGridWindow* menu = kGame.mMenus.mInteractionMenu;
  ASSERT_NE(menu, nullptr);
  // Kind 3 is given the hostile flag as well and is still used, not attacked. For a right click
  // kind 3 comes before hostile, the reverse of the choice made for the cursor.
  const struct {
    const char* name;
    int32_t flags;
    std::vector<CommandId> commands;
    bool targeted, menu;
  } kCases[] = {
      {"kind 3", 3 | 0x8000, {DI_CCMD_USEENTITY}, false, false},
      {"hostile", 0x8000, {DI_CCMD_TARGETACTION}, true, false},
      {"a talking NPC", 2 | 0x10, {DI_CCMD_TARGETACTION}, true, true},
      {"friendly with flag bit 0", 1, {DI_CCMD_TARGETACTION}, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Target and menu are reset for each case, so that the two flags at the end tell what this
    // click did and not what the last one left.
    kGame.mTargetModel = nullptr;
    menu->show(false, false);
    cEntity* entity = addPickable(9.5f, 0, c.flags);
    rightClick();
    const auto commands = sent();
    ASSERT_EQ(commands.size(), c.commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
      // Every command of the table carries the entity's id at the start of its body, so one check
      // serves them all.
      EXPECT_EQ(commands[i].first, c.commands[i]);
      EXPECT_EQ(readU32(commands[i].second.data()), entity->mId);
    }
    EXPECT_EQ(kGame.mTargetModel == entity->mBodyModel, c.targeted);
    EXPECT_EQ(menu->mVisible != 0, c.menu);
    if (c.menu) {
      // The left edge is 512 - 56 = 456; here 512 is the screen's middle and also the mouse's x.
      EXPECT_EQ(menu->mRect.x, 1024 / 2 - 56);
    }
    kSceneManager.mRoots.erase(entity->mRootModel);
  }

  // With the shop open: two chat lines and nothing else.
  cEntity* entity = addPickable(9.5f, 0, 0x8000);
  kGame.mTargetModel = nullptr;
  auto* shop = new cWindow;
  kUIManager.addWindow(shop);
  // The shop counts as open through this window, so a plain one stands in without a list of goods.
  // Hiding it below ends the refusal.
  kShopWindow.mWindow = shop;
  rightClick();
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(kGame.mTargetModel, nullptr);
  // The refusal goes to the chat pane and to the alert pane, and each is searched on its own, so a
  // message in only one of them fails.
  for (cTextWindow* pane : {kChat.mChatPane, kChat.mAlertPane}) {
    ASSERT_NE(pane, nullptr);
    bool told = false;
    for (const auto& line : pane->mLines)
      told = told || line.mBlock.mText.find("Alışveriş halindeyken bunu yapamazsınız!") != std::string::npos;
    EXPECT_TRUE(told) << (pane == kChat.mChatPane ? "information" : "alert");
  }
  shop->show(false, false);

  // Over a window the world is not clicked, whatever was hovered before.
  frame();
  // First makes sure an entity is hovered. The window is then put over it, and the click must not
  // use what the previous frame found.
  ASSERT_EQ(kUIManager.mHoverEntity, entity);
  cWindow window;
  kUIManager.mHoverWindow = &window;
  rightClick();
  kUIManager.mHoverWindow = nullptr;
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(kGame.mTargetModel, nullptr);
}

TEST_F(GameLoopTest, ADeadPlayerClicksNothing) {
  addPickable(9.5f, 0, 0x8000);
  // Energy 0 is what makes the player dead. The same attribute set to 5 below lifts the death view
  // after a single frame.
  mPlayer->mBaseAttributes[ATTR_ENERGY] = 0;
  leftClick();
  rightClick();
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(kGame.mTargetModel, nullptr);
  EXPECT_EQ(kSceneManager.mScreenEffectShader, kSceneManager.mShaders.pixel(kPsLit)) << "the death view";
  mPlayer->mBaseAttributes[ATTR_ENERGY] = 5;
  frame();
  EXPECT_EQ(kSceneManager.mScreenEffectShader, nullptr);
}

// ---- the order of the update's steps, seen in their effects

TEST_F(GameLoopTest, TheUpdatesStepsActInTheirOrder) {
  // Picking runs before the clicks: a click acts on what lies under the cursor in that same frame.
  cEntity* entity = addPickable(9.5f, 0, 0x8000);
  // A frame with the mouse elsewhere clears the hover, so the press that follows has nothing left
  // from an earlier frame to act on.
  frame(false, false, 100, 100);
  ASSERT_EQ(kUIManager.mHoverEntity, nullptr);
  frame(true);
  EXPECT_EQ(kGame.mTargetModel, entity->mBodyModel);
  frame();

  // The menu is hidden on a new press before the right click opens it for a talking NPC.
  kSceneManager.mRoots.erase(entity->mRootModel);
  // Showing and hiding fall in the same press. Were the menu hidden after the click was handled,
  // it would be closed in the frame that opened it.
  addPickable(9.5f, 0, 2 | 0x10);
  rightClick();
  EXPECT_TRUE(kGame.mMenus.mInteractionMenu->mVisible);
  sent();

  // The sky's fog start is the scene's before the texture step reads it; the latches clear last, so a
  // button still down keeps its latch.
  cSkyState clear;
  clear.mFogStart = 321.0f;
  clear.mViewDistance = 654.0f;
  // With a duration of 0 the new sky holds at the next frame, so the fog start can be checked
  // after a single update.
  kModuleGameLoop.startSkyTransition(clear, 0);
  frame(true);
  EXPECT_EQ(kSceneManager.mFogStart, 321.0f);
  // The latch is what makes a held button act once. It stays 1 while the button is down and falls
  // to 0 in the frame that sees the release.
  EXPECT_EQ(kModuleGameLoop.mLeftClickLatch, 1);
  frame();
  EXPECT_EQ(kModuleGameLoop.mLeftClickLatch, 0);
}

// ---- camera keys, sky, shake, statistics

TEST_F(GameLoopTest, TheCameraKeysStayWithinTheirLimits) {
  cCamera& camera = kSceneManager.mCamera;
  camera.mFollowDistance = 20.0f;
  // With both keys down the distance falls from 20 to 18, one step of 2. Four more steps reach the
  // lower limit of 10, and the rest of the ten frames show that it holds.
  keys({kKeyNumpadPlus, kKeyNumpadMinus});
  frame();
  EXPECT_EQ(camera.mFollowDistance, 18.0f) << "+ wins";
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(camera.mFollowDistance, 10.0f);
  keys({kKeyNumpadMinus});
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(camera.mFollowDistance, 45.0f);

  camera.mOrientation = cQuaternion::fromYawPitch(0.0f, 1.4f);
  keys({kKeyW});
  for (int i = 0; i < 10; ++i) frame();
  // The pitch stops 0.05 radians short of a right angle, at about 1.52. Ten frames from 1.4 are
  // enough to run into that limit.
  EXPECT_NEAR(camera.mOrientation.toEulerAngles().second, kPi / 2 - 0.05f, 1e-3f);
  // W is still held from before; the pitch stays at 0.5 only because the steering is on.
  kInputManager.mCameraControl = 1;
  camera.mOrientation = cQuaternion::fromYawPitch(0.0f, 0.5f);
  frame();
  EXPECT_NEAR(camera.mOrientation.toEulerAngles().second, 0.5f, 1e-4f)
      << "the camera steering holds the pitch";
  keys({kKeyA});
  frame();
  // The turn depends on the frame rate, which the fixture sets to 60: 0.05 radians a frame is 3 a
  // second.
  EXPECT_NEAR(camera.mOrientation.toEulerAngles().first, 0.05f, 1e-4f) << "at 60 frames a second";
  // The chat's input line takes the keys.
  kChat.focusInput();
  frame();
  // A is still held, so the unchanged yaw shows that the focused chat line keeps the key from the
  // camera.
  EXPECT_NEAR(camera.mOrientation.toEulerAngles().first, 0.05f, 1e-4f);
  kUIManager.setActiveWindow(nullptr);
}

TEST_F(GameLoopTest, TheSkyBlendTruncatesEachByteAndReachesItsTarget) {
  cSkyState bright;
  for (auto& colour : bright.mColours)
    for (uint8_t& byte : colour) byte = 255;
  bright.mGlowStrength = 255;
  bright.mFogStart = 400.0f;
  bright.mViewDistance = 800.0f;
  // Start and target are the same, so whatever differs half way comes from the blend's rounding.
  // The last update is set to now, so that exactly the 800 ms added below are counted.
  kModuleGameLoop.mSkyCurrent = bright;
  kModuleGameLoop.mLastSkyUpdate = kTimer.mNow;
  kModuleGameLoop.startSkyTransition(bright, 1600);
  kTimer.mNow += 800;
  frame();
  // 800 of 1600 ms is one half. Each side gives 255 * 0.5 = 127.5, cut to 127 before the two are
  // added, so equal colours dip by one on the way.
  EXPECT_EQ(kModuleGameLoop.mSkyCurrent.mColours[0][0], 254) << "127 + 127";
  EXPECT_NEAR(kSceneManager.mGlowStrength, 254.0f / 255.0f, 1e-6f);
  // The fog start is a float and is not truncated: 200 + 200 gives exactly 400.
  EXPECT_EQ(kSceneManager.mFogStart, 400.0f);
  // 800 + 900 = 1700 ms runs past the 1600. The blend must stop at its target, give the full 255
  // again and set its step to 0.
  kTimer.mNow += 900;
  frame();
  EXPECT_EQ(kModuleGameLoop.mSkyCurrent.mColours[2][1], 255);
  EXPECT_EQ(kModuleGameLoop.mSkyStep, 0.0f);
  EXPECT_EQ(kSceneManager.mViewRange, 800.0f);
}

TEST_F(GameLoopTest, ASkyChangeBeforeTheFirstSkyStepBlendsFromThatStep) {
  // As with the world entry: the change comes before the game loop's first step, the clock long past 0.
  cSkyState bright;
  for (auto& colour : bright.mColours)
    for (uint8_t& byte : colour) byte = 255;
  kModuleGameLoop.mSkyCurrent = cSkyState{};  // its third colour black
  // Started before any sky step has run. Time counted from 0 would be far longer than 1600 ms, and
  // the first frame would jump straight to the target.
  kModuleGameLoop.startSkyTransition(bright, 1600);
  frame();
  EXPECT_EQ(kModuleGameLoop.mSkyCurrent.mColours[2][0], 0) << "the first step starts the sky's clock";
  EXPECT_GT(kModuleGameLoop.mSkyStep, 0.0f);
  kTimer.mNow += 800;
  frame();
  // 255 * 0.5 = 127.5, truncated to 127; the black start adds nothing.
  EXPECT_EQ(kModuleGameLoop.mSkyCurrent.mColours[2][0], 127);
  kTimer.mNow += 800;
  frame();
  EXPECT_EQ(kModuleGameLoop.mSkyCurrent.mColours[2][0], 255);
}

TEST_F(GameLoopTest, TheCameraShakesUntilItsTimeAndTheStatisticsAreReportedOnce) {
  cCamera& camera = kSceneManager.mCamera;
  camera.mFollowDistance = 20.0f;
  kModuleGameLoop.mCameraShakeUntil = kTimer.mNow + 100;
  // At this phase a sine is at its peak of 1, so the frame adds the full 0.75 to the distance of
  // 20. The phase then moves on by 2.
  kModuleGameLoop.mCameraShakePhase = kPi / 2;
  frame();
  EXPECT_NEAR(camera.mFollowDistance, 20.75f, 1e-4f);
  EXPECT_NEAR(kModuleGameLoop.mCameraShakePhase, kPi / 2 + 2, 1e-5f);
  // The clock now equals the end time, and that already counts as over. The distance stays at
  // 20.75: the end of the shake adds nothing and takes nothing back.
  kTimer.mNow += 100;
  frame();
  EXPECT_NEAR(camera.mFollowDistance, 20.75f, 1e-4f);

  gStatLoggingActive = 1;
  gStatLoggingStart = kTimer.mNow;
  // The statistics are keyed by the command's code as a signed 32-bit number; here 3 commands of
  // 90 bytes in all.
  gStatFrequency[static_cast<int32_t>(commandCode("mooi"))] = 3;
  gStatTotalSize[static_cast<int32_t>(commandCode("mooi"))] = 90;
  // Exactly 5000 ms is not enough; the report comes at 5001. The extra frame after it shows that
  // the report is not repeated.
  kTimer.mNow += 5000;
  frame();
  EXPECT_EQ(logged("5 sec"), 0u);
  kTimer.mNow += 1;
  frame();
  frame();
  EXPECT_EQ(logged("5 sec: mooi :______3______90"), 1u);
}

// ---- the help window

TEST_F(GameLoopTest, TheHelpWindowOpensOnF1AndTheMenusYardimShowsItsPagesAndEscapeClosesIt) {
  const char* const kKeys[] = {
      "CharacterSelection", "Userinterface", "Movement", "Battle", "Trade", "Bank", "Quest", "Clan", "Chat"};
  const wchar_t* const kTitles[] = {L"Yeni Karakter", L"Arabirim", L"Hareket", L"Savaş",     L"Alış Veriş",
                                    L"Banka",         L"Görev",    L"Klan",    L"Mesajlaşma"};
  // Keys, titles and tab labels share the page's index, so a page added or moved in one table has
  // to change in the others too.
  for (int i = 0; i < G::kHelpPages; ++i) {
    EXPECT_STREQ(kHelpPageKeys[i], kKeys[i]);
    EXPECT_STREQ(kHelpPageTitles[i], kTitles[i]);
    EXPECT_EQ(kModuleGameLoop.mHelpTabLabels[i]->mText, kTitles[i]);
  }
  // Each page's picture is written as a 4 x 4 image under the name built from its key, so that
  // turning to a page finds a file to load.
  for (const char* key : kKeys) {
    const std::vector<uint8_t> dds =
        imagewriters::encodeDds(imagewriters::cRgbaImage(4, 4), imagewriters::DdsFormat::A8R8G8B8);
    mDir.write(std::string("base/ui/Help_") + key + ".dds", std::string(dds.begin(), dds.end()));
  }
  cGridWindow* help = kModuleGameLoop.mHelpPanel;
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->mVisible);
  tap(kKeyF1);
  frame();
  EXPECT_TRUE(help->mVisible);
  EXPECT_TRUE(kUIManager.mDimWindow->mVisible);
  EXPECT_EQ(kModuleGameLoop.mHelpTexture.getName(), L"ui\\Help_CharacterSelection.dds");

  cScriptedMouse mouse;
  // The row is found by the member it fills and its index, not by coordinates, so the test
  // survives a change of layout. Index 3 is "Battle".
  mouse.clickRow(G::helpTable(), keep<&G::mHelpTabs, 3>);
  EXPECT_EQ(kModuleGameLoop.mHelpPage, 3);
  EXPECT_EQ(kModuleGameLoop.mHelpTexture.getName(), L"ui\\Help_Battle.dds");
  tap(kKeyF1);
  frame();
  EXPECT_FALSE(help->mVisible);
  EXPECT_FALSE(kUIManager.mDimWindow->mVisible);

  // "Yardım" in the game menu opens it again at the page last shown; Escape closes it.
  kGame.mMenus.mMainMenu->show(true, false);
  // The game loop's menu layout has moved the button from its row.
  const cRect yardim = kGame.mMenus.mMenuHelpButton->getScreenRect();
  // Clicks the middle of the button's present rectangle, (left + right) / 2 across and likewise
  // down.
  mouse.click((yardim.x + yardim.right) / 2, (yardim.y + yardim.bottom) / 2);
  EXPECT_FALSE(kGame.mMenus.mMainMenu->mVisible);
  EXPECT_TRUE(help->mVisible);
  EXPECT_EQ(kModuleGameLoop.mHelpTexture.getName(), L"ui\\Help_Battle.dds");
  tap(kKeyEscape);
  // Escape is handled by the game's own update and not by the module's, so frame() would not do
  // here.
  kGame.update();
  EXPECT_FALSE(help->mVisible);
  EXPECT_FALSE(kGame.mMenus.mMainMenu->mVisible) << "the help was the first case of the chain";

  // Its close box and the corner button toggle it too.
  mouse.clickRow(G::cornerButtonTable(), keep<&G::mHelpToggleButton>);
  EXPECT_TRUE(help->mVisible);
}

TEST_F(GameLoopTest, TheDisplayStandsWhereItsRowsSayAndItsButtonsOpenTheirWindows) {
  EXPECT_EQ(kModuleGameLoop.mMiniMapFrame->getScreenRect().x, 1024 - 196);
  EXPECT_EQ(kModuleGameLoop.mMiniMapFrame->getScreenRect().y, 768 - 204);
  EXPECT_EQ(kModuleGameLoop.mButtonBar->getScreenRect().x, 512 - 96);
  EXPECT_EQ(kModuleGameLoop.mButtonBar->getScreenRect().y, 768 - 73);
  EXPECT_EQ(kModuleGameLoop.mHelpPanel->getScreenRect().x, 20);
  EXPECT_EQ(kModuleGameLoop.mMiniMap->mParent, kModuleGameLoop.mMiniMapFrame);
  // The map is the first child so that the frame's other parts are drawn over it.
  EXPECT_EQ(kModuleGameLoop.mMiniMapFrame->mChildren.front(), kModuleGameLoop.mMiniMap) << "drawn first";
  // The buttons stand beside their one-button bar: they must not be cut away.
  for (cWindow* button : kModuleGameLoop.mButtonBar->mChildren) EXPECT_EQ(button->mNoClip, 1);

  // Built by hand before the click, so that the button has a window to show.
  kQuestWindow.create();
  cScriptedMouse mouse;
  mouse.clickRow(G::buttonBarTable(), keep<&G::mQuestsButton>);
  EXPECT_TRUE(kQuestWindow.mWindow->mVisible);
  mouse.clickRow(G::buttonBarTable(), keep<&G::mMapButton>);
  EXPECT_FALSE(kModuleGameLoop.mMiniMapFrame->mVisible);
  mouse.clickRow(G::cornerButtonTable(), keep<&G::mCameraLockButton>);
  EXPECT_EQ(kInputManager.mCameraControl, 1);
  // The button's colour tells the lock's state: green while it is on, white when off. F4 below
  // switches the same state and must recolour the button as well.
  EXPECT_EQ(kModuleGameLoop.mCameraLockButton->mColor, 0xFF00FF00u);
  tap(kKeyF4);
  frame();
  EXPECT_EQ(kInputManager.mCameraControl, 0);
  EXPECT_EQ(kModuleGameLoop.mCameraLockButton->mColor, 0xFFFFFFFFu);

  // A second world entry keeps the one display; the deactivation gives the chat pane back.
  cWindow* frameBefore = kModuleGameLoop.mMiniMapFrame;
  kGame.switchGameModule("gameloop");
  // The same pointer means that the second activation built no second display over the first.
  EXPECT_EQ(kModuleGameLoop.mMiniMapFrame, frameBefore);
  // Switched on first, so that the 0 after leaving the game loop can only come from its
  // deactivation.
  kInputManager.mCameraControl = 1;
  kGame.switchGameModule("startup");
  EXPECT_EQ(kInputManager.mCameraControl, 0);
}

TEST_F(GameLoopTest, TheAttributeTextsAreNamedAndALowLevelPlayerGetsTheFirstHelpBook) {
  EXPECT_EQ(kAttributeDisplayTable[2].mName, "tecrübe");
  EXPECT_EQ(kAttributeDisplayTable[67].mName, "lp");
  // The window may not exist yet, and that counts as not shown. The fixture's activation ran with
  // a player of level 5.
  EXPECT_FALSE(kHelpWindow.mWindow && kHelpWindow.mWindow->mVisible) << "level 5";
  mPlayer->mBaseAttributes[ATTR_LEVEL] = 1;
  // The level is looked at on activation, so lowering it is not enough: the module has to be
  // entered again.
  kGame.switchGameModule("gameloop");
  ASSERT_NE(kHelpWindow.mWindow, nullptr);
  EXPECT_TRUE(kHelpWindow.mWindow->mVisible);
}

}  // namespace
