// The game object's own windows: the interaction menu's frame, the revive window, the in-game menu
// ("Ana Menü") with its quit dialog and settings window. One window table builds them; each of its rows names
// its own callback. The user interface owns the windows; these members only point at them.
#pragma once

struct cWindowTable;
class cGridWindow;
class cSliderWindow;
class cTextWindow;
class cWindow;

class cGameMenus {
 public:
  // The settings window's sliders, in the order of "base\pref.prefs".
  static constexpr int kSettingsCount = 7;

  // The rows of every window here, in building order.
  static const cWindowTable& windowTable();
  // The game start's windows, the top-level ones handed to the user-interface manager.
  void build();
  // The game loop's menu: 112 x 128, the help shown as its second button.
  void useGameLoopLayout();
  // The values saved when the settings opened, back into the preferences and the sliders.
  void restoreSettings();

  cGridWindow* mInteractionMenu = nullptr;
  cGridWindow* mReviveFrame = nullptr;
  cWindow* mReviveButton = nullptr;
  cGridWindow* mMainMenu = nullptr;
  cWindow* mMenuResumeButton = nullptr;
  cWindow* mMenuHelpButton = nullptr;
  cWindow* mMenuSettingsButton = nullptr;
  cWindow* mMenuQuitButton = nullptr;
  cGridWindow* mQuitDialog = nullptr;
  cTextWindow* mQuitText = nullptr;
  cWindow* mQuitOkButton = nullptr;
  cWindow* mQuitCancelButton = nullptr;
  cGridWindow* mSettingsWindow = nullptr;
  cSliderWindow* mSettingsSliders[kSettingsCount] = {};
  cWindow* mSettingsLabels[kSettingsCount] = {};
  cWindow* mSettingsOkButton = nullptr;
  cWindow* mSettingsCancelButton = nullptr;
};
