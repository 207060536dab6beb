// The handlers that feed the character windows, with bodies from the test server's builders: the quest
// payload parser's edges, quest offers, adds and removals, skill values and craft levels for the player,
// another entity and a missing one, and the world entry's part; and the codes the windows send.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/handlers/character_handlers.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "net/client_commands.h"
#include "tests/gamewindows/character_fixture.h"
#include "tests/gamewindows/scenario_player.h"
#include "tests/support/sent_commands.h"
#include "tools/testserver/builders.h"
#include "ui/windows/text_window.h"

namespace {

// The bytes of the UTF-8 text without a closing NUL; a Turkish letter such as "ş" counts as two.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The reader is told the exact size of the body, so a field reaching past the last byte has to
// make the parser return false.
bool readQuest(const Bytes& body, cQuestPayload& out) {
  cBodyReader in(body.data(), static_cast<uint32_t>(body.size()));
  return readQuestPayload(in, out);
}

TEST(QuestPayload, LengthsStayInsideTheBodyAndANulEndsAText) {
  cQuestPayload quest;
  ASSERT_TRUE(readQuest(questBody(7, -2, text("Başlık|İkinci"), text(""), text("açıklama")), quest));
  EXPECT_EQ(quest.mId, 7);
  EXPECT_EQ(quest.mWord, -2);
  EXPECT_EQ(quest.mTitle, "Başlık|İkinci");
  EXPECT_EQ(quest.mObjectives, "");
  EXPECT_EQ(quest.mDescription, "açıklama");
  // A NUL ends the text; the bytes after it still count for the next field.
  ASSERT_TRUE(readQuest(questBody(1, 0, Bytes{'a', 0, 'b'}, text("c"), text("d")), quest));
  // The title was sent as three bytes, 'a', NUL and 'b'. Had the parser moved on only to the NUL,
  // the objectives would not come out as "c".
  EXPECT_EQ(quest.mTitle, "a");
  EXPECT_EQ(quest.mObjectives, "c");

  Bytes body = questBody(1, 0, text("abc"), text("de"), text("f"));
  // Tries every proper prefix, from the empty body to the one lacking just its last byte.
  for (size_t cut = 0; cut < body.size(); ++cut)
    EXPECT_FALSE(readQuest(Bytes(body.begin(), body.begin() + cut), quest)) << "cut at " << cut;
  // A length past the body: the huge one that would wrap a 32-bit sum, and one a byte too long.
  for (uint32_t length : {0xFFFFFFF0u, 4u}) {
    // The first text's length lies at offset 8, behind the two four-byte words, and is overwritten
    // low byte first. The title "abc" has 3 bytes, so a length of 4 claims one more than was sent.
    Bytes bad = body;
    for (int k = 0; k < 4; ++k) bad[8 + k] = uint8_t(length >> (8 * k));
    EXPECT_FALSE(readQuest(bad, quest)) << length;
  }
}

class CharacterHandlersTest : public cCharacterWindowsTest {
 protected:
  // The dispatcher gets its command table before a test sends anything, and the quest window is
  // created because the quest commands fill it.
  void SetUp() override {
    cCharacterWindowsTest::SetUp();
    kNetworkManager.setCommandTable(serverCommands());
    kQuestWindow.create();
  }
  // The commands back to back through the dispatcher, then their tasks.
  static void dispatch(const Bytes& commands) {
    receiveCommands(commands);
  }
  // Puts the four-byte code, low byte first, directly before the body with no length between them.
  // The array of five accepts a literal of exactly four letters and its NUL.
  static Bytes command(const char (&code)[5], const Bytes& body) {
    Bytes bytes = words({commandCode(code)});
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  }
};

TEST_F(CharacterHandlersTest, QuestCommandsReachTheQuestWindow) {
  dispatch(command("iufq", questBody(7, 0, text("Kayıp Kedi"), text("Bul."), text("Kayboldu."))));
  ASSERT_NE(kQuestWindow.pending(), nullptr);
  EXPECT_TRUE(kQuestWindow.mOffer->mVisible);
  // Both adds travel in one buffer, so the second is found only if the first is measured to its
  // exact end.
  Bytes both = command("adqo", questBody(8, 0, text("Liman|Nöbeti"), text(""), text("")));
  const Bytes second = command("adqo", questBody(9, 0, text("Çırak"), text(""), text("")));
  both.insert(both.end(), second.begin(), second.end());
  dispatch(both);
  EXPECT_EQ(kQuestWindow.quests().size(), 2u);
  // Two quests make three lines: the title with the bar takes two and the other title one.
  EXPECT_EQ(kQuestWindow.mList->mLines.size(), 3u);
  EXPECT_EQ(kQuestWindow.pending()->mId, 7) << "the offer stays open";
  dispatch(command("cmiq", words({8})));
  ASSERT_EQ(kQuestWindow.quests().size(), 1u);
  EXPECT_EQ(kQuestWindow.quests()[0]->mId, 9);
  // A body its handler cannot read is logged and changes nothing.
  net_questadd(questBody(3, 0, text("x"), text(""), text("")).data(), 12, 0);
  // The id needs four bytes and the handler is told of three. Were it read all the same, quest 9
  // would go and the count below would be 0.
  net_questremove(words({9}).data(), 3, 0);
  EXPECT_EQ(kQuestWindow.quests().size(), 1u);
  EXPECT_TRUE(mLog.has("net_questadd"));
  EXPECT_TRUE(mLog.has("net_questremove"));
  EXPECT_TRUE(sent().empty());
}

TEST_F(CharacterHandlersTest, SkillValuesAndCraftLevelsGoToTheirEntityAndThePlayersWindows) {
  kSkillWindow.create();
  kCharacterWindow.create();
  cEntity* other = addEntity(55);
  // A pending point marks the window: it has to survive values for another entity and be cleared
  // by the player's own.
  kSkillWindow.mSlots[2].mPending = 1;
  kSkillWindow.mPendingTotal = 1;
  // The body is the entity's id followed by 30 floats, each equal to its index, so a value stored
  // in the wrong place shows up.
  Bytes values = words({55});
  for (int i = 0; i < 30; ++i) {
    const Bytes value = floats({static_cast<float>(i)});
    values.insert(values.end(), value.begin(), value.end());
  }
  dispatch(command("hkkk", values));
  EXPECT_EQ(other->mSkillValues[29], 29.0f);
  EXPECT_EQ(kSkillWindow.mPendingTotal, 1.0f) << "another entity's values leave the window";
  // 1001 is 0x03E9, so the low bytes are E9 and 03; the two upper ones are already 0 from the id
  // 55.
  values[0] = 0xE9, values[1] = 0x03;  // the player, 1001
  dispatch(command("hkkk", values));
  EXPECT_EQ(mPlayer->mSkillValues[7], 7.0f);
  EXPECT_EQ(kSkillWindow.mPendingTotal, 0.0f);
  EXPECT_EQ(kSkillWindow.mSlots[2].mButton->mText, L"2");
  // The id is now 0x0301 = 769, which no entity in the scene has.
  values[0] = 0x01;
  dispatch(command("hkkk", values));
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "ABILITY: unknown target"));

  dispatch(command("chfs", [] {
    Bytes body = words({55});
    const Bytes levels = floats({1, 2, 3, 4, 5, 6});
    body.insert(body.end(), levels.begin(), levels.end());
    return body;
  }()));
  EXPECT_EQ(other->mCraftLevels[5], 6.0f);
  EXPECT_FALSE(kCharacterWindow.isVisible());
  Bytes levels = words({kPlayerId});
  // Six craft levels; the last, 58, is the one looked for in the sheet's row kResistanceRows + 5.
  const Bytes craft = floats({12, 3, 0, 25, 0, 58});
  levels.insert(levels.end(), craft.begin(), craft.end());
  dispatch(command("chfs", levels));
  EXPECT_EQ(mPlayer->mCraftLevels[3], 25.0f);
  EXPECT_TRUE(kCharacterWindow.isVisible());
  EXPECT_EQ(kCharacterWindow.mRows[cCharacterWindow::kResistanceRows + 5].mValue->mLines.back().mBlock.mText,
            ": 58");
  // 0x03E9 becomes 0x0302 = 770, again an id without an entity.
  levels[0] = 0x02;
  dispatch(command("chfs", levels));
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "ABILITY: unkown target"));
}

TEST_F(CharacterHandlersTest, TheWorldEntryGivesTheQuickbarItsLayoutAndANewWarriorTheSpecialSkill) {
  kSkillWindow.mSpecialSkill.mName = L"Acemi Darbesi";
  kSkillWindow.mSpecialSkill.mIcon = 287;
  kQuickBar.create();
  Bytes body = words({kPlayerId});
  // Zeros fill the body up to offset 176, where the new-character byte goes. Four bytes of flags
  // follow at 177, so the quickbar layout starts at 181.
  body.resize(176, 0);
  body.push_back(1);  // a new character
  const Bytes flags = words({0});
  body.insert(body.end(), flags.begin(), flags.end());
  // A slot takes seven words, 28 bytes: here kind 1 and skill number 8. Resizing to 461 leaves 280
  // bytes from offset 181, which is ten slots, nine of them empty.
  const Bytes slot0 = words({1, 8, 0, 0, 0, 0, 0});
  body.insert(body.end(), slot0.begin(), slot0.end());
  body.resize(461, 0);
  dispatch(command("epch", body));
  EXPECT_EQ(kGame.mNewCharacter, 1);
  EXPECT_EQ(kQuickBar.mSlots[0].mSaved.mSkillNumber, 8);
  EXPECT_NE(kSkillWindow.mFrame, nullptr) << "the skill window is built";
  EXPECT_NE(kCharacterWindow.mWindow, nullptr) << "the sheet is built with the inventory";
  EXPECT_EQ(kSkillWindow.mSlots[8].mButton->mTooltipLines.at(0).mText, L"Acemi Darbesi");
  // The icon's left edge is 320 + 15 x 32 = 800 texels, divided by 1024.5.
  EXPECT_FLOAT_EQ(kSkillWindow.mSlots[8].mButton->mTexCoords[0], (320 + 15 * 32) / 1024.5f);
  EXPECT_EQ(kQuickBar.mSlots[0].mIcon->mTooltipLines.at(0).mText, L"Acemi Darbesi");
  // The quit sends the layout back now that the world gave one.
  kGame.switchGameModule(nullptr);
  const auto commands = sent();
  // An ASSERT, because calling back() on an empty vector is undefined.
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().first, DI_CCMD_QUICKBAR);
  // The layout has to return byte for byte as it came, empty slots included, without the 181 bytes
  // before it.
  EXPECT_EQ(commands.back().second, Bytes(body.begin() + 181, body.end()));
}

}  // namespace
