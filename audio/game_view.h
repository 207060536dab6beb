// What audio reads of the layers above it, in one place: the camera the listener follows and what the region
// choice looks at. The program installs the view (app/audio_game_view.cpp); without it the camera stands at
// the origin and there is no player. The volumes and the trace switch are the client's plain state.
#pragma once

#include <cstdint>

#include "core/math.h"

namespace game_view {

struct cCameraPose {
  cVector3 position;
  cVector3 forward;
};
cCameraPose camera();

struct cRegionInputs {
  bool hasPlayer = false;
  float x = 0.0f;  // the player's world position on the ground plane
  float z = 0.0f;
  const uint8_t* musicGrid = nullptr;  // 2048 x 2048 cells, or null when the zone has none yet
  const uint8_t* soundGrid = nullptr;
  bool creditsShown = false;  // the character selection's credits backdrop is up
};
cRegionInputs regionInputs();

}  // namespace game_view

// The program's answers to the two reads above.
struct cAudioGameView {
  game_view::cCameraPose (*camera)() = nullptr;
  game_view::cRegionInputs (*regionInputs)() = nullptr;
};

extern cAudioGameView kAudioGameView;
