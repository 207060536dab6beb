// The test server's walking scenario (data/scenarios/walk.txt) played through the client's dispatcher: the
// world entry switches to the game loop, two ground clicks send the walk requests the scenario expects (the
// second with Shift held, walking), and every window then opens by its key.
#include <gtest/gtest.h>

#include "gamewindows/character/character_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/items/inventory_window.h"
#include "tests/game/gameloop_fixture.h"
#include "tests/gamewindows/scenario_player.h"
#include "tools/testserver/scenario_values.h"
#include "ui/windows/framed_windows.h"

namespace {

class WalkScenarioTest : public cGameLoopTest {
 protected:
  // A command the client sent since the last look is the expect's, its fields as the expect names them.
  static void expectNamed(const cStep& step) {
    const cScenarioCommand& pattern = step.mCommands.front();
    for (const auto& [id, body] : sent()) {
      if (id != pattern.mId) continue;
      std::string why;
      EXPECT_TRUE(matchNamedFields(pattern, body, cNoScope{}, why)) << "line " << step.mLine << ": " << why;
      return;
    }
    ADD_FAILURE() << "line " << step.mLine << ": the client sent no " << commandText(pattern.mId);
  }
};

TEST_F(WalkScenarioTest, GroundClicksReachTheServerAsTheWalkRequestsItExpects) {
  cScenarioPlayer scenario(ZENTHARA_SOURCE_DIR "/data/scenarios/walk.txt");
  const cStep* run = scenario.playUntilExpect();
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(kGame.mCurrentModule, &kModuleGameLoop) << "the world entry switched to the game loop";
  leftClick();
  expectNamed(*run);

  const cStep* walkStep = scenario.playUntilExpect();
  ASSERT_NE(walkStep, nullptr);
  keys({0x2A});
  leftClick();
  keys({});
  expectNamed(*walkStep);
  EXPECT_EQ(scenario.playUntilExpect(), nullptr);

  // Every window by its key: C, K, Y, G, H and F1.
  kInventoryWindow.createInventoryWindow();
  kSkillWindow.create();
  const struct {
    int key;
    const char* name;
    bool (*shown)();
  } kWindows[] = {
      {0x2E, "inventory", [] { return kInventoryWindow.mInventoryWindow->mVisible != 0; }},
      {0x25, "character sheet", [] { return kCharacterWindow.isVisible(); }},
      {0x15, "skills", [] { return kSkillWindow.isVisible(); }},
      {0x22, "quests", [] { return kQuestWindow.mWindow->mVisible != 0; }},
      {0x3B, "help", [] { return kModuleGameLoop.mHelpPanel->mVisible != 0; }},
  };
  for (const auto& window : kWindows) {
    tap(window.key);
    frame();
    EXPECT_TRUE(window.shown()) << window.name;
  }
  tap(0x23);
  frame();
  EXPECT_FALSE(kModuleGameLoop.mMiniMapFrame->mVisible) << "H hides the shown minimap";
}

}  // namespace
