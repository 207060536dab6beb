// The engine object: module start order, the frame step, the preparation and render passes, the loading
// pump, and the shutdown order.
#include "app/engine.h"

#include <algorithm>

#include "app/firewall.h"
#include "audio/sound_manager.h"
#include "core/client_state.h"
#include "core/pack_archive.h"
#include "core/platform.h"
#include "game/game.h"
#include "game/game_module.h"
#include "gamewindows/items/item_database.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "net/network_manager.h"
#include "platform/window/message_box.h"
#include "scene/actors/animation_manager.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"

namespace {

// Logs a module's start-up line: "<name> aktif", or "Hata: <name> başlatılamadı" in red.
bool reportModule(bool started, const char* name) {
  if (started)
    cThisPlatform::log(kLogInfo, "%s aktif", name);
  else
    cThisPlatform::log(kLogError, "Hata: %s başlatılamadı", name);
  return started;
}

bool userInterfaceFrozen() { return debugSwitchOn(eDebugSwitch::kF7); }

// Runs a step when more than 20 ms have passed since the last one, with the elapsed time capped at 80 ms,
// in seconds. The clock's time changes once per pass, so a step runs at most once per pass.
template <typename Step>
void runTimedStep(uint32_t& lastStep, Step step) {
  const uint32_t now = kTimer.mNow;
  const uint32_t elapsed = now - lastStep;
  if (elapsed <= 20) return;
  step(static_cast<float>(std::min<uint32_t>(elapsed, 80)) * 0.001f);
  lastStep = now;
}

void renderModuleStage(int stage) {
  if (kGame.mCurrentModule) kGame.mCurrentModule->onRender(stage);
}

}  // namespace

int cEngine::initEngine(HINSTANCE instance) {
  cThisPlatform::log(kLogInfo, "Initing engine.");
  if (reinterpret_cast<intptr_t>(instance) == mInstance) return 0;
  mInstance = reinterpret_cast<intptr_t>(instance);

  // Without sound the game goes on silently.
  kSoundManager.mEnabled = reportModule(kSoundManager.init() != 0, "ses modülü") ? 1 : 0;

  if (!reportModule(kPhysics.init(), "fizik modülü")) return 0;
  if (!reportModule(kGraphicsHardware.init(), "grafik modülü")) {
    MessageBoxW(nullptr,
                L"Ekran kartınız Direct3D 9 desteklemediği için veya sürücüsü (driver'ı) yüklü olmadığı için "
                L"oyun başlatılamıyor.",
                L"Kritik Hata", MB_ICONERROR);
    return 0;
  }
  // Missing textures and objects show as gaps, not as a failed start.
  kTextureManager.start();
  kPackArchive.openObjects();
  if (!reportModule(kFontManager.init(), "yazı modülü")) return 0;
  if (!reportModule(kSceneManager.init(), "sahne yönetim modülü")) return 0;
  if (!reportModule(kUIManager.init(), "kullanıcı arabirimi modülü")) return 0;
  if (!reportModule(kInputManager.init(), "tuş veri giriş modülü")) return 0;
  kUIManager.showLoadingScreen(true);
  kItemDatabase.loadItemDefinitions();
  if (!reportModule(kAnimationManager.load() != 0, "animasyon yöneticisi")) return 0;
  if (!reportModule(kGame.init() != 0, "oyun mantığı modülü")) return 0;
  kFirewall.registerApplication();

  cThisPlatform::log(kLogInfo, "VORAN(tm) karakter animasyon, grafik, fizik ve ağ alt sistemleri");
  cThisPlatform::log(kLogInfo, "VORAN başarı ile başlatıldı");
  return 1;
}

void cEngine::start() {
  if (mStarted) return;
  mStarted = 1;
  kInputManager.acquire();
}

void cEngine::stop() {
  if (mStarted != 1) return;
  mStarted = 0;
  kInputManager.unacquire();
}

int cEngine::update() {
  if (!mStarted) return mRunResult;

  // Server commands keep being handled while the device is lost.
  kTimer.update();
  kNetworkManager.processReceived();
  kTaskQueue.runTasks();
  kSoundManager.update();
  if (!kTimer.mFrameReady || kGraphicsHardware.mDeviceLost) return mRunResult;

  if (!mStepTimesSet) {
    mLastEffectStep = mLastParticleStep = kTimer.mNow;
    mStepTimesSet = true;
  }
  kInputManager.update();
  runTimedStep(mLastEffectStep, [](float dt) { kEffectManager.update(dt); });
  runTimedStep(mLastParticleStep, [](float dt) { stepParticleSystems(dt); });
  if (!userInterfaceFrozen()) kUIManager.update();
  kGame.update();
  kSceneManager.update();
  kTextureManager.update();
  return mRunResult;
}

void cEngine::renderScene() {
  if (!kTimer.mFrameReady) return;
  kSoundManager.updateListener();
  if (!kGraphicsHardware.mDeviceLost) {
    if (!userInterfaceFrozen()) kUIManager.mergeNewWindows();
    kSceneManager.prepare();
  }
  // Presents the previous frame, or keeps trying to reset a lost device.
  kGraphicsHardware.prepare();
}

void cEngine::renderFrame() {
  if (!kTimer.mFrameReady || kGraphicsHardware.mDeviceLost) return;
  renderModuleStage(0);
  kSceneManager.render();
  renderModuleStage(1);
  if (!userInterfaceFrozen()) kUIManager.render();
  renderModuleStage(2);
  kGraphicsHardware.endScene();
}

bool cEngine::pumpFrame() {
  if (mQuit) return false;
  const uint32_t now = kTimer.getTime();
  if (now - mLastPumpTime < 100) return true;
  mLastPumpTime = now;

  kTimer.update();
  kNetworkManager.processReceived();
  kTaskQueue.runTasks();
  kSoundManager.update();
  kInputManager.update();
  kUIManager.update();
  kSoundManager.updateListener();
  // Only the loading screen is drawn inside a load, and nothing while the device stays lost (its buffers are
  // gone until the reset succeeds).
  if (kTimer.mFrameReady) {
    kUIManager.advanceLoadingAnimation();
    kGraphicsHardware.prepare();
    if (!kGraphicsHardware.mDeviceLost) {
      kUIManager.render();
      kGraphicsHardware.endScene();
    }
  }
  return kThisPlatform.pumpMessages(kThisPlatform.mMainWindow);
}

void cEngine::shutdown() {
  if (mShutDown) return;
  mShutDown = 1;
  kTaskQueue.drain();
  kSoundManager.clearSampleCache();
  kSceneManager.releaseShaders();
  kNetworkManager.stop();
  kGame.shutdown();
  kInputManager.shutdown();
  kPhysics.shutdown();
  kTextureManager.stop();
  kGraphicsHardware.release();
  kFontManager.shutdown();
}
