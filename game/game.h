// The game object: module registry and switching, preferences, the per-frame game update. Other subsystems
// reach its members through the narrow headers beside it (preferences, module switch, debug switches, user
// name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/debug_switches.h"
#include "game/preferences.h"
#include "graphics/texture_ref.h"
#include "platform/win32_types.h"

class cEntity;
class cGameModule;
class cModel;

class cGame {
 public:
  static constexpr int kZoneCount = 71;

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
  // Zone registry. addZone appends a zone's first pack file (and a non-empty second one) to the pack list
  // of that index and its other columns to their lists; the last string is not stored. An arena gets the
  // arena and sky box packs, group "savas" and sky "textures\clouds.dds".
  void addZone(int index, const std::wstring& internalName, const std::wstring& displayName, int fileNumber,
               float timeOfDay, const std::wstring& groupName, const std::wstring& firstPack,
               const std::wstring& secondPack, const std::wstring& unused, const std::wstring& skyTexture);
  void addArenaZone(int index, const std::wstring& internalName, const std::wstring& displayName,
                    int fileNumber, float timeOfDay);
  // The 71 zones of the game, in index order (the game start's registration).
  void registerZones();
  // A copy of the zone's group name; empty for an index outside the registry.
  std::wstring getZoneGroupName(int index) const;
  // The zone's file number, or -1 for an index outside the registry.
  int getZoneFileNumber(int index) const;
  // "music%.2d.raw" and "sound%.2d.raw" of the current zone into the region grids (allocated on first use);
  // a missing file leaves its grid all zeros.
  void loadRegionGrids();
  // The zone change: the scene cleared but for the player, the zone's packs, light set, minimap, grids,
  // region grids and lighting constants, the camera prepared and the light maps near it loaded. A zone
  // change asked for while one runs (a command handled inside its loading pump) waits until it has ended;
  // only the last such request is kept.
  void enterZone(int index);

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
  // The other columns, and the game pack files of each zone index, loaded in order on entry.
  std::vector<std::vector<std::wstring>> mZonePackFiles = std::vector<std::vector<std::wstring>>(kZoneCount);
  std::vector<std::wstring> mZoneDisplayNames;
  std::vector<std::wstring> mZoneNames;
  std::vector<std::wstring> mZoneGroupNames;
  std::vector<int32_t> mZoneFileNumbers;
  // The current zone's minimap picture "ui\zone%.2d.dds"; the game loop's minimap draws it.
  cTextureRef mZoneMapTexture;
  // A zone change runs, and the zone asked for meanwhile.
  uint8_t mEnteringZone = 0;
  uint8_t mZonePending = 0;
  int32_t mPendingZone = -1;
};

extern cGame kGame;
