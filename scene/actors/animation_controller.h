// Key frames, tracks and the animation controller that plays a clip over a node's track. The clip database
// and the controller's playback come with the animation clips; the scene graph reads only the current key.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/math.h"

struct cKeyFrame {
  cQuaternion mRotation{0.0f, 0.0f, 0.0f, 1.0f};
  cVector3 mPosition{0.0f, 0.0f, 0.0f};
  // Seconds from the start of the track.
  float mTime = 0.0f;
};

// A node's keys in time order, with the times its clips play between (seconds).
struct cAnimationTrack : std::vector<cKeyFrame*> {
  cAnimationTrack() = default;
  cAnimationTrack(std::initializer_list<cKeyFrame*> keys) : std::vector<cKeyFrame*>(keys) {}
  using std::vector<cKeyFrame*>::operator=;

  float mStartTime = 0.0f;
  float mEndTime = 0.0f;
  float mLoopStartTime = 0.0f;
  float mLoopEndTime = 0.0f;
};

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
