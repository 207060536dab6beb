// Scaffold: clips do not play yet; the controller holds the key it was set to, and the clip it was given.
#include "scene/actors/animation_controller.h"

#include <cstddef>

const cKeyFrame* cAnimationController::getAnimatedKey() const {
  if (!mTrack || mTrack->empty()) return nullptr;
  const size_t index = mKeyIndex >= 0 && static_cast<size_t>(mKeyIndex) < mTrack->size() ? mKeyIndex : 0;
  return (*mTrack)[index];
}

void cAnimationController::setClip(const cAnimationClip* clip) { mClip = clip; }
void cAnimationController::blendToClip(const cAnimationClip* clip, float) { mClip = clip; }
void cAnimationController::setKeyIndex(int index) { mKeyIndex = index; }
void cAnimationController::setTime(float seconds) { mTime = seconds; }
