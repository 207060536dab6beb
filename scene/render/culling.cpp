/*
 * Decides whether a model's box can be seen, first by the view volume and then by what earlier
 * models cover. Both tests use planes whose positive side is inside, and compare the box centre's
 * distance with the box's radius along the plane normal. An occluder is built by classifying the
 * eye against a box, looking up the silhouette for that region and laying planes through the eye
 * and the silhouette's edges. The occluder list starts empty at reset and grows as models are
 * tested, so the order of the tests decides what can hide what.
 */
#include "scene/render/culling.h"

#include <cmath>

#include "scene/graph/model.h"

namespace cull {

namespace {

// Region code (0..56) -> silhouette row, -1 for codes with no silhouette.
constexpr int kRowOfCode[57] = {
    -1, 0,  1,  6,  2,  7,  10, 18, 3,  -1, 11, -1, 13, -1, 19, -1, 4,  8,  -1,
    -1, 14, 22, -1, -1, 15, -1, -1, -1, 23, -1, -1, -1, 5,  9,  12, 21, -1, -1,
    -1, -1, 16, -1, 20, -1, -1, -1, -1, -1, 17, 25, -1, -1, -1, -1, -1, -1, 24,
};

// Row -> box corners of the silhouette, in order around it (only the first n are used).
constexpr int kSilhouette[26][6] = {
    {4, 0, 3, 7, 0, 0}, {0, 1, 2, 3, 0, 0}, {4, 5, 1, 0, 0, 0}, {1, 5, 6, 2, 0, 0}, {5, 4, 7, 6, 0, 0},
    {6, 7, 3, 2, 0, 0}, {7, 4, 0, 1, 2, 3}, {5, 1, 0, 3, 7, 4}, {6, 5, 4, 0, 3, 7}, {4, 0, 3, 2, 6, 7},
    {2, 3, 0, 4, 5, 1}, {3, 0, 1, 5, 6, 2}, {0, 1, 2, 6, 7, 3}, {6, 2, 1, 0, 4, 5}, {1, 0, 4, 7, 6, 5},
    {2, 1, 5, 4, 7, 6}, {7, 3, 2, 1, 5, 6}, {5, 4, 7, 3, 2, 6}, {4, 5, 1, 2, 3, 7}, {3, 0, 4, 5, 6, 2},
    {0, 1, 5, 6, 7, 3}, {0, 1, 2, 6, 7, 4}, {1, 0, 3, 7, 6, 5}, {1, 0, 4, 7, 6, 2}, {2, 1, 5, 4, 7, 3},
    {6, 5, 4, 0, 3, 2},
};

cVector3 sub(const cVector3& a, const cVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(const cVector3& a, const cVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
cVector3 cross(const cVector3& a, const cVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
cVector3 absOf(const plane& p) { return {std::fabs(p.a), std::fabs(p.b), std::fabs(p.c)}; }

// The plane through a point with a unit normal; false for a zero normal.
bool planeThrough(const cVector3& point, cVector3 normal, plane& out) {
  // The negated comparison also rejects a NaN length. The point itself evaluates to 0: normal (0,
  // 0, 2) through (0, 0, 5) becomes (0, 0, 1, -5).
  const float length = std::sqrt(dot(normal, normal));
  if (!(length > 0.0f)) return false;
  normal = {normal.x / length, normal.y / length, normal.z / length};
  out = {normal.x, normal.y, normal.z, -dot(normal, point)};
  return true;
}

// The radius of a box projected on a plane's normal; rows: the box's axes.
float projectedRadius(const plane& p, const cVector3& half, const float* rows) {
  // Sums each half extent times its axis's share of the normal. An unrotated box of half extents
  // (1, 2, 3) against the normal (0.6, 0.8, 0) gives 0.6 + 1.6 = 2.2. Scale in the rows enlarges
  // the radius with it.
  float r = 0.0f;
  const float h[3] = {half.x, half.y, half.z};
  for (int k = 0; k < 3; ++k)
    r += h[k] * std::fabs(rows[k * 3] * p.a + rows[k * 3 + 1] * p.b + rows[k * 3 + 2] * p.c);
  return r;
}

// The whole box lies on the positive side of the plane.
bool boxInside(const plane& p, const cVector3& centre, const cVector3& half, const float* rows) {
  // A box that just touches the plane still counts as inside.
  return projectedRadius(p, half, rows) <= p.dot(centre);
}

}  // namespace

void frustum::setFromMatrix(const cMatrix4& m, bool normalise) {
  auto column = [&m](int c) { return plane{m.m[c], m.m[4 + c], m.m[8 + c], m.m[12 + c]}; };
  auto add = [](const plane& x, const plane& y, float sign) {
    return plane{x.a + sign * y.a, x.b + sign * y.b, x.c + sign * y.c, x.d + sign * y.d};
  };
  // Multiplying a row vector by the matrix makes each column yield one clip component. The volume
  // is -w <= x <= w, -w <= y <= w and 0 <= z <= w, so x >= -w becomes column 4 + column 1, while
  // the near plane is column 3 alone.
  const plane k1 = column(0), k2 = column(1), k3 = column(2), k4 = column(3);
  mPlanes[0] = add(k4, k1, 1.0f);
  mPlanes[1] = add(k4, k1, -1.0f);
  mPlanes[2] = k3;
  mPlanes[3] = add(k4, k3, -1.0f);
  mPlanes[4] = add(k4, k2, -1.0f);
  mPlanes[5] = add(k4, k2, 1.0f);
  for (int i = 0; i < 6; ++i) {
    plane& p = mPlanes[i];
    const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    // d is divided too, which makes plane values true distances. The box tests also work without
    // this, as distance and radius then scale alike.
    if (normalise && length > 0.0f) p = {p.a / length, p.b / length, p.c / length, p.d / length};
    mAbsNormals[i] = absOf(p);
  }
  mValid = 1;
}

int frustum::testBox(const cVector3& centre, const cVector3& half) const {
  // Until a matrix has been set, everything counts as outside.
  if (!mValid) return kOutside;
  int answer = kInside;
  for (int i = 0; i < 6; ++i) {
    const float r = mAbsNormals[i].x * half.x + mAbsNormals[i].y * half.y + mAbsNormals[i].z * half.z;
    const float s = mPlanes[i].dot(centre);
    // With r = 2, a centre at -3 is wholly outside, at 1 it crosses and at 2 it is inside. One
    // plane is enough to reject, but a box beyond a corner of the volume may pass every single
    // plane and be reported as intersecting.
    if (s < -r) return kOutside;
    if (s < r) answer = kIntersecting;
  }
  return answer;
}

int frustum::testOrientedBox(const cVector3& centre, const cVector3& half, const float* rotation) const {
  if (!mValid) return kOutside;
  int answer = kInside;
  for (const plane& p : mPlanes) {
    // The stored absolute normals fit only boxes aligned with the world axes, so the radius is
    // worked out here from the box's own axes.
    const float r = projectedRadius(p, half, rotation);
    const float s = p.dot(centre);
    if (s < -r) return kOutside;
    if (s < r) answer = kIntersecting;
  }
  return answer;
}

int occluder::regionCode(const cVector3& eye, const cVector3* c) {
  int code = 0;
  // Each pair: the axis vector from the far corner to corner 0, the far corner, and the bits of the two
  // sides.
  const struct {
    int far;
    int nearBit;
    int farBit;
  } pairs[3] = {{1, 1, 8}, {4, 2, 16}, {3, 4, 32}};
  for (const auto& pair : pairs) {
    const cVector3 axis = sub(c[0], c[pair.far]);
    // At most one bit is set per axis, so the highest code is 8 + 16 + 32 = 56, the last entry of
    // kRowOfCode. With corner 0 at x = 1 and the far corner at x = -1, an eye at x = 3 sets the
    // near bit and one at x = 0 sets neither.
    if (dot(axis, sub(eye, c[0])) > 0.0f)
      code |= pair.nearBit;
    else if (dot(axis, sub(eye, c[pair.far])) <= 0.0f)
      code |= pair.farBit;
  }
  return code;
}

bool occluder::build(const cVector3& eye, const cModel& model) {
  const cVector3* c = model.mOccluderCorners;
  mRegion = regionCode(eye, c);
  mCount = 0;
  mFaceCount = 0;
  // Leaves mCount at 0, which hides treats as covering nothing.
  if (mRegion == 0 || mRegion >= 57 || kRowOfCode[mRegion] < 0) return false;
  const int* row = kSilhouette[kRowOfCode[mRegion]];
  int bits = 0;
  for (int bit : {1, 2, 4, 8, 16, 32})
    if (mRegion & bit) ++bits;
  // An eye facing one side sees a four-cornered outline; facing two or three sides it sees six
  // corners. Code 1 takes row 0 with corners 4, 0, 3, 7; code 3 takes row 6 with all six entries.
  const int n = bits == 1 ? 4 : 6;
  for (int i = 0; i < n; ++i) {
    // The modulo closes the outline. The direction around the row sets which side of each plane is
    // positive, so reversing a row would turn the pyramid inside out.
    const cVector3 a = sub(c[row[i]], eye), b = sub(c[row[(i + 1) % n]], eye);
    plane& p = mPlanes[mCount];
    // An edge in line with the eye spans no plane; it is skipped and its slot is reused.
    if (!planeThrough(eye, cross(a, b), p)) continue;
    mAbsNormals[mCount++] = absOf(p);
  }
  // The faces the eye sees, facing away from it: only what lies behind them is hidden.
  const struct {
    int bit;
    int through;
    int other;
  } faces[6] = {{1, 0, 1}, {8, 1, 0}, {2, 0, 4}, {16, 4, 0}, {4, 0, 3}, {32, 3, 0}};
  for (const auto& face : faces) {
    if (!(mRegion & face.bit) || mFaceCount >= 3) continue;
    if (planeThrough(c[face.through], sub(c[face.other], c[face.through]), mFaces[mFaceCount])) ++mFaceCount;
  }
  return mCount > 0;
}

bool occluder::hides(const cModel& model) const {
  // Without this check an occluder with no planes would pass both loops and hide everything.
  if (mCount == 0) return false;
  const cVector3 centre = model.getWorldPosition();
  const float rows[9] = {model.mWorld.m[0], model.mWorld.m[1], model.mWorld.m[2],
                         model.mWorld.m[4], model.mWorld.m[5], model.mWorld.m[6],
                         model.mWorld.m[8], model.mWorld.m[9], model.mWorld.m[10]};
  // The whole box must lie within every side plane and behind every visible face; the side planes
  // alone would also accept a box between the eye and the occluder.
  for (int i = 0; i < mCount; ++i)
    if (!boxInside(mPlanes[i], centre, model.mBoxHalfExtents, rows)) return false;
  for (int i = 0; i < mFaceCount; ++i)
    if (!boxInside(mFaces[i], centre, model.mBoxHalfExtents, rows)) return false;
  return true;
}

// Old occluders stay in the array and are overwritten as the count grows again. Call it before a
// frame's tests, because the planes hold only for the eye they were built from.
void occlusion::reset(const cVector3& eye) {
  mEye = eye;
  mCurrent = 0;
  mCount = 0;
}

bool occlusion::test(const cModel& model) {
  if (mCount > kLimit) return true;
  for (mCurrent = 0; mCurrent < mCount; ++mCurrent)
    if (mOccluders[mCurrent].hides(model)) return true;
  // Only a model that is not hidden itself becomes an occluder, and only for models tested after
  // it. When build fails the count stays, so the next occluder takes the same slot.
  if (model.mOccluder && mCount < kCapacity && mOccluders[mCount].build(mEye, model)) ++mCount;
  return false;
}

}  // namespace cull
