// The playlist reader (the own XML reader with unscrambling, and the walk for "song" elements) over arbitrary
// file bytes.
#include <cstdint>

#include "fuzz_sound_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzSoundFolder folder;
  if (!folder.write("playlist.dat", data, size)) return 0;
  cSoundManager::readPlaylist(L"playlist.dat");
  return 0;
}
