// The chat's windows as a player sees them: the sample data set's skin, fonts and help library on Mesa's
// software renderer at 1024 x 768, the standard windows hidden, the game's menus, the chat's windows and the
// help book built. Frames are drawn and read back; pictures land in build/<dir>/artefacts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/globals.h"
#include "core/timer.h"
#include "game/game.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/chat/chat.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3d9/test_control.h"
#include "platform/d3dx/d3dx9.h"
#include "scene/render/scene_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

struct cColour {
  int r, g, b;
};

class cChatGlTest : public cTempDirTest {
 protected:
  static constexpr UINT kWidth = 1024;
  static constexpr UINT kHeight = 768;

  void SetUp() override {
    resetClientGlobals();
    mLog.start();
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    ASSERT_TRUE(std::filesystem::exists(sample / "helps.xml")) << "the build writes the sample data set";
    std::filesystem::create_directories(mDir.path() / "base");
    for (const auto& entry : std::filesystem::directory_iterator(sample))
      std::filesystem::create_symlink(entry.path(), mDir.path() / "base" / entry.path().filename());
    d3d9TestControl().backend = eD3D9Backend::kGl;
    cPreferences& prefs = kGame.mPrefs;
    prefs.mScreenWidth = kWidth;
    prefs.mScreenHeight = kHeight;
    prefs.mFullscreen = 0;
    ASSERT_TRUE(kGraphicsHardware.init());
    ASSERT_TRUE(kSceneManager.init());
    ASSERT_TRUE(kFontManager.init());
    ASSERT_TRUE(kUIManager.init());
    kUIManager.mergeNewWindows();
    for (cWindow* window : kUIManager.mWindows) window->show(false, false);
    kGame.registerZones();
    kGame.mMenus.build();
    kChat.createWindows();
    kHelpWindow.create();
    kUIManager.mergeNewWindows();
    ASSERT_EQ(kGraphicsHardware.mDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8,
                                                                     D3DPOOL_SYSTEMMEM, &mCopy, nullptr),
              D3D_OK);
  }
  void TearDown() override {
    if (mCopy) mCopy->Release();
    resetClientGlobals();
    resetD3D9TestControl();
  }

  // The user interface drawn and read back, saved under the name.
  void draw(const char* name) {
    kUIManager.mergeNewWindows();
    kGraphicsHardware.prepare();
    kUIManager.render();
    kGraphicsHardware.endScene();
    IDirect3DSurface9* target = nullptr;
    kGraphicsHardware.mDevice->GetRenderTarget(0, &target);
    kGraphicsHardware.mDevice->GetRenderTargetData(target, mCopy);
    target->Release();
    const std::filesystem::path folder = std::filesystem::path(ZENTHARA_BINARY_DIR) / "artefacts";
    std::filesystem::create_directories(folder);
    D3DXSaveSurfaceToFileW((folder / name).wstring().c_str(), D3DXIFF_JPG, mCopy, nullptr, nullptr);
  }

  cColour at(int x, int y) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(mCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint32_t pixel =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
    mCopy->UnlockRect();
    return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
  }
  // How close the nearest pixel of the rectangle comes to the colour (sum of the channels' differences).
  int nearest(int left, int top, int right, int bottom, uint32_t colour) {
    const int r = int((colour >> 16) & 0xFF), g = int((colour >> 8) & 0xFF), b = int(colour & 0xFF);
    int best = INT_MAX;
    for (int y = std::max(top, 0); y < std::min(bottom, int(kHeight)); ++y)
      for (int x = std::max(left, 0); x < std::min(right, int(kWidth)); ++x) {
        const cColour c = at(x, y);
        best = std::min(best, std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b));
      }
    return best;
  }
  // Where a text window's line stands on the screen (its rows, from the first row shown), its glyphs and a
  // pixel or two around them; empty for a line scrolled out of view.
  struct cBand {
    int left, top, right, bottom;
    bool shown() const { return bottom > top; }
  };
  static cBand lineBand(cTextWindow* pane, size_t index) {
    const cRect rect = pane->getScreenRect();
    float baseline = wholePart(pane->getFont()->mSize + rect.y + pane->mMarginY);
    int row = 0;
    for (size_t i = 0; i < pane->mLines.size(); ++i) {
      const cTextWindowLine& line = pane->mLines[i];
      const float size = line.getFont()->mSize, height = size + pane->mLineSpacing;
      const float first = baseline;
      const bool scrolledOff = row < pane->mScrollRow;
      for (size_t r = 0; r < line.mRows.size(); ++r)
        if (row++ >= pane->mScrollRow) baseline += height;
      if (i != index) continue;
      if (scrolledOff) return {0, 0, 0, 0};
      return {int(rect.x), int(first - size - 2), int(rect.right), int(baseline - height + 3)};
    }
    return {0, 0, 0, 0};
  }

  cLogCapture mLog;
  IDirect3DSurface9* mCopy = nullptr;
};
