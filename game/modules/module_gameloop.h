// The game loop module ("gameloop"): current while the player is in the world. Its activation builds the
// head-up display (window buttons, minimap, camera-lock and help buttons, the nine-page help window); its
// update turns keys and clicks into world actions (picking and cursors, targets, walking by ground clicks
// along the path finder's route, boxes, sitting, the window keys, the camera keys) and drives the sky blend,
// the camera shake, the death view and the texture requests of nearby models.
#pragma once

#include <cstdint>
#include <optional>

#include <boost/signals2/signal.hpp>

#include "core/math.h"
#include "game/game_module.h"
#include "game/sky_state.h"
#include "graphics/texture_ref.h"

class cEntity;
class cGridWindow;
class cModel;
class cWindow;
class cWindow_MiniMap;

// What the cursor is over in the world, for the cursor choice.
enum class eHover { kNothing, kHostile, kUsable, kTalker, kFriend, kOther };

class cModuleGameLoop : public cGameModule {
 public:
  static constexpr int kHelpPages = 9;
  static constexpr float kMaxWalkDistance = 1000.0f;

  cModuleGameLoop() : cGameModule("gameloop") {}
  // The row tables of the head-up display, in building order.
  static const struct cWindowTable& helpTable();
  static const cWindowTable& cornerButtonTable();
  static const cWindowTable& miniMapTable();
  static const cWindowTable& buttonBarTable();

  int activate(int argument) override;
  int update(uint32_t timeMs) override;
  // The chat pane given back, the quests let go, the camera steering off; the HUD stays.
  int deactivate(cGameModule* next) override;

  // A walk request 'srse' towards the target, unless it lies 1000 units or more away or no farther than
  // minDistance; with marker the "Click" particles mark it.
  void moveTo(const cVector4& target, float minDistance, bool marker);
  // A left click on the ground at the cursor: walks the path finder's route to the clicked cell.
  void onGroundClick(float cursorX, float cursorY, bool checkWindows);
  // The current zone's walk-mask byte of the cell holding (x, z); 0 outside the grid.
  uint8_t isWalkable(float x, float z) const;
  // While a trade or a shop is open, asks the server to end it ('trqF' with the partner's id); the bank and
  // the quest offer close either way.
  void cancelTrade();
  // 'trgN', unless a trade is open already (then a chat line says so).
  void requestTrade(int32_t entityId);
  void showHelpPage(int page);
  void toggleHelp();
  void startSkyTransition(const cSkyState& target, uint32_t durationMs);
  void installWorldHooks();
  // The model and entity under the cursor into the user-interface manager's hover pair (outlined).
  void pickUnderMouse();
  // The camera-lock switch flipped, the button coloured.
  void toggleCameraLock();

  // The steps of the update, in their order.
  void shakeCamera(uint32_t now);
  void reportStatistics(uint32_t now);
  void updateDeathView();
  void updateSky();
  void updateCursor();
  void requestNearbyTextures();
  void hideMenuOnPress();
  void updateHotKeys();
  void updateLetterKeys();
  void updateCameraKeys();
  void onRightPress();
  void onLeftPress();

  static void onCharacterButton(cWindow* window, intptr_t data);
  static void onBagButton(cWindow* window, intptr_t data);
  static void onSkillsButton(cWindow* window, intptr_t data);
  static void onCraftButton(cWindow* window, intptr_t data);
  static void onMapButton(cWindow* window, intptr_t data);
  static void onQuestsButton(cWindow* window, intptr_t data);
  static void onHelpButton(cWindow* window, intptr_t data);
  static void onCameraLockButton(cWindow* window, intptr_t data);
  static void onHelpPageButton(cWindow* window, intptr_t data);
  static void onHelpToggleButton(cWindow* window, intptr_t data);

  cTextureRef mEyeTexture;
  cWindow* mMiniMapFrame = nullptr;
  cWindow_MiniMap* mMiniMap = nullptr;
  cWindow* mViewCone = nullptr;
  cWindow* mCoordinatesText = nullptr;
  cWindow* mClockText = nullptr;
  cWindow* mMapHelpButton = nullptr;
  cWindow* mMapCloseButton = nullptr;
  cWindow* mCharacterButton = nullptr;
  cWindow* mBagButton = nullptr;
  cWindow* mSkillsButton = nullptr;
  cWindow* mCraftButton = nullptr;
  cWindow* mMapButton = nullptr;
  cWindow* mQuestsButton = nullptr;
  cWindow* mButtonBar = nullptr;
  cWindow* mCameraLockButton = nullptr;
  cWindow* mHelpToggleButton = nullptr;
  cGridWindow* mHelpPanel = nullptr;
  cWindow* mHelpPicture = nullptr;
  cGridWindow* mHelpTabs[kHelpPages] = {};
  cWindow* mHelpTabLabels[kHelpPages] = {};
  cTextureRef mHelpTexture;
  int mHelpPage = 0;
  cSkyState mSkyFrom;
  cSkyState mSkyTo;
  cSkyState mSkyCurrent;
  float mSkyStep = 0.0f;
  float mSkyProgress = 0.0f;
  // The player's action target (the entity its attacks go to) and its action flag, set with every 'atwc'.
  uint32_t mActionTarget = 0;
  int mActionFlag = 0;
  // The cursor was over the world in this frame's cursor step (clicks on windows do not reach the world).
  bool mOverWorld = false;
  // The camera shakes while the clock time is below this (set by the chat's "Kritik!" alert and the skill
  // effects), by the amplitude, at the phase.
  uint32_t mCameraShakeUntil = 0;
  float mCameraShakeAmplitude = 1.5f;
  float mCameraShakePhase = 0.0f;
  // A press of that button has been handled; cleared when the button is up.
  int mLeftClickLatch = 0;
  int mRightClickLatch = 0;
  // The clock at the previous sky step; none before the first.
  std::optional<uint32_t> mLastSkyUpdate;
  // The world handlers reach the module through these, installed at activation (null before): the halt's
  // walk of the player to a way-point (it sends the move request), the trade row's request through the busy
  // check, the game time's sky transition to the state over that many ms, and the loot window's close for a
  // removed box (when the box is its source).
  void (*mMoveTo)(float x, float y, float z) = nullptr;
  void (*mRequestTrade)(uint32_t partnerId) = nullptr;
  void (*mStartSkyTransition)(const cSkyState& sky, uint32_t ms) = nullptr;
  void (*mTreasureBoxRemoved)(uint32_t boxId) = nullptr;
  // Raised by every walk request before it is checked; the bank, the quest offer and the chat's pop-ups
  // close on it.
  boost::signals2::signal<void()> mPlayerMoves;
  // Opens the interaction menu for a clicked entity at (x, y) (the targeting's menu); null: the menu's frame
  // is shown there as it stands.
  void (*mOpenInteractionMenu)(float x, float y, cEntity* entity) = nullptr;

 private:
  void buildHud();
};

extern cModuleGameLoop kModuleGameLoop;

// The help window's nine pages: the picture key ("ui\Help_<key>.dds") and the tab's title.
inline constexpr const char* kHelpPageKeys[cModuleGameLoop::kHelpPages] = {
    "CharacterSelection", "Userinterface", "Movement", "Battle", "Trade", "Bank", "Quest", "Clan", "Chat"};
inline constexpr const wchar_t* kHelpPageTitles[cModuleGameLoop::kHelpPages] = {
    L"Yeni Karakter", L"Arabirim", L"Hareket", L"Savaş",     L"Alış Veriş",
    L"Banka",         L"Görev",    L"Klan",    L"Mesajlaşma"};

// The cursor picture for what the mouse is over in the world.
eHover hoverKindOf(const cEntity* entity);
