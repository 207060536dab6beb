// Audio: the cost of the sound manager's update in one main-loop pass with 64 live 3D voices and both
// streams playing, on OpenAL Soft (its null output unless ALSOFT_DRIVERS says otherwise, so the mixer and
// the ring-buffer pump run as with a device); the refill of one half of a music stream; and Vorbis decoding
// against real time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "audio/audio_source.h"
#include "audio/audio_stream.h"
#include "audio/sound_manager.h"
#include "bench_folder.h"
#include "core/timer.h"
#include "game/game.h"
#include "scene/actors/entity.h"
#include "vorbis_encoder.h"

namespace {

constexpr int kRate = 44100;
constexpr double kTrackSeconds = 10.0;

std::vector<int16_t> tone(double frequency, double seconds, int channels) {
  const auto frames = static_cast<size_t>(seconds * kRate);
  std::vector<int16_t> samples(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * channels + c] = static_cast<int16_t>(
          8000.0 * std::sin(2 * M_PI * frequency * (c + 1) * static_cast<double>(i) / kRate));
  return samples;
}

void writeFile(const std::filesystem::path& path, const void* data, size_t size) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A working folder with a voice sample and two ten-second streams; the player stands where the music grid
// says 2 and the ambience grid 1.
class cAudioScene {
 public:
  cAudioScene() {
    const std::filesystem::path& folder = mFolder.path();
    const std::vector<int16_t> voice = tone(440, 1.0, 1);
    writeFile(folder / "base/audio/voice.raw", voice.data(), voice.size() * 2);
    const ByteVector music = encodeVorbis(tone(330, kTrackSeconds, 2), 2, kRate);
    writeFile(folder / "base/audio/music/a.ogg", music.data(), music.size());
    writeFile(folder / "base/audio/ambience/b.ogg", music.data(), music.size());
    mFolder.enter();
    kTimer.init();
    setenv("ALSOFT_DRIVERS", "null", 0);
  }
  ~cAudioScene() {
    kSoundManager.release();
    kGame.mPlayer = nullptr;
    kGame.mMusicRegionGrid = kGame.mSoundRegionGrid = nullptr;
  }

  bool start(int voices) {
    if (kSoundManager.init() != 1) return false;
    kSoundManager.mEnabled = 1;
    kSoundManager.mMusicPlaylist = {L"nothing", L"nothing", L"music\\a.ogg"};
    kSoundManager.mAmbiencePlaylist = {L"nothing", L"ambience\\b.ogg"};
    mMusicGrid.assign(2048 * 2048, 2);
    mSoundGrid.assign(2048 * 2048, 1);
    kGame.mMusicRegionGrid = mMusicGrid.data();
    kGame.mSoundRegionGrid = mSoundGrid.data();
    kGame.mPlayer = &mPlayer;
    for (int i = 0; i < voices; ++i) {
      cAudioSource* voice = kSoundManager.createAudioSource(L"voice.raw", true, false);
      if (voice == nullptr) return false;
      voice->setLooping(true);
      voice->setPosition(static_cast<float>(i % 8) * 10.0f, 0.0f, static_cast<float>(i / 8) * 10.0f);
      voice->play();
    }
    kSoundManager.update();
    return kSoundManager.mMusicStream && kSoundManager.mAmbienceStream;
  }

 private:
  cBenchFolder mFolder;
  std::vector<uint8_t> mMusicGrid, mSoundGrid;
  cEntity mPlayer;
};

void BM_SoundUpdate(benchmark::State& state) {
  cAudioScene scene;
  if (!scene.start(static_cast<int>(state.range(0)))) {
    state.SkipWithError("no OpenAL device (set ALSOFT_DRIVERS=null)");
    return;
  }
  for (auto _ : state) kSoundManager.update();
  state.counters["voices"] = static_cast<double>(kSoundManager.mVoices.size());
}
BENCHMARK(BM_SoundUpdate)->Arg(64)->Unit(benchmark::kMicrosecond);

// One refill of a half: two seconds of stereo decoded into the ring buffer.
void BM_StreamRefill(benchmark::State& state) {
  cAudioScene scene;
  if (!scene.start(0)) {
    state.SkipWithError("no OpenAL device (set ALSOFT_DRIVERS=null)");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    cAudioStream stream;
    stream.load(L"audio\\music\\a.ogg", false);
    stream.fill();  // the first fill takes the whole buffer
    state.ResumeTiming();
    stream.mFillState = 2;  // due for the second half, with the cursor in the first
    stream.fill();
  }
  state.counters["x_realtime"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StreamRefill)->Unit(benchmark::kMillisecond);

// A file in memory for vorbisfile, so only the decoding is measured.
struct cMemoryFile {
  const ByteVector* bytes;
  size_t at = 0;

  static size_t read(void* out, size_t size, size_t count, void* source) {
    auto* file = static_cast<cMemoryFile*>(source);
    const size_t wanted = std::min(size * count, file->bytes->size() - file->at);
    std::memcpy(out, file->bytes->data() + file->at, wanted);
    file->at += wanted;
    return wanted;
  }
  static int seek(void* source, ogg_int64_t offset, int origin) {
    auto* file = static_cast<cMemoryFile*>(source);
    const auto base = origin == SEEK_SET   ? 0
                      : origin == SEEK_CUR ? static_cast<ogg_int64_t>(file->at)
                                           : static_cast<ogg_int64_t>(file->bytes->size());
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(file->bytes->size())) return -1;
    file->at = static_cast<size_t>(base + offset);
    return 0;
  }
  static long tell(void* source) { return static_cast<long>(static_cast<cMemoryFile*>(source)->at); }
};

// vorbisfile decoding as the streams use it (16-bit little-endian), in seconds of sound per second.
void BM_VorbisDecode(benchmark::State& state) {
  const ByteVector bytes = encodeVorbis(tone(330, kTrackSeconds, 2), 2, kRate);
  const ov_callbacks callbacks{cMemoryFile::read, cMemoryFile::seek, nullptr, cMemoryFile::tell};
  std::vector<char> pcm(4096);
  for (auto _ : state) {
    cMemoryFile file{&bytes};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0) {
      state.SkipWithError("the track does not open");
      return;
    }
    int section = 0;
    long decoded = 0;
    for (long got; (got = ov_read(&vorbis, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &section)) > 0;)
      decoded += got;
    benchmark::DoNotOptimize(decoded);
    ov_clear(&vorbis);
  }
  state.counters["x_realtime"] = benchmark::Counter(kTrackSeconds * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VorbisDecode)->Unit(benchmark::kMillisecond);

}  // namespace
