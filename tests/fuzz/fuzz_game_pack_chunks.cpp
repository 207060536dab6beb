// The game pack chunk readers over arbitrary chunk bytes, then the hand-over to the scene (walk and camera
// meshes into ODE), one preparation of the scene, and the scene's clear, which deletes what the readers made.
// Input: byte 0 bit 0 asks for a cache load, bit 1 for runs; then chunks of {u8 tag choice, u32 id word,
// u16 length, with runs a u24 number of further copies, bytes}. The k-th copy of an 'item' or 'bone' chunk
// has k added to its id word and to the ids at payload offsets 8 and 16 (its own id and its parent's), so a
// few bytes build chains as deep as a pack of megabytes would; a run ends at the first copy that makes no
// node, and an input makes at most kMaxCopies copies in all.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/pack_file.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3d9/recording_device.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "scene/world/game_pack_loader.h"
#include "scene/world/pack_chunk_tags.h"
#include "scene/world/physics.h"

namespace {

constexpr uint32_t kTags[] = {chunktag::kItem,     chunktag::kVert, chunktag::kPack, chunktag::kMver,
                              chunktag::kTris,     chunktag::kPtri, chunktag::kMate, chunktag::kLmpd,
                              chunktag::kAmbd,     chunktag::kQkey, chunktag::kBone, chunktag::kWmap,
                              chunktag::of("zzzz")};
// Enough for a chain of 100,000 and more.
constexpr uint32_t kMaxCopies = 1u << 17;

uint32_t u32At(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void addTo(std::vector<uint8_t>& payload, size_t offset, uint32_t k) {
  if (payload.size() < offset + 4) return;
  const uint32_t value = u32At(&payload[offset]) + k;
  for (int i = 0; i < 4; ++i) payload[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void prepareOnce() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  kGraphicsHardware.mDevice = createRecordingDevice(64, 64);
  kPhysics.init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  prepareOnce();
  const bool cacheLoad = data[0] & 1;
  const bool runs = data[0] & 2;
  const size_t head = runs ? 10 : 7;
  kPackModels.clear();
  kPackMaterials.clear();
  gPackCurrentModel = nullptr;
  uint32_t copiesLeft = kMaxCopies;
  // Each chunk's bytes in a buffer of their own, so a reader that runs past its payload is caught.
  std::vector<uint8_t> payload;
  for (size_t at = 1; at + head <= size;) {
    cPackEntry entry;
    entry.tag = kTags[data[at] % std::size(kTags)];
    const uint32_t id = u32At(data + at + 1);
    const size_t length = std::min<size_t>(data[at + 5] | data[at + 6] << 8, size - at - head);
    const bool copied = entry.tag == chunktag::kItem || entry.tag == chunktag::kBone;
    uint32_t copies = runs && copied ? data[at + 7] | data[at + 8] << 8 | data[at + 9] << 16 : 0;
    copies = std::min(copies, copiesLeft);
    copiesLeft -= copies;
    for (uint32_t k = 0; k <= copies; ++k) {
      payload.assign(data + at + head, data + at + head + length);
      addTo(payload, 8, k);
      addTo(payload, 16, k);
      entry.objectId = id + k;
      entry.data = payload.data();
      entry.blockSize = entry.realSize = static_cast<uint32_t>(length);
      const size_t nodes = kPackModels.size();
      cGamePackLoader::dispatchChunk(entry, cacheLoad);
      if (kPackModels.size() == nodes) break;
    }
    at += head + length;
  }
  for (cModel* model : kPackDeferredModels) kSceneManager.addModel(model);
  kPackDeferredModels.clear();
  for (cModel* link : kPackDeferredLinks) delete link;
  kPackDeferredLinks.clear();
  kSceneManager.prepare();
  kSceneManager.clear();
  std::vector<cModel*> loose;
  loose.swap(kSceneManager.mLooseModels);
  for (cModel* model : loose) delete model;
  return 0;
}
