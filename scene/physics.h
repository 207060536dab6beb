// Collision queries over ODE: the main world with its hash space and the probe ray below a point.
#pragma once

class cPhysics {
 public:
  bool init();
  // Destroys the joint group, the space and the world, then closes ODE.
  void shutdown();
};

extern cPhysics kPhysics;
