// A skeleton bone: a node without a mesh of its own whose weights move vertices of the skinned body model
// it belongs to (its mesh source). The skinning and cloning come with the entity's skeletons.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/graph/model.h"

// One skin weight (32 bytes): a vertex of the owner, its weight, its position and normal in bone space.
struct cBoneWeight {
  uint32_t mVertex;
  float mWeight;
  float mPosition[3];
  float mNormal[3];
};
static_assert(sizeof(cBoneWeight) == 32);

class cBone : public cModel {
 public:
  cBone() {
    mBoxHalfExtents = {0.5f, 0.1f, 0.1f};
    mBoxCenter = {-0.5f, 0.0f, 0.0f};
  }

  std::vector<cBoneWeight> mWeights;
  uint32_t mWeightCount = 0;
  int mFirstBone = 0;
};
