// Scaffold: collision queries are not built yet; these entry points do nothing and report success, no walk
// mesh is made and the camera is never corrected.
#include "scene/physics.h"
#include "core/scaffold_trace.h"

bool cPhysics::init() { return cScaffoldTrace::call("cPhysics::init"); }
void cPhysics::shutdown() { cScaffoldTrace::call("cPhysics::shutdown"); }

cWalkMesh* cPhysics::createBody(int, cModel*) {
  cScaffoldTrace::call("cPhysics::createBody");
  return nullptr;
}

void cPhysics::destroyWalkMesh(cWalkMesh*) { cScaffoldTrace::call("cPhysics::destroyWalkMesh"); }

cVector3 cPhysics::resolveCameraCollision(const cVector3& camera, const cVector3&) { return camera; }

void cPhysicsWorld::addStaticMesh(cModel*) { cScaffoldTrace::call("cPhysicsWorld::addStaticMesh"); }
void cPhysicsWorld::clear() { cScaffoldTrace::call("cPhysicsWorld::clear"); }
