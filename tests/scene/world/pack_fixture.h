// Game pack fixtures written by the data generator's own pack writer and chunk builders, loaded by the
// client's loader; and a clock that lets every loading pump through.
#pragma once

#include <string>
#include <vector>

#include "app/engine.h"
#include "core/text.h"
#include "core/timer.h"
#include "game_pack_writer.h"
#include "pack_chunks.h"
#include "platform/system/system_facts.h"
#include "scene/graph/model.h"
#include "scene/world/game_pack_loader.h"
#include "tests/scene/world/world_fixture.h"

namespace world_test {

namespace pc = packchunks;

// Three vertices of a triangle on the ground (pack units), facing up.
inline std::vector<pc::cVertex> groundTriangle(float scale = 10.0f) {
  return {{{0, 0, 0}}, {{0, 0, scale}}, {{scale, 0, scale}}};
}

inline pc::cTriangle triangle(uint32_t a, uint32_t b, uint32_t c, uint32_t material = 1) {
  pc::cTriangle t;
  t.corners = {a, b, c};
  t.material = material;
  return t;
}

inline cPackEntrySource modelItem(int32_t id, const std::string& name, int32_t parent = 0, int32_t kind = 1) {
  pc::cItem item;
  item.id = id;
  item.parent = parent;
  item.kind = kind;
  item.objectName = name;
  return pc::item(item);
}

class PackTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Each clock reading is 200 ms after the last, so the pump never waits out its 100 ms.
    systemFacts().counter = [this] { return mTicks += 200; };
    systemFacts().counterFrequency = [] { return int64_t{1000}; };
    kTimer.init();
    kEngine.mLastPumpTime = 0;
  }

  void writePack(const std::string& clientPath, const std::vector<cPackEntrySource>& entries,
                 PackCompression compression = PackCompression::kZlib) {
    writeBase(clientPath, writeGamePack(entries, compression));
  }

  // A normal load of a pack under objects\maps, without pump and progress.
  void loadPack(const std::vector<cPackEntrySource>& entries, bool cacheLoad = false) {
    writePack("objects\\maps\\test.adf", entries);
    cGamePackLoader::load(L"objects\\maps\\test.adf", cacheLoad, false, false);
  }

  static cModel* root(const std::string& name) {
    for (cModel* model : kSceneManager.mRoots)
      if (model->getName() == name) return model;
    return nullptr;
  }

  cSystemFactsOverride mFacts;
  int64_t mTicks = 1000000;
};

}  // namespace world_test
