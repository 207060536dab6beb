// Collision queries on real ODE meshes: the downward probe against walk meshes, the camera kept clear of
// walls, and the timed way-points of a straight movement over the walk mask.
#include "scene/world/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/scene/world/world_fixture.h"

namespace world_test {
namespace {

using PhysicsTest = WorldTest;

bool probe(float x, float z, cVector3& hit, cVector3& normal) {
  kPhysics.setRay({x, 2500.0f, z}, {0.0f, 1.0f, 0.0f});
  return kPhysics.castRay(hit, normal);
}

TEST_F(PhysicsTest, TheProbeFindsUpFacingGroundAndNotItsBackFace) {
  cModel* up = groundQuad("walkset_up", 0.3f, 0.3f, 10.3f, 10.3f, 4.25f);
  // The same square, wound the other way round and placed by its first key 20 units east.
  cModel* down =
      meshModel("walkset_down", {{0.3f, 0, 0.3f}, {10.3f, 0, 0.3f}, {10.3f, 0, 10.3f}, {0.3f, 0, 10.3f}},
                {{0, 1, 2}, {0, 2, 3}});
  cKeyFrame key;
  key.mPosition = {20.0f, 0.0f, 0.0f};
  down->mTrack->push_back(&key);
  cWalkMesh* record = kPhysics.createBody(2, up);
  ASSERT_NE(record, nullptr);
  // A second walk mesh joins the first one's record, so both are probed.
  EXPECT_EQ(kPhysics.createBody(2, down), record);
  EXPECT_EQ(record->mGeoms.size(), 2u);

  cVector3 hit{}, normal{};
  ASSERT_TRUE(probe(3.1f, 7.7f, hit, normal));
  EXPECT_FLOAT_EQ(hit.y, 4.25f);
  EXPECT_FLOAT_EQ(hit.x, 3.1f);
  EXPECT_FLOAT_EQ(hit.z, 7.7f);
  // The mesh-then-ray order gives the normal against the ground's face.
  EXPECT_FLOAT_EQ(normal.y, -1.0f);
  EXPECT_FALSE(probe(23.1f, 7.7f, hit, normal)) << "back faces are culled";
  EXPECT_FALSE(probe(-5.0f, 7.7f, hit, normal)) << "nothing there";
  // The probe also answers from below a point when the ray points up.
  kPhysics.setRay({3.1f, -10.0f, 7.7f}, {0.0f, -1.0f, 0.0f});
  EXPECT_FALSE(kPhysics.castRay(hit, normal)) << "seen from below, the ground is a back face";
  delete up;
  delete down;
}

TEST_F(PhysicsTest, WithoutAWalkMeshNothingIsHit) {
  cVector3 hit{}, normal{};
  EXPECT_FALSE(probe(0.0f, 0.0f, hit, normal));
}

TEST_F(PhysicsTest, MeshesOdeCannotTakeAreLeftOutWithAWarning) {
  struct cCase {
    const char* name;
    std::vector<cVector3> positions;
    std::vector<cTriangle> triangles;
  };
  const cCase cases[] = {
      {"walkset_empty", {}, {}},
      {"walkset_points", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}},
      {"walkset_past_end", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 7}}},
  };
  for (const cCase& c : cases) {
    cModel* model = meshModel(c.name, c.positions, c.triangles);
    EXPECT_EQ(kPhysics.createBody(2, model), nullptr) << c.name;
    EXPECT_TRUE(
        mLog.contains(kLogWarning, std::string("walk mesh '") + c.name + "' has no usable triangles"));
    kCameraCollisionWorld.addStaticMesh(model);
    EXPECT_TRUE(kCameraCollisionWorld.mEntries.empty()) << c.name;
    delete model;
  }
  EXPECT_EQ(kPhysics.mWalkMesh, nullptr);
}

TEST_F(PhysicsTest, OdeOpensAndClosesInPairsAcrossRestarts) {
  kPhysics.shutdown();
  kPhysics.shutdown();  // a second close is not passed on to ODE
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(kPhysics.init());
    cModel* ground = groundQuad("walkset", -5.3f, -5.3f, 5.3f, 5.3f, 1.0f);
    kPhysics.createBody(2, ground);
    kPhysics.shutdown();
    delete ground;
  }
  // The camera-collision world opened ODE for itself and still works.
  cModel* wall = wallAtX("nocamera_wall", 5.0f, -10.0f, 10.0f, -10.0f, 10.0f);
  kCameraCollisionWorld.addStaticMesh(wall);
  const cVector3 answer = kPhysics.resolveCameraCollision({20.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.5f});
  EXPECT_NEAR(answer.x, 2.0f, 1e-4);
  delete wall;
  ASSERT_TRUE(kPhysics.init());
}

TEST_F(PhysicsTest, TheCameraStopsShortOfTheWallNearestTheTarget) {
  const cVector3 target{0.0f, 6.0f, 0.3f};
  const cVector3 camera{30.0f, 6.0f, 0.3f};
  EXPECT_FLOAT_EQ(kPhysics.resolveCameraCollision(camera, target).x, camera.x) << "no walls yet";

  cModel* far = wallAtX("nocamera_far", 20.0f, -10.0f, 10.0f, -10.0f, 20.0f);
  cModel* near = wallAtX("nocamera_near", 12.0f, -10.0f, 10.0f, -10.0f, 20.0f);
  kCameraCollisionWorld.addStaticMesh(far);
  kCameraCollisionWorld.addStaticMesh(near);
  cVector3 answer = kPhysics.resolveCameraCollision(camera, target);
  EXPECT_NEAR(answer.x, 9.0f, 1e-4);
  EXPECT_NEAR(answer.y, 6.0f, 1e-4);
  EXPECT_NEAR(answer.z, 0.3f, 1e-4);
  // A wall behind the camera and within the extra 3 units still counts; one farther does not.
  answer = kPhysics.resolveCameraCollision({10.0f, 6.0f, 0.3f}, target);
  EXPECT_NEAR(answer.x, 9.0f, 1e-4);
  answer = kPhysics.resolveCameraCollision({8.0f, 6.0f, 0.3f}, target);
  EXPECT_FLOAT_EQ(answer.x, 8.0f);

  // A wall a unit from the target: the camera stays half a unit in front of it, never behind the player.
  cModel* close = wallAtX("nocamera_close", 1.0f, -10.0f, 10.0f, -10.0f, 20.0f);
  kCameraCollisionWorld.addStaticMesh(close);
  answer = kPhysics.resolveCameraCollision(camera, target);
  EXPECT_NEAR(answer.x, 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(kPhysics.resolveCameraCollision(target, target).x, target.x) << "no direction";
  kCameraCollisionWorld.clear();
  EXPECT_TRUE(kCameraCollisionWorld.mEntries.empty());
  for (cModel* model : {far, near, close}) delete model;
}

TEST_F(PhysicsTest, CameraMeshesAreTakenThroughTheirWorldMatrix) {
  cModel* wall = wallAtX("nocamera_moved", 0.0f, -10.0f, 10.0f, -10.0f, 20.0f);
  wall->setPosition(15.0f, 0.0f, 0.0f);
  wall->updateTransform();
  kCameraCollisionWorld.addStaticMesh(wall);
  const cVector3 answer = kPhysics.resolveCameraCollision({30.0f, 6.0f, 0.3f}, {0.0f, 6.0f, 0.3f});
  EXPECT_NEAR(answer.x, 12.0f, 1e-4);
  delete wall;
}

// ---- sampleWalkPath

void walkableRow(int row, int fromColumn, int toColumn, float height) {
  cZoneMap& map = *kSceneManager.mZoneMap;
  for (int c = fromColumn; c <= toColumn; ++c) {
    map.mMask[static_cast<size_t>(row) * cZoneMap::kSize + c] = cZoneMap::kWalkable;
    map.mHeights[static_cast<size_t>(row) * cZoneMap::kSize + c] = height;
  }
}

TEST_F(PhysicsTest, AStraightWalkBecomesWayPointsTwoUnitsApart) {
  walkableRow(1024, 1000, 1050, 2.5f);
  std::vector<cWayPoint> points;
  cVector4 to{4.0f, 0.0f, 0.0f, 0.0f};
  EXPECT_FLOAT_EQ(sampleWalkPath(0, 2.0f, {0.0f, 0.0f, 0.0f}, to, points), 2000.0f);
  ASSERT_EQ(points.size(), 3u);
  const float times[] = {0.0f, 1000.0f, 2000.0f};
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_FLOAT_EQ(points[i].x, 2.0f * i);
    EXPECT_FLOAT_EQ(points[i].y, 2.5f);
    EXPECT_FLOAT_EQ(points[i].t, times[i]);
  }
  EXPECT_FLOAT_EQ(to.b, 2.5f) << "the target takes the last way-point";
  EXPECT_FLOAT_EQ(to.d, 1.0f);

  // A speed that is not positive gives no times.
  points.clear();
  to = {4.0f, 0.0f, 0.0f, 0.0f};
  EXPECT_FLOAT_EQ(sampleWalkPath(0, 0.0f, {0.0f, 0.0f, 0.0f}, to, points), 0.0f);
  EXPECT_EQ(points.size(), 3u);
}

TEST_F(PhysicsTest, BlockedSamplesEndOrSkipByMode) {
  // Cells 1024..1030 of row 1024 walkable but the one at x = 6 (column 1028).
  walkableRow(1024, 1000, 1050, 0.0f);
  kSceneManager.mZoneMap->mMask[1024 * 2048 + 1028] = 0;
  struct cCase {
    int mode;
    size_t points;
    float lastX;
  };
  for (const cCase& c : {cCase{1, 3, 4.0f}, cCase{0, 5, 10.0f}}) {
    std::vector<cWayPoint> points;
    cVector4 to{10.0f, 0.0f, 0.0f, 0.0f};
    const float time = sampleWalkPath(c.mode, 1.0f, {0.0f, 0.0f, 0.0f}, to, points);
    ASSERT_EQ(points.size(), c.points) << "mode " << c.mode;
    EXPECT_FLOAT_EQ(points.back().x, c.lastX);
    EXPECT_FLOAT_EQ(to.a, c.lastX);
    EXPECT_FLOAT_EQ(time, c.lastX * 1000.0f);
  }
}

TEST_F(PhysicsTest, AWalkWithoutWalkableSamplesLeavesTheTarget) {
  struct cCase {
    const char* what;
    cVector3 from;
    cVector4 to;
  };
  const cCase cases[] = {
      {"blocked ground", {0, 0, 0}, {10, 0, 0, 0}},
      {"no distance", {0, 0, 0}, {0, 0, 0, 0}},
      {"outside the grid", {5000, 0, 0}, {5010, 0, 0, 0}},
      {"not finite", {0, 0, 0}, {NAN, 0, 0, 0}},
      {"longer than the grid", {-1e20f, 0, 0}, {1e20f, 0, 0, 0}},
  };
  for (const cCase& c : cases) {
    std::vector<cWayPoint> points;
    cVector4 to = c.to;
    EXPECT_FLOAT_EQ(sampleWalkPath(0, 1.0f, c.from, to, points), 0.0f) << c.what;
    EXPECT_TRUE(points.empty()) << c.what;
    EXPECT_EQ(std::memcmp(&to, &c.to, sizeof to), 0) << c.what;
  }
}

}  // namespace
}  // namespace world_test
