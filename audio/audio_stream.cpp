#include "audio/audio_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "audio/audio_source.h"
#include "audio/sound_manager.h"
#include "core/timer.h"

namespace {

constexpr uint32_t kRefillPeriodMs = 1500;
constexpr uint32_t kBufferSeconds = 4;
// A hole in the data (a lost page) is skipped this many times in one refill; any other decoding error, or
// more holes, ends the stream.
constexpr int kHoleRetries = 16;

}  // namespace

cAudioStream::cAudioStream() : mCallbacks{readCallback, seekCallback, closeCallback, tellCallback} {}

cAudioStream::~cAudioStream() {
  if (mPlaying) stop();
  if (mOpened) ov_clear(&mVorbis);
  mFile.close();
}

bool cAudioStream::load(const wchar_t* name, bool) {
  if (!kSoundManager.mEnabled || kSoundManager.mDevice == nullptr) return false;
  if (!mFile.openForRead(name)) return false;
  if (ov_open_callbacks(&mFile, &mVorbis, nullptr, 0, mCallbacks) != 0) return false;
  mOpened = true;
  mInfo = ov_info(&mVorbis, -1);
  mComment = ov_comment(&mVorbis, -1);
  if (mInfo == nullptr || mInfo->channels < 1 || mInfo->rate < 1) return false;
  const auto channels = static_cast<uint32_t>(mInfo->channels);
  const auto rate = static_cast<uint64_t>(mInfo->rate);
  const uint32_t align = channels * 2;
  // Formats the layer refuses (more than two channels, odd rates) fail the buffer, not the arithmetic.
  const uint64_t bytesPerSecond = std::min<uint64_t>(rate * align, UINT32_MAX / kBufferSeconds);
  const WAVEFORMATEX format{WAVE_FORMAT_PCM,
                            static_cast<WORD>(std::min<uint32_t>(channels, 0xFFFF)),
                            static_cast<DWORD>(std::min<uint64_t>(rate, UINT32_MAX)),
                            static_cast<DWORD>(bytesPerSecond),
                            static_cast<WORD>(std::min<uint32_t>(align, 0xFFFF)),
                            16,
                            0};
  mBufferSize = static_cast<uint32_t>(bytesPerSecond * kBufferSeconds);
  if (!createBuffer(format, mBufferSize,
                    DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE))
    return false;
  mFillState = 0;
  return true;
}

void cAudioStream::fill() {
  if (mBuffer == nullptr || mEnded) return;
  const DWORD half = mBufferSize / 2;
  DWORD cursor = 0;
  switch (mFillState) {
    case 0:
      mFillState = 1;
      decodeInto(0, mBufferSize);
      return;
    case 1:
      if (FAILED(mBuffer->GetCurrentPosition(&cursor, nullptr)) || cursor <= half) return;
      mFillState = 2;
      decodeInto(0, half);
      return;
    default:
      if (FAILED(mBuffer->GetCurrentPosition(&cursor, nullptr)) || cursor >= half) return;
      mFillState = 1;
      decodeInto(half, mBufferSize - half);
      return;
  }
}

void cAudioStream::decodeInto(DWORD offset, DWORD bytes) {
  void* audio = nullptr;
  DWORD locked = 0;
  if (FAILED(mBuffer->Lock(offset, bytes, &audio, &locked, nullptr, nullptr, 0))) return;
  char* out = static_cast<char*>(audio);
  DWORD done = 0;
  int holes = 0;
  bool ended = false;
  while (done < locked) {
    int bitstream = 0;
    const long got = ov_read(&mVorbis, out + done, static_cast<int>(std::min<DWORD>(locked - done, INT_MAX)),
                             0, 2, 1, &bitstream);
    if (got > 0) {
      done += static_cast<DWORD>(got);
    } else if (got == OV_HOLE && ++holes <= kHoleRetries) {
      continue;
    } else {
      ended = true;
      break;
    }
  }
  if (ended) {
    // The rest of the region is silence, and the play ends when the cursor reaches it, so the last
    // seconds of the file are heard instead of being cut at this refill.
    std::memset(out + done, 0, locked - done);
    mEnded = true;
    mEndRegionStart = offset;
    mEndRegionEnd = offset + locked;
    mEndOffset = offset + done;
    mCursorInEndRegion = false;
  }
  mBuffer->Unlock(audio, locked, nullptr, 0);
}

void cAudioStream::watchForEnd() {
  DWORD cursor = 0;
  if (FAILED(mBuffer->GetCurrentPosition(&cursor, nullptr))) return;
  const bool inside = cursor >= mEndRegionStart && cursor < mEndRegionEnd;
  if (!mCursorInEndRegion) {
    // The end was decoded ahead of the cursor; wait until the cursor comes to its region.
    if (!inside) return;
    mCursorInEndRegion = true;
    mLastCursor = cursor;
  }
  // Past the last decoded byte, or out of the region (or round the ring) between two looks.
  if (!inside || cursor < mLastCursor || cursor >= mEndOffset) {
    stop();
    return;
  }
  mLastCursor = cursor;
}

void cAudioStream::update() {
  if (mBuffer == nullptr || !mPlaying) return;
  if (mEnded) {
    watchForEnd();
    return;
  }
  const uint32_t now = kTimer.getTime();
  if (now - mLastRefill < kRefillPeriodMs) return;
  mLastRefill = now;
  fill();
}

void cAudioStream::play() {
  if (mPlaying) return;
  mPlaying = 1;
  mLastRefill = kTimer.getTime();
  if (mBuffer == nullptr) return;
  fill();
  mBuffer->Play(0, 0, DSBPLAY_LOOPING);
}

void cAudioStream::stop() {
  if (!mPlaying) return;
  mPlaying = 0;
  if (mBuffer != nullptr) mBuffer->Stop();
}

void cAudioStream::setVolume(float volume) {
  if (mBuffer != nullptr) mBuffer->SetVolume(soundVolume(volume));
}

size_t cAudioStream::readCallback(void* buffer, size_t size, size_t count, void* file) {
  if (size == 0 || count == 0) return 0;
  const size_t wanted = count > UINT32_MAX / size ? UINT32_MAX : size * count;
  return static_cast<cFile*>(file)->read(buffer, static_cast<uint32_t>(wanted));
}

// vorbisfile takes -1 as a failed seek.
int cAudioStream::seekCallback(void* file, ogg_int64_t offset, int origin) {
  auto* stream = static_cast<cFile*>(file);
  if (!stream->isOpen()) return -1;
  stream->seek(static_cast<int32_t>(offset), origin);
  return 0;
}

int cAudioStream::closeCallback(void* file) {
  static_cast<cFile*>(file)->close();
  return 1;
}

long cAudioStream::tellCallback(void* file) {
  auto* stream = static_cast<cFile*>(file);
  return stream->isOpen() ? static_cast<long>(stream->tell()) : -1;
}
