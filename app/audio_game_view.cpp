// What audio reads of the game and the scene.
#include "audio/game_view.h"

#include "app/globals.h"
#include "game/game.h"
#include "game/modules/module_charsel.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"

namespace {

game_view::cCameraPose camera() {
  return {kSceneManager.mCamera.mCameraPosition, kSceneManager.mCamera.mForward};
}

// With no player set, the position fields stay as cRegionInputs constructs them, yet the grids and
// the credits flag are still filled in.
game_view::cRegionInputs regionInputs() {
  game_view::cRegionInputs inputs;
  if (const cEntity* player = kGame.mPlayer) {
    inputs.hasPlayer = true;
    inputs.x = player->mPosition.a;
    inputs.z = player->mPosition.c;
  }
  inputs.musicGrid = kGame.mMusicRegionGrid;
  inputs.soundGrid = kGame.mSoundRegionGrid;
  inputs.creditsShown = kModuleCharsel.creditsShown();
  return inputs;
}

}  // namespace

cAudioGameView installedAudioGameView() {
  cAudioGameView view;
  // The view holds the functions rather than their results, so each call reads the scene and the
  // game as they are then.
  view.camera = camera;
  view.regionInputs = regionInputs;
  return view;
}
