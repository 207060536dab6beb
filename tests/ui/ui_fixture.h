// A fixture for the user-interface tests: the globals the program links as at start before and after each
// test, the recording Direct3D device as the graphics device, the scripted window and input backends, the
// recording sound backend (sound stays off unless a test starts it), the test's own working folder with the
// cursors and the DejaVu faces as the standard fonts, a plain 1024 x 1024 skin picture, and the
// user-interface manager started. Helpers drive the mouse through the manager's frames and read back what the
// batch holds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/timer.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "graphics/vertex_buffer.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "platform/dinput/test_control.h"
#include "platform/dsound/test_control.h"
#include "platform/window/test_controls.h"
#include "scene/render/scene_manager.h"
#include "tests/support/scene_stand_in.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tested_globals.h"
#include "tests/support/ui_files.h"
#include "tools/imagewriters/image_writers.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace ui_test {

// One command of the batch as the flush would see it.
struct cBatchCommand {
  int32_t code;
  IDirect3DBaseTexture9* texture;  // the texture of a texture command
  std::vector<cUIVertex> vertices;
};

inline std::vector<cBatchCommand> batchCommands() {
  std::vector<cBatchCommand> commands;
  uint32_t data = 0;
  for (uint32_t i = 0; i < kScreenBatch.mCommandCount; ++i) {
    cBatchCommand command{kScreenBatch.mCommandCodes[i], nullptr, {}};
    if (command.code == kUICommandTexture) {
      command.texture = kScreenBatch.batchTexture(kScreenBatch.mCommandData[data++]);
    } else {
      const uint32_t count = command.code == kUICommandQuad ? 6 : 3;
      for (uint32_t v = 0; v < count; ++v, data += kUIVertexWords) {
        cUIVertex vertex{};
        std::memcpy(&vertex.mX, &kScreenBatch.mCommandData[data], 4);
        std::memcpy(&vertex.mY, &kScreenBatch.mCommandData[data + 1], 4);
        std::memcpy(&vertex.mU, &kScreenBatch.mCommandData[data + 2], 4);
        std::memcpy(&vertex.mV, &kScreenBatch.mCommandData[data + 3], 4);
        vertex.mColour = kScreenBatch.mCommandData[data + 4];
        command.vertices.push_back(vertex);
      }
    }
    commands.push_back(command);
  }
  return commands;
}

// The quads of the batch (texture commands left out).
inline std::vector<cBatchCommand> batchQuads() {
  std::vector<cBatchCommand> quads;
  for (const cBatchCommand& command : batchCommands())
    if (command.code == kUICommandQuad) quads.push_back(command);
  return quads;
}

class cUITest : public cTempDirTest {
 protected:
  static constexpr uint32_t kSkinSize = 1024;

  void SetUp() override {
    resetTestedGlobals();
    windowTestControls().install();
    resetD3D9TestControl();
    d3d9TestControl().backend = eD3D9Backend::kRecording;
    resetDInputTestControl();
    dinputTestControl().backend = eDInputBackend::kScripted;
    resetDSoundTestControl();
    dsoundTestControl().backend = eDSoundBackend::kRecording;
    mDevice = createRecordingDevice(1024, 768);
    ASSERT_NE(mDevice, nullptr);
    // The graphics object holds a reference of its own, which the reset releases.
    mDevice->AddRef();
    kGraphicsHardware.mDevice = mDevice;
    kRenderStateCache.setDefaults(mDevice);
    kTimer.mNow = 1000;
    kTimer.mFps = 60;
    kTimer.mSeconds = 1;
    kTextureManager.forgetTextures();  // what static construction asked for

    writeCursorFiles(mDir);
    std::filesystem::create_directories(mDir.path() / "base/fonts");
    std::filesystem::copy_file(ZENTHARA_FONT_DIR "/DejaVuSans.ttf", mDir.path() / "base/fonts/verdana.ttf");
    std::filesystem::copy_file(ZENTHARA_FONT_DIR "/DejaVuSans-Bold.ttf",
                               mDir.path() / "base/fonts/verdanab.ttf");
    ASSERT_TRUE(kFontManager.init());
    const std::vector<uint8_t> skin = imagewriters::encodeDds(imagewriters::cRgbaImage(kSkinSize, kSkinSize),
                                                              imagewriters::DdsFormat::A8R8G8B8);
    mDir.write("base/ui/userinterface.dds", std::string(skin.begin(), skin.end()));
    kSceneManager.mStandardTextures[kStandardInterface] =
        kTextureManager.getTexture(L"ui\\userinterface.dds", 0, D3DFMT_UNKNOWN);
    ASSERT_TRUE(kUIManager.init());
    kScreenBatch.flush();
    d3d9CallLog(mDevice)->clear();
  }

  void TearDown() override {
    // The parked standard windows go back to the manager, which deletes them with the rest.
    for (cWindow* window : mParked)
      if (std::find(kUIManager.mWindows.begin(), kUIManager.mWindows.end(), window) ==
          kUIManager.mWindows.end())
        kUIManager.mWindows.push_back(window);
    resetTestedGlobals();
    if (mDevice) mDevice->Release();
    resetDSoundTestControl();
    resetDInputTestControl();
    resetD3D9TestControl();
    windowTestControls().uninstall();
  }

  // One frame of the manager with the mouse at (x, y) and the buttons as given; the move flag follows the
  // position, as the input manager sets it.
  void frame(float x, float y, bool left = false, bool right = false) {
    cUIManager& ui = kUIManager;
    ui.mMouseMoved = x != ui.mMouseX || y != ui.mMouseY;
    ui.mMouseX = x;
    ui.mMouseY = y;
    ui.mLeftButton = left;
    ui.mRightButton = right;
    ui.update();
  }
  // A click at (x, y) after the hover there is confirmed: two still frames, the press, the release.
  void click(float x, float y) {
    frame(x, y);
    frame(x, y);
    frame(x, y, true);
    frame(x, y);
  }

  // A listed top-level window (as if it had joined at a frame start).
  template <typename Window = cWindow>
  Window* topWindow(float x, float y, float width, float height) {
    auto* window = new Window;
    window->setRect(x, y, width, height, true);
    kUIManager.mWindows.push_back(window);
    return window;
  }

  // Takes the standard windows out of the lists until the end of the test, so only the test's own are drawn.
  void parkWindows() {
    mParked = kUIManager.mWindows;
    mParked.insert(mParked.end(), kUIManager.mNewWindows.begin(), kUIManager.mNewWindows.end());
    kUIManager.mWindows.clear();
    kUIManager.mNewWindows.clear();
  }

  const cTextureRef& skin() const { return kSceneManager.mStandardTextures[kStandardInterface]; }
  cD3DCallLog& calls() { return *d3d9CallLog(mDevice); }

  IDirect3DDevice9* mDevice = nullptr;
  std::vector<cWindow*> mParked;
};

}  // namespace ui_test
