// The generator's rigging of the sample characters: skeletons with their joints in the bind pose, rotations
// in the scene's row-vector convention and their quaternions in the program's, poses, and skinned meshes
// built of segments around the bones.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace characters {

struct cV {
  float x, y, z;
};
inline cV operator+(cV a, cV b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline cV operator-(cV a, cV b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline cV operator*(cV a, float s) { return {a.x * s, a.y * s, a.z * s}; }
cV cross(cV a, cV b);
float dot(cV a, cV b);
cV normalised(cV v);

// A rotation as the scene applies it to row vectors: its rows are the images of the x, y and z axes.
struct cRotation {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
// About x: a positive angle turns the downward axis toward the front (-z), so a leg swings forward.
cRotation rotX(float angle);
// About y: a positive angle turns the front (-z) toward the right (+x).
cRotation rotY(float angle);
// About z: a positive angle turns the downward axis toward the right (+x).
cRotation rotZ(float angle);
// a first, then b.
cRotation operator*(const cRotation& a, const cRotation& b);
cV rotate(cV v, const cRotation& r);
// The quaternion (x, y, z, w) the program turns into this rotation (its y and z parts exchanged, see
// core/math.h).
std::array<float, 4> programQuaternion(const cRotation& r);

// A bone and where its joint stands in the bind pose (all rotations identity), in the model's space: the
// front is -z, the right +x, up +y.
struct cBoneDef {
  std::string name;
  int parent;  // -1 for the root bone
  cV joint;
};

struct cSkeleton {
  std::vector<cBoneDef> bones;
  int index(const std::string& name) const;
  // The joint relative to the parent's joint (the root's relative to the model's origin).
  cV offset(int bone) const;
};

// Root bone, footsteps, pelvis, spine, spine1, neck with head and the two arm chains (clavicle, upper arm,
// forearm, hand; left before right), then the legs: the shape held items are found by.
cSkeleton humanSkeleton(float height, float shoulders, float hips);
// The same shape on four legs: the arms are the forelegs, and a tail follows the hind legs.
cSkeleton wolfSkeleton();

// Per bone its rotation against its parent, and how far the root bone moved from its bind place.
struct cPose {
  std::vector<cRotation> rotations;
  cV rootOffset{0, 0, 0};
};

// A vertex of a skinned mesh: bind-pose place, up to two bone weights, texture coordinates.
struct cSkinVertex {
  cV position;
  std::vector<std::pair<int, float>> weights;
  float u, v;
};

struct cSkinTriangle {
  std::array<uint32_t, 3> corners;
  uint32_t material;
};

// A ring of a segment: where along it (0 at its start, 1 at its end) and its two radii.
struct cRing {
  float t, across, deep;
};

// Which ends of a segment are closed: ends that lie inside a neighbouring segment need no cap.
enum eCaps : int { kOpen = 0, kStartCap = 1, kEndCap = 2, kBothCaps = 3 };

class cSkinnedMesh {
 public:
  // A tube from a to b around the bone, closed at the given ends; the first ring also hangs on the blend
  // bone (when given) half and half, so the joint bends smoothly.
  void segment(int bone, int blendBone, cV a, cV b, const std::vector<cRing>& rings, uint32_t material,
               eCaps caps);
  // A box from lo to hi on one bone (feet, paws, the shield's parts).
  void box(int bone, int blendBone, cV lo, cV hi, uint32_t material);

  std::vector<cSkinVertex> vertices;
  std::vector<cSkinTriangle> triangles;

 private:
  uint32_t add(cV position, int bone, int blendBone, float blend, float u, float v);
  // A triangle turned so that (b - a) x (c - a) points away from inside.
  void face(uint32_t a, uint32_t b, uint32_t c, cV inside, uint32_t material);
};

}  // namespace characters
