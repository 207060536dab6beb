// The skinning plans of dynamic models: positions in one pass over the vertices, and normals and tangents
// from the bones' matrices where a triangle is rigid.
#include "scene/graph/skin_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/index_buffer.h"
#include "graphics/vertex_buffer.h"
#include "scene/graph/bone.h"
#include "scene/graph/model.h"

namespace {

cVector3 sub(const cVector3& a, const cVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
cVector3 cross(const cVector3& a, const cVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
cVector3 scaled(const cVector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
void addTo(cVector3& sum, const cVector3& v) { sum.set(sum.x + v.x, sum.y + v.y, sum.z + v.z); }
cFloat4 lanes(const cVector3& v) { return cFloat4{v.x, v.y, v.z, 0.0f}; }
cFloat4 lanes(const float* row) { return cFloat4{row[0], row[1], row[2], 0.0f}; }
cFloat4 broadcast(float f) { return cFloat4{f, f, f, f}; }
void store(cVector3& to, cFloat4 v) { to.set(v[0], v[1], v[2]); }

uint32_t vertexCount(cVertexBuffer& vertices) { return std::min(vertices.getCount(), vertices.mCapacity); }
uint32_t indexCount(const cIndexBuffer& indices) {
  return std::min<uint32_t>(indices.mCount, static_cast<uint32_t>(indices.mIndices.size()));
}
size_t weightCount(const cBone& bone) { return std::min<size_t>(bone.mWeightCount, bone.mWeights.size()); }

bool isAncestor(const cModel* ancestor, const cModel* node) {
  for (node = node ? node->mParent : nullptr; node; node = node->mParent)
    if (node == ancestor) return true;
  return false;
}

// The bones whose mesh source is the owner.
std::vector<const cBone*> bonesOf(const cModel& owner) {
  std::vector<const cBone*> bones;
  for (const cModel* instance : owner.mInstances)
    if (instance != &owner && instance->mMeshSource == &owner)
      if (const auto* bone = dynamic_cast<const cBone*>(instance)) bones.push_back(bone);
  return bones;
}

// Rigid shares need the one root bone that zeroes the mesh before every other bone adds to it in the same
// walk; any other shape of skeleton takes every triangle from the positions.
const cBone* soleRootBone(const std::vector<const cBone*>& bones, const cModel& owner) {
  const auto isRoot = [](const cBone* b) { return b->mFirstBone; };
  if (std::count_if(bones.begin(), bones.end(), isRoot) != 1) return nullptr;
  const cBone* first = *std::find_if(bones.begin(), bones.end(), isRoot);
  return isAncestor(first, &owner) ? nullptr : first;
}

}  // namespace

// The vertex's one weight, when it has exactly one that the skinning adds.
struct cSkinPlan::cSingleWeight {
  uint32_t records = 0;
  uint32_t part = 0;
  float weight = 0.0f;
  cVector3 position{0.0f, 0.0f, 0.0f};
};

cSkinPlan::cSkinPlan(cModel& owner) {
  const cModelVertex* v = readBuffers(owner);
  const std::vector<const cBone*> bones = bonesOf(owner);
  std::vector<cSingleWeight> singles(mVertexCount);
  planTheWalk(collectBoneParts(bones, soleRootBone(bones, owner), singles));
  planTriangles(v, singles);
  findSeams();
}

const cModelVertex* cSkinPlan::readBuffers(cModel& owner) {
  cVertexBuffer& vertexList = *owner.mVertexBuffer;
  const cIndexBuffer& indexList = *owner.mIndexBuffer;
  mVertexBuffer = &vertexList;
  mVertexData = vertexList.getVertices();
  mVertexCount = vertexCount(vertexList);
  mIndexData = indexList.indices();
  mIndexCount = indexCount(indexList);
  mPositionSources = vertexList.getPositionSourceMap();
  mNormalSources = vertexList.getNormalSourceMap();
  mInstanceCount = owner.mInstances.size();
  const cModelVertex* v = vertexList.modelVertices();
  if (!v) mVertexCount = 0;
  return v;
}

// One part per adding bone, and each vertex's single weight; the root bone holds only while every bone
// with a weight hangs under it.
const cBone* cSkinPlan::collectBoneParts(const std::vector<const cBone*>& bones, const cBone* first,
                                         std::vector<cSingleWeight>& singles) {
  for (const cBone* bone : bones) {
    if (bone == first || bone->mFirstBone) continue;  // a root bone only zeroes
    bool adds = false;
    for (size_t i = 0; i < weightCount(*bone); ++i) {
      const cBoneWeight& w = bone->mWeights[i];
      if (w.mWeight == 0.0f || w.mVertex >= mVertexCount) continue;
      cSingleWeight& single = singles[w.mVertex];
      single.records += 1;
      single.part = static_cast<uint32_t>(mBoneParts.size());
      single.weight = w.mWeight;
      single.position = {w.mPosition[0], w.mPosition[1], w.mPosition[2]};
      adds = true;
    }
    if (adds && first && !isAncestor(first, bone)) first = nullptr;
    mBoneParts.push_back({bone, {}});
  }
  return first;
}

void cSkinPlan::planTheWalk(const cBone* first) {
  mFirstBone = first;
  if (first) mFirstBonePasses = first->mSkinPasses;
  std::vector<const cBone*> adding;
  for (const cBonePart& part : mBoneParts)
    for (size_t i = 0; i < weightCount(*part.bone); ++i)
      if (part.bone->mWeights[i].mWeight != 0.0f && part.bone->mWeights[i].mVertex < mVertexCount) {
        adding.push_back(part.bone);
        break;
      }
  if (first) orderTheWalk(const_cast<cBone*>(first), adding);
}

// Every triangle with its texture frame; one whose corners move together with one bone's one weight gives
// its normal and tangent to that bone's rigid share, the rest are taken from the positions.
void cSkinPlan::planTriangles(const cModelVertex* v, const std::vector<cSingleWeight>& singles) {
  std::vector<cVector3> rigidNormals(mVertexCount, {0.0f, 0.0f, 0.0f});
  std::vector<cVector3> rigidTangents(mVertexCount, {0.0f, 0.0f, 0.0f});
  std::vector<uint8_t> rigid(mVertexCount, 0);
  for (uint32_t t = 0; t + 3 <= mIndexCount && mVertexCount > 0; t += 3) {
    const uint16_t i0 = mIndexData[t], i1 = mIndexData[t + 1], i2 = mIndexData[t + 2];
    if (i0 >= mVertexCount || i1 >= mVertexCount || i2 >= mVertexCount) continue;
    const float du1 = v[i1].mTexCoord0[0] - v[i0].mTexCoord0[0],
                dv1 = v[i1].mTexCoord0[1] - v[i0].mTexCoord0[1];
    const float du2 = v[i2].mTexCoord0[0] - v[i0].mTexCoord0[0],
                dv2 = v[i2].mTexCoord0[1] - v[i0].mTexCoord0[1];
    const float det = du1 * dv2 - du2 * dv1;
    const cTriangle triangle{{i0, i1, i2}, std::fabs(det) <= 0.0001f ? 1.0f : 1.0f / det, dv1, dv2};
    mTriangles.push_back(triangle);
    const cSingleWeight &a = singles[i0], &b = singles[i1], &c = singles[i2];
    const bool moveTogether = mFirstBone && a.records == 1 && b.records == 1 && c.records == 1 &&
                              a.part == b.part && a.part == c.part &&
                              std::memcmp(&a.weight, &b.weight, sizeof(float)) == 0 &&
                              std::memcmp(&a.weight, &c.weight, sizeof(float)) == 0;
    if (!moveTogether) {
      mLooseTriangles.push_back(triangle);
      continue;
    }
    // Each corner is w (L x + t) for the bone's matrix, so the edges are L (w x1 - w x0) and the normal is
    // the cofactor matrix of L times the normal of the edges w x.
    const cVector3 p0 = scaled(a.position, a.weight), p1 = scaled(b.position, a.weight),
                   p2 = scaled(c.position, a.weight);
    const cVector3 normal = cross(sub(p0, p1), sub(p2, p1));
    const cVector3 e1 = sub(p1, p0), e2 = sub(p2, p0);
    const float r = triangle.r;
    const cVector3 tangent(r * (dv2 * e1.x - dv1 * e2.x), r * (dv2 * e1.y - dv1 * e2.y),
                           r * (dv2 * e1.z - dv1 * e2.z));
    for (uint16_t corner : triangle.corners) {
      addTo(rigidNormals[corner], normal);
      addTo(rigidTangents[corner], tangent);
      rigid[corner] = 1;
    }
  }
  if (mFirstBone)
    for (uint32_t vertex = 0; vertex < mVertexCount; ++vertex)
      if (rigid[vertex])
        mBoneParts[singles[vertex].part].shares.push_back(
            {vertex, rigidNormals[vertex], rigidTangents[vertex]});
  std::erase_if(mBoneParts, [](const cBonePart& part) { return part.shares.empty(); });
}

void cSkinPlan::findSeams() {
  if (!mPositionSources || !mNormalSources) return;
  for (uint32_t i = 0; i < mIndexCount; ++i) {
    const uint16_t vertex = mIndexData[i];
    if (vertex >= mVertexCount) continue;
    const uint16_t source = mPositionSources[vertex];
    if (source != vertex && source < mVertexCount && mNormalSources[vertex] == vertex)
      mSeams.push_back({vertex, source});
  }
}

void cSkinPlan::orderTheWalk(cBone* first, const std::vector<const cBone*>& adding) {
  std::vector<cModel*> pending(first->mChildren.rbegin(), first->mChildren.rend());
  while (!pending.empty()) {
    cModel* node = pending.back();
    pending.pop_back();
    auto* bone = dynamic_cast<cBone*>(node);
    // Another kind of node may move what hangs under it while the walk passes; those bones add their own.
    if (!bone) continue;
    if (std::find(adding.begin(), adding.end(), bone) != adding.end()) mWalkBones.push_back(bone);
    pending.insert(pending.end(), bone->mChildren.rbegin(), bone->mChildren.rend());
  }
  if (mWalkBones.size() != adding.size()) {
    mWalkBones.clear();
    return;
  }
  std::vector<std::vector<cPlacedWeight>> byVertex(mVertexCount);
  for (uint32_t b = 0; b < mWalkBones.size(); ++b) {
    const cBone& bone = *mWalkBones[b];
    for (size_t i = 0; i < weightCount(bone); ++i) {
      const cBoneWeight& w = bone.mWeights[i];
      if (w.mWeight == 0.0f || w.mVertex >= mVertexCount) continue;
      byVertex[w.mVertex].push_back({b, w.mWeight, w.mPosition[0], w.mPosition[1], w.mPosition[2]});
    }
  }
  for (const std::vector<cPlacedWeight>& weights : byVertex) {
    mPlacedWeights.insert(mPlacedWeights.end(), weights.begin(), weights.end());
    mWeightEnds.push_back(static_cast<uint32_t>(mPlacedWeights.size()));
  }
}

bool cSkinPlan::skinFromRoot(cModel& owner, cModelVertex* v, uint32_t count) {
  mSkinnedByRoot = !mWalkBones.empty() && count == mVertexCount && fits(owner);
  if (!mSkinnedByRoot) return false;
  // Each bone's rows R0..R3; a weight adds w (x R0 + y R1 + z R2 + R3), summed in that order.
  mRows.resize(mWalkBones.size() * 4);
  for (size_t b = 0; b < mWalkBones.size(); ++b) {
    cBone& bone = *mWalkBones[b];
    bone.mSkinWorld = bone.mWorld;
    for (int row = 0; row < 4; ++row) mRows[b * 4 + row] = lanes(bone.mWorld.m + row * 4);
  }
  uint32_t next = 0;
  for (uint32_t vertex = 0; vertex < count; ++vertex) {
    cFloat4 p = broadcast(0.0f);
    for (; next < mWeightEnds[vertex]; ++next) {
      const cPlacedWeight& w = mPlacedWeights[next];
      const cFloat4* r = &mRows[size_t{w.bone} * 4];
      p += broadcast(w.weight) *
           (broadcast(w.x) * r[0] + broadcast(w.y) * r[1] + broadcast(w.z) * r[2] + r[3]);
    }
    store(v[vertex].mPosition, p);
    v[vertex].mNormal = {0.0f, 0.0f, 0.0f};
    v[vertex].mTangent = {0.0f, 0.0f, 0.0f};
  }
  return true;
}

bool cSkinPlan::fits(cModel& owner) const {
  cVertexBuffer& vertexList = *owner.mVertexBuffer;
  const cIndexBuffer& indexList = *owner.mIndexBuffer;
  if (&vertexList != mVertexBuffer || vertexList.getVertices() != mVertexData ||
      (vertexList.modelVertices() ? vertexCount(vertexList) : 0) != mVertexCount ||
      indexList.indices() != mIndexData || indexCount(indexList) != mIndexCount ||
      vertexList.getPositionSourceMap() != mPositionSources ||
      vertexList.getNormalSourceMap() != mNormalSources || owner.mInstances.size() != mInstanceCount)
    return false;
  return true;
}

bool cSkinPlan::skinnedSinceMade() const { return mFirstBone && mFirstBone->mSkinPasses != mFirstBonePasses; }

void cSkinPlan::addTriangles(cModelVertex* v, const std::vector<cTriangle>& triangles) {
  for (const cTriangle& triangle : triangles) {
    const uint16_t i0 = triangle.corners[0], i1 = triangle.corners[1], i2 = triangle.corners[2];
    const cVector3 &p0 = v[i0].mPosition, &p1 = v[i1].mPosition, &p2 = v[i2].mPosition;
    const cVector3 normal = cross(sub(p0, p1), sub(p2, p1));
    const cVector3 e1 = sub(p1, p0), e2 = sub(p2, p0);
    const float r = triangle.r, dv1 = triangle.dv1, dv2 = triangle.dv2;
    const cVector3 tangent(r * (dv2 * e1.x - dv1 * e2.x), r * (dv2 * e1.y - dv1 * e2.y),
                           r * (dv2 * e1.z - dv1 * e2.z));
    for (uint16_t corner : triangle.corners) {
      addTo(v[corner].mNormal, normal);
      addTo(v[corner].mTangent, tangent);
    }
  }
}

void cSkinPlan::addRigidShares(cModelVertex* v) const {
  for (const cBonePart& part : mBoneParts) {
    // The rows of the matrix the bone skinned with are the images of the bone's axes; normals turn with
    // the cofactor matrix, whose columns are the cross products of those images.
    const float* m = part.bone->mSkinWorld.m;
    const cVector3 x(m[0], m[1], m[2]), y(m[4], m[5], m[6]), z(m[8], m[9], m[10]);
    const cFloat4 yz = lanes(cross(y, z)), zx = lanes(cross(z, x)), xy = lanes(cross(x, y));
    const cFloat4 ax = lanes(x), ay = lanes(y), az = lanes(z);
    for (const cRigidShare& share : part.shares) {
      cModelVertex& vertex = v[share.vertex];
      const cVector3 &n = share.normal, &t = share.tangent;
      store(vertex.mNormal,
            lanes(vertex.mNormal) + broadcast(n.x) * yz + broadcast(n.y) * zx + broadcast(n.z) * xy);
      store(vertex.mTangent,
            lanes(vertex.mTangent) + broadcast(t.x) * ax + broadcast(t.y) * ay + broadcast(t.z) * az);
    }
  }
}

size_t cSkinPlan::rigidVertexCount() const {
  if (!skinnedSinceMade()) return 0;
  size_t count = 0;
  for (const cBonePart& part : mBoneParts) count += part.shares.size();
  return count;
}

void cSkinPlan::add(cModelVertex* v) const {
  if (!v || mVertexCount == 0) return;
  if (skinnedSinceMade()) {
    addRigidShares(v);
    addTriangles(v, mLooseTriangles);
  } else {
    addTriangles(v, mTriangles);
  }
  for (const cSeam& seam : mSeams) addTo(v[seam.source].mNormal, v[seam.vertex].mNormal);
  for (const cSeam& seam : mSeams) v[seam.vertex].mNormal = v[seam.source].mNormal;
}
