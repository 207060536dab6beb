// Samples and voices on the recording sound backend: the volume law, the sample kinds and their cache, raw
// and wave files (the chunk table), voice lifetime and volumes, 3D voices, the listener, the statistics, and
// the disabled manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound_fixture.h"
#include "tests/support/audio_signal.h"

namespace {

// Low byte first, as RIFF files store numbers. The braces build a string of exactly two
// characters, so zero bytes are kept.
std::string u16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string u32(uint32_t v) { return u16(static_cast<uint16_t>(v)) + u16(static_cast<uint16_t>(v >> 16)); }
// The size is passed apart from the payload so that a case can declare a length that doesn't match
// its bytes. No pad byte is added after an odd payload; a case that wants one appends it itself.
std::string chunk(const std::string& id, const std::string& payload, uint32_t size) {
  return id + u32(size) + payload;
}
std::string chunk(const std::string& id, const std::string& payload) {
  return chunk(id, payload, static_cast<uint32_t>(payload.size()));
}
// Builds the 16 bytes of a plain format chunk. Mono, 44100 Hz and 16 bits give a block of 2 bytes
// and a byte rate of 88200.
std::string format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
}
// The size field counts everything after itself, hence the 4 extra bytes for "WAVE".
std::string riff(const std::string& chunks) {
  return "RIFF" + u32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// 400 bytes make 200 frames of 16-bit mono or 100 of stereo, so the same data fits both formats.
const std::string kPcm(400, '\x11');
const std::string kMonoFormat = format(1, 1, 44100, 16);

// Does not start the manager in SetUp: each test writes its files first and then calls start() or
// init() itself.
class SampleTest : public cSoundTest {};

// Between 0 and 1 the result is (value^0.1 - 1) * 10000, cut toward zero: 0.5^0.1 is about
// 0.93303, which gives -669.7 and so -669. Zero and below give the silent end of the range,
// -10000, and values above 1 are held at 0.
TEST(VolumeLaw, HundredthsOfADecibelFromTheTenthRoot) {
  const std::pair<float, LONG> cases[] = {{0.0f, -10000}, {-1.0f, -10000}, {0.01f, -3690}, {0.25f, -1294},
                                          {0.5f, -669},   {1.0f, 0},       {2.0f, 0}};
  for (const auto& [value, volume] : cases) EXPECT_EQ(soundVolume(value), volume) << value;
}

TEST_F(SampleTest, TheEndingChoosesTheKindAndTheCacheKeepsOneSamplePerFileAndFlag) {
  mFolder.write("base/audio/ui/click.raw", std::string(64, '\x01'));
  mFolder.write("base/audio/hit.wav", riff(chunk("fmt ", kMonoFormat) + chunk("data", kPcm)));
  mFolder.write("base/audio/LOUD.WAV", riff(chunk("fmt ", kMonoFormat) + chunk("data", kPcm)));
  start();
  // The cache key is the name together with the 3D flag. Asking again with the same pair returns
  // the same object, while the other flag makes a second sample with its own buffer, because the
  // buffer flags differ.
  cAudioSample* flat = kSoundManager.getSample(L"ui\\click.raw", false);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(kSoundManager.getSample(L"ui\\click.raw", false), flat);
  cAudioSample* positioned = kSoundManager.getSample(L"ui\\click.raw", true);
  ASSERT_NE(positioned, nullptr);
  EXPECT_NE(positioned, flat);
  const cRecordedVoice& flatBuffer = recorded(flat->mBuffer);
  EXPECT_EQ(flatBuffer.data->flags, DSBCAPS_CTRLVOLUME | DSBCAPS_LOCDEFER);
  EXPECT_EQ(recorded(positioned->mBuffer).data->flags,
            DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_MUTE3DATMAXDISTANCE | DSBCAPS_LOCDEFER);
  // A raw file has no header, so the rate and channel count come from the loader, and all 64 bytes
  // of the file are sound data.
  EXPECT_EQ(flatBuffer.data->format.nSamplesPerSec, 44100u);
  EXPECT_EQ(flatBuffer.data->format.nChannels, 1);
  EXPECT_EQ(flatBuffer.data->bytes, std::vector<uint8_t>(64, 1));

  EXPECT_NE(dynamic_cast<cAudioSampleWAV*>(kSoundManager.getSample(L"hit.wav", false)), nullptr);
  // The ending is compared exactly: capitals are no wave file.
  EXPECT_EQ(kSoundManager.getSample(L"LOUD.WAV", false), nullptr);
  EXPECT_EQ(kSoundManager.createAudioSource(L"LOUD.WAV", false, true), nullptr);
  EXPECT_TRUE(mLog.contains(kLogError, "Can't create audio source 'LOUD.WAV'"));
  EXPECT_EQ(kSoundManager.getSample(L"hit.mp3", false), nullptr);
  // The three are click.raw flat, click.raw in 3D and hit.wav. The refused names left no entry,
  // and samples alone don't count as sounds.
  EXPECT_EQ(kSoundManager.getStatistics(), "Sounds: 0, Samples 3");
}

TEST_F(SampleTest, AMissingOrEmptyRawFileGivesNoSample) {
  mFolder.write("base/audio/empty.raw", "");
  start();
  EXPECT_EQ(kSoundManager.getSample(L"missing.raw", false), nullptr);
  EXPECT_TRUE(mLog.contains(kLogWarning, "ses örneği dosyası bulunamadı: 'missing.raw'"));
  EXPECT_EQ(kSoundManager.getSample(L"empty.raw", false), nullptr);
  EXPECT_TRUE(kSoundManager.mSampleCache.empty());
}

// A sound map's file names that climb out of the data folder: the file beside the folder is never read.
TEST_F(SampleTest, ASoundNamedOutOfTheDataFolderIsRefused) {
  // The two files hold different bytes, so the data of a loaded sample tells which one was read.
  mFolder.write("dev/zero.raw", std::string(64, '\x01'));
  mFolder.write("base/dev/zero.raw", std::string(64, '\x02'));
  start();
  // Names are resolved from base/audio, so two steps up reach the folder that holds dev/zero.raw.
  // That file exists, which means the second name is refused for where it leads and not because
  // nothing is there.
  for (const wchar_t* name : {LR"(..\..\..\..\..\..\dev\zero.raw)", LR"(..\..\dev\zero.raw)"}) {
    SCOPED_TRACE(toNarrow(name));
    EXPECT_EQ(kSoundManager.getSample(name, false), nullptr);
    EXPECT_TRUE(
        mLog.contains(kLogWarning, R"('audio\)" + toNarrow(name) + "' adı veri klasörünün dışına çıkıyor"));
  }
  EXPECT_TRUE(kSoundManager.mSampleCache.empty());
  // A climb that stays in the data folder is a name like any other.
  cAudioSample* inside = kSoundManager.getSample(LR"(..\dev\zero.raw)", false);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(recorded(inside->mBuffer).data->bytes, std::vector<uint8_t>(64, 2));
}

// The format chunk has to come before the data chunk, and both are needed. Chunk names match in
// either case, and a format chunk may be longer than 16 bytes, but at 14 it lacks the bits per
// sample and fails. Stereo loads only as a flat sample.
TEST_F(SampleTest, WaveFilesLoadByTheirChunks) {
  const std::string stereo = format(1, 2, 44100, 16);
  // Sizes decide where the next chunk is looked for. The step is the declared size without
  // padding, so the zero byte after "abc" is taken as the start of the next name. Data declared as
  // 0x0FFFFFF0 is cut to the 400 bytes present. A size of 0xFFFFFFF8 plus the 8-byte chunk header
  // wraps to 0 in 32 bits and would lead back to the same chunk for ever, so it has to fail.
  struct {
    const char* what;
    std::string bytes;
    bool is3D;
    size_t loadedBytes;  // 0: the load fails
  } cases[] = {
      {"standard", riff(chunk("fmt ", kMonoFormat) + chunk("data", kPcm)), false, 400},
      {"upper-case names", riff(chunk("FMT ", kMonoFormat) + chunk("DATA", kPcm)), false, 400},
      {"a longer format chunk", riff(chunk("fmt ", kMonoFormat + u16(0)) + chunk("data", kPcm)), false, 400},
      {"an even chunk before the data",
       riff(chunk("fmt ", kMonoFormat) + chunk("LIST", "abcd") + chunk("data", kPcm)), false, 400},
      {"an odd chunk loses the alignment",
       riff(chunk("fmt ", kMonoFormat) + chunk("LIST", "abc") + std::string(1, '\0') + chunk("data", kPcm)),
       false, 0},
      {"no data chunk", riff(chunk("fmt ", kMonoFormat) + chunk("LIST", "abcd")), false, 0},
      {"data before the format", riff(chunk("data", kPcm) + chunk("fmt ", kMonoFormat)), false, 0},
      {"not RIFF", "RIFX" + riff(chunk("fmt ", kMonoFormat) + chunk("data", kPcm)).substr(4), false, 0},
      {"11 bytes", riff("").substr(0, 11), false, 0},
      {"only the header", riff(""), false, 0},
      {"a format chunk of 14 bytes", riff(chunk("fmt ", kMonoFormat.substr(0, 14)) + chunk("data", kPcm)),
       false, 0},
      {"stereo", riff(chunk("fmt ", stereo) + chunk("data", kPcm)), false, 400},
      {"stereo in 3D", riff(chunk("fmt ", stereo) + chunk("data", kPcm)), true, 0},
      {"8-bit 22050 Hz",
       riff(chunk("fmt ", format(1, 1, 22050, 8)) + chunk("data", std::string(101, '\x80'))), true, 101},
      {"not PCM", riff(chunk("fmt ", format(3, 1, 44100, 16)) + chunk("data", kPcm)), false, 0},
      {"data longer than the file", riff(chunk("fmt ", kMonoFormat) + chunk("data", kPcm, 0x0FFFFFF0)), false,
       400},
      {"a chunk size that points back",
       riff(chunk("fmt ", kMonoFormat) + chunk("junk", "", 0xFFFFFFF8) + chunk("data", kPcm)), false, 0},
  };
  // The description doubles as the file name, so it has to be valid as one and unique in the
  // table.
  for (const auto& c : cases) mFolder.write(std::string("base/audio/") + c.what + ".wav", c.bytes);
  start();
  for (const auto& c : cases) {
    const std::wstring name = toWide(std::string(c.what) + ".wav");
    cAudioSample* sample = kSoundManager.getSample(name.c_str(), c.is3D);
    if (c.loadedBytes == 0) {
      EXPECT_EQ(sample, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(sample, nullptr) << c.what;
    EXPECT_EQ(recorded(sample->mBuffer).data->bytes.size(), c.loadedBytes) << c.what;
  }
}

// Starts the manager with one short sample, 4410 values or a tenth of a second at 44100 Hz. The
// base SetUp runs first, and the file is written before start().
class VoiceTest : public cSoundTest {
 protected:
  void SetUp() override {
    cSoundTest::SetUp();
    mFolder.write("base/audio/beep.raw", rawBytes(toneSamples(440, 0.5, 4410)));
    start();
  }
};

// Voices of one sample have buffers of their own over shared data. update() drops a voice that is
// not playing if it was created with the last argument true, so such a voice has to be started
// before the next update or it is lost.
TEST_F(VoiceTest, AVoiceGoesOnTheUpdateAfterItStopsUnlessItIsKept) {
  cAudioSource* oneShot = kSoundManager.createAudioSource(L"beep.raw", false, true);
  cAudioSource* kept = kSoundManager.createAudioSource(L"beep.raw", false, false);
  ASSERT_NE(oneShot, nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(oneShot->mBuffer, kept->mBuffer);
  EXPECT_EQ(recorded(oneShot->mBuffer).data, recorded(kept->mBuffer).data);
  oneShot->play();
  kept->play();
  kSoundManager.update();
  EXPECT_EQ(kSoundManager.mVoices.size(), 2u);
  // Both plays end.
  recorded(oneShot->mBuffer).playing = false;
  // The test ends the plays by hand through the recorded state. After the update that follows,
  // oneShot has left the list and its pointer is not used again.
  recorded(kept->mBuffer).playing = false;
  kSoundManager.update();
  ASSERT_EQ(kSoundManager.mVoices.size(), 1u);
  EXPECT_EQ(kSoundManager.mVoices.front(), kept);
  EXPECT_EQ(kSoundManager.getStatistics(), "Sounds: 1, Samples 1");
  // A voice made and never played is finished at once.
  kSoundManager.createAudioSource(L"beep.raw", true, true);
  kSoundManager.update();
  EXPECT_EQ(kSoundManager.mVoices.size(), 1u);
}

// The effects volume reaches the buffer at two points: when play() really starts the voice, and on
// each update(). Changing the preference alone does nothing, which is why 0.5 is heard as -669
// only after the update.
TEST_F(VoiceTest, EveryStartAndEveryUpdateAppliesTheEffectsVolume) {
  cAudioSource* voice = kSoundManager.createAudioSource(L"beep.raw", false, false);
  cRecordedVoice& buffer = recorded(voice->mBuffer);
  EXPECT_EQ(voice->getVolume(), 0.0f);  // nothing set it yet
  gamePrefs().mEffectVolume = 0.25f;
  voice->setLooping(true);
  voice->play();
  EXPECT_EQ(buffer.volume, -1294);
  EXPECT_EQ(buffer.playFlags, DSBPLAY_LOOPING | DSBPLAY_TERMINATEBY_TIME);
  // Playing again while it plays neither restarts it nor sets its volume.
  cDSCallLog& log = *dsoundCallLog(kSoundManager.mDevice);
  gamePrefs().mEffectVolume = 0.5f;
  voice->play();
  EXPECT_EQ(log.count("Buffer::Play"), 1u);
  EXPECT_EQ(buffer.volume, -1294);
  kSoundManager.update();
  EXPECT_EQ(buffer.volume, -669);
  EXPECT_EQ(voice->getVolume(), 0.5f);
  // Stop rewinds; the next start plays again from the start.
  buffer.playCursor = 300;
  // The cursor was moved to 300 beforehand, so finding it at 0 shows that stop() itself rewinds.
  voice->stop();
  EXPECT_FALSE(buffer.playing);
  EXPECT_EQ(buffer.playCursor, 0u);
  gamePrefs().mEffectVolume = 1.0f;
  voice->play();
  EXPECT_EQ(log.count("Buffer::Play"), 2u);
  EXPECT_EQ(buffer.volume, 0);
}

// A 3D voice passes its position on to its buffer. A flat voice ignores setPosition and keeps
// reporting zeros, so callers need not ask which kind they hold.
TEST_F(VoiceTest, ThreeDVoicesArePlacedAndFlatOnesHaveNoPosition) {
  cAudioSource* voice = kSoundManager.createAudioSource(L"beep.raw", true, false);
  const cRecordedVoice& buffer = recorded(voice->mBuffer);
  EXPECT_EQ(buffer.settings3D.minDistance, 25.0f);
  EXPECT_EQ(buffer.settings3D.maxDistance, 1e9f);
  EXPECT_EQ(buffer.settings3D.mode, DS3DMODE_NORMAL);
  voice->setPosition(1, 2, 3);
  EXPECT_EQ(buffer.settings3D.position[2], 3.0f);
  EXPECT_EQ(voice->getPosition().y, 2.0f);
  // The same sample again keeps the duplicate.
  const size_t duplicates = dsoundCallLog(kSoundManager.mDevice)->count("DuplicateSoundBuffer");
  IDirectSoundBuffer8* before = voice->mBuffer;
  // Setting the sample a voice already has must not make a new duplicate; both the buffer pointer
  // and the call count stay as they were.
  voice->setSample(voice->getSample());
  EXPECT_EQ(voice->mBuffer, before);
  EXPECT_EQ(dsoundCallLog(kSoundManager.mDevice)->count("DuplicateSoundBuffer"), duplicates);

  cAudioSource* flat = kSoundManager.createAudioSource(L"beep.raw", false, false);
  flat->setPosition(1, 2, 3);
  EXPECT_EQ(flat->getPosition().x, 0.0f);

  kSoundManager.playSound3D(voice->getSample(), 7, 8, 9);
  // The new voice is appended to the list, so back() is the one playSound3D made: already placed,
  // playing and marked for release.
  cAudioSource* shot = kSoundManager.mVoices.back();
  EXPECT_EQ(shot->mAutoRelease, 1);
  EXPECT_TRUE(shot->isPlaying());
  EXPECT_EQ(recorded(shot->mBuffer).settings3D.position[0], 7.0f);
}

TEST_F(VoiceTest, AVoiceWhoseDuplicateFailsPlaysNothing) {
  // Fails only the duplication; the other device calls still succeed.
  dsoundCallLog(kSoundManager.mDevice)->resultHook = [](const cDSCall& call) {
    return call.name == "DuplicateSoundBuffer" ? DSERR_OUTOFMEMORY : DS_OK;
  };
  cAudioSource* voice = kSoundManager.createAudioSource(L"beep.raw", true, true);
  // The voice is returned even without a buffer, so its methods have to cope with a null mBuffer.
  // As it never counts as playing, the next update removes it.
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->mBuffer, nullptr);
  voice->play();
  voice->setPosition(1, 2, 3);
  EXPECT_FALSE(voice->isPlaying());
  kSoundManager.update();
  EXPECT_TRUE(kSoundManager.mVoices.empty());
  // Without a sample there is no voice at all. The cast picks the overload that takes a sample,
  // since a bare nullptr would fit the one that takes a name too.
  EXPECT_EQ(kSoundManager.createAudioSource(static_cast<cAudioSample*>(nullptr), false, true), nullptr);
}

// The first call has no earlier position, so the velocity is 0. Moving 5 units along x in 50 ms is
// 0.1 units per millisecond, stored with its sign reversed as -0.1. The position itself is passed
// on unchanged, while the top vector points down.
TEST_F(VoiceTest, TheListenerFollowsTheCameraUpsideDownWithAReversedVelocity) {
  sCamera.position = {10, 20, 30};
  sCamera.forward = {0, 0, 1};
  kSoundManager.updateListener();
  // A reference to the live settings, so the checks after the second updateListener() see the new
  // values without fetching it again.
  const dsound_layer::cListenerSettings& listener = *dsoundCommittedListener(kSoundManager.mDevice);
  EXPECT_EQ(listener.position[2], 30.0f);
  EXPECT_EQ(listener.velocity[0], 0.0f);
  EXPECT_EQ(listener.front[2], 1.0f);
  EXPECT_EQ(listener.top[1], -1.0f);
  advance(50);
  sCamera.position = {15, 20, 30};
  kSoundManager.updateListener();
  EXPECT_FLOAT_EQ(listener.velocity[0], -0.1f);
  EXPECT_EQ(listener.position[0], 15.0f);
}

TEST_F(SampleTest, WhileDisabledNothingHappensButTheMapAndPlaylistsAreRead) {
  mFolder.write("base/audio/beep.raw", rawBytes(toneSamples(440, 0.5, 441)));
  mFolder.write("base/audio/sounds.xml",
                "<Sounds><sound name=\"beep\"><file chance=\"1\">beep.raw</file></sound></Sounds>");
  // Has to be set before init(), which then returns 0 and leaves the device null, though the sound
  // map has been filled by that time.
  dsoundTestControl().createResult = DSERR_NODRIVER;
  EXPECT_EQ(kSoundManager.init(), 0);
  EXPECT_EQ(kSoundManager.mDevice, nullptr);
  EXPECT_EQ(kSoundManager.mSoundMap.count(L"beep"), 1u);
  EXPECT_EQ(kSoundManager.getSample(L"beep", false), nullptr);
  EXPECT_EQ(kSoundManager.createAudioSource(L"beep", false, true), nullptr);
  // With the manager disabled a missing voice is expected, so it is not logged as an error, unlike
  // an unknown ending while the manager runs.
  EXPECT_FALSE(mLog.contains(kLogError, "Can't create audio source"));
  EXPECT_FALSE(kSoundManager.playBackgroundMusic(0));
  kSoundManager.update();
  kSoundManager.updateListener();
  EXPECT_EQ(kSoundManager.mMusicStream, nullptr);
  EXPECT_EQ(kSoundManager.getStatistics(), "Sounds: 0, Samples 0");
}

}  // namespace
