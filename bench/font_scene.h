// The working folder of the text benchmarks: the DejaVu faces as the standard fonts' files, on the recording
// device (glyphs only touch the device when the atlases are made); the globals reset and the folder removed
// when the scene ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/globals.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3d9/recording_device.h"

class cFontScene {
 public:
  cFontScene() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zenthara-bench-XXXXXX").string();
    mFolder = mkdtemp(pattern.data());
    mPrevious = std::filesystem::current_path();
    std::filesystem::create_directories(mFolder / "base/fonts");
    std::filesystem::copy_file(ZENTHARA_DEJAVU_DIR "/DejaVuSans.ttf", mFolder / "base/fonts/verdana.ttf");
    std::filesystem::copy_file(ZENTHARA_DEJAVU_DIR "/DejaVuSans-Bold.ttf",
                               mFolder / "base/fonts/verdanab.ttf");
    std::filesystem::current_path(mFolder);
    resetClientGlobals();
    kGraphicsHardware.mDevice = createRecordingDevice();  // released by the reset
  }
  ~cFontScene() {
    resetClientGlobals();
    std::filesystem::current_path(mPrevious);
    std::filesystem::remove_all(mFolder);
  }

 protected:
  const std::filesystem::path& folder() const { return mFolder; }

 private:
  std::filesystem::path mFolder;
  std::filesystem::path mPrevious;
};
