/*
 * Reads a pack entry by entry, sending each to the reader of its tag, while finished nodes wait in
 * the deferred lists until handOver passes them on. Between entries the loading pump may run other
 * code, even another load, so pumpKeepingState moves the loader's globals out of the way and back.
 * If the pump reports that the program is quitting, the waiting nodes are deleted instead. Readers
 * look up earlier nodes and materials through findModel and findMaterial, and key frames come from
 * a pool that never takes one back.
 */
#include "scene/world/game_pack_loader.h"

#include <utility>

#include "core/pack_file.h"
#include "core/platform.h"
#include "core/program_hooks.h"
#include "core/text.h"
#include "graphics/graphics_hardware.h"
#include "scene/actors/animation_controller.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "scene/world/pack_chunk_tags.h"

namespace {

using cChunkReader = void (*)(const cPackEntry&, bool);

struct cChunkKind {
  uint32_t tag;
  cChunkReader reader;
};

// Searched from the top by dispatchChunk; a tag without a row here is skipped silently.
constexpr cChunkKind kChunkKinds[] = {
    {chunktag::kItem, cGamePackLoader::readItemChunk}, {chunktag::kVert, cGamePackLoader::readVertChunk},
    {chunktag::kPack, cGamePackLoader::readPackChunk}, {chunktag::kMver, cGamePackLoader::readMverChunk},
    {chunktag::kTris, cGamePackLoader::readTrisChunk}, {chunktag::kPtri, cGamePackLoader::readPtriChunk},
    {chunktag::kMate, cGamePackLoader::readMateChunk}, {chunktag::kLmpd, cGamePackLoader::readLmpdChunk},
    {chunktag::kAmbd, cGamePackLoader::readAmbdChunk}, {chunktag::kQkey, cGamePackLoader::readQkeyChunk},
    {chunktag::kBone, cGamePackLoader::readBoneChunk}, {chunktag::kWmap, cGamePackLoader::readWmapChunk},
};

constexpr uint32_t kPumpCadence = 15;
constexpr uint32_t kLightMapPumpCadence = 60;

// The loader's globals, set aside while the loading pump runs: a load started by a command handler inside
// the pump clears and fills them for itself, and the outer load takes its own back afterwards.
struct cLoaderState {
  std::map<int, cModel*> models;
  std::map<int, cMaterial> materials;
  std::vector<cModel*> deferredModels;
  std::vector<cModel*> deferredLinks;
  cModel* currentModel = nullptr;

  // Leaves the globals empty and the pointer null, so code run by the pump can't reach the outer
  // load's unfinished nodes.
  static cLoaderState take() {
    cLoaderState state{std::exchange(kPackModels, {}), std::exchange(kPackMaterials, {}),
                       std::exchange(kPackDeferredModels, {}), std::exchange(kPackDeferredLinks, {}),
                       std::exchange(gPackCurrentModel, nullptr)};
    return state;
  }
  void restore() {
    kPackModels = std::move(models);
    kPackMaterials = std::move(materials);
    kPackDeferredModels = std::move(deferredModels);
    kPackDeferredLinks = std::move(deferredLinks);
    gPackCurrentModel = currentModel;
  }
};

bool pumpKeepingState() {
  cLoaderState outer = cLoaderState::take();
  const bool running = pumpLoading();
  // Overwrites whatever a nested load left, so its caller must pick up gPackCurrentModel before
  // the pump returns. Needed on quitting too, as discardDeferred deletes from the restored lists.
  outer.restore();
  return running;
}

// Nodes made but never handed over (the program is quitting) go with their subtrees.
void discardDeferred() {
  for (std::vector<cModel*>* list : {&kPackDeferredModels, &kPackDeferredLinks}) {
    std::vector<cModel*> nodes;
    nodes.swap(*list);
    for (cModel* node : nodes) delete node;
  }
  // The map and the current model may point at nodes just deleted, so neither may outlive them.
  kPackModels.clear();
  gPackCurrentModel = nullptr;
}

void handOver() {
  std::vector<cModel*> models;
  models.swap(kPackDeferredModels);
  for (cModel* model : models) kSceneManager.addModel(model);

  std::vector<cModel*> links;
  links.swap(kPackDeferredLinks);
  if (!links.empty() && !gPackCurrentModel) {
    // A pack of particle objects without a model has nothing to hang them on.
    cThisPlatform::log(kLogWarning, "Uyarı: %u parçacık nesnesinin bağlanacağı bir model yok",
                       static_cast<unsigned>(links.size()));
    // No other owner has taken these nodes yet, so they are freed here.
    for (cModel* link : links) delete link;
    return;
  }
  for (cModel* link : links) gPackCurrentModel->addChild(link);
}

void setProgress(bool progress, uint32_t count, uint32_t value) {
  if (progress) setLoadingProgress(0.0f, static_cast<float>(count), static_cast<float>(value));
}

}  // namespace

void cGamePackLoadJob::destroy(cGamePackLoadJob* job) { delete job; }

// The load runs inside this call, and the set event says only that it is over, not that it
// succeeded. The caller owns the job and frees it with destroy.
cGamePackLoadJob* cGamePackLoader::startLoad(const std::wstring& name, bool cacheLoad, bool pump,
                                             bool progress) {
  auto* job = new cGamePackLoadJob;
  if (!quitRequested()) load(name, cacheLoad, pump, progress);
  job->mEvent.set();
  return job;
}

void cGamePackLoader::load(const std::wstring& name, bool cacheLoad, bool pump, bool progress) {
  if (kGraphicsHardware.mDebugTrace)
    cThisPlatform::log(kLogInfo, "LOADING GAME PACK FILE: %s", toNarrow(name).c_str());
  kPackMaterials.clear();
  kPackModels.clear();
  gPackCurrentModel = nullptr;

  cPackFile pack;
  uint32_t count = 0;
  if (!pack.open(name)) {
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' dosyası bulunamadı", toNarrow(name).c_str());
  } else {
    count = pack.entryCount();
    setProgress(progress, count, 0);
    cPackEntry entry;
    uint32_t size = 0;
    for (uint32_t i = 1; pack.loadNextEntry(entry, size); ++i) {
      const bool lightMap = !dispatchChunk(entry, cacheLoad);
      // The current entry alone picks the cadence. With 40 entries and no light maps the pump runs
      // after 15, 30 and 39; were entry 30 a light map, 30 % 60 is not 0 and it would be passed
      // over.
      if (i % (lightMap ? kLightMapPumpCadence : kPumpCadence) != 0 && i != count - 1) continue;
      if (pump && !pumpKeepingState()) {
        pack.releaseEntries();
        discardDeferred();
        return;
      }
      setProgress(progress, count, i);
    }
  }
  // Reached after a failed open as well; gPackCurrentModel is then still null from the clearing
  // above, which tells the caller that no model was made.
  handOver();
  setProgress(progress, count, 0);
  pack.releaseEntries();
}

bool cGamePackLoader::dispatchChunk(const cPackEntry& entry, bool cacheLoad) {
  // An entry the container could not unpack has no bytes for any reader.
  if (!entry.failed) {
    for (const cChunkKind& kind : kChunkKinds) {
      if (kind.tag != entry.tag) continue;
      kind.reader(entry, cacheLoad);
      break;
    }
  }
  // Judged by tag alone, so a light map that failed to unpack still counts as one for the cadence.
  return entry.tag != chunktag::kLmpd;
}

cModel* cGamePackLoader::findModel(int id) {
  if (gPackCurrentModel && gPackCurrentModel->mNodeId == id) return gPackCurrentModel;
  const auto found = kPackModels.find(id);
  return found != kPackModels.end() ? found->second : nullptr;
}

// Uses find because operator[] would add a blank material under an unknown id.
cMaterial cGamePackLoader::findMaterial(int id) {
  const auto found = kPackMaterials.find(id);
  return found != kPackMaterials.end() ? found->second : kSceneManager.mDefaultMaterial;
}

// ---- key frames

cKeyFramePool::cKeyFramePool() = default;
// Defined here rather than in the header, where cKeyFrame is only declared and its arrays could
// not be deleted.
cKeyFramePool::~cKeyFramePool() = default;

// The first call finds no block and makes one; call 131073 finds mUsed at 131072 and starts
// another. Older blocks stay in mBlocks, and growing that vector moves only the owning pointers,
// so keys already taken keep their addresses.
cKeyFrame* cKeyFramePool::take() {
  if (!mBlock || mUsed + 1 > mCapacity) {
    mBlocks.push_back(std::make_unique<cKeyFrame[]>(mCapacity));
    mBlock = mBlocks.back().get();
    mUsed = 0;
  }
  return &mBlock[mUsed++];
}
