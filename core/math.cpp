/*
 * Does the vector, quaternion and matrix arithmetic of the program, plus two scalar helpers. A yaw
 * and pitch become a quaternion, slerp blends it toward another, and a matrix built from the
 * result moves points; toEulerAngles leads back to angles. The exchanged y and z parts run through
 * the construction, angle and matrix formulas, so a change to one must be matched in the others.
 */
#include "core/math.h"

#include <climits>
#include <cmath>
#include <limits>

#include "core/random.h"

cVector4 assignVec4(cVector4& target, const cVector4& source) {
  target = source;
  return target;
}

// The braces build the whole sum before the assignment, so result may be the same object as x or
// y.
void addVec4(cVector4& result, const cVector4& x, const cVector4& y) {
  result = {x.a + y.a, x.b + y.b, x.c + y.c, x.d + y.d};
}

cQuaternion cQuaternion::fromAxisAngle(const cVector3& axis, float angle) {
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  // The negated test also catches a NaN length; the result is then the quaternion of no rotation.
  if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 1.0f};
  const float s = std::sin(angle * 0.5f) / length;
  return {axis.x * s, axis.z * s, axis.y * s, std::cos(angle * 0.5f)};
}

cQuaternion cQuaternion::fromYawPitch(float yaw, float pitch) {
  const cQuaternion a = fromAxisAngle({0.0f, 1.0f, 0.0f}, yaw);
  const cQuaternion b = fromAxisAngle({1.0f, 0.0f, 0.0f}, pitch);
  // The product a × b. With half angles Y and P it comes to (cos Y sin P, sin Y sin P, sin Y cos
  // P, cos Y cos P).
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,  //
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,  //
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

cVector3 cVector3::normalize() {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.0f) {
    x /= length;
    y /= length;
    z /= length;
  }
  return *this;
}

cQuaternion cQuaternion::normalize() {
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  if (length > 0.0f) {
    x /= length;
    y /= length;
    z /= length;
    w /= length;
  }
  return *this;
}

cEulerAngles cQuaternion::toEulerAngles() const {
  constexpr float kHalfPi = 1.57079632679489661923f;
  // e is the sine of the third angle; for a result of fromYawPitch it is 0, apart from rounding.
  const float e = 2.0f * (w * y - z * x);
  // At ±1 the other two angles turn about one axis, so first is fixed at 0 and second takes the
  // remaining turn. This also keeps an e rounded past 1 from asin, which would return NaN.
  if (e >= 1.0f) return {0.0f, std::atan2(2.0f * (y * x - w * z), 1.0f - 2.0f * (x * x + z * z)), kHalfPi};
  if (e <= -1.0f) return {0.0f, -std::atan2(2.0f * (y * x - w * z), 1.0f - 2.0f * (x * x + z * z)), -kHalfPi};
  return {std::atan2(2.0f * (w * z + y * x), 1.0f - 2.0f * (z * z + y * y)),
          std::atan2(2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y)), std::asin(e)};
}

cQuaternion cQuaternion::slerp(float t, const cQuaternion& other) const {
  const float c = x * other.x + y * other.y + z * other.z + w * other.w;
  const float d = std::fabs(c);
  float weightThis;
  float weightOther;
  // Nearly equal rotations get linear weights, because sinTheta would be a divisor near 0. A d
  // rounded above 1 also lands here, out of reach of acos.
  if (1.0f - d < 0.000001f) {
    weightThis = 1.0f - t;
    weightOther = t;
  } else {
    const float theta = std::acos(d);
    const float sinTheta = std::sin(theta);
    weightThis = std::sin((1.0f - t) * theta) / sinTheta;
    weightOther = std::sin(t * theta) / sinTheta;
  }
  // q and -q are the same rotation; flipping the sign takes the shorter way round.
  if (c < 0.0f) weightOther = -weightOther;
  return {x * weightThis + other.x * weightOther, y * weightThis + other.y * weightOther,
          z * weightThis + other.z * weightOther, w * weightThis + other.w * weightOther};
}

// The target has pitch 0, so existing pitch fades along with the turn. The difference is not
// wrapped, so heading is expected between -π and π, like first.
int cQuaternion::rotateTowardYaw(float heading, float fraction) {
  if (std::fabs(toEulerAngles().first - heading) <= 0.001f) return 0;
  *this = slerp(fraction, fromYawPitch(heading, 0.0f));
  return 1;
}

void cMatrix4::setIdentity() {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// q must have unit length. A 90 degree turn built from axis (0, 1, 0) has z = w = 0.7071, so m[2]
// = 1 and point (1, 0, 0) moves to (0, 0, 1).
void cMatrix4::fromRotationTranslation(const cQuaternion& q, const cVector3* translation) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  m[0] = 1.0f - 2.0f * z * z - 2.0f * y * y;
  m[1] = -2.0f * x * z - 2.0f * w * y;
  m[2] = 2.0f * w * z - 2.0f * x * y;
  m[3] = 0.0f;
  m[4] = 2.0f * w * y - 2.0f * x * z;
  m[5] = 1.0f - 2.0f * x * x - 2.0f * y * y;
  m[6] = 2.0f * y * z + 2.0f * w * x;
  m[7] = 0.0f;
  m[8] = -2.0f * x * y - 2.0f * w * z;
  m[9] = 2.0f * y * z - 2.0f * w * x;
  m[10] = 1.0f - 2.0f * x * x - 2.0f * z * z;
  m[11] = 0.0f;
  m[12] = translation ? translation->x : 0.0f;
  m[13] = translation ? translation->y : 0.0f;
  m[14] = translation ? translation->z : 0.0f;
  m[15] = 1.0f;
}

// The result moves a point by source first and by this matrix second.
cMatrix4 cMatrix4::multiplyAffine(const cMatrix4& source) const {
  cMatrix4 out;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      out.m[row * 4 + col] = source.m[row * 4 + 0] * m[0 + col] + source.m[row * 4 + 1] * m[4 + col] +
                             source.m[row * 4 + 2] * m[8 + col];
    }
    out.m[row * 4 + 3] = 0.0f;
  }
  for (int col = 0; col < 3; ++col) {
    out.m[12 + col] =
        source.m[12] * m[0 + col] + source.m[13] * m[4 + col] + source.m[14] * m[8 + col] + m[12 + col];
  }
  out.m[15] = 1.0f;
  return out;
}

cVector3 cMatrix4::transformPoint(const cVector3& p) const {
  return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
          p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

float randomRange(float a, float b) {
  return a + static_cast<float>(crtRand()) * (1.0f / 32767.0f) * (b - a);
}

int roundToInt(float v) {
  const float rounded = v >= 0.0f ? std::floor(v + 0.5f) : std::ceil(v - 0.5f);
  // Converting a float outside the int range is undefined; data files can hold any float.
  if (std::isnan(rounded)) return 0;
  // The largest float below 2^31 is 2147483520, so a value that passes both tests fits an int.
  if (rounded >= 2147483648.0f) return INT_MAX;
  if (rounded <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(rounded);
}
