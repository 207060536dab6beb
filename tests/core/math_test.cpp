/*
 * Checks the quaternion, matrix, rounding, casting and random helpers against values worked out by
 * hand or with std::sin and std::cos. The quaternion tests fix the axis convention first, and the
 * matrix tests then build their rotations from fromAxisAngle, so a change of that convention shows
 * up in both groups. Float results are mostly compared within 1e-6 or 1e-5, while results that
 * must be exact, such as the last matrix column and the integer conversions, use plain equality.
 * The random tests share one generator state, which is why they seed it before reading a sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/math.h"
#include "core/random.h"

namespace {

// Compares component by component, so q and -q count as different here although they describe the
// same rotation. The tolerance of 1e-6 is only a few float steps near 1.
void expectQuaternion(const cQuaternion& q, float x, float y, float z, float w) {
  EXPECT_NEAR(q.x, x, 1e-6f);
  EXPECT_NEAR(q.y, y, 1e-6f);
  EXPECT_NEAR(q.z, z, 1e-6f);
  EXPECT_NEAR(q.w, w, 1e-6f);
}

}  // namespace

// A turn about y lands in the z component and a turn about z in the y component, while x stays in
// place. For an angle of 1.0 about {0, 1, 0} the result is (0, 0, sin 0.5, cos 0.5). The negative
// angle checks that the sign of the sine is carried through.
TEST(Quaternion, AxisAngleKeepsYAndZExchanged) {
  for (float a : {0.0f, 0.3f, 1.0f, 3.0f, -2.0f}) {
    expectQuaternion(cQuaternion::fromAxisAngle({0, 1, 0}, a), 0, 0, std::sin(a / 2), std::cos(a / 2));
    expectQuaternion(cQuaternion::fromAxisAngle({0, 0, 1}, a), 0, std::sin(a / 2), 0, std::cos(a / 2));
  }
  // The axis need not be of unit length; a zero axis gives no rotation.
  expectQuaternion(cQuaternion::fromAxisAngle({2, 0, 0}, 1.0f), std::sin(0.5f), 0, 0, std::cos(0.5f));
  expectQuaternion(cQuaternion::fromAxisAngle({0, 0, 0}, 1.0f), 0, 0, 0, 1);
}

TEST(Quaternion, NormalizeAndHamiltonProduct) {
  cQuaternion q(0, 3, 0, 4);
  // normalize works in place and also returns the result, so both the return value and q are
  // checked. The length of (0, 3, 0, 4) is 5, which gives 0.6 and 0.8.
  expectQuaternion(q.normalize(), 0, 0.6f, 0, 0.8f);
  expectQuaternion(q, 0, 0.6f, 0, 0.8f);
  cQuaternion zero(0, 0, 0, 0);
  // A zero length must not be divided by: the quaternion stays all zero, where a division would
  // give NaN and fail every comparison.
  expectQuaternion(zero.normalize(), 0, 0, 0, 0);

  // Yaw then pitch, composed with the Hamilton product of the two axis-angle quaternions.
  const float yaw = 0.7f, pitch = 0.4f;
  // Quaternions hold half angles. The product a × b has y = sy · sp; with the factors swapped that
  // term would change its sign, so the y component is what pins the order.
  const float cy = std::cos(yaw / 2), sy = std::sin(yaw / 2), cp = std::cos(pitch / 2),
              sp = std::sin(pitch / 2);
  // a = (0, 0, sy, cy), b = (sp, 0, 0, cp)
  expectQuaternion(cQuaternion::fromYawPitch(yaw, pitch), cy * sp, sy * sp, sy * cp, cy * cp);
}

TEST(Quaternion, HeadingRoundTripsThroughEulerAngles) {
  // The headings stay between -π and π, as an angle outside that range would come back as its
  // equivalent inside it and miss the comparison.
  for (float heading : {-3.0f, -1.5f, -0.2f, 0.0f, 0.5f, 1.2f, 2.9f}) {
    const cEulerAngles angles = cQuaternion::fromYawPitch(heading, 0).toEulerAngles();
    EXPECT_NEAR(angles.first, heading, 1e-5f) << heading;
    EXPECT_NEAR(angles.second, 0.0f, 1e-5f);
    EXPECT_NEAR(angles.third, 0.0f, 1e-5f);
  }
  // At the pole (e = 2(wy − zx) reaching 1) the first angle is 0 and the third +π/2.
  const float h = 0.7072f;  // just past the pole, where float rounding would otherwise decide
  // 2 × 0.7072² is about 1.0003, just over the range of an arcsine, so the result has to come from
  // the pole case and not from an unguarded asin.
  const cEulerAngles pole = cQuaternion(0, h, 0, h).toEulerAngles();
  EXPECT_EQ(pole.first, 0.0f);
  EXPECT_NEAR(pole.third, 1.5707964f, 1e-6f);
  // Negating y turns e into about -1.0003, the opposite pole, and only the sign of the third angle
  // follows.
  const cEulerAngles southPole = cQuaternion(0, -h, 0, h).toEulerAngles();
  EXPECT_NEAR(southPole.third, -1.5707964f, 1e-6f);
}

TEST(Quaternion, SlerpEndsShortestPathAndNearlyEqualInputs) {
  const cQuaternion a = cQuaternion::fromYawPitch(0.2f, 0);
  const cQuaternion b = cQuaternion::fromYawPitch(1.4f, 0);
  // The fraction comes first and the target second: 0 gives the quaternion slerp is called on, 1
  // gives the argument.
  const cQuaternion start = a.slerp(0, b);
  const cQuaternion end = a.slerp(1, b);
  expectQuaternion(start, a.x, a.y, a.z, a.w);
  expectQuaternion(end, b.x, b.y, b.z, b.w);
  // Halfway between the headings 0.2 and 1.4 is 0.8.
  EXPECT_NEAR(a.slerp(0.5f, b).toEulerAngles().first, 0.8f, 1e-5f);

  // The negated quaternion is the same rotation: slerp takes the short way, not the long one round.
  const cQuaternion negated(-b.x, -b.y, -b.z, -b.w);
  // The long way round would have its middle at 0.8 - π, about -2.34, so this fails if the sign of
  // the dot product is ignored.
  EXPECT_NEAR(a.slerp(0.5f, negated).toEulerAngles().first, 0.8f, 1e-5f);

  // Nearly equal inputs blend linearly instead of dividing by sin θ ≈ 0.
  const cQuaternion same = a.slerp(0.5f, a);
  EXPECT_FALSE(std::isnan(same.w));
  expectQuaternion(same, a.x, a.y, a.z, a.w);
}

TEST(Quaternion, RotateTowardYaw) {
  cQuaternion q = cQuaternion::fromYawPitch(1.0f, 0);
  const cQuaternion before = q;
  // A heading only 0.0005 away counts as reached: the call returns 0 and leaves the quaternion as
  // it was.
  EXPECT_EQ(q.rotateTowardYaw(1.0005f, 0.5f), 0);
  expectQuaternion(q, before.x, before.y, before.z, before.w);

  // A return of 1 means the quaternion was turned. From heading 1.0 toward 2.0 an amount of 0.5
  // ends at 1.5; the next call, with 1.0, ends on 2.0 and does not pass it.
  EXPECT_EQ(q.rotateTowardYaw(2.0f, 0.5f), 1);
  EXPECT_NEAR(q.toEulerAngles().first, 1.5f, 1e-5f);
  EXPECT_EQ(q.rotateTowardYaw(2.0f, 1.0f), 1);
  EXPECT_NEAR(q.toEulerAngles().first, 2.0f, 1e-5f);
}

TEST(Matrix, IdentityQuaternionGivesIdentityPlusTranslation) {
  cMatrix4 m;
  const cVector3 t(4, 5, 6);
  m.fromRotationTranslation({0, 0, 0, 1}, &t);
  cMatrix4 expected;
  expected.setIdentity();
  // The translation sits in elements 12 to 14, the fourth row, as row vectors need it.
  expected.m[12] = 4, expected.m[13] = 5, expected.m[14] = 6;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected.m[i]) << i;
  // The same matrix is used again on purpose: a null translation has to write zeros over the 4, 5,
  // 6 left by the first call, not skip those elements.
  m.fromRotationTranslation({0, 0, 0, 1}, nullptr);
  EXPECT_EQ(m.m[12], 0.0f);
  EXPECT_EQ(m.m[15], 1.0f);
}

TEST(Matrix, RotationAboutYAndPointTransform) {
  // Row vectors: a point times the matrix; the y rotation of the quaternion convention turns x toward z.
  const float a = 0.6f;
  cMatrix4 m;
  const cVector3 t(1, 2, 3);
  m.fromRotationTranslation(cQuaternion::fromAxisAngle({0, 1, 0}, a), &t);
  const cVector3 p = m * cVector3(1, 0, 0);
  // (1, 0, 0) is rotated to (cos a, 0, sin a) and then moved by (1, 2, 3). With the opposite
  // turning direction z would be 3 - sin a.
  EXPECT_NEAR(p.x, std::cos(a) + 1, 1e-6f);
  EXPECT_NEAR(p.y, 2, 1e-6f);
  EXPECT_NEAR(p.z, std::sin(a) + 3, 1e-6f);
  // A point on the rotation axis is not turned, so (0, 1, 0) only gains the translation and
  // becomes (1, 3, 3).
  const cVector3 up = m.transformPoint({0, 1, 0});
  EXPECT_NEAR(up.x, 1, 1e-6f);
  EXPECT_NEAR(up.y, 3, 1e-6f);
  EXPECT_NEAR(up.z, 3, 1e-6f);
}

TEST(Matrix, MultiplyAffineAppliesSourceFirst) {
  cMatrix4 rotate, move;
  const cVector3 offset(10, 0, 0);
  rotate.fromRotationTranslation(cQuaternion::fromAxisAngle({0, 1, 0}, 1.1f), nullptr);
  move.fromRotationTranslation({0, 0, 0, 1}, &offset);
  // In a full 4 × 4 product this 7 would come out in out.m[3], which the last checks expect to be
  // 0.
  move.m[3] = 7;  // the last column is not read and comes out as (0, 0, 0, 1)

  // out = source × this: a point goes through the source first.
  const cMatrix4 out = rotate.multiplyAffine(move);
  const cVector3 p(1, 2, 3);
  const cVector3 direct = out * p;
  // The point is moved to (11, 2, 3) first and turned about the origin afterwards. In the other
  // order the offset of 10 would not be turned, so the two orders give clearly different points.
  const cVector3 stepwise = rotate * (move * p);
  EXPECT_NEAR(direct.x, stepwise.x, 1e-5f);
  EXPECT_NEAR(direct.y, stepwise.y, 1e-5f);
  EXPECT_NEAR(direct.z, stepwise.z, 1e-5f);
  EXPECT_EQ(out.m[3], 0.0f);
  EXPECT_EQ(out.m[7], 0.0f);
  EXPECT_EQ(out.m[11], 0.0f);
  EXPECT_EQ(out.m[15], 1.0f);
}

TEST(Helpers, RectVectorsAndRounding) {
  cRect r;
  // The last two arguments are a width and a height, but the rectangle stores edges: right = 10 +
  // 30 and bottom = 20 + 40.
  r.set(10, 20, 30, 40);
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 20);
  EXPECT_EQ(r.bottom, 60);
  EXPECT_EQ(r.right, 40);

  cVector4 target{};
  // assignVec4 both writes its target and returns the value, so one component of each is checked.
  const cVector4 copy = assignVec4(target, {1, 2, 3, 4});
  EXPECT_EQ(target.d, 4);
  EXPECT_EQ(copy.a, 1);
  cVector4 sum{};
  addVec4(sum, {1, 2, 3, 4}, {10, 20, 30, 40});
  EXPECT_EQ(sum.a, 11);
  EXPECT_EQ(sum.d, 44);

  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, where rounding to even would
  // give 2 and -2. 2147483520 is the largest float below 2^31 and must pass unchanged; 2147483648
  // is the next float and already saturates.
  struct Case {
    float value;
    int rounded;
  } cases[] = {{2.5f, 3},
               {-2.5f, -3},
               {-0.5f, -1},
               {0.5f, 1},
               {0.49f, 0},
               {-0.49f, 0},
               {1.6f, 2},
               {-1.6f, -2},
               // Outside the int range the result saturates; NaN gives 0.
               {2147483520.0f, 2147483520},
               {2147483648.0f, INT_MAX},
               {-2147483648.0f, INT_MIN},
               {-2147483904.0f, INT_MIN},
               {3.0e38f, INT_MAX},
               {-3.0e38f, INT_MIN},
               {std::numeric_limits<float>::infinity(), INT_MAX},
               {-std::numeric_limits<float>::infinity(), INT_MIN},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {-std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(roundToInt(c.value), c.rounded) << c.value;
}

TEST(Math, SaturatingCastTruncatesInsideTheRangeAndClampsOutsideIt) {
  constexpr float kInf = std::numeric_limits<float>::infinity(),
                  kNaN = std::numeric_limits<float>::quiet_NaN();
  // One value is cast to three targets with different ranges. -2.9 truncates toward zero to -2 in
  // the signed types and clamps to 0 in the unsigned one; 2147483647.5 clamps in int32_t but
  // truncates to 2147483647 in the two wider ranges. 9.3e18 lies just above 2^63, about 9.22e18,
  // so it clamps even in int64_t.
  struct Case {
    double value;
    int32_t asInt;
    uint32_t asUnsigned;
    int64_t asWide;
  } const cases[] = {
      {2.9, 2, 2u, 2},
      {-2.9, -2, 0u, -2},
      {-0.5, 0, 0u, 0},
      {2147483647.5, INT32_MAX, 2147483647u, 2147483647},
      {4294967295.0, INT32_MAX, UINT32_MAX, 4294967295},
      {4294967296.0f, INT32_MAX, UINT32_MAX, 4294967296},
      {-2147483649.0, INT32_MIN, 0u, -2147483649},
      {9.3e18, INT32_MAX, UINT32_MAX, INT64_MAX},
      {-9.3e18, INT32_MIN, 0u, INT64_MIN},
      {3.0e38f, INT32_MAX, UINT32_MAX, INT64_MAX},
      {kInf, INT32_MAX, UINT32_MAX, INT64_MAX},
      {-kInf, INT32_MIN, 0u, INT64_MIN},
      {kNaN, 0, 0u, 0},
      {-kNaN, 0, 0u, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(saturatingCast<int32_t>(c.value), c.asInt) << c.value;
    EXPECT_EQ(saturatingCast<uint32_t>(c.value), c.asUnsigned) << c.value;
    EXPECT_EQ(saturatingCast<int64_t>(c.value), c.asWide) << c.value;
  }
  EXPECT_EQ(saturatingCast<uint64_t>(1.9e19), UINT64_MAX) << "above 2^64 - 1, which rounds to 2^64";
  EXPECT_EQ(saturatingCast<size_t>(7.99f), 7u);
}

TEST(Random, WindowsGeneratorSequenceAndRange) {
  crtSrand(1);
  // The first five values after seed 1, as the Windows C runtime's rand gives them.
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(crtRand(), value);

  // Seeding again rewinds the sequence, so randomRange draws 41 and returns 2 + 41 / 32767 × 2,
  // about 2.0025.
  crtSrand(1);
  EXPECT_FLOAT_EQ(randomRange(2.0f, 4.0f), 2.0f + 41.0f / 32767.0f * 2.0f);
  crtSrand(12345);
  for (int i = 0; i < 100000; ++i) {
    const int value = crtRand();
    // ASSERT ends the test at the first value out of range instead of reporting up to 100000
    // failures.
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kCrtRandMax);
  }
  // A seed whose first value is 32767: the upper end itself comes out.
  crtSrand(0xF01BF641u);
  // 32767 / 32767 is exactly 1, so the range includes its upper end, and callers that turn the
  // result into an index must allow for that.
  EXPECT_FLOAT_EQ(randomRange(0.0f, 5.0f), 5.0f);
}
