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
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/handlers/command_table.h"
#include "net/wire_frame.h"
#include "tools/testserver/client_commands.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scenario_values.h"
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
  void start(const std::string& script, const std::vector<std::pair<std::string, cValue>>& presets = {}) {
    std::string error;
    ASSERT_TRUE(parseScenario(script, mSteps, error)) << error;
    ASSERT_EQ(deriveSessionKey("scenario test", mKey), 0u);
    mServer = std::make_unique<cGameServer>(mLoop, mKey, kCheckWord);
    ASSERT_TRUE(mServer->listen(0, error)) << error;
    mRunner = std::make_unique<cScenarioRunner>(mLoop, *mServer, kCheckWord, "test.txt", mVerbose);
    mRunner->setTicketSource([] { return std::string("ticket1"); });
    for (const auto& [name, value] : presets) mRunner->preset(name, value);
    if (mCapture) testing::internal::CaptureStdout();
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
    if (mCapture) mOutput = testing::internal::GetCapturedStdout();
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
  // The next command the server sent, or none within the time; a frame's commands are told apart by the
  // client's size rules, as the client reads them.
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
        for (uint32_t at = 0; length - at >= 4;) {
          const CommandId id = readU32(bytes + at);
          const cServerCommand* known = findServerCommand(id);
          const uint64_t left = length - at - 4;
          uint64_t size = left;
          if (known != nullptr)
            size = known->mSizeRule ? known->mSizeRule(bytes + at + 4, left) : known->mInlineSize;
          if (size > left) size = left;
          mFrames.push_back({id, std::vector<uint8_t>(bytes + at + 4, bytes + at + 4 + size)});
          at += 4 + uint32_t(size);
        }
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

  // The next command that is a T and passes the check, skipping the others; false when none comes in time.
  template <class T, class F>
  bool until(T& body, F check, int timeoutMs = 5000) {
    cReceived command;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline && receive(command, timeoutMs))
      if (command.mId == T::kId && parseBody(command.mBody.data(), command.mBody.size(), body) && check(body))
        return true;
    return false;
  }
  template <class T>
  bool until(T& body) {
    return until(body, [](const T&) { return true; });
  }

  bool mVerbose = false;
  bool mCapture = true;  // the runner's report into mOutput (else on standard output, beside the failures)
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

// Steps kept under a name and run by do, steps under a condition, defaults that keep a preset value, and a
// walk that starts where its entity stands; the report shows a command a rule answered byte for byte.
TEST_F(ScenarioRun, NamedStepsConditionsDefaultsAndWalksFromHere) {
  mVerbose = true;
  start(
      "default speed=1 hour=6\n"
      "to greet\n"
      "  if ($target > 100) -> send 'retc' channel=8 text=(\"uzak \" + $target)\n"
      "  if ($target <= 100)\n"
      "    send 'retc' channel=8 text=(\"yak\xC4\xB1n \" + $target * $speed)\n"
      "  end\n"
      "end\n"
      "to loop -> do loop\n"
      "on 'taak' target=7 -> do loop\n"
      "on 'taak'\n"
      "  do greet\n"
      "  send 'fght' hour=$hour\n"
      "end\n"
      "on 'srse' -> walk me entity=1001 speed=10 here $x,$z $targetX,$targetZ\n"
      "accept\n"
      "expect 'pved'\n",
      {{"speed", cValue::number(3)}});
  send(clientcmd::cTalk{.target = 200});
  send(clientcmd::cTalk{.target = 5});
  EXPECT_EQ(next<cChat>().text, "uzak 200");
  EXPECT_EQ(next<cGameTime>().hour, 6.0f);
  // The preset 3 stayed; the default 6 came in for the hour, which had none.
  EXPECT_EQ(next<cChat>().text, "yak\xFDn 15");
  EXPECT_EQ(next<cGameTime>().hour, 6.0f);
  // No placing: straight to the move, then the halt at the target.
  send(clientcmd::cMoveTo{.x = 0, .z = 0, .targetX = 0, .targetZ = 2});
  const cMove move = next<cMove>();
  EXPECT_EQ(move.entity, 1001u);
  EXPECT_EQ(move.z, 2.0f);
  EXPECT_EQ(move.duration, 200u);
  EXPECT_EQ(next<servercmd::cHalt>().z, 2.0f);
  // A do that runs itself is stopped, and counted.
  send(clientcmd::cTalk{.target = 7});
  send(clientcmd::cVersion{.version = 8});
  EXPECT_EQ(finish(), 1);
  EXPECT_NE(mOutput.find("do loop runs more than 16 deep"), std::string::npos) << mOutput;
  EXPECT_NE(mOutput.find("  received 'taak', 4 bytes: c8 00 00 00\n    answered by line 10: target=200"),
            std::string::npos)
      << mOutput;
}

// The sample world (data/scenarios/world.txt) against a client of the test's own: the login and the
// character list, a refused and an accepted new character, the world entry with the town's people, a walk,
// the shop, a fight to the wolf's death with its chest and loot, a quest, and the boat to the bazaar.
class WorldScenario : public ScenarioRun {
 protected:
  void SetUp() override {
    std::ifstream file(ZENTHARA_SOURCE_DIR "/data/scenarios/world.txt");
    std::stringstream text;
    text << file.rdbuf();
    mCapture = false;
    mVerbose = std::getenv("WORLD_VERBOSE") != nullptr;
    start(text.str());
    send(clientcmd::cVersion{.version = 8});
    send(clientcmd::cLogin{.account = "ticket1", .token = "ZNTH0TEST01", .mac = "00-11", .mode = "2"});
    cCharacterList list;
    ASSERT_TRUE(until(list));
    ASSERT_EQ(list.characters.size(), 2u);
    EXPECT_EQ(list.characters[0].name,
              "Ay\xFE"
              "e");
    EXPECT_EQ(list.characters[1].name, "Ali");
  }
  // Selects the character and enters the world; the player's id.
  uint32_t enter(const std::string& name) {
    const uint32_t id = nameCrc(name);
    send(clientcmd::cSelectCharacter{.character = id});
    cEnterWorld world;
    EXPECT_TRUE(until(world));
    EXPECT_EQ(world.player, id);
    EXPECT_EQ(world.record.id, id);
    EXPECT_EQ(world.record.zone, 0u);
    send(clientcmd::cWorldLoaded{});
    return id;
  }
  // The entities that came in (their 'ewri'), until the welcome line.
  std::vector<uint32_t> spawnedUntilWelcome() {
    std::vector<uint32_t> ids;
    cReceived command;
    while (receive(command)) {
      cEnterAoi aoi;
      if (command.mId == cEnterAoi::kId && parseBody(command.mBody.data(), command.mBody.size(), aoi))
        ids.push_back(aoi.entity);
      cChat chat;
      if (command.mId == cChat::kId && parseBody(command.mBody.data(), command.mBody.size(), chat) &&
          chat.text.find("ho\xFE geldin") != std::string::npos)
        break;
    }
    return ids;
  }
};

TEST_F(WorldScenario, ANameTakenIsRefusedAndANewCharacterEntersTheTownWithItsPeople) {
  send(clientcmd::cCreateCharacter{.typeCode = 3, .name = "Ali"});
  cNameRefused refused;
  ASSERT_TRUE(until(refused));
  EXPECT_EQ(refused.code, 0u);
  send(clientcmd::cCreateCharacter{.typeCode = 3, .name = "Deniz"});
  cCharacterOk ok;
  ASSERT_TRUE(until(ok));
  const uint32_t player = enter("Deniz");
  const std::vector<uint32_t> ids = spawnedUntilWelcome();
  for (uint32_t id : {5001u, 5002u, 5003u, 5004u, 5005u, 5010u, 5101u, 5102u, 5103u})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  // A walk: at the walking speed, facing the way, then the halt where it ends.
  send(clientcmd::cMoveTo{.x = -5, .z = -88, .targetX = -5, .targetZ = -79, .run = 0});
  cMove move;
  ASSERT_TRUE(until(move, [&](const cMove& m) { return m.entity == player; }));
  EXPECT_EQ(move.z, -79.0f);
  EXPECT_EQ(move.duration, 2000u);
  servercmd::cHalt halt;
  ASSERT_TRUE(until(halt, [&](const servercmd::cHalt& h) { return h.entity == player; }));
  EXPECT_EQ(halt.z, -79.0f);
}

TEST_F(WorldScenario, TheShopSellsWhatTheMoneyPays) {
  const uint32_t player = enter(
      "Ay\xFE"
      "e");
  send(clientcmd::cRequestTrade{.player = 5001});
  cTradeState shop;
  ASSERT_TRUE(until(shop, [](const cTradeState& s) { return s.partner == 5001; }));
  EXPECT_EQ(shop.state, 1u);
  ASSERT_EQ(shop.items.size(), 8u);
  EXPECT_EQ(shop.items[0].classUid, 1001);
  // 500 akçe: the sword (70) comes, money 430; six more swords leave 10, and the seventh is refused.
  send(clientcmd::cBuyItem{.slot = 20, .classUid = 1001, .count = 1});
  cItemAdd bought;
  ASSERT_TRUE(until(bought, [](const cItemAdd& i) { return i.slot == 20; }));
  EXPECT_EQ(bought.classUid, 1001);
  EXPECT_EQ(bought.typeHash, nameCrc("weaponlight"));
  cAttributeSet money;
  ASSERT_TRUE(until(money, [&](const cAttributeSet& a) { return a.entity == player && a.attribute == 3; }));
  EXPECT_EQ(money.base, 430.0f);
  for (int k = 0; k < 7; ++k) send(clientcmd::cBuyItem{.slot = 21 + k, .classUid = 1001, .count = 1});
  cChat refusal;
  ASSERT_TRUE(until(refusal, [](const cChat& c) { return c.channel == 9; }));
  EXPECT_EQ(refusal.text, "Paran\xFDz yetmiyor.");
  send(clientcmd::cCancelTrade{.partner = 5001});
  cTradeState closed;
  ASSERT_TRUE(until(closed, [](const cTradeState& s) { return s.state == 6; }));
  EXPECT_EQ(closed.partner, 5001u);
}

TEST_F(WorldScenario, AWolfRunsToThePlayerFightsBesideItDiesAndLeavesAChestWhoseLootIsTaken) {
  const uint32_t player = enter("Ali");
  // The quest first, so the kill completes it.
  send(clientcmd::cTalk{.target = 5003});
  cNpcDialog dialog;
  ASSERT_TRUE(until(dialog));
  EXPECT_EQ(dialog.npc, 5003u);
  send(clientcmd::cDialogOption{.target = 5003, .option = 0});
  cQuestOffer offer;
  ASSERT_TRUE(until(offer));
  EXPECT_EQ(offer.quest, 8);
  send(clientcmd::cAcceptQuest{.quest = 8});
  cQuestAdd added;
  ASSERT_TRUE(until(added));
  EXPECT_EQ(added.title,
            "Liman N\xF6"
            "beti");
  // A few steps north, near the park, then the attack: the wolf runs to where the player stands and halts 9
  // ahead of it and 4 to its right (-x facing north), turned towards it, before the first blow and bite.
  send(clientcmd::cMoveTo{.x = -60, .z = 44, .targetX = -60, .targetZ = 46, .run = 0});
  send(clientcmd::cTargetAction{.target = 5101});
  servercmd::cHalt halt;
  ASSERT_TRUE(until(
      halt, [](const servercmd::cHalt& h) { return h.entity == 5101; }, 12000));
  EXPECT_NEAR(halt.x, -64.0f, 0.01f);
  EXPECT_NEAR(halt.z, 55.0f, 0.01f);
  EXPECT_NEAR(halt.w, walkHeading(halt.x, halt.z, -60, 46), 0.01) << "it faces the player";
  cAttributeSet bite;
  ASSERT_TRUE(until(
      bite, [&](const cAttributeSet& a) { return a.entity == player && a.attribute == 4; }, 4000));
  EXPECT_EQ(bite.base, 106.0f);
  // Two skills (25 each) and the blows (10) end it long before its bites (14) end the player.
  send(clientcmd::cUseSkill{.skill = 2, .target = 5101});
  cSkillEffect effect;
  ASSERT_TRUE(until(effect));
  EXPECT_EQ(effect.kind, 1);
  EXPECT_EQ(effect.source, player);
  EXPECT_EQ(effect.target, 5101u);
  EXPECT_EQ(effect.skill, 2u);
  send(clientcmd::cUseSkill{.skill = 2, .target = 5101});
  cSpawnTb chest;
  ASSERT_TRUE(until(
      chest, [](const cSpawnTb&) { return true; }, 12000));
  EXPECT_EQ(chest.box, 7101u);
  EXPECT_LT(std::hypot(chest.x - -64.0f, chest.z - 55.0f), 3.0f) << "beside the body";
  // An attack on the body starts no fight: it stays where it lies.
  send(clientcmd::cTargetAction{.target = 5101});
  send(clientcmd::cOpenBox{.box = 7101});
  cLootList loot;
  for (cReceived command; receive(command);) {
    if (command.mId == cLootList::kId) {
      ASSERT_TRUE(parseBody(command.mBody.data(), command.mBody.size(), loot));
      break;
    }
    cMove run;
    EXPECT_FALSE(command.mId == cMove::kId && parseBody(command.mBody.data(), command.mBody.size(), run) &&
                 run.entity == 5101)
        << "the body ran";
  }
  EXPECT_EQ(loot.source, 7101u);
  EXPECT_EQ(loot.items[0].classUid, 7010);
  EXPECT_EQ(loot.items[1].classUid, 6001);
  send(clientcmd::cTakeLoot{.source = 7101, .cell = 1, .slot = 22});
  send(clientcmd::cTakeLoot{.source = 7101, .cell = 0, .slot = 23});
  cLootTaken first, second;
  ASSERT_TRUE(until(first));
  EXPECT_EQ(first.classUid, 6001);
  EXPECT_EQ(first.lootCell, 1);
  EXPECT_EQ(first.typeHash, nameCrc("potion"));
  ASSERT_TRUE(until(second));
  EXPECT_EQ(second.classUid, 7010);
  EXPECT_EQ(second.slot, 23);
  cUnspawnTb gone;
  ASSERT_TRUE(until(gone));
  EXPECT_EQ(gone.box, 7101u);
}

TEST_F(WorldScenario, APlayerWhoOnlyStandsThereFallsAndRevivesOnTheQuay) {
  const uint32_t player = enter(
      "Ay\xFE"
      "e");
  send(clientcmd::cMoveTo{.x = -60, .z = 44, .targetX = -60, .targetZ = 46, .run = 0});
  send(clientcmd::cTargetAction{.target = 5101});
  // Nine bites of 14 outlast the player's 120 before its blows (10 a time) end the wolf's 100.
  float wolf = 100, last = 120;
  int bites = 0;
  cReceived command;
  bool fell = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fell && std::chrono::steady_clock::now() < deadline && receive(command, 5000)) {
    cAttributeSet a;
    cAnimation clip;
    if (command.mId == cAttributeSet::kId && parseBody(command.mBody.data(), command.mBody.size(), a) &&
        a.attribute == 4) {
      if (a.entity == 5101) wolf = a.base;
      if (a.entity == player && a.base > 0) {
        EXPECT_EQ(a.base, last - 14) << "a bite";
        last = a.base, ++bites;
      }
      if (a.entity == player && a.base < 0) {
        EXPECT_LT(last, 15.0f);
        EXPECT_GT(wolf, 0.0f) << "the wolf still stands";
        fell = true;
      }
    }
    if (command.mId == cAnimation::kId && parseBody(command.mBody.data(), command.mBody.size(), clip) &&
        clip.entity == player && clip.animation == 8) {
      EXPECT_EQ(bites, 8) << "the death clip comes with the last bite";
    }
  }
  ASSERT_TRUE(fell);
  EXPECT_EQ(bites, 8);
  // The fallen player's attacks go unanswered (the wolf only goes home); the revive stands it up on the
  // quay, whole.
  send(clientcmd::cTargetAction{.target = 5101});
  send(clientcmd::cRevive{});
  cAttrSet whole;
  for (cReceived more; receive(more);) {
    if (more.mId == cAttrSet::kId && parseBody(more.mBody.data(), more.mBody.size(), whole) &&
        whole.entity == player)
      break;
    cMove run;
    if (more.mId == cMove::kId && parseBody(more.mBody.data(), more.mBody.size(), run) &&
        run.entity == 5101) {
      EXPECT_EQ(run.x, -42.0f);
      EXPECT_EQ(run.z, 48.0f);
    }
  }
  ASSERT_EQ(whole.entity, player);
  EXPECT_EQ(whole.energy.base, 120.0f);
  cPosition quay;
  ASSERT_TRUE(until(quay, [&](const cPosition& p) { return p.entity == player; }));
  EXPECT_EQ(quay.x, -5.0f);
  EXPECT_EQ(quay.z, -88.0f);
  cAnimation standing;
  ASSERT_TRUE(until(standing, [&](const cAnimation& c) { return c.entity == player; }));
  EXPECT_EQ(standing.animation, 2u);
}

TEST_F(WorldScenario, AMoveOntoOrOffTheBodyDressesThePlayerAnew) {
  const uint32_t player = enter(
      "Ay\xFE"
      "e");
  spawnedUntilWelcome();  // the entry's own wear comes before it
  // The leather cap from the bag onto the head: the move, then everything worn.
  send(clientcmd::cMoveItem{.player = player, .suid = 9005, .slot = 0});
  cItemMove move;
  ASSERT_TRUE(until(move));
  EXPECT_EQ(move.suid, 9005u);
  EXPECT_EQ(move.from, 16);
  EXPECT_EQ(move.to, 0);
  const auto worn = [](const cWear& wear) {
    std::vector<std::pair<int32_t, int32_t>> items;
    for (const auto& item : wear.items) items.emplace_back(item.slot, item.suid);
    std::sort(items.begin(), items.end());
    return items;
  };
  cWear wear;
  ASSERT_TRUE(until(wear, [&](const cWear& w) { return w.entity == player; }));
  using Worn = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(worn(wear), (Worn{{0, 9005}, {11, 9001}, {12, 9006}}));
  for (const auto& item : wear.items) {
    if (item.suid == 9005) {
      EXPECT_EQ(item.classUid, 2001);
    }
  }
  // The sword into the bag: it leaves the list; a move within the bag dresses no one.
  send(clientcmd::cMoveItem{.player = player, .suid = 9001, .slot = 20});
  ASSERT_TRUE(until(wear, [&](const cWear& w) { return w.entity == player; }));
  EXPECT_EQ(worn(wear), (Worn{{0, 9005}, {12, 9006}}));
  send(clientcmd::cMoveItem{.player = player, .suid = 9001, .slot = 21});
  ASSERT_TRUE(until(move, [](const cItemMove& m) { return m.to == 21; }));
  send(clientcmd::cMoveItem{.player = player, .suid = 9006, .slot = 22});
  ASSERT_TRUE(until(wear, [&](const cWear& w) { return w.entity == player; }));
  EXPECT_EQ(worn(wear), (Worn{{0, 9005}})) << "the list the wear before it had, less the shield";
}

TEST_F(WorldScenario, TheBoatGoesToTheBazaarAndItsGateLeadsBack) {
  const uint32_t player = enter("Ali");
  spawnedUntilWelcome();
  // The quay's west end is the pier: the town's people go, the zone changes.
  send(clientcmd::cMoveTo{.x = -150, .z = -95, .targetX = -200, .targetZ = -95});
  cChangeZone change;
  ASSERT_TRUE(until(change));
  EXPECT_EQ(change.zone, 1u);
  send(clientcmd::cZoneLoaded{});
  cEnterAoi seller;
  ASSERT_TRUE(until(seller));
  EXPECT_EQ(seller.entity, 5201u);
  send(clientcmd::cMoveTo{.x = -200, .z = 0, .targetX = -225, .targetZ = 0});
  ASSERT_TRUE(until(change));
  EXPECT_EQ(change.zone, 0u);
  send(clientcmd::cZoneLoaded{});
  cEnterAoi back;
  ASSERT_TRUE(until(back));
  EXPECT_EQ(back.entity, 5001u);
  // The bank answers the player's own request.
  send(clientcmd::cOpenBank{.target = player});
  cOpenBank bank;
  ASSERT_TRUE(until(bank));
  EXPECT_EQ(bank.character, player);
}
