// A fixture for the graphics tests: the recording Direct3D backend, the scripted window backend, the client's
// globals the program links as at start before and after each test, the log lines captured, the
// working folder a fresh temporary one, and helpers to make texture entries in a given state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "graphics/texture_ref.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "platform/window/test_controls.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tested_globals.h"

class cGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTestedGlobals();
    windowTestControls().install();
    resetD3D9TestControl();
    d3d9TestControl().backend = eD3D9Backend::kRecording;
    // The sleep of a lost device is recorded rather than slept.
    kGraphicsHardware.mSleep = [this](uint32_t ms) { mSleeps.push_back(ms); };
    kTextureManager.forgetTextures();  // what static construction asked for
    mLog.start();
  }

  void TearDown() override {
    resetTestedGlobals();
    resetD3D9TestControl();
    windowTestControls().uninstall();
  }

  // The device made by init (recording backend), with the global cache forced as after a reset, so no
  // binding of an earlier test is taken for the current one.
  void startDevice() {
    ASSERT_TRUE(kGraphicsHardware.init());
    kRenderStateCache.reapply();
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
    const cLoggedLine* line = mLog.find(text);
    return line ? static_cast<int>(line - mLog.lines().data()) : -1;
  }
  bool logged(const std::string& text, uint32_t colour) const {
    const cLoggedLine* line = mLog.find(text);
    return line && line->colour == colour;
  }
  std::string dumpLog() const { return mLog.dump(); }

  cTempWorkingDir mDir;
  cLogCapture mLog;
  std::vector<uint32_t> mSleeps;
};
