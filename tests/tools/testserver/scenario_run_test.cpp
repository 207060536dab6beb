// Scenarios running against a client of the test's own over loopback: named sends and expects, answers
// made of what the client sent, rules, timers and walks. The runner serves on a thread of its own; the test
// is the client, speaking frames with the shared wire code and reading the server's commands with the
// library's parsers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "net/wire_frame.h"
#include "tools/testserver/client_commands.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/server_commands.h"

namespace {

using namespace servercmd;
constexpr uint32_t kCheckWord = 0x5A4E5448;

struct cReceived {
  CommandId mId = 0;
  std::vector<uint8_t> mBody;
};

class ScenarioRun : public ::testing::Test {
 protected:
  // Starts the script on the runner's thread and connects to it.
  void start(const std::string& script) {
    std::string error;
    ASSERT_TRUE(parseScenario(script, mSteps, error)) << error;
    ASSERT_EQ(deriveSessionKey("scenario test", mKey), 0u);
    mServer = std::make_unique<cGameServer>(mLoop, mKey, kCheckWord);
    ASSERT_TRUE(mServer->listen(0, error)) << error;
    mRunner = std::make_unique<cScenarioRunner>(mLoop, *mServer, kCheckWord, "test.txt", false);
    testing::internal::CaptureStdout();
    mThread = std::thread([this] { mFailures = mRunner->run(mSteps); });
    mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(mServer->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    mScanner = std::make_unique<cFrameScanner>(mKey, kCheckWord);
  }
  // The number of mismatches the runner reported once its script ended, and what it printed.
  int finish() {
    if (mSocket >= 0) ::close(mSocket);
    mSocket = -1;
    if (mThread.joinable()) mThread.join();
    mOutput = testing::internal::GetCapturedStdout();
    return mFailures;
  }
  void TearDown() override {
    if (mThread.joinable()) finish();
  }

  template <class T>
  void send(const T& command) {
    const std::vector<uint8_t> bytes = commandOf(command);
    cSessionCipher cipher(mKey);
    std::vector<uint8_t> frame;
    ASSERT_TRUE(buildFrame(cipher, kCheckWord, bytes.data(), uint32_t(bytes.size()), frame));
    ASSERT_EQ(::send(mSocket, frame.data(), frame.size(), MSG_NOSIGNAL), ssize_t(frame.size()));
  }
  // The next command the server sent (each frame of these scripts holds one), or none within the time.
  bool receive(cReceived& command, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (mFrames.empty()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd ready{mSocket, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      const ssize_t got = ::recv(mSocket, mScanner->freeSpace(), mScanner->freeBytes(), 0);
      if (got <= 0) return false;
      mScanner->commit(size_t(got));
      mScanner->scan([this](const uint8_t* bytes, uint32_t length, uint32_t) {
        if (length >= 4) mFrames.push_back({readU32(bytes), std::vector<uint8_t>(bytes + 4, bytes + length)});
      });
    }
    command = mFrames.front();
    mFrames.erase(mFrames.begin());
    return true;
  }
  // The next command, which must be a T.
  template <class T>
  T next() {
    cReceived command;
    T body{};
    EXPECT_TRUE(receive(command)) << "nothing came";
    EXPECT_EQ(command.mId, T::kId) << commandText(command.mId);
    EXPECT_TRUE(parseBody(command.mBody.data(), command.mBody.size(), body));
    return body;
  }

  cEventLoop mLoop;
  uint8_t mKey[kSessionKeySize];
  std::vector<cStep> mSteps;
  std::unique_ptr<cGameServer> mServer;
  std::unique_ptr<cScenarioRunner> mRunner;
  std::thread mThread;
  int mFailures = -1;
  std::string mOutput;
  int mSocket = -1;
  std::unique_ptr<cFrameScanner> mScanner;
  std::vector<cReceived> mFrames;
};

// The conversation in step order: the answer is made of the fields of what the client sent.
TEST_F(ScenarioRun, AnExpectedCommandsFieldsMakeTheAnswer) {
  start(
      "set player=1001\n"
      "accept\n"
      "expect 'srse' x=1 targetX=* run=1\n"
      "send 'mooi' entity=$player x=$targetX z=$targetZ w=$targetW duration=(dist($x, $z, $targetX, "
      "$targetZ) * 200)\n"
      "expect 'csal' character=(crc(\"Ali\"))\n"
      "expect 'zwla' account=\"ticket\" mode=\"3\"\n"
      "say \"seen \" + $account\n");
  send(clientcmd::cMoveTo{.x = 1, .z = 2, .targetX = 10, .targetZ = 2, .targetW = 0.5f, .run = 1});
  const cMove move = next<cMove>();
  EXPECT_EQ(move.entity, 1001u);
  EXPECT_EQ(move.x, 10.0f);
  EXPECT_EQ(move.z, 2.0f);
  EXPECT_EQ(move.w, 0.5f);
  EXPECT_EQ(move.duration, 1800u);
  send(clientcmd::cSelectCharacter{.character = 0x2F6B3E1A});  // not the CRC of "Ali", 0x733FC3B2
  send(clientcmd::cLogin{.account = "ticket", .token = "ZNTH0TEST01", .mac = "00", .mode = "2"});
  EXPECT_EQ(finish(), 2);
  EXPECT_NE(mOutput.find("character=(crc(\"Ali\")): got 795557402"), std::string::npos) << mOutput;
  EXPECT_NE(mOutput.find("mode=\"3\": got \"2\""), std::string::npos) << mOutput;
  EXPECT_NE(mOutput.find("seen ticket\n"), std::string::npos) << mOutput;
}

// A body that does not fit the expected layout is a mismatch, however its fields would compare.
TEST_F(ScenarioRun, ANamedExpectWantsABodyThatFits) {
  start("accept\nexpect 'csal' character=*\n");
  cSessionCipher cipher(mKey);
  const std::vector<uint8_t> bytes = {'l', 'a', 's', 'c', 1, 2, 3};
  std::vector<uint8_t> frame;
  ASSERT_TRUE(buildFrame(cipher, kCheckWord, bytes.data(), uint32_t(bytes.size()), frame));
  ASSERT_EQ(::send(mSocket, frame.data(), frame.size(), 0), ssize_t(frame.size()));
  EXPECT_EQ(finish(), 1);
  EXPECT_NE(mOutput.find("the 3 bytes do not fit the layout of DI_CCMD_SELECTCHARACTER"), std::string::npos)
      << mOutput;
}

// Rules answer whenever their command comes, the first that matches; a condition reads the command and the
// variables; once-rules answer one time; the commands they answer are no mismatch at the end.
TEST_F(ScenarioRun, RulesAnswerByTheFirstThatMatches) {
  start(
      "set money=120\n"
      "on 'klcn' option=1 -> send 'retc' channel=8 text=\"Se\xC3\xA7"
      "enek bir\"\n"
      "on 'bufi' if ($money >= 50)\n"
      "  set money=($money - 50)\n"
      "  send 'piok' slot=$slot classUid=$classUid count=1\n"
      "end\n"
      "on 'bufi' -> send 'retc' channel=9 text=(\"yetmiyor: \" + $money)\n"
      "on 'taak' once -> send 'injl' npc=$target text=\"Merhaba|*Al\xC4\xB1\xC5\x9Fveri\xC5\x9F\"\n"
      "accept\n"
      "expect 'pved' version=8\n"
      "expect 'klcn' option=2\n");
  send(clientcmd::cDialogOption{.target = 5, .option = 1});
  EXPECT_EQ(next<cChat>().text,
            "Se\xE7"
            "enek bir");
  for (int k = 0; k < 3; ++k) send(clientcmd::cBuyItem{.slot = 13 + k, .classUid = 500, .count = 1});
  EXPECT_EQ(next<cItemAdd>().slot, 13);
  EXPECT_EQ(next<cItemAdd>().slot, 14);
  const cChat refused = next<cChat>();
  EXPECT_EQ(refused.channel, 9);
  EXPECT_EQ(refused.text, "yetmiyor: 20");
  send(clientcmd::cTalk{.target = 77});
  const cNpcDialog dialog = next<cNpcDialog>();
  EXPECT_EQ(dialog.npc, 77u);
  EXPECT_EQ(dialog.text, "Merhaba|*Al\xFD\xFEveri\xFE");
  send(clientcmd::cVersion{.version = 8});
  // No rule takes the second talk or this option: they go to the expects.
  send(clientcmd::cTalk{.target = 77});
  send(clientcmd::cDialogOption{.target = 5, .option = 2});
  EXPECT_EQ(finish(), 2);
  EXPECT_NE(mOutput.find("expected 'klcn', got 'taak'"), std::string::npos) << mOutput;
  EXPECT_NE(mOutput.find("unexpected 'klcn'"), std::string::npos) << mOutput;
}

// Timers: every N ms so many times, once after N ms, and off, which ends a timer and a rule by their name.
TEST_F(ScenarioRun, TimersRunTheirBodiesAndOffEndsThem) {
  start(
      "set hour=6\n"
      "accept\n"
      "every 20 times 3 as clock\n"
      "  set hour=($hour + 1)\n"
      "  send 'fght' hour=$hour\n"
      "end\n"
      "every 10 as tick -> send 'ping'\n"
      "on 'opvl' as bank -> send 'ovcn' character=$target\n"
      "on 'rlsp'\n"
      "  off tick\n"
      "  off bank\n"
      "  after 30 -> send 'retc' text=\"later\"\n"
      "end\n"
      "at 0 -> send 'cmiq' quest=(floor($now / 1000))\n"
      "expect 'scal' mask=1\n"
      "wait 200\n");
  // At 0 from the start, which is past when the line is reached: at once, before any tick.
  const cQuestRemove first = next<cQuestRemove>();
  EXPECT_EQ(first.quest, 0u);
  std::vector<float> hours;
  int pings = 0;
  cReceived command;
  while (hours.size() < 3 || pings < 3) {
    ASSERT_TRUE(receive(command));
    if (command.mId == cPing::kId) ++pings;
    cGameTime time;
    if (command.mId == cGameTime::kId && parseBody(command.mBody.data(), command.mBody.size(), time))
      hours.push_back(time.hour);
  }
  EXPECT_EQ(hours, (std::vector<float>{7, 8, 9}));
  send(clientcmd::cOpenBank{.target = 1001});
  send(clientcmd::cRevive{});
  send(clientcmd::cChatChannels{.mask = 1});
  send(clientcmd::cOpenBank{.target = 1002});
  // The bank's answer, ticks on their way before the off, then the later line; after it nothing.
  std::vector<CommandId> seen;
  while (receive(command) && command.mId != cChat::kId) seen.push_back(command.mId);
  ASSERT_EQ(command.mId, cChat::kId);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), cOpenBank::kId), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), cPing::kId), long(seen.size()) - 1);
  EXPECT_FALSE(receive(command, 100)) << commandText(command.mId);
  EXPECT_EQ(finish(), 1);
  EXPECT_NE(mOutput.find("unexpected 'opvl'"), std::string::npos) << mOutput;
}

// A walk: placed at its first point, a move to each next one timed by its speed and facing its way, and at
// the end of a halting walk a halt there; its place is readable meanwhile.
TEST_F(ScenarioRun, WalksMoveAnEntityFromPointToPoint) {
  start(
      "accept\n"
      "walk guard entity=5001 speed=200 0,0 0,20 (10+10),20\n"
      "expect 'pved'\n"
      "say \"at \" + round($guard.x) + \",\" + round($guard.z) + \" of \" + $guard.entity\n"
      "walk cat entity=9 speed=1000 back 0,0 0,50\n"
      "expect 'rlsp'\n"
      "off cat\n");
  const cPosition place = next<cPosition>();
  EXPECT_EQ(place.entity, 5001u);
  EXPECT_EQ(place.x, 0.0f);
  EXPECT_FLOAT_EQ(place.w, float(std::numbers::pi));
  const cMove north = next<cMove>();
  EXPECT_EQ(north.z, 20.0f);
  EXPECT_EQ(north.duration, 100u);
  EXPECT_FLOAT_EQ(north.w, float(std::numbers::pi));
  const cMove east = next<cMove>();
  EXPECT_EQ(east.x, 20.0f);
  EXPECT_EQ(east.duration, 100u);
  EXPECT_FLOAT_EQ(east.w, float(std::numbers::pi / 2));
  const cHalt halt = next<cHalt>();
  EXPECT_EQ(halt.entity, 5001u);
  EXPECT_EQ(halt.x, 20.0f);
  EXPECT_EQ(halt.z, 20.0f);
  send(clientcmd::cVersion{.version = 8});
  // There and back again, with no halt between.
  EXPECT_EQ(next<cPosition>().entity, 9u);
  EXPECT_EQ(next<cMove>().z, 50.0f);
  EXPECT_EQ(next<cMove>().z, 0.0f);
  EXPECT_EQ(next<cMove>().z, 50.0f);
  send(clientcmd::cRevive{});
  EXPECT_EQ(finish(), 0);
  EXPECT_NE(mOutput.find("at 20,20 of 5001\n"), std::string::npos) << mOutput;
}

}  // namespace
