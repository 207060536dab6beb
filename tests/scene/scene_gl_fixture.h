// A fixture for the scene's pixel tests on Mesa's software renderer: the scene started on the GL device at
// 160 x 120 with the renderer's shaders, a camera to aim, whole frames as the engine runs them read back into
// pixels, and pictures kept under the build folder's artefacts/.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform/d3dx/d3dx9tex.h"
#include "tests/scene/scene_fixture.h"

class cSceneGlTest : public cSceneTest {
 protected:
  static constexpr UINT kWidth = 160;
  static constexpr UINT kHeight = 120;
  static constexpr float kPi = 3.14159265f;

  struct cRgb {
    int r, g, b;
    int sum() const { return r + g + b; }
  };

  void SetUp() override {
    cSceneTest::SetUp();
    d3d9TestControl().backend = eD3D9Backend::kGl;
    gamePrefs().mScreenWidth = kWidth;
    gamePrefs().mScreenHeight = kHeight;
    startScene();
    kSceneManager.mVisibilityChecksOff = 1;
    kSceneManager.mClearColour = 0xFF000000;
    lookAt({0, 0, 0}, kPi / 2, 0);
  }

  static void lookAt(const cVector3& eye, float yaw, float pitch) {
    kSceneManager.mCamera.mCameraPosition = eye;
    kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(yaw, pitch);
  }

  // One whole frame as the engine runs it.
  void frame() {
    kGraphicsHardware.mBackgroundColour = mBackground;
    kGraphicsHardware.prepare();
    kSceneManager.update();
    kSceneManager.prepare();
    kSceneManager.render();
    kGraphicsHardware.endScene();
    readBack();
  }

  void readBack() { readRenderTarget(kWidth, kHeight, mPixels); }

  cRgb at(int x, int y) const {
    x = std::clamp(x, 0, static_cast<int>(kWidth) - 1);
    y = std::clamp(y, 0, static_cast<int>(kHeight) - 1);
    const uint32_t p = mPixels[static_cast<size_t>(y) * kWidth + x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
  }

  // The pixel where a world point lands.
  static std::pair<int, int> pixelOf(const cVector3& point) {
    const cVector4 screen = kSceneManager.worldToScreen(point);
    return {static_cast<int>(screen.a / screen.c), static_cast<int>(screen.b / screen.c)};
  }

  cModel* addBox(const std::string& name, const cVector3& position, const cVector3& half, uint32_t colour,
                 uint32_t vertexColour = 0xFFFFFFFF) {
    cModel* model = box(new cModel, name, position, half, solidTexture(colour), vertexColour);
    kSceneManager.addModel(model);
    return model;
  }

  std::vector<uint32_t> mPixels;
  uint8_t mBackground[3] = {0, 0, 0};
};
