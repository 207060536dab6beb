// A hostile server in this process: every server command of the dispatch table, from the body its layout
// describes, cut at each field, with bytes after it, with odd numbers (NaN, infinities, huge, negative) and
// odd texts in each field, with huge counts and many times over in one message, sent in the start-up, the
// selection and the world state, through the real dispatcher, handlers and a few frames of the game. Each
// case must leave the game with its module, write its name to the log, and end within a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/pack_archive.h"
#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/handlers/command_table.h"
#include "game/handlers/world_handlers.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/items/item_manager.h"
#include "graphics/texture_manager.h"
#include "net/command_dispatcher.h"
#include "net/network_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/items_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/sent_commands.h"
#include "tools/testserver/server_commands.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#include <sanitizer/common_interface_defs.h>
#define HOSTILE_SANITIZED 1
#endif

namespace {

using Bytes = std::vector<uint8_t>;

enum class eState { kStartup, kSelection, kWorld };
constexpr eState kStates[] = {eState::kStartup, eState::kSelection, eState::kWorld};

const char* stateName(eState state) {
  return state == eState::kStartup ? "startup" : state == eState::kSelection ? "selection" : "world";
}

constexpr uint32_t kCharacterId = 4711;  // the selection's one character, the player in the world
constexpr uint32_t kCharacterClass = 3;
constexpr uint32_t kItemClass = 1001;  // a piece of armour of the sample database
// Rows enough to show work that grows with the square of a list. A sanitizer build runs ten to twenty times
// slower, so it sends fewer: the release run holds the sizes, the sanitizer run the memory checks.
// The watchdog's bound is the release client's second; loading a zone or a character's models takes a
// sanitizer build several times as long, so it waits for five.
#ifdef HOSTILE_SANITIZED
constexpr uint32_t kHugeRows = 4000;
constexpr uint32_t kTextRows = 8000;
constexpr uint32_t kRepeats = 400;
constexpr double kFrozenSeconds = 5.0;
#else
constexpr uint32_t kHugeRows = 20000;
constexpr uint32_t kTextRows = 50000;  // a dialog's option rows, about 450 KB
constexpr uint32_t kRepeats = 2000;
constexpr double kFrozenSeconds = 1.0;
#endif

// Floods of one command: in every state, and in the world as long as a huge list; a sanitizer build, where
// a flood's linear work alone comes near its bound, sends the short one only.
#ifdef HOSTILE_SANITIZED
constexpr uint32_t kFloods[] = {kRepeats};
#else
constexpr uint32_t kFloods[] = {kRepeats, kHugeRows};
#endif

// ---- cases

struct cCase {
  std::string mCommand;  // the code, "imgf"
  std::string mVariant;  // what is odd about it
  Bytes mMessage;        // one received message
  Bytes mRest;           // the rest of a command cut short, in the next message
  bool mWorldOnly = false;
};

Bytes withId(CommandId id, const Bytes& body) {
  Bytes bytes(4);
  writeU32(bytes.data(), id);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

void putNumber(Bytes& body, const cFieldSpan& span, uint32_t bits) {
  for (size_t k = 0; k < span.mSize; ++k) body[span.mOffset + k] = uint8_t(bits >> (8 * k));
}

struct cOddNumber {
  const char* name;
  uint32_t bits;
};
const cOddNumber kOddFloats[] = {
    {"NaN", 0x7FC00000},  {"inf", 0x7F800000},  {"-inf", 0xFF800000},
    {"3e38", 0x7F61B1E6}, {"1e23", 0x65A96816}, {"-1.0", 0xBF800000},
};
const cOddNumber kOddIntegers[] = {
    {"-1", 0xFFFFFFFF}, {"0x80000000", 0x80000000}, {"0x7FFFFFFF", 0x7FFFFFFF}, {"0x40000000", 0x40000000},
    {"0", 0},
};
const cOddNumber kOddSmall[] = {{"all ones", 0xFFFFFFFF}, {"top bit", 0x80808080}, {"0", 0}};

// A body of the layout's sample, with the ids that name somebody set to the player's, so the handlers get
// past their look-ups.
Bytes baseBody(const cCommandLayout& layout) {
  Bytes body = layout.mSample();
  for (const cFieldSpan& span : layout.mSpans(body.data(), body.size())) {
    const std::string leaf = span.mPath.substr(span.mPath.rfind('.') + 1);
    if (span.mKind == cFieldSpan::eKind::kNumber && span.mSize == 4 &&
        (leaf == "entity" || leaf == "player" || leaf == "partner" || leaf == "target" || leaf == "source" ||
         leaf == "sender" || leaf == "inviter" || leaf == "npc" || leaf == "character" || leaf == "id"))
      putNumber(body, span, kCharacterId);
    // An item of the database, so the item handlers build it.
    if (span.mKind == cFieldSpan::eKind::kNumber && leaf == "classUid") putNumber(body, span, kItemClass);
  }
  return body;
}

// A list of the body grown to rows elements, the first element repeated; empty when it holds no list.
Bytes grownList(const Bytes& body, const std::vector<cFieldSpan>& spans, const cFieldSpan& count,
                uint32_t rows) {
  const cFieldSpan* first = nullptr;
  const std::string element = count.mPath.substr(0, count.mPath.size() - 6) + "[0]";
  for (const cFieldSpan& span : spans)
    if (span.mPath == element) first = &span;
  if (!first || first->mSize == 0) return {};
  Bytes grown(body.begin(), body.begin() + long(first->mOffset));
  for (uint32_t k = 0; k < rows; ++k)
    grown.insert(grown.end(), body.begin() + long(first->mOffset),
                 body.begin() + long(first->mOffset + first->mSize));
  // The other sample elements are dropped: the rest starts after the two the sample holds.
  grown.insert(grown.end(), body.begin() + long(first->mOffset + 2 * first->mSize), body.end());
  writeU32(grown.data() + count.mOffset, rows);
  return grown;
}

// A text of the same length, so the body's size stays; its bytes a format, separators or high letters.
Bytes oddText(const Bytes& body, const cFieldSpan& span, const char* pattern) {
  Bytes odd = body;
  const size_t length = span.mSize;
  const size_t patternLength = std::strlen(pattern);
  // A text that carries its NUL keeps it.
  const size_t end = length > 0 && body[span.mOffset + length - 1] == 0 ? length - 1 : length;
  for (size_t k = 0; k < end; ++k) odd[span.mOffset + k] = uint8_t(pattern[k % patternLength]);
  return odd;
}

// Every case of one command, from its table row and its layout.
std::vector<cCase> casesOf(const cServerCommand& command, const cCommandLayout& layout) {
  const std::string code = commandName(command.mId);
  std::vector<cCase> cases;
  auto add = [&](std::string variant, Bytes message, Bytes rest = {}) {
    cases.push_back({code, std::move(variant), std::move(message), std::move(rest)});
  };
  const Bytes body = baseBody(layout);
  const std::vector<cFieldSpan> spans = layout.mSpans(body.data(), body.size());

  add("as laid out", withId(command.mId, body));
  add("twice in a row", [&] {
    Bytes two = withId(command.mId, body), one = two;
    two.insert(two.end(), one.begin(), one.end());
    return two;
  }());
  add("16 bytes after the body", [&] {
    Bytes bytes = withId(command.mId, body);
    bytes.insert(bytes.end(), 16, 0xEE);
    return bytes;
  }());
  add("empty body", withId(command.mId, {}));
  for (const cFieldSpan& span : spans) {
    if (span.mOffset == 0 || span.mOffset >= body.size()) continue;
    // The rest follows in the next message, as a command split across two frames arrives.
    add("cut at " + span.mPath, withId(command.mId, Bytes(body.begin(), body.begin() + long(span.mOffset))),
        Bytes(body.begin() + long(span.mOffset), body.end()));
  }
  if (!body.empty()) add("cut one byte short", withId(command.mId, Bytes(body.begin(), body.end() - 1)));

  for (const cFieldSpan& span : spans) {
    if (span.mKind == cFieldSpan::eKind::kText) {
      if (span.mSize == 0) continue;
      for (const char* pattern : {"%s%n%x", "|*&|", "\xFF\xFE"})
        add(span.mPath + " text " + pattern, withId(command.mId, oddText(body, span, pattern)));
      continue;
    }
    if (span.mKind != cFieldSpan::eKind::kNumber) continue;
    // Each world entry loads the zone; the ten quickbar cells are read alike, so the first stands for them.
    if (span.mPath.starts_with("quickbar[") && !span.mPath.starts_with("quickbar[0]")) continue;
    const bool isCount = span.mPath.ends_with("#count");
    if (span.mType == eFieldType::kF32) {
      for (const cOddNumber& odd : kOddFloats) {
        Bytes odded = body;
        putNumber(odded, span, odd.bits);
        add(span.mPath + " = " + odd.name, withId(command.mId, odded));
      }
    } else if (span.mSize == 4) {
      for (const cOddNumber& odd : kOddIntegers) {
        Bytes odded = body;
        putNumber(odded, span, odd.bits);
        add(span.mPath + " = " + odd.name, withId(command.mId, odded));
      }
    } else {
      for (const cOddNumber& odd : kOddSmall) {
        Bytes odded = body;
        putNumber(odded, span, odd.bits);
        add(span.mPath + " = " + odd.name, withId(command.mId, odded));
      }
    }
    if (isCount) {
      const Bytes grown = grownList(body, spans, span, kHugeRows);
      if (!grown.empty())
        add(span.mPath + " = " + std::to_string(kHugeRows) + " rows", withId(command.mId, grown));
    }
  }
  // A text of many rows where the body carries one under a u32 length.
  for (const cFieldSpan& span : spans) {
    if (!span.mPath.ends_with("#length") || span.mSize != 4) continue;
    const std::string path = span.mPath.substr(0, span.mPath.size() - 7);
    const cFieldSpan* text = nullptr;
    for (const cFieldSpan& other : spans)
      if (other.mPath == path) text = &other;
    if (!text) continue;
    const bool withNul = text->mSize > 0 && body[text->mOffset + text->mSize - 1] == 0;
    std::string rows;
    for (uint32_t k = 0; k < kTextRows; ++k) rows += "*Secenek|";
    Bytes long_(body.begin(), body.begin() + long(span.mOffset));
    const uint32_t length = uint32_t(rows.size() + (withNul ? 1 : 0));
    for (int k = 0; k < 4; ++k) long_.push_back(uint8_t(length >> (8 * k)));
    long_.insert(long_.end(), rows.begin(), rows.end());
    if (withNul) long_.push_back(0);
    long_.insert(long_.end(), body.begin() + long(text->mOffset + text->mSize), body.end());
    add(path + " of " + std::to_string(kTextRows) + " rows", withId(command.mId, long_));
  }
  // Many in one message, each a new id where the body names one, as a server that floods would send.
  // In the world, where the lists live, as many as a huge list has rows.
  if (command.mHandler) {
    for (const uint32_t repeats : kFloods) {
      // Each list builds its four characters' bodies anew, which no fault makes slow: 20,000 lists are
      // 80,000 bodies. The long list itself stops at four.
      if (command.mId == DI_SCMD_CHARACTERLIST && repeats > kRepeats) continue;
      Bytes many;
      for (uint32_t k = 0; k < repeats; ++k) {
        Bytes one = body;
        if (!spans.empty() && spans.front().mKind == cFieldSpan::eKind::kNumber && spans.front().mSize == 4)
          putNumber(one, spans.front(), 100000 + k);
        const Bytes bytes = withId(command.mId, one);
        many.insert(many.end(), bytes.begin(), bytes.end());
      }
      add(std::to_string(repeats) + " in one message", std::move(many));
      cases.back().mWorldOnly = repeats == kHugeRows;
    }
  }
  return cases;
}

// ---- where a sanitizer report names the case it came from

// A sanitizer report ends the program with an abort or through its death callback; either way the case goes
// to standard error first.
char gCaseLine[512];
void printCurrentCase() {
  const ssize_t written = write(2, gCaseLine, std::strlen(gCaseLine));
  (void)written;
}
void abortWithCase(int signal) {
  printCurrentCase();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

#ifdef HOSTILE_SANITIZED
// An undefined-behaviour report aborts as an address report does, so the handler above names the case.
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1"; }
#endif

namespace {

// ---- the game in its three states

class cHostileGame : public cItemsTest {
 protected:
  void SetUp() override {
    cItemsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(openSampleModels());
    ASSERT_TRUE(linkSampleData(mDir.path(), "zone00.bin"));
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    std::filesystem::copy_file(sample / "data/skills.dat", mDir.path() / "base/data/skills.dat",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(kEffectManager.load("base\\particle_effects\\effects\\effects.xml"));
    loadSampleDatabase();
    kSkillWindow.loadSkills();
    kGame.registerZones();
    ASSERT_EQ(kSceneManager.mZoneMap->load(0), 1);
    kNetworkManager.setCommandTable(serverCommands());
    kGame.mMenus.build();
    kGame.mModules = {&kModuleStartup, &kModuleChargen, &kModuleCharsel, &kModuleGameLoop};
#ifdef HOSTILE_SANITIZED
    __sanitizer_set_death_callback(printCurrentCase);
#endif
    std::signal(SIGABRT, abortWithCase);
  }
  void TearDown() override {
    leave();
    std::signal(SIGABRT, SIG_DFL);
    kTaskQueue.mTasks.clear();
    kAnimationManager.clear();
    kPackArchive.clear();
    cItemsTest::TearDown();
  }

  static void deliver(const Bytes& bytes) { receiveCommands(bytes); }
  // One pass of the game as the engine runs it, at the next tick.
  static void frame() {
    kTimer.mNow += 16;
    kTaskQueue.runTasks();
    kEffectManager.update(0.016f);
    kUIManager.update();
    kGame.update();
    kSceneManager.update();
    kUIManager.render();
  }

  static Bytes characterList() {
    servercmd::cCharacterList list;
    servercmd::cCharacterEntry entry{.name = "Deniz", .classId = kCharacterClass, .level = 12, .zone = 0};
    list.characters.push_back(entry);
    return commandOf(list);
  }
  static Bytes enterWorld() {
    servercmd::cEnterWorld world;
    world.player = kCharacterId;
    world.record.id = kCharacterId, world.record.x = 2, world.record.z = 2, world.record.w = 1;
    world.flags = 0x81;
    return commandOf(world);
  }
  // The player pressed BAŞLAT with the one character of the list selected.
  static void pressStart() {
    ASSERT_EQ(kModuleCharsel.mSelected != nullptr, true);
    kModuleCharsel.mSelected->mId = kCharacterId;
    cModuleCharsel::onStartButton(nullptr, 0);
    ASSERT_EQ(kGame.mPlayer != nullptr, true);
  }

  static cGameModule* moduleOf(eState state) {
    return state == eState::kStartup     ? static_cast<cGameModule*>(&kModuleStartup)
           : state == eState::kSelection ? static_cast<cGameModule*>(&kModuleCharsel)
                                         : static_cast<cGameModule*>(&kModuleGameLoop);
  }

  // The state as a session reaches it: the log-in screen, then the server's list, then the start and the
  // world entry.
  void enter(eState state) {
    leave();
    kGame.switchGameModule("startup");
    if (state == eState::kStartup) return;
    deliver(characterList());
    frame();
    if (state == eState::kSelection) return;
    pressStart();
    deliver(enterWorld());
    frame();
  }
  // Back to no module and an empty scene, whatever the cases left.
  void leave() {
    if (kGame.mCurrentModule) kGame.switchGameModule(nullptr);
    kGame.mSwitching = 0;
    if (kModuleStartup.mMessagePanel) kModuleStartup.mMessagePanel->show(false, false);
    kModuleCharsel.clearCharacters();
    kGame.mGroupMembers.clear();
    kGame.mGroupLeader = nullptr;
    kGame.mTargetModel = nullptr;
    kTreasureBoxes.clear();
    if (cEntity* player = kGame.mPlayer) {
      kGame.mPlayer = nullptr;
      kSceneManager.removeEntity(player);
      if (player->mBodyModel) kSceneManager.removeModel(player->mBodyModel);
      if (player->mRootModel) kSceneManager.removeModel(player->mRootModel);
      delete player;  // with the items it owns
    }
    kSceneManager.clear();
    // The selection scene went with it: the next selection loads it again.
    kModuleCharsel.mScenesLoaded = 0;
    std::fill(std::begin(kModuleCharsel.mSlots), std::end(kModuleCharsel.mSlots), nullptr);
    takeSentCommands();
  }

  // The main thread's own processor time: a frame frozen by work shows in it whatever else the machine
  // runs beside the suite, which a wall clock would count too.
  static double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
  }

  // One case: its name in the log, the message, three frames; the game keeps a module and the case's work
  // ends within a second.
  void run(const cCase& c, eState state) {
    const std::string name = std::string(stateName(state)) + ": '" + c.mCommand + "' " + c.mVariant;
    std::snprintf(gCaseLine, sizeof gCaseLine, "hostile server case: %s\n", name.c_str());
    cThisPlatform::log(kLogInfo, "hostile server case %s", name.c_str());
    const double start = threadSeconds();
    deliver(c.mMessage);
    if (!c.mRest.empty()) deliver(c.mRest);
    for (int k = 0; k < 3; ++k) frame();
    const double seconds = threadSeconds() - start;
    EXPECT_LT(seconds, kFrozenSeconds) << name << ": the game froze";
    const bool quit = c.mCommand == "kack";
    if (quit) {
      EXPECT_EQ(kGame.mCurrentModule, nullptr) << name << ": a kick ends the game";
    } else {
      EXPECT_NE(kGame.mCurrentModule, nullptr) << name << ": the game lost its module";
      if (state == eState::kWorld) {
        EXPECT_NE(kGame.mPlayer, nullptr) << name << ": the player is gone";
      }
    }
    EXPECT_TRUE(mLog.has(name)) << name << ": not in the log";
    mLog.clear();
    takeSentCommands();
    gCaseLine[0] = 0;
  }
  bool stillIn(eState state) const {
    if (kGame.mCurrentModule != moduleOf(state)) return false;
    return state != eState::kWorld || kGame.mPlayer != nullptr;
  }
};

class HostileServerTest : public cHostileGame, public ::testing::WithParamInterface<CommandId> {};
class HostileServerSequences : public cHostileGame {};

TEST(HostileServerCases, EveryCommandOfTheTableHasALayoutWhoseSampleItsSizeRuleAndSpansAgreeOn) {
  for (const cServerCommand& command : serverCommands()) {
    const std::string code = commandName(command.mId);
    const cCommandLayout* layout = findServerLayout(command.mId);
    ASSERT_NE(layout, nullptr) << code;
    const Bytes body = layout->mSample();
    const uint64_t size =
        command.mSizeRule ? command.mSizeRule(body.data(), body.size()) : uint64_t{command.mInlineSize};
    EXPECT_EQ(size, body.size()) << code << ": the sample is one whole body";
    const std::vector<cFieldSpan> spans = layout->mSpans(body.data(), body.size());
    EXPECT_EQ(spans.empty(), body.empty()) << code << ": its fields are found";
    for (const cFieldSpan& span : spans)
      EXPECT_LE(span.mOffset + span.mSize, body.size()) << code << span.mPath;
  }
  // A list's count and a text's length, where the cuts and the odd values go.
  const cCommandLayout* trade = findServerLayout(DI_SCMD_TRADESTATE);
  const Bytes body = trade->mSample();
  const std::vector<cFieldSpan> spans = trade->mSpans(body.data(), body.size());
  ASSERT_GE(spans.size(), 4u);
  EXPECT_EQ(spans[2].mPath, "items#count");
  EXPECT_EQ(spans[2].mOffset, 8u);
  EXPECT_EQ(spans[3].mPath, "items[0]");
  EXPECT_EQ(spans[3].mSize, 40u);
  const std::vector<cFieldSpan> grown = [&] {
    const Bytes rows = grownList(body, spans, spans[2], 5);
    return trade->mSpans(rows.data(), rows.size());
  }();
  EXPECT_EQ(grown.back().mPath, "items[4].durability") << "five whole rows";
}

TEST_P(HostileServerTest, EveryCaseLeavesTheGameRunning) {
  const cServerCommand* command = findServerCommand(GetParam());
  const cCommandLayout* layout = findServerLayout(GetParam());
  ASSERT_NE(command, nullptr);
  ASSERT_NE(layout, nullptr);
  const std::vector<cCase> cases = casesOf(*command, *layout);
  for (eState state : kStates) {
    enter(state);
    ASSERT_TRUE(stillIn(state)) << stateName(state) << " is reached";
    for (const cCase& c : cases) {
      if (c.mWorldOnly && state != eState::kWorld) continue;
      if (!stillIn(state)) enter(state);
      run(c, state);
      if (HasFatalFailure()) return;
    }
  }
}

// The list after the start button: the selection's scene is gone, the list comes again.
TEST_F(HostileServerSequences, ACharacterListAfterTheStartButton) {
  const cCase c{"imgf", "after the start button", characterList(), {}};
  enter(eState::kSelection);
  pressStart();
  run(c, eState::kSelection);
  EXPECT_EQ(kGame.mCurrentModule, &kModuleCharsel);
  EXPECT_EQ(kModuleCharsel.mCharacters.size(), 1u);
}

// A world entry or a zone change while the selection is up, then a new list: the zone's emptied scene took
// the listed characters, and the new list must not find them still listed.
TEST_F(HostileServerSequences, AWorldEntryOrZoneChangeInTheSelectionThenAList) {
  servercmd::cChangeZone change;
  for (const Bytes& early : {enterWorld(), commandOf(change)}) {
    enter(eState::kSelection);
    ASSERT_EQ(kModuleCharsel.mCharacters.size(), 1u);
    run({commandName(readU32(early.data())), "in the selection", early, {}}, eState::kSelection);
    EXPECT_TRUE(kModuleCharsel.mCharacters.empty()) << "the scene took them";
    const cCase list{"imgf", "after the zone entry", characterList(), {}};
    run(list, eState::kSelection);
    EXPECT_EQ(kGame.mCurrentModule, &kModuleCharsel);
    EXPECT_EQ(kModuleCharsel.mCharacters.size(), 1u);
  }
}

// Trade states, moves and money with no trade open, in every order a server could send them.
TEST_F(HostileServerSequences, TradeCommandsWithoutATrade) {
  enter(eState::kWorld);
  for (uint32_t state = 0; state <= 8; ++state) {
    servercmd::cTradeState trade;
    trade.partner = 999, trade.state = state;
    trade.items.push_back({.classUid = 1, .suid = 5, .slot = 3, .count = 1});
    servercmd::cTradeItemMove move;
    move.mode = state & 3, move.suid = 5, move.from = 3, move.to = int32_t(state) - 1;
    servercmd::cTradeMoney money;
    money.partner = 999, money.money = -5000;
    Bytes all = commandOf(trade);
    for (const Bytes& more : {commandOf(move), commandOf(money)})
      all.insert(all.end(), more.begin(), more.end());
    const cCase c{
        "trzt", "state " + std::to_string(state) + " with no trade, then a move and money", all, {}};
    if (!stillIn(eState::kWorld)) enter(eState::kWorld);
    run(c, eState::kWorld);
  }
}

std::vector<CommandId> commandIds() {
  std::vector<CommandId> ids;
  for (const cServerCommand& command : serverCommands()) ids.push_back(command.mId);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(Commands, HostileServerTest, ::testing::ValuesIn(commandIds()),
                         [](const ::testing::TestParamInfo<CommandId>& row) {
                           return commandName(row.param);
                         });

}  // namespace
