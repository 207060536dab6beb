// The game object: module registry and switching, preferences, the per-frame game update. Other subsystems
// reach its members through the narrow headers beside it (preferences, module switch, debug switches, user
// name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/debug_switches.h"
#include "game/preferences.h"
#include "platform/win32_types.h"

class cEntity;
class cGameModule;
class cModel;

class cGame {
 public:
  // Game logic start: registers the modules and switches to "startup". Returns 1.
  int init();
  // Once per frame-ready pass while the device is not lost.
  void update();
  // Engine shutdown: leaves the current module and forgets the registry.
  void shutdown();

  // The only way the current module changes; a null name switches to no module, which is how the client
  // quits. Returns 0.
  int switchGameModule(const char* name);
  // The registered module with that name CRC, or mModules.end().
  std::vector<cGameModule*>::iterator findGameModule(uint32_t nameCrc);
  // Offers a main-window message to the current module; true when it handled it.
  bool onWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // Preference files. The start-up reads "base\pref.prefs" (the seven values of the settings window; missing
  // or unreadable, the memory check decides the defaults and the file is written afresh), then
  // "base\pref_launch.prefs" (display and texture values, never written). Every quit rewrites the first.
  void loadPrefs();
  void loadLaunchPrefs();
  // Applies one pair of the launch file: logged, converted, clamped; a value that does not convert is logged
  // and leaves the preference as it was.
  void setLaunchPref(const std::string& key, const std::string& value);
  void savePrefs();

  uint8_t& debugSwitch(eDebugSwitch which) { return mDebugSwitches[static_cast<int>(which)]; }

  std::vector<cGameModule*> mModules;
  cGameModule* mCurrentModule = nullptr;
  // The local player's entity; null until the character selection or the world entry makes it.
  cEntity* mPlayer = nullptr;
  // Flipped by F5, F6, F7, F8, F9 and F2 (eDebugSwitch).
  uint8_t mDebugSwitches[kDebugSwitchCount] = {};
  cEntity* mGroupLeader = nullptr;
  // The other members of the player's group.
  std::vector<cEntity*> mGroupMembers;
  // Scale the particle-system library applies to new systems (maximum particles, rate, births).
  float mParticleMods[3] = {1.0f, 1.0f, 1.0f};
  std::string mUserName;
  uint32_t mUserNameCrc = 0;
  // Set while a switch deactivates and activates; stays set after the switch to no module.
  uint8_t mSwitching = 0;
  cPreferences mPrefs;
  uint8_t mPrefsRead = 0;
  // The region grids of music and ambience, 2048 x 2048 cells (index z * 2048 + x) of playlist values;
  // allocated by the game start and filled on zone entry. Null: every cell is 0.
  uint8_t* mMusicRegionGrid = nullptr;
  uint8_t* mSoundRegionGrid = nullptr;

  // The entered zone (-1 before the first) and the selected target's model.
  int32_t mCurrentZone = -1;
  cModel* mTargetModel = nullptr;
  // The zone registry's columns the scene reads: time of day (minutes) and sky texture of each zone.
  std::vector<float> mZoneTimesOfDay;
  std::vector<std::wstring> mZoneSkyTextures;
};

extern cGame kGame;
