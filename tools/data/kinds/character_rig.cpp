/*
 * Supplies the vector and rotation arithmetic, the two bind-pose skeletons and the mesh building
 * that the sample characters rest on. Vectors are rows multiplied from the left, so products read
 * in the order they are applied, and programQuaternion converts to the program's own convention.
 * Skeletons grow parent first, which lets bones refer to each other by index. Meshes grow through
 * segment and box, which place vertices with add and join them with face, where each triangle is
 * turned outward.
 */
#include "character_rig.h"

#include <cmath>
#include <stdexcept>

namespace characters {

cV cross(cV a, cV b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(cV a, cV b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
cV normalised(cV v) {
  const float length = std::sqrt(dot(v, v));
  // A zero vector has no direction and yields straight up, which avoids a division by zero and
  // gives segment an axis even when its ends coincide.
  return length > 0.0f ? v * (1.0f / length) : cV{0, 1, 0};
}

// ---- rotations

cRotation rotX(float a) {
  const float c = std::cos(a), s = std::sin(a);
  // Each row is the image of an axis: at a quarter turn y goes to (0, 0, 1), so the downward axis
  // goes to (0, 0, -1), the front.
  return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}

cRotation rotY(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

cRotation rotZ(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}

// With row vectors v(ab) = (va)b, which is why the left factor acts first; swapping the factors
// changes the pose.
cRotation operator*(const cRotation& a, const cRotation& b) {
  cRotation out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  return out;
}

cV rotate(cV v, const cRotation& r) {
  return {v.x * r.m[0][0] + v.y * r.m[1][0] + v.z * r.m[2][0],
          v.x * r.m[0][1] + v.y * r.m[1][1] + v.z * r.m[2][1],
          v.x * r.m[0][2] + v.y * r.m[1][2] + v.z * r.m[2][2]};
}

// The program's matrix of a quaternion (x, y, z, w) is S R^T S, with R the usual column-vector rotation of
// the quaternion (x, z, y, w) and S = diag(1, -1, -1); so R = (S M S)^T, and the quaternion of R is read the
// usual way.
std::array<float, 4> programQuaternion(const cRotation& rotation) {
  // Flipping the signs of y and z and swapping the indices carries out R = (S M S)^T in one step.
  const float sign[3] = {1, -1, -1};
  float r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = sign[i] * sign[j] * rotation.m[j][i];
  float a, b, c, d;
  const float trace = r[0][0] + r[1][1] + r[2][2];
  // Each branch takes its root from a component that is large enough to divide by; s is four times
  // that component. Using the first branch throughout would divide by zero at a half turn, where
  // the trace is -1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    d = 0.25f * s, a = (r[2][1] - r[1][2]) / s, b = (r[0][2] - r[2][0]) / s, c = (r[1][0] - r[0][1]) / s;
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    const float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2.0f;
    d = (r[2][1] - r[1][2]) / s, a = 0.25f * s, b = (r[0][1] + r[1][0]) / s, c = (r[0][2] + r[2][0]) / s;
  } else if (r[1][1] > r[2][2]) {
    const float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2.0f;
    d = (r[0][2] - r[2][0]) / s, a = (r[0][1] + r[1][0]) / s, b = 0.25f * s, c = (r[1][2] + r[2][1]) / s;
  } else {
    const float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2.0f;
    d = (r[1][0] - r[0][1]) / s, a = (r[0][2] + r[2][0]) / s, b = (r[1][2] + r[2][1]) / s, c = 0.25f * s;
  }
  // b and c change places for the program's order. A quarter turn from rotY gives b = d = 0.707
  // and so returns (0, 0, 0.707, 0.707).
  return {a, c, b, d};
}

// ---- skeletons

int cSkeleton::index(const std::string& name) const {
  // A linear search in which the first bone of that name wins; an unknown name throws instead of
  // returning an index that could be used by mistake.
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  throw std::runtime_error("no bone " + name);
}

cV cSkeleton::offset(int bone) const {
  const cBoneDef& b = bones[static_cast<size_t>(bone)];
  // Plain subtraction is enough because the bind pose has no rotations. For a human of height 5.8
  // with hips 1, the left thigh gives (-0.32, -0.1, 0).
  return b.parent < 0 ? b.joint : b.joint - bones[static_cast<size_t>(b.parent)].joint;
}

namespace {

// The parent must have been added already, or index throws. A parent therefore has a lower index
// than its children, and an empty parent name marks the root.
void addBone(cSkeleton& skeleton, const std::string& name, const std::string& parent, cV joint) {
  skeleton.bones.push_back({name, parent.empty() ? -1 : skeleton.index(parent), joint});
}

}  // namespace

cSkeleton humanSkeleton(float height, float shoulders, float hips) {
  // Height scales the y values only; shoulders and hips scale the sideways places of the arms and
  // legs on their own.
  const float h = height / 5.8f;  // proportions of a 5.8-unit figure
  cSkeleton s;
  addBone(s, "bip_root", "", {0, 3.0f * h, 0});
  addBone(s, "bip_footsteps", "bip_root", {0, 0, 0});
  addBone(s, "bip_pelvis", "bip_root", {0, 3.0f * h, 0});
  addBone(s, "bip_spine", "bip_pelvis", {0, 3.3f * h, 0});
  addBone(s, "bip_spine1", "bip_spine", {0, 4.0f * h, 0});
  addBone(s, "bip_neck", "bip_spine1", {0, 4.9f * h, 0});
  addBone(s, "bip_head", "bip_neck", {0, 5.1f * h, 0});
  // The order of the calls fixes the bone indices: the left arm takes 7 to 10, the right arm 11 to
  // 14 and the legs 15 to 20.
  for (const auto& [side, x] : {std::pair{"l", -1.0f}, std::pair{"r", 1.0f}}) {
    const std::string k = side;
    addBone(s, "bip_clavicle_" + k, "bip_neck", {x * 0.2f * shoulders, 4.85f * h, 0});
    addBone(s, "bip_upperarm_" + k, "bip_clavicle_" + k, {x * 0.75f * shoulders, 4.8f * h, 0});
    addBone(s, "bip_forearm_" + k, "bip_upperarm_" + k, {x * 0.8f * shoulders, 3.8f * h, 0});
    addBone(s, "bip_hand_" + k, "bip_forearm_" + k, {x * 0.82f * shoulders, 2.9f * h, 0});
  }
  for (const auto& [side, x] : {std::pair{"l", -1.0f}, std::pair{"r", 1.0f}}) {
    const std::string k = side;
    addBone(s, "bip_thigh_" + k, "bip_pelvis", {x * 0.32f * hips, 2.9f * h, 0});
    addBone(s, "bip_calf_" + k, "bip_thigh_" + k, {x * 0.3f * hips, 1.55f * h, 0});
    addBone(s, "bip_foot_" + k, "bip_calf_" + k, {x * 0.3f * hips, 0.22f * h, 0});
  }
  return s;
}

// Fixed in size, with the head toward -z and the hind legs toward +z. The names and order match
// the human's up to the last leg bone.
cSkeleton wolfSkeleton() {
  cSkeleton s;
  addBone(s, "bip_root", "", {0, 2.1f, 0});
  addBone(s, "bip_footsteps", "bip_root", {0, 0, 0});
  addBone(s, "bip_pelvis", "bip_root", {0, 2.1f, 1.3f});
  addBone(s, "bip_spine", "bip_pelvis", {0, 2.2f, 0.3f});
  addBone(s, "bip_spine1", "bip_spine", {0, 2.25f, -0.7f});
  addBone(s, "bip_neck", "bip_spine1", {0, 2.45f, -1.35f});
  addBone(s, "bip_head", "bip_neck", {0, 2.95f, -1.85f});
  for (const auto& [side, x] : {std::pair{"l", -1.0f}, std::pair{"r", 1.0f}}) {
    const std::string k = side;
    addBone(s, "bip_clavicle_" + k, "bip_neck", {x * 0.34f, 2.0f, -1.15f});
    addBone(s, "bip_upperarm_" + k, "bip_clavicle_" + k, {x * 0.36f, 1.45f, -1.15f});
    addBone(s, "bip_forearm_" + k, "bip_upperarm_" + k, {x * 0.36f, 0.8f, -1.2f});
    addBone(s, "bip_hand_" + k, "bip_forearm_" + k, {x * 0.36f, 0.15f, -1.2f});
  }
  for (const auto& [side, x] : {std::pair{"l", -1.0f}, std::pair{"r", 1.0f}}) {
    const std::string k = side;
    addBone(s, "bip_thigh_" + k, "bip_pelvis", {x * 0.36f, 1.95f, 1.35f});
    addBone(s, "bip_calf_" + k, "bip_thigh_" + k, {x * 0.36f, 1.2f, 1.55f});
    addBone(s, "bip_foot_" + k, "bip_calf_" + k, {x * 0.36f, 0.15f, 1.4f});
  }
  // Added last, as index 21, so that the bones shared with the human shape keep the same indices.
  addBone(s, "bip_tail", "bip_pelvis", {0, 2.3f, 1.75f});
  return s;
}

// ---- skinned meshes

uint32_t cSkinnedMesh::add(cV position, int bone, int blendBone, float blend, float u, float v) {
  cSkinVertex vertex{position, {}, u, v};
  // The weights add up to 1 either way; without a blend bone or a positive blend the vertex hangs
  // on one bone alone.
  if (blendBone >= 0 && blend > 0.0f)
    vertex.weights = {{bone, 1.0f - blend}, {blendBone, blend}};
  else
    vertex.weights = {{bone, 1.0f}};
  vertices.push_back(vertex);
  return static_cast<uint32_t>(vertices.size() - 1);
}

void cSkinnedMesh::face(uint32_t a, uint32_t b, uint32_t c, cV inside, uint32_t material) {
  const cV pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
  const cV centre = (pa + pb + pc) * (1.0f / 3.0f);
  // Swapping two corners reverses the normal, so callers need not care about winding as long as
  // inside lies behind the triangle's plane.
  if (dot(cross(pb - pa, pc - pa), centre - inside) < 0.0f) std::swap(b, c);
  triangles.push_back({{a, b, c}, material});
}

// The rings must run from a toward b, since the start cap is pushed back from the first ring and
// the end cap forward from the last.
void cSkinnedMesh::segment(int bone, int blendBone, cV a, cV b, const std::vector<cRing>& rings,
                           uint32_t material, eCaps caps) {
  constexpr int kSides = 6;
  const cV along = normalised(b - a);
  // The reference must not be near parallel to the axis, or the cross product vanishes. For an
  // upright segment across then runs along x and deep along z.
  const cV reference = std::fabs(along.y) > 0.7f ? cV{0, 0, -1} : cV{0, 1, 0};
  const cV e1 = normalised(cross(reference, along)), e2 = cross(along, e1);
  std::vector<std::vector<uint32_t>> ringVertices;
  for (const cRing& ring : rings) {
    const cV centre = a + (b - a) * ring.t;
    // Only rings at the very start share the joint with the blend bone; the others follow their
    // own bone rigidly.
    const float blend = ring.t <= 0.0f ? 0.5f : 0.0f;
    std::vector<uint32_t>& out = ringVertices.emplace_back();
    // Seven vertices for six sides: the last repeats the first one's place with u = 1, so the
    // texture does not run backwards over the closing side.
    for (int k = 0; k <= kSides; ++k) {
      const float angle = 6.2831853f * static_cast<float>(k) / kSides;
      const cV p = centre + e1 * (ring.across * std::cos(angle)) + e2 * (ring.deep * std::sin(angle));
      out.push_back(add(p, bone, blendBone, blend, static_cast<float>(k) / kSides, ring.t));
    }
  }
  for (size_t r = 0; r + 1 < ringVertices.size(); ++r) {
    // The point on the axis midway between the two rings tells face which side is inward.
    const cV inside = a + (b - a) * ((rings[r].t + rings[r + 1].t) * 0.5f);
    for (int k = 0; k < kSides; ++k) {
      const uint32_t p0 = ringVertices[r][k], p1 = ringVertices[r][k + 1];
      const uint32_t q0 = ringVertices[r + 1][k], q1 = ringVertices[r + 1][k + 1];
      face(p0, p1, q1, inside, material);
      face(p0, q1, q0, inside, material);
    }
  }
  // Caps, each a fan round its ring's centre, pushed slightly past the ring so they dome.
  for (const size_t r : {size_t{0}, ringVertices.size() - 1}) {
    if (!(caps & (r == 0 ? kStartCap : kEndCap))) continue;
    const cRing& ring = rings[r];
    const cV centre = a + (b - a) * ring.t;
    const cV outward = r == 0 ? along * -1.0f : along;
    // Radii of 0.4 and 0.2 push the tip out by 0.07. Its weights must match its ring's, or the cap
    // would pull away when the joint bends.
    const cV tip = centre + outward * (0.35f * std::min(ring.across, ring.deep));
    const uint32_t middle = add(tip, bone, blendBone, ring.t <= 0.0f ? 0.5f : 0.0f, 0.5f, ring.t);
    const cV inside = centre - outward;
    for (int k = 0; k < kSides; ++k)
      face(middle, ringVertices[r][k], ringVertices[r][k + 1], inside, material);
  }
}

void cSkinnedMesh::box(int bone, int blendBone, cV lo, cV hi, uint32_t material) {
  const cV centre = (lo + hi) * 0.5f;
  // The whole box leans on the blend bone by a quarter, unlike a segment, where only the start
  // blends.
  const float blend = blendBone >= 0 ? 0.25f : 0.0f;
  // Each face has its own four corners, so its normal stays flat.
  const int axes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  // Each row names the fixed axis and the two that span the face; with both sides this makes 24
  // vertices and 12 triangles.
  for (const auto& axis : axes) {
    for (float side : {0.0f, 1.0f}) {
      uint32_t corner[4];
      for (int k = 0; k < 4; ++k) {
        float t[3];
        t[axis[0]] = side;
        // The corners go round the face as (0,0), (1,0), (1,1), (0,1), so the triangles 0-1-2 and
        // 0-2-3 cover it without overlapping.
        t[axis[1]] = (k == 1 || k == 2) ? 1.0f : 0.0f;
        t[axis[2]] = (k >= 2) ? 1.0f : 0.0f;
        const cV p{lo.x + (hi.x - lo.x) * t[0], lo.y + (hi.y - lo.y) * t[1], lo.z + (hi.z - lo.z) * t[2]};
        corner[k] = add(p, bone, blendBone, blend, t[axis[1]], t[axis[2]]);
      }
      face(corner[0], corner[1], corner[2], centre, material);
      face(corner[0], corner[2], corner[3], centre, material);
    }
  }
}

}  // namespace characters
