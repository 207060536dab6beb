// The game pack loader: one game pack file (a zone's packs, the character-selection scene, the sky box, an
// item model) read entry by entry into scene-graph nodes, handed to the scene manager only after the last
// entry, so no half-built model is ever drawn. Main thread only; its state lives in the globals below and
// describes the load in progress (or the last one).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/threads.h"
#include "graphics/material.h"

class cModel;
struct cKeyFrame;
struct cPackEntry;

// What startLoad hands back: a manual-reset event, set before startLoad returns.
class cGamePackLoadJob {
 public:
  // Frees the job (its event with it).
  static void destroy(cGamePackLoadJob* job);

  cEvent mEvent{true, false};
};

class cGamePackLoader {
 public:
  // Runs the load unless the program is quitting; the job is signalled either way.
  static cGamePackLoadJob* startLoad(const std::wstring& name, bool cacheLoad, bool pump, bool progress);
  // A cache load puts its models into the scene's loose models and hangs its particle nodes under the
  // loaded model; a normal load gives its top-level nodes to the scene manager. With pump, the loading
  // pump runs every 15 chunks (60 after a light map) and at the second-to-last one; a loader nested in that
  // pump (a command handler's item model) leaves the outer load's state as it was.
  static void load(const std::wstring& name, bool cacheLoad, bool pump, bool progress);
  // The reader of the entry's tag; false after a light map only (unknown tags are skipped).
  static bool dispatchChunk(const cPackEntry& entry, bool cacheLoad);
  // The current model when its node id matches, else the node of that id made by this load.
  static cModel* findModel(int id);
  // The material of that id, or the scene's default material.
  static cMaterial findMaterial(int id);

  // The chunk readers, each over the entry's unpacked bytes. A record cut short, an index outside its
  // vertices or a node of the wrong kind is logged and skipped.
  static void readItemChunk(const cPackEntry& entry, bool cacheLoad);
  static void readVertChunk(const cPackEntry& entry, bool cacheLoad);
  static void readPackChunk(const cPackEntry& entry, bool cacheLoad);
  static void readMverChunk(const cPackEntry& entry, bool cacheLoad);
  static void readTrisChunk(const cPackEntry& entry, bool cacheLoad);
  static void readPtriChunk(const cPackEntry& entry, bool cacheLoad);
  static void readMateChunk(const cPackEntry& entry, bool cacheLoad);
  static void readLmpdChunk(const cPackEntry& entry, bool cacheLoad);
  static void readAmbdChunk(const cPackEntry& entry, bool cacheLoad);
  static void readQkeyChunk(const cPackEntry& entry, bool cacheLoad);
  static void readBoneChunk(const cPackEntry& entry, bool cacheLoad);
  static void readWmapChunk(const cPackEntry& entry, bool cacheLoad);
};

// Key frames are taken from blocks of 131072; a block is kept until the program ends, as its keys live as
// long as the models that hold them.
class cKeyFramePool {
 public:
  static constexpr uint32_t kBlockCapacity = 131072;

  cKeyFramePool();
  ~cKeyFramePool();
  cKeyFrame* take();

  cKeyFrame* mBlock = nullptr;
  uint32_t mUsed = 0;
  uint32_t mCapacity = kBlockCapacity;
  std::vector<std::unique_ptr<cKeyFrame[]>> mBlocks;
};

// The nodes made by the current load by object id (they are not the loader's to delete).
extern std::map<int, cModel*> kPackModels;
// The materials of the current load's 'mate' chunks; the first definition of an id stays.
extern std::map<int, cMaterial> kPackMaterials;
// Nodes for the scene manager after the last entry, in the order they were made.
extern std::vector<cModel*> kPackDeferredModels;
// A cache load's particle nodes, hung under the current model after the last entry.
extern std::vector<cModel*> kPackDeferredLinks;
// The model the last kind-1 or kind-4 'item' made; after a load, the result of a single-model load.
extern cModel* gPackCurrentModel;
extern cKeyFramePool kKeyFramePool;
