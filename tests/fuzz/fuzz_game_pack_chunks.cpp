// The game pack chunk readers over arbitrary chunk bytes, then the hand-over to the scene (walk and camera
// meshes into ODE) and the scene's clear, which deletes what the readers made.
// Input: byte 0 bit 0 asks for a cache load; then chunks of {u8 tag choice, u32 id word, u16 length, bytes}.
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

uint32_t u32At(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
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
  kPackModels.clear();
  kPackMaterials.clear();
  gPackCurrentModel = nullptr;
  // Each chunk's bytes in a buffer of their own, so a reader that runs past its payload is caught.
  std::vector<uint8_t> payload;
  for (size_t at = 1; at + 7 <= size;) {
    cPackEntry entry;
    entry.tag = kTags[data[at] % std::size(kTags)];
    entry.objectId = u32At(data + at + 1);
    const size_t length = std::min<size_t>(data[at + 5] | data[at + 6] << 8, size - at - 7);
    payload.assign(data + at + 7, data + at + 7 + length);
    entry.data = payload.data();
    entry.blockSize = entry.realSize = static_cast<uint32_t>(length);
    cGamePackLoader::dispatchChunk(entry, cacheLoad);
    at += 7 + length;
  }
  for (cModel* model : kPackDeferredModels) kSceneManager.addModel(model);
  kPackDeferredModels.clear();
  for (cModel* link : kPackDeferredLinks) delete link;
  kPackDeferredLinks.clear();
  kSceneManager.clear();
  std::vector<cModel*> loose;
  loose.swap(kSceneManager.mLooseModels);
  for (cModel* model : loose) delete model;
  return 0;
}
