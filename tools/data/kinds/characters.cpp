// The class models of the man, the woman and the wolf: each a skinned mesh of segments around its bones, its
// skeleton, the bones' weights and one key track per bone holding every clip's frames; written as model
// packs for the item cache (the class model is the pack's only and so last model).
#include "characters.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "character_poses.h"
#include "character_rig.h"
#include "character_textures.h"
#include "data_kinds.h"
#include "data_set.h"
#include "pack_chunks.h"

namespace characters {

namespace {

namespace pc = packchunks;

// Builds the three class models and turns each into a pack of chunks that refer to one another by
// number. A builder fills a cClassModel with skeleton, atlas and mesh in bind pose, and its mesh
// names bones by skeleton index and pictures by material number. The pack step then derives
// normals, atlas coordinates, per-bone weights and key tracks from that one model. Vertex and bone
// order must therefore stay fixed once the mesh is built, because triangles, weights and tracks
// address them by position. The entry point adds each pack to the objects and its atlas to the
// textures, then the held items.
constexpr int32_t kFirstBoneId = 100;

using cPoseOf = std::function<cPose(const cSkeleton&, eClip, float)>;

// Everything the pack step needs for one figure. The pose is a stored function, so the man and the
// woman share humanPose while the wolf brings its own, and poseAt treats them alike.
struct cClassModel {
  // Refers to an entry of the constant kClasses table, which outlives every model.
  const cClass& info;
  cSkeleton skeleton;
  cSkinnedMesh mesh;
  cAtlas atlas;  // the mesh's material i is cell i - 1
  cPoseOf pose;
  // Half the figure's size on each axis in scene units: the man's 2.9 in y stands for his full
  // 5.8.
  cV halfExtents;
};

// Copies the components without changing axes or scale. Positions still have to go through
// packLength or packWeightPosition, while normals are stored as they come out of here.
pc::cFloat3 scene(cV v) { return {v.x, v.y, v.z}; }

// ---- meshes

struct cLimbMaterials {
  // Material numbers, counted from 1 as in the mesh, given in this order by the callers' braces.
  uint32_t sleeve, forearm, hand, thigh, calf, foot;
};

// Arms and legs of a two-legged figure on its skeleton; k scales the 5.8-unit figure.
void humanLimbs(cSkinnedMesh& m, const cSkeleton& s, float k, cLimbMaterials mat, float girth) {
  // Only the limb's length and the foot's reach follow the skeleton and k. The girth factor widens
  // the arm down to the start of the forearm's last ring and the top of the thigh; wrists, hands,
  // knees and calves keep fixed radii, so they suit both figures unchanged.
  for (const std::string side : {"_l", "_r"}) {
    const auto bone = [&](const char* name) { return s.index("bip_" + std::string(name) + side); };
    const auto joint = [&](const char* name) { return s.bones[static_cast<size_t>(bone(name))].joint; };
    m.segment(bone("upperarm"), s.index("bip_spine1"), joint("upperarm"), joint("forearm"),
              {{0, 0.17f * girth, 0.17f * girth}, {1, 0.13f * girth, 0.13f * girth}}, mat.sleeve, kStartCap);
    m.segment(bone("forearm"), bone("upperarm"), joint("forearm"), joint("hand"),
              {{0, 0.13f * girth, 0.13f * girth}, {1, 0.1f, 0.1f}}, mat.forearm, kOpen);
    m.segment(bone("hand"), bone("forearm"), joint("hand"), joint("hand") + cV{0, -0.5f * k, 0},
              {{0, 0.09f, 0.06f}, {0.6f, 0.1f, 0.05f}, {1, 0.06f, 0.04f}}, mat.hand, kEndCap);
    m.segment(bone("thigh"), s.index("bip_pelvis"), joint("thigh"), joint("calf"),
              {{0, 0.24f * girth, 0.24f * girth}, {1, 0.17f, 0.17f}}, mat.thigh, kOpen);
    m.segment(bone("calf"), bone("thigh"), joint("calf"), joint("foot"),
              {{0, 0.17f, 0.17f}, {1, 0.12f, 0.12f}}, mat.calf, kOpen);
    const cV ankle = joint("foot");
    // The sole lies on the ground at y = 0 whatever the ankle's height, and the foot reaches
    // further to the front (-z) than to the back: for the man 0.55 against 0.15.
    m.box(bone("foot"), bone("calf"), {ankle.x - 0.12f, 0.0f, -0.55f * k},
          {ankle.x + 0.12f, ankle.y + 0.08f, 0.15f * k}, mat.foot);
  }
}

// Skin 1, shirt 2, trousers 3, boots 4, hair 5.
cClassModel man() {
  const float h = 5.8f;
  // Mesh and atlas start empty and are filled below through references into this same model.
  cClassModel model{kClasses[0], humanSkeleton(h, 1.0f, 1.0f), {}, {}, humanPose, {0.7f, 2.9f, 0.45f}};
  model.atlas = {"erkek.dds",
                 {{eSurface::kSkin, 214, 168, 132},
                  {eSurface::kCloth, 70, 96, 150},
                  {eSurface::kCloth, 96, 74, 52},
                  {eSurface::kLeather, 58, 40, 30},
                  {eSurface::kHair, 62, 42, 26}}};
  const cSkeleton& s = model.skeleton;
  cSkinnedMesh& m = model.mesh;
  // Heights below are written for a 5.8-unit figure, so k is exactly 1 here; radii are plain scene
  // units and do not follow k.
  const float k = h / 5.8f;
  m.segment(s.index("bip_pelvis"), -1, {0, 2.7f * k, 0}, {0, 3.35f * k, 0},
            {{0, 0.42f, 0.28f}, {0.5f, 0.45f, 0.3f}, {1, 0.44f, 0.28f}}, 3, kStartCap);
  // Starts at 3.3, a little below the pelvis's end at 3.35, so the open tube begins inside its
  // neighbour and no gap shows at the waist. Neck and head overlap the piece below them in the
  // same way.
  m.segment(s.index("bip_spine"), s.index("bip_pelvis"), {0, 3.3f * k, 0}, {0, 4.0f * k, 0},
            {{0, 0.44f, 0.28f}, {1, 0.5f, 0.3f}}, 2, kOpen);
  m.segment(s.index("bip_spine1"), s.index("bip_spine"), {0, 4.0f * k, 0}, {0, 4.9f * k, 0},
            {{0, 0.5f, 0.3f}, {0.6f, 0.62f, 0.34f}, {1, 0.45f, 0.28f}}, 2, kEndCap);
  m.segment(s.index("bip_neck"), s.index("bip_spine1"), {0, 4.85f * k, 0}, {0, 5.12f * k, 0},
            {{0, 0.15f, 0.15f}, {1, 0.13f, 0.13f}}, 1, kOpen);
  m.segment(s.index("bip_head"), s.index("bip_neck"), {0, 5.05f * k, 0}, {0, 5.85f * k, 0},
            {{0, 0.2f, 0.22f}, {0.3f, 0.3f, 0.33f}, {0.7f, 0.28f, 0.31f}, {1, 0.1f, 0.12f}}, 1, kOpen);
  // The hair is a second, slightly wider shell round the upper head, ending at 5.92 above the
  // skull's 5.85, so the skin does not come through at the crown.
  m.segment(s.index("bip_head"), -1, {0, 5.45f * k, 0.02f}, {0, 5.92f * k, 0.02f},
            {{0, 0.31f, 0.34f}, {0.6f, 0.27f, 0.3f}, {1, 0.06f, 0.06f}}, 5, kEndCap);
  // Eyes, so the face shows which way the figure looks (the front is -z).
  for (float x : {-0.1f, 0.1f})
    m.box(s.index("bip_head"), -1, {x - 0.04f, 5.48f * k, -0.33f}, {x + 0.04f, 5.53f * k, -0.28f}, 5);
  // Shirt on both arm parts, bare hands, trousers on both leg parts, and boots.
  humanLimbs(m, s, k, {2, 2, 1, 3, 3, 4}, 1.0f);
  return model;
}

// Skin 1, dress 2, hair 3, shoes 4.
cClassModel woman() {
  const float h = 5.4f;
  cClassModel model{kClasses[1], humanSkeleton(h, 0.88f, 1.1f), {}, {}, humanPose, {0.65f, 2.7f, 0.45f}};
  model.atlas = {"kadin.dds",
                 {{eSurface::kSkin, 226, 184, 150},
                  {eSurface::kCloth, 168, 36, 48},
                  {eSurface::kHair, 30, 22, 20},
                  {eSurface::kLeather, 58, 40, 30}}};
  const cSkeleton& s = model.skeleton;
  cSkinnedMesh& m = model.mesh;
  // About 0.93, which lowers every height written for the 5.8-unit figure: the pelvis's top at
  // 3.35 comes to about 3.12.
  const float k = h / 5.8f;
  const int pelvis = s.index("bip_pelvis");
  m.segment(pelvis, -1, {0, 2.7f * k, 0}, {0, 3.35f * k, 0}, {{0, 0.46f, 0.32f}, {1, 0.43f, 0.29f}}, 2,
            kStartCap);
  m.segment(s.index("bip_spine"), pelvis, {0, 3.3f * k, 0}, {0, 4.0f * k, 0},
            {{0, 0.42f, 0.27f}, {1, 0.38f, 0.26f}}, 2, kOpen);
  m.segment(s.index("bip_spine1"), s.index("bip_spine"), {0, 4.0f * k, 0}, {0, 4.9f * k, 0},
            {{0, 0.38f, 0.26f}, {0.55f, 0.48f, 0.33f}, {1, 0.38f, 0.25f}}, 2, kEndCap);
  m.segment(s.index("bip_neck"), s.index("bip_spine1"), {0, 4.85f * k, 0}, {0, 5.12f * k, 0},
            {{0, 0.13f, 0.13f}, {1, 0.12f, 0.12f}}, 1, kOpen);
  m.segment(s.index("bip_head"), s.index("bip_neck"), {0, 5.05f * k, 0}, {0, 5.85f * k, 0},
            {{0, 0.18f, 0.2f}, {0.3f, 0.27f, 0.3f}, {0.7f, 0.26f, 0.29f}, {1, 0.1f, 0.11f}}, 1, kOpen);
  m.segment(s.index("bip_head"), -1, {0, 5.4f * k, 0.03f}, {0, 5.9f * k, 0.03f},
            {{0, 0.29f, 0.32f}, {0.6f, 0.26f, 0.29f}, {1, 0.06f, 0.06f}}, 3, kEndCap);
  // Long hair down the back, hanging from the head to the shoulders.
  m.segment(s.index("bip_spine1"), s.index("bip_head"), {0, 5.55f * k, 0.2f}, {0, 4.35f * k, 0.3f},
            {{0, 0.28f, 0.16f}, {1, 0.3f, 0.1f}}, 3, kEndCap);
  // The eyes borrow the dark hair picture, as the atlas has no cell of their own. Their front at z
  // = -0.31 stands out past the hair's front, which is at most 0.03 - 0.32 = -0.29.
  for (float x : {-0.09f, 0.09f})
    m.box(s.index("bip_head"), -1, {x - 0.035f, 5.48f * k, -0.31f}, {x + 0.035f, 5.52f * k, -0.26f}, 3);
  // A skirt from the waist to below the knees: its hem goes half with the leg on its side.
  const size_t skirtStart = m.vertices.size();
  // The loop below takes every vertex from skirtStart to the end of the mesh, so nothing else may
  // be added between the two, and the limbs have to come after it.
  m.segment(pelvis, -1, {0, 3.2f * k, 0}, {0, 1.45f * k, 0},
            {{0, 0.45f, 0.31f}, {0.5f, 0.6f, 0.48f}, {1, 0.74f, 0.62f}}, 2, kOpen);
  for (size_t i = skirtStart; i < m.vertices.size(); ++i) {
    cSkinVertex& v = m.vertices[i];
    // 0 at the waist (3.2 k) and 1 at the hem (1.45 k), the skirt's length being 1.75 k. The clamp
    // keeps rounding from producing a negative weight.
    const float down = std::clamp((3.2f * k - v.position.y) / (1.75f * k), 0.0f, 1.0f);
    const int thigh = s.index(v.position.x < 0.0f ? "bip_thigh_l" : "bip_thigh_r");
    // Replaces the weights the segment gave. The two always add up to 1: halfway down, down = 0.5
    // gives the pelvis 0.75 and the thigh 0.25; at the hem they share equally. A vertex at x = 0
    // goes with the right leg.
    v.weights = {{pelvis, 1.0f - 0.5f * down}, {thigh, 0.5f * down}};
  }
  // Only the upper arm is dressed; forearms, hands and legs are skin, and the limbs are 0.85 as
  // thick as the man's.
  humanLimbs(m, s, k, {2, 1, 1, 1, 1, 4}, 0.85f);
  return model;
}

// Fur 1, nose and claws 2.
cClassModel wolf() {
  // The half extents are longest in z, since the body lies along that axis with the head toward
  // -z. Coordinates here are scene units, with no height factor.
  cClassModel model{kClasses[2], wolfSkeleton(), {}, {}, wolfPose, {0.6f, 1.5f, 2.0f}};
  model.atlas = {"kurt.dds", {{eSurface::kFur, 128, 124, 118}, {eSurface::kLeather, 32, 28, 26}}};
  const cSkeleton& s = model.skeleton;
  cSkinnedMesh& m = model.mesh;
  const auto j = [&](const char* bone) { return s.bones[static_cast<size_t>(s.index(bone))].joint; };
  const int pelvis = s.index("bip_pelvis"), spine = s.index("bip_spine"), chest = s.index("bip_spine1");
  m.segment(pelvis, -1, {0, 2.1f, 1.8f}, {0, 2.2f, 0.3f},
            {{0, 0.36f, 0.42f}, {0.4f, 0.44f, 0.5f}, {1, 0.48f, 0.55f}}, 1, kStartCap);
  m.segment(spine, pelvis, {0, 2.2f, 0.3f}, {0, 2.25f, -0.7f}, {{0, 0.48f, 0.55f}, {1, 0.55f, 0.65f}}, 1,
            kOpen);
  m.segment(chest, spine, {0, 2.25f, -0.7f}, {0, 2.4f, -1.45f}, {{0, 0.55f, 0.65f}, {1, 0.45f, 0.58f}}, 1,
            kEndCap);
  m.segment(s.index("bip_neck"), chest, {0, 2.35f, -1.25f}, j("bip_head"),
            {{0, 0.38f, 0.45f}, {1, 0.3f, 0.33f}}, 1, kOpen);
  const int head = s.index("bip_head");
  m.segment(head, s.index("bip_neck"), j("bip_head") + cV{0, 0, 0.15f}, j("bip_head") + cV{0, -0.2f, -1.0f},
            {{0, 0.3f, 0.32f}, {0.45f, 0.27f, 0.26f}, {1, 0.1f, 0.1f}}, 1, kOpen);
  // The same point as the muzzle's end in the segment above; the nose box is placed around it, so
  // both offsets have to change together.
  const cV tip = j("bip_head") + cV{0, -0.2f, -1.0f};
  m.box(head, -1, tip + cV{-0.09f, -0.06f, -0.08f}, tip + cV{0.09f, 0.08f, 0.04f}, 2);
  for (float x : {-0.16f, 0.16f})
    m.box(head, -1, j("bip_head") + cV{x - 0.07f, 0.25f, -0.05f}, j("bip_head") + cV{x + 0.07f, 0.55f, 0.08f},
          1);
  // The forelegs use the bones named for arms and the hind legs those named for legs, so the
  // wolf's skeleton must have the same bone names for these parts as the lookups build here.
  for (const char* side : {"_l", "_r"}) {
    const std::string k = side;
    const int shoulder = s.index("bip_clavicle" + k), upper = s.index("bip_upperarm" + k),
              fore = s.index("bip_forearm" + k), paw = s.index("bip_hand" + k);
    m.segment(shoulder, chest, j(("bip_clavicle" + k).c_str()) + cV{0, 0.3f, 0},
              j(("bip_upperarm" + k).c_str()), {{0, 0.22f, 0.28f}, {1, 0.16f, 0.18f}}, 1, kOpen);
    m.segment(upper, shoulder, j(("bip_upperarm" + k).c_str()), j(("bip_forearm" + k).c_str()),
              {{0, 0.15f, 0.16f}, {1, 0.11f, 0.11f}}, 1, kOpen);
    m.segment(fore, upper, j(("bip_forearm" + k).c_str()), j(("bip_hand" + k).c_str()),
              {{0, 0.11f, 0.11f}, {1, 0.09f, 0.09f}}, 1, kOpen);
    const cV p = j(("bip_hand" + k).c_str());
    // Paws stand on y = 0 like the human feet and reach further forward than back, in the claws'
    // material.
    m.box(paw, fore, {p.x - 0.12f, 0.0f, p.z - 0.28f}, {p.x + 0.12f, p.y + 0.08f, p.z + 0.1f}, 2);
    const int thigh = s.index("bip_thigh" + k), calf = s.index("bip_calf" + k),
              foot = s.index("bip_foot" + k);
    m.segment(thigh, pelvis, j(("bip_thigh" + k).c_str()) + cV{0, 0.25f, -0.1f}, j(("bip_calf" + k).c_str()),
              {{0, 0.25f, 0.32f}, {1, 0.14f, 0.15f}}, 1, kOpen);
    m.segment(calf, thigh, j(("bip_calf" + k).c_str()), j(("bip_foot" + k).c_str()),
              {{0, 0.12f, 0.12f}, {1, 0.09f, 0.09f}}, 1, kOpen);
    const cV q = j(("bip_foot" + k).c_str());
    m.box(foot, calf, {q.x - 0.12f, 0.0f, q.z - 0.3f}, {q.x + 0.12f, q.y + 0.08f, q.z + 0.08f}, 2);
  }
  m.segment(s.index("bip_tail"), pelvis, j("bip_tail"), j("bip_tail") + cV{0, -0.7f, 1.3f},
            {{0, 0.13f, 0.15f}, {0.5f, 0.16f, 0.17f}, {1, 0.05f, 0.05f}}, 1, kEndCap);
  return model;
}

// ---- the pack

std::vector<pc::cVertex> packVertices(const cSkinnedMesh& mesh) {
  // Normals are gathered per vertex, so triangles sharing a vertex shade smoothly into each other,
  // while an edge stays hard where each side has vertices of its own.
  std::vector<cV> normals(mesh.vertices.size(), cV{0, 0, 0});
  for (const cSkinTriangle& t : mesh.triangles) {
    const cV a = mesh.vertices[t.corners[0]].position, b = mesh.vertices[t.corners[1]].position,
             c = mesh.vertices[t.corners[2]].position;
    // Left unnormalised on purpose of the sum: its length is twice the triangle's area, so large
    // triangles weigh more than slivers. The corner order decides which way it points.
    const cV n = cross(b - a, c - a);
    for (uint32_t corner : t.corners) normals[corner] = normals[corner] + n;
  }
  std::vector<pc::cVertex> out;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    pc::cVertex v;
    v.position = pc::packLength(scene(mesh.vertices[i].position));
    v.normal = scene(normalised(normals[i]));
    out.push_back(v);
  }
  return out;
}

// One material, the atlas: each triangle's picture is its material's cell (v runs bottom-up in the file).
std::vector<pc::cTriangle> packTriangles(const cSkinnedMesh& mesh, const cAtlas& atlas) {
  std::vector<pc::cTriangle> out;
  for (const cSkinTriangle& t : mesh.triangles) {
    pc::cTriangle packed;
    packed.corners = t.corners;
    packed.material = 1;
    for (int k = 0; k < 3; ++k) {
      const cSkinVertex& v = mesh.vertices[t.corners[k]];
      // Materials count from 1 and cells from 0, so a material of 0 would wrap round. For the
      // man's hair, material 5 is cell 4, the first of the second row: u runs from 0.015 to 0.235,
      // and a v of 0.5 gives 0.75 on the atlas, stored as 0.25.
      packed.attributes[k].u = atlas.u(t.material - 1, v.u);
      packed.attributes[k].v = 1.0f - atlas.v(t.material - 1, v.v);
    }
    out.push_back(packed);
  }
  return out;
}

// The pose at a frame: that of the clip holding it, or the end of the clip before it.
cPose poseAt(const cClassModel& model, int frame) {
  // Searching from the last clip back finds the latest one already started, which relies on kClips
  // being in ascending order of start and in the order of eClip.
  for (int c = kClipCount - 1; c >= 0; --c) {
    const cClip& clip = kClips[static_cast<size_t>(c)];
    if (frame < clip.start) continue;
    // Frame 125 in the walk (110 to 140) gives 0.5. Frame 65, between idle's end at 60 and the
    // next start at 70, is capped at 1 and so holds idle's last pose. A clip needs an end after
    // its start, or this divides by zero.
    const float phase =
        std::min(1.0f, static_cast<float>(frame - clip.start) / static_cast<float>(clip.end - clip.start));
    return model.pose(model.skeleton, static_cast<eClip>(c), phase);
  }
  return model.pose(model.skeleton, kIdle, 0.0f);
}

// Samples every frame from 0 to kLastFrame inclusive, so each bone gets 291 keys, gaps between
// clips included, and the key's index equals its frame number.
std::vector<std::vector<pc::cKey>> keyTracks(const cClassModel& model) {
  std::vector<std::vector<pc::cKey>> tracks(model.skeleton.bones.size());
  for (int frame = 0; frame <= kLastFrame; ++frame) {
    const cPose pose = poseAt(model, frame);
    for (size_t b = 0; b < tracks.size(); ++b) {
      cV position = model.skeleton.offset(static_cast<int>(b));
      // Bone 0 must be the root: it alone moves, carrying the whole figure, while the other bones
      // keep their bind offset and only turn.
      if (b == 0) position = position + pose.rootOffset;
      pc::cKey key;
      key.position = pc::packLength(scene(position));
      key.rotation = programQuaternion(pose.rotations[b]);
      // Seconds at 30 frames each, matching the clip table; the last key lies at about 9.67.
      key.time = static_cast<float>(frame) / 30.0f;
      tracks[b].push_back(key);
    }
  }
  return tracks;
}

// Collects the chunks in order: material, item, vertices, triangles, bones, weights, keys. Bones
// carry the item's id, and weights and keys carry their bone's id, so each id must be derived the
// same way throughout.
ByteVector classPack(const cClassModel& model) {
  const int32_t modelId = pc::idOfName(model.info.meshId);
  std::vector<cPackEntrySource> entries;
  pc::cMaterial material;
  material.id = 1;
  material.diffuse = model.atlas.name;
  entries.push_back(pc::materials({material}));
  pc::cItem item;
  item.id = modelId;
  item.kind = 4;
  item.objectName = model.info.meshId;
  // Twenty times the half extent is ten times the full size: the man's 2.9 gives 58 for his 5.8
  // units.
  item.size = 20.0f * model.halfExtents.y;
  item.extents = {20.0f * model.halfExtents.x, 20.0f * model.halfExtents.y, 20.0f * model.halfExtents.z};
  entries.push_back(pc::item(item));
  entries.push_back(pc::vertices(packVertices(model.mesh)));
  entries.push_back(pc::triangles(packTriangles(model.mesh, model.atlas)));
  const std::vector<cBoneDef>& bones = model.skeleton.bones;
  // A root has parent -1 and is written with parent 0; adding the first id to it would give 99,
  // which is no bone.
  for (size_t b = 0; b < bones.size(); ++b)
    entries.push_back(pc::bone(kFirstBoneId + static_cast<int32_t>(b), modelId,
                               bones[b].parent < 0 ? 0 : kFirstBoneId + bones[b].parent, bones[b].name));
  // The weights in each bone's own space: the bind pose turns no bone, so that is the offset from its joint.
  for (size_t b = 0; b < bones.size(); ++b) {
    // The mesh lists bones per vertex and the pack lists vertices per bone, so each bone scans the
    // whole mesh. Zero weights are dropped, such as the thigh's at the skirt's waist.
    std::vector<pc::cWeight> weights;
    for (size_t v = 0; v < model.mesh.vertices.size(); ++v)
      for (const auto& [bone, w] : model.mesh.vertices[v].weights)
        if (static_cast<size_t>(bone) == b && w > 0.0f)
          weights.push_back({static_cast<uint32_t>(v),
                             w,
                             pc::packWeightPosition(scene(model.mesh.vertices[v].position - bones[b].joint)),
                             {0, 1, 0}});
    // A bone that moves no vertex gets no weights chunk, but it still gets its bone and its keys.
    if (!weights.empty()) entries.push_back(pc::weights(kFirstBoneId + static_cast<int32_t>(b), weights));
  }
  const std::vector<std::vector<pc::cKey>> tracks = keyTracks(model);
  for (size_t b = 0; b < bones.size(); ++b)
    entries.push_back(pc::keys(kFirstBoneId + static_cast<int32_t>(b), tracks[b]));
  return writeGamePack(entries, PackCompression::kZlib);
}

}  // namespace

}  // namespace characters

void addCharacterData(cDataSet& data) {
  using namespace characters;
  // The pack's material names the atlas by the same string addAtlas stores it under, so both come
  // from the one model.
  for (const cClassModel& model : {man(), woman(), wolf()}) {
    data.objects().addFile(model.info.path, classPack(model));
    addAtlas(data, model.atlas);
  }
  addHeldItemData(data);
}
