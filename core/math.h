// The math types of the program. Quaternions keep their y and z parts exchanged with respect to the axis they
// were built from (see fromAxisAngle); only the operations here create or read them. Matrices are row-major
// for row vectors: a point is multiplied from the left and the translation is the last row.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

struct cVector3 {
  float x, y, z;

  cVector3() = default;
  constexpr cVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  void set(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
  }
  // Divides by the length when it is above 0; returns the result.
  cVector3 normalize();
};

// Four floats, used for colours, rectangles and quaternion storage.
struct cVector4 {
  float a, b, c, d;
};

// Copies source into target and returns a copy.
cVector4 assignVec4(cVector4& target, const cVector4& source);
// result = x + y, component by component.
void addVec4(cVector4& result, const cVector4& x, const cVector4& y);

// The three angles of toEulerAngles; first is the heading that rotateTowardYaw compares.
struct cEulerAngles {
  float first, second, third;
};

struct cQuaternion {
  float x, y, z, w;

  cQuaternion() = default;
  constexpr cQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static cQuaternion fromAxisAngle(const cVector3& axis, float angle);
  static cQuaternion fromYawPitch(float yaw, float pitch);

  // Divides by the length when it is above 0; returns the result.
  cQuaternion normalize();
  cEulerAngles toEulerAngles() const;
  cQuaternion slerp(float t, const cQuaternion& other) const;
  // Turns part of the way toward the heading; 0 (and no change) when already within 0.001 of it, else 1.
  int rotateTowardYaw(float heading, float fraction);
};

struct cMatrix4 {
  float m[16];

  void setIdentity();
  // Rotation of q plus the translation (none: 0) in the last row.
  void fromRotationTranslation(const cQuaternion& q, const cVector3* translation);
  // source × this, for affine matrices; the last column of the result is (0, 0, 0, 1).
  cMatrix4 multiplyAffine(const cMatrix4& source) const;
  // (p, 1) × this; the fourth column is ignored.
  cVector3 transformPoint(const cVector3& p) const;
  cVector3 operator*(const cVector3& p) const { return transformPoint(p); }
};

// bottom = y + height, right = x + width.
struct cRect {
  float x, y, bottom, right;

  void set(float x_, float y_, float width, float height) {
    x = x_;
    y = y_;
    bottom = y_ + height;
    right = x_ + width;
  }
  // Edges included.
  bool contains(float px, float py) const { return x <= px && px <= right && y <= py && py <= bottom; }
};

// a + crtRand() / 32767 × (b − a); b itself can come out.
float randomRange(float a, float b);
// Half away from zero, saturated to the int range; NaN gives 0.
int roundToInt(float v);

// Toward zero, saturated to Int's range; NaN gives 0. Converting a float outside the target's range is
// undefined, and the server and the data files can send any float.
template <std::integral Int>
constexpr Int saturatingCast(double v) {
  constexpr Int kLowest = std::numeric_limits<Int>::min(), kHighest = std::numeric_limits<Int>::max();
  if (v != v) return 0;
  // The highest value of a 64-bit type rounds up to the next power of two, which is out of range too.
  if (v >= static_cast<double>(kHighest)) return kHighest;
  if (v <= static_cast<double>(kLowest)) return kLowest;
  return static_cast<Int>(v);
}
