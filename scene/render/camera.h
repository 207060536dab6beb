// The scene's one camera and its viewport: the projection, the third-person follow behind the local player
// with its collision and terrain corrections, the view and projection constants, the frustum and view plane.
#pragma once

#include <cstdint>

#include "core/math.h"
#include "scene/render/culling.h"

class cViewPort {
 public:
  // The right-handed perspective of the rectangle and lens values.
  void prepareToRender();

  cMatrix4 mProjection{};
  cRect mRect{0.0f, 0.0f, 0.0f, 0.0f};
  float mNear = 3.0f;
  float mFar = 3000.0f;
  float mFov = 50.0f;
};

class cCamera {
 public:
  virtual ~cCamera() = default;
  // The pass number is not used.
  virtual void prepareToRender(int pass = 0);

  void setViewport(float x, float y, float width, float height, float fov, float nearPlane, float farPlane);
  // The forward vector of the orientation's yaw and pitch.
  static cVector3 forwardOf(float yaw, float pitch);

  cull::frustum mFrustum;
  cVector3 mCameraPosition{0.0f, 0.0f, 0.0f};
  cQuaternion mOrientation{0.0f, 0.0f, 0.0f, 1.0f};
  cMatrix4 mView{};
  int mFreeCamera = 0;
  float mFollowDistance = 25.0f;
  cViewPort mViewport;
  cull::plane mViewPlane{0.0f, 0.0f, 1.0f, 0.0f};
  cVector3 mForward{0.0f, 0.0f, -1.0f};
  cVector3 mRight{1.0f, 0.0f, 0.0f};
  cVector3 mUp{0.0f, 1.0f, 0.0f};

 private:
  // The follow position, the collision correction and the player's body hidden when too close.
  void follow(const cVector3& forward);
  void followOnMiniMap();
  void clearTerrain(const cVector3& lookAt);
  void setConstants();
  void setAxes(const cVector3& forward);
};

// The minimap's step of every camera preparation with a local player (its position and its root's yaw);
// installed by the game loop, which owns the minimap.
extern void (*gCameraMinimapFollow)(float x, float z, float heading);

// A collision answer that lies less than half a unit in front of the target along the camera's ray (or
// behind it) is moved to that half unit, so the camera never turns its back on the player.
cVector3 keepCameraInFront(const cVector3& answer, const cVector3& camera, const cVector3& target);
