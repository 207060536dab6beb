// The OpenAL Soft backend on a loopback device, whose output is rendered into memory: the volume law,
// left-handed 3D positions, duplicates playing together, Stop keeping the position, voice stealing, and ring
// buffers fed across their wrap.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/dsound/test_control.h"
#include "tests/support/audio_signal.h"

namespace {

constexpr WAVEFORMATEX kMono16 = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
constexpr DWORD k2D = DSBCAPS_CTRLVOLUME | DSBCAPS_LOCDEFER;
constexpr DWORD k3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_MUTE3DATMAXDISTANCE | DSBCAPS_LOCDEFER;
constexpr DWORD kRing = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;
constexpr size_t kRate = 44100;

class LoopbackSound : public testing::Test {
 protected:
  void SetUp() override { open(0); }
  void TearDown() override { close(); }
  void open(unsigned maxVoices) {
    dsoundTestControl().backend = eDSoundBackend::kLoopback;
    dsoundTestControl().maxVoices = maxVoices;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &mDevice, nullptr), DS_OK);
    DSBUFFERDESC description{
        sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
    ASSERT_EQ(mDevice->CreateSoundBuffer(&description, &mPrimary, nullptr), DS_OK);
    ASSERT_EQ(mPrimary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&mListener)),
              DS_OK);
  }
  void close() {
    for (IDirectSoundBuffer* buffer : mBuffers) buffer->Release();
    mBuffers.clear();
    if (mListener) mListener->Release();
    if (mPrimary) mPrimary->Release();
    if (mDevice) {
      EXPECT_EQ(mDevice->Release(), 0u);
    }
    mListener = nullptr;
    mPrimary = nullptr;
    mDevice = nullptr;
    resetDSoundTestControl();
  }
  IDirectSoundBuffer* buffer(DWORD flags, const std::vector<int16_t>& samples,
                             const WAVEFORMATEX& format = kMono16) {
    WAVEFORMATEX copy = format;
    DSBUFFERDESC description{
        sizeof(DSBUFFERDESC), flags, static_cast<DWORD>(samples.size() * 2), 0, &copy, GUID_NULL};
    IDirectSoundBuffer* made = nullptr;
    EXPECT_EQ(mDevice->CreateSoundBuffer(&description, &made, nullptr), DS_OK);
    if (made == nullptr) return nullptr;
    mBuffers.push_back(made);
    write(made, 0, samples);
    return made;
  }
  static void write(IDirectSoundBuffer* buffer, DWORD offset, const std::vector<int16_t>& samples) {
    void* audio = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(
        buffer->Lock(offset, static_cast<DWORD>(samples.size() * 2), &audio, &bytes, nullptr, nullptr, 0),
        DS_OK);
    std::memcpy(audio, samples.data(), bytes);
    ASSERT_EQ(buffer->Unlock(audio, bytes, nullptr, 0), DS_OK);
  }
  IDirectSoundBuffer* duplicate(IDirectSoundBuffer* original) {
    IDirectSoundBuffer* made = nullptr;
    EXPECT_EQ(mDevice->DuplicateSoundBuffer(original, &made), DS_OK);
    if (made) mBuffers.push_back(made);
    return made;
  }
  std::vector<int16_t> render(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    EXPECT_TRUE(dsoundRenderLoopback(mDevice, out.data(), static_cast<uint32_t>(frames)));
    return out;
  }
  // Level of both channels of the next frames, the first tenth left out for the mixer's gain ramps.
  std::pair<double, double> level(size_t frames) {
    const std::vector<int16_t> out = render(frames);
    return {channelRms(out, 0, frames / 10, frames), channelRms(out, 1, frames / 10, frames)};
  }
  static DWORD status(IDirectSoundBuffer* buffer) {
    DWORD value = 0;
    EXPECT_EQ(buffer->GetStatus(&value), DS_OK);
    return value;
  }
  static DWORD playCursor(IDirectSoundBuffer* buffer) {
    DWORD play = 0;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    return play;
  }

  IDirectSound8* mDevice = nullptr;
  IDirectSoundBuffer* mPrimary = nullptr;
  IDirectSound3DListener* mListener = nullptr;
  std::vector<IDirectSoundBuffer*> mBuffers;
};

TEST_F(LoopbackSound, VolumesAreHundredthsOfADecibel) {
  IDirectSoundBuffer* tone = buffer(k2D, toneSamples(1000, 0.25, kRate));
  ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  const double full = level(8820).first;
  ASSERT_GT(full, 1000.0);
  ASSERT_EQ(tone->SetVolume(-669), DS_OK);
  render(441);
  EXPECT_NEAR(level(8820).first / full, 0.463, 0.01);
  ASSERT_EQ(tone->SetVolume(DSBVOLUME_MIN), DS_OK);
  render(441);
  EXPECT_LT(level(4410).first, 1.0);
}

TEST_F(LoopbackSound, ThreeDPositionsAreLeftHanded) {
  struct {
    float x, z;          // the source, 10 units away
    float frontZ, topY;  // the listener looks along z with its top up or down
    int louder;          // 0 left, 1 right, -1 both alike
  } cases[] = {
      {10, 0, 1, 1, 1},                      // +x is on the right of a listener looking along +z
      {-10, 0, 1, 1, 0}, {10, 0, -1, 1, 0},  // turned round
      {10, 0, 1, -1, 0},                     // upside down, as the client's listener: +x on the left
      {0, 10, 1, 1, -1},                     // straight ahead
  };
  IDirectSoundBuffer* tone = buffer(k3D, toneSamples(500, 0.25, kRate));
  IDirectSound3DBuffer* spatial = nullptr;
  ASSERT_EQ(tone->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&spatial)), DS_OK);
  ASSERT_EQ(spatial->SetMinDistance(25, DS3D_IMMEDIATE), DS_OK);
  ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING | DSBPLAY_TERMINATEBY_TIME), DS_OK);
  for (const auto& c : cases) {
    ASSERT_EQ(mListener->SetOrientation(0, 0, c.frontZ, 0, c.topY, 0, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(spatial->SetPosition(c.x, 0, c.z, DS3D_IMMEDIATE), DS_OK);
    render(2205);
    const auto [left, right] = level(4410);
    ASSERT_GT(left + right, 500.0);
    if (c.louder < 0) {
      EXPECT_NEAR(left / right, 1.0, 0.05) << c.x << " " << c.z;
    } else {
      EXPECT_GT(c.louder == 1 ? right / left : left / right, 2.0) << c.x << " " << c.frontZ << " " << c.topY;
    }
  }
  spatial->Release();
}

TEST_F(LoopbackSound, DuplicatesOfOneSamplePlayTogether) {
  IDirectSoundBuffer* original = buffer(k2D, toneSamples(700, 0.2, kRate));
  IDirectSoundBuffer* copy = duplicate(original);
  ASSERT_EQ(original->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  const double one = level(4410).first;
  ASSERT_GT(one, 1000.0);
  // Started together the two play in step, so their sum has twice the level.
  ASSERT_EQ(original->Stop(), DS_OK);
  ASSERT_EQ(original->SetCurrentPosition(0), DS_OK);
  ASSERT_EQ(original->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(copy->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_NEAR(level(4410).first / one, 2.0, 0.05);
  EXPECT_EQ(status(copy), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING | DSBSTATUS_LOCSOFTWARE);
}

TEST_F(LoopbackSound, StopKeepsThePositionAndAOneShotEndsAtItsEnd) {
  // A tone for half a second, then silence.
  std::vector<int16_t> samples = toneSamples(440, 0.25, kRate);
  std::fill(samples.begin() + kRate / 2, samples.end(), 0);
  IDirectSoundBuffer* sample = buffer(k2D, samples);
  ASSERT_EQ(sample->Play(0, 0, 0), DS_OK);
  render(kRate / 4);
  ASSERT_EQ(sample->Stop(), DS_OK);
  EXPECT_NEAR(playCursor(sample) / 2.0, kRate / 4.0, 600.0);
  EXPECT_EQ(status(sample), 0u);
  // Played again it goes on: a quarter second of tone is left.
  ASSERT_EQ(sample->Play(0, 0, 0), DS_OK);
  std::vector<int16_t> out = render(kRate / 2);
  EXPECT_GT(channelRms(out, 0, 441, kRate / 4 - 1000), 1000.0);
  EXPECT_LT(channelRms(out, 0, kRate / 4 + 1000, kRate / 2), 1.0);
  // Rewound it starts from the tone.
  ASSERT_EQ(sample->Stop(), DS_OK);
  ASSERT_EQ(sample->SetCurrentPosition(0), DS_OK);
  ASSERT_EQ(sample->Play(0, 0, 0), DS_OK);
  EXPECT_GT(level(4410).first, 1000.0);
  render(kRate);
  EXPECT_EQ(status(sample), 0u);
}

TEST_F(LoopbackSound, WithoutAFreeVoiceTheOneShotWithTheLeastTimeLeftEnds) {
  close();
  open(2);
  IDirectSoundBuffer* shortOne = buffer(k2D, toneSamples(300, 0.1, kRate));
  IDirectSoundBuffer* longOne = buffer(k2D, toneSamples(300, 0.1, 3 * kRate));
  IDirectSoundBuffer* third = buffer(k2D, toneSamples(300, 0.1, kRate));
  ASSERT_EQ(shortOne->Play(0, 0, DSBPLAY_TERMINATEBY_TIME), DS_OK);
  ASSERT_EQ(longOne->Play(0, 0, DSBPLAY_TERMINATEBY_TIME), DS_OK);
  render(4410);
  EXPECT_EQ(third->Play(0, 0, 0), DSERR_ALLOCATED);
  ASSERT_EQ(third->Play(0, 0, DSBPLAY_TERMINATEBY_TIME), DS_OK);
  EXPECT_EQ(status(shortOne), DSBSTATUS_TERMINATED);
  EXPECT_TRUE(status(longOne) & DSBSTATUS_PLAYING);
  EXPECT_TRUE(status(third) & DSBSTATUS_PLAYING);
  // A voice that has stopped gives its mixer voice up without anything ending.
  ASSERT_EQ(third->Stop(), DS_OK);
  ASSERT_EQ(shortOne->Play(0, 0, 0), DS_OK);
  EXPECT_TRUE(status(longOne) & DSBSTATUS_PLAYING);
}

TEST_F(LoopbackSound, ARingBufferIsFedAcrossItsWrapAndTakesNewBytesWhilePlaying) {
  // Half a second of ring; 490 Hz fits it in whole periods.
  const size_t frames = kRate / 2;
  IDirectSoundBuffer* ring = buffer(kRing, toneSamples(490, 0.25, frames));
  ASSERT_EQ(ring->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  std::vector<int16_t> out = render(kRate * 2);
  const double steady = channelRms(out, 0, 4410, kRate * 2);
  ASSERT_GT(steady, 1000.0);
  for (size_t at = 4410; at + 441 <= kRate * 2; at += 441)
    ASSERT_NEAR(channelRms(out, 0, at, at + 441) / steady, 1.0, 0.05) << "gap at frame " << at;
  EXPECT_NEAR(channelFrequency(out, 0, 4410, kRate * 2), 490.0, 1.0);
  // Four wraps and a quarter of a second later, the cursor is just into the second half.
  const size_t into = frames / 2 + 441;
  render(into);
  EXPECT_NEAR(playCursor(ring) / 2.0, static_cast<double>(into), 441.0);
  // The first half is rewritten with another tone, heard when the cursor wraps to it. Less than 200 ms of
  // the ring is ever queued ahead of the cursor, so a half written earlier than that plays as written.
  write(ring, 0, toneSamples(980, 0.25, frames / 2));
  out = render(frames);
  const size_t wrap = frames - into;
  EXPECT_NEAR(channelFrequency(out, 0, 441, wrap - 441), 490.0, 2.0);
  EXPECT_NEAR(channelFrequency(out, 0, wrap + 441, wrap + frames / 2 - 441), 980.0, 2.0);
  EXPECT_EQ(dsoundUnderruns(mDevice), 0u);
}

TEST_F(LoopbackSound, ARingBufferPlayedOnceEndsAfterItsLastByte) {
  IDirectSoundBuffer* ring = buffer(kRing, toneSamples(490, 0.25, kRate / 4));
  ASSERT_EQ(ring->Play(0, 0, 0), DS_OK);
  render(kRate / 8);
  EXPECT_TRUE(status(ring) & DSBSTATUS_PLAYING);
  render(kRate / 4);
  EXPECT_EQ(status(ring), 0u);
}

}  // namespace
