// The reset point of the client's globals, which every fixture relies on: what a test changed, started or
// created is back as the program's start made it.
#include "core/globals.h"

#include <gtest/gtest.h>

#include <string>

#include "core/browser_host.h"
#include "core/engine.h"
#include "core/platform.h"
#include "core/startup.h"
#include "game/game.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "net/command_dispatcher.h"
#include "platform/d3d9/recording_device.h"
#include "zenthara_settings.h"

TEST(ClientGlobals, TheResetStopsReleasesAndRestoresEverything) {
  // Starts from the reset state, whatever earlier tests in the same process left behind.
  resetClientGlobals();
  gServerPort = 1;
  gLoginTicket[0] = 'x';
  gStatLoggingActive = 1;
  gCommandFrequency[7] = 3;
  kGame.mPrefs.mScreenWidth = 1;
  kGame.debugSwitch(eDebugSwitch::kF9) = 1;
  kEngine.mQuit = 1;
  kThisPlatform.gLoginMode = 0;
  kTextureManager.start();
  ASSERT_TRUE(kTextureManager.isLoaderRunning());
  IDirect3DDevice9* device = createRecordingDevice();
  ASSERT_NE(device, nullptr);
  // The creator's reference stays with the test and this second one goes to the graphics object.
  // The reset must drop exactly one, so the test's own Release below brings the count to 0; a
  // missed release would give 1.
  device->AddRef();
  kGraphicsHardware.mDevice = device;
  bool mirrored = false;
  // The callback refers to a local variable, so it must not outlive this test.
  cThisPlatform::setLogMirror([&](uint32_t, const wchar_t*) { mirrored = true; });

  resetClientGlobals();

  EXPECT_EQ(gServerPort, settings::kDefaultServerPort);
  EXPECT_EQ(gLoginTicket[0], 0);
  EXPECT_EQ(gStatLoggingActive, 0);
  EXPECT_TRUE(gCommandFrequency.empty());
  EXPECT_EQ(kGame.mPrefs.mScreenWidth, 1024);
  EXPECT_FALSE(debugSwitchOn(eDebugSwitch::kF9));
  EXPECT_EQ(kEngine.mQuit, 0);
  EXPECT_EQ(kThisPlatform.gLoginMode, 2);
  EXPECT_FALSE(kTextureManager.isLoaderRunning());
  EXPECT_EQ(kGraphicsHardware.mDevice, nullptr);
  EXPECT_EQ(device->Release(), 0u) << "the graphics object's reference was not released";
  // Cleared again so that only the line logged next counts, not one that reached the mirror while
  // the reset was still running.
  mirrored = false;
  cThisPlatform::log(kLogInfo, "after the reset");
  EXPECT_FALSE(mirrored) << "the log still has its mirror";
}
