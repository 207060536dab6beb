// The audio's reads of the layers above, through the view the program installs.
#include "audio/game_view.h"

namespace game_view {

cCameraPose camera() { return kAudioGameView.camera ? kAudioGameView.camera() : cCameraPose{}; }

cRegionInputs regionInputs() {
  return kAudioGameView.regionInputs ? kAudioGameView.regionInputs() : cRegionInputs{};
}

}  // namespace game_view
