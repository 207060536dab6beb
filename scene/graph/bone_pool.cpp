// The template bones' pool, the blocks of cloned skeletons, and the allocation functions of bones that give
// their slots back to either.
#include "scene/graph/bone.h"

#include <map>

// Keeps the memory of bones in two kinds of blocks: fixed ones whose slots are reused through a
// free list, and one block per cloned skeleton that is freed with its last bone. Deleting a bone
// looks its address up in both and falls back to the heap, so callers need not know where a bone
// came from. The clone blocks must be counted up for each bone made, or they would be freed under
// living bones.
struct cBonePool::cStorage {
  // Raw bytes with a bone's alignment: a slot can exist without a constructed bone in it.
  struct alignas(cBone) cSlot {
    unsigned char bytes[sizeof(cBone)];
  };
  // The free list holds room for every slot, so giving one back never allocates.
  void addBlock() {
    blocks.push_back(new cSlot[kBlockSize]);
    freeSlots.reserve(blocks.size() * kBlockSize);
    usedInLastBlock = 0;
  }

  std::vector<cSlot*> blocks;
  std::vector<cSlot*> freeSlots;
  size_t usedInLastBlock = 0;
  size_t live = 0;

  // The blocks of cloned skeletons by the address past their last slot, with their living bones.
  struct cCloneBlock {
    cSlot* start;
    size_t live;
  };
  // The key is the end of a block, so upper_bound() finds the one block that can hold an address.
  // With slots 100 to 109 the key is 110: slot 105 finds it, while slot 110 finds the next block.
  std::map<const cSlot*, cCloneBlock> cloneBlocks;
};

void* cBone::operator new(std::size_t size) { return ::operator new(size); }

void cBone::operator delete(void* block) noexcept {
  if (!kBonePool.release(block)) ::operator delete(block);
}

// Made on first use, so it is ready whichever global is constructed first, and not deleted at
// exit.
cBonePool::cStorage& cBonePool::storage() {
  static cStorage* made = new cStorage;
  return *made;
}

cBonePool::cBonePool() {
  cStorage& s = storage();
  if (s.blocks.empty()) s.addBlock();
}

size_t cBonePool::blockCount() const { return storage().blocks.size(); }
size_t cBonePool::liveCount() const { return storage().live; }

// Returned slots are used before untouched ones, the latest returned first. A new block is added
// when both have run out.
cBone* cBonePool::allocate() {
  cStorage& s = storage();
  cStorage::cSlot* slot = nullptr;
  if (!s.freeSlots.empty()) {
    slot = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    if (s.blocks.empty() || s.usedInLastBlock == kBlockSize) s.addBlock();
    slot = s.blocks.back() + s.usedInLastBlock++;
  }
  ++s.live;
  return new (slot) cBone;
}

// The bone's destructor has already run when operator delete calls this, so just the memory is
// dealt with. False means the address lies in no block and belongs to the heap.
bool cBonePool::release(void* block) noexcept {
  cStorage& s = storage();
  const auto* address = static_cast<const cStorage::cSlot*>(block);
  for (cStorage::cSlot* start : s.blocks) {
    if (address < start || address >= start + kBlockSize) continue;
    s.freeSlots.push_back(start + (address - start));
    --s.live;
    return true;
  }
  const auto clones = s.cloneBlocks.upper_bound(address);
  if (clones == s.cloneBlocks.end() || address < clones->second.start) return false;
  // The last bone of a clone frees the whole block, so no pointer into it may be used afterwards.
  if (--clones->second.live == 0) {
    delete[] clones->second.start;
    s.cloneBlocks.erase(clones);
  }
  return true;
}

// The count must be at least 1: an empty block would have its start as its key, and the lookups by
// start would miss it.
void* cBonePool::reserveBlock(size_t count) {
  auto* start = new cStorage::cSlot[count];
  storage().cloneBlocks[start + count] = {start, 0};
  return start;
}

// The index must be below the reserved count and used once, as neither is checked here.
cBone* cBonePool::makeInBlock(void* block, size_t index) {
  auto* start = static_cast<cStorage::cSlot*>(block);
  auto found = storage().cloneBlocks.upper_bound(start);
  ++found->second.live;
  return new (start + index) cBone;
}

void cBonePool::releaseIfUnused(void* block) {
  cStorage& s = storage();
  const auto found = s.cloneBlocks.upper_bound(static_cast<cStorage::cSlot*>(block));
  if (found == s.cloneBlocks.end() || found->second.live != 0) return;
  delete[] found->second.start;
  s.cloneBlocks.erase(found);
}
