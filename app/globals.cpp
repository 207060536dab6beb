// The reset point of the tests: every global object of the client, in its construction order, and the
// program's own objects. Constructors only set defaults. A new global is added to its library's globals file,
// to the construction order (if it is an object) and to the list here.
#include "app/globals.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/browser_host.h"
#include "app/engine.h"
#include "app/firewall.h"
#include "app/startup.h"
#include "audio/game_view.h"
#include "audio/sound_manager.h"
#include "core/arithmetic_decoder.h"
#include "core/client_state.h"
#include "core/construction_order.h"
#include "core/crash_handler.h"
#include "core/pack_archive.h"
#include "core/pack_file.h"
#include "core/platform.h"
#include "core/program_hooks.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/xml_parser.h"
#include "game/game.h"
#include "game/handlers/skill_effect_handlers.h"
#include "game/handlers/world_handlers.h"
#include "game/interaction_menu.h"
#include "game/module_switch.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_editor.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_offline.h"
#include "game/modules/module_startup.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/character/status_icons.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_resources.h"
#include "graphics/render_state_cache.h"
#include "graphics/screen_batch.h"
#include "graphics/texture_manager.h"
#include "net/command_dispatcher.h"
#include "net/network_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_hooks.h"
#include "scene/game_view.h"
#include "scene/graph/bone.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "scene/world/game_pack_loader.h"
#include "scene/world/physics.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"
#include "zenthara_settings.h"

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
  }
};
const cHookInstaller sHookInstaller CONSTRUCTED_AS(kInstalledHooks);

// A global put back in place: destroyed and made again as the program's start made it.
struct cRenewal {
  const char* name;
  void (*destroy)();
  void (*construct)();
};

// Value-initialised, element by element for an array (std::construct_at takes no array).
template <typename T>
void constructFresh(T& object) {
  if constexpr (std::is_array_v<T>) {
    for (auto& element : object) constructFresh(element);
  } else {
    std::construct_at(&object);
  }
}

template <auto& global>
constexpr cRenewal renewal(const char* name) {
  return {name, [] { std::destroy_at(&global); }, [] { constructFresh(global); }};
}

#define RENEW(global) renewal<global>(#global)
// Plain state whose start value is not its type's zero (a lambda, since not every compiler takes a float as a
// template argument).
#define RENEW_TO(global, value)            \
  cRenewal {                               \
#global, [] {}, [] { global = value; } \
  }

// Every global of the client, in its construction order (destroyed in the reverse), and the dispatcher's
// statistics. The browser pointers are nulled here; what they held is released before.
constexpr cRenewal kRenewals[] = {
    RENEW(kClientState),
    RENEW(kTimer),
    RENEW(gTaskRunTime),
    RENEW(gServerHost),
    RENEW_TO(gServerPort, settings::kDefaultServerPort),
    RENEW(gLoginLoopRunning),
    RENEW(gLoginValid),
    RENEW(gOfflineMode),
    RENEW(kXmlParser),
    RENEW(kArithmeticDecoder),
    RENEW(kCrashHandler),
    RENEW(kFirewall),
    RENEW(kBrowserHost),
    RENEW(kWebBrowser),
    RENEW(gLoginTicket),
    RENEW(kPhysics),
    RENEW(kInputManager),
    RENEW(kCharacterWindow),
    RENEW(kChat),
    RENEW(kGame),
    RENEW(kHelpWindow),
    RENEW(kItemDatabase),
    RENEW(kItemManager),
    RENEW(kShopWindow),
    RENEW(kTradeWindow),
    RENEW(kEngine),
    RENEW(kCameraCollisionWorld),
    RENEW(kQuestWindow),
    RENEW(kQuickBar),
    RENEW(kSkillWindow),
    RENEW(kTaskQueue),
    RENEW(kPackArchive),
    RENEW(kSoundManager),
    {"kAudioGameView", [] {}, [] { kAudioGameView = installedAudioGameView(); }},
    RENEW(kNetworkManager),
    RENEW(kAnimationManager),
    RENEW(kTextureManager),
    RENEW(kOcclusion),
    RENEW(kThisPlatform),
    RENEW(kGraphicsHardware),
    RENEW(kRenderStateCache),
    RENEW(kRenderResources),
    RENEW(kScreenBatch),
    RENEW(kSceneManager),
    RENEW(kAttributeDisplayTable),
    RENEW(kFontManager),
    RENEW(kUIManager),
    RENEW(kEffectManager),
    RENEW(kParticleSystems),
    RENEW(kParticleSystemLibrary),
    RENEW(kPackModels),
    RENEW(kPackMaterials),
    RENEW(kPackDeferredModels),
    RENEW(kPackDeferredLinks),
    RENEW(gPackCurrentModel),
    {"kProgramHooks", [] {}, [] { kProgramHooks = installedHooks(); }},
    {"kEntityHooks", [] {}, [] { kEntityHooks = installedEntityHooks(); }},
    {"kSceneGameView", [] {}, [] { kSceneGameView = installedSceneGameView(); }},
    RENEW(kModuleChargen),
    RENEW(kModuleCharsel),
    RENEW(kModuleEditor),
    RENEW(kModuleGameLoop),
    RENEW(kModuleOffline),
    RENEW(kModuleStartup),
    RENEW(kTreasureBoxes),
    RENEW(gClockText),
    RENEW(gStatLoggingStart),
    RENEW(gCommandFrequency),
    RENEW(gCommandTotalSize),
    RENEW(gStatFrequency),
    RENEW(gStatTotalSize),
    RENEW(gStatLoggingActive),
    RENEW(gLastCommandId),
};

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
  std::vector<std::string> names;
  for (const cRenewal& renewal : kRenewals) names.emplace_back(renewal.name);
  return names;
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

  for (auto renewal = std::rbegin(kRenewals); renewal != std::rend(kRenewals); ++renewal) renewal->destroy();
  for (const cRenewal& renewal : kRenewals) renewal.construct();
  crtSrand(1);  // the runtime's seed at start

  cThisPlatform::resetLog();
}
