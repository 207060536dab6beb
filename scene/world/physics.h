// Collision queries over ODE, which serves as a collision library only (no world is ever stepped): the main
// world with its hash space and the probe ray that asks what lies below a point of the zone's walk meshes,
// the camera-collision world of static meshes the camera is kept clear of, and the timed way-points of a
// straight movement over the zone's walk mask.
#pragma once

#include <memory>
#include <vector>

#include "core/math.h"

class cModel;
struct dxWorld;
struct dxSpace;
struct dxGeom;
struct dxBody;
struct dxJointGroup;
struct cCollisionMesh;

// The walk mesh of a zone: one geom transform per "walkset" model, each holding its triangle mesh.
struct cWalkMesh {
  cWalkMesh();
  ~cWalkMesh();
  cWalkMesh(const cWalkMesh&) = delete;
  cWalkMesh& operator=(const cWalkMesh&) = delete;

  cModel* mModel = nullptr;
  int mKind = 0;
  dxBody* mBody = nullptr;
  std::vector<dxGeom*> mGeoms;
  int mReserved[2] = {};
  // The vertex and index arrays and mesh data ODE reads, one per geom; freed with the record.
  std::vector<std::unique_ptr<cCollisionMesh>> mMeshes;
};

class cPhysics {
 public:
  cPhysics() = default;
  ~cPhysics();
  cPhysics(const cPhysics&) = delete;
  cPhysics& operator=(const cPhysics&) = delete;

  // Opens ODE and makes the world, the space and the probe ray (pointing down, back faces culled, the
  // closest hit only).
  bool init();
  // Destroys the walk mesh, the joint group, the space and the world, then closes ODE; nothing before init.
  void shutdown();
  // The probe ray starts at the point and runs along -vector.
  void setRay(const cVector3& point, const cVector3& vector);
  // The first walk-mesh geom the probe ray hits gives the contact's position and normal. The normal is
  // that of ODE's mesh-then-ray order: (0, -1, 0) on ground that faces up. False without a hit or a walk
  // mesh.
  bool castRay(cVector3& position, cVector3& normal);
  // Kind 2 builds the walk mesh of a "walkset" model; a second walk mesh joins the first one's record, so
  // every walk mesh of the zone is probed. A model without vertices, without triangles or with an index past
  // its vertices gives no geom (ODE aborts on such meshes) and a warning. Null for other kinds, before init,
  // or when nothing could be built.
  cWalkMesh* createBody(int kind, cModel* model);
  // Destroys the walk-mesh record with its geoms, arrays and mesh data.
  void destroyWalkMesh(cWalkMesh* walkMesh);
  // The camera moved in front of the nearest camera-collision mesh between the target and the camera: 3 units
  // short of it, but never less than half a unit in front of the target.
  cVector3 resolveCameraCollision(const cVector3& camera, const cVector3& target);

  bool isInitialised() const { return mWorld != nullptr; }

  cWalkMesh* mWalkMesh = nullptr;
  // Never set; the probe would ignore it while null.
  cWalkMesh* mSecondWalkMesh = nullptr;
  dxWorld* mWorld = nullptr;
  dxSpace* mSpace = nullptr;
  dxJointGroup* mJointGroup = nullptr;
  dxGeom* mProbeRay = nullptr;
};

// The static meshes of the "nocamera" models, in world space.
class cPhysicsWorld {
 public:
  // Runs at static construction, so it opens ODE for itself (and closes it again in the destructor).
  cPhysicsWorld();
  ~cPhysicsWorld();
  cPhysicsWorld(const cPhysicsWorld&) = delete;
  cPhysicsWorld& operator=(const cPhysicsWorld&) = delete;

  // The model's mesh through its world matrix, as a static mesh; a mesh ODE cannot take is left out with a
  // warning, as for the walk mesh.
  void addStaticMesh(cModel* model);
  // Every entry with its body, geom, arrays and mesh data.
  void clear();

  struct cEntry {
    dxGeom* mGeom = nullptr;
    dxBody* mBody = nullptr;
    std::unique_ptr<cCollisionMesh> mMesh;
  };

  dxWorld* mWorld = nullptr;
  std::vector<cEntry> mEntries;
};

extern cPhysics kPhysics;
extern cPhysicsWorld kCameraCollisionWorld;

// A way-point of a movement: the place and the arrival time in milliseconds from the start.
struct cWayPoint {
  float x, y, z, t;
};

// Samples the straight movement from `from` to `to` every 2 units of horizontal distance over the current
// zone's walk mask; walkable samples become way-points at their cell's height, samples outside the grid are
// not walkable. Mode 1 stops at the first blocked sample, other modes skip it. With at least one way-point,
// `to` becomes the last one (w = 1). The answer is the arrival time of the last way-point at `speed` units
// per second, or 0 with fewer than two. A movement that is not finite or longer than the grid makes no
// way-points; a speed that is not positive leaves every time at 0 (and so the answer).
float sampleWalkPath(int mode, float speed, const cVector3& from, cVector4& to,
                     std::vector<cWayPoint>& wayPoints);
