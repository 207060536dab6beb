/*
 * Turns model geometry into ODE triangle meshes and answers ray questions against them, with two
 * sets kept apart: the walk geoms in cPhysics and the camera meshes in kCameraCollisionWorld. Both
 * sets pass through buildMesh, which checks the indices, moves the vertices into place and hands
 * ODE pointers into arrays that must outlive the geom. cPhysics needs init before createBody, and
 * setRay before each castRay, because one probe ray is shared by all callers.
 * resolveCameraCollision makes a ray of its own for every call. sampleWalkPath uses no ODE at all
 * and reads the mask and heights of the scene's zone map.
 */
#include "scene/world/physics.h"

#include <ode/ode.h>

#include <array>
#include <cmath>

#include "core/platform.h"
#include "graphics/index_buffer.h"
#include "graphics/vertex_buffer.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "scene/world/zone_map.h"

// The arrays ODE reads for one triangle mesh, kept in place while its geom lives.
struct cCollisionMesh {
  // Declared because the deleted copy constructor below suppresses the implicit default one.
  cCollisionMesh() = default;
  // ODE's mesh data points into the two vectors, and this body runs before the members are
  // destroyed, so the data goes while the arrays still exist.
  ~cCollisionMesh() {
    if (mData) dGeomTriMeshDataDestroy(mData);
  }
  // A copy would share mData and destroy it twice.
  cCollisionMesh(const cCollisionMesh&) = delete;
  cCollisionMesh& operator=(const cCollisionMesh&) = delete;

  std::vector<float> mVertices;
  std::vector<dTriIndex> mIndices;
  dTriMeshDataID mData = nullptr;
};

namespace {

// The walk-grid probes start at y = 2500, so they reach down to y = -7500.
constexpr float kProbeLength = 10000.0f;
// Used twice: the camera ray runs this far past the camera, and the camera then stops this far
// short of the hit.
constexpr float kCameraMargin = 3.0f;
constexpr float kCameraNearest = 0.5f;
constexpr int kCameraContacts = 20;

// The model's triangles with their corners in `order` of the stored ones, every vertex placed by `place`.
// Null, after a warning, for a mesh ODE cannot take: no vertices, no triangles, or an index past the
// vertices (ODE aborts on the first and reads outside the arrays on the last).
template <typename Place>
std::unique_ptr<cCollisionMesh> buildMesh(cModel* model, const std::array<int, 3>& order, Place place,
                                          const char* use) {
  cVertexBuffer* vertices = model->meshVertices();
  cIndexBuffer* indices = model->meshIndices();
  const uint32_t vertexCount = vertices ? vertices->getCount() : 0;
  // Takes the smaller of the stated count and the stored one, then drops an incomplete last
  // triangle: 11 indices become 9.
  const uint32_t indexCount =
      indices ? std::min<uint32_t>(indices->mCount, static_cast<uint32_t>(indices->mIndices.size())) / 3 * 3
              : 0;
  bool inRange = vertexCount > 0 && indexCount > 0;
  // Every index is checked before anything is allocated, and the loop ends at the first bad one.
  for (uint32_t i = 0; inRange && i < indexCount; ++i) inRange = indices->mIndices[i] < vertexCount;
  if (!inRange) {
    cThisPlatform::log(kLogWarning, "%s '%s' has no usable triangles; it is left out", use,
                       model->getName().c_str());
    return nullptr;
  }
  // The heap object keeps its address when the pointer is later moved into its owner, so the
  // addresses given to ODE stay valid.
  auto mesh = std::make_unique<cCollisionMesh>();
  mesh->mVertices.reserve(size_t{vertexCount} * 3);
  for (uint32_t i = 0; i < vertexCount; ++i) {
    const cVector3 p = place(vertices->getPosition(i));
    mesh->mVertices.insert(mesh->mVertices.end(), {p.x, p.y, p.z});
  }
  mesh->mIndices.reserve(indexCount);
  // Both orders used by the callers reverse the winding: {2, 1, 0} turns (a, b, c) into (c, b, a),
  // and {0, 2, 1} turns it into (a, c, b). The winding decides which side counts as the front for
  // a ray that culls back faces.
  for (uint32_t t = 0; t < indexCount; t += 3)
    for (int corner : order) mesh->mIndices.push_back(indices->mIndices[t + corner]);
  // ODE stores these addresses without copying the data, so both arrays must be complete here. A
  // later push_back could move their storage under it.
  mesh->mData = dGeomTriMeshDataCreate();
  dGeomTriMeshDataBuildSingle(mesh->mData, mesh->mVertices.data(), 3 * sizeof(float),
                              static_cast<int>(vertexCount), mesh->mIndices.data(),
                              static_cast<int>(indexCount), 3 * sizeof(dTriIndex));
  return mesh;
}

cVector3 positionOf(const dContactGeom& contact) {
  return {static_cast<float>(contact.pos[0]), static_cast<float>(contact.pos[1]),
          static_cast<float>(contact.pos[2])};
}

}  // namespace

// ---- the walk mesh

cWalkMesh::cWalkMesh() = default;

cWalkMesh::~cWalkMesh() {
  // The transforms own their meshes' geoms; the mesh data goes after every geom that reads it.
  for (dGeomID geom : mGeoms) dGeomDestroy(geom);
  mGeoms.clear();
  mMeshes.clear();
}

// shutdown returns at once when mWorld is null, so an earlier explicit call does no harm.
cPhysics::~cPhysics() { shutdown(); }

bool cPhysics::init() {
  // mWorld stands for the whole set of ODE objects, so a second call creates nothing twice.
  if (mWorld) return true;
  dInitODE2(0);
  mWorld = dWorldCreate();
  dWorldSetGravity(mWorld, 0.0, -0.98, 0.0);
  dWorldSetCFM(mWorld, 1e-5);
  mSpace = dHashSpaceCreate(nullptr);
  mJointGroup = dJointGroupCreate(0);
  mProbeRay = dCreateRay(mSpace, kProbeLength);
  dGeomRaySet(mProbeRay, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0);
  // Off, so that a collision does not end at whichever triangle is tested first; the closest-hit
  // setting below then picks among them.
  dGeomRaySetFirstContact(mProbeRay, 0);
  dGeomRaySetBackfaceCull(mProbeRay, 1);
  // Without it a ray through a shared edge reports both triangles.
  dGeomRaySetClosestHit(mProbeRay, 1);
  return true;
}

void cPhysics::shutdown() {
  if (!mWorld) return;
  // The walk geoms live in mSpace, so they go first. Destroying the space would take them along
  // and leave mGeoms full of dead handles for the record's destructor.
  destroyWalkMesh(mWalkMesh);
  dJointGroupDestroy(mJointGroup);
  dSpaceDestroy(mSpace);  // with the probe ray
  dWorldDestroy(mWorld);
  dCloseODE();
  // With the pointers null, setRay, castRay and createBody do nothing again, and init can start
  // afresh.
  mJointGroup = nullptr;
  mSpace = nullptr;
  mWorld = nullptr;
  mProbeRay = nullptr;
}

// The vector is negated, so (0, 1, 0) probes straight down. The ray keeps the length it was
// created with.
void cPhysics::setRay(const cVector3& point, const cVector3& vector) {
  if (!mProbeRay) return;
  dGeomRaySet(mProbeRay, point.x, point.y, point.z, -vector.x, -vector.y, -vector.z);
}

// Geoms are tried in creation order and the first one hit wins, even if a later one lies nearer
// the ray's start. Closest-hit applies only inside one mesh. The out-values are untouched when the
// answer is false.
bool cPhysics::castRay(cVector3& position, cVector3& normal) {
  if (!mProbeRay) return false;
  for (const cWalkMesh* walkMesh : {mWalkMesh, mSecondWalkMesh}) {
    if (!walkMesh) continue;
    for (dGeomID geom : walkMesh->mGeoms) {
      dContactGeom contacts[2];
      if (dCollide(geom, mProbeRay, 2, contacts, sizeof(dContactGeom)) <= 0) continue;
      position = positionOf(contacts[0]);
      normal = {static_cast<float>(contacts[0].normal[0]), static_cast<float>(contacts[0].normal[1]),
                static_cast<float>(contacts[0].normal[2])};
      return true;
    }
  }
  return false;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // geom transforms have no successor in ODE 0.16

cWalkMesh* cPhysics::createBody(int kind, cModel* model) {
  // An early return gives the existing record, which may be null, so a non-null answer does not
  // prove that this model was added.
  if (kind != 2 || !model || !mSpace) return mWalkMesh;
  // The first key places the mesh (rotation is not applied).
  cVector3 offset = model->getWorldPosition();
  // A track's first key replaces the world position instead of adding to it. The offset is baked
  // into the vertices: with a key at (100, 5, 0), vertex (1, 0, 2) becomes (101, 5, 2).
  if (model->mTrack && !model->mTrack->empty()) offset = (*model->mTrack)[0]->mPosition;
  auto mesh = buildMesh(
      model, {2, 1, 0},
      [&offset](const cVector3& p) { return cVector3(p.x + offset.x, p.y + offset.y, p.z + offset.z); },
      "walk mesh");
  if (!mesh) return mWalkMesh;
  // The record is made only once a mesh has been built, so an unusable first model leaves
  // mWalkMesh null. mModel stays the first model when others join.
  if (!mWalkMesh) {
    mWalkMesh = new cWalkMesh;
    mWalkMesh->mModel = model;
  }
  dGeomID transform = dCreateGeomTransform(mSpace);
  // With cleanup on, destroying the transform also destroys the triangle geom inside it, so only
  // the transform needs to be recorded.
  dGeomTransformSetCleanup(transform, 1);
  // Created outside any space, as ODE requires of a geom that a transform encapsulates.
  dGeomID triangles = dCreateTriMesh(nullptr, mesh->mData, nullptr, nullptr, nullptr);
  dGeomTransformSetGeom(transform, triangles);
  dGeomSetData(triangles, mWalkMesh);
  dGeomSetBody(transform, mWalkMesh->mBody);
  // mGeoms and mMeshes grow together, so equal positions belong to the same model.
  mWalkMesh->mGeoms.push_back(transform);
  mWalkMesh->mMeshes.push_back(std::move(mesh));
  return mWalkMesh;
}

#pragma GCC diagnostic pop

void cPhysics::destroyWalkMesh(cWalkMesh* walkMesh) {
  // Every walk mesh joins the one record, so any other pointer is one already destroyed.
  if (!walkMesh || walkMesh != mWalkMesh) return;
  delete mWalkMesh;
  mWalkMesh = nullptr;
}

// Casts from the target towards the camera and compares hits by squared distance from the camera.
// With the target at z = 0, the camera at z = 10 and hits at z = 4 and z = 12, the values are 36
// and 4, so the hit at 4 wins and the camera lands at z = 4 - 3 = 1.
cVector3 cPhysics::resolveCameraCollision(const cVector3& camera, const cVector3& target) {
  cVector3 direction(camera.x - target.x, camera.y - target.y, camera.z - target.z);
  const float length =
      std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // Written as a negation so that a NaN length returns the camera unchanged, like a zero one; both
  // would spoil the division below.
  if (!(length > 0.0f) || kCameraCollisionWorld.mEntries.empty()) return camera;
  direction = {direction.x / length, direction.y / length, direction.z / length};

  // The ray belongs to no space, so it must be destroyed by hand before the function returns. The
  // extra length lets a wall just behind the camera pull it in: at distance 10, a hit at 12 gives
  // 9.
  dGeomID ray = dCreateRay(nullptr, length + kCameraMargin);
  dGeomRaySet(ray, target.x, target.y, target.z, direction.x, direction.y, direction.z);
  dGeomRaySetFirstContact(ray, 0);
  // Back faces count here, so a mesh blocks the camera from either side.
  dGeomRaySetBackfaceCull(ray, 0);
  bool found = false;
  float farthest = 0.0f;
  cVector3 obstacle{};
  for (const cPhysicsWorld::cEntry& entry : kCameraCollisionWorld.mEntries) {
    dContactGeom contacts[kCameraContacts];
    const int count = dCollide(entry.mGeom, ray, kCameraContacts, contacts, sizeof(dContactGeom));
    for (int i = 0; i < count; ++i) {
      const cVector3 p = positionOf(contacts[i]);
      const float dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
      const float distanceSq = dx * dx + dy * dy + dz * dz;
      if (!found || distanceSq > farthest) {
        found = true;
        farthest = distanceSq;
        obstacle = p;
      }
    }
  }
  dGeomDestroy(ray);
  if (!found) return camera;
  // The obstacle nearest the target; the camera stays in front of the target even when it is very near.
  const float dx = obstacle.x - target.x, dy = obstacle.y - target.y, dz = obstacle.z - target.z;
  const float along = std::max(std::sqrt(dx * dx + dy * dy + dz * dz) - kCameraMargin, kCameraNearest);
  return {target.x + direction.x * along, target.y + direction.y * along, target.z + direction.z * along};
}

// ---- the camera-collision world

cPhysicsWorld::cPhysicsWorld() {
  dInitODE2(0);
  mWorld = dWorldCreate();
  dWorldSetGravity(mWorld, 0.0, -9.81, 0.0);
  dWorldSetCFM(mWorld, 1e-5);
  dWorldSetERP(mWorld, 0.8);
  dWorldSetQuickStepNumIterations(mWorld, 20);
  dWorldSetAutoDisableFlag(mWorld, 1);
  dWorldSetAutoDisableLinearThreshold(mWorld, 0.001);
}

cPhysicsWorld::~cPhysicsWorld() {
  // The bodies belong to mWorld and would vanish with it, so they are destroyed first.
  clear();
  dWorldDestroy(mWorld);
  dCloseODE();
}

// The world matrix is applied once, to the vertices, so moving the model later does not move its
// collision mesh.
void cPhysicsWorld::addStaticMesh(cModel* model) {
  if (!model) return;
  const cMatrix4& world = model->mWorld;
  auto mesh = buildMesh(
      model, {0, 2, 1}, [&world](const cVector3& p) { return world.transformPoint(p); }, "camera mesh");
  if (!mesh) return;
  cEntry entry;
  // In no space: resolveCameraCollision walks mEntries itself. The geom keeps its identity
  // placement because the vertices are already in world space.
  entry.mGeom = dCreateTriMesh(nullptr, mesh->mData, nullptr, nullptr, nullptr);
  entry.mBody = dBodyCreate(mWorld);
  entry.mMesh = std::move(mesh);
  mEntries.push_back(std::move(entry));
}

void cPhysicsWorld::clear() {
  for (cEntry& entry : mEntries) {
    dBodyDestroy(entry.mBody);
    // The geom goes before its mesh, whose arrays it reads.
    dGeomDestroy(entry.mGeom);
    entry.mMesh.reset();
  }
  mEntries.clear();
}

// ---- walk paths

namespace {

// No movement within the grid is longer than its diagonal.
constexpr float kLongestWalk = 4500.0f;

}  // namespace

// Works in two passes, first collecting the walkable points and then timing them. Points are
// appended without clearing the vector, so it must arrive empty, or the old entries count as the
// start of the path.
float sampleWalkPath(int mode, float speed, const cVector3& from, cVector4& to,
                     std::vector<cWayPoint>& wayPoints) {
  const float dx = to.a - from.x, dz = to.c - from.z;
  const float distance = std::sqrt(dx * dx + dz * dz);
  // The negated test also rejects a NaN distance, before it could reach the integer conversion
  // below.
  if (!(distance <= kLongestWalk)) return 0.0f;
  // Rounding up keeps the spacing at 2 units or less: 5 units give n = 3, hence four samples about
  // 1.67 apart, both ends included. A zero distance gives n = 0 and no samples.
  const int n = static_cast<int>(std::ceil(distance * 0.5f));
  const cZoneMap& map = *kSceneManager.mZoneMap;
  for (int i = 0; n > 0 && i <= n; ++i) {
    const float x = from.x + dx * i / n, z = from.z + dz * i / n;
    int column = 0, row = 0;
    const bool inside = cZoneMap::cellOf(x, z, column, row);
    const size_t cell = inside ? static_cast<size_t>(row) * cZoneMap::kSize + column : 0;
    // Only the exact value 255 passes; the mask's intermediate values count as blocked.
    if (inside && map.mMask[cell] == cZoneMap::kWalkable) {
      wayPoints.push_back({x, map.mHeights[cell], z, 0.0f});
      continue;
    }
    // In other modes the points on either side of a blocked stretch become neighbours, and the gap
    // is timed as a straight walk.
    if (mode == 1) break;
  }
  if (wayPoints.empty()) return 0.0f;
  const cWayPoint& last = wayPoints.back();
  to = {last.x, last.y, last.z, 1.0f};
  if (wayPoints.size() < 2 || !(speed > 0.0f)) return 0.0f;
  for (size_t k = 1; k < wayPoints.size(); ++k) {
    const float ex = wayPoints[k].x - wayPoints[k - 1].x, ez = wayPoints[k].z - wayPoints[k - 1].z;
    // Horizontal distance only, so slopes cost no extra time. Two units at speed 4 take 2 * 1000 /
    // 4 = 500 ms.
    wayPoints[k].t = wayPoints[k - 1].t + std::sqrt(ex * ex + ez * ez) * 1000.0f / speed;
  }
  return wayPoints.back().t;
}
