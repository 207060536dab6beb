// What the game windows read of the game object and ask of its modules.
#include "gamewindows/game_view.h"

#include "app/globals.h"
#include "game/game.h"
#include "game/interaction_menu.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_startup.h"
#include "scene/actors/entity.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"

namespace {

cWindow* showMessage(bool okOnly, game_view::MessageCallback onOk, int okArg,
                     game_view::MessageCallback onCancel, int cancelArg, const std::wstring& text) {
  // The text goes in as an argument of "%ls", so a percent sign in it, as in "50%", is shown and
  // not read as a format.
  return kModuleStartup.showMessage(okOnly, onOk, okArg, onCancel, cancelArg, L"%ls", text.c_str());
}

bool messageDialogVisible() {
  const cWindow* panel = kModuleStartup.mMessagePanel;
  // A panel that has not been made counts as not visible.
  return panel && panel->mVisible;
}

// The developer check guards the destroying of items of flag 0x2, as it guards the other developer functions.
bool mayDestroyBoundItems() { return kGame.isDeveloper(); }

// Reading the request leaves it set; it stays until clearBankRequest.
bool bankRequested() { return kGame.mBankRequested != 0; }
void clearBankRequest() { kGame.mBankRequested = 0; }

// The range check shared by the three class functions below: ids run from 0 to kClassCount - 1.
bool inClassTable(int classId) { return classId >= 0 && classId < cGame::kClassCount; }

void setClassName(int classId, int column, const std::string& name) {
  // A class or column outside the table is ignored without a word to the caller.
  if (inClassTable(classId) && column >= 0 && column < cGame::kClassNameColumns)
    kGame.mClassNames[classId][column] = name;
}

const std::string& className(int classId, int column) {
  // Static because the function returns a reference: the empty name must outlive the call.
  static const std::string kNone;
  if (!inClassTable(classId) || column < 0 || column >= cGame::kClassNameColumns) return kNone;
  return kGame.mClassNames[classId][column];
}

void setClassBound(int classId, int axis, float value) {
  if (inClassTable(classId) && axis >= 0 && axis < 3) kGame.mClassBoxes[classId][axis] = value;
}

// The chat's name menus are 32 x 32 until their rows widen them.
void beginInteractionMenu(uint32_t targetId, const std::wstring& name, const std::string& narrowName) {
  // The target is stored and the menu cleared before the caller adds its texts and items; calling
  // this after them would lose them.
  kGame.mMenuTargetId = targetId;
  kGame.mMenuTargetName = name;
  kGame.mMenuTargetNarrowName = narrowName;
  clearInteractionMenu(32.0f);
}

void showInteractionMenu(float x, float y) {
  cGridWindow* menu = kGame.mMenus.mInteractionMenu;
  if (!menu) return;
  menu->setPosition(x, y);
  kUIManager.bringToFront(menu);
  // Clamped only once the position is set, since the requested point may lie too near an edge for
  // the menu to fit.
  menu->clampToScreen();
  menu->show(true, false);
}

bool playChatEmote(cEntity* speaker) { return kGame.playChatEmote(speaker); }

// Replaces the end time even with an earlier one, so a second call can shorten a running shake.
void shakeCameraUntil(uint32_t time) { kModuleGameLoop.mCameraShakeUntil = time; }

boost::signals2::connection onPlayerMoves(std::function<void()> slot) {
  // Destroying the returned connection does not detach the slot. A caller whose slot refers to
  // itself must disconnect before it goes away.
  return kModuleGameLoop.mPlayerMoves.connect(std::move(slot));
}

bool passesNameCheck() { return kGame.passesNameCheck(); }

bool passesTeleportCheck(game_view::eTeleportMenu menu) {
  // The game's check takes a flag: true for the contacts menu, false for any other.
  return kGame.passesTeleportCheck(menu == game_view::eTeleportMenu::kContacts);
}

std::wstring zoneDisplayName(int zone) {
  // With 10 names loaded, zones 0 to 9 give their entry, while -1 and 10 give "?".
  if (zone < 0 || static_cast<size_t>(zone) >= kGame.mZoneDisplayNames.size()) return L"?";
  return kGame.mZoneDisplayNames[static_cast<size_t>(zone)];
}

bool newCharacter() { return kGame.mNewCharacter != 0; }

uint32_t targetId() {
  const cEntity* target = kGame.targetEntity();
  // 0 stands for no target.
  return target ? target->mId : 0;
}

uint32_t tradePartnerId() { return kGame.mTradePartnerId; }

}  // namespace

cGameWindowsGameView installedGameWindowsGameView() {
  // Only functions are stored and nothing of the game is read here, so the view can be installed
  // before the game modules are made.
  cGameWindowsGameView view;
  view.showMessage = showMessage;
  view.messageDialogVisible = messageDialogVisible;
  view.mayDestroyBoundItems = mayDestroyBoundItems;
  view.bankRequested = bankRequested;
  view.clearBankRequest = clearBankRequest;
  view.setClassName = setClassName;
  view.className = className;
  view.setClassBound = setClassBound;
  view.beginInteractionMenu = beginInteractionMenu;
  view.addInteractionMenuText = addInteractionMenuText;
  view.addInteractionMenuItem = addInteractionMenuItem;
  view.showInteractionMenu = showInteractionMenu;
  view.playChatEmote = playChatEmote;
  view.shakeCameraUntil = shakeCameraUntil;
  view.onPlayerMoves = onPlayerMoves;
  view.passesNameCheck = passesNameCheck;
  view.passesTeleportCheck = passesTeleportCheck;
  view.zoneDisplayName = zoneDisplayName;
  view.newCharacter = newCharacter;
  view.targetId = targetId;
  view.tradePartnerId = tradePartnerId;
  return view;
}
