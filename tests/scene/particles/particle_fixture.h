// A fixture for the particle and effect tests: the scene fixture's recording device and scene, the rand
// seeded, templates and definitions put into the library and the manager, files written under the working
// folder, entities standing in the scene, and the device state replayed up to a call.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/random.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/particles/particle_system.h"
#include "tests/scene/scene_fixture.h"
#include "tools/imagewriters/image_writers.h"

// Over the scene fixture on the recording device, or over the GL fixture for pixel tests.
template <class SceneFixture>
class cParticleTestOn : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    crtSrand(1);
  }

  // A template that shows: one-second particles of size 1 born every 0.1 s at the origin, unmoving, white.
  static cParticleSystemTemplate visibleTemplate() {
    cParticleSystemTemplate t;
    t.mMaxParticles = 100;
    t.mParticleCount = -1;
    t.mCreationRate = {0.1f, 0.1f};
    t.mStartLifeRange = {1.0f, 1.0f};
    t.mStartSizeRange = {1.0f, 1.0f};
    t.mStartColorRange = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    t.mPositionGenerator = {"box", "0 0 0"};
    return t;
  }
  // The template under that name (replacing one held) and a new system of it.
  static cParticleSystem* systemOf(const cParticleSystemTemplate& t, const std::string& name = "test") {
    kParticleSystemLibrary.mTemplates.insert_or_assign(name, t);
    return kParticleSystemLibrary.createSystem(name);
  }
  static void define(const cEffectDefinition& definition) {
    kEffectManager.mDefinitions.insert_or_assign(definition.mName, definition);
  }

  // A file under the working folder (a client path with backslashes, relative to it).
  void writeFile(const std::string& clientPath, const std::string& text) {
    std::string path = clientPath;
    for (char& c : path)
      if (c == '\\') c = '/';
    const std::filesystem::path full = this->mDir.path() / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }

  // The bytes of an 8 x 8 DDS file of one colour.
  static std::string solidDds(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    imagewriters::cRgbaImage image(8, 8);
    for (uint32_t y = 0; y < 8; ++y)
      for (uint32_t x = 0; x < 8; ++x) {
        uint8_t* p = image.pixel(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
      }
    const std::vector<uint8_t> bytes = imagewriters::encodeDds(image, imagewriters::DdsFormat::A8R8G8B8);
    return std::string(bytes.begin(), bytes.end());
  }

  // An entity of the scene at a place, with its root placeholder there.
  static cEntity* entityAt(uint32_t id, const cVector3& at) {
    auto* entity = new cEntity;
    entity->mId = id;
    entity->mPosition = entity->mMoveTarget = {at.x, at.y, at.z, 1.0f};
    entity->mRootModel->setPosition(at.x, at.y, at.z);
    kSceneManager.addModel(entity->mRootModel);
    kSceneManager.mEntities.push_back(entity);
    return entity;
  }
  // Leaves the world the way the scene removes it, and is deleted.
  static void removeEntity(cEntity* entity) {
    kSceneManager.removeEntity(entity);
    delete entity;
  }

  // The render states the device holds when the call at index runs.
  std::map<uint64_t, uint64_t> statesAt(size_t index) const {
    std::map<uint64_t, uint64_t> states;
    const auto& log = this->calls().calls();
    for (size_t i = 0; i < index && i < log.size(); ++i)
      if (log[i].name == "SetRenderState") states[log[i].args[0]] = log[i].args[1];
    return states;
  }
  // Indices of the draws from memory, and their vertices.
  std::vector<size_t> drawsFromMemory() const {
    std::vector<size_t> found;
    const auto& log = this->calls().calls();
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i].name == "DrawPrimitiveUP") found.push_back(i);
    return found;
  }
  std::vector<cParticleVertex> verticesOf(size_t index) const {
    const std::vector<uint8_t>& data = this->calls().calls()[index].data;
    std::vector<cParticleVertex> vertices(data.size() / sizeof(cParticleVertex));
    std::memcpy(vertices.data(), data.data(), vertices.size() * sizeof(cParticleVertex));
    return vertices;
  }
};

using cParticleTest = cParticleTestOn<cSceneTest>;
