// The offline viewer's frame on Mesa's software renderer: the sample zone entered from "map_id.txt" and
// drawn at 1024 x 768 from the viewer's start pose, by day and, after K held, by night. The picture lands in
// build/<dir>/artefacts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/pack_archive.h"
#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_offline.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "platform/d3dx/d3dx9.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"

namespace {

constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

struct cColour {
  int r, g, b;
};

class OfflineViewerGl : public cTempDirTest {
 protected:
  void SetUp() override {
    resetClientGlobals();
    mLog.start();
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    ASSERT_TRUE(std::filesystem::exists(sample / "zone00.bin")) << "the build writes the sample data set";
    std::filesystem::create_directories(mDir.path() / "base");
    for (const auto& entry : std::filesystem::directory_iterator(sample))
      std::filesystem::create_symlink(entry.path(), mDir.path() / "base" / entry.path().filename());
    mDir.write("map_id.txt", "0 500 600\n");
    d3d9TestControl().backend = eD3D9Backend::kGl;
    cPreferences& prefs = kGame.mPrefs;
    prefs.mScreenWidth = kWidth;
    prefs.mScreenHeight = kHeight;
    prefs.mFullscreen = 0;
    prefs.mTextureDetail = 0;
    prefs.mLightmapDetail = 0;
    ASSERT_TRUE(kGraphicsHardware.init());
    ASSERT_TRUE(kSceneManager.init());
    ASSERT_TRUE(kPackArchive.openObjects());
    kTextureManager.start();
    kPhysics.init();
    kGame.registerZones();
    ASSERT_EQ(kGraphicsHardware.mDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8,
                                                                     D3DPOOL_SYSTEMMEM, &mCopy, nullptr),
              D3D_OK);
  }
  void TearDown() override {
    if (mCopy) mCopy->Release();
    resetClientGlobals();
    kPackArchive.clear();
    resetD3D9TestControl();
  }

  // One frame as the main loop draws it (the viewer's keys first), read back.
  void frame() {
    kTimer.mNow += 16;
    ++kTimer.mFrameCount;
    kModuleOffline.update(kTimer.mNow);
    kSceneManager.update();
    kTextureManager.update();
    kSceneManager.prepare();
    kGraphicsHardware.prepare();
    kSceneManager.render();
    kGraphicsHardware.endScene();
    IDirect3DSurface9* target = nullptr;
    kGraphicsHardware.mDevice->GetRenderTarget(0, &target);
    kGraphicsHardware.mDevice->GetRenderTargetData(target, mCopy);
    target->Release();
  }

  // The mean colour of a band of rows.
  cColour mean(UINT top, UINT bottom) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(mCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int64_t r = 0, g = 0, b = 0, n = 0;
    for (UINT y = top; y < bottom; ++y)
      for (UINT x = 0; x < kWidth; x += 4) {
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                 y * locked.Pitch)[x];
        r += (pixel >> 16) & 0xFF;
        g += (pixel >> 8) & 0xFF;
        b += pixel & 0xFF;
        ++n;
      }
    mCopy->UnlockRect();
    return {int(r / n), int(g / n), int(b / n)};
  }

  void save(const char* name) {
    const std::filesystem::path folder = std::filesystem::path(ZENTHARA_BINARY_DIR) / "artefacts";
    std::filesystem::create_directories(folder);
    D3DXSaveSurfaceToFileW((folder / name).wstring().c_str(), D3DXIFF_JPG, mCopy, nullptr, nullptr);
  }

  cLogCapture mLog;
  IDirect3DSurface9* mCopy = nullptr;
};

TEST_F(OfflineViewerGl, TheSampleZoneShowsItsSkyOverItsGroundByDayAndDarkensSkyAndTownByNight) {
  kModuleOffline.activate(0);
  ASSERT_EQ(kGame.mCurrentZone, 0);
  EXPECT_TRUE(mLog.has("#Cached lightmaps"));
  EXPECT_EQ(kSceneManager.mCamera.mCameraPosition.y, 50.0f) << "the start pose";
  // The textures stream in, one upload a frame.
  for (int i = 0; i < 300; ++i) frame();
  save("offline_day.jpg");
  // The start pose looks along +x, level: the sky above the horizon, the town's green ground below.
  const cColour sky = mean(40, 200), ground = mean(600, 740);
  EXPECT_GT(sky.b, sky.r + 30) << "sky " << sky.r << " " << sky.g << " " << sky.b;
  EXPECT_GT(sky.b, 150);
  EXPECT_GT(ground.g, ground.r) << "ground " << ground.r << " " << ground.g << " " << ground.b;
  EXPECT_GT(ground.g, ground.b);

  // K held for 60 frames: full night, the sky much darker.
  std::fill(std::begin(kInputManager.mKeys), std::end(kInputManager.mKeys), 0);
  kInputManager.mKeys[0x25] = 0x80;
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(kSceneManager.mDayNightBlend, 1.0f);
  save("offline_night.jpg");
  const cColour night = mean(40, 200), nightGround = mean(600, 740);
  EXPECT_LT(night.r + night.g + night.b, (sky.r + sky.g + sky.b) / 2)
      << "night " << night.r << " " << night.g << " " << night.b;
  // Not only the sky: the town under it is dark too, in the night's blue.
  EXPECT_LT(nightGround.r + nightGround.g + nightGround.b, (ground.r + ground.g + ground.b) / 4)
      << "ground at night " << nightGround.r << " " << nightGround.g << " " << nightGround.b;
  EXPECT_GE(nightGround.b, nightGround.r);
}

}  // namespace
