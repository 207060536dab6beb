// The character windows as a player sees them: filled by the test server's scenario through the dispatcher
// (data/scenarios/character_windows.txt), drawn with the sample data set's skin, icons and fonts on Mesa's
// software renderer at 1024 x 768, each checked at its rows' pixels. The pictures land in
// build/<dir>/artefacts: character_sheet.jpg, quest_offer.jpg, quest_window.jpg, quickbar.jpg,
// skill_window.jpg and character_windows.jpg (all of them together).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/timer.h"
#include "game/game.h"
#include "gamewindows/character/character_statistics.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/scenario_player.h"
#include "tests/support/gl_picture_fixture.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/text_window.h"

namespace {

class CharacterWindowsGl : public cGlPictureTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGlPictureTest::SetUp());
    kUIManager.mChatWindow->show(false, false);

    // The player of the scenario, and its commands played into the windows.
    mPlayer = enterScenarioPlayer();
    mGameLoop = std::make_unique<cCharacterGameLoop>();
    cScenarioPlayer scenario(ZENTHARA_SOURCE_DIR "/data/scenarios/character_windows.txt");
    if (const cStep* accept = scenario.playUntilExpect()) {
      kQuestWindow.acceptQuest();
      scenario.expect(*accept);
    }
    scenario.playUntilExpect();
    kUIManager.mergeNewWindows();
    // The chat pane shows the scenario's lines; only the windows are drawn.
    kUIManager.mChatWindow->show(false, false);
  }
  void TearDown() override {
    kGame.mCurrentModule = nullptr;
    mGameLoop.reset();
    std::erase(kSceneManager.mEntities, mPlayer);
    kGame.mPlayer = nullptr;
    delete mPlayer;
    cGlPictureTest::TearDown();
  }

  // The windows given (the others hidden), drawn, read back and saved under the name.
  void draw(std::initializer_list<cWindow*> shown, const char* name) {
    for (cWindow* window : {kCharacterWindow.mWindow, kQuestWindow.mOffer, kQuestWindow.mWindow,
                            kQuickBar.mHandle, kSkillWindow.mFrame})
      window->show(std::find(shown.begin(), shown.end(), window) != shown.end(), true);
    drawUi();
    savePicture(name);
  }

  // The brightest pixel along the middle line of a window's rectangle: its text, when it has one.
  int brightestAlong(const cWindow* window) {
    const cRect r = window->getScreenRect();
    int brightest = 0;
    for (float y = r.y + 2; y < r.bottom - 1; ++y)
      for (float x = r.x; x < r.right; ++x) brightest = std::max(brightest, at(x, y).sum());
    return brightest;
  }

  cEntity* mPlayer = nullptr;
  std::unique_ptr<cCharacterGameLoop> mGameLoop;
};

TEST_F(CharacterWindowsGl, TheSheetShowsTheCharacterItsStatisticsAndTheLitApplySeal) {
  kCharacterWindow.invest(0);
  kCharacterWindow.invest(cCharacterWindow::kResistanceRows + 3);
  draw({kCharacterWindow.mWindow}, "character_sheet.jpg");
  const cRect sheet = kCharacterWindow.mWindow->getScreenRect();
  const cColour caption = at(sheet.x + 8, sheet.y + 12);
  EXPECT_GT(caption.r, caption.g + 40) << "the red caption bar";
  EXPECT_GT(brightestAlong(kCharacterWindow.mLines[cCharacterWindow::kNameLine]), 3 * 170) << "the name";
  // The fire line in its yellow, the acid line in its green.
  EXPECT_TRUE(holdsColour(kCharacterWindow.mLines[cCharacterWindow::kFirstStatisticsLine + kFireLine],
                          [](const cColour& c) { return c.r > 150 && c.g > 130 && c.b < 90; }));
  EXPECT_TRUE(holdsColour(kCharacterWindow.mLines[cCharacterWindow::kFirstStatisticsLine + kAcidLine],
                          [](const cColour& c) { return c.g > 120 && c.r < 90; }));
  const cColour seal = at(sheet.x + 228, sheet.y + 548);
  EXPECT_GT(seal.g, seal.r + 50) << "points placed: the apply seal is lit";
  EXPECT_GT(brightestAlong(kCharacterWindow.mRows[0].mValue), 3 * 150);
}

TEST_F(CharacterWindowsGl, TheOfferDialogShowsTheQuestWithItsButtons) {
  draw({kQuestWindow.mOffer}, "quest_offer.jpg");
  const cColour accept = at(kQuestWindow.mAcceptButton->getScreenRect().x + 8,
                            kQuestWindow.mAcceptButton->getScreenRect().y + 13);
  const cColour reject = at(kQuestWindow.mRejectButton->getScreenRect().x + 8,
                            kQuestWindow.mRejectButton->getScreenRect().y + 13);
  EXPECT_GT(accept.g, accept.r + 40);
  EXPECT_GT(reject.r, reject.g + 40);
  // The title line in its green-yellow on the dark frame.
  EXPECT_TRUE(holdsColour(kQuestWindow.mOfferText, [](const cColour& c) { return c.g > 170 && c.b < 90; }));
}

TEST_F(CharacterWindowsGl, TheQuestWindowListsTheQuestsAndShowsTheSelectedOne) {
  cTextWindow* list = kQuestWindow.mList;
  kQuestWindow.selectQuest(list->mLines.at(1));
  draw({kQuestWindow.mWindow}, "quest_window.jpg");
  EXPECT_TRUE(holdsColour(list, [](const cColour& c) { return c.r > 200 && c.g > 200 && c.b < 90; }))
      << "the selected line in yellow";
  EXPECT_GT(brightestAlong(kQuestWindow.mDetail), 3 * 150);
  const cRect frame = kQuestWindow.mWindow->getScreenRect();
  EXPECT_LT(at(frame.x + 100, frame.y + 300).sum(), 3 * 60) << "the detail's dark recess";
}

TEST_F(CharacterWindowsGl, TheQuickbarShowsItsSkillsAndACooldown) {
  kSkillWindow.startCooldown(2, 4000);
  kQuickBar.update();
  draw({kQuickBar.mHandle}, "quickbar.jpg");
  // A warrior's skill medallion is red; the cooling skill's slot is tinted red and shows its seconds.
  const cRect first = kQuickBar.mSlots[0].mIcon->getScreenRect();
  const cColour skill = at(first.x + 4, first.y + 26);
  EXPECT_GT(skill.r, skill.g + 30);
  EXPECT_TRUE(kQuickBar.mSlots[1].mCooldown->mVisible);
  EXPECT_EQ(kQuickBar.mSlots[1].mSeconds->mText, L"5");
  const cRect key = kQuickBar.mSlots[9].mKeyLabel->getScreenRect();
  EXPECT_GT(brightestAlong(kQuickBar.mSlots[9].mKeyLabel), 3 * 170) << key.x;
}

TEST_F(CharacterWindowsGl, TheSkillWindowShowsTheTiersPointsAndASkillsDescription) {
  kSkillWindow.show();
  kSkillWindow.selectSkill(2);
  kSkillWindow.raisePoint();
  kSkillWindow.update();
  const cRect hovered = kSkillWindow.mSlots[4].mButton->getScreenRect();
  hover(hovered.x + 16, hovered.y + 16);
  draw({kSkillWindow.mFrame}, "skill_window.jpg");
  EXPECT_EQ(kUIManager.mTooltipOwner, kSkillWindow.mSlots[4].mButton);
  const cRect open = kSkillWindow.mSlots[0].mButton->getScreenRect();
  const cRect locked = kSkillWindow.mSlots[12].mButton->getScreenRect();
  EXPECT_GT(at(open.x + 4, open.y + 26).r, at(locked.x + 4, locked.y + 26).r + 30)
      << "a closed tier is dimmed";
  const cRect points = kSkillWindow.mPointsValue->getScreenRect();
  EXPECT_GT(brightestAlong(kSkillWindow.mPointsValue), 3 * 150) << points.x;

  draw({kCharacterWindow.mWindow, kQuestWindow.mWindow, kQuickBar.mHandle, kSkillWindow.mFrame},
       "character_windows.jpg");
}

}  // namespace
