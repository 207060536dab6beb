// Every single global object of the client, defined in this one translation unit so that they are
// constructed in this order (and destroyed in the reverse order). Constructors only set defaults. The reset
// point of the tests follows the definitions: a new global is added to both.
#include "core/globals.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "audio/sound_manager.h"
#include "core/arithmetic_decoder.h"
#include "core/browser_host.h"
#include "core/crash_handler.h"
#include "core/engine.h"
#include "core/firewall.h"
#include "core/pack_archive.h"
#include "core/pack_file.h"
#include "core/platform.h"
#include "core/scaffold_trace.h"
#include "core/startup.h"
#include "core/timer.h"
#include "core/xml_parser.h"
#include "game/game.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_editor.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_offline.h"
#include "game/modules/module_startup.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/item_manager.h"
#include "gamewindows/quickbar.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "net/command_dispatcher.h"
#include "net/network_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/bone.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "scene/world/game_pack_loader.h"
#include "scene/world/physics.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "zenthara_settings.h"

// Plain state with no construction work.
cTimer kTimer;
uint32_t gTaskRunTime = 0;
wchar_t gServerHost[100] = {};
int32_t gServerPort = settings::kDefaultServerPort;
int32_t gLoginLoopRunning = 0;
int32_t gLoginValid = 0;
int32_t gOfflineMode = 0;
cXmlParser kXmlParser;
cArithmeticDecoder kArithmeticDecoder;
uint8_t* gPackReadBuffer = nullptr;
uint8_t* gPackInflateBuffer = nullptr;
cCrashHandler kCrashHandler;
cFirewall kFirewall;
cBrowserHost* kBrowserHost = nullptr;
cWebBrowser* kWebBrowser = nullptr;
char gLoginTicket[2048] = {};
cPhysics kPhysics;
cInputManager kInputManager;

// The subsystem objects, in their construction order.
cGame kGame;
cItemManager kItemManager;
cEngine kEngine;
cPhysicsWorld kCameraCollisionWorld;
cQuickBar kQuickBar;
cSkillWindow kSkillWindow;
cTaskQueue kTaskQueue;
cPackArchive kPackArchive;
cSoundManager kSoundManager;
cNetworkManager kNetworkManager;
cAnimationManager kAnimationManager;
cTextureManager kTextureManager;
cull::occlusion kOcclusion;
cThisPlatform kThisPlatform;
cGraphicsHardware kGraphicsHardware;
cRenderStateCache kRenderStateCache;
cSceneManager kSceneManager;
cAttributeDisplay kAttributeDisplayTable[ATTR_COUNT];
cFontManager kFontManager;
cUIManager kUIManager;
cEffectManager kEffectManager;
cParticleSystemList kParticleSystems;
cParticleSystemLibrary kParticleSystemLibrary;
cKeyFramePool kKeyFramePool;
cBonePool kBonePool;
std::map<int, cModel*> kPackModels;
std::map<int, cMaterial> kPackMaterials;
std::vector<cModel*> kPackDeferredModels;
std::vector<cModel*> kPackDeferredLinks;
cModel* gPackCurrentModel = nullptr;

// The game modules.
cModuleChargen kModuleChargen;
cModuleCharsel kModuleCharsel;
cModuleEditor kModuleEditor;
cModuleGameLoop kModuleGameLoop;
cModuleOffline kModuleOffline;
cModuleStartup kModuleStartup;

namespace {

// A global object destroyed and made again in place.
struct cRenewal {
  void (*destroy)();
  void (*construct)();
};

template <auto& global>
constexpr cRenewal renewal() {
  return {[] { std::destroy_at(&global); }, [] { std::construct_at(&global); }};
}

// Every global object above, in its construction order, and the dispatcher's statistics.
constexpr cRenewal kRenewals[] = {
    renewal<kTimer>(),
    renewal<kXmlParser>(),
    renewal<kArithmeticDecoder>(),
    renewal<kCrashHandler>(),
    renewal<kFirewall>(),
    renewal<kPhysics>(),
    renewal<kInputManager>(),
    renewal<kGame>(),
    renewal<kItemManager>(),
    renewal<kEngine>(),
    renewal<kCameraCollisionWorld>(),
    renewal<kQuickBar>(),
    renewal<kTaskQueue>(),
    renewal<kPackArchive>(),
    renewal<kSoundManager>(),
    renewal<kNetworkManager>(),
    renewal<kAnimationManager>(),
    renewal<kTextureManager>(),
    renewal<kOcclusion>(),
    renewal<kThisPlatform>(),
    renewal<kGraphicsHardware>(),
    renewal<kRenderStateCache>(),
    renewal<kSceneManager>(),
    renewal<kFontManager>(),
    renewal<kUIManager>(),
    renewal<kEffectManager>(),
    renewal<kParticleSystems>(),
    renewal<kModuleChargen>(),
    renewal<kModuleCharsel>(),
    renewal<kModuleEditor>(),
    renewal<kModuleGameLoop>(),
    renewal<kModuleOffline>(),
    renewal<kParticleSystemLibrary>(),
    renewal<kModuleStartup>(),
    renewal<gCommandFrequency>(),
    renewal<gCommandTotalSize>(),
    renewal<gStatFrequency>(),
    renewal<gStatTotalSize>(),
};

}  // namespace

void resetClientGlobals() {
  // What runs on its own or holds more than memory goes first, while everything it may reach still exists.
  kTextureManager.stop();
  kNetworkManager.stop();
  // The user interface lets go of its sound sources before the sound manager deletes them.
  kUIManager.reset();
  kSoundManager.release();
  kInputManager.shutdown();
  if (kBrowserHost) kBrowserHost->release();
  // The scene's models and shaders hold device objects; a player the caller set keeps its own, and an empty
  // scene is left alone (its clear logs a line).
  if (!kSceneManager.mRoots.empty() || !kSceneManager.mEntities.empty() ||
      !kSceneManager.mUndrawnModels.empty())
    kSceneManager.clear();
  kSceneManager.releaseShaders();
  kFontManager.shutdown();
  kGraphicsHardware.release();
  kCrashHandler.unload();

  for (auto renewal = std::rbegin(kRenewals); renewal != std::rend(kRenewals); ++renewal) renewal->destroy();
  gTaskRunTime = 0;
  std::fill(std::begin(gServerHost), std::end(gServerHost), L'\0');
  gServerPort = settings::kDefaultServerPort;
  gLoginLoopRunning = 0;
  gLoginValid = 0;
  gOfflineMode = 0;
  // The pack buffers are scratch space, kept once made.
  kBrowserHost = nullptr;
  kWebBrowser = nullptr;
  std::fill(std::begin(gLoginTicket), std::end(gLoginTicket), '\0');
  gStatLoggingActive = 0;
  gStatLoggingStart = 0;
  gLastCommandId = 0;
  for (const cRenewal& renewal : kRenewals) renewal.construct();

  cScaffoldTrace::reset();
  cThisPlatform::resetLog();
}
