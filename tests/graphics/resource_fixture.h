// A fixture for the texture, buffer and font tests: the client's globals as at start, the test's own working
// folder with a "base" folder, the recording Direct3D device as the graphics device, a clock the test sets,
// and writers for texture files and packs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "archive_writer.h"
#include "core/client_state.h"
#include "core/timer.h"
#include "graphics/graphics_globals.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/recording_device.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/imagewriters/image_writers.h"

namespace graphics_test {

using imagewriters::cRgbaImage;
using imagewriters::DdsFormat;

inline cRgbaImage solid(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  cRgbaImage image(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = image.pixel(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
  return image;
}

inline std::string bytesOf(const std::vector<uint8_t>& data) { return std::string(data.begin(), data.end()); }

// A small DDS file of one colour.
inline std::vector<uint8_t> ddsOf(uint8_t r, uint8_t g, uint8_t b, DdsFormat format = DdsFormat::A8R8G8B8,
                                  uint32_t size = 8) {
  return imagewriters::encodeDds(solid(size, size, r, g, b), format);
}

// Waits (bounded) until the condition holds; the loader thread works on its own time.
inline bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

class GraphicsTest : public cTempDirTest {
 protected:
  void SetUp() override {
    resetGraphicsGlobals();
    // The graphics object holds the device from now on; the reset releases it.
    mDevice = createRecordingDevice(64, 64);
    ASSERT_NE(mDevice, nullptr);
    kGraphicsHardware.mDevice = mDevice;
    gamePrefs().mTextureDetail = 0;
    gamePrefs().mLightmapDetail = 0;
    kTimer.mNow = 1000;
    kTimer.mFps = 60;
    kTextureManager.forgetTextures();  // what static construction asked for
  }

  void TearDown() override { resetGraphicsGlobals(); }

  // A loose file under base\ by its client path ("textures\\wall.dds").
  void writeLoose(const std::string& clientPath, const std::vector<uint8_t>& bytes) {
    std::string path = "base/" + clientPath;
    for (char& c : path)
      if (c == '\\') c = '/';
    mDir.write(path, bytesOf(bytes));
  }

  // A pack archive at base\<packName> whose root directory is root.
  void writePack(const std::string& packName, const cArchiveDirectory& root) {
    mDir.write("base/" + packName, bytesOf(writeArchive(root)));
  }

  // Runs frames until the entry is resident (bounded). As in the game, the binding queues the texture after
  // the frame's update, so the request stands for the loader until the next frame.
  static bool loadThroughLoader(const cTextureRef& texture) {
    return eventually([&] {
      kTextureManager.update();
      if (texture.isResident()) return true;
      texture.request(kTextureQueue, kKeepAliveUnchanged);
      return false;
    });
  }

  // The A8R8G8B8 texel of level 0 of a texture.
  static uint32_t texel(IDirect3DTexture9* texture, UINT x, UINT y) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t value = 0;
    std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    texture->UnlockRect(0);
    return value;
  }

  IDirect3DDevice9* mDevice = nullptr;
};

}  // namespace graphics_test
