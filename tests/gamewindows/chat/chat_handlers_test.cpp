// The chat's command handlers: their bodies read inside the bytes given whatever the lengths say, and the
// chat scenario of the test server played through the dispatcher into the chat, ending with the line the
// player types, held against the scenario's own expectation.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/timer.h"
#include "game/handlers/chat_handlers.h"
#include "game/handlers/command_table.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_startup.h"
#include "game/protocol/body_reader.h"
#include "game/protocol/commands.h"
#include "gamewindows/chat/chat_lines.h"
#include "net/network_manager.h"
#include "tests/gamewindows/chat/chat_fixture.h"
#include "tools/testserver/scenario.h"
#include "ui/windows/framed_windows.h"

namespace {

// The reader is given the body's exact size, so a text length in the body that claims more can be
// held against the real end. The result is false when the fixed integers in front of the text are
// not all there.
bool readLine(const Bytes& body, cChatMessage& line) {
  cBodyReader in(body.data(), static_cast<uint32_t>(body.size()));
  return readChatLine(in, line);
}

TEST(ChatBodies, AChatLinesTextNeverReachesPastTheBody) {
  struct cCase {
    const char* what;
    Bytes body;
    std::string text;  // the bytes taken
  };
  // The three integers are channel, sender id and text length. The length of 6 counts the NUL of
  // "Ali:x", and that NUL stays in the text taken. A length of -3 has low 16 bits of 65533, more
  // than the body holds, so the three bytes present are taken. A text of 600 bytes is cut to 511.
  const cCase cases[] = {
      {"as sent", cBody().i32(4).i32(12).i32(6).cstr("Ali:x"), std::string("Ali:x", 6)},
      // The size rule reads the low 16 bits: 5 bytes of text under a length of 65541.
      {"a length past the body", cBody().i32(4).i32(12).i32(0x00010005).text("hello"), "hello"},
      {"a negative length", cBody().i32(4).i32(12).i32(-3).text("abc"), "abc"},
      {"longer than a line", cBody().i32(4).i32(12).i32(600).text(std::string(600, 'x')),
       std::string(511, 'x')},
      {"no text", cBody().i32(4).i32(12).i32(0), ""},
  };
  for (const cCase& c : cases) {
    cChatMessage line;
    ASSERT_TRUE(readLine(c.body, line)) << c.what;
    EXPECT_EQ(line.mText, c.text) << c.what;
  }
  cChatMessage line;
  // A missing length fails the read, while a length of zero in the last case above is a valid line
  // with empty text.
  EXPECT_FALSE(readLine(cBody().i32(4).i32(12), line));
  // A link marker in the last bytes is text, never read as a 24-byte record.
  ASSERT_TRUE(readLine(cBody().i32(4).i32(12).i32(7).text("Ali:\xFF\xFF\xFF"), line));
  EXPECT_FALSE(shapeChatLine(line.mChannel, line.mCharacterId, line.mText).mHasLink);
}

TEST(ChatBodies, AContactListMustHoldItsCountOfRecordsAndNamesStopAtTheirField) {
  const std::string fullName(32, 'N');
  // A kind and a count come first, then records of 48 bytes: four integers and a name field of 32
  // bytes. The first name fills its field with no room for a NUL. The second takes four letters, a
  // NUL and 27 zero bytes.
  const Bytes two = cBody()
                        .i32(0)
                        .i32(2)
                        .i32(57)
                        .i32(4)
                        .i32(21)
                        .i32(1)
                        .text(fullName)
                        .i32(58)
                        .i32(0)
                        .i32(9)
                        .i32(0)
                        .cstr("Ayşe")
                        .text(std::string(27, '\0'));
  cBodyReader in(two.data(), static_cast<uint32_t>(two.size()));
  cContactListBody list;
  ASSERT_TRUE(readContactList(in, list));
  ASSERT_EQ(list.mContacts.size(), 2u);
  EXPECT_EQ(list.mContacts[0].mId, 57);
  EXPECT_EQ(list.mContacts[0].mZone, 1);
  // The field's width has to end this name: a search for a NUL alone would run on into the id of
  // the next record.
  EXPECT_EQ(list.mContacts[0].name(), fullName) << "a name of 32 bytes without its NUL";
  EXPECT_EQ(list.mContacts[1].name(), "Ayşe");

  // 0x05555556 records of 48 bytes wrap to 40 in 32 bits.
  const Bytes wrapping = cBody().i32(0).i32(0x05555556).text(std::string(40, 'x'));
  cBodyReader short_(wrapping.data(), static_cast<uint32_t>(wrapping.size()));
  // The product is 4294967328, which leaves 32 in 32 bits, and the 8 bytes of kind and count make
  // it 40. The body has 48 bytes, so a size computed in 32 bits would seem to fit. The refusal
  // shows that the count itself is held against the body.
  EXPECT_FALSE(readContactList(short_, list));
}

TEST(ChatBodies, AStoredMessageEndsAtItsNulOrAtTheBody) {
  // Unlike a chat line, a stored message loses its NUL and what follows it, so "ab" is left of the
  // third body. The negative length again means the rest of the body. Each pair deduces to the
  // same type because the literals decay to pointers, which the braced list needs.
  for (const auto& [body, text] :
       {std::pair{cBody().i32(57).i32(0).i32(6).cstr("Kapı").bytes(), "Kapı"},
        std::pair{cBody().i32(57).i32(0).i32(-8).text("açık").bytes(), "açık"},
        std::pair{cBody().i32(57).i32(0).i32(9).cstr("ab").text("cdef").bytes(), "ab"}}) {
    cBodyReader in(body.data(), static_cast<uint32_t>(body.size()));
    cStoredMessage message;
    ASSERT_TRUE(readStoredMessage(in, message));
    EXPECT_EQ(message.mSenderId, 57u);
    EXPECT_EQ(message.mText, text);
  }
}

// ---- the scenario through the dispatcher

class ChatScenario : public cChatTest {
 protected:
  // A fatal failure in here makes gtest skip the test body, so a script that does not parse is
  // reported once with the parser's error and not as a row of missing lines.
  void SetUp() override {
    cChatTest::SetUp();
    std::ifstream file(std::string(ZENTHARA_SOURCE_DIR) + "/data/scenarios/chat.txt");
    std::stringstream script;
    script << file.rdbuf();
    std::string error;
    ASSERT_TRUE(parseScenario(script.str(), mSteps, error)) << error;
    kNetworkManager.setCommandTable(serverCommands());
    kTimer.mFrameReady = 1;
  }
  // Every frame the scenario sends, dispatched and handled in order.
  void playSends() {
    // The commands of one send step are joined into a single message, so the dispatcher has to
    // find where each one ends. The tasks run after every message, which lets a step's effects
    // land before the next step is dispatched. Expect steps are passed over here and looked up
    // later by expected().
    for (const cStep& step : mSteps) {
      if (step.mKind != cStep::Kind::kSend) continue;
      std::vector<uint8_t> bytes;
      for (const cScenarioCommand& command : step.mCommands) {
        const std::vector<uint8_t> one = encodeCommand(command);
        bytes.insert(bytes.end(), one.begin(), one.end());
      }
      cNetMessage message(static_cast<uint32_t>(bytes.size()), 0);
      std::memcpy(message.mData, bytes.data(), bytes.size());
      kNetworkManager.dispatchCommands(message);
      kTaskQueue.runTasks();
    }
  }
  // Finds the first expect step whose first command has this id, or null. Later commands of a step
  // are not looked at, and an expect step must hold at least one command. The pointer leads into
  // mSteps, so it is good only while that vector stays unchanged.
  const cScenarioCommand* expected(CommandId id) const {
    for (const cStep& step : mSteps)
      if (step.mKind == cStep::Kind::kExpect && step.mCommands.front().mId == id)
        return &step.mCommands.front();
    return nullptr;
  }

  std::vector<cStep> mSteps;
};

TEST_F(ChatScenario, TheServersLinesListsAndMessageReachTheChatAndTheTypedLineIsWhatTheServerExpects) {
  // The clock is set before the lines are played because the shake's end is computed from it:
  // 70000 + 350 = 70350.
  kTimer.mNow = 70000;
  playSends();
  const std::vector<std::pair<std::wstring, uint32_t>> shown = {
      {L"[Kemal]:Bölgede tüccar var mı?", 0xFFFF8033},
      {L"[Işıl]:Lonca toplantısı akşam meydanda.", 0xFF33FF33},
      {L"[Orhan]:Klan sancağı hazır.", 0xFF33FFFF},
      {L"[Selin]:Kuzey kapısında buluşalım.", 0xFFFF3333},
      {L"[Murat]:Merhaba Eminönü!", 0xFFFFFFFF},
      {L"[Leyla]:çeşmenin başında dinlenir", 0xFF60A0FF},
      {L"[Can]:Pazarda seni bekliyorum.", 0xFFFF33FF},
      {L"[Ayşe]:Yarın görüşürüz.", 0xFFFF33FF},
      {L"Sunucu: bakım saat 04:00'te.", 0xFFFFFF00},
  };
  ASSERT_EQ(kChat.mChatPane->getLineCount(), static_cast<int>(shown.size()));
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(toWide(kChat.mChatPane->mLines[i].mBlock.mText), shown[i].first);
    EXPECT_EQ(kChat.mChatPane->mLines[i].mBlock.mColour, shown[i].second) << i;
  }
  EXPECT_EQ(lastLine(kChat.mAlertPane), L"Kritik!");
  EXPECT_EQ(kModuleGameLoop.mCameraShakeUntil, 70350u);
  // Ayşe's line comes after Can's in the same whisper colour, yet 57 stays the sender a reply goes
  // to.
  EXPECT_EQ(kChat.mLastSenderId, 57);

  ASSERT_EQ(kChat.mFriendList.size(), 2u);
  ASSERT_EQ(kChat.mBanList.size(), 1u);
  EXPECT_EQ(lastLine(kChat.mZoneColumn), L"dışarıda");
  EXPECT_EQ(kChat.mNameColumn->mLines[0].mBlock.mColour, 0xFF3333FFu);

  ASSERT_EQ(kChat.mIncomingMessages.size(), 1u);
  EXPECT_EQ(kChat.mIncomingMessages[0].mSenderId, 57u);
  EXPECT_TRUE(kUIManager.mIncomingOfflineIcon->mVisible);
  ASSERT_TRUE(kModuleStartup.mMessagePanel && kModuleStartup.mMessagePanel->mVisible);
  EXPECT_EQ(lastLine(kModuleStartup.mMessageText), L"Gelen mesajınız var:\nKapıda bekliyorum.");

  // This tap is the hot key that hands the input line the keyboard. The enter() further down is
  // the key typed into the line, which sends it.
  tap(DIK_RETURN);
  ASSERT_TRUE(kChat.inputFocused());
  type(L"Herkese merhaba!");
  enter();
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  const cScenarioCommand* pattern = expected(DI_CCMD_CHAT);
  ASSERT_NE(pattern, nullptr);
  std::string why;
  EXPECT_TRUE(matchPayload(*pattern, commands[0].second, why)) << why;
  // matchPayload is given the payload alone, so the command id needs its own check.
  EXPECT_EQ(commands[0].first, DI_CCMD_CHAT);
}

}  // namespace
