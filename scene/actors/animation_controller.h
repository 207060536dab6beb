// Key frames, key-frame tracks and the animation controller that plays a time window of a node's track: it
// advances in steps of at least 33 ms of scene time, loops or clamps at the clip's end, plays the clip's
// sounds and cross-fades from one clip to another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/math.h"

class cModel;
struct cAnimationClip;

struct cKeyFrame {
  cQuaternion mRotation{0.0f, 0.0f, 0.0f, 1.0f};
  cVector3 mPosition{0.0f, 0.0f, 0.0f};
  // Seconds from the start of the track.
  float mTime = 0.0f;
  float mPositionW = 1.0f;
  uint32_t mWord = 0;
};

// A node's keys in file order (times ascending within a clip window), with the times its clips play between
// (seconds); the keys belong to the key pool.
struct cAnimationTrack : std::vector<cKeyFrame*> {
  cAnimationTrack() = default;
  cAnimationTrack(std::initializer_list<cKeyFrame*> keys) : std::vector<cKeyFrame*>(keys) {}
  using std::vector<cKeyFrame*>::operator=;
  void append(cKeyFrame* key) { push_back(key); }

  float mStartTime = 0.0f;
  float mEndTime = 0.0f;
  float mLoopStartTime = 0.0f;
  float mLoopEndTime = 0.0f;
};

class cAnimationController {
 public:
  static constexpr uint32_t kMinimumStepMs = 33;

  explicit cAnimationController(cModel* owner) : mOwnerModel(owner) {}
  cAnimationController(const cAnimationController&) = delete;
  cAnimationController& operator=(const cAnimationController&) = delete;

  void bindTrack(cAnimationTrack* track);
  // Plays the clip from its start; a clip that does not loop plays its sound at once. Null keeps the times.
  void setClip(const cAnimationClip* clip);
  void blendTo(const cAnimationClip* clip, float seconds);
  // end - start, at least 1 second.
  float getClipLength() const;
  // The key the owner takes now, or null when the track has no keys.
  cKeyFrame* getAnimatedKey();
  // One of the clip's sounds at the owner's place, for nodes that hang under an entity's root.
  void playClipSound(const cAnimationClip* clip);
  // The clip that decides what comes next: the blend target while a cross-fade runs, else the current one.
  const cAnimationClip* playingClip() const { return mBlending ? mBlendClip : mCurrentClip; }

  cModel* mOwnerModel;
  cAnimationTrack* mActiveTrack = nullptr;
  const cAnimationClip* mCurrentClip = nullptr;
  const cAnimationClip* mBlendClip = nullptr;
  float mBlendDuration = 0.0f;
  float mBlendRemaining = 0.0f;
  float mBlendTime = 0.0f;
  float mBlendEnd = 0.0f;
  uint8_t mBlending = 0;
  cKeyFrame mCurrentKey;
  cKeyFrame mBlendKey;
  float mStartTime = 0.0f;
  float mEndTime = 0.0f;
  float mLoopStartTime = 0.0f;
  float mLoopEndTime = 0.0f;
  float mCurrentTime = 0.0f;
  uint32_t mLastStep = 0;  // scene time, ms
  uint32_t mKeyIndex = 0;
  uint32_t mBlendKeyIndex = 0;
  uint8_t mLoops = 1;

 private:
  void advance(float seconds);
  void finishBlend();
  // The pose at a time, searched from keyIndex on; false (out untouched) when no later key exists.
  bool interpolate(float time, uint32_t& keyIndex, cKeyFrame& out) const;
};
