// The scene's camera. Only the members that the input's camera steering and the user-interface sounds read
// stand here so far; the scene subsystem fills in the rest.
#pragma once

#include "core/math.h"

class cCamera {
 public:
  cVector3 mCameraPosition{0.0f, 0.0f, 0.0f};
  // Yaw and pitch of the orbit around the player (cQuaternion::fromYawPitch, read with toEulerAngles).
  cQuaternion mOrientation{0.0f, 0.0f, 0.0f, 1.0f};
  // How far behind the player the camera follows.
  float mFollowDistance = 25.0f;
  // The viewing direction; (1, 0, 0) is the one of the identity orientation.
  cVector3 mForward{1.0f, 0.0f, 0.0f};
};
