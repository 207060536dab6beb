/*
 * Turns a clip and a phase into one pose, built afresh on each call: a cPoser starts with identity
 * rotations, a clip function adds turns bone by bone and sets the root offset, and pose() hands
 * out the result. Angles are in radians and relative to the parent bone, so a turn also carries
 * the bones below it; the arms hang from the neck. Cyclic motion uses whole sine turns, so phase 1
 * meets phase 0, while single movements run through ease and bump, which clamp their part of the
 * phase.
 */
#include "character_poses.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace characters {

namespace {

constexpr float kTurn = 6.2831853f;

// Eases 0..1 in and out.
float ease(float t) {
  // Clamping lets callers pass a shifted and scaled phase: ease((t - 0.45f) / 0.2f) stays 0 before
  // 0.45 and 1 after 0.65.
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
// 0 at both ends of 0..1, 1 in the middle.
float bump(float t) { return std::sin(3.1415927f * std::clamp(t, 0.0f, 1.0f)); }

class cPoser {
 public:
  explicit cPoser(const cSkeleton& skeleton) : mSkeleton(skeleton) {
    // One identity rotation per bone, so a bone that no clip function turns keeps its bind pose.
    mPose.rotations.resize(skeleton.bones.size());
  }
  // Adds a rotation after what the bone has.
  void turn(const std::string& bone, const cRotation& r) {
    // A bone the skeleton lacks makes index throw; the wolf's clips therefore need a skeleton with
    // a tail.
    cRotation& current = mPose.rotations[static_cast<size_t>(mSkeleton.index("bip_" + bone))];
    current = current * r;
  }
  // Replaces the offset instead of adding to it, so a clip must give its whole offset in one call.
  void root(cV offset) { mPose.rootOffset = offset; }
  cPose pose() const { return mPose; }

 private:
  const cSkeleton& mSkeleton;
  cPose mPose;
};

// ---- two legs

void humanIdle(cPoser& p, float t) {
  const float breath = std::sin(kTurn * t);
  p.turn("spine1", rotX(-0.03f * breath));
  p.turn("head", rotY(0.15f * std::sin(kTurn * t)));
  p.turn("upperarm_l", rotZ(-0.1f));
  p.turn("upperarm_r", rotZ(0.1f));
  p.turn("forearm_l", rotX(0.15f));
  p.turn("forearm_r", rotX(0.15f));
  p.root({0, -0.03f * (1.0f - breath), 0});
}

// A stride: legs swinging opposite, each knee bending as its leg passes forward, arms against the legs.
void humanStride(cPoser& p, float t, float swing, float knee, float elbow, float lean, float bob) {
  const float s = std::sin(kTurn * t), c = std::cos(kTurn * t);
  p.turn("thigh_l", rotX(swing * s));
  p.turn("thigh_r", rotX(-swing * s));
  // The cosine is positive while the left leg moves forward, so the knee folds on that half only;
  // the constant 0.1 keeps it from going quite straight. At a walk the calf's turn ranges from
  // -0.1 to -0.85.
  p.turn("calf_l", rotX(-0.1f - knee * std::max(0.0f, c)));
  p.turn("calf_r", rotX(-0.1f - knee * std::max(0.0f, -c)));
  p.turn("foot_l", rotX(0.25f * s));
  p.turn("foot_r", rotX(-0.25f * s));
  p.turn("upperarm_l", rotZ(-0.08f) * rotX(-0.8f * swing * s));
  p.turn("upperarm_r", rotZ(0.08f) * rotX(0.8f * swing * s));
  p.turn("forearm_l", rotX(elbow));
  p.turn("forearm_r", rotX(elbow));
  // The pelvis brings the hip of the leading leg forward; spine1 turns back by slightly more, 0.15
  // against 0.12, so the chest counters it.
  p.turn("pelvis", rotY(0.12f * s));
  p.turn("spine", rotX(-lean));
  p.turn("spine1", rotY(-0.15f * s));
  // The absolute sine dips the body twice per cycle, at t = 0.25 and 0.75, when the legs are
  // furthest apart.
  p.root({0, -bob * std::fabs(s), 0});
}

void humanAttack(cPoser& p, float t) {
  // Raise the sword overhead, strike down in front, come back.
  const float raise = t < 0.45f ? ease(t / 0.45f) * 2.7f : 2.7f - ease((t - 0.45f) / 0.2f) * 2.3f;
  // The pieces meet at their borders, 2.7 at t = 0.45, 0.4 at 0.65 and 0 at 1; change one end
  // value without its neighbour and the arm jumps.
  const float arm = t < 0.65f ? raise : 0.4f * (1.0f - ease((t - 0.65f) / 0.35f));
  p.turn("upperarm_r", rotZ(0.15f) * rotX(arm));
  p.turn("forearm_r", rotX(0.3f));
  // Three clamped eases add up: -0.35 with the sword raised, +0.35 at t = 0.75 and 0 again at the
  // end.
  const float twist =
      -0.35f * ease(t / 0.45f) + 0.7f * ease((t - 0.45f) / 0.3f) - 0.35f * ease((t - 0.75f) / 0.25f);
  p.turn("spine1", rotY(twist));
  p.turn("upperarm_l", rotX(0.6f));
  p.turn("forearm_l", rotX(0.9f));
  const float step = bump(t);
  p.turn("thigh_l", rotX(0.45f * step));
  p.turn("calf_l", rotX(-0.3f * step));
  p.turn("thigh_r", rotX(-0.2f * step));
  p.root({0, -0.25f * step, -0.3f * step});
}

// Falls on its back: the root tips by just under a quarter turn while the hips sink to 0.4 above
// the ground. The move is over at t = 0.85 and the body then lies still.
void humanDie(cPoser& p, float t, float hipHeight) {
  const float e = ease(t / 0.85f);
  p.turn("root", rotX(1.48f * e));
  p.root({0, -(hipHeight - 0.4f) * e, 0.4f * e});
  p.turn("thigh_l", rotX(0.35f * e));
  p.turn("thigh_r", rotX(0.15f * e));
  p.turn("calf_l", rotX(-0.6f * e));
  p.turn("calf_r", rotX(-0.3f * e));
  p.turn("upperarm_l", rotZ(-1.3f * e));
  p.turn("upperarm_r", rotZ(1.1f * e));
  p.turn("head", rotY(0.5f * e));
}

void humanSit(cPoser& p, float t, float hipHeight) {
  const float breath = std::sin(kTurn * t);
  p.root({0, -(hipHeight - 0.45f), 0.3f});
  for (const char* side : {"_l", "_r"}) {
    const std::string s = side;
    // The leg's three turns nearly cancel, 1.45 - 2.0 + 0.5 = -0.05, so the foot stays almost
    // level.
    p.turn("thigh" + s, rotX(1.45f));
    p.turn("calf" + s, rotX(-2.0f));
    p.turn("foot" + s, rotX(0.5f));
    p.turn("upperarm" + s, rotX(0.55f));
    p.turn("forearm" + s, rotX(0.85f));
  }
  p.turn("spine", rotX(0.2f));
  p.turn("spine1", rotX(-0.03f * breath));
}

// Rising from a kneel, the right hand raised in greeting.
void humanEnter(cPoser& p, float t, float hipHeight) {
  // Falls from 1 to 0 by t = 0.6. The left thigh and calf turn by opposite amounts, which keeps
  // that shin upright while the right leg folds under.
  const float kneel = 1.0f - ease(t / 0.6f);
  p.root({0, -0.45f * hipHeight * kneel, 0});
  p.turn("thigh_l", rotX(1.5f * kneel));
  p.turn("calf_l", rotX(-1.5f * kneel));
  p.turn("thigh_r", rotX(0.3f * kneel));
  p.turn("calf_r", rotX(-2.0f * kneel));
  p.turn("spine", rotX(0.5f * kneel));
  // The greeting begins before the rise has ended, peaks at t = 0.725 and returns to 0, fading the
  // forearm's shake with it.
  const float wave = bump((t - 0.45f) / 0.55f);
  p.turn("upperarm_r", rotZ(2.5f * wave));
  p.turn("forearm_r", rotX(0.4f * wave * std::sin(3 * kTurn * t)));
}

// ---- four legs

// At a walk the diagonal legs go together, at a gallop the fore and the hind pairs; a knee or hock bends
// while its leg swings forward.
void wolfGait(cPoser& p, float t, bool gallop) {
  const float s = std::sin(kTurn * t), c = std::cos(kTurn * t);
  const float swing = gallop ? 0.75f : 0.45f;
  // The sine places each leg and the cosine below tells whether it moves forward; both need the
  // same sign for a leg, or its joint bends on the back swing.
  const float foreLeft = s, foreRight = gallop ? s : -s, hindLeft = -s, hindRight = gallop ? -s : s;
  const float foreLeftGoes = c, foreRightGoes = gallop ? c : -c, hindLeftGoes = -c,
              hindRightGoes = gallop ? -c : c;
  p.turn("upperarm_l", rotX(swing * foreLeft));
  p.turn("upperarm_r", rotX(swing * foreRight));
  p.turn("thigh_l", rotX(swing * hindLeft));
  p.turn("thigh_r", rotX(swing * hindRight));
  p.turn("forearm_l", rotX(-0.6f * std::max(0.0f, foreLeftGoes)));
  p.turn("forearm_r", rotX(-0.6f * std::max(0.0f, foreRightGoes)));
  // The hock bends the opposite way to the foreleg's knee, hence the positive sign.
  p.turn("calf_l", rotX(0.5f * std::max(0.0f, hindLeftGoes)));
  p.turn("calf_r", rotX(0.5f * std::max(0.0f, hindRightGoes)));
  p.turn("tail", rotY(0.35f * s));
  p.turn("spine", rotX((gallop ? 0.15f : 0.03f) * s));
  p.turn("neck", rotX(0.08f * c));
  p.root({0, -(gallop ? 0.25f : 0.06f) * std::fabs(s), 0});
}

void wolfPoseOf(cPoser& p, eClip clip, float t) {
  switch (clip) {
    case kIdle:
      p.turn("tail", rotY(0.45f * std::sin(2 * kTurn * t)));
      p.turn("head", rotY(0.25f * std::sin(kTurn * t)));
      p.turn("spine1", rotX(0.02f * std::sin(kTurn * t)));
      break;
    case kWorldEntry: {  // a bow with the forelegs stretched out
      const float b = bump(t);
      p.turn("root", rotX(-0.35f * b));
      p.turn("upperarm_l", rotX(0.9f * b));
      p.turn("upperarm_r", rotX(0.9f * b));
      p.turn("tail", rotY(0.5f * std::sin(3 * kTurn * t)));
      break;
    }
    case kWalk: wolfGait(p, t, false); break;
    case kRun: wolfGait(p, t, true); break;
    case kAttack: {  // a lunge and a bite
      // The lunge peaks at t = 0.35 and is over at 0.7; bump's clamp holds the rest of the clip
      // still.
      const float b = bump(t / 0.7f);
      p.root({0, -0.2f * b, -1.3f * b});
      p.turn("neck", rotX(0.45f * b));
      p.turn("upperarm_l", rotX(0.6f * b));
      p.turn("upperarm_r", rotX(0.5f * b));
      p.turn("thigh_l", rotX(-0.4f * b));
      p.turn("thigh_r", rotX(-0.4f * b));
      break;
    }
    case kDie: {
      const float e = ease(t / 0.8f);
      p.turn("root", rotZ(1.5f * e));
      // The root ends at 2.1 - 1.45 = 0.65 above the ground, with the body rolled onto its left
      // side.
      p.root({0, -1.45f * e, 0});
      p.turn("neck", rotX(-0.3f * e));
      p.turn("tail", rotY(0.6f * e));
      break;
    }
    case kSit:
      p.turn("root", rotX(0.55f));
      p.root({0, -0.45f, 0.2f});
      p.turn("thigh_l", rotX(1.2f));
      p.turn("thigh_r", rotX(1.2f));
      p.turn("calf_l", rotX(-1.9f));
      p.turn("calf_r", rotX(-1.9f));
      // The forelegs also inherit the root's and the neck's turns: 0.55 - 0.45 - 0.55 leaves them
      // at -0.45 overall.
      p.turn("upperarm_l", rotX(-0.55f));
      p.turn("upperarm_r", rotX(-0.55f));
      p.turn("neck", rotX(-0.45f));
      p.turn("tail", rotY(0.2f * std::sin(kTurn * t)));
      break;
    case kClipCount: break;
  }
}

}  // namespace

cPose humanPose(const cSkeleton& skeleton, eClip clip, float t) {
  cPoser p(skeleton);
  // Relies on the root being the first bone; its height scales with the figure, 3.0 at a height of
  // 5.8.
  const float hip = skeleton.bones[0].joint.y;
  switch (clip) {
    case kIdle: humanIdle(p, t); break;
    case kWorldEntry: humanEnter(p, t, hip); break;
    case kWalk: humanStride(p, t, 0.55f, 0.75f, 0.25f, 0.04f, 0.12f); break;
    case kRun: humanStride(p, t, 0.9f, 1.5f, 1.3f, 0.28f, 0.3f); break;
    case kAttack: humanAttack(p, t); break;
    case kDie: humanDie(p, t, hip); break;
    case kSit: humanSit(p, t, hip); break;
    case kClipCount: break;
  }
  return p.pose();
}

cPose wolfPose(const cSkeleton& skeleton, eClip clip, float t) {
  cPoser p(skeleton);
  wolfPoseOf(p, clip, t);
  return p.pose();
}

}  // namespace characters
