// The reset point of the tests: what every library releases, in the order the client's objects need, and
// every library's globals renewed in their construction order; and the program's own objects. Constructors
// only set defaults. A new global is added to its library's globals file (its definition and its renewal) and
// to the construction order (if it is an object).
#include "app/globals.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "app/browser_host.h"
#include "app/engine.h"
#include "app/firewall.h"
#include "audio/audio_globals.h"
#include "audio/game_view.h"
#include "audio/sound_manager.h"
#include "core/construction_order.h"
#include "core/core_globals.h"
#include "core/crash_handler.h"
#include "core/global_reset.h"
#include "core/program_hooks.h"
#include "game/game.h"
#include "game/game_globals.h"
#include "game/module_switch.h"
#include "gamewindows/character/status_icons.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/game_view.h"
#include "gamewindows/gamewindows_globals.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_globals.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "net/net_globals.h"
#include "net/network_manager.h"
#include "scene/actors/entity_hooks.h"
#include "scene/game_view.h"
#include "scene/render/scene_manager.h"
#include "scene/scene_globals.h"
#include "ui/input_manager.h"
#include "ui/ui_globals.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace {

// What the subsystems below ask of the program.
cProgramHooks installedHooks() {
  cProgramHooks hooks;
  hooks.pumpLoading = [] { return kEngine.pumpFrame(); };
  hooks.showLoadingScreen = [](bool shown) { kUIManager.showLoadingScreen(shown); };
  hooks.setLoadingProgress = [](float minimum, float maximum, float value) {
    kUIManager.setLoadingProgress(minimum, maximum, value);
  };
  hooks.requestQuit = [] { switchGameModule(nullptr); };
  // The point cursor goes to the new device even though it did not change.
  hooks.restoreCursor = [] {
    kUIManager.setCursor(kUIManager.mCursorPoint);
    kUIManager.setCursor(kUIManager.mCursorAttack);
    kUIManager.setCursor(kUIManager.mCursorPoint);
  };
  return hooks;
}

// What an entity asks of the game windows and the user interface.
cEntityHooks installedEntityHooks() {
  cEntityHooks hooks;
  hooks.makeStatusIcon = makeStatusIcon;
  hooks.deleteWindow = [](cWindow* window) { delete window; };
  hooks.removeWindow = [](cWindow* window) { kUIManager.removeWindow(window); };
  hooks.dress = [](cEntity* entity) { kItemManager.dressCharacter(entity); };
  hooks.wornWeaponModel = [](const cEntity* entity) { return kItemManager.getWornWeaponModel(entity); };
  hooks.releaseItems = releaseItems;
  return hooks;
}

}  // namespace

// The program's own objects; the subsystems define theirs in their own libraries (one file each). The place
// of each in the construction order is its mark (core/construction_order.h).
cFirewall kFirewall CONSTRUCTED_AS(kFirewall);
cBrowserHost* kBrowserHost = nullptr;
cWebBrowser* kWebBrowser = nullptr;
cEngine kEngine CONSTRUCTED_AS(kEngine);

namespace {

// The hooks and views go in once their tables exist and before the game modules are made.
struct cHookInstaller {
  cHookInstaller() {
    kProgramHooks = installedHooks();
    kEntityHooks = installedEntityHooks();
    kAudioGameView = installedAudioGameView();
    kSceneGameView = installedSceneGameView();
    kGameWindowsGameView = installedGameWindowsGameView();
  }
};
const cHookInstaller sHookInstaller CONSTRUCTED_AS(kInstalledHooks);

// The program's own globals in the reset, and the installing of its hooks and views at the place the start
// installs them.
constexpr cRenewal kAppRenewals[] = {
    RENEW(kFirewall),
    RENEW_VALUE(kBrowserHost, kFirewall),
    RENEW_VALUE(kWebBrowser, kFirewall),
    RENEW(kEngine),
    {nullptr, objectPlace(eConstruction::kInstalledHooksOrder), [] {},
     [] { const cHookInstaller installer; }},
};

// Every library's globals, each in its construction order among all of them (destroyed in the reverse).
template <typename Apply>
auto withEveryLibrary(Apply apply) {
  return apply({coreReset().renewals, graphicsReset().renewals, netReset().renewals, audioReset().renewals,
                sceneReset().renewals, uiReset().renewals, gameWindowsRenewals(), gameRenewals(),
                kAppRenewals});
}

// The globals the reset leaves as they are, each for its reason.
constexpr const char* kKeptGlobals[] = {
    // Scratch space of the pack reader, kept once made.
    "gPackReadBuffer",
    "gPackInflateBuffer",
    // Models the caller keeps (a player it set) still hold their animation keys and bones.
    "kKeyFramePool",
    "kBonePool",
    // Follows kEffectManager's own construction and destruction.
    "gEffectManagerDestroyed",
};

}  // namespace

std::vector<std::string> resetGlobalNames() {
  return withEveryLibrary([](std::initializer_list<cRenewals> tables) { return renewedNames(tables); });
}

std::vector<std::string> keptGlobalNames() { return {std::begin(kKeptGlobals), std::end(kKeptGlobals)}; }

void resetClientGlobals() {
  // What runs on its own or holds more than memory goes first, while everything it may reach still exists.
  kTextureManager.stop();
  kNetworkManager.stop();
  // The chat gives the user interface its own chat pane back, so the reset deletes it with the rest.
  kChat.restoreUiChatWindow();
  // The user interface lets go of its sound sources before the sound manager deletes them.
  kUIManager.reset();
  kSoundManager.release();
  kInputManager.shutdown();
  if (kBrowserHost) kBrowserHost->release();
  // The scene's models and shaders hold device objects. A player the scene made goes with the scene; one the
  // caller set up itself keeps its own models. An empty scene is left alone (its clear logs a line).
  const auto& entities = kSceneManager.mEntities;
  if (std::find(entities.begin(), entities.end(), kGame.mPlayer) != entities.end()) kGame.mPlayer = nullptr;
  if (!kSceneManager.mRoots.empty() || !kSceneManager.mEntities.empty() ||
      !kSceneManager.mUndrawnModels.empty())
    kSceneManager.clear();
  // The item database's class models go while the scene they were loaded into still stands.
  kItemDatabase.releaseModels();
  kSceneManager.releaseShaders();
  kFontManager.shutdown();
  kGraphicsHardware.release();
  kCrashHandler.unload();

  withEveryLibrary([](std::initializer_list<cRenewals> tables) { renewGlobals(tables); });
  restartSeedAndLog();
}
