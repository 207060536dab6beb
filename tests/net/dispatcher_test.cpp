// The command walk: tasks in order with their sizes, unknown ids, the inline commands, statistics, the
// frame-ready gate, re-entrant drains, and bodies that would run past their message.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/platform.h"
#include "core/timer.h"
#include "game/character_handlers.h"
#include "game/command_table.h"
#include "game/commands.h"
#include "game/game.h"
#include "game/game_module.h"
#include "game/modules/module_startup.h"
#include "graphics/graphics_hardware.h"
#include "net/command_dispatcher.h"
#include "net/network_manager.h"
#include "tests/net/net_test_support.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A module that the dispatcher can switch to; its activation may drain the network the way a zone load's
// pump does.
class cRecordingModule : public cGameModule {
 public:
  explicit cRecordingModule(const char* name) : cGameModule(name) {}
  int activate(int) override {
    mActivations += 1;
    if (mDrainOnActivate) kNetworkManager.processReceived();
    return 0;
  }
  int update(uint32_t) override { return 0; }
  int deactivate(cGameModule*) override { return 0; }
  int mActivations = 0;
  bool mDrainOnActivate = false;
};

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    resetClientGlobals();
    mLog.start();
    kTimer.mFrameReady = 1;
    mGameLoop = std::make_unique<cRecordingModule>("gameloop");
    kGame.mModules.push_back(mGameLoop.get());
  }
  void TearDown() override { resetClientGlobals(); }

  void dispatch(const Bytes& commands) {
    auto message = std::make_unique<cNetMessage>(uint32_t(commands.size()), 0);
    std::memcpy(message->mData, commands.data(), commands.size());
    kNetworkManager.dispatchCommands(*message);
    EXPECT_EQ(message->mState, cNetMessage::kDispatched);
  }
  void queue(const Bytes& commands) {
    auto message = std::make_unique<cNetMessage>(uint32_t(commands.size()), 0);
    std::memcpy(message->mData, commands.data(), commands.size());
    kNetworkManager.queueReceived(std::move(message));
  }
  // The tasks waiting in the queue, as (handler, size).
  std::vector<std::pair<TaskHandler, uint32_t>> tasks() const {
    std::vector<std::pair<TaskHandler, uint32_t>> out;
    for (const auto& task : kTaskQueue.mTasks) out.push_back({task.mHandler, task.mSize});
    return out;
  }

  cLogCapture mLog;
  std::unique_ptr<cRecordingModule> mGameLoop;
};

TEST_F(Dispatcher, PingThenChatPostsTwoTasksInOrder) {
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
  dispatch(cCommands().id("ping").id("zzzz").id("cnnx").u32(7).bytes());
  EXPECT_TRUE(mLog.has(L"UNKNOWN NETWORK COMMAND: zzzz (16)   LAST WAS : ping"));
  const auto posted = tasks();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1].first, &net_namerefused);
  EXPECT_EQ(posted[1].second, 4u);
}

TEST_F(Dispatcher, TraceShowsTheCountsBeforeTheCurrentCommandAndStatisticsGrow) {
  const auto key = int32_t(DI_SCMD_QUESTREMOVE);
  const int32_t before = gCommandFrequency[key];
  const int32_t bytesBefore = gCommandTotalSize[key];
  const int32_t statBefore = gStatFrequency[key];
  kGraphicsHardware.mDebugTrace = 1;
  dispatch(cCommands().id("cmiq").u32(1).id("cmiq").u32(2).bytes());
  EXPECT_TRUE(mLog.has(L"command message received: cmiq (16) freq:" + std::to_wstring(before) + L" ttlsz:" +
                       std::to_wstring(bytesBefore)));
  EXPECT_TRUE(mLog.has(L"command message received: cmiq (16) freq:" + std::to_wstring(before + 1) +
                       L" ttlsz:" + std::to_wstring(bytesBefore + 4)));
  EXPECT_EQ(gCommandFrequency[key], before + 2);
  EXPECT_EQ(gCommandTotalSize[key], bytesBefore + 8);
  EXPECT_EQ(gStatFrequency[key], statBefore);
  gStatLoggingActive = 1;
  dispatch(cCommands().id("cmiq").u32(3).bytes());
  EXPECT_EQ(gStatFrequency[key], statBefore + 1);
}

// Each of these would read past its message; the walk ends there, the commands before it stay posted.
TEST_F(Dispatcher, BodyRunningPastItsMessageEndsTheWalk) {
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
    kTaskQueue.runTasks();
    mLog.clear();
    Bytes commands = cCommands().id("ping").bytes();
    commands.insert(commands.end(), c.tail.begin(), c.tail.end());
    commands.push_back(0);  // a command after the bad one never starts
    dispatch(commands);
    EXPECT_EQ(tasks().size(), 1u) << c.name;
    EXPECT_TRUE(mLog.has(L"runs past the end of its message")) << c.name;
    EXPECT_EQ(mGameLoop->mActivations, 0) << c.name;
  }
  kTaskQueue.runTasks();
  dispatch(cCommands().id("ping").bytes(Bytes{1, 2}));
  EXPECT_EQ(tasks().size(), 1u);
  EXPECT_TRUE(mLog.has(L"2 stray bytes after the last command"));
}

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
  kModuleStartup.mMessageOkButton->fireClick();
  EXPECT_FALSE(kModuleStartup.mMessagePanel->mVisible);
  EXPECT_TRUE(mLog.has(L"Closing because of okfunc_quitengine."));
  EXPECT_EQ(kGame.mCurrentModule, nullptr);

  EXPECT_EQ(refusalReason(12), L"sunucu kapasitesi tamamen dolu! (Vemra + Standart) Başka sunucu deneyiniz.");
  EXPECT_EQ(refusalReason(99), refusalReason(8));
}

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
  Bytes commands =
      cCommands().id("ping").id("epch").zeros(461).id("usqh").u32(9).id("wdlv").zeros(20).bytes();
  dispatch(commands);
  EXPECT_EQ(kGame.mCurrentModule, mGameLoop.get());
  EXPECT_TRUE(mLog.has(L"net_enterworld"));
  EXPECT_TRUE(mLog.has(L"net_unspawncharacter"));
  EXPECT_TRUE(mLog.has(L"net_changezone"));
  const auto posted = tasks();
  ASSERT_EQ(posted.size(), 1u);  // the ping, posted first, has not run yet
  EXPECT_EQ(posted[0].first, &net_ping);
}

TEST_F(Dispatcher, DrainWaitsForAFrameReadyPass) {
  queue(cCommands().id("ping").bytes());
  kTimer.mFrameReady = 0;
  kNetworkManager.processReceived();
  EXPECT_TRUE(tasks().empty());
  kTimer.mFrameReady = 1;
  kNetworkManager.processReceived();
  EXPECT_EQ(tasks().size(), 1u);
}

// The world entry's module switch drains the network again (as a zone load does): the later messages are
// dispatched once each, inside it, and the rest of the first message afterwards.
TEST_F(Dispatcher, NestedDrainDispatchesEveryMessageExactlyOnce) {
  mGameLoop->mDrainOnActivate = true;
  queue(cCommands().id("epch").zeros(461).id("cmiq").u32(1).bytes());
  queue(cCommands().id("retc").u32(1).u32(0).u32(2).text("hi").bytes());
  queue(cCommands().id("ping").bytes());
  kNetworkManager.processReceived();
  const auto posted = tasks();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].first, &net_chat);
  EXPECT_EQ(posted[1].first, &net_ping);
  EXPECT_EQ(posted[2].first, &net_questremove);
  EXPECT_EQ(mGameLoop->mActivations, 1);
}

TEST_F(Dispatcher, TableHoldsEveryServerCommandOnceWithItsHandler) {
  const auto commands = serverCommands();
  ASSERT_EQ(commands.size(), 58u);
  for (const auto& command : commands) {
    EXPECT_EQ(findServerCommand(command.mId), &command) << command.mConstant;
    EXPECT_NE(command.mInline == nullptr, command.mHandler == nullptr) << command.mConstant;
  }
  EXPECT_EQ(findServerCommand(DI_SCMD_ITEMADD)->mHandler, findServerCommand(DI_SCMD_ITEMADDB)->mHandler);
  EXPECT_EQ(findServerCommand(commandCode("zzzz")), nullptr);
  EXPECT_EQ(commandName(0x70766564), "pved");
}

}  // namespace
