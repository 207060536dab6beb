// The game object's window callbacks: the main menu, the quit dialog and the settings window, the revive
// window, and the selection of the target.
#include <cstdio>
#include <cwchar>

#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/protocol/commands.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/slider_window.h"

namespace {

// The seven values of the settings window with their saved copies and lowest values, in slider order.
struct cSetting {
  float cPreferences::*value;
  float cPreferences::*saved;
  float lowest;
};
constexpr float kNoLimit = -3.4e38f;
constexpr cSetting kSettings[cGame::kSettingsCount] = {
    {&cPreferences::mMusicVolume, &cPreferences::mSavedMusicVolume, kNoLimit},
    {&cPreferences::mEffectVolume, &cPreferences::mSavedEffectVolume, kNoLimit},
    {&cPreferences::mDetailDistance, &cPreferences::mSavedDetailDistance, kNoLimit},
    {&cPreferences::mLevelDetailDistance, &cPreferences::mSavedLevelDetailDistance, 0.1f},
    {&cPreferences::mEnvironmentParticleVisibility, &cPreferences::mSavedEnvironmentParticleVisibility, 0.0f},
    {&cPreferences::mCharacterParticleVisibility, &cPreferences::mSavedCharacterParticleVisibility, 0.0f},
    {&cPreferences::mDeadBodyRemovalTimeMultiplier, &cPreferences::mSavedDeadBodyRemovalTimeMultiplier, 0.0f},
};

// The alert line of the chat; the user interface's chat pane shows it until the chat window is built.
constexpr uint32_t kAlertColour = 0xFFFF0000;

void hide(cWindow* window) {
  if (window) window->show(false, false);
}

void showInFront(cWindow* window) {
  if (!window) return;
  window->show(true, false);
  kUIManager.bringToFront(window);
}

void hideWithDimmer(cWindow* window) {
  hide(window);
  hide(kUIManager.mDimWindow);
}

void openSettings() {
  cPreferences& prefs = kGame.mPrefs;
  for (int i = 0; i < cGame::kSettingsCount; ++i) {
    prefs.*kSettings[i].saved = prefs.*kSettings[i].value;
    if (cSliderWindow* slider = kGame.mSettingsSliders[i]) slider->setValue(prefs.*kSettings[i].value);
  }
  hide(kGame.mMainMenu);
  showInFront(kGame.mSettingsWindow);
}

}  // namespace

void cGame::onMenuClick(cWindow* window, intptr_t) {
  cGame& game = kGame;
  if (!window) return;
  if (window == game.mMenuResumeButton) {
    hideWithDimmer(game.mMainMenu);
  } else if (window == game.mMenuHelpButton) {
    // The game loop's help window it toggles comes with the game loop's screen.
    hide(game.mMainMenu);
  } else if (window == game.mMenuSettingsButton) {
    openSettings();
  } else if (window == game.mMenuQuitButton) {
    hide(game.mMainMenu);
    showInFront(game.mQuitDialog);
  } else if (window == game.mQuitOkButton) {
    hideWithDimmer(game.mQuitDialog);
    cThisPlatform::log(kLogInfo, "Closing because of normal user exit.");
    game.switchGameModule(nullptr);
  } else if (window == game.mQuitCancelButton) {
    hideWithDimmer(game.mQuitDialog);
  } else if (window == game.mSettingsOkButton) {
    // The sliders have applied their values as they moved.
    hideWithDimmer(game.mSettingsWindow);
  } else if (window == game.mSettingsCancelButton) {
    hideWithDimmer(game.mSettingsWindow);
    game.restoreSettings();
  }
}

void cGame::onMenuButtonEnter(cWindow* window, intptr_t) {
  if (window) window->mTextColor = 0xFFFFFF00;
}

void cGame::onMenuButtonLeave(cWindow* window, intptr_t) {
  if (window) window->mTextColor = 0xFFFFFFFF;
}

void cGame::onSettingsSlider(cSliderWindow* slider, float value) {
  cGame& game = kGame;
  if (!slider || !game.mSettingsWindow || !game.mSettingsWindow->mVisible) return;
  for (int i = 0; i < kSettingsCount; ++i) {
    if (game.mSettingsSliders[i] != slider) continue;
    game.mPrefs.*kSettings[i].value = value < kSettings[i].lowest ? kSettings[i].lowest : value;
    return;
  }
}

void cGame::restoreSettings() {
  for (int i = 0; i < kSettingsCount; ++i) {
    const float saved = mPrefs.*kSettings[i].saved;
    mPrefs.*kSettings[i].value = saved;
    if (cSliderWindow* slider = mSettingsSliders[i]) {
      slider->mDragging = 0;
      slider->setValue(saved);
    }
  }
}

void cGame::startReviveTimer() {
  mReviveDeadline = kTimer.mNow + kReviveDelayMs;
  if (mReviveFrame) mReviveFrame->show(true, false);
}

void cGame::onReviveClick(cWindow*, intptr_t) {
  cGame& game = kGame;
  const int32_t left = static_cast<int32_t>(game.mReviveDeadline - kTimer.mNow);
  if (left > 0) {
    wchar_t text[128];
    std::swprintf(text, 128, L"%d saniye geçmeden sadece şifacılar sizi canlandırabilir.", left / 1000);
    kUIManager.log(kAlertColour, text);
    return;
  }
  game.clearTarget(game.targetEntity());
  hide(game.mReviveFrame);
  sendGameCommand(nullptr, 0, DI_CCMD_REVIVE);
}

cEntity* cGame::targetEntity() const { return mTargetModel ? mTargetModel->mOwnerEntity : nullptr; }

void cGame::setTarget(cEntity* entity) {
  if (!entity) return;
  mTargetModel = entity->mBodyModel;
}

void cGame::clearTarget(cEntity* entity) {
  if (!mTargetModel || targetEntity() != entity) return;
  mTargetModel = nullptr;
}
