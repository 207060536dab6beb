// A fixture for tests of the engine, the start-up and the platform windows: a fresh engine and game object,
// the scripted window and browser backends, the recording Direct3D device and sound backend, a clock driven
// by the test (millisecond ticks), the log lines captured through the log mirror, and the record of the
// hooks' calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine.h"
#include "app/globals.h"
#include "audio/sound_manager.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/timer.h"
#include "core/xml_parser.h"
#include "game/game.h"
#include "game/game_module.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/browser/scripted_browser.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "platform/dinput/test_control.h"
#include "platform/dsound/test_control.h"
#include "platform/system/system_facts.h"
#include "platform/window/test_controls.h"
#include "tests/support/call_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

// A module that reports its hooks to the call recorder, so its calls interleave with the device's and the
// sound's.
class cRecordingModule : public cGameModule {
 public:
  explicit cRecordingModule(const char* name = "test") : cGameModule(name) {}
  int activate(int) override { return record("activate"); }
  int update(uint32_t) override { return record("update"); }
  int deactivate(cGameModule*) override { return record("deactivate"); }
  bool handleWindowMessage(HWND, UINT msg, WPARAM, LPARAM) override {
    record("message " + std::to_string(msg));
    return msg == mHandledMessage;
  }
  void onRender(int stage) override { record("onRender(" + std::to_string(stage) + ")"); }

  UINT mHandledMessage = 0xFFFFFFFF;

 private:
  int record(const std::string& what) {
    cCallRecorder::call(mName + "." + what);
    return 0;
  }
};

// A window that reports its layout and drawing to the trace, so the user interface's update and render show
// in the order of the engine's calls.
class cRecordingWindow : public cWindow {
 public:
  explicit cRecordingWindow(std::string name) : mName(std::move(name)) {}
  void layout(float x, float y) override {
    cCallRecorder::call(mName + ".layout");
    cWindow::layout(x, y);
  }
  void render(float, float) override { cCallRecorder::call(mName + ".render"); }

 private:
  std::string mName;
};

// The smallest clip database the engine start accepts ("base\data\animation.dat", scrambled, no clips) in the
// working folder; its two tags are the range of the start's loading bar.
inline void writeEmptyClipDatabase() {
  std::string text = "<?xml version=\"1.0\"?><animations></animations>";
  cXmlParser::unscramble(reinterpret_cast<uint8_t*>(text.data()), text.size());
  std::filesystem::create_directories("base/data");
  std::ofstream("base/data/animation.dat", std::ios::binary) << text;
}

class cClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetClientGlobals();
    cCallRecorder::reset();
    windowTestControls().install();
    scriptedBrowser().install();
    sTicks = 1000000;
    systemFacts().counter = [] { return sTicks; };
    systemFacts().counterFrequency = [] { return int64_t{1000}; };
    kTimer.init();
    resetD3D9TestControl();
    d3d9TestControl().backend = eD3D9Backend::kRecording;
    resetDSoundTestControl();
    dsoundTestControl().backend = eDSoundBackend::kRecording;
    dsoundTestControl().onCreate = [] { cCallRecorder::call("DirectSoundCreate8"); };
    // The input devices' acquisitions, releases and keyboard reads join the trace.
    resetDInputTestControl();
    dinputTestControl().backend = eDInputBackend::kScripted;
    dinputTestControl().onCall = [](const std::string& call) {
      if (call == "Keyboard::GetDeviceState" || call.ends_with("cquire") || call.ends_with("Release"))
        cCallRecorder::call("input " + call);
    };
    kGraphicsHardware.mSleep = [](uint32_t ms) { cCallRecorder::call("sleep(" + std::to_string(ms) + ")"); };
    mLog.start();
  }

  // A test that started the engine without its shutdown leaves no loader thread or font behind.
  void TearDown() override {
    resetClientGlobals();
    cCallRecorder::reset();
    resetDInputTestControl();
    resetD3D9TestControl();
    resetDSoundTestControl();
    scriptedBrowser().uninstall();
    windowTestControls().uninstall();
  }

  // Makes the given module the registered and current one.
  void makeCurrent(cGameModule& module) {
    kGame.mModules.push_back(&module);
    kGame.mCurrentModule = &module;
  }

  static void advance(uint32_t ms) { sTicks += ms; }

  // The input manager on the scripted devices, for a main window that the test does not create.
  static void startInput() {
    if (!kThisPlatform.mMainWindow) kThisPlatform.mMainWindow = standInMainWindow();
    ASSERT_TRUE(kInputManager.init());
  }
  static HWND standInMainWindow() {
    static char window;
    return reinterpret_cast<HWND>(&window);
  }

  // Creates the graphics device (recording backend) and reports its frame calls to the trace as
  // "device.Present", "device.Clear", "device.BeginScene", "device.EndScene", "device.TestCooperativeLevel",
  // and the scene's preparation and render by their markers as "scene.prepare" and "scene.render".
  static void startTracedDevice() {
    ASSERT_TRUE(kGraphicsHardware.init());
    d3d9CallLog(kGraphicsHardware.mDevice)->resultHook = [](const cD3DCall& call) {
      for (const char* traced : {"Present", "Clear", "BeginScene", "EndScene", "TestCooperativeLevel"})
        if (call.name == traced) cCallRecorder::call("device." + call.name);
      if (call.name == "D3DPERF_BeginEvent" && call.text == L"cSceneManager::prepare()")
        cCallRecorder::call("scene.prepare");
      if (call.name == "D3DPERF_BeginEvent" && call.text == L"cSceneManager::render()")
        cCallRecorder::call("scene.render");
      return D3D_OK;
    };
  }

  // Starts the sound manager on the recording backend with one live voice and reports its calls to the trace
  // as "sound.Buffer::GetStatus" (each update asks the voice whether it has finished),
  // "sound.Listener::CommitDeferredSettings" (the listener's move) and "sound.Buffer::Stop" (a sample going).
  static void startTracedSound(cTempWorkingDir& folder) {
    folder.write("base/audio/trace.raw", std::string(64, '\0'));
    ASSERT_EQ(kSoundManager.init(), 1);
    kSoundManager.mEnabled = 1;
    ASSERT_NE(kSoundManager.createAudioSource(L"trace.raw", true, false), nullptr);
    dsoundCallLog(kSoundManager.mDevice)->resultHook = [](const cDSCall& call) {
      for (const char* traced : {"Buffer::GetStatus", "Listener::CommitDeferredSettings", "Buffer::Stop"})
        if (call.name == traced) cCallRecorder::call("sound." + call.name);
      return DS_OK;
    };
  }

  // Runs fn with the trace recording and returns what it recorded.
  template <typename Fn>
  static std::vector<std::string> traced(Fn fn) {
    cCallRecorder::startRecording();
    fn();
    return cCallRecorder::stopRecording();
  }

  // The log line that ends with text, or null.
  const cLoggedLine* logged(const std::string& text) const { return mLog.endingWith(text); }

  cSystemFactsOverride mFacts;
  cLogCapture mLog;
  static inline int64_t sTicks = 0;
};
