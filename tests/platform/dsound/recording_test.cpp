// DirectSound's rules kept by the layer, on the recording backend: buffer creation checks, locks, duplicates,
// volumes, 3D interfaces and deferred settings, the listener, and fault injection through the call log.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/dsound/test_control.h"

namespace {

// The derived fields must agree with the rest: 1 channel of 16 bits is 2 bytes a frame, and 44100
// frames of 2 bytes make 88200 bytes a second. The creation test breaks one such relation on
// purpose.
constexpr WAVEFORMATEX kMono16 = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
constexpr WAVEFORMATEX kStereo16 = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
constexpr DWORD k2D = DSBCAPS_CTRLVOLUME | DSBCAPS_LOCDEFER;
constexpr DWORD k3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_MUTE3DATMAXDISTANCE | DSBCAPS_LOCDEFER;
constexpr DWORD kRing = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;

// Gives each test a fresh device on the recording backend. Whatever create(), buffer() and
// duplicate() obtain goes into mBuffers, which TearDown releases, so a test must not release those
// pointers itself. Interfaces it queries for are not in that list and need their own Release.
class RecordingSound : public testing::Test {
 protected:
  // The backend is chosen before the device is created, so that the device comes up on it. The
  // priority level is needed later: the primary buffer's SetFormat is refused at the normal level.
  void SetUp() override {
    dsoundTestControl().backend = eDSoundBackend::kRecording;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &mDevice, nullptr), DS_OK);
    ASSERT_EQ(mDevice->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    mLog = dsoundCallLog(mDevice);
    ASSERT_NE(mLog, nullptr);
  }
  // The order matters: buffers go first, then the device, whose final count of 0 shows that
  // nothing still refers to it. The test control is global, so it is reset for the tests that
  // follow.
  void TearDown() override {
    for (IDirectSoundBuffer* buffer : mBuffers) buffer->Release();
    // Every buffer has let the device go.
    EXPECT_EQ(mDevice->Release(), 0u);
    resetDSoundTestControl();
  }
  // The format is copied because the description takes a pointer to a non-const one; a null format
  // is passed on as null, so that refusals can be tested too.
  HRESULT create(DWORD flags, DWORD bytes, const WAVEFORMATEX* format, IDirectSoundBuffer** made) {
    WAVEFORMATEX copy = format ? *format : WAVEFORMATEX{};
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), flags, bytes, 0, format ? &copy : nullptr, GUID_NULL};
    const HRESULT hr = mDevice->CreateSoundBuffer(&description, made, nullptr);
    // One entry is kept for each successful call, not for each object: a primary buffer created
    // twice is listed twice and so released twice, matching its references.
    if (SUCCEEDED(hr)) mBuffers.push_back(*made);
    return hr;
  }
  IDirectSoundBuffer* buffer(DWORD flags = k2D, DWORD bytes = 400, const WAVEFORMATEX& format = kMono16) {
    IDirectSoundBuffer* made = nullptr;
    EXPECT_EQ(create(flags, bytes, &format, &made), DS_OK);
    return made;
  }
  // Bypasses create(), so it has to add the new buffer to the release list itself.
  IDirectSoundBuffer* duplicate(IDirectSoundBuffer* original) {
    IDirectSoundBuffer* made = nullptr;
    EXPECT_EQ(mDevice->DuplicateSoundBuffer(original, &made), DS_OK);
    if (made) mBuffers.push_back(made);
    return made;
  }

  IDirectSound8* mDevice = nullptr;
  cDSCallLog* mLog = nullptr;
  std::vector<IDirectSoundBuffer*> mBuffers;
};

TEST_F(RecordingSound, CreationChecksFlagsFormatsAndSizes) {
  // Only the format tag differs from kMono16, so the refusal can come from nothing else.
  const WAVEFORMATEX adpcm = {2, 1, 44100, 88200, 2, 16, 0};
  // A block align of 4 contradicts 1 channel of 16 bits, which gives 2. That is an inconsistent
  // description, hence DSERR_INVALIDPARAM and not DSERR_BADFORMAT.
  const WAVEFORMATEX badAlign = {WAVE_FORMAT_PCM, 1, 44100, 88200, 4, 16, 0};
  const WAVEFORMATEX eightBit = {WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
  // Consistent in itself (3 bytes a frame, 44100 * 3 = 132300), so it is the sample depth that is
  // refused.
  const WAVEFORMATEX bits24 = {WAVE_FORMAT_PCM, 1, 44100, 132300, 3, 24, 0};
  // Sizes are tried at their limits: DSBSIZE_MIN passes, one byte less or one above DSBSIZE_MAX
  // does not. The ring's 705600 bytes are four seconds of kStereo16 (4 * 176400). A primary buffer
  // must come with neither a size nor a format.
  struct {
    DWORD flags;
    DWORD bytes;
    const WAVEFORMATEX* format;
    HRESULT result;
  } cases[] = {
      {k2D, 400, &kMono16, DS_OK},
      {k3D, 400, &kMono16, DS_OK},
      {kRing, 705600, &kStereo16, DS_OK},
      {k2D, 400, &eightBit, DS_OK},
      {k2D, DSBSIZE_MIN, &kMono16, DS_OK},
      {k2D, 0, &kMono16, DSERR_INVALIDPARAM},
      {k2D, DSBSIZE_MIN - 1, &kMono16, DSERR_INVALIDPARAM},
      {k2D, DSBSIZE_MAX + 1, &kMono16, DSERR_INVALIDPARAM},
      {k3D, 400, &kStereo16, DSERR_INVALIDPARAM},  // 3D sounds are mono
      {k2D, 400, &adpcm, DSERR_BADFORMAT},
      {k2D, 400, &bits24, DSERR_BADFORMAT},
      {k2D, 400, &badAlign, DSERR_INVALIDPARAM},
      {k2D, 400, nullptr, DSERR_INVALIDPARAM},
      {k2D | DSBCAPS_LOCHARDWARE, 400, &kMono16, DSERR_INVALIDPARAM},
      {DSBCAPS_CTRL3D | DSBCAPS_CTRLPAN, 400, &kMono16, DSERR_INVALIDPARAM},
      {DSBCAPS_PRIMARYBUFFER, 400, nullptr, DSERR_INVALIDPARAM},
      {DSBCAPS_PRIMARYBUFFER, 0, &kStereo16, DSERR_INVALIDPARAM},
  };
  for (const auto& c : cases) {
    // Starts as a non-null dummy, so that the null check after a refusal proves the call cleared
    // the pointer.
    IDirectSoundBuffer* made = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(create(c.flags, c.bytes, c.format, &made), c.result) << std::hex << c.flags << " " << c.bytes;
    if (FAILED(c.result)) {
      EXPECT_EQ(made, nullptr);
    }
  }
  // 36 is the structure's size with 4-byte pointers: four DWORDs, the pointer and a 16-byte GUID.
  // With 8-byte pointers it is 40, so the size field does not match and the call is refused.
  DSBUFFERDESC wrongSize{36, k2D, 400, 0, const_cast<WAVEFORMATEX*>(&kMono16), GUID_NULL};
  IDirectSoundBuffer* made = nullptr;
  EXPECT_EQ(mDevice->CreateSoundBuffer(&wrongSize, &made, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(RecordingSound, ThePrimaryBufferIsOneObjectWithTheListener) {
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(create(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME, 0, nullptr, &primary), DS_OK);
  IDirectSoundBuffer* again = nullptr;
  // Fewer flags and still the same object: the second call only adds a reference to the existing
  // primary buffer.
  ASSERT_EQ(create(DSBCAPS_PRIMARYBUFFER, 0, nullptr, &again), DS_OK);
  EXPECT_EQ(again, primary);
  EXPECT_EQ(primary->SetFormat(&kStereo16), DS_OK);
  void* audio = nullptr;
  DWORD bytes = 0;
  // Just the refusal counts here, so no particular error code is required.
  EXPECT_NE(primary->Lock(0, 4, &audio, &bytes, nullptr, nullptr, 0), DS_OK);
  IDirectSound3DListener* listener = nullptr;
  ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), DS_OK);
  // Deferred settings wait for the commit; immediate ones apply at once without the deferred ones.
  const dsound_layer::cListenerSettings& committed = *dsoundCommittedListener(mDevice);
  EXPECT_EQ(listener->SetPosition(1, 2, 3, DS3D_DEFERRED), DS_OK);
  EXPECT_EQ(listener->SetOrientation(0, 0, -1, 0, -1, 0, DS3D_DEFERRED), DS_OK);
  EXPECT_EQ(committed.position[0], 0.0f);
  EXPECT_EQ(listener->SetRolloffFactor(2, DS3D_IMMEDIATE), DS_OK);
  EXPECT_EQ(committed.rolloffFactor, 2.0f);
  EXPECT_EQ(committed.position[0], 0.0f);
  EXPECT_EQ(listener->CommitDeferredSettings(), DS_OK);
  EXPECT_EQ(committed.position[2], 3.0f);
  EXPECT_EQ(committed.top[1], -1.0f);
  // The rolloff factor ends at 10, and the distance factor must be above zero; both calls lie just
  // outside their ranges.
  EXPECT_EQ(listener->SetRolloffFactor(11, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
  EXPECT_EQ(listener->SetDistanceFactor(0, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
  // The listener shares its count with the primary buffer: the two references left are those of
  // the two create() calls, which TearDown drops.
  EXPECT_EQ(listener->Release(), 2u);
}

// Stands outside the fixture because SetUp would already have asked for the priority level. It
// therefore makes, releases and resets everything itself, the primary buffer before the device.
TEST(RecordingSoundLevel, ThePrimaryFormatNeedsThePriorityLevel) {
  dsoundTestControl().backend = eDSoundBackend::kRecording;
  IDirectSound8* device = nullptr;
  ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
  ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
  DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, GUID_NULL};
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(device->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
  EXPECT_EQ(primary->SetFormat(&kStereo16), DSERR_PRIOLEVELNEEDED);
  primary->Release();
  EXPECT_EQ(device->Release(), 0u);
  resetDSoundTestControl();
}

TEST_F(RecordingSound, LocksWrapAndUnlocksReachTheVoice) {
  IDirectSoundBuffer* ring = buffer(kRing, 1000, kMono16);
  void* audio1 = nullptr;
  void* audio2 = nullptr;
  DWORD bytes1 = 0;
  DWORD bytes2 = 0;
  // 400 bytes from offset 800 pass the end of a 1000-byte buffer: the first part covers 800 to
  // 999, the second 0 to 199.
  ASSERT_EQ(ring->Lock(800, 400, &audio1, &bytes1, &audio2, &bytes2, 0), DS_OK);
  EXPECT_EQ(bytes1, 200u);
  EXPECT_EQ(bytes2, 200u);
  // Both parts point into one block, so their distance is the lock offset.
  EXPECT_EQ(static_cast<uint8_t*>(audio1) - static_cast<uint8_t*>(audio2), 800);
  std::memset(audio1, 0x11, bytes1);
  std::memset(audio2, 0x22, bytes2);
  ASSERT_EQ(ring->Unlock(audio1, bytes1, audio2, bytes2), DS_OK);
  const cRecordedVoice& voice = *dsoundRecordedVoice(ring);
  // Each of the two parts handed to Unlock counts as a write. Byte 200 is the first one after the
  // wrapped part and must still be zero.
  EXPECT_EQ(voice.writes, 2u);
  EXPECT_EQ(voice.data->bytes[999], 0x11);
  EXPECT_EQ(voice.data->bytes[0], 0x22);
  EXPECT_EQ(voice.data->bytes[200], 0x00);
  // Out of range, and pointers that are not the buffer's.
  EXPECT_EQ(ring->Lock(1000, 4, &audio1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  // The offset must lie below the size, and the length must not exceed it: 1000 and 1001 are the
  // first values refused.
  EXPECT_EQ(ring->Lock(0, 1001, &audio1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  uint8_t foreign[8];
  EXPECT_EQ(ring->Unlock(foreign, 8, nullptr, 0), DSERR_INVALIDPARAM);
  // With this flag the byte count is ignored: 0 is passed and the full 1000 come back.
  ASSERT_EQ(ring->Lock(0, 0, &audio1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(bytes1, 1000u);
  // The play cursor is the test's; the write cursor follows it on this backend.
  dsoundRecordedVoice(ring)->playCursor = 600;
  DWORD play = 0;
  DWORD write = 0;
  ASSERT_EQ(ring->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 600u);
}

TEST_F(RecordingSound, DuplicatesShareTheBytesAndKeepTheirOwnState) {
  IDirectSoundBuffer* original = buffer(k3D);
  // Set before duplicating, because the copy takes over the volume the original has at that
  // moment.
  ASSERT_EQ(original->SetVolume(-669), DS_OK);
  IDirectSoundBuffer* copy = duplicate(original);
  const cRecordedVoice& first = *dsoundRecordedVoice(original);
  const cRecordedVoice& second = *dsoundRecordedVoice(copy);
  // Compares the pointers, not the contents: both voices hold the same block of samples.
  EXPECT_EQ(first.data, second.data);
  EXPECT_EQ(second.volume, -669);
  ASSERT_EQ(copy->Play(0, 0, DSBPLAY_TERMINATEBY_TIME), DS_OK);
  EXPECT_TRUE(second.playing);
  EXPECT_FALSE(first.playing);
  DWORD status = 0;
  ASSERT_EQ(copy->GetStatus(&status), DS_OK);
  // The buffer was made with a deferred location, so a location is reported just while it plays;
  // once stopped, the status is 0.
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOCSOFTWARE);
  // The end of a one-shot play, as the mixer would report it.
  dsoundRecordedVoice(copy)->playing = false;
  ASSERT_EQ(copy->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
  // Ring buffers and the primary buffer cannot be duplicated.
  IDirectSoundBuffer* ring = buffer(kRing, 1000, kMono16);
  IDirectSoundBuffer* none = reinterpret_cast<IDirectSoundBuffer*>(1);
  EXPECT_EQ(mDevice->DuplicateSoundBuffer(ring, &none), DSERR_INVALIDCALL);
  EXPECT_EQ(none, nullptr);
}

TEST_F(RecordingSound, VolumesPlayFlagsAndPositionsAreChecked) {
  IDirectSoundBuffer* sample = buffer(k2D, 400);
  // The valid range runs from DSBVOLUME_MIN (-10000) to 0, both included, so the calls try one
  // step beyond each end and then the lower limit itself.
  EXPECT_EQ(sample->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);
  EXPECT_EQ(sample->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(sample->SetVolume(-10000), DS_OK);
  LONG volume = 0;
  EXPECT_EQ(sample->GetVolume(&volume), DS_OK);
  EXPECT_EQ(volume, -10000);
  // Made without DSBCAPS_CTRLVOLUME, so even a volume within the range is refused.
  IDirectSoundBuffer* plain = buffer(DSBCAPS_LOCSOFTWARE, 400);
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  // Termination flags need a deferred location.
  EXPECT_EQ(plain->Play(0, 0, DSBPLAY_TERMINATEBY_TIME), DSERR_INVALIDPARAM);
  // The first argument of Play is reserved and must be 0.
  EXPECT_EQ(plain->Play(1, 0, 0), DSERR_INVALIDPARAM);
  // The last byte of a 400-byte buffer is 399, so 400 is the first position refused.
  EXPECT_EQ(sample->SetCurrentPosition(400), DSERR_INVALIDPARAM);
  // Positions fall on whole frames.
  EXPECT_EQ(sample->SetCurrentPosition(101), DS_OK);
  EXPECT_EQ(dsoundRecordedVoice(sample)->playCursor, 100u);
  // Setting a format belongs to the primary buffer; on a secondary one the call itself is invalid.
  EXPECT_EQ(sample->SetFormat(&kMono16), DSERR_INVALIDCALL);
}

TEST_F(RecordingSound, OnlyThreeDBuffersHaveTheThreeDInterfaceAndItsDeferredSettings) {
  IDirectSoundBuffer* flat = buffer(k2D);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(flat->QueryInterface(IID_IDirectSound3DBuffer, &none), DSERR_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  IDirectSoundBuffer* positioned = buffer(k3D);
  IDirectSound3DBuffer* spatial = nullptr;
  ASSERT_EQ(positioned->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&spatial)), DS_OK);
  const cRecordedVoice& voice = *dsoundRecordedVoice(positioned);
  // An immediate setting reaches the recorded voice at once, while the deferred position below
  // stays at 0 until the commit.
  EXPECT_EQ(spatial->SetMinDistance(25, DS3D_IMMEDIATE), DS_OK);
  EXPECT_EQ(voice.settings3D.minDistance, 25.0f);
  EXPECT_EQ(spatial->SetPosition(5, 6, 7, DS3D_DEFERRED), DS_OK);
  EXPECT_EQ(voice.settings3D.position[0], 0.0f);
  EXPECT_EQ(spatial->SetMinDistance(0, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
  // The modes are numbered 0 to 2, so 3 is the first invalid one.
  EXPECT_EQ(spatial->SetMode(3, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
  // The listener's commit applies the buffer's deferred settings.
  IDirectSoundBuffer* primary = nullptr;
  // The listener is obtained from a primary buffer with 3D control, so one is needed even though
  // the settings belong to another buffer.
  ASSERT_EQ(create(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, nullptr, &primary), DS_OK);
  IDirectSound3DListener* listener = nullptr;
  ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), DS_OK);
  ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
  EXPECT_EQ(voice.settings3D.position[2], 7.0f);
  listener->Release();
  spatial->Release();
}

TEST_F(RecordingSound, AFailingCallChangesNothing) {
  IDirectSoundBuffer* sample = buffer(k2D);
  // The hook is asked about a call by name: any result but DS_OK becomes the call's own result,
  // and the call has no effect.
  mLog->resultHook = [](const cDSCall& call) {
    return call.name == "Buffer::Play" || call.name == "DuplicateSoundBuffer" ? DSERR_ALLOCATED : DS_OK;
  };
  EXPECT_EQ(sample->Play(0, 0, 0), DSERR_ALLOCATED);
  EXPECT_FALSE(dsoundRecordedVoice(sample)->playing);
  IDirectSoundBuffer* none = nullptr;
  EXPECT_EQ(mDevice->DuplicateSoundBuffer(sample, &none), DSERR_ALLOCATED);
  EXPECT_EQ(none, nullptr);
  // A call refused by the hook is still logged.
  EXPECT_EQ(mLog->count("Buffer::Play"), 1u);
}

TEST(DirectSoundCreate, FailsWithoutADeviceAsTheControlSays) {
  dsoundTestControl().backend = eDSoundBackend::kRecording;
  // Makes creation itself fail. The dummy pointer must come back as null, so there is no device to
  // release, but the global control still has to be reset.
  dsoundTestControl().createResult = DSERR_NODRIVER;
  IDirectSound8* device = reinterpret_cast<IDirectSound8*>(1);
  EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(device, nullptr);
  resetDSoundTestControl();
}

}  // namespace
