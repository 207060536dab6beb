// A music stream over arbitrary file bytes: the file object's callbacks under vorbisfile, and the refills of
// both halves with the play cursor moved as the mixer would move it, past the end of the data.
#include <cstdint>

#include "audio/audio_stream.h"
#include "fuzz_sound_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzSoundFolder folder;
  if (!folder.write("audio/fuzz.ogg", data, size)) return 0;
  cAudioStream stream;
  if (!stream.load(L"audio\\fuzz.ogg", false)) return 0;
  cRecordedVoice* voice = dsoundRecordedVoice(stream.mBuffer);
  stream.play();
  const uint32_t half = stream.mBufferSize / 2;
  for (uint32_t cursor : {half + 4, 4u, half + 4, 4u}) {
    voice->playCursor = cursor;
    stream.fill();
  }
  stream.update();
  return 0;
}
