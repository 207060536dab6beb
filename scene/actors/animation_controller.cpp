// The animation controller: the step over the key-frame track, looping, cross-fades and clip sounds.
#include "scene/actors/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_source.h"
#include "audio/sound_manager.h"
#include "core/platform.h"
#include "core/random.h"
#include "graphics/graphics_hardware.h"
#include "scene/actors/animation_manager.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"

namespace {

// Plays key frames for a model and gives its current pose. getAnimatedKey() is the regular step:
// it measures the time since the last step on the scene clock, advances the clip time and
// interpolates between two keys, mixing in a second clip while a cross-fade runs. bindTrack() must
// supply a track first; setClip() then selects a range of it, and blendTo() starts a fade that
// finishBlend() ends by making the second clip the current one. The returned key belongs to the
// controller and is overwritten by later steps.
uint32_t sceneTime() { return kSceneManager.mLastUpdateTime; }

const char* ownerName(const cModel* owner) { return owner ? owner->mName.c_str() : ""; }

// f runs from 0 for a to 1 for b. The out key may be the same object as a, as in the cross-fade,
// because each field is read in full before it is written. The key's time is not set.
void lerpKey(const cKeyFrame& a, const cKeyFrame& b, float f, cKeyFrame& out) {
  out.mPosition = {a.mPosition.x + (b.mPosition.x - a.mPosition.x) * f,
                   a.mPosition.y + (b.mPosition.y - a.mPosition.y) * f,
                   a.mPosition.z + (b.mPosition.z - a.mPosition.z) * f};
  out.mPositionW = a.mPositionW + (b.mPositionW - a.mPositionW) * f;
  out.mRotation = a.mRotation.slerp(f, b.mRotation);
}

}  // namespace

void cAnimationController::bindTrack(cAnimationTrack* track) {
  // Restarting the step clock keeps time that passed before the binding from being played as one
  // large jump.
  mLastStep = sceneTime();
  mActiveTrack = track;
  mKeyIndex = 0;
  if (!track) return;
  mStartTime = mCurrentTime = track->mStartTime;
  mEndTime = track->mEndTime;
  mLoopStartTime = track->mLoopStartTime;
  mLoopEndTime = track->mLoopEndTime;
}

void cAnimationController::setClip(const cAnimationClip* clip) {
  mLastStep = sceneTime();
  mKeyIndex = 0;
  // A null clip resets only the step clock and the key index; the previous range and clip stay in
  // force.
  if (!clip) return;
  mStartTime = mCurrentTime = clip->mStart;
  mEndTime = clip->mEnd;
  mLoopStartTime = clip->mLoopStart;
  mLoopEndTime = clip->mLoopEnd;
  mLoops = clip->mLoops ? 1 : 0;
  mCurrentClip = clip;
  // A clip that plays once sounds at its start. A looping clip sounds in advance(), each time it
  // wraps.
  if (!clip->mLoops) playClipSound(clip);
}

// The current clip keeps playing during the fade while this one runs on its own time and key
// index. The clip is held by pointer, so it must outlive its use.
void cAnimationController::blendTo(const cAnimationClip* clip, float seconds) {
  mBlendClip = clip;
  mBlendDuration = mBlendRemaining = seconds;
  mBlendKeyIndex = 0;
  mBlending = 1;
  if (!clip) return;
  mBlendTime = clip->mStart;
  mBlendEnd = clip->mLoopEnd;
}

// Anything shorter than 1 counts as 1, so a range from 2.0 to 2.4 gives 1.0 and the result can be
// used as a divisor.
float cAnimationController::getClipLength() const { return std::max(mEndTime - mStartTime, 1.0f); }

// Needs a track of at least two keys in time order. The search only goes forward from keyIndex, so
// a caller that moves time back must reset the index.
bool cAnimationController::interpolate(float time, uint32_t& keyIndex, cKeyFrame& out) const {
  const std::vector<cKeyFrame*>& keys = *mActiveTrack;
  const auto count = static_cast<uint32_t>(keys.size());
  if (keyIndex >= count) keyIndex = 0;
  // Finds the first key later than the time. With keys at 0, 1 and 2 and a time of 1.25 that is
  // key 2, so a is key 1, b is key 2 and f is 0.25.
  uint32_t later = keyIndex;
  while (later < count && !(keys[later]->mTime > time)) ++later;
  // Past the last key the output is left untouched, so the previous pose holds.
  if (later == count) return false;
  keyIndex = later;
  // Before the first key the pair is keys 0 and 1, and the clamp of f to 0 gives the pose of key
  // 0.
  const cKeyFrame& a = *keys[later == 0 ? 0 : later - 1];
  const cKeyFrame& b = *keys[later == 0 ? 1 : later];
  const float span = b.mTime - a.mTime;
  // A time moved back behind the resumed key holds the earlier pose instead of running past it.
  const float f = std::clamp((time - a.mTime) / (span == 0.0f ? 1.0f : span), 0.0f, 1.0f);
  lerpKey(a, b, f, out);
  return true;
}

void cAnimationController::advance(float seconds) {
  const float wrap = mOwnerModel && mOwnerModel->mLoopWholeTrack ? mActiveTrack->mLoopEndTime : mLoopEndTime;
  mCurrentTime += seconds;
  if (mCurrentTime < wrap) return;
  // A clip that does not loop stops at the loop end time, not at mEndTime, and stays there.
  if (!mLoops) {
    mCurrentTime = wrap;
    return;
  }
  const float span = wrap - mLoopStartTime;
  // The overshoot carries into the next round: with a loop from 1 to 3, a time of 3.5 becomes 1.5.
  // The remainder also handles a step longer than the loop, as 7.5 becomes 1.5 too.
  mCurrentTime = std::fmod(mCurrentTime - wrap, span == 0.0f ? 1.0f : span) + mLoopStartTime;
  // Time has moved back, and interpolate() searches only forward.
  mKeyIndex = 0;
  playClipSound(mCurrentClip);
}

void cAnimationController::finishBlend() {
  // setClip() rewinds the time and key index, so both are saved and put back; the clip goes on
  // from where the fade had brought it.
  const float time = mBlendTime;
  const uint32_t index = mBlendKeyIndex;
  setClip(mBlendClip);
  mCurrentTime = time;
  mKeyIndex = index;
  mBlendClip = nullptr;
  mBlending = 0;
  mBlendRemaining = 0.0f;
}

cKeyFrame* cAnimationController::getAnimatedKey() {
  if (!mActiveTrack) return nullptr;
  // A mismatch is only logged; the step goes on with mActiveTrack.
  if (mOwnerModel && mActiveTrack != mOwnerModel->mTrack)
    cThisPlatform::log(kLogError, "mActiveTrack!=mOwnerModel->mTrack %s", ownerName(mOwnerModel));
  if (mActiveTrack->empty()) {
    cThisPlatform::log(kLogError, "ERROR in: cKeyFrame *cAnimationController::getAnimatedKey(void) for %s",
                       ownerName(mOwnerModel));
    return nullptr;
  }
  // One key leaves nothing to interpolate, and interpolate() would read a second. Clip time does
  // not advance here.
  if (mActiveTrack->size() == 1) {
    const cKeyFrame& only = *mActiveTrack->front();
    mCurrentKey.mPosition = only.mPosition;
    mCurrentKey.mPositionW = only.mPositionW;
    mCurrentKey.mRotation = only.mRotation;
    return &mCurrentKey;
  }
  const uint32_t now = sceneTime();
  // mLastStep stays unchanged on this path, so short intervals add up until they make a full step,
  // and repeated calls within one frame return the same pose.
  if (now - mLastStep < kMinimumStepMs) return &mCurrentKey;
  const float seconds = static_cast<float>(now - mLastStep) * 0.001f;
  mLastStep = now;
  advance(seconds);
  if (!mBlending) {
    interpolate(mCurrentTime, mKeyIndex, mCurrentKey);
    return &mCurrentKey;
  }
  mBlendRemaining -= seconds;
  mBlendTime += seconds;
  // The fade ends when its time is used up or when the new clip reaches its loop end, whichever
  // comes first.
  if (mBlendEnd <= mBlendTime || mBlendRemaining < 0.0f) finishBlend();
  const float duration = mBlendDuration == 0.0f ? 1.0f : mBlendDuration;
  // The weight of the new clip: with a duration of 0.5 and 0.2 remaining it is 0.6.
  const float h = mBlending ? (duration - mBlendRemaining) / duration : 1.0f;
  if (mBlending) interpolate(mBlendTime, mBlendKeyIndex, mBlendKey);
  interpolate(mCurrentTime, mKeyIndex, mCurrentKey);
  if (mBlending) lerpKey(mCurrentKey, mBlendKey, h, mCurrentKey);
  return &mCurrentKey;
}

void cAnimationController::playClipSound(const cAnimationClip* clip) {
  if (!kSoundManager.mEnabled || !clip || clip->mSounds.empty() || !mOwnerModel) return;
  const cModel* parent = mOwnerModel->mParent;
  // Only models whose direct parent is a placeholder make clip sounds.
  if (!parent || !parent->isPlaceholder()) return;
  // One of the clip's sounds is picked at random each time; a null entry plays nothing.
  cAudioSample* sample = clip->mSounds[static_cast<size_t>(crtRand()) % clip->mSounds.size()];
  cAudioSource* voice = sample ? kSoundManager.createAudioSource(sample, true, true) : nullptr;
  if (voice) {
    // The voice is placed once, before it starts, at the model's position at that moment.
    const cVector3 at = mOwnerModel->getWorldPosition();
    voice->setPosition(at.x, at.y, at.z);
    voice->play();
  } else if (kGraphicsHardware.mDebugTrace) {
    cThisPlatform::log(kLogError, "couldn't create new audio source..");
  }
}
