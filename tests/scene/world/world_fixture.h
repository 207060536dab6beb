// A fixture for the zone, collision and game pack tests: the test's own working folder with a "base" folder,
// the recording Direct3D device, ODE opened for the probe, and an empty scene, zone registry and grids.
// Models are built here the way the loader builds them: positions in the vertex buffer, triangles stored
// third corner first in the index buffer.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/timer.h"
#include "graphics/graphics_hardware.h"
#include "graphics/index_buffer.h"
#include "graphics/texture_manager.h"
#include "graphics/vertex_buffer.h"
#include "platform/d3d9/recording_device.h"
#include "platform/window/test_controls.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "scene/world/zone_map.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tested_globals.h"

namespace world_test {

using cTriangle = std::array<uint16_t, 3>;

// A model of the given vertices and triangles (corners in file order).
inline cModel* meshModel(const std::string& name, const std::vector<cVector3>& positions,
                         const std::vector<cTriangle>& triangles) {
  auto* model = new cModel;
  model->setName(name);
  cVertexBuffer& vertices = *model->mVertexBuffer;
  vertices.allocate(static_cast<uint32_t>(positions.size()));
  for (size_t i = 0; i < positions.size(); ++i) vertices.modelVertices()[i].mPosition = positions[i];
  cIndexBuffer& indices = *model->mIndexBuffer;
  for (const cTriangle& t : triangles) indices.mIndices.insert(indices.mIndices.end(), {t[2], t[1], t[0]});
  indices.mCount = static_cast<uint32_t>(indices.mIndices.size());
  return model;
}

// A square of ground at height y from (x0, z0) to (x1, z1), its two triangles facing up.
inline cModel* groundQuad(const std::string& name, float x0, float z0, float x1, float z1, float y) {
  return meshModel(name, {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}}, {{0, 1, 2}, {0, 2, 3}});
}

// A wall in the plane x = x0, from z0 to z1 and y0 to y1.
inline cModel* wallAtX(const std::string& name, float x0, float z0, float z1, float y0, float y1) {
  return meshModel(name, {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, {{0, 1, 2}, {0, 2, 3}});
}

class WorldTest : public cTempDirTest {
 protected:
  void SetUp() override {
    resetTestedGlobals();
    // The loading pump reads the message queue.
    windowTestControls().install();
    // The graphics object holds the device's one reference; the reset releases it.
    mDevice = createRecordingDevice(64, 64);
    ASSERT_NE(mDevice, nullptr);
    kGraphicsHardware.mDevice = mDevice;
    kTimer.mNow = 1000;
    kTextureManager.forgetTextures();  // what static construction asked for
    ASSERT_TRUE(kPhysics.init());
    mLog.start();
  }

  void TearDown() override {
    // Loose models are the loader's leftovers, not the scene's to delete.
    kSceneManager.clear();
    for (cModel* model : kSceneManager.mLooseModels) delete model;
    kSceneManager.mLooseModels.clear();
    kCameraCollisionWorld.clear();
    kPhysics.shutdown();
    resetTestedGlobals();
    mDevice = nullptr;
    windowTestControls().uninstall();
  }

  // A loose file under base\ by its client path.
  void writeBase(const std::string& clientPath, const std::vector<uint8_t>& bytes) {
    std::string path = "base/" + clientPath;
    for (char& c : path)
      if (c == '\\') c = '/';
    mDir.write(path, std::string(bytes.begin(), bytes.end()));
  }

  IDirect3DDevice9* mDevice = nullptr;
  cLogCapture mLog;
};

}  // namespace world_test
