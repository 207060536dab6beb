// Pictures of the client as a player sees them: the sample data set linked into the test's base folder, the
// GL backend on Mesa's software renderer at 1024 x 768, the graphics and the scene started, and (as the suite
// asks) the zone's objects and the user interface with its standard windows hidden. Frames are read back
// into a copy surface for the pixel checks and saved as pictures in build/<dir>/artefacts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "app/globals.h"
#include "core/pack_archive.h"
#include "game/game.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "platform/d3dx/d3dx9.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "tests/support/log_capture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

struct cColour {
  int r, g, b;
  int sum() const { return r + g + b; }
};

// What a suite starts besides the graphics and the scene.
struct cGlPictureSetup {
  // A file of the sample data set the suite needs: its absence means the build has not written the set.
  const char* sampleFile = "ui";
  // The zone's objects: the object pack, texture streaming and physics, at the lowest texture detail.
  bool world = false;
  // Fonts and the user interface.
  bool ui = true;
  // The standard windows hidden, so only what the suite shows is drawn.
  bool hideWindows = true;
};

class cGlPictureTest : public cTempDirTest {
 protected:
  static constexpr UINT kWidth = 1024;
  static constexpr UINT kHeight = 768;

  explicit cGlPictureTest(cGlPictureSetup setup = {}) : mSetup(setup) {}

  void SetUp() override {
    resetClientGlobals();
    mLog.start();  // the reset took the capture away
    ASSERT_TRUE(linkSampleData(mDir.path(), mSetup.sampleFile));
    d3d9TestControl().backend = eD3D9Backend::kGl;
    cPreferences& prefs = kGame.mPrefs;
    prefs.mScreenWidth = kWidth;
    prefs.mScreenHeight = kHeight;
    prefs.mFullscreen = 0;
    if (mSetup.world) {
      prefs.mTextureDetail = 0;
      prefs.mLightmapDetail = 0;
    }
    ASSERT_TRUE(kGraphicsHardware.init());
    ASSERT_TRUE(kSceneManager.init());
    if (mSetup.world) {
      ASSERT_TRUE(kPackArchive.openObjects());
      kTextureManager.start();
      kPhysics.init();
    }
    if (mSetup.ui) {
      ASSERT_TRUE(kFontManager.init());
      ASSERT_TRUE(kUIManager.init());
      if (mSetup.hideWindows) {
        kUIManager.mergeNewWindows();
        for (cWindow* window : kUIManager.mWindows) window->show(false, false);
      }
    }
    ASSERT_EQ(kGraphicsHardware.mDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8,
                                                                     D3DPOOL_SYSTEMMEM, &mCopy, nullptr),
              D3D_OK);
  }
  void TearDown() override {
    if (mCopy) mCopy->Release();
    mCopy = nullptr;
    resetClientGlobals();
    if (mSetup.world) kPackArchive.clear();
    resetD3D9TestControl();
  }

  // The frame just ended, copied for the pixel checks.
  void readFrame() {
    IDirect3DSurface9* target = nullptr;
    kGraphicsHardware.mDevice->GetRenderTarget(0, &target);
    kGraphicsHardware.mDevice->GetRenderTargetData(target, mCopy);
    target->Release();
  }
  // The user interface alone, drawn and read back.
  void drawUi() {
    kGraphicsHardware.prepare();
    kUIManager.render();
    kGraphicsHardware.endScene();
    readFrame();
  }
  // The scene and, when the suite started it, the user interface, drawn and read back.
  void drawWorld() {
    kSceneManager.prepare();
    kGraphicsHardware.prepare();
    kSceneManager.render();
    if (mSetup.ui) kUIManager.render();
    kGraphicsHardware.endScene();
    readFrame();
  }
  // The frame read last, saved under the name.
  void savePicture(const char* name) {
    const std::filesystem::path folder = std::filesystem::path(ZENTHARA_BINARY_DIR) / "artefacts";
    std::filesystem::create_directories(folder);
    D3DXSaveSurfaceToFileW((folder / name).wstring().c_str(), D3DXIFF_JPG, mCopy, nullptr, nullptr);
  }

  // The mouse rests at (x, y) for two frames, so a window's tooltip shows.
  static void hover(float x, float y) {
    for (int i = 0; i < 2; ++i) {
      kUIManager.mMouseMoved = kUIManager.mMouseX != x || kUIManager.mMouseY != y;
      kUIManager.mMouseX = x;
      kUIManager.mMouseY = y;
      kUIManager.update();
    }
  }

  cColour at(float x, float y) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(mCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const cColour c = colourOf(locked, UINT(x), static_cast<UINT>(y));
    mCopy->UnlockRect();
    return c;
  }
  // The mean colour of a rectangle, of every step-th pixel along its rows.
  cColour mean(UINT left, UINT top, UINT right, UINT bottom, UINT step = 1) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(mCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int64_t r = 0, g = 0, b = 0, n = 0;
    for (UINT y = top; y < bottom; ++y)
      for (UINT x = left; x < right; x += step) {
        const cColour c = colourOf(locked, x, y);
        r += c.r, g += c.g, b += c.b, ++n;
      }
    mCopy->UnlockRect();
    return {int(r / n), int(g / n), int(b / n)};
  }
  // The brightest pixel's sum of a rectangle.
  int brightest(const cRect& r) {
    int best = 0;
    for (float y = r.y; y < r.bottom; ++y)
      for (float x = r.x; x < r.right; ++x) best = std::max(best, at(x, y).sum());
    return best;
  }
  // The same of a rectangle that may reach past the screen's edges: only its part on the screen counts.
  int brightest(int left, int top, int right, int bottom) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(mCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int best = 0;
    for (int y = std::max(0, top); y < std::min<int>(kHeight, bottom); ++y)
      for (int x = std::max(0, left); x < std::min<int>(kWidth, right); ++x)
        best = std::max(best, colourOf(locked, UINT(x), UINT(y)).sum());
    mCopy->UnlockRect();
    return best;
  }
  // The rectangle holds a pixel that matches.
  bool holdsColour(const cRect& r, bool (*matches)(const cColour&)) {
    for (float y = r.y; y < r.bottom; ++y)
      for (float x = r.x; x < r.right; ++x)
        if (matches(at(x, y))) return true;
    return false;
  }
  bool holdsColour(const cWindow* window, bool (*matches)(const cColour&)) {
    return holdsColour(window->getScreenRect(), matches);
  }

  cLogCapture mLog;
  IDirect3DSurface9* mCopy = nullptr;

 private:
  static cColour colourOf(const D3DLOCKED_RECT& locked, UINT x, UINT y) {
    const uint32_t pixel =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
    return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
  }

  cGlPictureSetup mSetup;
};
