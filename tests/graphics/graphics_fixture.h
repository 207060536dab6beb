// A fixture for the graphics tests: the recording Direct3D backend, the scripted window backend, the global
// graphics device back at its constructed state before and after each test, the log lines and the scaffolds'
// trace captured, the working folder a fresh temporary one, and helpers to make texture entries in a given
// state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/scaffold_trace.h"
#include "core/text.h"
#include "game/game.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "graphics/texture_ref.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "platform/window/test_backend.h"
#include "tests/support/temp_dir.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"

struct cLogLine {
  uint32_t colour;
  std::string text;  // Windows-1254, as the narrow literals of the tests
};

class cGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windowTestBackend().install();
    resetD3D9TestControl();
    d3d9TestControl().backend = eD3D9Backend::kRecording;
    restoreHardware();
    kGame.mPrefs = cPreferences{};
    kGame.mCurrentModule = nullptr;
    kTextureManager.forgetTextures();
    cScaffoldTrace::reset();
    cScaffoldTrace::startRecording();
    cThisPlatform::setLogMirror([this](uint32_t colour, const wchar_t* line) {
      // The mirror gets "date time: text"; keep the text.
      std::string narrow = toNarrow(line);
      const size_t start = narrow.find(": ");
      mLog.push_back({colour, start == std::string::npos ? narrow : narrow.substr(start + 2)});
    });
  }

  void TearDown() override {
    kTextureManager.forgetTextures();  // the requests hold the tests' entries
    kGraphicsHardware.release();
    restoreHardware();
    kRenderStateCache.mDevice = nullptr;
    kUIManager.mCursorAttack = kUIManager.mCursorPoint = kUIManager.mCurrentCursor = nullptr;
    for (auto& key : kInputManager.mKeys) key = 0;
    for (auto& key : kInputManager.mPrevKeys) key = 0;
    cThisPlatform::setLogMirror(nullptr);
    cThisPlatform::resetLog();
    cScaffoldTrace::reset();
    resetD3D9TestControl();
    windowTestBackend().uninstall();
  }

  // The global device's fields as its constructor leaves them, and the sleep recorded rather than slept.
  void restoreHardware() {
    cGraphicsHardware& hardware = kGraphicsHardware;
    hardware.mHardwareCursor = 0;
    hardware.mGlowAvailable = 1;
    hardware.mDebugTrace = 0;
    hardware.mCanCalibrateGamma = hardware.mFullScreenGamma = 0;
    hardware.mFramesThisSecond = hardware.mFrameCount = 0;
    hardware.mMaxAnisotropy = hardware.mPixelShaderVersion = hardware.mVertexShaderVersion = 0;
    hardware.mBrightness = hardware.mContrast = hardware.mGamma = 0.0f;
    hardware.mCaps = {};
    hardware.mDeviceLost = 0;
    hardware.mFullScreen = 0;
    hardware.mBackgroundColour = kNoBackground;
    hardware.mSleep = [this](uint32_t ms) { mSleeps.push_back(ms); };
    mSleeps.clear();
  }

  // The device made by init (recording backend), with the global cache forced as after a reset, so no
  // binding of an earlier test is taken for the current one.
  void startDevice() {
    ASSERT_TRUE(kGraphicsHardware.init());
    kRenderStateCache.reapply();
    cScaffoldTrace::startRecording();
    mLog.clear();
    calls().clear();
  }
  static IDirect3DDevice9* device() { return kGraphicsHardware.mDevice; }
  static cD3DCallLog& calls() { return *d3d9CallLog(kGraphicsHardware.mDevice); }
  static cDeviceFaults& faults() { return *d3d9DeviceFaults(kGraphicsHardware.mDevice); }

  // A texture on the device, owned by the caller.
  static IDirect3DTexture9* makeTexture() {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    return texture;
  }

  enum class eEntry { kNoSource, kLoading, kResident, kWrapped };
  // A handle to a new entry: without a source, with a file source still loading, with a file source on the
  // device, or without a source around a texture of its own (as font atlases are).
  cTextureRef entry(eEntry state, const std::wstring& name = L"textures\\test.dds") {
    auto* made = new cTextureEntry;
    made->mRequestedName = name;
    if (state == eEntry::kLoading || state == eEntry::kResident)
      made->mSourceKind = cTextureEntry::kSourceFile;
    if (state == eEntry::kResident || state == eEntry::kWrapped) {
      made->mTexture = makeTexture();
      made->mResident = 1;
    }
    return cTextureRef(made);
  }

  // Index of the first log line equal to the text, or -1.
  int lineIndex(const std::string& text) const {
    for (size_t i = 0; i < mLog.size(); ++i)
      if (mLog[i].text == text) return static_cast<int>(i);
    return -1;
  }
  bool logged(const std::string& text, uint32_t colour) const {
    const int i = lineIndex(text);
    return i >= 0 && mLog[static_cast<size_t>(i)].colour == colour;
  }
  std::string dumpLog() const {
    std::string text;
    for (const cLogLine& line : mLog) text += line.text + "\n";
    return text;
  }

  static constexpr uint8_t kNoBackground[3] = {0, 0, 0};
  cTempWorkingDir mDir;
  std::vector<cLogLine> mLog;
  std::vector<uint32_t> mSleeps;
};
