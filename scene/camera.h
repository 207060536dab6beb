// The scene's camera. Only what the 3D sound listener follows is here yet; the camera code brings the rest.
#pragma once

#include "core/math.h"

class cCamera {
 public:
  cVector3 mCameraPosition{0.0f, 0.0f, 0.0f};
  // The viewing direction; (1, 0, 0) is the one of the identity orientation.
  cVector3 mForward{1.0f, 0.0f, 0.0f};
};
