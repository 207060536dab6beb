// The character selection module ("charsel"): the account's characters standing in the selection scene, picked
// with the mouse, started, deleted or left for character creation; the version text and the crawling credits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game_module.h"

class cEntity;
class cGridWindow;
class cModel;
class cTextWindow;
class cWindow;
struct cWindowTable;

// A listed character and the registry index of the zone it stands in.
struct cCharselEntry {
  cEntity* mEntity = nullptr;
  int mZone = 0;
};

// One line of the credits: its kind chooses its colour.
enum class eCreditsLine { kSection, kTeam, kRole, kName, kSpacer };
struct cCreditsLine {
  eCreditsLine kind;
  const wchar_t* text;
};
// The credits in their order, and the colour of a line kind.
const std::vector<cCreditsLine>& creditsLines();
uint32_t creditsColour(eCreditsLine kind);

class cModuleCharsel : public cGameModule {
 public:
  static constexpr size_t kMaxCharacters = 4;
  static constexpr int kCreditsMaxLines = 367;
  static constexpr float kCreditsExtraHeight = 5224.0f;
  static constexpr uint32_t kCreditsStepMs = 40;
  static constexpr float kCreditsStepPixels = 2.0f;

  cModuleCharsel();
  // The buttons, version text, credits backdrop and the four info panels.
  static const cWindowTable& windowTable();

  int activate(int argument) override;
  int update(uint32_t timeMs) override;
  int deactivate(cGameModule* next) override;

  // Flags 0x81, level 1 when it has none, appended and placed at its slot; false (and a warning) when the
  // list is full: the caller still owns the entity.
  bool addCharacter(cEntity* entity, int zone);
  // Out of the list, keeping the order; the rest placed again. An empty list goes to character creation.
  void removeCharacter(cEntity* entity);
  // Every listed character out of the scene and freed (a new character list, the game start).
  void clearCharacters();
  // The scene was emptied: the slot models went with it, so the next activation loads the selection's scene
  // again and finds its slots there.
  void forgetScene();
  void selectCharacter(cEntity* entity);
  void placeCharacter(cEntity* entity, size_t slot);
  void findCharacterSlots();
  void layoutCharacters();
  void updateInfoText();
  // The credits backdrop is up (the music and the Escape chain ask).
  bool creditsShown() const;
  // Hides the credits (the Escape chain).
  void hideCredits();
  // The listed character whose body the pick ray hits first, or null.
  cEntity* characterUnderCursor() const;

  static void onStartButton(cWindow* window, intptr_t data);
  static void onNewCharacterButton(cWindow* window, intptr_t data);
  static void onDeleteButton(cWindow* window, intptr_t data);
  static void deleteSelectedCharacter(cWindow* window, int data);
  static void onCharacterClick(cWindow* window, intptr_t data);
  static void showCredits(cWindow* window, intptr_t data);

  int mReady = 0;
  int mScenesLoaded = 0;
  cEntity* mSelected = nullptr;
  std::vector<cCharselEntry> mCharacters;
  cModel* mSlots[kMaxCharacters] = {};
  uint8_t mStarting = 0;
  cGridWindow* mStartButton = nullptr;
  cGridWindow* mNewButton = nullptr;
  cGridWindow* mDeleteButton = nullptr;
  cGridWindow* mCreditsButton = nullptr;
  cWindow* mStartLabel = nullptr;
  cWindow* mNewLabel = nullptr;
  cWindow* mDeleteLabel = nullptr;
  cWindow* mCreditsLabel = nullptr;
  cGridWindow* mInfoPanels[kMaxCharacters] = {};
  cWindow* mNameLines[kMaxCharacters] = {};
  cWindow* mLevelLines[kMaxCharacters] = {};
  cWindow* mClassLines[kMaxCharacters] = {};
  cWindow* mPlaceLines[kMaxCharacters] = {};
  cWindow* mVersionText = nullptr;
  cTextWindow* mCreditsText = nullptr;
  cWindow* mCreditsBackdrop = nullptr;
  // When the credits last moved (taken at the first update), and a left press already handled.
  uint32_t mCreditsLastStep = 0;
  int mClickLatch = 0;
  // Hovered this frame.
  cEntity* mHovered = nullptr;

 private:
  void buildWindows();
  void loadScenes();
  void stepCredits(uint32_t timeMs);
  void hover();
  void handleClick();
  void fillCredits();
  size_t slotOf(const cEntity* entity) const;
};

// A character out of the scene and freed, with the items in its containers.
void destroyCharacter(cEntity* entity);

// The name, level, class and zone lines of a character's info panel.
struct cCharacterInfo {
  std::wstring name, level, className, place;
};
cCharacterInfo characterInfo(const cEntity& entity, int zone);

extern cModuleCharsel kModuleCharsel;
