// The game object's windows from one table (the interaction menu's frame, the revive window, the main menu,
// the quit dialog and the settings window), each row with its own callbacks; the revive timer and the
// selection of the target.
#include "game/game_menus.h"

#include <cstdio>
#include <cwchar>

#include "core/platform.h"
#include "core/text.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "game/protocol/commands.h"
#include "gamewindows/chat/chat.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/slider_window.h"
#include "ui/windows/text_window.h"

namespace {

// The seven values of the settings window with their saved copies and lowest values, in slider order.
struct cSetting {
  // Pointers to members, not to floats, so the table can be constexpr and be applied to
  // kGame.mPrefs at the moment of use.
  float cPreferences::*value;
  // Filled by onSettingsClick just before the window shows, and read back by restoreSettings. It
  // only means something once the settings have been opened.
  float cPreferences::*saved;
  // The floor onSlide applies. Restoring a saved value does not pass through it.
  float lowest;
};
// Close to the lowest finite float, so no ordinary slider value falls below it and the setting is
// stored just as the slider reports it.
constexpr float kNoLimit = -3.4e38f;
// One index ties three things together: the row here, mSettingsSliders[i], and the data word of
// the slider's row in kRows. Moving or inserting a setting means changing all three, or a slider
// would write into another slider's preference.
constexpr cSetting kSettings[cGameMenus::kSettingsCount] = {
    {&cPreferences::mMusicVolume, &cPreferences::mSavedMusicVolume, kNoLimit},
    {&cPreferences::mEffectVolume, &cPreferences::mSavedEffectVolume, kNoLimit},
    {&cPreferences::mDetailDistance, &cPreferences::mSavedDetailDistance, kNoLimit},
    {&cPreferences::mLevelDetailDistance, &cPreferences::mSavedLevelDetailDistance, 0.1f},
    {&cPreferences::mEnvironmentParticleVisibility, &cPreferences::mSavedEnvironmentParticleVisibility, 0.0f},
    {&cPreferences::mCharacterParticleVisibility, &cPreferences::mSavedCharacterParticleVisibility, 0.0f},
    {&cPreferences::mDeadBodyRemovalTimeMultiplier, &cPreferences::mSavedDeadBodyRemovalTimeMultiplier, 0.0f},
};

// The alert line of the chat; the user interface's chat pane shows it until the chat window is built.
// The settings labels reach to the window's right edge tile: the longest ("Ölü Yok Olma Süresi") is wider
// than the 80 pixels a label of its own would have.
constexpr float kSettingsLabelWidth = 112.0f;
// The text colour while the mouse is over a menu button; onButtonLeave puts kTextColour back.
constexpr uint32_t kHoverTextColour = 0xFFFFFF00;
// showMainMenu in game/game_update.cpp writes the same value to the four menu buttons each time it
// opens the menu, so a change here has to be made there too.
constexpr uint32_t kTextColour = 0xFFFFFFFF;

// The callbacks in the rows are plain functions and get no owner, so they reach the window
// pointers through the global game object.
cGameMenus& menus() { return kGame.mMenus; }

// The pointers are null until cGameMenus::build has run, which is why the helpers here accept null
// and do nothing with it.
void hide(cWindow* window) {
  if (window) window->show(false, false);
}

void showInFront(cWindow* window) {
  if (!window) return;
  window->show(true, false);
  kUIManager.bringToFront(window);
}

// The dimmer is one window shared by the main menu, the quit dialog and the settings. It goes only
// when the last of them closes; a step from the menu into a dialog uses plain hide and leaves it
// up.
void hideWithDimmer(cWindow* window) {
  hide(window);
  hide(kUIManager.mDimWindow);
}

void onResumeClick(cWindow*, intptr_t) { hideWithDimmer(menus().mMainMenu); }

void onHelpClick(cWindow*, intptr_t) {
  hide(menus().mMainMenu);
  kModuleGameLoop.toggleHelp();
}

// Takes the snapshot that Cancel and Escape go back to. It has to happen before the window is
// shown, because onSlide starts changing the live values as soon as the window is visible.
void onSettingsClick(cWindow*, intptr_t) {
  cPreferences& prefs = kGame.mPrefs;
  for (int i = 0; i < cGameMenus::kSettingsCount; ++i) {
    prefs.*kSettings[i].saved = prefs.*kSettings[i].value;
    // Each knob is set to the live preference, so the window opens with what is in force now. A
    // slider that was not built is skipped, but its value is still saved.
    if (cSliderWindow* slider = menus().mSettingsSliders[i]) slider->setValue(prefs.*kSettings[i].value);
  }
  // Only the menu is hidden; the dimmer stays for the settings window, whose own OK and Cancel
  // remove it.
  hide(menus().mMainMenu);
  showInFront(menus().mSettingsWindow);
}

// Nothing is closed yet: the dialog takes the menu's place over the same dimmer, and onQuitOk or
// onQuitCancel decides.
void onQuitClick(cWindow*, intptr_t) {
  hide(menus().mMainMenu);
  showInFront(menus().mQuitDialog);
}

void onQuitOk(cWindow*, intptr_t) {
  hideWithDimmer(menus().mQuitDialog);
  cThisPlatform::log(kLogInfo, "Closing because of normal user exit.");
  // A null module means the game switches to no module at all; this is how the player's exit
  // begins.
  kGame.switchGameModule(nullptr);
}

void onQuitCancel(cWindow*, intptr_t) { hideWithDimmer(menus().mQuitDialog); }

// The sliders have applied their values as they moved.
void onSettingsOk(cWindow*, intptr_t) { hideWithDimmer(menus().mSettingsWindow); }

// The window is hidden before the values go back. From then on onSlide turns calls away, so a
// slider can't write over a preference while restoreSettings is putting it back.
void onSettingsCancel(cWindow*, intptr_t) {
  hideWithDimmer(menus().mSettingsWindow);
  menus().restoreSettings();
}

// Hover only recolours the text. The null test covers a call without a window.
void onButtonEnter(cWindow* window, intptr_t) {
  if (window) window->mTextColor = kHoverTextColour;
}

void onButtonLeave(cWindow* window, intptr_t) {
  if (window) window->mTextColor = kTextColour;
}

// Every frame, with the knob's fraction; the slider's row word is its setting.
void onSlide(cSliderWindow* slider, float value) {
  // The sliders report on every frame, not only when moved, so a report counts only while the
  // settings window is visible. Without this test a hidden slider would keep overwriting its
  // preference.
  const cWindow* settings = menus().mSettingsWindow;
  if (!slider || !settings || !settings->mVisible) return;
  // The word comes from the row's data field and indexes kSettings directly, so anything outside 0
  // to 6 is dropped before it is used.
  const intptr_t i = slider->mUserData[0];
  if (i < 0 || i >= cGameMenus::kSettingsCount) return;
  // Raises a value that is too low to the setting's floor: slider 3 at 0.05 stores 0.1, while
  // slider 0 at 0.05 stores 0.05. The knob is not moved to match.
  kGame.mPrefs.*kSettings[i].value = value < kSettings[i].lowest ? kSettings[i].lowest : value;
}

// The callback sits on the frame's row; the label inside the frame has none of its own. Before the
// deadline a click only posts a chat alert, and the window stays open for another try.
void onReviveClick(cWindow*, intptr_t) {
  // Signed, so a deadline already passed gives a negative number and the click goes through. With
  // the deadline at 10000 and the time at 7500, left is 2500 and the alert says 2 seconds, since
  // the division drops the rest.
  const int32_t left = static_cast<int32_t>(kGame.mReviveDeadline - kTimer.mNow);
  if (left > 0) {
    wchar_t text[128];
    std::swprintf(text, 128, L"%d saniye geçmeden sadece şifacılar sizi canlandırabilir.", left / 1000);
    kChat.addMessage(toNarrow(text), CHAT_ALERT);
    return;
  }
  // The target is dropped and the window closed at once, before the command goes out; neither
  // waits for an answer from the server.
  kGame.clearTarget(kGame.targetEntity());
  hide(menus().mReviveFrame);
  sendGameCommand(nullptr, 0, DI_CCMD_REVIVE);
}

using enum eRowKind;
using enum eRowFont;
using M = cGameMenus;

// clang-format off
constexpr cWindowRow kRows[] = {
    {.keep = keep<&M::mInteractionMenu>, .kind = kFrame, .depth = 0, .rect = {0, 0, 96, 0}, .visible = false,
     .font = k9},

    {.keep = keep<&M::mReviveFrame>, .kind = kFrame, .depth = 0, .rect = {centred(160), 100, 160, 48},
     .visible = false, .font = k9, .onClick = onReviveClick},
    {.keep = keep<&M::mReviveButton>, .kind = kLabel, .rect = {0, 0, 160, 48}, .text = L"Yeniden Canlan",
     .font = k12, .textOffset = {12, 12}},

    // The game loop moves the help button into the menu (useGameLoopLayout).
    {.keep = keep<&M::mMainMenu>, .kind = kFrame, .depth = 0, .rect = {centred(112), centred(128), 112, 96},
     .visible = false, .text = L"Ana Menü", .font = k9},
    {.keep = keep<&M::mMenuResumeButton>, .kind = kTextButton, .rect = {16, 18, 80, 24}, .text = L"Oyuna Dön",
     .onClick = onResumeClick, .onMouseOver = onButtonEnter, .onMouseOut = onButtonLeave},
    {.keep = keep<&M::mMenuHelpButton>, .kind = kTextButton, .rect = {0, 0, 80, 24}, .visible = false,
     .text = L"Yardım", .onClick = onHelpClick, .onMouseOver = onButtonEnter, .onMouseOut = onButtonLeave},
    {.keep = keep<&M::mMenuSettingsButton>, .kind = kTextButton, .rect = {16, 42, 80, 24}, .text = L"Ayarlar",
     .onClick = onSettingsClick, .onMouseOver = onButtonEnter, .onMouseOut = onButtonLeave},
    {.keep = keep<&M::mMenuQuitButton>, .kind = kTextButton, .rect = {16, 66, 80, 24}, .text = L"Çıkış",
     .onClick = onQuitClick, .onMouseOver = onButtonEnter, .onMouseOut = onButtonLeave},

    {.keep = keep<&M::mQuitDialog>, .kind = kFrame, .depth = 0, .rect = {centred(400), centred(64), 400, 64},
     .visible = false, .text = L"Dikkat"},
    {.keep = keep<&M::mQuitText>, .kind = kTextWindow, .rect = {16, 16, 368, 32}, .maxLines = 1,
     .line = L"Oyundan çıkmak istediğinize eminmisiniz?"},
    {.keep = keep<&M::mQuitOkButton>, .kind = kIconButton, .rect = {352, 48, 16, 16},
     .piece = skin::kOkButton, .onClick = onQuitOk},
    {.keep = keep<&M::mQuitCancelButton>, .kind = kIconButton, .rect = {368, 48, 16, 16},
     .piece = skin::kCancelButton, .onClick = onQuitCancel},

    // Each slider's word is the setting it moves (kSettings), its label below it in the list.
    {.keep = keep<&M::mSettingsWindow>, .kind = kFrame, .depth = 0,
     .rect = {centred(144), centred(128, 10), 144, 328}, .visible = false, .text = L"Ayarlar"},
    {.keep = keep<&M::mSettingsSliders, 0>, .kind = kSlider, .rect = {22, 40, 100, 16},
     .onSlide = onSlide, .data = 0},
    {.keep = keep<&M::mSettingsLabels, 0>, .kind = kLabel, .rect = {16, 25, kSettingsLabelWidth, 24},
     .text = L"Arkaplan müziği"},
    {.keep = keep<&M::mSettingsSliders, 1>, .kind = kSlider, .rect = {22, 80, 100, 16},
     .onSlide = onSlide, .data = 1},
    {.keep = keep<&M::mSettingsLabels, 1>, .kind = kLabel, .rect = {16, 65, kSettingsLabelWidth, 24},
     .text = L"Ses Efektleri"},
    {.keep = keep<&M::mSettingsSliders, 2>, .kind = kSlider, .rect = {22, 120, 100, 16},
     .onSlide = onSlide, .data = 2},
    {.keep = keep<&M::mSettingsLabels, 2>, .kind = kLabel, .rect = {16, 105, kSettingsLabelWidth, 24},
     .text = L"Karakter Detay Mes."},
    {.keep = keep<&M::mSettingsSliders, 3>, .kind = kSlider, .rect = {22, 160, 100, 16},
     .onSlide = onSlide, .data = 3},
    {.keep = keep<&M::mSettingsLabels, 3>, .kind = kLabel, .rect = {16, 145, kSettingsLabelWidth, 24},
     .text = L"Görüş Mesafesi"},
    {.keep = keep<&M::mSettingsSliders, 4>, .kind = kSlider, .rect = {22, 200, 100, 16},
     .onSlide = onSlide, .data = 4},
    {.keep = keep<&M::mSettingsLabels, 4>, .kind = kLabel, .rect = {16, 185, kSettingsLabelWidth, 24},
     .text = L"Ortam Efektleri"},
    {.keep = keep<&M::mSettingsSliders, 5>, .kind = kSlider, .rect = {22, 240, 100, 16},
     .onSlide = onSlide, .data = 5},
    {.keep = keep<&M::mSettingsLabels, 5>, .kind = kLabel, .rect = {16, 225, kSettingsLabelWidth, 24},
     .text = L"Karakter Efektleri"},
    {.keep = keep<&M::mSettingsSliders, 6>, .kind = kSlider, .rect = {22, 280, 100, 16},
     .onSlide = onSlide, .data = 6},
    {.keep = keep<&M::mSettingsLabels, 6>, .kind = kLabel, .rect = {16, 265, kSettingsLabelWidth, 24},
     .text = L"Ölü Yok Olma Süresi"},
    {.keep = keep<&M::mSettingsOkButton>, .kind = kIconButton, .rect = {96, 312, 16, 16},
     .piece = skin::kOkButton, .onClick = onSettingsOk},
    {.keep = keep<&M::mSettingsCancelButton>, .kind = kIconButton, .rect = {112, 312, 16, 16},
     .piece = skin::kCancelButton, .onClick = onSettingsCancel},
};
// clang-format on

constexpr cWindowTable kTable{"game menus", kRows};

// The game loop's menu: taller, its four buttons 24 pixels apart from y 18.
constexpr float kGameLoopMenuWidth = 112.0f;
// Four buttons need the extra height: the last starts at 18 + 3 * 24 = 90 and is 24 high, so it
// ends at 114, below the 96 of the frame's row.
constexpr float kGameLoopMenuHeight = 128.0f;
constexpr float kGameLoopButtonX = 16.0f;
constexpr float kGameLoopFirstButtonY = 18.0f;
constexpr float kGameLoopButtonStep = 24.0f;

}  // namespace

const cWindowTable& cGameMenus::windowTable() { return kTable; }

// Each row's keep entry names the member that receives its window, so this call fills the pointers
// of this object. Until then they are all null.
void cGameMenus::build() { buildWindows(kTable, *this); }

// Can be called again without harm, because it sets fixed sizes and positions and moves nothing
// relative to where it was. The frame needs no new position: its row already centres it for a
// height of 128.
void cGameMenus::useGameLoopLayout() {
  if (!mMainMenu) return;
  mMainMenu->setSize(kGameLoopMenuWidth, kGameLoopMenuHeight);
  float y = kGameLoopFirstButtonY;
  // The order of this list is the order on screen: resume at y 18, help at 42, settings at 66,
  // quit at 90.
  for (cWindow* button : {mMenuResumeButton, mMenuHelpButton, mMenuSettingsButton, mMenuQuitButton}) {
    if (button) button->setPosition(kGameLoopButtonX, y);
    // Advances even when a button is missing, so the others keep their places.
    y += kGameLoopButtonStep;
  }
  // The help button's row starts it hidden, so it has to be shown here.
  if (mMenuHelpButton) mMenuHelpButton->show(true, false);
}

// Undoes everything moved since the settings opened. Both Cancel and the Escape key use it, and it
// relies on the copies onSettingsClick made.
void cGameMenus::restoreSettings() {
  cPreferences& prefs = kGame.mPrefs;
  for (int i = 0; i < kSettingsCount; ++i) {
    const float saved = prefs.*kSettings[i].saved;
    // The preference is restored whether or not its slider exists.
    prefs.*kSettings[i].value = saved;
    if (cSliderWindow* slider = mSettingsSliders[i]) {
      // Ends a drag first; a knob still held by the mouse could otherwise pull the value away
      // again after it was restored.
      slider->mDragging = 0;
      slider->setValue(saved);
    }
  }
}

// Sets the deadline before showing the window, so the first countdown text and any early click are
// measured against the new time. cGame::updateReviveText does the counting and onReviveClick
// checks the same deadline.
void cGame::startReviveTimer() {
  mReviveDeadline = kTimer.mNow + kReviveDelayMs;
  if (cWindow* frame = mMenus.mReviveFrame) frame->show(true, false);
}

