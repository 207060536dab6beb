// The camera's maths: projection, forward vector, the follow position and its corrections, and the two
// conversions between screen and world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3dx/d3dx9math.h"
#include "scene_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;

class Camera : public cSceneTest {
 protected:
  cCamera& camera() { return kSceneManager.mCamera; }
  // A player standing at the position, with a body model.
  void addPlayer(const cVector3& position) {
    mPlayer.mPosition = {position.x, position.y, position.z, 1.0f};
    mPlayer.mBodyModel = new cModel;
    mPlayer.mBodyModel->addChild(new cModel);
    sceneGame().player = &mPlayer;
  }
  cEntity mPlayer;
};

TEST_F(Camera, TheProjectionIsDirect3DsRightHandedPerspective) {
  cViewPort viewport;
  viewport.mRect.set(0, 0, 800, 600);
  viewport.prepareToRender();
  const float yScale = 1.0f / std::tan(50.0f * kPi / 360.0f);
  const float* m = viewport.mProjection.m;
  EXPECT_NEAR(m[0], yScale * 600.0f / 800.0f, 1e-5f);
  EXPECT_NEAR(m[5], yScale, 1e-5f);
  EXPECT_NEAR(m[10], 3000.0f / (3.0f - 3000.0f), 1e-5f);
  EXPECT_EQ(m[11], -1.0f);
  EXPECT_NEAR(m[14], 3.0f * 3000.0f / (3.0f - 3000.0f), 1e-3f);
  EXPECT_EQ(m[12], 0.0f);
  viewport.mRect = {-100, -50, 600, 800};
  viewport.prepareToRender();
  EXPECT_NEAR(viewport.mProjection.m[12], -100.0f / 800.0f * 2.0f, 1e-6f);
  EXPECT_NEAR(viewport.mProjection.m[13], -50.0f / 600.0f * -2.0f, 1e-6f);
}

// The scene's start gives the camera its lens and place; every preparation writes the view constants to
// their registers: c0-c3 the transposed view-projection (also the device's view transform), c14 the camera
// position, c21-c24 the transposed projection, c25-c28 the transposed view.
TEST_F(Camera, TheStartSetsTheLensAndPlaceAndEachFrameWritesTheViewConstants) {
  startScene();
  EXPECT_EQ(camera().mCameraPosition.x, 0.0f);
  EXPECT_EQ(camera().mCameraPosition.y, 50.0f);
  EXPECT_EQ(camera().mCameraPosition.z, 0.0f);
  EXPECT_EQ(camera().mViewport.mRect.right, 1024.0f);
  EXPECT_EQ(camera().mViewport.mRect.bottom, 768.0f);
  EXPECT_EQ(camera().mViewport.mFov, 50.0f);
  EXPECT_EQ(camera().mViewport.mNear, 3.0f);
  EXPECT_EQ(camera().mViewport.mFar, 3000.0f);
  EXPECT_EQ(cCamera().mFollowDistance, 25.0f);

  camera().mOrientation = cQuaternion::fromYawPitch(0.4f, 0.1f);
  calls().clear();
  camera().prepareToRender();
  const auto constants = [this](uint64_t reg, uint64_t count) {
    const auto found = calls().find("SetVertexShaderConstantF", {reg, count});
    return found.empty() ? std::vector<float>{} : found.back()->floats;
  };
  D3DXMATRIX view, projection;
  std::memcpy(&view, camera().mView.m, sizeof view);
  std::memcpy(&projection, camera().mViewport.mProjection.m, sizeof projection);
  const auto transposed = [](const D3DXMATRIX& m) {
    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    return std::vector<float>(&t.m[0][0], &t.m[0][0] + 16);
  };
  EXPECT_EQ(constants(0, 4), transposed(view * projection));
  EXPECT_EQ(constants(21, 4), transposed(projection));
  EXPECT_EQ(constants(25, 4), transposed(view));
  EXPECT_EQ(constants(14, 1), (std::vector<float>{0, 50, 0, 1}));
  const auto viewTransform = calls().find("SetTransform", {D3DTS_VIEW});
  ASSERT_EQ(viewTransform.size(), 1u);
  EXPECT_EQ(viewTransform[0]->floats, transposed(view * projection));
}

TEST_F(Camera, ForwardFollowsYawAndPitch) {
  const struct {
    float yaw, pitch;
    cVector3 forward;
  } cases[] = {{0, 0, {1, 0, 0}},
               {kPi / 2, 0, {0, 0, -1}},
               {kPi, 0, {-1, 0, 0}},
               {0, kPi / 4, {0.7071f, -0.7071f, 0}}};
  for (const auto& c : cases) {
    const cVector3 f = cCamera::forwardOf(c.yaw, c.pitch);
    EXPECT_NEAR(f.x, c.forward.x, 1e-4f) << c.yaw << " " << c.pitch;
    EXPECT_NEAR(f.y, c.forward.y, 1e-4f) << c.yaw << " " << c.pitch;
    EXPECT_NEAR(f.z, c.forward.z, 1e-4f) << c.yaw << " " << c.pitch;
  }
}

TEST_F(Camera, FollowsThePlayerAtItsDistanceWithoutCorrectionOutsideTheGameLoop) {
  addPlayer({10, 5, -20});
  camera().mOrientation = cQuaternion::fromYawPitch(0.3f, 0.2f);
  camera().prepareToRender();
  const cVector3 f = cCamera::forwardOf(0.3f, 0.2f);
  EXPECT_NEAR(camera().mCameraPosition.x, 10 - f.x * 25, 1e-3f);
  EXPECT_NEAR(camera().mCameraPosition.y, 5 - f.y * 25 + 6, 1e-3f);
  EXPECT_NEAR(camera().mCameraPosition.z, -20 - f.z * 25, 1e-3f);
  // The view plane passes through the camera, and the player lies in front of it.
  EXPECT_GT(camera().mViewPlane.dot({10, 5, -20}), 0.0f);
  EXPECT_NEAR(camera().mViewPlane.dot(camera().mCameraPosition), 0.0f, 1e-3f);
}

TEST_F(Camera, AFreeCameraOrNoPlayerStaysWhereItIs) {
  camera().mCameraPosition = {1, 2, 3};
  camera().prepareToRender();
  EXPECT_EQ(camera().mCameraPosition.x, 1.0f);
  addPlayer({100, 0, 100});
  camera().mFreeCamera = 1;
  camera().prepareToRender();
  EXPECT_EQ(camera().mCameraPosition.z, 3.0f);
  EXPECT_EQ(mPlayer.mBodyModel->mHidden, 0);
}

TEST_F(Camera, CloseToThePlayerTheBodyAndItsChildrenHideAndShowAgain) {
  sceneGame().inGameLoop = true;
  addPlayer({0, 0, 0});
  // Level ground: the camera stands 6 above the player, so d^2 + 36 is compared with 50.
  for (const auto& [distance, hidden] :
       {std::pair{1.0f, 1}, std::pair{3.7f, 1}, std::pair{3.8f, 0}, std::pair{25.0f, 0}}) {
    camera().mFollowDistance = distance;
    camera().prepareToRender();
    EXPECT_EQ(mPlayer.mBodyModel->mHidden, hidden) << distance;
    EXPECT_EQ(mPlayer.mBodyModel->mChildren[0]->mHidden, hidden) << distance;
  }
}

TEST_F(Camera, TheTerrainKeepsTheCameraAboveTheGround) {
  sceneGame().inGameLoop = true;
  cZoneMap& map = *kSceneManager.mZoneMap;
  map.mMask.assign(cZoneMap::kCells, 0);  // nothing walkable: the player's height is the ground
  map.mHeights.assign(cZoneMap::kCells, 50.0f);
  map.mLoaded = 1;
  addPlayer({0, 40, 0});
  camera().mOrientation = cQuaternion::fromYawPitch(0.0f, -1.2f);  // looking up: the camera sinks below
  camera().prepareToRender();
  EXPECT_NEAR(camera().mCameraPosition.y, 43.0f, 1e-4f);
  // Outside the grid the ground is -100.
  mPlayer.mPosition = {5000, -200, 0, 1};
  camera().prepareToRender();
  EXPECT_NEAR(camera().mCameraPosition.y, -97.0f, 1e-4f);
}

TEST_F(Camera, ACollisionCloserThanThreeUnitsStillLeavesTheCameraInFront) {
  const cVector3 target(0, 6, 0), camera(0, 6, 25);
  // The physics answers 3 units short of its contact: behind the target for a wall 1 unit away.
  const cVector3 behind = keepCameraInFront({0, 6, -2}, camera, target);
  EXPECT_NEAR(behind.z, 0.5f, 1e-6f);
  const cVector3 wall = keepCameraInFront({0, 6, 7}, camera, target);
  EXPECT_NEAR(wall.z, 7.0f, 1e-6f);
  EXPECT_EQ(keepCameraInFront(camera, camera, target).z, 25.0f);
}

TEST_F(Camera, WorldToScreenIsD3DXProjectionScaledByDepthAndThePickRayComesBack) {
  addPlayer({0, 0, 0});
  camera().mOrientation = cQuaternion::fromYawPitch(0.7f, 0.3f);
  camera().prepareToRender();
  const cVector3 point(3, 1, -2);
  D3DXMATRIX view, projection, world;
  cViewPort lens = camera().mViewport;
  lens.mNear = 0.1f;
  lens.prepareToRender();
  std::memcpy(&view, camera().mView.m, sizeof view);
  std::memcpy(&projection, lens.mProjection.m, sizeof projection);
  D3DXMatrixIdentity(&world);
  const D3DXVECTOR3 in(point.x, point.y, point.z);
  D3DXVECTOR3 expected;
  D3DXVec3Project(&expected, &in, &kSceneManager.mViewport, &projection, &view, &world);
  const cVector4 screen = kSceneManager.worldToScreen(point);
  EXPECT_NEAR(screen.a, expected.x * expected.z, 1e-3f);
  EXPECT_NEAR(screen.b, expected.y * expected.z, 1e-3f);
  EXPECT_NEAR(screen.c, expected.z, 1e-6f);
  EXPECT_EQ(screen.d, 1.0f);
  // The ray of (width - x, y) runs away from the scene: negated, it passes through the point.
  cVector3 direction, origin;
  kSceneManager.screenToWorldRay(1024.0f - expected.x, expected.y, direction, origin);
  const cVector3 toPoint(point.x - origin.x, point.y - origin.y, point.z - origin.z);
  const float t = -(toPoint.x * direction.x + toPoint.y * direction.y + toPoint.z * direction.z) /
                  (direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  const cVector3 closest(origin.x - t * direction.x, origin.y - t * direction.y, origin.z - t * direction.z);
  EXPECT_GT(t, 0.0f);
  EXPECT_NEAR(closest.x, point.x, 0.05f);
  EXPECT_NEAR(closest.y, point.y, 0.05f);
  EXPECT_NEAR(closest.z, point.z, 0.05f);
}

}  // namespace
