// The sound manager on OpenAL Soft's loopback device, as the player hears it: a 3D voice on the right side
// of the world, voices of one sample together, one-shots that end and loops that do not, and music that
// plays its whole track across the half-buffer refills of the main loop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound_fixture.h"
#include "tests/support/audio_signal.h"
#include "vorbis_encoder.h"

namespace {

constexpr size_t kRate = 44100;
constexpr size_t kPassFrames = 705;  // 16 ms of the main loop

class LoopbackSoundTest : public cSoundTest {
 protected:
  eDSoundBackend backend() const override { return eDSoundBackend::kLoopback; }

  std::vector<int16_t> render(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    EXPECT_TRUE(dsoundRenderLoopback(kSoundManager.mDevice, out.data(), static_cast<uint32_t>(frames)));
    return out;
  }
  // Main-loop passes over that many seconds: 16 ms of sound, then the clock and the sound update.
  std::vector<int16_t> play(double seconds) {
    std::vector<int16_t> out;
    for (size_t done = 0; done < seconds * kRate; done += kPassFrames) {
      const std::vector<int16_t> piece = render(kPassFrames);
      out.insert(out.end(), piece.begin(), piece.end());
      advance(16);
      kSoundManager.update();
    }
    return out;
  }
};

TEST_F(LoopbackSoundTest, ASoundAtTheWorldsPlusXIsOnTheLeftOfACameraLookingAlongPlusZ) {
  mFolder.write("base/audio/tone.raw", rawBytes(toneSamples(500, 0.5, kRate)));
  start();
  sCamera.position = {0, 0, 0};
  sCamera.forward = {0, 0, 1};
  kSoundManager.updateListener();
  // In the right-handed world, +x is on the left when looking along +z with y up.
  kSoundManager.playSound3D(kSoundManager.getSample(L"tone.raw", true), 20, 0, 0);
  std::vector<int16_t> out = render(kRate / 2);
  const double left = channelRms(out, 0, 4410, kRate / 2);
  const double right = channelRms(out, 1, 4410, kRate / 2);
  ASSERT_GT(left, 1000.0);
  EXPECT_GT(left / right, 2.0);
  // Turned round, it is on the right.
  sCamera.forward = {0, 0, -1};
  kSoundManager.updateListener();
  out = render(kRate / 4);
  EXPECT_GT(channelRms(out, 1, 4410, kRate / 4) / channelRms(out, 0, 4410, kRate / 4), 2.0);
}

TEST_F(LoopbackSoundTest, TwoVoicesOfOneSampleSoundTogetherAndOneShotsGoWhenTheyEnd) {
  mFolder.write("base/audio/tone.raw", rawBytes(toneSamples(600, 0.25, kRate / 2)));
  start();
  cAudioSource* first = kSoundManager.createAudioSource(L"tone.raw", false, true);
  first->play();
  const double one = channelRms(render(4410), 0, 441, 4410);
  ASSERT_GT(one, 500.0);
  first->stop();
  first->play();
  cAudioSource* second = kSoundManager.createAudioSource(L"tone.raw", false, false);
  second->setLooping(true);
  second->play();
  EXPECT_NEAR(channelRms(render(4410), 0, 441, 4410) / one, 2.0, 0.05);
  // Past the sample's end the one-shot is gone; the looping voice plays on and stays.
  const std::vector<int16_t> later = play(1.0);
  ASSERT_EQ(kSoundManager.mVoices.size(), 1u);
  EXPECT_EQ(kSoundManager.mVoices.front(), second);
  EXPECT_NEAR(channelRms(later, 0, later.size() / 2 - 4410, later.size() / 2) / one, 1.0, 0.05);
}

TEST_F(LoopbackSoundTest, MusicPlaysItsWholeTrackInOrderAcrossTheRefills) {
  // Ten seconds of half-second notes, each a different pitch: a replayed or skipped half would show as the
  // wrong pitch at its time, a cut end as silence.
  const int notes = 20;
  std::vector<int16_t> track;
  for (int note = 0; note < notes; ++note) {
    const std::vector<int16_t> part = toneSamples(300.0 + 40.0 * note, 0.4, kRate / 2, 2);
    track.insert(track.end(), part.begin(), part.end());
  }
  const ByteVector ogg = encodeVorbis(track, 2, kRate, 0.6f);
  mFolder.write("base/audio/music/notes.ogg", std::string(ogg.begin(), ogg.end()));
  // Before the world, entry 2 plays.
  mFolder.write("base/data/playlist.dat", "");
  start();
  kSoundManager.mMusicPlaylist = {L"nothing", L"nothing", L"music\\notes.ogg"};
  kSoundManager.update();
  ASSERT_NE(kSoundManager.mMusicStream, nullptr);
  const std::vector<int16_t> out = play(11.0);
  for (int note = 0; note < notes; ++note) {
    const size_t from = note * kRate / 2 + 2205;
    const size_t to = (note + 1) * kRate / 2 - 2205;
    EXPECT_NEAR(channelFrequency(out, 0, from, to), 300.0 + 40.0 * note, 3.0) << "note " << note;
  }
  // After the last note: silence, and the stream has ended.
  EXPECT_LT(channelRms(out, 0, 10 * kRate + 2205, 11 * kRate - 4410), 50.0);
  EXPECT_FALSE(kSoundManager.mMusicStream->isPlaying());
  EXPECT_EQ(dsoundUnderruns(kSoundManager.mDevice), 0u);
}

}  // namespace
