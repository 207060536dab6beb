// The sound map reader over arbitrary file bytes, and a draw of every sound it read.
#include <cstdint>

#include "fuzz_sound_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzSoundFolder folder;
  if (!folder.write("sounds.xml", data, size)) return 0;
  kSoundManager.mSoundMap.clear();
  kSoundManager.loadSoundMap(folder.path("sounds.xml").c_str());
  for (const auto& [name, entries] : kSoundManager.mSoundMap) kSoundManager.resolveSoundName(name);
  return 0;
}
