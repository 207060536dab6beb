// The game logic start: particle and effect definitions, the module registry, the zones, the switch to the
// start-up module, the in-game windows and the region grids.
#include <cstdio>
#include <string>

#include "core/platform.h"
#include "game/game.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_editor.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_offline.h"
#include "game/modules/module_startup.h"
#include "graphics/font_manager.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/slider_window.h"
#include "ui/windows/text_window.h"
#include "zenthara_settings.h"

namespace {

constexpr const char* kParticleFile = "base\\particle_effects\\systems\\particle_systems.xml";
constexpr const char* kEffectFile = "base\\particle_effects\\effects\\effects.xml";

// The settings window's sliders, in the order of "base\pref.prefs".
constexpr const wchar_t* kSettingsLabels[cGame::kSettingsCount] = {
    L"Arkaplan müziği", L"Ses Efektleri",      L"Karakter Detay Mes.", L"Görüş Mesafesi",
    L"Ortam Efektleri", L"Karakter Efektleri", L"Ölü Yok Olma Süresi"};

float screenWidth() { return static_cast<float>(kGame.mPrefs.mScreenWidth); }
float screenHeight() { return static_cast<float>(kGame.mPrefs.mScreenHeight); }

// A window of the in-game kind: white, the skin picture at 1024 x 1024.
template <typename Window = cWindow>
Window* skinWindow(float x, float y, float width, float height, bool visible, const cFontPtr& font) {
  auto* window = new Window;
  window->setRect(x, y, width, height, visible);
  window->mColor = 0xFFFFFFFF;
  window->mTextColor = 0xFFFFFFFF;
  window->setFont(font);
  window->setTexture(kSceneManager.mStandardTextures[kStandardInterface]);
  window->setTextureSize(1024.0f, 1024.0f);
  return window;
}

cGridWindow* framedWindow(float x, float y, float width, float height, const wchar_t* caption,
                          const cFontPtr& font) {
  cGridWindow* frame = skinWindow<cGridWindow>(x, y, width, height, false, font);
  if (caption) {
    frame->mCaption = 1;
    frame->setText(caption);
  }
  kUIManager.addWindow(frame);
  return frame;
}

// A text button or label: white text on no background.
cWindow* textButton(cWindow* parent, float x, float y, float width, float height, const wchar_t* text,
                    const cFontPtr& font) {
  cWindow* button = skinWindow(x, y, width, height, true, font);
  button->mColor = 0x00FFFFFF;
  button->setText(text);
  parent->addChild(button);
  return button;
}

// The skin's 16 x 16 OK (64, 704) or Cancel (80, 704) picture.
cWindow* iconButton(cWindow* parent, float x, float y, float u) {
  cWindow* button = skinWindow(x, y, 16.0f, 16.0f, true, kFontManager.mVerdana10);
  button->setTextureRect(u, 704.0f, 16.0f, 16.0f);
  button->mOnClick = cGame::onMenuClick;
  parent->addChild(button);
  return button;
}

cWindow* menuButton(cWindow* menu, float y, const wchar_t* text, bool visible) {
  cWindow* button = textButton(menu, 16.0f, y, 80.0f, 24.0f, text, kFontManager.mVerdana10);
  button->show(visible, false);
  button->mOnClick = cGame::onMenuClick;
  button->mOnMouseOver = cGame::onMenuButtonEnter;
  button->mOnMouseOut = cGame::onMenuButtonLeave;
  return button;
}

void loadDefinitions() {
  if (!kParticleSystemLibrary.load(kParticleFile))
    cThisPlatform::log(kLogWarning, "Can't load particle file completely.");
  if (!kEffectManager.load(kEffectFile))
    cThisPlatform::log(kLogError, "Can't load effect file completely: '%s'", kEffectFile);
}

}  // namespace

int cGame::init() {
  std::snprintf(kThisPlatform.mClientToken, sizeof kThisPlatform.mClientToken, "%s", settings::kClientToken);
  loadDefinitions();
  mModules = {&kModuleStartup, &kModuleChargen,  &kModuleCharsel,
              &kModuleEditor,  &kModuleGameLoop, &kModuleOffline};
  registerZones();
  mCurrentZone = -1;
  switchGameModule("startup");
  buildWindows();
  freeRegionGrids();
  mMusicRegionGrid = new uint8_t[kRegionGridBytes]();
  mSoundRegionGrid = new uint8_t[kRegionGridBytes]();
  return 1;
}

void cGame::buildWindows() {
  const float w = screenWidth(), h = screenHeight();
  const cFontPtr& font9 = kFontManager.mVerdana9;
  const cFontPtr& font10 = kFontManager.mVerdana10;

  mInteractionMenu = framedWindow(0.0f, 0.0f, 96.0f, 0.0f, nullptr, font9);

  mReviveFrame = framedWindow((w - 160.0f) / 2, 100.0f, 160.0f, 48.0f, nullptr, font9);
  mReviveFrame->mOnClick = onReviveClick;
  mReviveButton =
      textButton(mReviveFrame, 0.0f, 0.0f, 160.0f, 48.0f, L"Yeniden Canlan", kFontManager.mVerdana12);
  mReviveButton->setTextOffset(12.0f, 12.0f);
  mReviveButton->mMouseTransparent = 1;

  mMainMenu = framedWindow((w - 112.0f) / 2, (h - 128.0f) / 2, 112.0f, 96.0f, L"Ana Menü", font9);
  mMenuResumeButton = menuButton(mMainMenu, 18.0f, L"Oyuna Dön", true);
  mMenuHelpButton = menuButton(mMainMenu, 0.0f, L"Yardım", false);
  mMenuHelpButton->setPosition(0.0f, 0.0f);
  mMenuSettingsButton = menuButton(mMainMenu, 42.0f, L"Ayarlar", true);
  mMenuQuitButton = menuButton(mMainMenu, 66.0f, L"Çıkış", true);

  mQuitDialog = framedWindow((w - 400.0f) / 2, (h - 64.0f) / 2, 400.0f, 64.0f, L"Dikkat", font10);
  mQuitText = skinWindow<cTextWindow>(16.0f, 16.0f, 368.0f, 32.0f, true, font10);
  mQuitText->mColor = 0;
  mQuitText->setMaxLines(1);
  mQuitText->addText(0xFFFFFFFF, true, L"Oyundan çıkmak istediğinize eminmisiniz?");
  mQuitDialog->addChild(mQuitText);
  mQuitOkButton = iconButton(mQuitDialog, 352.0f, 48.0f, 64.0f);
  mQuitCancelButton = iconButton(mQuitDialog, 368.0f, 48.0f, 80.0f);

  mSettingsWindow =
      framedWindow((w - 144.0f) / 2, (h - 128.0f) / 2 + 10.0f, 144.0f, 328.0f, L"Ayarlar", font10);
  for (int i = 0; i < kSettingsCount; ++i) {
    const float y = 40.0f * static_cast<float>(i);
    cSliderWindow* slider = skinWindow<cSliderWindow>(22.0f, 40.0f + y, 100.0f, 16.0f, true, font10);
    slider->mOnChange = onSettingsSlider;
    mSettingsWindow->addChild(slider);
    mSettingsSliders[i] = slider;
    mSettingsLabels[i] =
        textButton(mSettingsWindow, 16.0f, 25.0f + y, 80.0f, 24.0f, kSettingsLabels[i], font10);
    mSettingsLabels[i]->mMouseTransparent = 1;
  }
  mSettingsOkButton = iconButton(mSettingsWindow, 96.0f, 312.0f, 64.0f);
  mSettingsCancelButton = iconButton(mSettingsWindow, 112.0f, 312.0f, 80.0f);
}
