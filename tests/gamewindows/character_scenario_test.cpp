// The test server's scenario of the character windows (data/scenarios/character_windows.txt) played through
// the dispatcher into the windows, with the sample data set's skill table: each window is filled as the
// server's commands say, and the player's click on the offer gives the answer the scenario expects.
#include <gtest/gtest.h>

#include <filesystem>

#include "gamewindows/character/character_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "tests/gamewindows/character_fixture.h"
#include "tests/gamewindows/scenario_player.h"
#include "ui/windows/text_window.h"

namespace {

class CharacterScenarioTest : public cCharacterWindowsTest {
 protected:
  void SetUp() override {
    cCharacterWindowsTest::SetUp();
    std::filesystem::create_directories(mDir.path() / "base/data");
    std::filesystem::copy_file(std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base/data/skills.dat",
                               mDir.path() / "base/data/skills.dat");
    dressScenarioPlayer(*mPlayer);
    mGameLoop = std::make_unique<cCharacterGameLoop>();
  }
  void TearDown() override {
    kGame.mCurrentModule = nullptr;
    mGameLoop.reset();
    cCharacterWindowsTest::TearDown();
  }
  static std::string lastLine(const cTextWindow* window) {
    return window && !window->mLines.empty() ? window->mLines.back().mBlock.mText : std::string();
  }

  std::unique_ptr<cCharacterGameLoop> mGameLoop;
};

TEST_F(CharacterScenarioTest, TheServersCommandsFillEveryWindow) {
  cScenarioPlayer scenario(ZENTHARA_SOURCE_DIR "/data/scenarios/character_windows.txt");
  const cStep* accept = scenario.playUntilExpect();
  ASSERT_NE(accept, nullptr);

  // The quickbar: four skills and a potion.
  const int skills[] = {0, 2, 3, 9};
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(kQuickBar.mSlots[slot].mSaved.mKind, 1);
    EXPECT_EQ(kQuickBar.mSlots[slot].mSaved.mSkillNumber, skills[slot]);
  }
  EXPECT_EQ(kQuickBar.mSlots[0].mIcon->mTooltipLines.at(0).mText, L"Depar");
  EXPECT_EQ(kQuickBar.mSlots[4].mSaved.mKind, 2);
  EXPECT_EQ(kQuickBar.mSlots[4].mSaved.mClassUid, 2001);
  // The skill window: the warrior's skills with their values and icons.
  EXPECT_EQ(kSkillWindow.mSlots[2].mButton->mText, L"3");
  EXPECT_EQ(kSkillWindow.mSlots[2].mButton->mTooltipLines.at(0).mText, L"Sert Vuruş");
  EXPECT_EQ(kSkillWindow.mSlots[9].mButton->mDraggable, 1);
  EXPECT_EQ(kSkillWindow.mSlots[6].mEnabled, false) << "tier 2 opens at level 20";
  // The character sheet, shown by the craft levels.
  EXPECT_TRUE(kCharacterWindow.isVisible());
  EXPECT_EQ(lastLine(kCharacterWindow.mRows[cCharacterWindow::kResistanceRows + 5].mValue), ": 58");
  EXPECT_EQ(lastLine(kCharacterWindow.mLines[cCharacterWindow::kGuildLine]),
            "Lonca  : <Boğaz Kartalları><2>");
  EXPECT_EQ(lastLine(kCharacterWindow.mLines[cCharacterWindow::kExperienceLine]), "Puan: 30120/32103");
  // The offer.
  ASSERT_TRUE(kQuestWindow.mOffer->mVisible);
  EXPECT_EQ(kQuestWindow.mOfferText->mLines.at(0).mBlock.mText, "Kayıp Kedi");

  mouse().clickRow(cQuestWindow::windowTable(), keep<&cQuestWindow::mAcceptButton>);
  scenario.expect(*accept);

  EXPECT_EQ(scenario.playUntilExpect(), nullptr);
  std::vector<std::string> list;
  for (const cTextWindowLine& line : kQuestWindow.mList->mLines) list.push_back(line.mBlock.mText);
  EXPECT_EQ(list, (std::vector<std::string>{"Kayıp Kedi", "Liman Nöbeti", "Bölüm 1"}));
  EXPECT_EQ(kQuestWindow.pending()->mId, 12);
  EXPECT_TRUE(scenario.unexpected().empty());
}

}  // namespace
