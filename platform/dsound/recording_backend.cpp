// The recording backend: no mixer. Each voice keeps what it was told; its play cursor and the end of its
// play are the test's to move (test_control.h).
#include "platform/dsound/backend.h"
#include "platform/dsound/test_control.h"

namespace dsound_layer {

namespace {

// Replaces sound output with bookkeeping: calls on a voice are written into its cRecordedVoice,
// and status and position are answered from that same record. The backend gives out one such voice
// per request and keeps a single copy of the listener settings. Since recorded() hands out the
// live record, a test that clears playing or moves playCursor there changes what the next query
// returns.
class cRecordingVoice final : public cVoice {
 public:
  explicit cRecordingVoice(std::shared_ptr<cBufferData> data) : mData(std::move(data)) {
    // This raw pointer stays valid for the voice's life because mData shares ownership of the same
    // data.
    mRecord.data = mData.get();
  }

  void written(DWORD, DWORD) override { ++mRecord.writes; }
  void setVolume(LONG volume) override { mRecord.volume = volume; }
  void set3D(const c3DSettings& settings) override { mRecord.settings3D = settings; }
  bool acquire(DWORD) override { return mRecord.acquired = true; }
  bool play(DWORD playFlags) override {
    mRecord.acquired = true;
    mRecord.playing = true;
    mRecord.playFlags = playFlags;
    return true;
  }
  void stop() override { mRecord.playing = false; }
  DWORD status() override {
    // stop() leaves playFlags as they were, so a stopped voice must return before the looping flag
    // is looked at.
    if (!mRecord.playing) return 0;
    DWORD status = DSBSTATUS_PLAYING;
    if (mRecord.playFlags & DSBPLAY_LOOPING) status |= DSBSTATUS_LOOPING;
    if (mData->flags & DSBCAPS_LOCDEFER) status |= DSBSTATUS_LOCSOFTWARE;
    return status;
  }
  void position(DWORD& playCursor, DWORD& writeCursor) override {
    const auto size = static_cast<DWORD>(mData->bytes.size());
    // The record may hold a cursor past the end, as setPosition stores it unwrapped: 2500 in a
    // 1000-byte buffer reads as 500.
    playCursor = mRecord.playCursor % size;
    writeCursor = playCursor;
  }
  void setPosition(DWORD position) override { mRecord.playCursor = position; }
  cRecordedVoice* recorded() override { return &mRecord; }

 private:
  std::shared_ptr<cBufferData> mData;
  cRecordedVoice mRecord;
};

class cRecordingBackend final : public cSoundBackend {
 public:
  std::unique_ptr<cVoice> createVoice(std::shared_ptr<cBufferData> data) override {
    return std::make_unique<cRecordingVoice>(std::move(data));
  }
  void setListener(const cListenerSettings& settings) override { mListener = settings; }
  bool isRecording() const override { return true; }
  const cListenerSettings* recordedListener() const override { return &mListener; }

 private:
  cListenerSettings mListener;
};

}  // namespace

std::unique_ptr<cSoundBackend> createRecordingBackend() { return std::make_unique<cRecordingBackend>(); }

}  // namespace dsound_layer
