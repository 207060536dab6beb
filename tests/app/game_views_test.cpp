// The views the program installs for the layers below: what they answer is the game's and the scene's own
// state, so the audio, which its own tests drive through a view of theirs, hears what the player sees.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/globals.h"
#include "audio/game_view.h"
#include "game/game.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"

namespace {

class GameViews : public ::testing::Test {
 protected:
  void SetUp() override { resetClientGlobals(); }
  // The grids and the player are the test's; the game object frees only its own.
  void TearDown() override {
    kGame.mMusicRegionGrid = kGame.mSoundRegionGrid = nullptr;
    kGame.mPlayer = nullptr;
    resetClientGlobals();
  }
};

TEST_F(GameViews, TheAudioHearsFromTheScenesCameraAndChoosesByThePlayerOnTheZonesGrids) {
  kSceneManager.mCamera.mCameraPosition = {10.0f, 20.0f, 30.0f};
  kSceneManager.mCamera.mForward = {0.0f, 0.0f, 1.0f};
  const game_view::cCameraPose pose = game_view::camera();
  EXPECT_EQ(pose.position.x, 10.0f);
  EXPECT_EQ(pose.position.y, 20.0f);
  EXPECT_EQ(pose.position.z, 30.0f);
  EXPECT_EQ(pose.forward.z, 1.0f);

  EXPECT_FALSE(game_view::regionInputs().hasPlayer);
  std::vector<uint8_t> music(16), ambience(16);
  kGame.mMusicRegionGrid = music.data();
  kGame.mSoundRegionGrid = ambience.data();
  cEntity player;
  player.mPosition.a = -5.5f;
  player.mPosition.c = 7.25f;
  kGame.mPlayer = &player;
  const game_view::cRegionInputs inputs = game_view::regionInputs();
  EXPECT_TRUE(inputs.hasPlayer);
  EXPECT_EQ(inputs.x, -5.5f);
  EXPECT_EQ(inputs.z, 7.25f);
  EXPECT_EQ(inputs.musicGrid, music.data());
  EXPECT_EQ(inputs.soundGrid, ambience.data());
  EXPECT_FALSE(inputs.creditsShown);
}

}  // namespace
