// Culling: the camera's view volume against boxes, and occluders (pyramids of planes from the eye through a
// house's silhouette) that hide what lies wholly behind them.
#pragma once

#include <cstdint>

#include "core/math.h"

class cModel;

namespace cull {

struct plane {
  float a, b, c, d;
  float dot(const cVector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

// Box test answers.
enum : int { kOutside = 0, kIntersecting = 1, kInside = 2 };

class frustum {
 public:
  virtual ~frustum() = default;
  // Planes from the columns of view x projection (row vectors): left, right, near, far, top, bottom.
  void setFromMatrix(const cMatrix4& m, bool normalise);
  int testBox(const cVector3& centre, const cVector3& halfExtents) const;
  // rotation: the rows of the box's axes, 3 x 3.
  int testOrientedBox(const cVector3& centre, const cVector3& halfExtents, const float* rotation) const;

  uint8_t mValid = 0;
  plane mPlanes[6] = {};
  cVector3 mAbsNormals[6] = {};
};

class occluder {
 public:
  virtual ~occluder() = default;
  // false when the eye is inside the model's occluder box (no silhouette).
  bool build(const cVector3& eye, const cModel& model);
  bool hides(const cModel& model) const;
  // The region code of an eye against eight box corners (bits 1/8 along -/+ the first axis, 2/16 along the
  // third, 4/32 along the second); 0 inside.
  static int regionCode(const cVector3& eye, const cVector3* corners);

  int mRegion = 0;
  int mCount = 0;
  plane mPlanes[6] = {};
  cVector3 mAbsNormals[6] = {};
  // The box faces that look at the eye, so only the volume behind the box hides.
  int mFaceCount = 0;
  plane mFaces[3] = {};
};

class occlusion {
 public:
  static constexpr int kCapacity = 8000;
  // More occluders than this in one frame and everything tested afterwards counts as hidden.
  static constexpr int kLimit = 7998;

  virtual ~occlusion() = default;
  void reset(const cVector3& eye);
  bool test(const cModel& model);

  float mScale = 1.0f;
  cVector3 mEye{0.0f, 0.0f, 0.0f};
  int mCurrent = 0;
  int mCount = 0;
  occluder mOccluders[kCapacity];
};

}  // namespace cull

extern cull::occlusion kOcclusion;
