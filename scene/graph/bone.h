// Skeleton bones and software skinning. A bone is a node without a mesh of its own whose weights move the
// vertices of one skinned model, its owner (its mesh source: an entity's body model). Every few frames each
// bone takes its world matrix from its animation key, and the bones of a skeleton rebuild the owner's
// vertex positions from bone-space positions and weights; the owner then rebuilds its normals and refills
// its dynamic vertex buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/graph/model.h"

// One skin weight (32 bytes): a vertex of the owner, its weight, its position and normal in bone space.
struct cBoneWeight {
  uint32_t mVertex;
  float mWeight;
  float mPosition[3];
  float mNormal[3];  // not used by the skinning
};
static_assert(sizeof(cBoneWeight) == 32);

class cBone : public cModel {
 public:
  cBone();

  // Bones of the pool go back to it, other bones to the heap.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block) noexcept;
  static void operator delete(void*, void*) noexcept {}

  // The skinning step, then the children.
  void prepareToRender(int pass) override;
  void uploadBuffers(int) override {}
  void fillVertexBuffer(int) override {}
  void fillIndexBuffer(int) override {}
  void updateTransform(bool parentEvaluated = false) override;
  // The children only.
  void render(int pass) override;
  void renderBounds() override;
  void renderGeometry(int) override {}
  void renderHilite(int) override {}
  void releaseResources() override;

  // Appends records (the weight count follows).
  void appendWeights(const cBoneWeight* records, size_t count, uint32_t vertexOffset = 0);

  std::vector<cBoneWeight> mWeights;
  uint32_t mWeightCount = 0;
  // Set on a skeleton's root bone, which clears the owner's vertices before the others add to them.
  int mFirstBone = 0;
  // The world matrix of the bone's last skinning, which the owner's normals turn with; on a root bone, the
  // number of skinnings it started.
  cMatrix4 mSkinWorld;
  uint32_t mSkinPasses = 0;

 private:
  // The owner's model vertices and their count, or null when the bone has no owner with a vertex list.
  cModelVertex* ownerVertices(uint32_t& count) const;
  void skin(cModelVertex* vertices, uint32_t count);
};

// The template bones of the game packs, from blocks of 1024 that are never given back to the heap: a pool
// bone deleted like any other node returns its slot to the pool. An entity's clone takes a block of its own.
class cBonePool {
 public:
  static constexpr size_t kBlockSize = 1024;

  cBonePool();
  cBonePool(const cBonePool&) = delete;
  cBonePool& operator=(const cBonePool&) = delete;

  cBone* allocate();
  // True when the block was a slot of the pool (which then takes it back).
  bool release(void* block) noexcept;

  size_t blockCount() const;
  size_t liveCount() const;

  // Room for count bones in a block of their own, made one after the other with makeInBlock, so that the
  // walks over a cloned skeleton read few pages; the block goes back to the heap with its last bone.
  void* reserveBlock(size_t count);
  cBone* makeInBlock(void* block, size_t index);
  // A reserved block in which no bone was made goes back at once.
  void releaseIfUnused(void* block);

 private:
  struct cStorage;
  // Outlives every global, so a bone deleted during the program's end still finds its block.
  static cStorage& storage();
};

extern cBonePool kBonePool;

class cEntity;

// The entity's own skeleton: the template tree cloned under its root placeholder, each bone sharing its
// template's track and skinning the entity's body.
void cloneSkeleton(cEntity* entity, cModel* templateRoot);
// Appends the weights of an item's skeleton to the entity's bones, matched by position in pre-order, with
// the vertex indices moved by the base vertex of the item's mesh in the body; 0 (nothing attached, a
// warning) when the two skeletons differ in bone count.
int attachSkin(cEntity* entity, cModel* itemSkeleton, int baseVertex);
