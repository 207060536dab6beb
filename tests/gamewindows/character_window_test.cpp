// The character sheet through the mouse at its rows' own rectangles: placing and withdrawing points with
// their limits and refusals, applying them ('grat', 'cnch') and dropping them, and the sheet's texts.
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/character_statistics.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/help_window.h"
#include "platform/dinput/dinput.h"
#include "platform/dinput/test_control.h"
#include "tests/gamewindows/character_fixture.h"
#include "ui/skin_pieces.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

using C = cCharacterWindow;

// Each test starts with a sheet already built and shown, since the clicks go to the rectangles of
// its visible buttons. The player keeps whatever attributes the base fixture gave it, so a test
// that changes them calls refresh() before it reads the texts.
class CharacterWindowTest : public cCharacterWindowsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first: the sheet is built on the user interface and the player it
    // prepares.
    cCharacterWindowsTest::SetUp();
    kCharacterWindow.create();
    kCharacterWindow.show(true);
  }

  // Reads the last line only. A null window and a window without lines both give an empty string,
  // so a missing text fails the comparison instead of crashing.
  static std::string line(const cTextWindow* window) {
    return window && !window->mLines.empty() ? window->mLines.back().mBlock.mText : std::string();
  }
  static std::string rowValue(int row) { return line(kCharacterWindow.mRows[row].mValue); }
  static std::string poolValue(int pool) { return line(kCharacterWindow.mPools[pool].mValue); }
  // The count runs on through a test and is not reset by reading it: after one refusal and ten
  // more it stands at 11.
  static int alerts() { return alertLines("Daha fazla puan yatıramazsınız!"); }
};

// Clicks the row's raise or lower button (the rows' windows by their index, from the table).
template <size_t kRow>
void raise(cScriptedMouse& mouse) {
  // The row is a template argument because keepIn takes it as one, so it must be a compile-time
  // constant; a run-time loop over the rows cannot call this.
  mouse.clickRow(C::windowTable(), keepIn<&C::mRows, kRow, &cPointRow::mRaise>);
}
template <size_t kRow>
void lower(cScriptedMouse& mouse) {
  mouse.clickRow(C::windowTable(), keepIn<&C::mRows, kRow, &cPointRow::mLower>);
}

TEST_F(CharacterWindowTest, ACtrlClickPlacesTenPointsAsFarAsThePointsGoAndSilently) {
  // Ctrl asks for ten steps, but the pool holds 3. Three are placed, so the row reads 40 + 3 = 43
  // and the pool 3 - 3 = 0, and the remaining steps raise no alert.
  mPlayer->setBaseAttribute(ATTR_RESIST_POINTS, 3);
  mPlayer->setBaseAttribute(ATTR_RESIST_FIRE, 40);
  kCharacterWindow.refresh();
  EXPECT_EQ(poolValue(C::kResistancePool), ": 3");
  EXPECT_TRUE(kCharacterWindow.mPointsPicture->mVisible) << "points wait to be placed";
  scriptedInput().setKey(DIK_LCONTROL, true);
  raise<0>(mouse());
  // Ctrl is released before the lower button is used, so that the next click takes back a single
  // point.
  scriptedInput().setKey(DIK_LCONTROL, false);
  EXPECT_EQ(kCharacterWindow.mRows[0].mPending, 3.0f);
  EXPECT_EQ(kCharacterWindow.mPools[C::kResistancePool].mPending, 3.0f);
  EXPECT_EQ(rowValue(0), ": 43");
  EXPECT_EQ(poolValue(C::kResistancePool), ": 0");
  EXPECT_FALSE(kCharacterWindow.mPointsPicture->mVisible);
  EXPECT_EQ(alerts(), 0);
  // The apply picture lights while points are placed.
  EXPECT_FLOAT_EQ(kCharacterWindow.mApplyButton->mTexCoords[1], skin::kApplyButtonLit.y / 1023.5f);

  // One point goes back from the row to the pool: 43 becomes 42, the pool shows 1, and 2 stay
  // pending.
  lower<0>(mouse());
  EXPECT_EQ(rowValue(0), ": 42");
  EXPECT_EQ(poolValue(C::kResistancePool), ": 1");
  // A row gives back only points placed on it, so the pool's 2 pending points, which belong to row
  // 0, stay as they are.
  lower<1>(mouse());  // nothing placed on ice
  EXPECT_EQ(kCharacterWindow.mPools[C::kResistancePool].mPending, 2.0f);
}

TEST_F(CharacterWindowTest, ARowAtItsGroupsLimitRefusesWithTheAlertEveryStep) {
  mPlayer->setBaseAttribute(ATTR_CRAFT_POINTS, 5);
  // One below the limit of 59, so the first raise is accepted and the second is the first refusal.
  mPlayer->mCraftLevels[2] = 58;
  kCharacterWindow.refresh();
  raise<C::kResistanceRows + 2>(mouse());
  EXPECT_EQ(rowValue(C::kResistanceRows + 2), ": 59");
  EXPECT_EQ(alerts(), 0);
  raise<C::kResistanceRows + 2>(mouse());  // 58 + 1 reaches 59
  EXPECT_EQ(alerts(), 1);
  EXPECT_EQ(kCharacterWindow.mRows[C::kResistanceRows + 2].mPending, 1.0f);
  scriptedInput().setKey(DIK_LCONTROL, true);
  raise<C::kResistanceRows + 2>(mouse());
  scriptedInput().setKey(DIK_LCONTROL, false);
  // Four craft points are still free, so it is the limit that refuses. Each of the ten Ctrl steps
  // adds its own alert: 1 + 10 = 11.
  EXPECT_EQ(alerts(), 11);
  // Without points nothing is placed and nothing said.
  mPlayer->setBaseAttribute(ATTR_RESIST_POINTS, 0.5f);
  // Half a point does not pay for a step, and running short of points is silent, so the alert
  // count stays at 11.
  raise<0>(mouse());
  EXPECT_EQ(kCharacterWindow.mRows[0].mPending, 0.0f);
  EXPECT_EQ(alerts(), 11);
}

TEST_F(CharacterWindowTest, ApplySendsEachGroupWithPointsAndKeepsTheSheetOpen) {
  // Resistances go as their base values (bonus left out) in the rows' order 12, 13, 14, 16, 15.
  const float bases[] = {10, 20, 30, 50, 40};
  // The last two are swapped against the attribute numbers: row 3 is attribute 16 and row 4 is
  // attribute 15. The value 50 therefore belongs to row 3.
  const int ids[] = {12, 13, 14, 16, 15};
  for (int i = 0; i < 5; ++i) mPlayer->setBaseAttribute(ids[i], bases[i]);
  // If the bonus leaked into the command, ice would go out as 28 instead of 20 + 1 = 21.
  mPlayer->setBonusAttribute(ATTR_RESIST_ICE, 7);
  mPlayer->setBaseAttribute(ATTR_RESIST_POINTS, 4);
  mPlayer->setBaseAttribute(ATTR_CRAFT_POINTS, 2);
  for (int k = 0; k < 6; ++k) mPlayer->mCraftLevels[k] = static_cast<float>(k + 1);
  kCharacterWindow.refresh();
  raise<1>(mouse());
  raise<3>(mouse());  // acid, attribute 16
  raise<3>(mouse());
  raise<C::kResistanceRows + 5>(mouse());
  mouse().clickRow(C::windowTable(), keep<&C::mApplyButton>);
  // Both groups have points placed, so two commands go, resistances first. Acid is 50 + 2 = 52 and
  // the sixth craft 6 + 1 = 7; rows without points are sent with their present values.
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{
                        {DI_CCMD_RESISTANCEVALUES, floats({10, 21, 30, 52, 40, 0})},
                        {DI_CCMD_CRAFTLEVELS, floats({1, 2, 3, 4, 5, 7})}}));
  EXPECT_TRUE(kCharacterWindow.isVisible());
  EXPECT_EQ(kCharacterWindow.mPools[C::kResistancePool].mPending, 0.0f);
  EXPECT_FLOAT_EQ(kCharacterWindow.mApplyButton->mTexCoords[1], skin::kApplyButton.y / 1023.5f);

  // Crafts alone: one 'cnch'.
  raise<C::kResistanceRows>(mouse());
  mouse().clickRow(C::windowTable(), keep<&C::mApplyButton>);
  // The sixth craft is back at 6: applying clears the pending points but leaves the player's own
  // levels alone. Only the new point on the first craft shows, 1 + 1 = 2.
  EXPECT_EQ(sent(),
            (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_CRAFTLEVELS, floats({2, 2, 3, 4, 5, 6})}}));
  // Nothing placed: the sheet closes and nothing goes.
  mouse().clickRow(C::windowTable(), keep<&C::mApplyButton>);
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(kCharacterWindow.isVisible());
}

TEST_F(CharacterWindowTest, HidingDropsThePlacedPointsOfBothGroups) {
  mPlayer->setBaseAttribute(ATTR_CRAFT_POINTS, 3);
  mPlayer->setBaseAttribute(ATTR_RESIST_POINTS, 3);
  kCharacterWindow.refresh();
  // Points are pending in both groups, two on crafts and one on a resistance, so a reset that
  // missed either group would show up below.
  raise<C::kResistanceRows + 1>(mouse());
  raise<C::kResistanceRows + 4>(mouse());
  raise<2>(mouse());
  mouse().clickRow(C::windowTable(), keep<&C::mCloseButton>);
  EXPECT_FALSE(kCharacterWindow.isVisible());
  kCharacterWindow.show(true);
  for (int row = 0; row < C::kRowCount; ++row) {
    EXPECT_EQ(kCharacterWindow.mRows[row].mPending, 0.0f) << row;
    EXPECT_EQ(rowValue(row), ": 0") << row;
  }
  // The pools show their full 3 again, so the dropped points are free to be placed once more.
  EXPECT_EQ(poolValue(C::kCraftPool), ": 3");
  EXPECT_EQ(poolValue(C::kResistancePool), ": 3");
  // A later apply sends nothing that was placed before.
  mouse().clickRow(C::windowTable(), keep<&C::mApplyButton>);
  EXPECT_TRUE(sent().empty());
}

TEST_F(CharacterWindowTest, TheCharactersLinesAndTheirGuards) {
  struct cCase {
    float level;
    int32_t flags;
    int32_t guild;
    const char* levelLine;
    const char* experience;
    const char* clan;
    const char* guildLine;
  };
  // Level 30.7 is shown rounded, as 31. The flags 0x100 and 0x200 select the two clan names and
  // 0x000 none. The title and info byte are set for every case, yet the guild line stays bare
  // while the guild word is 0.
  const cCase cases[] = {
      {1, 0x000, 0, "Seviye 1 Kılıç ustası", "Puan: 1234/1500", "Klan  : Yok", "Lonca  :"},
      {99, 0x100, 7, "Seviye 99 Kılıç ustası", "Puan: 1234/7440000", "Klan  : Arzın Çocukları",
       "Lonca  : <Kartallar%d><3>"},
      {30.7f, 0x200, 0, "Seviye 31 Kılıç ustası", "Puan: 1234/153269", "Klan  : Lodos", "Lonca  :"},
      // Outside the tables: the last level's target, no clan name.
      {150, 0x300, 0, "Seviye 150 Kılıç ustası", "Puan: 1234/7440000", "Klan  : ?", "Lonca  :"},
  };
  mPlayer->mDetail = "Kılıç ustası";
  mPlayer->mTitle = "Kartallar%d";  // a text from the server is never read as a format
  mPlayer->mInfoByte = 3;
  mPlayer->setBaseAttribute(ATTR_EXPERIENCE, 1234);
  mPlayer->setBaseAttribute(ATTR_FAME, 15);
  for (const cCase& c : cases) {
    mPlayer->setBaseAttribute(ATTR_LEVEL, c.level);
    mPlayer->mFlags = c.flags;
    mPlayer->mInfoWord = c.guild;
    kCharacterWindow.refresh();
    EXPECT_EQ(line(kCharacterWindow.mLines[C::kLevelLine]), c.levelLine);
    EXPECT_EQ(line(kCharacterWindow.mLines[C::kExperienceLine]), c.experience);
    EXPECT_EQ(line(kCharacterWindow.mLines[C::kClanLine]), c.clan);
    EXPECT_EQ(line(kCharacterWindow.mLines[C::kGuildLine]), c.guildLine);
  }
  EXPECT_EQ(line(kCharacterWindow.mLines[C::kNameLine]), "Deniz");
  EXPECT_EQ(line(kCharacterWindow.mLines[C::kFameLine]), "Şan   : 15");
  EXPECT_EQ(line(kCharacterWindow.mRows[C::kResistanceRows + 1].mName), "Zırhçı");
  // at(0) throws when the row has no tooltip, which fails the test rather than reading past the
  // end.
  EXPECT_EQ(kCharacterWindow.mRows[2].mName->mTooltipLines.at(0).mText,
            L"Her bir puan binde birlik elektrik direnci verir.");
  EXPECT_EQ(line(kCharacterWindow.mLines[C::kFirstStatisticsLine + kEnergyLine]), "Enerji : 0/0");

  kHelpWindow.create();
  // The books are put in by hand after create(). "Stats" stands second, so index 1 below cannot be
  // confused with the first book.
  kHelpWindow.mBooks = {cHelpBook{"Chat", {cHelpPage{L"Kanallar", {}}}},
                        cHelpBook{"Stats", {cHelpPage{L"Nitelikler", {}}}}};
  mouse().clickRow(C::windowTable(), keep<&C::mHelpButton>);
  // Stops the test here if the window is missing, because the next line dereferences it.
  ASSERT_NE(kHelpWindow.mWindow, nullptr);
  EXPECT_TRUE(kHelpWindow.mWindow->mVisible);
  EXPECT_EQ(kHelpWindow.mCurrentBook, 1) << "the sheet's book";
}

TEST_F(CharacterWindowTest, ABuildAgainReplacesTheSheetAndTheToggleFollowsIt) {
  // Kept only to compare addresses; it must not be dereferenced once the sheet has been built
  // again.
  const cWindow* first = kCharacterWindow.mWindow;
  kCharacterWindow.create();
  // A frame has to run before the manager's window list is checked for the new sheet and for the
  // old one's removal.
  mouse().frame();
  EXPECT_NE(kCharacterWindow.mWindow, first);
  int sheets = 0;
  for (const cWindow* window : kUIManager.mWindows) sheets += window == kCharacterWindow.mWindow;
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(kUIManager.mWindows.size(), 1u) << "the first sheet is gone";
  // The rebuilt sheet starts hidden, although the one it replaces was shown, so the first toggle
  // opens it.
  EXPECT_FALSE(kCharacterWindow.isVisible());
  kCharacterWindow.toggle();
  EXPECT_TRUE(kCharacterWindow.isVisible());
  kCharacterWindow.toggle();
  EXPECT_FALSE(kCharacterWindow.isVisible());
}

}  // namespace
