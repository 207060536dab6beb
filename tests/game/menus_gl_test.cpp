// The game object's menus as a player sees them: the main menu, the quit dialog and the settings window
// built from their table and drawn with the sample data set's skin and fonts on Mesa's software renderer at
// 1024 x 768, each checked at its rows' pixels. The pictures land in build/<dir>/artefacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/globals.h"
#include "core/timer.h"
#include "game/game.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "platform/d3dx/d3dx9.h"
#include "scene/render/scene_manager.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"

namespace {

constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

struct cColour {
  int r, g, b;
};

class MenusGl : public cTempDirTest {
 protected:
  void SetUp() override {
    resetClientGlobals();
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    ASSERT_TRUE(std::filesystem::exists(sample / "ui")) << "the build writes the sample data set";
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
    // Only the menus are drawn: the standard windows are hidden.
    kUIManager.mergeNewWindows();
    for (cWindow* window : kUIManager.mWindows) window->show(false, false);
    kGame.mMenus.build();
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

  // The user interface alone, drawn and read back.
  void frame() {
    kGraphicsHardware.prepare();
    kUIManager.render();
    kGraphicsHardware.endScene();
    IDirect3DSurface9* target = nullptr;
    kGraphicsHardware.mDevice->GetRenderTarget(0, &target);
    kGraphicsHardware.mDevice->GetRenderTargetData(target, mCopy);
    target->Release();
  }
  // The window alone, drawn; saved under the name.
  void draw(cWindow* window, const char* name) {
    for (cWindow* menu :
         {static_cast<cWindow*>(kGame.mMenus.mMainMenu), static_cast<cWindow*>(kGame.mMenus.mQuitDialog),
          static_cast<cWindow*>(kGame.mMenus.mSettingsWindow)})
      menu->show(menu == window, false);
    frame();
    const std::filesystem::path folder = std::filesystem::path(ZENTHARA_BINARY_DIR) / "artefacts";
    std::filesystem::create_directories(folder);
    D3DXSaveSurfaceToFileW((folder / name).wstring().c_str(), D3DXIFF_JPG, mCopy, nullptr, nullptr);
  }

  cColour at(float x, float y) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(mCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                             static_cast<UINT>(y) * locked.Pitch)[UINT(x)];
    mCopy->UnlockRect();
    return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
  }
  // The colour below the centre of the row kept in that member, clear of an icon's white mark.
  cColour belowCentre(const cKeep* keep) {
    const cRect rect = rowScreenRect(cGameMenus::windowTable(), findRow(cGameMenus::windowTable(), keep));
    return at((rect.x + rect.right) / 2, (rect.y + rect.bottom) / 2 + 5);
  }

  IDirect3DSurface9* mCopy = nullptr;
};

TEST_F(MenusGl, TheMenusShowTheirFramesButtonsAndCaptions) {
  using M = cGameMenus;
  draw(kGame.mMenus.mQuitDialog, "menus_quit.jpg");
  // The OK piece is a green button, Cancel a red one, on the dialog's slate.
  const cColour ok = belowCentre(keep<&M::mQuitOkButton>), cancel = belowCentre(keep<&M::mQuitCancelButton>);
  EXPECT_GT(ok.g, ok.r + 40) << "OK " << ok.r << " " << ok.g << " " << ok.b;
  EXPECT_GT(cancel.r, cancel.g + 40) << "Cancel " << cancel.r << " " << cancel.g << " " << cancel.b;
  // The caption bar is red before its text; the inside dark slate.
  const cRect dialog = kGame.mMenus.mQuitDialog->getScreenRect();
  const cColour caption = at(dialog.x + 10, dialog.y + 10), inside = at(dialog.x + 200, dialog.y + 52);
  EXPECT_GT(caption.r, caption.g + 40) << "caption " << caption.r << " " << caption.g << " " << caption.b;
  EXPECT_LT(inside.r + inside.g + inside.b, 3 * 80);

  draw(kGame.mMenus.mMainMenu, "menus_main.jpg");
  // A menu button's row holds its white text somewhere along its middle line.
  const cRect quit = rowScreenRect(M::windowTable(), findRow(M::windowTable(), keep<&M::mMenuQuitButton>));
  int brightest = 0;
  for (float x = quit.x; x < quit.right; ++x) {
    const cColour c = at(x, (quit.y + quit.bottom) / 2 + 2);
    brightest = std::max(brightest, c.r + c.g + c.b);
  }
  EXPECT_GT(brightest, 3 * 150) << "the button's text, bright on the slate";

  draw(kGame.mMenus.mSettingsWindow, "menus_settings.jpg");
  const cColour settingsOk = belowCentre(keep<&M::mSettingsOkButton>);
  EXPECT_GT(settingsOk.g, settingsOk.r + 40);
}

}  // namespace
