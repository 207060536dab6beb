// Collision queries over ODE: the main world with its hash space and the probe ray below a point on the
// zone's walk mesh, and the camera-collision world of static meshes the camera is kept clear of.
#pragma once

#include "core/math.h"

class cModel;
struct cWalkMesh;

class cPhysics {
 public:
  bool init();
  // Destroys the joint group, the space and the world, then closes ODE.
  void shutdown();
  // Kind 2 builds the walk mesh of a "walkset" model; a second walk mesh joins the first one's record, so
  // every walk mesh of the zone is probed. The model must have a usable mesh (cModel::hasUsableMesh).
  cWalkMesh* createBody(int kind, cModel* model);
  // Destroys the walk-mesh record with its geoms, arrays and mesh data.
  void destroyWalkMesh(cWalkMesh* walkMesh);
  // The camera moved in front of the nearest camera-collision mesh between the target and the camera.
  cVector3 resolveCameraCollision(const cVector3& camera, const cVector3& target);
};

class cPhysicsWorld {
 public:
  // The model's mesh through its world matrix, as a static mesh; the model must have a usable mesh.
  void addStaticMesh(cModel* model);
  // Every entry with its body, geom, arrays and mesh data.
  void clear();
};

extern cPhysics kPhysics;
extern cPhysicsWorld kCameraCollisionWorld;
