// The command walk: tasks in order with their sizes, unknown ids, the inline commands, statistics, the
// frame-ready gate, re-entrant drains, bodies that would run past their message, and every server command's
// body length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/game_module.h"
#include "game/handlers/character_handlers.h"
#include "game/handlers/chat_handlers.h"
#include "game/handlers/command_table.h"
#include "game/handlers/dialog_attribute_handlers.h"
#include "game/handlers/group_handlers.h"
#include "game/handlers/item_handlers.h"
#include "game/handlers/selection_handlers.h"
#include "game/handlers/session_handlers.h"
#include "game/handlers/skill_effect_handlers.h"
#include "game/handlers/trade_handlers.h"
#include "game/handlers/world_handlers.h"
#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "graphics/graphics_hardware.h"
#include "net/command_dispatcher.h"
#include "net/network_manager.h"
#include "net/wire_frame.h"
#include "tests/net/net_test_support.h"
#include "tests/ui/scripted_mouse.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The left operand comes in by value, so the append works on a copy and the caller's bytes stay as
// they were; the length test builds body + marker and then uses body again.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A module that the dispatcher can switch to; its activation may drain the network the way a zone load's
// pump does.
class cRecordingModule : public cGameModule {
 public:
  explicit cRecordingModule(const char* name) : cGameModule(name) {}
  // The count goes up before the drain, so it is already right while the nested drain runs. Tests
  // read it to tell whether a world entry really switched the module, and how often.
  int activate(int) override {
    mActivations += 1;
    if (mDrainOnActivate) kNetworkManager.processReceived();
    return 0;
  }
  int update(uint32_t) override { return 0; }
  int deactivate(cGameModule*) override { return 0; }
  int mActivations = 0;
  // Off by default, so only the nested-drain test re-enters the network manager from inside a
  // walk.
  bool mDrainOnActivate = false;
};

class Dispatcher : public ::testing::Test {
 protected:
  // The reset comes first because everything after it writes into the client globals.
  // kGame.mModules gets only a raw pointer: the fixture keeps ownership, and TearDown resets the
  // globals while the module is still alive. mFrameReady is set because processReceived leaves
  // messages queued while it is 0.
  void SetUp() override {
    resetClientGlobals();
    kNetworkManager.setCommandTable(serverCommands());
    mLog.start();
    kTimer.mFrameReady = 1;
    mGameLoop = std::make_unique<cRecordingModule>("gameloop");
    kGame.mModules.push_back(mGameLoop.get());
  }
  void TearDown() override { resetClientGlobals(); }

  // Hands the message straight to the walk, past the receive queue and its frame-ready gate. The
  // state must be kDispatched afterwards in every case, including messages with unknown ids or a
  // body that runs past the end.
  void dispatch(const Bytes& commands) {
    auto message = std::make_unique<cNetMessage>(uint32_t(commands.size()), 0);
    std::memcpy(message->mData, commands.data(), commands.size());
    kNetworkManager.dispatchCommands(*message);
    EXPECT_EQ(message->mState, cNetMessage::kDispatched);
  }
  // Takes the longer way: the message waits in the receive queue until a test calls
  // processReceived, so the gate and the order of messages come into play.
  void queue(const Bytes& commands) {
    auto message = std::make_unique<cNetMessage>(uint32_t(commands.size()), 0);
    std::memcpy(message->mData, commands.data(), commands.size());
    kNetworkManager.queueReceived(std::move(message));
  }
  // The tasks waiting in the queue, as (handler, size).
  std::vector<std::pair<TaskHandler, uint32_t>> tasks() const {
    // Copies the waiting entries without running them, so a test can look at the queue more than
    // once.
    std::vector<std::pair<TaskHandler, uint32_t>> out;
    for (const auto& task : kTaskQueue.mTasks) out.push_back({task.mHandler, task.mSize});
    return out;
  }

  cLogCapture mLog;
  std::unique_ptr<cRecordingModule> mGameLoop;
};

TEST_F(Dispatcher, PingThenChatPostsTwoTasksInOrder) {
  // The ping has no body, so the chat id follows it directly. The chat body is 4 + 4 + 2 + 2 bytes
  // and five letters, 17 in all; a task's size leaves out the four bytes of the id.
  dispatch(cCommands().id("ping").id("retc").u32(1).u32(0).u16(5).u16(1).text("hello").bytes());
  const auto posted = tasks();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].first, &net_ping);
  EXPECT_EQ(posted[0].second, 0u);
  EXPECT_EQ(posted[1].first, &net_chat);
  EXPECT_EQ(posted[1].second, 17u);
  EXPECT_EQ(gLastCommandId, DI_SCMD_CHAT);
}

TEST_F(Dispatcher, UnknownIdIsLoggedAndTheNextFourBytesAreTakenAsAnId) {
  // The 16 in the log line is the length of the whole message, four words of four bytes, not what
  // is left after the unknown id. Only those four bytes are skipped, so cnnx is still found with
  // its body of 4.
  dispatch(cCommands().id("ping").id("zzzz").id("cnnx").u32(7).bytes());
  EXPECT_TRUE(mLog.has(L"UNKNOWN NETWORK COMMAND: zzzz (16)   LAST WAS : ping"));
  const auto posted = tasks();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1].first, &net_namerefused);
  EXPECT_EQ(posted[1].second, 4u);
}

TEST_F(Dispatcher, TraceShowsTheCountsBeforeTheCurrentCommandAndStatisticsGrow) {
  const auto key = int32_t(DI_SCMD_QUESTREMOVE);
  // The counts are taken before the dispatch and compared as differences, so the test doesn't
  // depend on where they start.
  const int32_t before = gCommandFrequency[key];
  const int32_t bytesBefore = gCommandTotalSize[key];
  const int32_t statBefore = gStatFrequency[key];
  kGraphicsHardware.mDebugTrace = 1;
  dispatch(cCommands().id("cmiq").u32(1).id("cmiq").u32(2).bytes());
  // The trace line is written before the counters move: the first command shows the old values,
  // the second shows one more command and four more bytes.
  EXPECT_TRUE(mLog.has(L"command message received: cmiq (16) freq:" + std::to_wstring(before) + L" ttlsz:" +
                       std::to_wstring(bytesBefore)));
  EXPECT_TRUE(mLog.has(L"command message received: cmiq (16) freq:" + std::to_wstring(before + 1) +
                       L" ttlsz:" + std::to_wstring(bytesBefore + 4)));
  EXPECT_EQ(gCommandFrequency[key], before + 2);
  EXPECT_EQ(gCommandTotalSize[key], bytesBefore + 8);
  // The second pair of counters stands still until gStatLoggingActive is set, although the first
  // pair has already counted both commands.
  EXPECT_EQ(gStatFrequency[key], statBefore);
  gStatLoggingActive = 1;
  dispatch(cCommands().id("cmiq").u32(3).bytes());
  EXPECT_EQ(gStatFrequency[key], statBefore + 1);
}

// Garbage of ten thousand distinct unknown ids, traced too, leaves one entry beside the known commands': all
// of them counted there with no bytes, and the known command counted under its own id.
TEST_F(Dispatcher, UnknownIdsAreCountedInOneEntry) {
  kGraphicsHardware.mDebugTrace = 1;
  gStatLoggingActive = 1;
  cCommands garbage;
  constexpr uint32_t kUnknown = 10000;
  // The largest step is 9999 * 7919 = 79182081, so the sum doesn't wrap and all the words differ.
  // Their top byte stays between 0x80 and 0x84, above ASCII, so none can equal a four-letter code.
  for (uint32_t i = 0; i < kUnknown; ++i) garbage.u32(0x80000000u + i * 7919u);
  garbage.id("cmiq").u32(1);
  const Bytes bytes = garbage.bytes();
  ASSERT_EQ(tasks().size(), 0u);
  dispatch(bytes);
  // One task, from the closing cmiq, shows that the walk moved four bytes at a time through all
  // 40000 bytes of garbage and was still aligned at the end. A garbage word that matched a command
  // would have taken a body or posted a task.
  ASSERT_EQ(tasks().size(), 1u) << "every garbage word is an unknown id";
  // Two entries in each map: the shared one for unknown ids and the one for cmiq. One entry per
  // unknown id would let a peer's garbage grow the maps without limit.
  for (const CommandStatistics* map :
       {&gCommandFrequency, &gCommandTotalSize, &gStatFrequency, &gStatTotalSize})
    EXPECT_EQ(map->size(), 2u);
  EXPECT_EQ(gCommandFrequency.at(kUnknownCommandKey), int32_t(kUnknown));
  EXPECT_EQ(gStatFrequency.at(kUnknownCommandKey), int32_t(kUnknown));
  EXPECT_EQ(gCommandTotalSize.at(kUnknownCommandKey), 0);
  EXPECT_EQ(gCommandFrequency.at(int32_t(DI_SCMD_QUESTREMOVE)), 1);
  EXPECT_EQ(gCommandTotalSize.at(int32_t(DI_SCMD_QUESTREMOVE)), 4);
  EXPECT_EQ(commandName(CommandId(kUnknownCommandKey)), "????");
}

// Each of these would read past its message; the walk ends there, the commands before it stay posted.
TEST_F(Dispatcher, BodyRunningPastItsMessageEndsTheWalk) {
  // The contact case needs 64-bit arithmetic. A contact takes 48 bytes, and 0x05555556 * 48 = 2^32
  // + 32, which in 32 bits would shrink to 32, just the number of zeros supplied. The character
  // list breaks off inside its first item record, with no 0xFFFFFFFF to close it, and the world
  // entry brings 100 of its 461 bytes.
  const struct {
    const char* name;
    Bytes tail;
  } kCases[] = {
      {"enter-area count past the end", cCommands().id("ewri").zeros(42).u32(0xFFFFFFF0).zeros(12).bytes()},
      {"character list without its end",
       cCommands().id("imgf").u32(0).u32(1).text("Ali", true).zeros(12).u32(3).zeros(20).bytes()},
      {"contact count that wraps in 32 bits",
       cCommands().id("cgcl").u32(0).u32(0x05555556).zeros(32).bytes()},
      {"world entry of 100 bytes", cCommands().id("epch").zeros(100).bytes()},
      {"refusal without its index", cCommands().id("rfjs").u16(4).bytes()},
  };
  for (const auto& c : kCases) {
    // Empties the queue of the previous case's ping, so the count of one below belongs to this
    // case alone.
    kTaskQueue.runTasks();
    mLog.clear();
    Bytes commands = cCommands().id("ping").bytes();
    commands.insert(commands.end(), c.tail.begin(), c.tail.end());
    commands.push_back(0);  // a command after the bad one never starts
    dispatch(commands);
    EXPECT_EQ(tasks().size(), 1u) << c.name;
    EXPECT_TRUE(mLog.has(L"runs past the end of its message")) << c.name;
    // A world entry is handled during the walk and would switch modules there; zero activations
    // show that the short one was stopped before its handler ran.
    EXPECT_EQ(mGameLoop->mActivations, 0) << c.name;
    // The command that ran past is the last one seen.
    dispatch(cCommands().id("zzzz").bytes());
    // The first four bytes of the tail are the id of the command that failed. Its name is widened
    // letter by letter, which is enough for ASCII codes.
    const std::string code = commandName(readU32(c.tail.data()));
    EXPECT_TRUE(mLog.has(L"LAST WAS : " + std::wstring(code.begin(), code.end()))) << c.name;
  }
  kTaskQueue.runTasks();
  // Two bytes are too few for another id, so they are reported and left alone, while the ping
  // before them is still posted.
  dispatch(cCommands().id("ping").bytes(Bytes{1, 2}));
  EXPECT_EQ(tasks().size(), 1u);
  EXPECT_TRUE(mLog.has(L"2 stray bytes after the last command"));
}

// Follows the refusal from the command to the click: dispatching it only fills the startup dialog
// and stores okfunc_quitengine in mOnOk, with the current module unchanged. Pressing the button
// hides the panel, runs the stored function and clears mCurrentModule.
TEST_F(Dispatcher, RefusalShowsItsReasonAndQuitsOnlyWhenThePlayerPressesOk) {
  cRecordingModule startup("startupfake");
  kGame.mCurrentModule = &startup;
  dispatch(cCommands().id("rfjs").u32(4).bytes());
  EXPECT_EQ(kModuleStartup.mOnOk, &okfunc_quitengine);
  // The dialog shows the reason and waits.
  ASSERT_NE(kModuleStartup.mMessageText, nullptr);
  EXPECT_TRUE(kModuleStartup.mMessagePanel->mVisible);
  ASSERT_EQ(kModuleStartup.mMessageText->mLines.size(), 1u);
  EXPECT_EQ(kModuleStartup.mMessageText->mLines[0].mBlock.mText,
            "Bağlantınız kesildi çünkü sunucu dolu! (Vemra üyeler beklemeden girebilir.)");
  EXPECT_EQ(kGame.mCurrentModule, &startup);
  cScriptedMouse mouse;
  mouse.clickWindow(kModuleStartup.mMessageOkButton);
  EXPECT_FALSE(kModuleStartup.mMessagePanel->mVisible);
  EXPECT_TRUE(mLog.has(L"Closing because of okfunc_quitengine."));
  EXPECT_EQ(kGame.mCurrentModule, nullptr);

  EXPECT_EQ(refusalReason(12), L"sunucu kapasitesi tamamen dolu! (Vemra + Standart) Başka sunucu deneyiniz.");
  // An index with no text of its own gets the same text as index 8, so a value such as 99 from the
  // server still gives the player a reason.
  EXPECT_EQ(refusalReason(99), refusalReason(8));
}

// Unlike the refusal, the kick doesn't wait for a button in the client's own dialog: when dispatch
// returns, the box has been shown and the current module is already null.
TEST_F(Dispatcher, KickShowsItsReasonInABoxAndQuitsAtOnce) {
  cRecordingModule startup("startupfake");
  kGame.mCurrentModule = &startup;
  cMessageBoxRecorder boxes;
  dispatch(cCommands().id("kack").id("ping").bytes());
  EXPECT_TRUE(mLog.has(L"Closing because of DI_SCMD_KICK."));
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0],
            L"Hata: Bu sürüm, sunucu tarafından reddedildi. Güncelleştirilmesi gerekebilir.");
  EXPECT_EQ(kGame.mCurrentModule, nullptr);
  EXPECT_EQ(tasks().size(), 1u);  // the walk goes on after the empty body
}

TEST_F(Dispatcher, WorldEntryRunsAtOnceAndSwitchesToTheGameLoopBeforeEarlierTasksRun) {
  kNetworkManager.mConnected.set();
  // Mixes the ways a command can be handled. The ping is posted as a task, epch and wdlv act
  // during the walk, and usqh is called during the walk but only posts a task of its own.
  Bytes commands =
      cCommands().id("ping").id("epch").zeros(461).id("usqh").u32(9).id("wdlv").zeros(20).bytes();
  dispatch(commands);
  EXPECT_EQ(kGame.mCurrentModule, mGameLoop.get());
  // The world entry and the zone change answered during the walk.
  std::vector<CommandId> answers;
  for (const auto& message : kNetworkManager.mSendQueue) answers.push_back(readU32(message->mData));
  EXPECT_EQ(answers, (std::vector<CommandId>{DI_CCMD_WORLDLOADED, DI_CCMD_ZONELOADED}));
  // Running the unspawn during the walk would put it ahead of tasks that were posted before it;
  // queued, it keeps its place behind the ping.
  const auto posted = tasks();
  // The ping, posted first, has not run yet; the unspawn waits behind it in the queue.
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].first, &net_ping);
  EXPECT_EQ(posted[1].second, 4u);
}

TEST_F(Dispatcher, DrainWaitsForAFrameReadyPass) {
  // A drain while the frame isn't ready must neither dispatch the message nor lose it: the same
  // ping is posted by the second call.
  queue(cCommands().id("ping").bytes());
  kTimer.mFrameReady = 0;
  kNetworkManager.processReceived();
  EXPECT_TRUE(tasks().empty());
  kTimer.mFrameReady = 1;
  kNetworkManager.processReceived();
  EXPECT_EQ(tasks().size(), 1u);
}

// The world entry's module switch drains the network again (as a zone load does): that drain returns at
// once, so the rest of the first message comes first and the later messages follow, each once.
TEST_F(Dispatcher, NestedDrainLeavesLaterMessagesUntilTheWalkUnderWayEnds) {
  // The path is epch, module switch, activate, nested processReceived, back to the walk. If the
  // nested call took messages itself, chat and ping would be posted ahead of the cmiq that still
  // follows epch in the first message.
  mGameLoop->mDrainOnActivate = true;
  queue(cCommands().id("epch").zeros(461).id("cmiq").u32(1).bytes());
  queue(cCommands().id("retc").u32(1).u32(0).u32(2).text("hi").bytes());
  queue(cCommands().id("ping").bytes());
  kNetworkManager.processReceived();
  const auto posted = tasks();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].first, &net_questremove);
  EXPECT_EQ(posted[1].first, &net_chat);
  EXPECT_EQ(posted[2].first, &net_ping);
  EXPECT_EQ(mGameLoop->mActivations, 1);
}

TEST_F(Dispatcher, TableHoldsEveryServerCommandOnceWithItsHandler) {
  const auto commands = serverCommands();
  ASSERT_EQ(commands.size(), 58u);
  for (const auto& command : commands) {
    // Comparing addresses rather than ids also catches duplicates: of two entries with the same
    // id, the lookup can return only one, and the other would fail here. It needs serverCommands
    // and findServerCommand to refer to the same stored table.
    EXPECT_EQ(findServerCommand(command.mId), &command) << command.mConstant;
    // Exactly one of the two pointers is set, so an entry is either handled during the walk or
    // posted as a task, never both or neither.
    EXPECT_NE(command.mInline == nullptr, command.mHandler == nullptr) << command.mConstant;
  }
  EXPECT_EQ(findServerCommand(DI_SCMD_ITEMADD)->mHandler, findServerCommand(DI_SCMD_ITEMADDB)->mHandler);
  EXPECT_EQ(findServerCommand(commandCode("zzzz")), nullptr);
  // A code keeps its first letter in the top byte: 0x70 is p, 0x76 v, 0x65 e and 0x64 d.
  EXPECT_EQ(commandName(0x70766564), "pved");
}

// Every server command with a body of the length its size rule gives, written down here on their own: the
// marker command after it must be the next one dispatched, and the body one byte short must run past.
struct cCommandCase {
  // Four letters and the closing zero, so the code can be used as a C string.
  char mCode[5];
  TaskHandler mHandler;  // null: handled inline
  // The body alone, without the four bytes of the id; the same count that a posted task carries in
  // mSize.
  uint64_t mSize;
  Bytes mBody;  // empty: mSize filler bytes
};

// The length can be found only by walking the list: a name up to its zero byte, three words, then
// item records of 40 bytes until 0xFFFFFFFF. The sum is 8 + 100 + 20 = 128.
Bytes characterListBody() {
  // Two characters named "Ali" with 2 and 0 item records: 8 + (3 + 17 + 80) + (3 + 17).
  return cCommands()
      .u32(1)
      .u32(2)
      .text("Ali", true)
      .u32(3)
      .u32(0x41200000)
      .u32(7)
      .u32(5)
      .zeros(36)
      .u32(6)
      .zeros(36)
      .u32(0xFFFFFFFF)
      .text("Ali", true)
      .u32(4)
      .u32(0x3F800000)
      .u32(2)
      .u32(0xFFFFFFFF)
      .bytes();
}

// Each of the three lengths sits at a place that depends on the texts before it, so one misread
// length moves all that follows. The 53 fixed bytes include the length fields themselves, and the
// total is 62.
Bytes enterAreaBody() {
  // n = 4, then texts "abc" and "de": 53 + 4 + 3 + 2.
  return cCommands()
      .u32(77)
      .u32(3)
      .zeros(34)
      .u32(4)
      .text("Beko")
      .u32(9)
      .u8(1)
      .u8(3)
      .text("abc")
      .u8(2)
      .text("de")
      .bytes();
}

// Each text has its own 32-bit length in front, so the fixed part is two words and three lengths,
// 20 bytes. It serves both iufq and adqo.
Bytes questBody() {
  // Texts of 2, 3 and 1 bytes: 20 + 6.
  return cCommands().u32(12).u32(1).u32(2).text("ab").u32(3).text("cde").u32(1).text("f").bytes();
}

// Read as a full word, the length would be 0xFFFFFFC8 and the body would run past its message; the
// low byte alone gives 200 and a body of 205 bytes.
Bytes inviteBody() {
  // Only the byte at 4 counts, whatever the next three hold: 5 + 200.
  return cCommands().u32(31).u8(200).u8(0xFF).u8(0xFF).u8(0xFF).zeros(197).bytes();
}

// Rows with an empty body have a length that doesn't depend on their contents, so filler will do.
// Rows whose length comes from counts or texts bring real ones, and rfjs brings a real index. A
// new server command needs a row here, or the last loop of the test below fails.
std::vector<cCommandCase> commandCases() {
  // Some of the sums: cgcl is 8 + 3 * 48 = 152, cntk 4 + 2 * 8 = 20, crjt 8 + 2 * 16 = 40, and
  // ginf 8 + 1 + 2 + 1 + 3 = 15 plus its one further byte, 16.
  return {
      {"imgf", net_characterlist, 128, characterListBody()},
      {"cghn", net_gotochargen, 4, {}},
      {"rfjs", nullptr, 4, cCommands().u32(3).bytes()},
      {"ping", net_ping, 0, {}},
      {"fght", net_gametime, 30, {}},
      {"cgcl", net_contactlist, 152, cCommands().u32(0).u32(3).zeros(144).bytes()},
      {"cntk", net_characterok, 20, cCommands().u32(2).u32(1).u32(11).u32(2).u32(12).bytes()},
      {"cnnx", net_namerefused, 4, {}},
      {"kack", nullptr, 0, {}},
      {"wotq", net_wear, 48, cCommands().u32(5).u32(0).u32(3).zeros(32).u32(0xFFFFFFFF).bytes()},
      {"plsi", net_position, 16, {}},
      {"haot", net_halt, 16, {}},
      {"hkkk", net_ability, 124, {}},
      {"chfs", net_craftlevels, 28, {}},
      {"knim", net_animation, 8, {}},
      {"hyad", net_heading, 12, {}},
      {"mooi", net_move, 32, {}},
      // Only the low 16 bits of the u32 at 8 count: 12 + 5.
      {"retc", net_chat, 17, cCommands().u32(1).u32(0).u16(5).u16(1).text("hello").bytes()},
      {"rofr", net_incomingmessage, 15, cCommands().u32(9).u32(0).u32(3).text("hi", true).bytes()},
      {"gjhr", net_findentity, 4, {}},
      {"crjt", net_recipes, 40, cCommands().u32(8).u32(2).zeros(32).bytes()},
      {"epch", nullptr, 461, {}},
      {"ewri", net_enteraoi, 62, enterAreaBody()},
      {"lfcg", net_setentityflagsa, 12, {}},
      {"injl", net_npcdialog, 13, cCommands().u32(3).u32(5).text("merha").bytes()},
      {"iufq", net_questoffer, 26, questBody()},
      {"adqo", net_questadd, 26, questBody()},
      {"cmiq", net_questremove, 4, {}},
      {"afln", net_setentityflagsb, 12, {}},
      {"tghk", net_setentityflags, 8, {}},
      {"plyp", net_groupremove, 4, {}},
      {"csll", net_groupleader, 4, {}},
      {"ardp", net_groupadd, 4, {}},
      {"ginf", net_entityinfo, 16,
       cCommands().u32(6).u32(0).u8(0).u8(2).text("ab").u8(3).text("cde").bytes()},
      {"guif", net_guildinvite, 205, inviteBody()},
      {"ibfp", net_partyinvite, 205, inviteBody()},
      {"trzt", net_tradestate, 52, cCommands().u32(4).u32(1).u32(1).zeros(40).bytes()},
      {"trau", net_tradeitemmove, 20, {}},
      {"trom", net_trademoney, 8, {}},
      {"wrem", net_itemremove, 4, {}},
      {"yckm", net_itemmove, 12, {}},
      {"auks", net_itemwear, 16, {}},
      {"rmkt", net_lootremove, 4, {}},
      {"ovcn", net_openbank, 4, {}},
      {"siro", net_itemcount, 8, {}},
      {"cant", net_itemunusable, 4, {}},
      {"piok", net_itemadd, 40, {}},
      {"ltaf", net_loottaken, 48, {}},
      {"gadi", net_itemadd, 40, {}},
      {"aetr", net_setattribute, 16, {}},
      {"atrt", net_attrset, 64, {}},
      {"alrr", net_allattrset, 552, {}},
      {"absp", net_spawntb, 20, {}},
      {"tsus", net_unspawntb, 4, {}},
      {"usqh", nullptr, 4, {}},
      {"wdlv", nullptr, 20, {}},
      {"yeow", net_skilleffect, 72, {}},
      {"tbds", net_lootlist, 328, {}},
  };
}

TEST_F(Dispatcher, EveryServerCommandTakesTheBodyLengthOfItsRule) {
  cRecordingModule startup("startupfake");
  cMessageBoxRecorder boxes;  // the kick's box
  // The marker has both an id and a known payload, so a length rule that is off by a single byte
  // shows up as a wrong task or a wrong value.
  constexpr uint32_t kMarker = 0x4B52414D;
  const Bytes marker = cCommands().id("cmiq").u32(kMarker).bytes();
  const auto entries = commandCases();
  for (const auto& entry : entries) {
    const Bytes body = entry.mBody.empty() ? Bytes(entry.mSize, 0xEE) : entry.mBody;
    ASSERT_EQ(body.size(), entry.mSize) << entry.mCode << ": fixture";
    kTaskQueue.runTasks();
    // Set again for each entry, because the kick clears the current module and the world entry
    // switches it to the game loop.
    kGame.mCurrentModule = &startup;
    mLog.clear();
    dispatch(cCommands().id(entry.mCode).bytes(body + marker));
    EXPECT_FALSE(mLog.has(L"UNKNOWN NETWORK COMMAND")) << entry.mCode;
    EXPECT_FALSE(mLog.has(L"runs past")) << entry.mCode;
    // The unspawn queues itself behind the commands before it.
    const bool queuesItself = std::string(entry.mCode) == "usqh";
    const size_t ownTasks = entry.mHandler || queuesItself ? 1 : 0;
    ASSERT_EQ(kTaskQueue.mTasks.size(), ownTasks + 1) << entry.mCode;
    if (entry.mHandler) {
      EXPECT_EQ(kTaskQueue.mTasks[0].mHandler, entry.mHandler) << entry.mCode;
      EXPECT_EQ(kTaskQueue.mTasks[0].mSize, entry.mSize) << entry.mCode;
    }
    // The marker's task comes right after whatever the command posted: at index 1 behind a posted
    // command, at index 0 behind one that left nothing in the queue.
    const cTask& next = kTaskQueue.mTasks[ownTasks];
    EXPECT_EQ(next.mHandler, &net_questremove) << entry.mCode;
    ASSERT_EQ(next.mSize, 4u) << entry.mCode;
    EXPECT_EQ(readU32(next.mPayload), kMarker) << entry.mCode;

    // At the end of a message the body fits exactly; one byte short, it runs past.
    kTaskQueue.runTasks();
    kGame.mCurrentModule = &startup;
    mLog.clear();
    dispatch(cCommands().id(entry.mCode).bytes(body));
    EXPECT_FALSE(mLog.has(L"runs past")) << entry.mCode << " at the end";
    EXPECT_EQ(kTaskQueue.mTasks.size(), ownTasks) << entry.mCode << " at the end";
    // An empty body can't be cut by a byte, and body.end() - 1 would not be a valid iterator.
    if (entry.mSize == 0) continue;
    kTaskQueue.runTasks();
    mLog.clear();
    dispatch(cCommands().id(entry.mCode).bytes(Bytes(body.begin(), body.end() - 1)));
    EXPECT_TRUE(mLog.has(L"runs past the end of its message")) << entry.mCode << " one byte short";
    EXPECT_TRUE(kTaskQueue.mTasks.empty()) << entry.mCode << " one byte short";
  }
  // No command of the table is left out above.
  for (const auto& command : serverCommands()) {
    const std::string code = commandName(command.mId);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.mCode == code; }),
              1)
        << command.mConstant;
  }
  // The last entries may leave the pointer on startup, a local that is gone before TearDown runs.
  kGame.mCurrentModule = nullptr;
}

}  // namespace
