// The entity per frame: status effects, movement along the way-points, the attached particle nodes,
// turning toward the walking direction, the animation clocks and what follows the end of a clip.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/platform.h"
#include "core/timer.h"
#include "scene/actors/animation_controller.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"

namespace {

// In radians; turn() stops once the yaw is this close to its target.
constexpr float kTurnedWithin = 0.001f;

// Into (-pi, pi].
float wrapAngle(float angle) {
  constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
  // remainder gives a value from -pi to pi, so 5.0 becomes about -1.283. The next line moves the
  // lower end to +pi, so that a half turn has a single value.
  angle = std::remainder(angle, kTwoPi);
  return angle <= -std::numbers::pi_v<float> ? angle + kTwoPi : angle;
}

// Whole milliseconds of a time span in seconds, kept inside 0..the looping duration.
int32_t milliseconds(float seconds) {
  const float ms = seconds * 1000.0f;
  // Written as a negation so that a value that is not a number also gives 0.
  if (!(ms > 0.0f)) return 0;
  // Tested before the cast, because converting a float beyond the int32_t range is undefined.
  if (ms >= static_cast<float>(cEntity::kLoopingClipDuration)) return cEntity::kLoopingClipDuration;
  return static_cast<int32_t>(ms);
}

int32_t clipDuration(const cAnimationClip* clip) {
  // A missing clip and any looping clip count as endless, so endClip leaves them running until the
  // looping duration is over.
  if (!clip || clip->mLoops) return cEntity::kLoopingClipDuration;
  return milliseconds(clip->mEnd - clip->mStart);
}

cVector4 point(float x, float y, float z) { return {x, y, z, 1.0f}; }

void place(cModel* model, const cVector4& at) {
  // Attachments are optional, so a null model is simply passed over.
  if (model) model->setPosition(at.a, at.b, at.c, 1.0f);
}

}  // namespace

// ---- particle nodes

cSG_ParticleSystem* cEntity::makeParticleNode(const std::string& templateName, bool noDistanceCull) {
  cSG_ParticleSystem* node =
      cSG_ParticleSystem::create(kParticleSystemLibrary.createSystem(templateName), noDistanceCull);
  // The caller's slot then stays null. For the shadow and the effect, placeAttachments therefore
  // tries again on the next frame.
  if (!node) return nullptr;
  node->mKeep = 1;
  node->mOwnerEntity = this;
  kSceneManager.addModel(node);
  return node;
}

// Clears whichever slot holds the node without deleting it, so that no slot points to a node that
// is gone. The loop runs over the addresses of the slots because the members themselves must be
// changed.
void cEntity::forgetParticleNode(const cSG_ParticleSystem* node) {
  for (cSG_ParticleSystem** slot : {&mShadowSystem, &mHighlightSystem, &mAnimationSystem, &mEffectSystem})
    if (*slot == node) *slot = nullptr;
}

void cEntity::createAnimationParticleSystem() {
  try {
    // A clip that names no effect leaves the running one alone; only another name or "none" ends
    // it.
    if (!mCurrentClip || mCurrentClip->mVisualEffect.empty()) return;
    delete mAnimationSystem;
    // Cleared before the new node is made, so an exception in between cannot leave a pointer to
    // the deleted one.
    mAnimationSystem = nullptr;
    if (mCurrentClip->mVisualEffect != "none")
      mAnimationSystem = makeParticleNode(mCurrentClip->mVisualEffect, false);
  } catch (...) {
    // The exception ends here so that setAnimation can still set the clip's duration and speed.
    cThisPlatform::log(kLogNetTrace, "Exception at createAnimationParticleSystem");
  }
}

void cEntity::createShadow() {
  if (mShadowType.empty() || mShadowType == "none") return;
  mShadowSystem = makeParticleNode(mShadowType, true);
}

void cEntity::setHighlightEffect(bool show, float red, float green, float blue, float alpha,
                                 const char* name) {
  // Hiding deletes the node, so showing the highlight again needs a name to build a new one.
  if (!show) {
    delete mHighlightSystem;
    mHighlightSystem = nullptr;
    return;
  }
  // An existing node is kept and only recoloured, even if another name is given.
  if (!mHighlightSystem && name) mHighlightSystem = makeParticleNode(name, true);
  if (mHighlightSystem) mHighlightSystem->setStartColour(red, green, blue, alpha);
}

// ---- animation

void cEntity::setAnimation(int id) {
  // Asking again for the current animation does not restart it, so callers may repeat the request.
  if (id == mCurrentAnimation) return;
  mCurrentAnimation = id;
  mCurrentClip = kAnimationManager.findClip(id, mAnimModelKey);
  // Without a clip the animation that plays goes on.
  if (mCurrentClip) mRootModel->blendToClip(mCurrentClip, kClipBlendSeconds);
  createAnimationParticleSystem();
  // Without a clip this is the looping duration, and the forward speed keeps its last value.
  mClipDuration = clipDuration(mCurrentClip);
  if (mCurrentClip) mForwardSpeed = mCurrentClip->mForwardSpeed;
  mClipElapsed = 0;
}

bool cEntity::playEmote(int clipId) {
  const cAnimationClip* clip = kAnimationManager.findClip(clipId, mAnimModelKey);
  // Tested before any change, so an unknown emote interrupts neither the walk nor the present
  // animation.
  if (!clip) return false;
  // The walk ends on the spot. With the old target left in place, the next moveAlongWayPoints
  // would jump the entity there.
  mMoveStart = mMoveTarget = mPosition;
  mWayPoints.clear();
  mMoveDuration = mMoveElapsed = 0;
  mCurrentAnimation = clipId;
  mCurrentClip = clip;
  mRootModel->blendTrackClip(clipId, mAnimModelKey, kClipBlendSeconds);
  mClipDuration = clipDuration(clip);
  mClipElapsed = 0;
  mLastUpdate = kSceneManager.mLastUpdateTime;
  return true;
}

// The root placeholder has no keys, so its controller is never stepped: once it has cross-faded, its
// blend target stays the clip it plays and every later clip end is handled as during a cross-fade.
void cEntity::endClip() {
  // Compared in 64 bits so that mixing signed and unsigned values cannot turn a large count into a
  // small or negative one.
  if (int64_t{mClipElapsed} < int64_t{mClipDuration}) return;
  cAnimationController* controller = mRootModel->mAnimController;
  const cAnimationClip* playing = controller->playingClip();
  if (!controller->mActiveTrack || !playing) return;
  // The jump data is read before the switch below changes which clip the controller plays.
  const int jumpId = playing->mJumpToId;
  // A negative frame means the next clip gets no explicit start time.
  const bool timed = playing->mJumpToFrame >= 0;
  const float jumpTime = static_cast<float>(playing->mJumpToFrame) / cAnimationClip::kFramesPerSecond;
  const cAnimationClip* next = kAnimationManager.findClip(jumpId, mAnimModelKey);
  if (!controller->mBlending) {
    // Outside a cross-fade the next clip replaces the old one directly, and the duration is then
    // read from the controller, which already holds the new clip.
    mRootModel->setTrackClip(jumpId, mAnimModelKey);
    if (timed) mRootModel->setAnimationTimeRecursive(jumpTime);
    mClipDuration = milliseconds(controller->getClipLength());
  } else if (jumpId != mCurrentAnimation) {
    mRootModel->blendTrackClip(jumpId, mAnimModelKey, kClipBlendSeconds);
    if (timed) {
      // The start time is set on the root and on all its descendants, so that the whole skeleton
      // enters the new clip at the same moment.
      mRootModel->mAnimController->mBlendTime = jumpTime;
      cModel::forEachDescendant(mRootModel,
                                [jumpTime](cModel* node) { node->mAnimController->mBlendTime = jumpTime; });
    }
    mClipDuration = next ? milliseconds(next->mEnd - next->mStart) : kLoopingClipDuration;
  }
  // What plays now decides the next movement's clip and speed.
  if (next) {
    mCurrentClip = next;
    mForwardSpeed = next->mForwardSpeed;
  }
  // When the jump leads to the animation already current during a cross-fade, nothing is switched:
  // the duration stays, the clock restarts and the clip runs another round.
  mCurrentAnimation = jumpId;
  mClipElapsed = 0;
}

// ---- the frame

void cEntity::moveAlongWayPoints() {
  const float elapsed = static_cast<float>(mMoveElapsed);
  if (mWayPoints.empty() || mMoveDuration == 0) {
    // Copies the whole target, so a heading set by turnTo arrives in mPosition too.
    mPosition = mMoveTarget;
    mWayPoints.clear();
    return;
  }
  // Finds the first way-point still ahead in time; t is in ms since the move began, like
  // mMoveElapsed.
  const auto next = std::find_if(mWayPoints.begin(), mWayPoints.end(),
                                 [elapsed](const cWayPoint& p) { return p.t > elapsed; });
  if (next == mWayPoints.end()) {
    // Past the last way-point before the movement's time is up: wait there, path kept, until the target
    // rule below applies. Going back to the start point would jump the walker back along its path.
    const cWayPoint& last = mWayPoints.back();
    mPosition = point(last.x, last.y, last.z);
  } else if (next == mWayPoints.begin()) {
    mPosition = point(next->x, next->y, next->z);
  } else {
    const cWayPoint& from = *(next - 1);
    const cWayPoint& to = *next;
    // The divisor cannot be zero, since from.t <= elapsed < to.t. At 300 ms between points at 200
    // and 600 ms, f is 0.25, and x going from 10 to 14 stands at 11.
    const float f = (elapsed - from.t) / (to.t - from.t);
    mPosition =
        point(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f);
    mTurning = 1;
    // The result may lie beyond pi and is wrapped in turn(). A segment along +z gives 3 pi,
    // wrapped to pi; one along +x gives 2.5 pi, wrapped to pi / 2.
    mTargetYaw = 3.0f * std::numbers::pi_v<float> - std::atan2(to.x - from.x, to.z - from.z);
  }
  // When the time is up the target wins over the sampled path, so the walk ends exactly on it.
  if (mMoveElapsed >= mMoveDuration) mPosition = mMoveTarget;
}

void cEntity::placeAttachments() {
  // The body model stays at the origin; the entity's position is given to the root and the
  // particle nodes.
  place(mBodyModel, point(0.0f, 0.0f, 0.0f));
  place(mRootModel, mPosition);
  if (!mShadowSystem) createShadow();
  place(mShadowSystem, mPosition);
  if (!mEffectSystem && !mEffectType.empty()) mEffectSystem = makeParticleNode(mEffectType, false);
  // The effect rises with the skeleton's root bone (a body without a skeleton keeps it on the ground).
  float rise = 0.0f;
  if (!mRootModel->mChildren.empty())
    rise = mRootModel->mChildren[0]->mAnimController->mCurrentKey.mPosition.y;
  // Only a tenth of the bone's height is added: with the entity at y = 2 and the bone at y = 8,
  // the effect sits at 2.8.
  place(mEffectSystem, point(mPosition.a, mPosition.b + rise * 0.1f, mPosition.c));
  place(mAnimationSystem, mPosition);
  place(mHighlightSystem, mPosition);
}

void cEntity::turn() {
  if (!mTurning) return;
  cQuaternion rotation = mRootModel->mRotation;
  const float target = wrapAngle(mTargetYaw);
  // The difference is wrapped as well, so that yaws just either side of pi count as close rather
  // than a full turn apart.
  if (std::fabs(wrapAngle(rotation.toEulerAngles().first - target)) <= kTurnedWithin) {
    mTurning = 0;
    return;
  }
  // At 60 frames a second each frame covers about a sixth of the turn; at 10 or fewer it is
  // completed at once. The lower bound of 1 avoids dividing by zero.
  const float fraction = std::min(10.0f / static_cast<float>(std::max<uint32_t>(kTimer.mFps, 1)), 1.0f);
  rotation.rotateTowardYaw(target, fraction);
  mRootModel->setRotation(rotation);
}

void cEntity::advanceClocks() {
  const uint32_t now = kSceneManager.mLastUpdateTime;
  // The unsigned difference stays right when the clock wraps past zero.
  const uint32_t step = now - mLastUpdate;
  mMoveElapsed += step;
  mClipElapsed += step;
  mLastUpdate = now;
}

void cEntity::updateBodyCorners() {
  // The corners of a hidden body keep their last values.
  if (!mBodyModel || !mBodyModel->mVisible) return;
  static constexpr float kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const cVector3 centre = mBodyModel->getWorldPosition();
  const cVector3& half = mBodyModel->mBoxHalfExtents;
  const float* w = mBodyModel->mWorld.m;
  for (int i = 0; i < 8; ++i) {
    const float a = kSigns[i][0] * half.x, b = kSigns[i][1] * half.y, c = kSigns[i][2] * half.z;
    // Elements 0-2, 4-6 and 8-10 of the matrix are the box's axes in world space, so the corners
    // follow the body's rotation.
    mBodyModel->mWorldCorners[i] = {centre.x + a * w[0] + b * w[4] + c * w[8],
                                    centre.y + a * w[1] + b * w[5] + c * w[9],
                                    centre.z + a * w[2] + b * w[6] + c * w[10]};
  }
}

void cEntity::update() {
  // Status effects end by the timer's clock, while movement and clips run on the scene's update
  // time.
  const uint32_t now = kTimer.mNow;
  for (auto effect = mStatusEffects.begin(); effect != mStatusEffects.end();) {
    // An effect is still kept at the very millisecond of its end time.
    if (effect->mEndTime >= now) {
      ++effect;
      continue;
    }
    deleteIcon(*effect);
    effect = mStatusEffects.erase(effect);
  }
  // The order matters: attachments need the new position, turn() the yaw set by the path, and
  // endClip the clip time advanced just before it. Movement thus uses the time elapsed up to the
  // previous update.
  moveAlongWayPoints();
  placeAttachments();
  turn();
  advanceClocks();
  endClip();
  updateBodyCorners();
}
