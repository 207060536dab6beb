// A data folder of its own for the audio fuzz targets (its "audio" folder inside), made the data folder the
// file object resolves against, and the sound manager enabled on the recording sound backend.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/engine.h"
#include "audio/sound_manager.h"
#include "core/text.h"
#include "platform/dsound/test_control.h"

class cFuzzSoundFolder {
 public:
  cFuzzSoundFolder() {
    char pattern[] = "/tmp/zenthara-fuzz-XXXXXX";
    if (mkdtemp(pattern) != nullptr) mPath = pattern;
    std::filesystem::create_directories(mPath + "/audio");
    kEngine.mBasePath = utf8ToWide(mPath + "/");
    dsoundTestControl().backend = eDSoundBackend::kRecording;
    if (SUCCEEDED(DirectSoundCreate8(nullptr, &kSoundManager.mDevice, nullptr))) kSoundManager.mEnabled = 1;
  }
  ~cFuzzSoundFolder() {
    kSoundManager.release();
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }

  // Writes the input as a file of the folder (relative path); false when it cannot be written.
  bool write(const std::string& relative, const uint8_t* data, size_t size) const {
    FILE* file = std::fopen((mPath + "/" + relative).c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
  }
  std::string path(const std::string& relative) const { return mPath + "/" + relative; }

 private:
  std::string mPath;
};
