// The game object's menus as a player sees them: the main menu, the quit dialog and the settings window
// built from their table and drawn with the sample data set's skin and fonts on Mesa's software renderer at
// 1024 x 768, each checked at its rows' pixels. The pictures land in build/<dir>/artefacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_startup.h"
#include "scene/render/scene_manager.h"
#include "tests/support/gl_picture_fixture.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/slider_window.h"

namespace {

// Only the menus are drawn: the standard windows are hidden.
class MenusGl : public cGlPictureTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGlPictureTest::SetUp());
    kGame.mMenus.build();
    kUIManager.mergeNewWindows();
  }

  // The window alone, drawn; saved under the name.
  void draw(cWindow* window, const char* name) {
    for (cWindow* menu :
         {static_cast<cWindow*>(kGame.mMenus.mMainMenu), static_cast<cWindow*>(kGame.mMenus.mQuitDialog),
          static_cast<cWindow*>(kGame.mMenus.mSettingsWindow)})
      menu->show(menu == window, false);
    drawUi();
    savePicture(name);
  }

  // The colour below the centre of the row kept in that member, clear of an icon's white mark.
  cColour belowCentre(const cKeep* keep) {
    const cRect rect = rowScreenRect(cGameMenus::windowTable(), findRow(cGameMenus::windowTable(), keep));
    return at((rect.x + rect.right) / 2, (rect.y + rect.bottom) / 2 + 5);
  }

  // Bright text pixels on the message dialog's text row between two x positions.
  int brightOnTextRow(const cRect& panel, float from, float to) {
    int bright = 0;
    for (float y = panel.y + 18; y < panel.y + 34; ++y)
      for (float x = std::max(0.0f, from); x < std::min(float(kWidth), to); ++x)
        if (at(x, y).sum() > 3 * 170) ++bright;
    return bright;
  }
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
  // Each slider's track, the bottom two rows of its rectangle, stands out bright from the dark panel.
  for (const cSliderWindow* slider : kGame.mMenus.mSettingsSliders) {
    const cRect track = slider->getScreenRect();
    const int groove = std::max(at((track.x + track.right) / 2, track.bottom - 1).sum(),
                                at((track.x + track.right) / 2, track.bottom - 2).sum());
    EXPECT_GT(groove, 3 * 130) << "the track at y " << track.bottom;
  }
}

TEST_F(MenusGl, TheMessageDialogHoldsALongTurkishTextInsideItsPanel) {
  for (cWindow* menu :
       {static_cast<cWindow*>(kGame.mMenus.mMainMenu), static_cast<cWindow*>(kGame.mMenus.mQuitDialog),
        static_cast<cWindow*>(kGame.mMenus.mSettingsWindow)})
    menu->show(false, false);
  // Wide letters the six pixels a character of the panel's width do not hold.
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"%ls",
                             L"MÜŞTERİ HİZMETLERİ: ŞİFRENİZİ DEĞİŞTİRMEK İÇİN GİRİŞ SAYFASINI KULLANIN.");
  kUIManager.mergeNewWindows();
  drawUi();
  savePicture("message_dialog_long.jpg");
  const cRect panel = kModuleStartup.mMessagePanel->getScreenRect();
  EXPECT_GT(brightOnTextRow(panel, panel.x + 14, panel.right - 14), 40) << "the text is drawn";
  EXPECT_EQ(brightOnTextRow(panel, panel.right + 2, panel.right + 120), 0) << "none beyond the panel";

  // Longer than the screen is wide: the panel keeps to the screen and its OK button stays on it.
  kModuleStartup.mMessagePanel->show(false, false);
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"%ls", std::wstring(300, L'Ş').c_str());
  const cRect wide = kModuleStartup.mMessagePanel->getScreenRect();
  EXPECT_GE(wide.x, 0.0f);
  EXPECT_LE(wide.right, 1024.0f);
  EXPECT_LE(kModuleStartup.mMessageOkButton->getScreenRect().right, 1024.0f);
}

}  // namespace
