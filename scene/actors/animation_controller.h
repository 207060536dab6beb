// Key frames, tracks and the animation controller that plays a clip over a node's track. The clip database
// and the controller's playback come with the animation clips; the scene graph reads only the current key.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math.h"

struct cKeyFrame {
  cQuaternion mRotation{0.0f, 0.0f, 0.0f, 1.0f};
  cVector3 mPosition{0.0f, 0.0f, 0.0f};
};

using cAnimationTrack = std::vector<cKeyFrame*>;

struct cAnimationClip;

class cAnimationController {
 public:
  explicit cAnimationController(cAnimationTrack* track) : mTrack(track) {}

  void bind(cAnimationTrack* track) {
    mTrack = track;
    mKeyIndex = 0;
  }
  // The key the node takes this frame, or null when the track has none.
  const cKeyFrame* getAnimatedKey() const;
  void setClip(const cAnimationClip* clip);
  void blendToClip(const cAnimationClip* clip, float seconds);
  void setKeyIndex(int index);
  void setTime(float seconds);

  cAnimationTrack* mTrack;
  int mKeyIndex = 0;
  float mTime = 0.0f;
  const cAnimationClip* mClip = nullptr;
};
