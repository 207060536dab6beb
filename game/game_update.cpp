// The game object's per-frame update: the revive countdown, the developer switches, the music volume, then
// (with a module current and no switch running) the game-wide keys and the module's own update.
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <utility>
#include <vector>

#include "audio/audio_stream.h"
#include "audio/sound_manager.h"
#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/game_module.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_startup.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/inventory_window.h"
#include "graphics/graphics_hardware.h"
#include "net/server_agreements.h"
#include "platform/dinput/dinput.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_flags.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

// The developer switches in the order the update looks at their keys.
struct cDebugKey {
  int key;
  eDebugSwitch which;
  const char* name;
};
// When several of these keys are released in the same frame, each is handled, in this order.
constexpr cDebugKey kDebugKeys[] = {
    {DIK_F5, eDebugSwitch::kF5, "F5 Proc 1"}, {DIK_F6, eDebugSwitch::kF6, "F6 Proc 2"},
    {DIK_F7, eDebugSwitch::kF7, "F7 Proc 3"}, {DIK_F9, eDebugSwitch::kF9, "F9 Proc 5"},
    {DIK_F2, eDebugSwitch::kF2, "F2 Proc 6"}, {DIK_F8, eDebugSwitch::kF8, "F8 Proc 4"},
};

// True on every frame the key is down, since the high bit of a DirectInput key byte means pressed.
// released, in contrast, reports the key coming up.
bool held(int key) { return (kInputManager.mKeys[key] & 0x80) != 0; }
bool released(int key) { return kInputManager.wasKeyReleased(key); }
bool visible(const cWindow* window) { return window && window->mVisible; }
void hide(cWindow* window) {
  if (window) window->show(false, false);
}

// Hostile, living, clickable characters and monsters whose body (if any) is drawn.
bool isTabCandidate(const cEntity* entity, const cEntity* player) {
  // The player is in the scene's list too and must not become a target of its own.
  if (!entity || entity == player) return false;
  // An entity without a body model passes. One with an undrawn body is refused unless the body is
  // marked mHiddenNear.
  if (const cModel* body = entity->mBodyModel; body && !body->mVisible && !body->mHiddenNear) return false;
  const int kind = entity_flag::kindOf(entity->mFlags);
  return entity->getRelation() == RELATION_HOSTILE && entity->getAttribute(ATTR_ENERGY) > 0.0f &&
         (kind == entity_flag::kKindPlayer || kind == entity_flag::kKindNpc) &&
         (entity->mFlags & entity_flag::kClickable) != 0;
}

// Left squared because the distances are only compared with each other, and the order is the same
// without the root.
float squaredDistance(const cEntity* a, const cEntity* b) {
  const float dx = a->mPosition.a - b->mPosition.a, dy = a->mPosition.b - b->mPosition.b,
              dz = a->mPosition.c - b->mPosition.c;
  return dx * dx + dy * dy + dz * dz;
}

// Uses the menu pointer without testing it. The Escape chain calls this only after checking that
// the menu exists.
void showMainMenu() {
  const cGameMenus& menus = kGame.mMenus;
  cGridWindow* menu = menus.mMainMenu;
  // A button may still have its hover colour from the last time the menu was open, so all four
  // start again in the normal one.
  for (cWindow* button :
       {menus.mMenuResumeButton, menus.mMenuHelpButton, menus.mMenuSettingsButton, menus.mMenuQuitButton})
    if (button) button->mTextColor = 0xFFFFFFFF;
  menu->show(true, false);
  if (cWindow* dim = kUIManager.mDimWindow) {
    dim->show(true, false);
    // The dimmer comes forward first and the menu after it, which leaves the menu on top. The
    // other way round the dimmer would cover the menu.
    kUIManager.bringToFront(dim);
  }
  kUIManager.bringToFront(menu);
}

// One case of the Escape chain: the first whose condition holds acts. The windows of the later game
// windows (split dialog, help, help book, quests, chat and contacts, skills, inventory, credits) join the
// chain at their places as they are built.
struct cEscapeCase {
  bool (*applies)();
  void (*act)();
};
// The order is the behaviour: one press closes one thing, and earlier entries win. The dialogs
// stand before the main menu so that Escape closes them and does not open the menu over them. The
// last two entries make a toggle, opening a hidden menu and closing a visible one; with no menu
// built neither applies.
const cEscapeCase kEscapeChain[] = {
    {[] { return kGame.mIsTrading != 0; }, [] { kModuleGameLoop.cancelTrade(); }},
    {[] { return visible(kModuleStartup.mMessagePanel); }, [] { hide(kModuleStartup.mMessagePanel); }},
    {[] { return visible(kInventoryWindow.mSplitDialog); }, [] { kInventoryWindow.closeSplitDialog(); }},
    {[] { return visible(kModuleGameLoop.mHelpPanel); }, [] { kModuleGameLoop.toggleHelp(); }},
    {[] { return kGame.mTargetModel != nullptr; }, [] { kGame.clearTarget(kGame.targetEntity()); }},
    {[] { return visible(kInventoryWindow.mInventoryWindow); }, [] { kInventoryWindow.toggleInventory(); }},
    {[] { return visible(kHelpWindow.mWindow); }, [] { hide(kHelpWindow.mWindow); }},
    {[] { return visible(kChat.mContactsWindow); }, [] { hide(kChat.mContactsWindow); }},
    {[] { return kModuleCharsel.creditsShown(); }, [] { kModuleCharsel.hideCredits(); }},
    {[] { return visible(kGame.mMenus.mQuitDialog); },
     [] {
       hide(kGame.mMenus.mQuitDialog);
       hide(kUIManager.mDimWindow);
     }},
    {[] { return visible(kGame.mMenus.mSettingsWindow); },
     [] {
       // Escape counts as Cancel here: the values moved since the window opened are given up.
       kGame.mMenus.restoreSettings();
       hide(kGame.mMenus.mSettingsWindow);
       hide(kUIManager.mDimWindow);
     }},
    {[] { return kGame.mMenus.mMainMenu && !kGame.mMenus.mMainMenu->mVisible; }, showMainMenu},
    {[] { return kGame.mMenus.mMainMenu != nullptr; },
     [] {
       hide(kGame.mMenus.mMainMenu);
       hide(kUIManager.mDimWindow);
     }},
};

}  // namespace

// The steps before the module test run on every call, even with no module current or during a
// switch. The keys after it are skipped in those cases.
void cGame::update() {
  updateReviveText();
  updateDebugSwitches();
  for (cAudioStream* stream : {kSoundManager.mMusicStream, kSoundManager.mAmbienceStream})
    if (stream) stream->setVolume(mPrefs.mMusicVolume);
  if (!mCurrentModule || mSwitching) return;

  if (released(DIK_SYSRQ))
    kGraphicsHardware.saveScreenshot(kInputManager.shiftHeld(), kInputManager.controlHeld());
  // Tab acts once per release, but the grave key acts on every frame it is held and so keeps
  // choosing the nearest candidate.
  if (mPlayer && (released(DIK_TAB) || held(DIK_GRAVE))) cycleTarget();
  if (held(DIK_LMENU) && held(DIK_RCONTROL) && released(DIK_F11) && isDeveloper()) toggleDeveloperBar();
  // Backspace opens the chat only when its input does not have the focus; otherwise deleting a
  // letter would also select the channel again.
  if (mPlayer && released(DIK_BACK) && !kChat.inputFocused()) {
    kChat.selectChannel('G');
    kChat.focusInput();
  }
  if (released(DIK_ESCAPE)) handleEscape();
  mCurrentModule->update(kTimer.mNow);
}

// Costs nothing while the button is hidden. With 2500 ms left the text shows 2, and during the
// last second it shows 0; the ready text appears when left reaches 0, the same moment
// onReviveClick begins to accept the click.
void cGame::updateReviveText() {
  cWindow* button = mMenus.mReviveButton;
  if (!visible(button)) return;
  // A signed difference: past the deadline it is negative, never a huge count.
  const int32_t left = static_cast<int32_t>(mReviveDeadline - kTimer.mNow);
  if (left >= 1) {
    wchar_t text[64];
    std::swprintf(text, 64, L"Canlanma Süresi (%d)", left / 1000);
    button->setText(text);
  } else {
    button->setText(L"   Yeniden Canlan   ");
  }
}

void cGame::updateDebugSwitches() {
  for (const cDebugKey& key : kDebugKeys) {
    if (!released(key.key)) continue;
    // A reference to the stored switch, so the next line changes the switch itself. Any nonzero
    // value becomes 0, and 0 becomes 1.
    uint8_t& on = debugSwitch(key.which);
    on = on ? 0 : 1;
    cThisPlatform::log(kLogNetTrace, "%s %s", key.name, on ? "disabled" : "enabled");
  }
}

// Builds the list afresh on each call, nearest first. mTabIndex is therefore a place in the
// current order and not a fixed entity: when the entities move, the same index can mean another
// one.
void cGame::cycleTarget() {
  std::vector<std::pair<float, cEntity*>> candidates;
  for (cEntity* entity : kSceneManager.mEntities)
    if (isTabCandidate(entity, mPlayer)) candidates.emplace_back(squaredDistance(entity, mPlayer), entity);
  // With nobody to choose, the present target and the index stay as they are.
  if (candidates.empty()) return;
  // Compares only the distance, so the pointers play no part; candidates equally far away may come
  // in either order.
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Left Control, the grave key or having no target starts again at the nearest. Otherwise the
  // index moves on by one: from 2 among three candidates it becomes 3, which the reduction turns
  // into 0. The reduction also keeps the index inside a list that has become shorter.
  if (held(DIK_LCONTROL) || held(DIK_GRAVE) || !mTargetModel)
    mTabIndex = 0;
  else
    mTabIndex += held(DIK_LSHIFT) ? -1 : 1;
  // Reduced as an unsigned value: -1 is 4294967295 before the reduction.
  mTabIndex =
      static_cast<int32_t>(static_cast<uint32_t>(mTabIndex) % static_cast<uint32_t>(candidates.size()));
  // The old target is released before the new one is set, even when both are the same entity.
  clearTarget(targetEntity());
  setTarget(candidates[static_cast<size_t>(mTabIndex)].second);
}

// The bar and the log window are toggled separately, each from its own state, and a missing one is
// skipped.
void cGame::toggleDeveloperBar() {
  if (cWindow* bar = kModuleStartup.mDeveloperBar) bar->toggle();
  if (cTextWindow* log = kUIManager.mLogWindow) log->toggle();
}

void cGame::handleEscape() {
  // Outside the chain on purpose of the flow: the interaction menu closes on any Escape without
  // using up the press, so one more case can still act.
  hide(mMenus.mInteractionMenu);
  for (const cEscapeCase& escape : kEscapeChain) {
    if (!escape.applies()) continue;
    escape.act();
    return;
  }
}

// The agreement with the server decides how the level is compared. With a threshold of 4, a level
// of 6 passes kAtLeast and kBits (6 & 4 is 4) but fails kExact. Under kNone nobody is a developer.
bool cGame::isDeveloper() const {
  const uint32_t threshold = agreement::kDeveloperPrivilege;
  switch (agreement::kDeveloperCheck) {
    case agreement::eDeveloperCheck::kAtLeast: return mPrivilegeLevel >= threshold;
    case agreement::eDeveloperCheck::kExact: return mPrivilegeLevel == threshold;
    case agreement::eDeveloperCheck::kBits: return (mPrivilegeLevel & threshold) == threshold;
    case agreement::eDeveloperCheck::kNone: break;
  }
  return false;
}
