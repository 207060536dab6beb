// D3DX math against matrices worked out by hand, in Direct3D's row-vector convention.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx/d3dx9math.h"

namespace {

void expectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = 1e-5f) {
  // EXPECT rather than ASSERT lets the loop go on, so one run lists each element that differs.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "row " << r << " column " << c;
}

void expectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// D3DXVec3TransformCoord takes v as a row vector with w = 1 and divides the result by its w. The
// perspective tests depend on that division.
D3DXVECTOR3 transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &v, &m);
  return out;
}

TEST(D3dxMath, OrthoRhOfTheScreenMapsDepthRangeToZeroOne) {
  D3DXMATRIX m;
  D3DXMatrixOrthoRH(&m, 800, 600, -1000000, 1000000);
  // By hand: 2 / 800 = 0.0025, 2 / 600 = 1 / 300, 1 / (near - far) = -1 / 2000000 = -5e-7, and
  // near / (near - far) = 0.5. The default tolerance of 1e-5 would swallow the depth scale, hence
  // 1e-9.
  expectMatrixNear(m, D3DXMATRIX(0.0025f, 0, 0, 0, 0, 1.0f / 300, 0, 0, 0, 0, -5e-7f, 0, 0, 0, 0.5f, 1),
                   1e-9f);
  // 400 * 0.0025 = 1, -300 / 300 = -1, and the depth is 1000000 * -5e-7 + 0.5 = 0.
  expectVectorNear(transform({400, -300, 1000000}, m), {1, -1, 0});
  expectVectorNear(transform({0, 0, -1000000}, m), {0, 0, 1});
}

TEST(D3dxMath, PerspectiveFovRhPutsNearAtZeroAndFarAtOne) {
  D3DXMATRIX m;
  D3DXMatrixPerspectiveFovRH(&m, float(M_PI) / 2, 2.0f, 1.0f, 101.0f);
  // Half of the 90 degree vertical angle has cotangent 1, which the aspect ratio of 2 turns into
  // 0.5 for x. Both depth terms are -1.01: 101 / (1 - 101) and 1 * 101 / (1 - 101).
  expectMatrixNear(m, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.01f, -1, 0, 0, -1.01f, 0));
  // Right-handed: the view looks down -z.
  expectVectorNear(transform({0, 0, -1}, m), {0, 0, 0});
  // Depth before the divide is -101 * -1.01 - 1.01 = 101, and w is 101, which gives 1.
  expectVectorNear(transform({0, 0, -101}, m), {0, 0, 1});
  // At distance 1 the view is 2 units wide to each side and 1 unit high, so this point is the
  // top-right corner of the near plane.
  expectVectorNear(transform({2, 1, -1}, m), {1, 1, 0});
}

TEST(D3dxMath, LookAtRhBuildsTheViewBasis) {
  D3DXMATRIX m;
  const D3DXVECTOR3 eye(3, 0, 0), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtRH(&m, &eye, &at, &up);
  // The view's z axis is eye - at, normalised: (1, 0, 0). Its x axis is up cross z = (0, 0, -1),
  // and its y axis stays (0, 1, 0). The axes form the columns, and the last row holds the negated
  // dot products with eye, here -3 for z.
  expectMatrixNear(m, D3DXMATRIX(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -3, 1));
  expectVectorNear(transform(eye, m), {0, 0, 0});
  expectVectorNear(transform(at, m), {0, 0, -3});          // in front of the camera
  expectVectorNear(transform({0, 0, -1}, m), {1, 0, -3});  // to the camera's right
}

TEST(D3dxMath, MultiplyAppliesTheLeftMatrixFirst) {
  const D3DXMATRIX scale(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
  const D3DXMATRIX move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1);
  D3DXMATRIX scaleThenMove, moveThenScale;
  D3DXMatrixMultiply(&scaleThenMove, &scale, &move);
  moveThenScale = move * scale;
  // Scaling first leaves the translation at 1, 2, 3. Moving first scales it too, to 2, 4, 6, as
  // the next check expects.
  expectMatrixNear(scaleThenMove, D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1));
  expectMatrixNear(moveThenScale, D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1));
  expectVectorNear(transform({1, 1, 1}, scaleThenMove), {3, 4, 5});
  // The output may be an input.
  D3DXMATRIX m = move;
  // Writing elements straight into the output would overwrite values still needed for later ones,
  // so the product has to be finished before it is stored.
  D3DXMatrixMultiply(&m, &m, &scale);
  expectMatrixNear(m, moveThenScale);
}

TEST(D3dxMath, TransposeSwapsRowsAndColumnsInPlaceToo) {
  D3DXMATRIX m;
  // Each element gets a different value, so any misplaced one is noticed: (1, 2) holds 6, which
  // must end up at (2, 1).
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = float(r * 4 + c);
  D3DXMatrixTranspose(&m, &m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m(r, c), float(c * 4 + r));
}

TEST(D3dxMath, InverseOfAScaleAndTranslation) {
  const D3DXMATRIX m(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1);
  D3DXMATRIX inverse;
  float determinant = 0;
  // On success the function returns its output pointer, and null when there is no inverse.
  ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &m), &inverse);
  // The determinant is the product of the diagonal, 2 * 4 * 8 * 1.
  EXPECT_FLOAT_EQ(determinant, 64);
  // The scales become reciprocals, and the translation is undone in the scaled space: -1 / 2, -2 /
  // 4 and -3 / 8.
  expectMatrixNear(inverse,
                   D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1));
}

TEST(D3dxMath, InverseOfAGeneralMatrixGivesTheIdentityBack) {
  const D3DXMATRIX m(1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 1, 1, 1, 2);
  D3DXMATRIX inverse, identity;
  float determinant = 0;
  ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &m), nullptr);
  // The terms are 1 * 4, -2 * -9, 0 and -1 * 5, which add up to 17.
  EXPECT_FLOAT_EQ(determinant, 17);  // cofactor expansion along the first row by hand
  D3DXMatrixIdentity(&identity);
  expectMatrixNear(m * inverse, identity);
  expectMatrixNear(inverse * m, identity);
}

TEST(D3dxMath, InverseOfASingularMatrixFailsAndLeavesTheOutput) {
  // The second row is twice the first, so the determinant is zero. The small integers are exact in
  // float, which allows an exact comparison below.
  const D3DXMATRIX m(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
  // The sevens make any write to the output visible.
  D3DXMATRIX out(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
  const D3DXMATRIX before = out;
  // Starts at 1 so that the zero checked below must have been stored by the call, even though it
  // fails.
  float determinant = 1;
  EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &m), nullptr);
  EXPECT_EQ(determinant, 0);
  EXPECT_TRUE(out == before);
}

TEST(D3dxMath, ProjectMapsClipSpaceOntoTheViewport) {
  const D3DVIEWPORT9 viewport{10, 20, 200, 100, 0.0f, 1.0f};
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // With this viewport, x maps to 10 + (1 + x) * 100 and y to 20 + (1 - y) * 50. Screen y grows
  // downwards, so y = 1 lands on the top edge at 20 and y = -1 on the bottom edge at 120.
  struct {
    D3DXVECTOR3 in, out;
  } cases[] = {
      {{0, 0, 0}, {110, 70, 0}},
      {{1, 1, 0.5f}, {210, 20, 0.5f}},  // top-right corner
      {{-1, -1, 1}, {10, 120, 1}},
  };
  for (const auto& c : cases) {
    D3DXVECTOR3 out;
    D3DXVec3Project(&out, &c.in, &viewport, &identity, &identity, &identity);
    expectVectorNear(out, c.out);
    D3DXVec3Project(&out, &c.in, &viewport, nullptr, nullptr, nullptr);  // null matrices are the identity
    expectVectorNear(out, c.out);
  }
  // Through a camera: a point straight ahead lands in the middle at its depth.
  D3DXMATRIX view, projection;
  const D3DXVECTOR3 eye(0, 0, 10), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovRH(&projection, float(M_PI) / 2, 2.0f, 1.0f, 101.0f);
  const D3DXVECTOR3 ahead(0, 0, 9);  // one unit in front: on the near plane
  D3DXVECTOR3 out;
  D3DXVec3Project(&out, &ahead, &viewport, &projection, &view, &identity);
  // The point is at z = -1 in view space, which is the near plane, so its depth is 0. It lies on
  // the view axis, which puts it at the viewport's centre (110, 70).
  expectVectorNear(out, {110, 70, 0});
}

TEST(D3dxMath, BoxBoundProbe) {
  const D3DXVECTOR3 lo(-1, -1, -1), hi(1, 1, 1);
  // The probe is a ray, not a line: only what lies ahead of the position counts. From (-5, 0, 0)
  // along (1, 1, 0) the ray reaches x = -1 at y = 4, above the box. The last case shows that
  // touching a face counts as a hit.
  struct {
    D3DXVECTOR3 position, direction;
    BOOL hit;
  } cases[] = {
      {{-5, 0, 0}, {1, 0, 0}, 1},   // straight through
      {{-5, 0, 0}, {10, 0, 0}, 1},  // any length
      {{-5, 0, 0}, {-1, 0, 0}, 0},  // box behind the origin
      {{0, 0, 0}, {0, 1, 0}, 1},    // origin inside
      {{-5, 2, 0}, {1, 0, 0}, 0},   // parallel beside it
      {{-5, 0, 0}, {1, 1, 0}, 0},   // passes above
      {{-5, -5, 0}, {1, 1, 0}, 1},  // diagonal through the centre
      {{-5, 1, 0}, {1, 0, 0}, 1},   // along a face
  };
  for (const auto& c : cases)
    EXPECT_EQ(D3DXBoxBoundProbe(&lo, &hi, &c.position, &c.direction), c.hit)
        << c.position.x << "," << c.position.y << " dir " << c.direction.x << "," << c.direction.y;
}

TEST(D3dxMath, VectorsAndPlanes) {
  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), zero(0, 0, 0);
  D3DXVECTOR3 v;
  // These functions return their output pointer, so the result can be compared within the same
  // expression.
  expectVectorNear(*D3DXVec3Cross(&v, &x, &y), {0, 0, 1});
  const D3DXVECTOR3 long3(3, 0, 4);
  EXPECT_FLOAT_EQ(D3DXVec3Length(&long3), 5);
  expectVectorNear(*D3DXVec3Normalize(&v, &long3), {0.6f, 0, 0.8f});
  // A zero vector has no direction. It has to come back as zero instead of being divided by its
  // length.
  expectVectorNear(*D3DXVec3Normalize(&v, &zero), {0, 0, 0});

  // The plane through (0, 2, 0) facing up: points above have positive distance.
  D3DXPLANE plane;
  const D3DXVECTOR3 point(0, 2, 0), normal(0, 2, 0), above(5, 3, 1);
  D3DXPlaneFromPointNormal(&plane, &point, &normal);
  // The normal is used at its given length: d = -(point dot normal) = -(2 * 2) = -4.
  EXPECT_TRUE(plane == D3DXPLANE(0, 2, 0, -4));
  // The length of the normal, 2, divides all four coefficients. Scaling the normal without d would
  // move the plane.
  D3DXPlaneNormalize(&plane, &plane);
  EXPECT_TRUE(plane == D3DXPLANE(0, 1, 0, -2));
  // The height 3 minus the plane's 2 is a distance of 1. It is only a true distance because the
  // plane was normalised before.
  EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&plane, &above), 1);
}

}  // namespace
