// The game object: module registry and switching, preferences, the zone registry, the per-frame game update
// with the game-wide keys, the in-game menus and the revive window, the selected target and the group.
// Its plain state (preferences, developer switches, user name, particle modifiers) lives in the client's
// state (core/client_state.h), which its members refer to; the module switch is reached through
// game/module_switch.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/client_state.h"
#include "game/game_menus.h"
#include "graphics/texture_ref.h"
#include "platform/win32_types.h"

class cEntity;
class cGameModule;
class cModel;
class cWindow;

class cGame {
 public:
  static constexpr int kZoneCount = 71;
  static constexpr int kClassCount = 2048;
  static constexpr int kClassNameColumns = 16;
  static constexpr uint32_t kRegionGridBytes = 2048 * 2048;
  static constexpr uint32_t kReviveDelayMs = 15000;
  static constexpr size_t kGroupRoom = 5;
  static constexpr size_t kCharacterRecordBytes = 172;

  cGame() = default;
  ~cGame();
  cGame(const cGame&) = delete;
  cGame& operator=(const cGame&) = delete;

  // Game logic start: particle and effect definitions, the six modules, the zones, the switch to "startup",
  // the menu, quit, settings, revive and interaction windows, and the region grids. Returns 1.
  int init();
  // Once per frame-ready pass while the device is not lost.
  void update();
  // Engine shutdown: frees the region grids, leaves the current module and forgets the registry.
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
  // "base\pref_launch.prefs" (display and texture values, the account name and the offline switch, never
  // written). Every quit rewrites the first.
  void loadPrefs();
  void loadLaunchPrefs();
  // Applies one pair of the launch file: logged, converted, clamped; a value that does not convert is logged
  // and leaves the preference as it was.
  void setLaunchPref(const std::string& key, const std::string& value);
  // Bounds the launch screen size by the display and by the largest back buffer the device takes (a limit
  // of 0 is unknown and bounds nothing), logged when it shrinks; the launch file's lower clamps still hold.
  void fitScreenSize(int32_t displayWidth, int32_t displayHeight, uint32_t deviceWidth,
                     uint32_t deviceHeight);
  void savePrefs();

  // The revive window: shown with the deadline 15 s from now (the player died).
  void startReviveTimer();

  // The selected target: its body model is mTargetModel. setTarget with null does nothing; clearTarget
  // drops the selection when the selected target is that entity.
  void setTarget(cEntity* entity);
  void clearTarget(cEntity* entity);
  // The entity whose body model is selected, or null.
  cEntity* targetEntity() const;

  // The interaction menu for an entity at the screen point: the rows that fit it (none: nothing opens).
  void openInteractionMenu(float x, float y, cEntity* entity);
  // The group list (game/targeting.cpp): members in joining order, the player never among them.
  void addGroupMember(cEntity* entity);
  // Every listed member that is the entity; every member for the player. The leader goes with the last.
  void removeGroupMember(cEntity* entity);
  void layoutGroupPortraits();
  int getGroupMemberIndex(const cEntity* entity) const;
  bool hasGroupRoom() const { return mGroupMembers.size() < kGroupRoom; }
  bool hasGroup() const { return !mGroupMembers.empty(); }
  void setGroupLeader(cEntity* entity) { mGroupLeader = entity; }
  bool isGroupLeader(const cEntity* entity) const { return entity && entity == mGroupLeader; }
  float distanceToPlayer(const cEntity* entity) const;
  // The entity's portrait frame made (once) and shown; its clicks carry the entity's server id.
  void createPortraitFrame(cEntity* entity);
  static void onPortraitSelect(cWindow* frame, intptr_t entityId);
  static void onPortraitMenu(cWindow* frame, intptr_t entityId);
  // The entity leaves the game's view of it: out of the group, no longer the target or the leader.
  void forgetEntity(cEntity* entity);

  // The developer check of the account's privilege word (a build setting).
  bool isDeveloper() const;

  // The click of an interaction menu row: the menu hides, then the row's id acts on the menu target.
  static void onInteractionMenuClick(cWindow* row, intptr_t id);
  // The privilege checks of the menus' "İsim Yansıt" row and of their "Yanına Işınla" rows (build settings;
  // the chat-line menu and the contact menu have a teleport threshold each).
  bool passesNameCheck() const;
  bool passesTeleportCheck(bool contactMenu) const;
  // The emote of the speaker's last role-play line: after the first ':' a '~' or '-' and a clip number the
  // speaker's model knows. The speaker then stops and plays it, and the line is not shown.
  bool playChatEmote(cEntity* speaker);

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
  // The local player's entity; null until the character list or the world entry makes it.
  cEntity* mPlayer = nullptr;
  // The body model of the selected target, or null.
  cModel* mTargetModel = nullptr;
  cEntity* mGroupLeader = nullptr;
  // Scale the particle-system library applies to new systems (maximum particles, rate, births).
  float (&mParticleMods)[kParticleModCount] = kClientState.mParticleMods;
  // Set by the interaction menu's bank row, cleared by the bank window.
  uint8_t mBankRequested = 0;
  // The player's server id from the world entry.
  uint32_t mOwnServerId = 0;
  // The world entry's new-character flag.
  uint8_t mNewCharacter = 0;
  // Windows-1254, at most 511 bytes; empty until an account name is known (then no login page is shown).
  std::string& mUserName = kClientState.mUserName;
  uint32_t mUserNameCrc = 0;
  // The account privilege word of the character list.
  uint32_t mPrivilegeLevel = 0;
  // Set while a switch deactivates and activates; stays set after the switch to no module.
  uint8_t mSwitching = 0;
  // 1 while a trade with a player or a shop is open, and the partner's server id.
  uint32_t mIsTrading = 0;
  uint32_t mTradePartnerId = 0;
  cPreferences& mPrefs = kClientState.mPrefs;
  uint8_t mPrefsRead = 0;

  // The player's group (at most five others, the player not among them). True for the player while the
  // group is not empty, and for every member.
  std::vector<cEntity*> mGroupMembers;
  bool isInGroup(const cEntity* entity) const;
  // The interaction menu's frame, the revive window, the in-game menu ("Ana Menü"), the quit dialog and the
  // settings window (owned by the user interface).
  cGameMenus mMenus;

  // The zone registry's columns the scene reads: time of day (minutes) and sky texture of each zone.
  std::vector<float> mZoneTimesOfDay;
  std::vector<std::wstring> mZoneSkyTextures;
  // The other columns, and the game pack files of each zone index, loaded in order on entry.
  std::vector<std::vector<std::wstring>> mZonePackFiles = std::vector<std::vector<std::wstring>>(kZoneCount);
  std::vector<std::wstring> mZoneDisplayNames;
  std::vector<std::wstring> mZoneNames;
  std::vector<std::wstring> mZoneGroupNames;
  std::vector<int32_t> mZoneFileNumbers;
  // The entered zone (-1 before the first).
  int32_t mCurrentZone = -1;

  // The server id and name (wide and narrow) of the entity the interaction menu was opened for.
  uint32_t mMenuTargetId = 0;
  std::wstring mMenuTargetName;
  std::string mMenuTargetNarrowName;

  // The class tables of "data\classes.dat": per class id the pieces of its name list (empty when unset;
  // column 0 is the class name the spawn looks up) and its body box extents.
  std::string mClassNames[kClassCount][kClassNameColumns];
  float mClassBoxes[kClassCount][3] = {};

  // Flipped by F5, F6, F7, F8, F9 and F2 (eDebugSwitch).
  uint8_t (&mDebugSwitches)[kDebugSwitchCount] = kClientState.mDebugSwitches;
  // The region grids of music and ambience, 2048 x 2048 cells (index z * 2048 + x) of playlist values;
  // allocated by the game start and filled on zone entry. Null: every cell is 0.
  uint8_t* mMusicRegionGrid = nullptr;
  uint8_t* mSoundRegionGrid = nullptr;
  // Clock time before which only a healer can revive the player.
  uint32_t mReviveDeadline = 0;

  // The current zone's minimap picture "ui\zone%.2d.dds"; the game loop's minimap draws it.
  cTextureRef mZoneMapTexture;
  // A zone change runs, and the zone asked for meanwhile.
  uint8_t mEnteringZone = 0;
  uint8_t mZonePending = 0;
  int32_t mPendingZone = -1;
  // Tab targeting's cycle index, -1 until the first pick.
  int32_t mTabIndex = -1;
  // The player's character record of the world entry (server id at 0, place at 4, wear factor at 20, zone
  // index at 24, the item-wear value at 44).
  uint8_t mPlayerRecord[kCharacterRecordBytes] = {};

 private:
  void updateReviveText();
  void updateDebugSwitches();
  void cycleTarget();
  void toggleDeveloperBar();
  void handleEscape();
  void freeRegionGrids();
};

inline bool cGame::isInGroup(const cEntity* entity) const {
  if (!entity || mGroupMembers.empty()) return false;
  if (entity == mPlayer) return true;
  for (const cEntity* member : mGroupMembers)
    if (member == entity) return true;
  return false;
}

extern cGame kGame;
