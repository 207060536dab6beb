// The wave sample loader (its chunk walk, the format check and the read) over arbitrary file bytes, as a 2D
// or a 3D sample by the input's first byte.
#include <cstdint>

#include "audio/audio_sample.h"
#include "fuzz_sound_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzSoundFolder folder;
  if (!folder.write("audio/fuzz.wav", data, size)) return 0;
  cAudioSampleWAV sample;
  sample.load(L"fuzz.wav", size > 0 && (data[0] & 1) != 0);
  return 0;
}
