// The entity's movements as the server's commands give them: joining the scene, entering the area of
// interest and the world, standing, walking, turning, and the player's queued walk.
#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "scene/actors/animation_controller.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"

namespace {

// The movement mode that walkAtSpeed hands to sampleWalkPath.
constexpr int kWalkMode = 0;

// Null without a root model and also when the root has no controller, so callers test the result
// once instead of both.
cAnimationController* rootController(const cEntity& entity) {
  return entity.mRootModel ? entity.mRootModel->mAnimController : nullptr;
}

// An entering clip's length in ms: a clip that loops once runs until it is replaced.
int32_t enteringClipMs(const cAnimationClip* clip) {
  if (clip->mLoops == 1) return cEntity::kLoopingClipDuration;
  // A clip from 1.0 s to 2.5 s gives 1500 ms; an end before the start gives 0 rather than a
  // negative duration.
  return std::max(0, saturatingCast<int32_t>((clip->mEnd - clip->mStart) * 1000.0f));
}

}  // namespace

// ---- the clocks and the place

void cEntity::restartClocks(uint32_t moveMs) {
  mMoveDuration = moveMs;
  mMoveElapsed = mClipElapsed = 0;
  // advanceClocks adds the time since mLastUpdate, so without this the new move would start with
  // the time that passed before it.
  mLastUpdate = kSceneManager.mLastUpdateTime;
}

// Start and target coincide and no path is left, so the next moveAlongWayPoints puts the entity at
// this point. mPosition itself is not changed here.
void cEntity::standAt(const cVector4& at) {
  mMoveStart = mMoveTarget = at;
  mMoveDuration = mMoveElapsed = 0;
  mWayPoints.clear();
}

void cEntity::placeAt(const cVector4& at) {
  // Set at once, so that code reading the position before the next update already finds the new
  // place.
  mPosition = at;
  standAt(at);
}

void cEntity::turnTo(float heading) {
  // The heading goes into both ends of the move as well, because reaching the target copies all of
  // mMoveTarget, heading included, into mPosition. The model is turned over the next frames by
  // turn().
  mMoveStart.d = mMoveTarget.d = mTargetYaw = heading;
  mTurning = 1;
}

// ---- walking

// The length of the clip the root plays, in whole ms; 0 without a root or controller.
uint32_t cEntity::rootClipMs() const {
  const cAnimationController* controller = rootController(*this);
  if (!controller) return 0;
  return saturatingCast<uint32_t>(controller->getClipLength() * 1000.0f);
}

// A server's duration near 2^32 ms can make the arrival come out at 2^32 or beyond: it stays at the longest.
bool cEntity::walkAtSpeed(float speed) {
  mWayPoints.clear();
  // The path is sampled from the present position to mMoveTarget, so the target must be set before
  // this call. The result is the arrival time in ms.
  const uint32_t ms =
      saturatingCast<uint32_t>(sampleWalkPath(kWalkMode, speed, getPosition(), mMoveTarget, mWayPoints));
  // With no travel time the move gets the length of the root's clip, and false tells walkTo not to
  // blend in a walking clip.
  if (!ms) {
    mMoveDuration = rootClipMs();
    return false;
  }
  mMoveDuration = ms;
  // The clip is made to last as long as the walk, so endClip does not replace it before arrival.
  // The cap also keeps the value within the signed range.
  mClipDuration = static_cast<int32_t>(std::min<uint32_t>(ms, kLoopingClipDuration));
  mClipElapsed = 0;
  return true;
}

void cEntity::walkTo(const cVector4& to, uint32_t durationMs) {
  // The speed would divide by zero.
  if (durationMs == 0) return standAt(to);
  mMoveStart = mPosition;
  mMoveTarget = to;
  mMoveElapsed = 0;
  mLastUpdate = kSceneManager.mLastUpdateTime;
  const float dx = mMoveTarget.a - mMoveStart.a, dz = mMoveTarget.c - mMoveStart.c;
  // Ground speed in units per second, height left out: 3 along x and 4 along z in 2000 ms give 5 *
  // 1000 / 2000 = 2.5. The move's final duration comes from the sampled path, not from durationMs.
  const float speed = std::sqrt(dx * dx + dz * dz) * 1000.0f / static_cast<float>(durationMs);
  if (!walkAtSpeed(speed)) return;
  const cAnimationController* controller = rootController(*this);
  // A clip that already plays is not blended in again, so repeated walk commands do not restart
  // it.
  if (controller && mCurrentClip && controller->playingClip() != mCurrentClip)
    mRootModel->blendToClip(mCurrentClip, kClipBlendSeconds);
}

// The front of the queue is the point last handed out; it is dropped and the one behind it
// returned, still queued. From A, B, C the calls give B, then C, then nothing, and the last call
// empties the queue.
std::optional<std::pair<float, float>> cEntity::nextQueuedWayPoint() {
  if (mWayPointQueue.size() < 2) {
    mWayPointQueue.clear();
    return std::nullopt;
  }
  mWayPointQueue.pop_front();
  return mWayPointQueue.front();
}

// ---- entering

void cEntity::enterScene(uint32_t serverId) {
  setServerId(serverId);
  if (mBodyModel) mBodyModel->mOwnerEntity = this;
  kSceneManager.addModel(mRootModel);
  if (mBodyModel) kSceneManager.addModel(mBodyModel);
  // This is only a neutral state: an update before enterArea, enterWorldAt or another placement
  // would move the entity to the origin.
  mMoveStart = mMoveTarget = {0.0f, 0.0f, 0.0f, 1.0f};
  mMoveDuration = mMoveElapsed = mClipElapsed = 0;
  mClipDuration = 0;
  mCurrentAnimation = 0;
  mLastUpdate = kSceneManager.mLastUpdateTime;
}

void cEntity::enterArea(const cVector4& from, const cVector4& to, uint32_t travelMs, uint32_t animation) {
  // The clocks, both ends of the move and the position must be set before startEntryAnimation,
  // which reads them for the heading and the path.
  restartClocks(travelMs);
  mMoveStart = mPosition = from;
  mMoveTarget = to;
  startEntryAnimation(animation);
}

void cEntity::startEntryAnimation(uint32_t animation) {
  cAnimationController* controller = rootController(*this);
  // A character entering with animation 0 keeps the clip its controller already has, and
  // mCurrentAnimation stays as it was.
  if (mTypeCode < kFirstNonCharacterType && animation == 0) {
    if (controller && controller->mCurrentClip) mRootModel->setClip(controller->mCurrentClip);
  } else {
    mCurrentAnimation = static_cast<int32_t>(animation);
  }
  if (!mRootModel) return;
  cQuaternion rotation = mRootModel->mRotation;
  // Fraction 1 completes the turn at once, unlike the gradual steps of turn().
  rotation.rotateTowardYaw(mMoveStart.d, 1.0f);
  mRootModel->setRotation(rotation);
  mRootModel->blendTrackClip(mCurrentAnimation, mAnimModelKey, kClipBlendSeconds);
  if (controller && controller->playingClip()) {
    // Speed and duration follow the clip that really plays after the blend, which need not be the
    // requested one.
    mCurrentClip = controller->playingClip();
    mForwardSpeed = mCurrentClip->mForwardSpeed;
    mClipDuration = enteringClipMs(mCurrentClip);
  }
  // An entity that stands, or whose clip has no forward speed, needs no path. The negated test
  // also stops a speed that is not a number.
  if (mMoveDuration == 0 || !(mForwardSpeed > 0.0f)) return;
  // The clip's own speed now sets the duration, replacing the travel time passed to enterArea.
  walkAtSpeed(mForwardSpeed);
}

void cEntity::enterWorldAt(const cVector4& at, int animation) {
  placeAt(at);
  mCurrentAnimation = animation;
  if (mRootModel) {
    mRootModel->setPosition(at.a, at.b, at.c, 1.0f);
    // The clip is set directly, without a cross-fade, since there is no earlier pose to blend from
    // on entering.
    mRootModel->setTrackClip(animation, mAnimModelKey);
    const cAnimationController* controller = rootController(*this);
    mCurrentClip = controller ? controller->mCurrentClip : nullptr;
    if (mCurrentClip) {
      mForwardSpeed = mCurrentClip->mForwardSpeed;
      mClipDuration = saturatingCast<int32_t>((mCurrentClip->mEnd - mCurrentClip->mStart) * 1000.0f);
    }
  }
  mClipElapsed = 0;
  mLastUpdate = kSceneManager.mLastUpdateTime;
}
