// The working folder of the text benchmarks: the DejaVu faces as the standard fonts' files, on the recording
// device (glyphs only touch the device when the atlases are made); the globals reset and the folder removed
// when the scene ends.
#pragma once

#include "app/globals.h"
#include "bench_folder.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3d9/recording_device.h"

class cFontScene {
 public:
  cFontScene() {
    std::filesystem::create_directories(folder() / "base/fonts");
    std::filesystem::copy_file(ZENTHARA_DEJAVU_DIR "/DejaVuSans.ttf", folder() / "base/fonts/verdana.ttf");
    std::filesystem::copy_file(ZENTHARA_DEJAVU_DIR "/DejaVuSans-Bold.ttf",
                               folder() / "base/fonts/verdanab.ttf");
    mFolder.enter();
    resetClientGlobals();
    kGraphicsHardware.mDevice = createRecordingDevice();  // released by the reset
  }
  ~cFontScene() { resetClientGlobals(); }

 protected:
  const std::filesystem::path& folder() const { return mFolder.path(); }

 private:
  cBenchFolder mFolder;
};
