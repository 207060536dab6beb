// How a skinned model's vertices are worked out, made once for its mesh and the bones that skin it.
// Positions: the skeleton's root bone zeroes the vertices and every other bone adds its weighted records,
// bone by bone in the walk; where the skeleton allows, the root bone adds every bone's records vertex by
// vertex instead, in the same order, which gives the same sums from one pass over the vertices.
// Normals and tangents, which the model rebuilds from its current positions: for every triangle
// (p0 - p1) x (p2 - p1) and the tangent of its texture coordinates are added to its three corners (not
// normalised), then the normals of seam copies are welded onto the vertex they share their position with.
// Where the three corners of a triangle move with one bone, its share is worked out once in the bone's space
// and turned by the matrix the bone last skinned with, which gives the same sums without the triangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/math.h"

class cBone;
class cModel;
class cVertexBuffer;
struct cModelVertex;

// Four floats worked lane by lane, each lane as the same scalar arithmetic would (no lane reads another), so
// sums come out as the one-float-at-a-time code gives them.
using cFloat4 = float __attribute__((vector_size(16)));

class cSkinPlan {
 public:
  // The plan for the model's mesh and the bones that skin it, as they are now.
  explicit cSkinPlan(cModel& owner);

  // False once the mesh or the set of its bones changed since the plan was made. The bones' weights change
  // through cBone::appendWeights and releaseResources, which forget the owner's plan.
  bool fits(cModel& owner) const;
  // The root bone's skinning of the owner: zeroes the vertices and adds every bone's records (count
  // vertices); false, with nothing done, where each bone must add its own. The other bones of the same pass
  // ask skinnedByRoot.
  bool skinFromRoot(cModel& owner, cModelVertex* vertices, uint32_t count);
  bool skinnedByRoot() const { return mSkinnedByRoot; }
  // Adds the sums to the vertices (the plan's owner's). Until the bones have skinned the mesh after the plan
  // was made, every triangle is taken from the positions as they stand.
  void add(cModelVertex* vertices) const;
  // Vertices that take a share of their sums from their bone's matrix: the corners of triangles that move
  // with one bone alone, once the bones have skinned the mesh after the plan was made (none before).
  size_t rigidVertexCount() const;

 private:
  struct cTriangle {
    uint16_t corners[3];
    // The tangent's factors from the texture coordinates, which do not move.
    float r, dv1, dv2;
  };
  // The sums of one vertex's triangles that all move with the bone, in the bone's space.
  struct cRigidShare {
    uint32_t vertex;
    cVector3 normal;
    cVector3 tangent;
  };
  struct cBonePart {
    const cBone* bone;
    std::vector<cRigidShare> shares;
  };
  struct cSeam {
    uint16_t vertex;
    uint16_t source;
  };
  // One weighted position of a vertex, in the space of a bone of mWalkBones.
  struct cPlacedWeight {
    uint32_t bone;
    float weight;
    float x, y, z;
  };

  // The one weight of a vertex that has exactly one.
  struct cSingleWeight;

  // The construction's steps, in order.
  const cModelVertex* readBuffers(cModel& owner);
  const cBone* collectBoneParts(const std::vector<const cBone*>& bones, const cBone* first,
                                std::vector<cSingleWeight>& singles);
  void planTheWalk(const cBone* first);
  void planTriangles(const cModelVertex* v, const std::vector<cSingleWeight>& singles);
  void findSeams();

  // The bones that add to the mesh, in the order the walk from the root bone reaches them, when only bones
  // lie between them and the root bone.
  void orderTheWalk(cBone* first, const std::vector<const cBone*>& adding);

  // The bones with a rigid share have skinned the positions since the plan was made.
  bool skinnedSinceMade() const;
  static void addTriangles(cModelVertex* v, const std::vector<cTriangle>& triangles);
  void addRigidShares(cModelVertex* v) const;

  // What the plan was made from.
  cVertexBuffer* mVertexBuffer = nullptr;
  const void* mVertexData = nullptr;
  uint32_t mVertexCount = 0;
  const uint16_t* mIndexData = nullptr;
  uint32_t mIndexCount = 0;
  const uint16_t* mPositionSources = nullptr;
  const uint16_t* mNormalSources = nullptr;
  size_t mInstanceCount = 0;

  // The skeleton's root bone, which starts every skinning of the mesh; null when the plan takes every
  // triangle from the positions.
  const cBone* mFirstBone = nullptr;
  uint32_t mFirstBonePasses = 0;
  std::vector<cBonePart> mBoneParts;
  // Every triangle in index order, and those not rigid with one bone.
  std::vector<cTriangle> mTriangles;
  std::vector<cTriangle> mLooseTriangles;
  // Seam copies in index order, once per use, as the welding visits them.
  std::vector<cSeam> mSeams;

  // The root bone's pass: the adding bones in walk order, each vertex's weights (those of vertex v end at
  // mWeightEnds[v]) in that order; empty where each bone adds its own.
  std::vector<cBone*> mWalkBones;
  std::vector<cPlacedWeight> mPlacedWeights;
  std::vector<uint32_t> mWeightEnds;
  // The walk bones' matrix rows of the pass.
  std::vector<cFloat4> mRows;
  bool mSkinnedByRoot = false;
};
