// The template bones' pool, and the allocation functions of bones that give pool slots back to it.
#include "scene/graph/bone.h"

void* cBone::operator new(std::size_t size) { return ::operator new(size); }

void cBone::operator delete(void* block) noexcept {
  if (!kBonePool.release(block)) ::operator delete(block);
}

cBonePool::cBonePool() { mBlocks.push_back(new cSlot[kBlockSize]); }

cBonePool::~cBonePool() {
  if (mLive != 0) return;
  for (cSlot* block : mBlocks) delete[] block;
  mBlocks.clear();
}

cBone* cBonePool::allocate() {
  cSlot* slot = nullptr;
  if (!mFreeSlots.empty()) {
    slot = mFreeSlots.back();
    mFreeSlots.pop_back();
  } else {
    if (mBlocks.empty() || mUsedInLastBlock == kBlockSize) {
      mBlocks.push_back(new cSlot[kBlockSize]);
      mUsedInLastBlock = 0;
    }
    slot = mBlocks.back() + mUsedInLastBlock++;
  }
  ++mLive;
  return new (slot) cBone;
}

bool cBonePool::release(void* block) noexcept {
  const auto* address = static_cast<const cSlot*>(block);
  for (cSlot* start : mBlocks) {
    if (address < start || address >= start + kBlockSize) continue;
    mFreeSlots.push_back(start + (address - start));
    --mLive;
    return true;
  }
  return false;
}
