// The set-up of the benchmarks that draw the sample zone as a player sees it: the sample data set written
// into a temporary working folder, the GL device at 1024 x 768 at the lowest texture and light map detail,
// the scene, the objects archive, texture streaming, ODE, the fonts, the user interface and the zone registry
// started, and a copy surface that a frame is read back into to wait for the GPU. The program enters its zone
// on top of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "bench_folder.h"
#include "core/pack_archive.h"
#include "core/platform.h"
#include "core/timer.h"
#include "data_set.h"
#include "game/game.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "ui/ui_manager.h"

using Clock = std::chrono::steady_clock;
inline double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

class cOfflineScene {
 public:
  static constexpr UINT kWidth = 1024;
  static constexpr UINT kHeight = 768;

  // tag names the working folder; the clock starts at now ms, frame 0, showing fps (nothing here ticks it).
  cOfflineScene(const char* tag, uint32_t now, uint32_t fps) : mFolder(tag) {
    buildDataSet(mFolder.path());
    mFolder.enter();
    cThisPlatform::setLogMirror([](uint32_t, const wchar_t*) {});
    d3d9TestControl().backend = eD3D9Backend::kGl;
    kTimer.mNow = now;
    kTimer.mFrameCount = 0;
    kTimer.mFps = fps;
    cPreferences& prefs = kGame.mPrefs;
    prefs.mScreenWidth = kWidth;
    prefs.mScreenHeight = kHeight;
    prefs.mFullscreen = 0;
    prefs.mTextureDetail = 0;
    prefs.mLightmapDetail = 0;
    mReady = kGraphicsHardware.init() && kSceneManager.init();
    if (!mReady) return;
    kPackArchive.openObjects();
    kTextureManager.start();
    kPhysics.init();
    kFontManager.init();
    kUIManager.init();
    kGame.registerZones();
    kGraphicsHardware.mDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8,
                                                           D3DPOOL_SYSTEMMEM, &mCopy, nullptr);
  }

  ~cOfflineScene() {
    if (mCopy) mCopy->Release();
    kTextureManager.stop();
    kUIManager.reset();
    kSceneManager.clear();
    kCameraCollisionWorld.clear();
    kPhysics.shutdown();
    kTextureManager.forgetTextures();
    kPackArchive.clear();
    kFontManager.shutdown();
    // The next scene's device gets shaders and declarations of its own.
    kSceneManager.releaseShaders();
    kGraphicsHardware.release();
    cThisPlatform::setLogMirror(nullptr);
  }

  cOfflineScene(const cOfflineScene&) = delete;
  cOfflineScene& operator=(const cOfflineScene&) = delete;

  // False when there is no OpenGL device; nothing past the device was started then.
  bool ready() const { return mReady; }

  // Waits for the GPU by reading the back buffer back.
  void finish() {
    IDirect3DSurface9* target = nullptr;
    kGraphicsHardware.mDevice->GetRenderTarget(0, &target);
    kGraphicsHardware.mDevice->GetRenderTargetData(target, mCopy);
    target->Release();
  }

 private:
  cBenchFolder mFolder;
  IDirect3DSurface9* mCopy = nullptr;
  bool mReady = false;
};
