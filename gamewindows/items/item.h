// The item record: one type serves as the class template read from "data\classes.dat" and as an item
// instance that an entity owns (a copy of its class record with the instance's words written over it).
#pragma once

#include <cstdint>
#include <string>

#include "scene/actors/entity.h"

class cModel;
class cEntity;

class cItem {
 public:
  // Loads the record's model pack once ("objects\" + path) into mModel; a failed load is tried again at the
  // next call. Always true.
  bool cacheModel();

  std::string mName;
  int32_t mSuid = 0;
  int32_t mSuitableSlot = 0;
  int32_t mUid = 0;
  std::string mShadowType = "golge";
  std::string mEffectType;
  int32_t mSlot = 0;
  bool mModelCached = false;
  std::string mMeshId;
  std::string mDetail;
  uint32_t mModelId = 0;
  // CRC-32 of the mesh id followed by the class id text: the animation model key of entities of the class.
  uint32_t mModelVariantId = 0;
  std::string mPath;
  // The cached class model, or an instance's own clone.
  cModel* mModel = nullptr;
  cEntity* mOwner = nullptr;
  int32_t mClassId = 0;
};
