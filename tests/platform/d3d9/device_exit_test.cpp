// The device at process exit: client globals (the font manager's atlases, the texture manager's entries)
// drop the last reference to the device during static destruction, after everything first used inside
// main has been destroyed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/recording_device.h"

namespace {

// Constructed before main, so destroyed after every function-local static that main made.
struct cTextureHeldAtExit {
  IDirect3DTexture9* texture = nullptr;
  ~cTextureHeldAtExit() {
    if (!texture) return;
    texture->Release();  // the device's last reference
    // The device is gone, so no marker may reach it.
    if (D3DPERF_BeginEvent(0, L"after exit") != -1) std::_Exit(3);
  }
} gTextureHeldAtExit;

TEST(DeviceAtExit, AGlobalDroppingTheLastReferenceEndsTheProcessCleanly) {
  EXPECT_EXIT(
      {
        IDirect3DDevice9* device = createRecordingDevice(64, 64);
        if (!device || FAILED(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                    &gTextureHeldAtExit.texture, nullptr))) {
          std::_Exit(2);
        }
        device->Release();  // the texture keeps the device alive
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
