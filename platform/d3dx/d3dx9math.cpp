/*
 * Computes the vector, matrix, plane and ray functions that are too long to be inline. The
 * functions share no state; the larger ones are built from the smaller, as projection is from
 * matrix products and a point transform, and the look-at matrix from normalised cross products.
 * Results are completed in temporaries or locals before the output is written, which is what lets
 * an output alias an input.
 */
#include "platform/d3dx/d3dx9math.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43,
                       float m44) {
  _11 = m11, _12 = m12, _13 = m13, _14 = m14;
  _21 = m21, _22 = m22, _23 = m23, _24 = m24;
  _31 = m31, _32 = m32, _33 = m33, _34 = m34;
  _41 = m41, _42 = m42, _43 = m43, _44 = m44;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
  D3DXMATRIX product;
  D3DXMatrixMultiply(&product, this, &other);
  return product;
}

// Compares exactly, without a tolerance: matrices that differ by rounding are unequal, and one
// holding a NaN is not equal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != other.m[r][c]) return false;
  return true;
}

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3Dot(v, v)); }

// The order of the operands sets the sign: x × y gives +z, y × x gives -z.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
  const float length = D3DXVec3Length(v);
  *out = length == 0.0f ? D3DXVECTOR3(0, 0, 0) : *v / length;
  return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y, z = v->z;
  // The fourth column gives w. It is 1 for affine matrices, so the division changes nothing there;
  // after a perspective matrix it is the view depth. Callers must keep points with w = 0 out,
  // since the division does not test for it.
  const float w = x * m->_14 + y * m->_24 + z * m->_34 + m->_44;
  *out = D3DXVECTOR3(x * m->_11 + y * m->_21 + z * m->_31 + m->_41,
                     x * m->_12 + y * m->_22 + z * m->_32 + m->_42,
                     x * m->_13 + y * m->_23 + z * m->_33 + m->_43) /
         w;
  return out;
}

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  // Row vectors meet the leftmost matrix first, so the factors are appended in the order world,
  // view, projection.
  if (world) m = m * *world;
  if (view) m = m * *view;
  if (projection) m = m * *projection;
  D3DXVECTOR3 p;
  D3DXVec3TransformCoord(&p, v, &m);
  if (viewport) {
    // Maps -1..1 to the viewport's pixels, with y turned over because rows count downwards. In an
    // 800 x 600 viewport at (0, 0), the point (0.5, 0.5) lands at x = 800 * 1.5 / 2 = 600 and y =
    // 600 * 0.5 / 2 = 150. Without a viewport the point stays in -1..1 coordinates.
    p.x = float(viewport->X) + float(viewport->Width) * (1.0f + p.x) * 0.5f;
    p.y = float(viewport->Y) + float(viewport->Height) * (1.0f - p.y) * 0.5f;
    p.z = viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ);
  }
  *out = p;
  return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // Summed in a local because `out` may be `a` or `b`, whose elements are still needed for later
  // rows.
  D3DXMATRIX product;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      product.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] +
                        a->m[r][3] * b->m[3][c];
  *out = product;
  return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  D3DXMATRIX t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m[c][r] = m->m[r][c];
  *out = t;
  return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  // Cofactors from the 2 x 2 minors of the top two and the bottom two rows, in double for a stable result.
  double a[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[r][c] = m->m[r][c];
  const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1], s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3], s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3], s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3], c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2], c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2], c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  // Pairs each minor of the top rows with the complementary one of the bottom rows. For a diagonal
  // of 2, 4, 5, 1 only s0 = 8 and c5 = 5 remain, so det is 40 and the first inverse element is 4 *
  // 5 / 40 = 0.5.
  const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  if (determinant) *determinant = float(det);
  // Only an exact zero or a non-finite value counts as singular; a tiny determinant still yields
  // an inverse with large elements. The determinant is already stored by then, so the caller gets
  // it in either case.
  if (det == 0.0 || !std::isfinite(det)) return nullptr;
  const double k = 1.0 / det;
  const double inv[4][4] = {
      {(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k, (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k,
       (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k, (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k},
      {(-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k, (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k,
       (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k, (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k},
      {(a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k, (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k,
       (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k, (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k},
      {(-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k, (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k,
       (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k, (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k},
  };
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->m[r][c] = float(inv[r][c]);
  return out;
}

D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float width, float height, float zNear, float zFar) {
  // The view looks along -z, so z = -zNear maps to 0 and z = -zFar to 1. With 1 and 101, q is
  // -0.01, and z = -101 gives 1.01 - 0.01 = 1. The two distances must differ.
  const float q = 1.0f / (zNear - zFar);
  *out = D3DXMATRIX(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, q, 0, 0, 0, zNear * q, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY * 0.5f), xScale = yScale / aspect;
  // The -1 in the third row makes w equal to -z, the distance in front of the eye. With planes at
  // 1 and 11, q is -1.1: z = -11 gives 12.1 - 1.1 = 11, and divided by w = 11 that is depth 1.
  const float q = zFar / (zNear - zFar);
  *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, -1, 0, 0, zNear * q, 0);
  return out;
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  // The z axis points from the target back to the eye, as a right-handed view looks along -z. The
  // eye must differ from the target and `up` must not be parallel to the view direction, or an
  // axis collapses to zero.
  D3DXVECTOR3 zAxis = *eye - *at, xAxis, yAxis;
  D3DXVec3Normalize(&zAxis, &zAxis);
  D3DXVec3Cross(&xAxis, up, &zAxis);
  D3DXVec3Normalize(&xAxis, &xAxis);
  // Needs no normalising: both factors are unit length and perpendicular. The axes then fill the
  // matrix's columns, and the fourth row moves the eye to the origin.
  D3DXVec3Cross(&yAxis, &zAxis, &xAxis);
  *out = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0, xAxis.y, yAxis.y, zAxis.y, 0, xAxis.z, yAxis.z, zAxis.z, 0,
                    -D3DXVec3Dot(&xAxis, eye), -D3DXVec3Dot(&yAxis, eye), -D3DXVec3Dot(&zAxis, eye), 1);
  return out;
}

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
  *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
  return out;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
  // The length covers the normal alone, but d is divided by it too, so the plane stays in place
  // and D3DXPlaneDotCoord then gives a true distance.
  const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
  *out = length == 0.0f ? D3DXPLANE(0, 0, 0, 0)
                        : D3DXPLANE(p->a / length, p->b / length, p->c / length, p->d / length);
  return out;
}

BOOL D3DXBoxBoundProbe(const D3DXVECTOR3* boxMin, const D3DXVECTOR3* boxMax, const D3DXVECTOR3* position,
                       const D3DXVECTOR3* direction) {
  // Slabs: the ray's parameter range inside each pair of faces must overlap at or after the origin.
  const float lo[3] = {boxMin->x, boxMin->y, boxMin->z}, hi[3] = {boxMax->x, boxMax->y, boxMax->z};
  const float p[3] = {position->x, position->y, position->z},
              d[3] = {direction->x, direction->y, direction->z};
  float tNear = -FLT_MAX, tFar = FLT_MAX;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces never crosses them, so it misses unless the origin lies
    // between them. Handling it here also avoids a division by zero.
    if (d[axis] == 0.0f) {
      if (p[axis] < lo[axis] || p[axis] > hi[axis]) return 0;
      continue;
    }
    // Distances are in multiples of `direction`: faces at 1 and 3, origin 0 and direction 2 give
    // 0.5 and 1.5. A negative direction meets the far face first, hence the swap.
    float t0 = (lo[axis] - p[axis]) / d[axis], t1 = (hi[axis] - p[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
    if (tNear > tFar || tFar < 0.0f) return 0;
  }
  return 1;
}
