// The engine's module start order, frame step, preparation and render passes, loading pump and shutdown,
// observed through the call recorder, the recording Direct3D device and sound backend, the
// scripted input devices, recording windows in the user-interface manager, a recording game module and a
// probe in the effect and particle steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "client_fixture.h"
#include "gamewindows/items/item_database.h"
#include "graphics/font_manager.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "platform/dinput/test_control.h"
#include "platform/dsound/test_control.h"
#include "platform/window/window.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/particles/particle_system.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_files.h"

namespace {

using Trace = std::vector<std::string>;

void recordTask(const uint8_t*, uint32_t, uint32_t) { cCallRecorder::call("task"); }

// In a working folder with the cursor pictures the user interface's start needs and the clip database the
// animation start needs.
class EngineTest : public cClientTest {
 protected:
  void SetUp() override {
    cClientTest::SetUp();
    writeCursorFiles(mDir);
    writeEmptyClipDatabase();
    kThisPlatform.mMainWindow = standInMainWindow();
  }
  // A window drawn from the last frame on, and one that joins at the next frame start.
  static void addRecordingWindows() {
    kUIManager.mWindows.push_back(new cRecordingWindow("listed"));
    kUIManager.addWindow(new cRecordingWindow("new"));
  }
  cTempWorkingDir mDir;
};

// An effect that waits (its elapsed time sums the effect steps) on a node whose one particle moves one unit a
// second along x (its place sums the particle steps).
class cStepProbe {
 public:
  cStepProbe() {
    cParticleSystemTemplate drifting;
    drifting.mMaxParticles = 1;
    drifting.mParticleCount = -1;
    drifting.mStartLifeRange = {1000.0f, 1000.0f};
    drifting.mPositionGenerator = {"box", "0 0 0"};
    drifting.mVelocityGenerator = {"box", "0 0 0 1 0 0"};
    kParticleSystemLibrary.mTemplates.emplace("probe", drifting);
    cEffectDefinition waiting;
    waiting.mGroupName = "delayed_effect";
    waiting.mPsystemName = "probe";
    waiting.mTimeLimit = 1e6f;
    kEffectManager.mDefinitions.emplace("probe", waiting);
    mEffect = kEffectManager.createEffect("probe", 1);
    mEffect->launch(cEffectLaunchParams::between(nullptr, nullptr));
    mNode = mEffect->node(eEffectSlot::kMain);
    mNode->mSystem->update(0.0f);  // the particle is born
  }
  // The effect and particle steps' times since the last call.
  std::pair<float, float> steps() {
    const float elapsed = mEffect->mElapsed, x = mNode->mSystem->mEmitter.mLive.front()->mPosition.x;
    const std::pair<float, float> taken{elapsed - mElapsed, x - mX};
    mElapsed = elapsed;
    mX = x;
    return taken;
  }

 private:
  cEffectSystem* mEffect;
  cSG_ParticleSystem* mNode;
  float mElapsed = 0.0f, mX = 0.0f;
};

// The engine started, with a recording module current and the first frame-ready pass behind it.
class EngineFrameTest : public cClientTest {
 protected:
  void SetUp() override {
    cClientTest::SetUp();
    makeCurrent(mModule);
    startTracedDevice();
    startTracedSound(mFolder);
    startInput();
    kEngine.start();
    kEngine.update();
    kUIManager.mWindows.push_back(new cRecordingWindow("listed"));
  }
  // The calls of one main-loop pass: update, preparation and render.
  static Trace tracedPass() {
    return traced([] {
      kEngine.update();
      kEngine.renderScene();
      kEngine.renderFrame();
    });
  }
  cTempWorkingDir mFolder;
  cRecordingModule mModule;
};

// The network drain runs first but is the real session now, which leaves no trace; the network tests cover
// it. The sound update asks the live voice whether it has finished.
const Trace kEveryPass = {"task", "sound.Buffer::GetStatus"};

Trace concat(Trace a, const Trace& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(EngineFrameTest, APassThatIsNotFrameReadyRunsOnlyTheClockNetworkTasksAndSound) {
  advance(5);
  kTaskQueue.addTask(recordTask, nullptr, 0);
  const Trace calls = traced([] {
    EXPECT_EQ(kEngine.update(), 1);
    kEngine.renderScene();
    kEngine.renderFrame();
  });
  EXPECT_EQ(calls, kEveryPass);
  EXPECT_EQ(kTimer.mNow, kTimer.getTime());
  EXPECT_EQ(kTimer.mFrameReady, 0);
}

// The input update is its keyboard read, the user-interface update the layout of the listed window and its
// render the drawing of both windows; the new window joins at the preparation, after the update.
TEST_F(EngineFrameTest, AFrameReadyPassRunsEveryModuleInOrder) {
  cStepProbe probe;
  kUIManager.addWindow(new cRecordingWindow("new"));
  advance(30);
  kTaskQueue.addTask(recordTask, nullptr, 0);
  const Trace calls = tracedPass();
  // The scene's update leaves no trace: it stamps the frame's time. The effect and particle steps show in
  // the probe.
  EXPECT_EQ(kSceneManager.mLastUpdateTime, kTimer.mNow);
  const auto [effectStep, particleStep] = probe.steps();
  EXPECT_FLOAT_EQ(effectStep, 0.03f);
  EXPECT_FLOAT_EQ(particleStep, 0.03f);
  EXPECT_EQ(calls,
            concat(kEveryPass, {"input Keyboard::GetDeviceState", "listed.layout", "test.update",
                                "sound.Listener::CommitDeferredSettings", "scene.prepare", "device.Present",
                                "device.Clear", "device.BeginScene", "test.onRender(0)", "scene.render",
                                "test.onRender(1)", "listed.render", "new.render", "test.onRender(2)",
                                "device.EndScene"}));
}

TEST_F(EngineFrameTest, WhileTheDeviceIsLostOnlyTheClockNetworkTasksSoundAndResetRun) {
  cDeviceFaults& faults = *d3d9DeviceFaults(kGraphicsHardware.mDevice);
  faults.loseOnNextPresent();
  faults.cooperativeLevels = {D3DERR_DEVICELOST};
  advance(30);
  kEngine.update();
  kEngine.renderScene();  // the present finds the device lost
  kEngine.renderFrame();
  ASSERT_EQ(kGraphicsHardware.mDeviceLost, 1);
  advance(30);
  kTaskQueue.addTask(recordTask, nullptr, 0);
  const Trace calls = tracedPass();
  EXPECT_EQ(calls, concat(kEveryPass, {"sound.Listener::CommitDeferredSettings",
                                       "device.TestCooperativeLevel", "sleep(400)"}));
}

TEST_F(EngineFrameTest, WithF7TheWindowsAreNeitherUpdatedMergedNorDrawnWhileTheSceneIs) {
  kGame.debugSwitch(eDebugSwitch::kF7) = 1;
  kUIManager.addWindow(new cRecordingWindow("new"));
  advance(30);
  const Trace calls = tracedPass();
  for (const char* absent : {"listed.layout", "listed.render", "new.render"})
    EXPECT_EQ(std::count(calls.begin(), calls.end(), absent), 0) << absent;
  EXPECT_EQ(kUIManager.mNewWindows.size(), 1u) << "merged";
  for (const char* present : {"scene.prepare", "scene.render"})
    EXPECT_EQ(std::count(calls.begin(), calls.end(), present), 1) << present;
}

TEST_F(EngineFrameTest, EffectsAndParticlesStepAfterMoreThan20MsWithTheStepCappedAt80Ms) {
  // F9 makes every pass frame-ready, so any gap can be tried.
  kGame.debugSwitch(eDebugSwitch::kF9) = 1;
  cStepProbe probe;
  const std::pair<uint32_t, float> cases[] = {{200, 0.08f}, {81, 0.08f}, {80, 0.08f},
                                              {21, 0.021f}, {20, 0.0f},  {15, 0.0f}};
  for (const auto& [gap, step] : cases) {
    advance(1000);
    kEngine.update();  // a step, so the gap is counted from here
    probe.steps();
    advance(gap);
    kEngine.update();
    const auto [effectStep, particleStep] = probe.steps();
    // The sums grow, so their differences carry their rounding.
    EXPECT_NEAR(effectStep, step, 1e-5f) << gap << " ms";
    EXPECT_NEAR(particleStep, step, 1e-5f) << gap << " ms";
  }
}

TEST_F(EngineFrameTest, TheEffectStepRunsBeforeTheParticleStep) {
  // The effect's only node finishes in its first particle step. The effect step of the same frame has
  // already seen it alive, so the effect is deleted only in the next frame's effect step.
  kParticleSystemLibrary.mTemplates.emplace("spent", cParticleSystemTemplate{});
  cEffectDefinition waiting;
  waiting.mGroupName = "delayed_effect";
  waiting.mPsystemName = "spent";
  waiting.mTimeLimit = 1e6f;
  kEffectManager.mDefinitions.emplace("spent", waiting);
  kEffectManager.createEffect("spent", 1)->launch(cEffectLaunchParams::between(nullptr, nullptr));
  advance(30);
  kEngine.update();
  ASSERT_EQ(kEffectManager.getLiveCount(), 1);
  EXPECT_EQ(kParticleSystems.front()->mAlive, 0);
  advance(30);
  kEngine.update();
  EXPECT_EQ(kEffectManager.getLiveCount(), 0);
  EXPECT_TRUE(kParticleSystems.empty());
}

TEST_F(EngineTest, TheFirstFrameDoesNotStepEffectsOrParticles) {
  cStepProbe probe;
  startInput();
  kEngine.start();
  advance(500);
  const Trace calls = traced([] { kEngine.update(); });
  EXPECT_GE(std::count(calls.begin(), calls.end(), "input Keyboard::GetDeviceState"), 1);
  EXPECT_EQ(probe.steps(), std::make_pair(0.0f, 0.0f));
}

TEST_F(EngineTest, BeforeTheStartTheUpdateDoesNothing) {
  EXPECT_EQ(traced([] { EXPECT_EQ(kEngine.update(), 1); }), Trace{});
}

// The devices start marked acquired (their first reads acquire them), so only the stop reaches them.
TEST_F(EngineTest, StartAndStopTakeAndGiveBackTheInputOnce) {
  startInput();
  EXPECT_EQ(traced([] {
              kEngine.start();
              EXPECT_EQ(kInputManager.mActive, 1);
              kEngine.start();
              kEngine.stop();
              EXPECT_EQ(kInputManager.mActive, 0);
              kEngine.stop();
            }),
            Trace({"input Keyboard::Unacquire", "input Mouse::Unacquire"}));
}

// The loading animation's step also merges the new windows, so the new window is drawn in the same pass.
TEST_F(EngineTest, TheLoadingPumpRunsAtMostEvery100MsAndDrawsOnlyTheLoadingScreen) {
  cTempWorkingDir folder;
  startTracedDevice();
  startTracedSound(folder);
  startInput();
  kEngine.start();
  addRecordingWindows();
  advance(500);
  kTaskQueue.addTask(recordTask, nullptr, 0);
  const Trace first = traced([] { EXPECT_TRUE(kEngine.pumpFrame()); });
  EXPECT_EQ(first,
            concat(kEveryPass, {"input Keyboard::GetDeviceState", "input Keyboard::Acquire",
                                "input Keyboard::GetDeviceState", "input Mouse::Acquire", "listed.layout",
                                "sound.Listener::CommitDeferredSettings", "device.Present", "device.Clear",
                                "device.BeginScene", "listed.render", "new.render", "device.EndScene"}));
  advance(99);
  EXPECT_EQ(traced([] { EXPECT_TRUE(kEngine.pumpFrame()); }), Trace{});
  advance(1);
  EXPECT_FALSE(traced([] { EXPECT_TRUE(kEngine.pumpFrame()); }).empty());
}

// A reset that keeps failing leaves the device lost: the pump goes on trying, and draws nothing meanwhile.
TEST_F(EngineTest, WhileTheDeviceIsLostTheLoadingPumpDrawsNothing) {
  startTracedDevice();
  cDeviceFaults& faults = *d3d9DeviceFaults(kGraphicsHardware.mDevice);
  faults.loseOnNextPresent();
  faults.resetFailures = 100;
  addRecordingWindows();
  advance(500);
  kEngine.pumpFrame();
  ASSERT_EQ(kGraphicsHardware.mDeviceLost, 1);
  advance(500);
  const Trace calls = traced([] { EXPECT_TRUE(kEngine.pumpFrame()); });
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "device.TestCooperativeLevel"), 1);
  for (const char* absent : {"listed.render", "new.render", "device.BeginScene", "device.EndScene"})
    EXPECT_EQ(std::count(calls.begin(), calls.end(), absent), 0) << absent;
}

TEST_F(EngineTest, AfterWmQuitTheLoadingPumpReturnsFalseAndThenFalseAtOnce) {
  cRecordingModule module;
  makeCurrent(module);
  PostQuitMessage(0);
  advance(500);
  EXPECT_FALSE(kEngine.pumpFrame());
  EXPECT_EQ(kEngine.mQuit, 1);
  EXPECT_EQ(kGame.mCurrentModule, nullptr);
  advance(500);
  EXPECT_EQ(traced([] { EXPECT_FALSE(kEngine.pumpFrame()); }), Trace{});
}

// The sound device is made first. The collision world, the graphics device, the textures, the objects
// archive, the fonts, the scene, the user interface, the input, the item database, the clip database, the
// particle templates, the effect definitions and the game start are real and leave no trace; the start-order
// test finds them in the log.
const Trace kStartOrder = {"DirectSoundCreate8"};

HINSTANCE testInstance() {
  static char instance;
  return &instance;
}

TEST_F(EngineTest, TheEngineStartsEveryModuleInOrderAndLogsEach) {
  EXPECT_EQ(traced([] { EXPECT_EQ(kEngine.initEngine(testInstance()), 1); }), kStartOrder);
  EXPECT_EQ(kSoundManager.mEnabled, 1);
  EXPECT_TRUE(kPhysics.isInitialised());
  ASSERT_NE(kGame.mCurrentModule, nullptr);
  EXPECT_EQ(kGame.mCurrentModule->mName, "startup");
  for (const char* line :
       {"Initing engine.", "ses modülü aktif", "fizik modülü aktif", "grafik modülü aktif",
        "yazı modülü aktif", "sahne yönetim modülü aktif", "kullanıcı arabirimi modülü aktif",
        "tuş veri giriş modülü aktif", "animasyon yöneticisi aktif", "oyun mantığı modülü aktif",
        "NOT: uyumlu bir güvenlik duvarı yazılımı saptanmadı",
        "Not: uyumlu bir güvenlik duvarı saptanmadı ya da ayar sırasında hata oluştu",
        "VORAN(tm) karakter animasyon, grafik, fizik ve ağ alt sistemleri", "VORAN başarı ile başlatıldı"}) {
    ASSERT_NE(logged(line), nullptr) << line;
    EXPECT_EQ(logged(line)->colour, kLogInfo) << line;
  }
  // The test's working folder holds no packs and no fonts: the texture packs, then the objects archive, then
  // the fonts report what is missing, after the graphics and before the fonts' module line.
  auto position = [this](const std::string& text) { return logged(text) - mLog.lines().data(); };
  const std::string texturePack = "Can't open texture pack file 'base\\textures_2.dat'";
  const std::string lightmapPack = "Can't open texture pack file 'base\\lightmaps_4.dat'";
  const std::string archive = "Can't open texture pack file 'base\\objects.dat'";
  const std::string font = "'verdanab.ttf' içerisindeki yazı tipi yüklenemiyor";
  for (const std::string& line : {texturePack, lightmapPack, archive, font})
    ASSERT_NE(logged(line), nullptr) << line;
  EXPECT_LT(position("grafik modülü aktif"), position(texturePack));
  EXPECT_LT(position(texturePack), position(lightmapPack));
  EXPECT_LT(position(lightmapPack), position(archive));
  EXPECT_LT(position(archive), position(font));
  EXPECT_LT(position(font), position("yazı modülü aktif"));
  EXPECT_LT(position("sahne yönetim modülü aktif"), position("kullanıcı arabirimi modülü aktif"));
  EXPECT_LT(position("kullanıcı arabirimi modülü aktif"), position("tuş veri giriş modülü aktif"));
  EXPECT_LT(position("tuş veri giriş modülü aktif"), position("animasyon yöneticisi aktif"));
  EXPECT_TRUE(kTextureManager.isLoaderRunning());
  // The loading screen shows from the end of the input's start on.
  ASSERT_NE(kUIManager.mLoadingBackdrop, nullptr);
  EXPECT_TRUE(kUIManager.mLoadingBackdrop->mVisible);
  EXPECT_EQ(kUIManager.mWindows.back(), kUIManager.mLoadingAnimation);
  EXPECT_NE(kInputManager.mKeyboard, nullptr);
  // The firewall registration comes after the game logic, before the banner.
  EXPECT_LT(logged("oyun mantığı modülü aktif"),
            logged("NOT: uyumlu bir güvenlik duvarı yazılımı saptanmadı"));
  EXPECT_LT(logged("ya da ayar sırasında hata oluştu"), logged("VORAN başarı ile başlatıldı"));
  // The same instance again is refused.
  EXPECT_EQ(traced([] { EXPECT_EQ(kEngine.initEngine(testInstance()), 0); }), Trace{});
}

TEST_F(EngineTest, WithoutSoundTheEngineStartsSilently) {
  dsoundTestControl().createResult = DSERR_NODRIVER;
  EXPECT_EQ(kEngine.initEngine(testInstance()), 1);
  EXPECT_EQ(kSoundManager.mEnabled, 0);
  ASSERT_NE(logged("Hata: ses modülü başlatılamadı"), nullptr);
  EXPECT_EQ(logged("Hata: ses modülü başlatılamadı")->colour, kLogError);
}

struct cFatalModule {
  const char* test;  // the test's name
  const char* name;  // as the log names it
  // Makes the module fail; returns the last entry of the start order that is traced.
  const char* (*fail)(cTempWorkingDir& dir);
};

class EngineStartFailure : public cClientTest, public ::testing::WithParamInterface<cFatalModule> {
 protected:
  void SetUp() override {
    cClientTest::SetUp();
    writeCursorFiles(mDir);
    writeEmptyClipDatabase();
    kThisPlatform.mMainWindow = standInMainWindow();
  }
  cTempWorkingDir mDir;
};

TEST_P(EngineStartFailure, StopsTheStartAfterItsRedLine) {
  const cFatalModule& module = GetParam();
  const std::string lastTraced = module.fail(mDir);
  const Trace calls = traced([] { EXPECT_EQ(kEngine.initEngine(testInstance()), 0); });
  const auto failed = std::find(kStartOrder.begin(), kStartOrder.end(), lastTraced);
  EXPECT_EQ(calls, Trace(kStartOrder.begin(), failed + 1));
  const char* name = module.name;
  const std::string line = std::string("Hata: ") + name + " başlatılamadı";
  ASSERT_NE(logged(line), nullptr);
  EXPECT_EQ(logged(line)->colour, kLogError);
  EXPECT_EQ(logged("VORAN başarı ile başlatıldı"), nullptr);
  EXPECT_TRUE(windowTestControls().boxes().empty());
  // The entry point then shuts down what did start, the fonts last.
  kEngine.shutdown();
  EXPECT_FALSE(kTextureManager.isLoaderRunning());
  EXPECT_EQ(kFontManager.mLibrary, nullptr);
}

// The user interface fails without one of its cursors, the input without DirectInput.
INSTANTIATE_TEST_SUITE_P(
    FatalModules, EngineStartFailure,
    ::testing::Values(cFatalModule{"UserInterface", "kullanıcı arabirimi modülü",
                                   [](cTempWorkingDir& dir) {
                                     std::filesystem::remove(dir.path() / "base/ui/cursor_grab.dds");
                                     return "DirectSoundCreate8";
                                   }},
                      cFatalModule{"Input", "tuş veri giriş modülü",
                                   [](cTempWorkingDir&) {
                                     dinputTestControl().createResult = DIERR_NOTINITIALIZED;
                                     return "DirectSoundCreate8";
                                   }}),
    [](const ::testing::TestParamInfo<cFatalModule>& tested) { return std::string(tested.param.test); });

// The clip database is the one data file without which the game does not start.
TEST_F(EngineTest, WithoutTheClipDatabaseTheStartEndsAfterItsRedLine) {
  std::filesystem::remove("base/data/animation.dat");
  const Trace calls = traced([] { EXPECT_EQ(kEngine.initEngine(testInstance()), 0); });
  EXPECT_EQ(calls, kStartOrder);
  ASSERT_NE(logged("Hata: animasyon yöneticisi başlatılamadı"), nullptr);
  EXPECT_EQ(logged("Hata: animasyon yöneticisi başlatılamadı")->colour, kLogError);
  EXPECT_EQ(logged("oyun mantığı modülü aktif"), nullptr);
  kEngine.shutdown();
}

// The item database is read after the input's start and before the clip database.
TEST_F(EngineTest, TheItemDatabaseIsReadBetweenTheInputAndTheClipDatabase) {
  std::string text = "<?xml version=\"1.0\"?><classes><object uid=\"1001\" name=\"a\"></object></classes>";
  cXmlParser::unscramble(reinterpret_cast<uint8_t*>(text.data()), text.size());
  std::ofstream("base/data/classes.dat", std::ios::binary) << text;
  std::filesystem::remove("base/data/animation.dat");
  EXPECT_EQ(kEngine.initEngine(testInstance()), 0);
  EXPECT_NE(kItemDatabase.findClass(1001), nullptr) << "read before the clip database failed";
  kEngine.shutdown();

  resetClientGlobals();
  kThisPlatform.mMainWindow = standInMainWindow();
  writeEmptyClipDatabase();
  dinputTestControl().createResult = DIERR_NOTINITIALIZED;
  EXPECT_EQ(kEngine.initEngine(testInstance()), 0);
  EXPECT_EQ(kItemDatabase.findClass(1001), nullptr) << "not read when the input fails before it";
  kEngine.shutdown();
}

// Only the graphics failure tells the player in a box.
TEST_F(EngineTest, WithoutAUsableGraphicsDeviceTheStartEndsWithTheBox) {
  d3d9TestControl().createDeviceResult = D3DERR_NOTAVAILABLE;
  const Trace calls = traced([] { EXPECT_EQ(kEngine.initEngine(testInstance()), 0); });
  EXPECT_EQ(calls, Trace({"DirectSoundCreate8"}));
  ASSERT_NE(logged("Hata: grafik modülü başlatılamadı"), nullptr);
  EXPECT_EQ(logged("Hata: grafik modülü başlatılamadı")->colour, kLogError);
  const auto& boxes = windowTestControls().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Kritik Hata");
  EXPECT_EQ(boxes[0].text,
            L"Ekran kartınız Direct3D 9 desteklemediği için veya sürücüsü (driver'ı) yüklü "
            L"olmadığı için oyun başlatılamıyor.");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
  kEngine.shutdown();
  EXPECT_EQ(kFontManager.mLibrary, nullptr);
}

TEST_F(EngineTest, ShutdownRunsOnceInItsOrder) {
  cTempWorkingDir folder;
  cRecordingModule module;
  makeCurrent(module);
  startTracedDevice();
  startTracedSound(folder);
  startInput();
  kEngine.start();
  kTextureManager.start();
  ASSERT_TRUE(kFontManager.init());
  // When the device goes, the texture loader has stopped and the fonts are still there.
  boost::signals2::scoped_connection lost = kGraphicsHardware.connectDeviceLost([] {
    cCallRecorder::call(std::string("device lost signal, loader ") +
                        (kTextureManager.isLoaderRunning() ? "running" : "stopped") +
                        (kFontManager.mLibrary ? ", fonts open" : ", fonts closed"));
  });
  kTaskQueue.addTask(recordTask, nullptr, 0);
  EXPECT_EQ(traced([] { kEngine.shutdown(); }),
            Trace({"task", "sound.Buffer::Stop", "test.deactivate", "input Keyboard::Unacquire",
                   "input Mouse::Unacquire", "input Keyboard::Release", "input Mouse::Release",
                   "device lost signal, loader stopped, fonts open"}));
  EXPECT_EQ(kFontManager.mLibrary, nullptr);
  EXPECT_EQ(kGame.mCurrentModule, nullptr);
  EXPECT_EQ(kGraphicsHardware.mDevice, nullptr);
  EXPECT_FALSE(kPhysics.isInitialised());
  for (const auto* declaration : kSceneManager.mDeclarations) EXPECT_EQ(declaration, nullptr);
  EXPECT_EQ(traced([] { kEngine.shutdown(); }), Trace{});
}

}  // namespace
