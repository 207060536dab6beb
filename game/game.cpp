// The game object's module registry and switching, its shutdown, and its members as the narrow headers give
// them out.
#include "game/game.h"

#include <algorithm>

#include "core/client_state.h"
#include "core/platform.h"
#include "game/game_module.h"
#include "game/module_switch.h"
#include "gamewindows/character/quickbar.h"

cGameModule::cGameModule(const char* name) : mNameCrc(cThisPlatform::stringCrc(name)), mName(name) {}

bool cGameModule::handleWindowMessage(HWND, UINT, WPARAM, LPARAM) { return false; }

void cGameModule::onRender(int) {}

cGame::~cGame() { freeRegionGrids(); }

std::vector<cGameModule*>::iterator cGame::findGameModule(uint32_t nameCrc) {
  return std::find_if(mModules.begin(), mModules.end(),
                      [nameCrc](const cGameModule* module) { return module->mNameCrc == nameCrc; });
}

int cGame::switchGameModule(const char* name) {
  cThisPlatform::log(kLogNetTrace, "Switching GameModule to %s", name ? name : "NULL");
  if (!name) {
    kQuickBar.saveLayout();
    savePrefs();
    mSwitching = 1;
    if (mCurrentModule) {
      mCurrentModule->deactivate(nullptr);
      mCurrentModule = nullptr;
    }
    return 0;
  }

  // A quit is not undone by a switch that comes after it in the same pass (a later command of the frame).
  if (mSwitching && !mCurrentModule) {
    cThisPlatform::log(kLogWarning, "The game is quitting; no switch to '%s'", name);
    return 0;
  }
  auto found = findGameModule(cThisPlatform::stringCrc(name));
  if (found == mModules.end()) {
    cThisPlatform::log(kLogError, "Can't find gamemodule named as '%s'", name);
    return 0;
  }
  cGameModule* next = *found;
  mSwitching = 1;
  if (mCurrentModule) mCurrentModule->deactivate(next);
  mCurrentModule = next;
  cThisPlatform::log(kLogInfo, "----- oyun modülü '%s' aktifleştiriliyor -----", next->mName.c_str());
  next->activate(0);
  // An activation that quit (a login it could not send) leaves the switch set, as every quit does.
  if (mCurrentModule) mSwitching = 0;

  // In the game loop the menu also offers the help, as its second button.
  if (next->mName == "gameloop") mMenus.useGameLoopLayout();
  return 0;
}

bool cGame::onWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return mCurrentModule && mCurrentModule->handleWindowMessage(hwnd, msg, wParam, lParam);
}

void cGame::freeRegionGrids() {
  delete[] mMusicRegionGrid;
  delete[] mSoundRegionGrid;
  mMusicRegionGrid = nullptr;
  mSoundRegionGrid = nullptr;
}

void cGame::shutdown() {
  freeRegionGrids();
  if (mCurrentModule) {
    mCurrentModule->deactivate(nullptr);
    mCurrentModule = nullptr;
  }
  mModules.clear();
}

int switchGameModule(const char* name) { return kGame.switchGameModule(name); }

cGameModule* currentGameModule() { return kGame.mCurrentModule; }

bool offerWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return kGame.onWindowMessage(hwnd, msg, wParam, lParam);
}
