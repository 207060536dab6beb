// Frustum and occluder tests against brute-force references over box corners, the silhouette tables for
// every eye region, and the occlusion rules.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/d3dx/d3dx9math.h"
#include "scene/graph/model.h"
#include "scene/render/culling.h"
#include "scene/render/scene_manager.h"

namespace {

// Checks box-against-frustum and box-behind-house tests with hand-placed cases and seeded random
// boxes. The matrix built here puts the eye at the origin looking down -z, with a 90 degree
// vertical field, near plane 1 and far plane 100; the frustum takes its planes from it, while
// corners and bruteForce give a second answer to compare with. The occluder tests need no matrix:
// they build silhouette planes from an eye point and a cHouse, then ask whether a small model is
// hidden. The last test covers the collector that gathers such houses while it answers.
cMatrix4 viewProjection() {
  D3DXMATRIX view, projection;
  const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, -1), up(0, 1, 0);
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovRH(&projection, 3.14159265f / 2.0f, 4.0f / 3.0f, 1.0f, 100.0f);
  const D3DXMATRIX product = view * projection;
  cMatrix4 out;
  std::memcpy(out.m, &product, sizeof out.m);
  return out;
}

// Corners of a box with axes the rows of rotation.
void corners(const cVector3& c, const cVector3& h, const float* r, cVector3* out) {
  // The bits of i pick the sign along the box's axes: bit 0 for h.x, bit 1 for h.y, bit 2 for h.z.
  // Corner 5 (binary 101) is therefore +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const float a = (i & 1 ? 1 : -1) * h.x, b = (i & 2 ? 1 : -1) * h.y, d = (i & 4 ? 1 : -1) * h.z;
    out[i] = {c.x + a * r[0] + b * r[3] + d * r[6], c.y + a * r[1] + b * r[4] + d * r[7],
              c.z + a * r[2] + b * r[5] + d * r[8]};
  }
}

// The answer by corners: outside when every corner lies outside one plane, inside when all lie inside all.
int bruteForce(const cull::frustum& f, const cVector3* c) {
  // A corner exactly on a plane counts as inside, as the comparison is strict. A large box may
  // miss the frustum without lying wholly beyond a single plane; it is then called intersecting,
  // and the tested code must give that same cautious answer.
  int answer = cull::kInside;
  for (const cull::plane& p : f.mPlanes) {
    int outside = 0;
    for (int i = 0; i < 8; ++i) outside += p.dot(c[i]) < 0.0f;
    if (outside == 8) return cull::kOutside;
    if (outside > 0) answer = cull::kIntersecting;
  }
  return answer;
}

// A loop over zero planes, as in bruteForce, would end at inside, so the empty frustum needs an
// answer of its own.
TEST(Frustum, WithoutPlanesEveryBoxIsOutside) {
  cull::frustum frustum;
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(frustum.testBox({0, 0, -10}, {1, 1, 1}), cull::kOutside);
  EXPECT_EQ(frustum.testOrientedBox({0, 0, -10}, {1, 1, 1}, identity), cull::kOutside);
}

TEST(Frustum, KnownBoxesAndRandomOnesAgreeWithTheirCorners) {
  cull::frustum frustum;
  frustum.setFromMatrix(viewProjection(), true);
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The boxes reach 1 unit each way: the one at z -1 spans -2 to 0 and straddles the near plane,
  // the one at -100 spans -101 to -99 and straddles the far plane. At z -10 the view is about 13.3
  // wide to each side, so x -60 is far out.
  const struct {
    cVector3 centre;
    int expected;
  } known[] = {{{0, 0, -10}, cull::kInside},      {{0, 0, 10}, cull::kOutside},
               {{0, 0, -1}, cull::kIntersecting}, {{-60, 0, -10}, cull::kOutside},
               {{0, 0, -150}, cull::kOutside},    {{0, 0, -100}, cull::kIntersecting}};
  for (const auto& box : known) {
    EXPECT_EQ(frustum.testBox(box.centre, {1, 1, 1}), box.expected) << box.centre.z;
    EXPECT_EQ(frustum.testOrientedBox(box.centre, {1, 1, 1}, identity), box.expected) << box.centre.z;
  }
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-60.0f, 60.0f), size(0.1f, 8.0f), angle(0.0f, 6.28f);
  for (int i = 0; i < 2000; ++i) {
    // Depths run from -100 to 20, so boxes also fall behind the eye and across the far plane.
    const cVector3 centre(place(random), place(random), place(random) - 40.0f);
    const cVector3 half(size(random), size(random), size(random));
    const cQuaternion q = cQuaternion::fromYawPitch(angle(random), angle(random));
    cMatrix4 m;
    m.fromRotationTranslation(q, nullptr);
    // Takes the rows of the upper 3x3 part, the layout corners expects; elements 3 and 7 of the
    // 4x4 matrix are skipped.
    const float rotation[9] = {m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]};
    cVector3 c[8];
    corners(centre, half, rotation, c);
    ASSERT_EQ(frustum.testOrientedBox(centre, half, rotation), bruteForce(frustum, c)) << i;
    corners(centre, half, identity, c);
    ASSERT_EQ(frustum.testBox(centre, half), bruteForce(frustum, c)) << i;
  }
}

// A house: an occluder box with its corners in the culling numbering.
struct cHouse {
  explicit cHouse(const cVector3& centre, const cVector3& half) {
    model.setName("ev_house");
    model.mOccluder = 1;
    model.setPosition(centre.x, centre.y, centre.z);
    // The shrink of houses is undone so the box is the given one.
    model.mBoxHalfExtents = {half.x / 0.8f, half.y, half.z / 0.8f};
    // Must come last: the bounds are computed from the position and half extents set above, and
    // the tests read the resulting occluder corners.
    kSceneManager.computeModelBounds(&model);
  }
  cModel model;
};

// The caller owns the returned model. Its transform is updated here because no frame runs that
// would do it before the culling test.
cModel* smallModel(const cVector3& position, float half = 0.5f) {
  auto* model = new cModel;
  model->setPosition(position.x, position.y, position.z);
  model->mBoxHalfExtents = {half, half, half};
  model->updateTransform();
  return model;
}

TEST(Occluder, EveryEyeRegionHasItsSilhouetteAndTheBoxInsideIt) {
  cHouse house({0, 0, 0}, {1, 1, 1});
  const cVector3* c = house.model.mOccluderCorners;
  for (int sx = -1; sx <= 1; ++sx)
    for (int sy = -1; sy <= 1; ++sy)
      for (int sz = -1; sz <= 1; ++sz) {
        // With all three signs zero the eye is inside the box, where there is no silhouette; 26
        // regions remain.
        if (!sx && !sy && !sz) continue;
        SCOPED_TRACE(testing::Message() << sx << " " << sy << " " << sz);
        const cVector3 eye(3.0f * sx, 3.0f * sy, 3.0f * sz);
        // One bit for each side of the box the eye is beyond. For signs -1, 0, 1 the code is 1 |
        // 16 = 17.
        const int expected = (sx < 0   ? 1
                              : sx > 0 ? 8
                                       : 0) |
                             (sz < 0   ? 2
                              : sz > 0 ? 16
                                       : 0) |
                             (sy < 0   ? 4
                              : sy > 0 ? 32
                                       : 0);
        EXPECT_EQ(cull::occluder::regionCode(eye, c), expected);
        cull::occluder occluder;
        ASSERT_TRUE(occluder.build(eye, house.model));
        // Facing one side the outline has four edges; seeing two or three sides at once it has
        // six, and each edge gives one plane.
        const int axes = (sx != 0) + (sy != 0) + (sz != 0);
        EXPECT_EQ(occluder.mCount, axes == 1 ? 4 : 6);
        for (int p = 0; p < occluder.mCount; ++p)
          for (int k = 0; k < 8; ++k) EXPECT_GE(occluder.mPlanes[p].dot(c[k]), -1e-4f) << p << " " << k;
      }
}

TEST(Occluder, HidesOnlyWhatLiesWhollyBehindTheHouse) {
  // The house fills z -22 to -18. The last case below lies inside its silhouette, so depth alone
  // keeps that model visible.
  cHouse house({0, 0, -20}, {10, 4, 2});
  const cVector3 eye(0, 2, 0);
  cull::occluder occluder;
  ASSERT_TRUE(occluder.build(eye, house.model));
  const struct {
    cVector3 position;
    bool hidden;
    const char* what;
  } cases[] = {{{0, 0, -40}, true, "behind"},
               {{0, 30, -40}, false, "above the roof's silhouette"},
               {{30, 0, -40}, false, "beside it"},
               {{0, 0, -10}, false, "between the eye and the house"}};
  for (const auto& test : cases) {
    std::unique_ptr<cModel> model(smallModel(test.position));
    EXPECT_EQ(occluder.hides(*model), test.hidden) << test.what;
  }
  // A long house seen along its side: a model in front of that side lies inside the silhouette and deeper
  // than the house's centre, yet nothing stands between it and the eye.
  cHouse longHouse({10, 0, -20}, {2, 4, 15});
  // The side facing the eye is at x 8. The sight line to (7, 0, -25) reaches x 8 only at z -28.6,
  // past the model, while the line to (12, 0, -50) enters the house at z -33.3, before it.
  cull::occluder side;
  ASSERT_TRUE(side.build({0, 0, 0}, longHouse.model));
  std::unique_ptr<cModel> inFront(smallModel({7, 0, -25}, 0.3f));
  EXPECT_FALSE(side.hides(*inFront));
  std::unique_ptr<cModel> beyond(smallModel({12, 0, -50}, 0.3f));
  EXPECT_TRUE(side.hides(*beyond));
  cull::occluder inside;
  EXPECT_FALSE(inside.build({0, 0, -20}, house.model));
}

TEST(Occlusion, CollectsVisibleHousesInOrderAndHidesEverythingPastItsLimit) {
  cHouse house({0, 0, -20}, {10, 4, 2});
  cull::occlusion occlusion;
  occlusion.reset({0, 2, 0});
  std::unique_ptr<cModel> behind(smallModel({0, 0, -40}));
  EXPECT_FALSE(occlusion.test(*behind)) << "no occluder yet";
  // The house is judged before it joins the occluders, so it does not hide itself; from here on it
  // can hide others.
  EXPECT_FALSE(occlusion.test(house.model));
  EXPECT_EQ(occlusion.mCount, 1);
  EXPECT_TRUE(occlusion.test(*behind));
  occlusion.reset({0, 0, -20});  // inside the house: it adds nothing
  EXPECT_FALSE(occlusion.test(house.model));
  EXPECT_EQ(occlusion.mCount, 0);
  // The count is forced past the limit without building occluders, so the model is reported hidden
  // although no house stands before it.
  occlusion.mCount = cull::occlusion::kLimit + 1;
  std::unique_ptr<cModel> anywhere(smallModel({0, 0, 50}));
  EXPECT_TRUE(occlusion.test(*anywhere));
}

}  // namespace
