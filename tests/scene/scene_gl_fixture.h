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
    kGame.mPrefs.mScreenWidth = kWidth;
    kGame.mPrefs.mScreenHeight = kHeight;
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

  void readBack() {
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device()->GetRenderTarget(0, &target), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device()->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &copy, nullptr),
              D3D_OK);
    ASSERT_EQ(device()->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    mPixels.resize(kWidth * kHeight);
    for (UINT y = 0; y < kHeight; ++y)
      std::memcpy(&mPixels[y * kWidth], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, kWidth * 4);
    copy->UnlockRect();
    copy->Release();
    target->Release();
  }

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

  // Saves the back buffer under the build folder's artefacts/.
  void saveArtefact(const std::string& name) {
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device()->GetRenderTarget(0, &target), D3D_OK);
    for (const auto& [format, extension] : {std::pair{D3DXIFF_BMP, ".bmp"}, std::pair{D3DXIFF_JPG, ".jpg"}}) {
      const std::string file = name + extension;
      ASSERT_EQ(D3DXSaveSurfaceToFile(toWide(file).c_str(), format, target, nullptr, nullptr), D3D_OK);
      const std::filesystem::path artefacts = std::filesystem::path(ZENTHARA_BINARY_DIR) / "artefacts";
      std::filesystem::create_directories(artefacts);
      std::filesystem::copy_file(mDir.path() / file, artefacts / file,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    target->Release();
  }

  std::vector<uint32_t> mPixels;
  uint8_t mBackground[3] = {0, 0, 0};
};
