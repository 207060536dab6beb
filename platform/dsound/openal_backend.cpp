// The OpenAL Soft backend. Static buffers become one OpenAL buffer at Unlock, shared by their duplicates;
// each playing buffer holds an OpenAL source, taken from a pool whose size is the context's source limit.
// Ring buffers stay in memory and feed their source through a short queue of small OpenAL buffers, topped
// up by a pump (a thread every 10 ms, or the loopback device's rendering). DirectSound's left-handed
// positions become OpenAL's right-handed ones by negating z.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/dsound/backend.h"

namespace dsound_layer {

namespace {

constexpr float kSpeedOfSound =
    343.3f;  // metres per second; DirectSound's distance factor is metres per unit
constexpr unsigned kStreamChunks = 4;
constexpr unsigned kChunksPerSecond = 20;  // 50 ms each: about 200 ms queued ahead of the play cursor
// 10 ms at the loopback device's 44100 Hz, which matches the period of the pump thread.
constexpr unsigned kLoopbackPumpFrames = 441;
constexpr unsigned kDefaultSourceLimit = 256;
constexpr auto kPumpPeriod = std::chrono::milliseconds(10);

// One OpenAL device and context may exist at a time: the context is current for the whole process.
std::atomic<bool> gDeviceOpen{false};

// Two channel counts and two sample sizes cover everything checkFormat lets through, so there is
// no failure case.
ALenum alFormatOf(const WAVEFORMATEX& format) {
  if (format.wBitsPerSample == 8) return format.nChannels == 2 ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
  return format.nChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// Hundredths of a decibel to an amplitude factor: -669 gives 0.463.
float gainOf(LONG volume) {
  // The bottom of the range means silence; the formula alone would still leave a factor of 0.00001
  // at -10000.
  return volume <= DSBVOLUME_MIN ? 0.0f : std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

// An OpenAL buffer shared by a static buffer's duplicates; deleted with its last holder.
struct cAlBuffer {
  ALuint id = 0;
  ~cAlBuffer() {
    if (id != 0) alDeleteBuffers(1, &id);
  }
};

class cAlBackend;

// A secondary buffer's voice. All state is guarded by the backend's lock.
class cAlVoice : public cVoice {
 public:
  cAlVoice(cAlBackend& backend, std::shared_ptr<cBufferData> data);
  ~cAlVoice() override;

  void written(DWORD offset, DWORD size) override;
  void setVolume(LONG volume) override;
  void set3D(const c3DSettings& settings) override;
  bool acquire(DWORD playFlags) override;
  bool play(DWORD playFlags) override;
  void stop() override;
  DWORD status() override;
  void position(DWORD& playCursor, DWORD& writeCursor) override;
  void setPosition(DWORD position) override;

  // With the backend's lock held.
  bool holdsSource() const { return mSource != 0; }
  // More than a query: it pumps the voice and notices a play that has ended, which may change
  // mPlaying and mPosition.
  bool playingLocked();
  bool stealable();
  float secondsLeftLocked();
  // Stops and gives the source back; terminated marks a voice whose play another voice took over.
  ALuint releaseSource(bool terminated);
  void applyRolloff(float rolloff);
  void applyGain();
  virtual void pumpLocked() {}

 protected:
  virtual bool startLocked(DWORD playFlags);
  virtual void haltLocked();
  virtual DWORD cursorLocked();
  virtual void moveLocked(DWORD position);
  DWORD size() const { return static_cast<DWORD>(mData->bytes.size()); }
  void applySettings();
  // The buffer's bytes become the OpenAL buffer its duplicates share.
  void uploadLocked();

  cAlBackend& mBackend;
  std::shared_ptr<cBufferData> mData;
  // 0 while the voice holds no source. Holding one does not mean playing: a stopped voice keeps
  // its source until another voice needs it.
  ALuint mSource = 0;
  // Keeps the attached OpenAL buffer alive after an Unlock has put a newer one into the shared
  // data.
  std::shared_ptr<cAlBuffer> mBound;
  LONG mVolume = DSBVOLUME_MAX;
  c3DSettings m3D;
  // May lag behind OpenAL, which ends a one-shot by itself; playingLocked and the pump bring it up
  // to date.
  bool mPlaying = false;
  bool mLooping = false;
  bool mTerminated = false;
  bool mMuted = false;
  DWORD mPosition = 0;  // the play position while not playing
};

// A ring buffer's voice: the buffer's bytes are copied chunk by chunk into queued OpenAL buffers.
class cAlStreamVoice final : public cAlVoice {
 public:
  cAlStreamVoice(cAlBackend& backend, std::shared_ptr<cBufferData> data);
  ~cAlStreamVoice() override;
  // There is nothing to upload: queueChunks reads the ring's bytes when it fills a chunk.
  void written(DWORD, DWORD) override {}
  void pumpLocked() override;
  void position(DWORD& playCursor, DWORD& writeCursor) override;

 protected:
  bool startLocked(DWORD playFlags) override;
  void haltLocked() override;
  DWORD cursorLocked() override;
  void moveLocked(DWORD position) override;

 private:
  void unqueueProcessed();
  void queueChunks();

  std::deque<ALuint> mFreeChunks;
  std::deque<std::pair<ALuint, DWORD>> mQueued;  // OpenAL buffer and its bytes, oldest first
  // Every chunk buffer of this voice, free or queued, kept for the final delete.
  std::vector<ALuint> mChunkIds;
  DWORD mChunkBytes;
  DWORD mPlayBase = 0;  // ring offset of the first queued byte
  // While the voice plays, mPlayBase plus the bytes in mQueued equals mFeed, modulo the ring size.
  // The play cursor is derived from the one end and the write cursor from the other.
  DWORD mFeed = 0;      // ring offset of the next byte to queue
  // Set when a play without looping has queued its last byte; the queued chunks still have to
  // sound before the play is over.
  bool mFeedEnded = false;
  // OpenAL takes a chunk as one contiguous block, so a chunk that wraps round the ring is joined
  // here first.
  std::vector<uint8_t> mScratch;
};

class cAlBackend final : public cSoundBackend {
 public:
  cAlBackend(ALCdevice* device, ALCcontext* context, bool loopback, unsigned sourceLimit);
  ~cAlBackend() override;

  std::unique_ptr<cVoice> createVoice(std::shared_ptr<cBufferData> data) override;
  void setListener(const cListenerSettings& settings) override;
  bool renderLoopback(int16_t* out, uint32_t frames) override;
  uint32_t underruns() const override { return mUnderruns.load(); }

  // With the lock held.
  void add(cAlVoice* voice) { mVoices.push_back(voice); }
  void remove(cAlVoice* voice);
  ALuint takeSource(cAlVoice* taker, bool mayTerminate);
  void giveBack(ALuint source) { mFreeSources.push_back(source); }
  const cListenerSettings& listener() const { return mListener; }
  void countUnderrun() { ++mUnderruns; }
  std::mutex& lock() { return mLock; }

 private:
  void pumpAll();
  void pumpThread();

  ALCdevice* mDevice;
  ALCcontext* mContext;
  bool mLoopback;
  LPALCRENDERSAMPLESSOFT mRender = nullptr;
  std::mutex mLock;
  // Plain pointers: each voice takes itself out in its destructor, under the lock.
  std::vector<cAlVoice*> mVoices;
  std::vector<ALuint> mFreeSources;
  // Counts the sources created so far, both those held by voices and those in mFreeSources.
  unsigned mSourceCount = 0;
  unsigned mSourceLimit;
  cListenerSettings mListener;
  std::atomic<uint32_t> mUnderruns{0};
  std::condition_variable mWake;
  bool mQuit = false;
  std::thread mPump;
};

// Voices.

cAlVoice::cAlVoice(cAlBackend& backend, std::shared_ptr<cBufferData> data)
    : mBackend(backend), mData(std::move(data)) {}

// Virtual calls made here reach this class's versions, since any derived part is already gone. A
// stream voice therefore gives up its source in its own destructor, and this one then finds
// nothing left to release.
cAlVoice::~cAlVoice() {
  std::lock_guard guard(mBackend.lock());
  if (mSource != 0) mBackend.giveBack(releaseSource(false));
  mBackend.remove(this);
}

void cAlVoice::written(DWORD, DWORD) {
  std::lock_guard guard(mBackend.lock());
  // The region is ignored and the whole buffer is uploaded again, so an Unlock with two regions
  // uploads twice.
  uploadLocked();
}

void cAlVoice::uploadLocked() {
  // A partial frame at the end is dropped: 10 bytes of 16-bit stereo give 2 frames, or 8 bytes.
  const DWORD frames = size() / mData->frameBytes();
  // A new OpenAL buffer is made each time because one attached to a source cannot be refilled.
  // Sources already playing keep the old one, and startLocked picks up the new one.
  auto buffer = std::make_shared<cAlBuffer>();
  // OpenAL keeps an error until it is read, so an older one must be cleared before the result of
  // the next call can be judged.
  alGetError();
  alGenBuffers(1, &buffer->id);
  if (alGetError() != AL_NO_ERROR) {
    // The id is zeroed so that the destructor deletes nothing, and any earlier upload stays in
    // use.
    buffer->id = 0;
    return;
  }
  alBufferData(buffer->id, alFormatOf(mData->format), mData->bytes.data(),
               static_cast<ALsizei>(frames * mData->frameBytes()),
               static_cast<ALsizei>(mData->format.nSamplesPerSec));
  mData->mixerCopy = std::move(buffer);
}

void cAlVoice::setVolume(LONG volume) {
  std::lock_guard guard(mBackend.lock());
  mVolume = volume;
  // Without a source the value just waits in mVolume; play and acquire apply all settings once
  // they have one.
  if (mSource != 0) applyGain();
}

void cAlVoice::set3D(const c3DSettings& settings) {
  std::lock_guard guard(mBackend.lock());
  m3D = settings;
  if (mSource != 0) applySettings();
}

void cAlVoice::applyGain() {
  bool muted = false;
  // OpenAL's clamped distance model stops attenuating at the maximum distance but does not go
  // silent there, so muting beyond it is done through the gain.
  if ((mData->flags & DSBCAPS_MUTE3DATMAXDISTANCE) && mData->is3D() && m3D.mode != DS3DMODE_DISABLE) {
    const float* at = m3D.position;
    // A head-relative position is already measured from the listener, so nothing is subtracted
    // from it.
    const float* from = m3D.mode == DS3DMODE_HEADRELATIVE ? nullptr : mBackend.listener().position;
    float squared = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float d = at[i] - (from ? from[i] : 0.0f);
      squared += d * d;
    }
    // Squares are compared to avoid the root. With a maximum of 10, a sound at (6, 8, 0) from the
    // listener gives 100 and is still heard; at (6, 8, 1) it gives 101 and is muted.
    muted = squared > m3D.maxDistance * m3D.maxDistance;
  }
  mMuted = muted;
  alSourcef(mSource, AL_GAIN, muted ? 0.0f : gainOf(mVolume));
}

void cAlVoice::applyRolloff(float rolloff) {
  if (mData->is3D() && m3D.mode != DS3DMODE_DISABLE) alSourcef(mSource, AL_ROLLOFF_FACTOR, rolloff);
}

void cAlVoice::applySettings() {
  if (mData->is3D() && m3D.mode != DS3DMODE_DISABLE) {
    alSourcei(mSource, AL_SOURCE_RELATIVE, m3D.mode == DS3DMODE_HEADRELATIVE ? AL_TRUE : AL_FALSE);
    alSource3f(mSource, AL_POSITION, m3D.position[0], m3D.position[1], -m3D.position[2]);
    alSourcef(mSource, AL_REFERENCE_DISTANCE, m3D.minDistance);
    alSourcef(mSource, AL_MAX_DISTANCE, m3D.maxDistance);
    // OpenAL has the rolloff per source and DirectSound per listener, so the listener's value is
    // copied to each 3D source here, and again by setListener when it changes.
    alSourcef(mSource, AL_ROLLOFF_FACTOR, mBackend.listener().rolloffFactor);
  } else {
    // 2D buffers (and disabled 3D) sound at the listener, whatever its distance.
    alSourcei(mSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(mSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(mSource, AL_ROLLOFF_FACTOR, 0.0f);
  }
  applyGain();
}

bool cAlVoice::acquire(DWORD playFlags) {
  std::lock_guard guard(mBackend.lock());
  // Of the terminate flags, only the one by time permits ending another voice's play. The source
  // obtained is not reserved: while this voice is idle, takeSource may pass it on to another.
  if (mSource == 0) mSource = mBackend.takeSource(this, (playFlags & DSBPLAY_TERMINATEBY_TIME) != 0);
  if (mSource != 0) applySettings();
  return mSource != 0;
}

bool cAlVoice::play(DWORD playFlags) {
  std::lock_guard guard(mBackend.lock());
  mLooping = (playFlags & DSBPLAY_LOOPING) != 0;
  if (playingLocked()) {
    // Playing again changes only the looping.
    alSourcei(mSource, AL_LOOPING, mLooping ? AL_TRUE : AL_FALSE);
    return true;
  }
  // Ring buffers mix in software and may always take a voice from a one-shot.
  const bool mayTerminate = (playFlags & DSBPLAY_TERMINATEBY_TIME) || mData->isRing();
  if (mSource == 0) mSource = mBackend.takeSource(this, mayTerminate);
  if (mSource == 0) return false;
  applySettings();
  // Cleared only once a source is held, so a voice that was cut off and fails to restart still
  // reports that it was terminated.
  mTerminated = false;
  return startLocked(playFlags);
}

bool cAlVoice::startLocked(DWORD) {
  // A buffer never unlocked plays the silence it was made with.
  if (mData->mixerCopy == nullptr) uploadLocked();
  auto current = std::static_pointer_cast<cAlBuffer>(mData->mixerCopy);
  if (current == nullptr || current->id == 0) return false;
  // The source is stopped first because its buffer cannot be changed while it plays. Only after
  // the new buffer is attached is mBound replaced, which may delete the old one; OpenAL refuses to
  // delete an attached buffer.
  if (current != mBound) {
    alSourceStop(mSource);
    alSourcei(mSource, AL_BUFFER, static_cast<ALint>(current->id));
    mBound = std::move(current);
  }
  alSourcei(mSource, AL_LOOPING, mLooping ? AL_TRUE : AL_FALSE);
  // The source is not playing here, so the offset takes effect with the play that follows. This
  // resumes after a stop and honours a position set in between.
  alSourcei(mSource, AL_BYTE_OFFSET, static_cast<ALint>(mPosition));
  alSourcePlay(mSource);
  mPlaying = true;
  return true;
}

void cAlVoice::stop() {
  std::lock_guard guard(mBackend.lock());
  if (!playingLocked()) return;
  // The cursor must be read before the halt, since a stopped OpenAL source reports offset 0.
  mPosition = cursorLocked();
  haltLocked();
}

void cAlVoice::haltLocked() {
  alSourceStop(mSource);
  mPlaying = false;
}

bool cAlVoice::playingLocked() {
  if (!mPlaying || mSource == 0) return false;
  // For a ring buffer this may find that the play has ended, so mPlaying is tested again
  // afterwards.
  pumpLocked();
  if (!mPlaying) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(mSource, AL_SOURCE_STATE, &state);
  // A ring buffer's source also stops when its queue runs dry, which is not an end; pumpLocked
  // deals with that case.
  if (state == AL_STOPPED && !mData->isRing()) {
    // A one-shot play reached its end: the next play starts from the beginning.
    mPlaying = false;
    mPosition = 0;
  }
  return mPlaying;
}

DWORD cAlVoice::status() {
  std::lock_guard guard(mBackend.lock());
  if (!playingLocked()) return mTerminated ? DSBSTATUS_TERMINATED : 0;
  DWORD status = DSBSTATUS_PLAYING;
  if (mLooping) status |= DSBSTATUS_LOOPING;
  if (mData->flags & DSBCAPS_LOCDEFER) status |= DSBSTATUS_LOCSOFTWARE;
  return status;
}

DWORD cAlVoice::cursorLocked() {
  ALint offset = 0;
  alGetSourcei(mSource, AL_BYTE_OFFSET, &offset);
  const DWORD at = static_cast<DWORD>(std::max(offset, 0)) % size();
  // Rounded down to a whole frame so that a later resume starts on a frame boundary.
  return at - at % mData->frameBytes();
}

void cAlVoice::position(DWORD& playCursor, DWORD& writeCursor) {
  std::lock_guard guard(mBackend.lock());
  playCursor = playingLocked() ? cursorLocked() : mPosition;
  // A static buffer is handed to OpenAL whole, so no part of it is waiting to be fed and both
  // cursors are the same.
  writeCursor = playCursor;
}

void cAlVoice::setPosition(DWORD position) {
  std::lock_guard guard(mBackend.lock());
  if (playingLocked()) {
    moveLocked(position);
  } else {
    mPosition = position;
  }
}

void cAlVoice::moveLocked(DWORD position) {
  alSourcei(mSource, AL_BYTE_OFFSET, static_cast<ALint>(position));
}

// Looping sounds and ring buffers have no foreseeable end, so only a one-shot that is playing may
// be cut off.
bool cAlVoice::stealable() { return !mData->isRing() && !mLooping && playingLocked(); }

float cAlVoice::secondsLeftLocked() {
  // Time and not bytes, so that formats compare fairly: 44100 bytes left are half a second at
  // 88200 bytes a second, but a full second at 44100.
  const DWORD left = size() - cursorLocked();
  return static_cast<float>(left) / static_cast<float>(mData->format.nAvgBytesPerSec);
}

// The caller must hold the lock and becomes the owner of the returned source: it either uses it
// for another voice or passes it to giveBack. The source comes back stopped and without a buffer.
ALuint cAlVoice::releaseSource(bool terminated) {
  if (mPlaying) haltLocked();
  alSourceStop(mSource);
  alSourcei(mSource, AL_BUFFER, 0);
  // Dropped only after the source has let go of the buffer, as this may be the last holder and
  // delete it.
  mBound.reset();
  const ALuint source = mSource;
  mSource = 0;
  mPlaying = false;
  if (terminated) {
    mTerminated = true;
    // A play that was cut off starts from the beginning next time, while a voice that was merely
    // idle keeps its position.
    mPosition = 0;
  }
  return source;
}

// Ring buffers.

cAlStreamVoice::cAlStreamVoice(cAlBackend& backend, std::shared_ptr<cBufferData> data)
    : cAlVoice(backend, std::move(data)) {
  const DWORD frame = mData->frameBytes();
  // A twentieth of a second, rounded down to whole frames: 16-bit stereo at 22050 Hz gives 88200 /
  // 20 = 4410, then 1102 frames or 4408 bytes.
  mChunkBytes = std::max<DWORD>(frame, mData->format.nAvgBytesPerSec / kChunksPerSecond / frame * frame);
  // A chunk may not be longer than the ring, because queueChunks wraps at most once while copying.
  mChunkBytes = std::min(mChunkBytes, size() - size() % frame);
  std::lock_guard guard(mBackend.lock());
  mChunkIds.resize(kStreamChunks);
  alGetError();
  alGenBuffers(kStreamChunks, mChunkIds.data());
  if (alGetError() != AL_NO_ERROR) {
    // An empty list marks the voice as unable to play: startLocked then answers false, which the
    // caller of Play sees as an error.
    mChunkIds.clear();
    return;
  }
  mFreeChunks.assign(mChunkIds.begin(), mChunkIds.end());
  mScratch.resize(mChunkBytes);
}

cAlStreamVoice::~cAlStreamVoice() {
  std::lock_guard guard(mBackend.lock());
  // Out of the pump's reach before anything of this voice goes.
  mBackend.remove(this);
  // The source lets go of its queue before the chunk buffers are deleted, since OpenAL refuses to
  // delete buffers that are still queued.
  if (mSource != 0) mBackend.giveBack(releaseSource(false));
  if (!mChunkIds.empty()) alDeleteBuffers(static_cast<ALsizei>(mChunkIds.size()), mChunkIds.data());
}

bool cAlStreamVoice::startLocked(DWORD) {
  if (mChunkIds.empty() || mChunkBytes == 0) return false;
  // Looping comes from mFeed wrapping round the ring. A source that looped would repeat its few
  // queued chunks and report none as processed.
  alSourcei(mSource, AL_LOOPING, AL_FALSE);
  mPlayBase = mFeed = mPosition;
  mFeedEnded = false;
  // The queue is filled before the source starts, as a source with an empty queue would stop at
  // once.
  queueChunks();
  alSourcePlay(mSource);
  mPlaying = true;
  return true;
}

void cAlStreamVoice::haltLocked() {
  alSourceStop(mSource);
  // Attaching buffer 0 to the stopped source empties its queue, played or not, so every queued
  // chunk can go back to the free list.
  alSourcei(mSource, AL_BUFFER, 0);
  for (const auto& [id, bytes] : mQueued) mFreeChunks.push_back(id);
  mQueued.clear();
  mPlaying = false;
}

void cAlStreamVoice::unqueueProcessed() {
  ALint processed = 0;
  alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && !mQueued.empty(); --processed) {
    ALuint id = 0;
    alSourceUnqueueBuffers(mSource, 1, &id);
    // OpenAL releases buffers in the order they were queued, so the front entry describes the one
    // just removed. The base moves past its bytes because OpenAL's offset counts from the oldest
    // buffer remaining in the queue.
    mPlayBase = (mPlayBase + mQueued.front().second) % size();
    mQueued.pop_front();
    mFreeChunks.push_back(id);
  }
}

void cAlStreamVoice::queueChunks() {
  while (!mFreeChunks.empty() && !mFeedEnded) {
    DWORD bytes = mChunkBytes;
    // Without looping the last chunk is cut at the end of the ring, where the play stops.
    if (!mLooping) bytes = std::min(bytes, size() - mFeed);
    if (bytes == 0) {
      mFeedEnded = true;
      break;
    }
    // The chunk may run past the end of the ring and on from its start.
    const DWORD first = std::min(bytes, size() - mFeed);
    // With a ring of 10000 bytes, chunks of 4408 and mFeed at 8816, 1184 bytes come from the end
    // and 3224 from the start, and mFeed becomes 3224. The copy fixes what will be heard: bytes
    // written later behind mFeed wait for the next round.
    std::memcpy(mScratch.data(), mData->bytes.data() + mFeed, first);
    std::memcpy(mScratch.data() + first, mData->bytes.data(), bytes - first);
    const ALuint id = mFreeChunks.front();
    mFreeChunks.pop_front();
    alBufferData(id, alFormatOf(mData->format), mScratch.data(), static_cast<ALsizei>(bytes),
                 static_cast<ALsizei>(mData->format.nSamplesPerSec));
    alSourceQueueBuffers(mSource, 1, &id);
    mQueued.emplace_back(id, bytes);
    mFeed += bytes;
    if (mLooping) {
      mFeed %= size();
    } else if (mFeed >= size()) {
      mFeedEnded = true;
    }
  }
}

void cAlStreamVoice::pumpLocked() {
  if (!mPlaying || mSource == 0) return;
  // Played chunks must be taken back first, since they are the ones queueChunks refills.
  unqueueProcessed();
  queueChunks();
  // The refill comes before this test, so an empty queue means that nothing is left to feed, not
  // that the pump was late.
  if (mQueued.empty()) {
    // A ring buffer played without looping ends at its last byte.
    mPlaying = false;
    mPosition = 0;
    alSourceStop(mSource);
    return;
  }
  ALint state = AL_PLAYING;
  alGetSourcei(mSource, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) {
    // The queue ran dry before the pump came back.
    if (state == AL_STOPPED) mBackend.countUnderrun();
    // A stopped source does not start again by itself when buffers are queued, so it has to be
    // played again for the new chunks to be heard.
    alSourcePlay(mSource);
  }
}

DWORD cAlStreamVoice::cursorLocked() {
  // The offset counts from the first buffer still in the queue.
  ALint offset = 0;
  alGetSourcei(mSource, AL_BYTE_OFFSET, &offset);
  // With a base of 8816, an offset of 2000 and a ring of 10000, the cursor is at 816.
  const DWORD at = (mPlayBase + static_cast<DWORD>(std::max(offset, 0))) % size();
  return at - at % mData->frameBytes();
}

void cAlStreamVoice::position(DWORD& playCursor, DWORD& writeCursor) {
  std::lock_guard guard(mBackend.lock());
  if (playingLocked()) {
    playCursor = cursorLocked();
    // Bytes before mFeed are already copied into the queue, so this is the first place where new
    // data will still be heard.
    writeCursor = mFeed % size();
  } else {
    playCursor = writeCursor = mPosition;
  }
}

void cAlStreamVoice::moveLocked(DWORD position) {
  // The queued chunks hold data from the old position, so they are thrown away and the queue is
  // filled again from the new one.
  haltLocked();
  mPosition = position;
  startLocked(mLooping ? DSBPLAY_LOOPING : 0);
}

// The backend.

cAlBackend::cAlBackend(ALCdevice* device, ALCcontext* context, bool loopback, unsigned sourceLimit)
    : mDevice(device), mContext(context), mLoopback(loopback), mSourceLimit(sourceLimit) {
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Sends the default listener to OpenAL before the pump thread exists and before there are
  // voices.
  setListener(mListener);
  if (mLoopback) {
    mRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(mDevice, "alcRenderSamplesSOFT"));
  } else {
    mPump = std::thread([this] { pumpThread(); });
  }
}

cAlBackend::~cAlBackend() {
  {
    std::lock_guard guard(mLock);
    // Set under the lock so that the pump cannot miss it between testing the flag and going to
    // sleep.
    mQuit = true;
  }
  mWake.notify_all();
  // The thread uses sources and voices, so it must have ended before anything is deleted.
  if (mPump.joinable()) mPump.join();
  // Sources still held by voices are not in this list, so the voices must be gone before the
  // backend, an order cBuffer's destructor keeps.
  if (!mFreeSources.empty()) alDeleteSources(static_cast<ALsizei>(mFreeSources.size()), mFreeSources.data());
  // A context has to stop being current before it is destroyed, and the device can be closed only
  // after its context is gone.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(mContext);
  alcCloseDevice(mDevice);
  gDeviceOpen = false;
}

std::unique_ptr<cVoice> cAlBackend::createVoice(std::shared_ptr<cBufferData> data) {
  std::unique_ptr<cAlVoice> voice;
  // The voice is built before the lock is taken, because the stream voice's constructor takes the
  // same non-recursive mutex.
  if (data->isRing()) {
    voice = std::make_unique<cAlStreamVoice>(*this, std::move(data));
  } else {
    voice = std::make_unique<cAlVoice>(*this, std::move(data));
  }
  // The pump sees only whole voices.
  std::lock_guard guard(mLock);
  add(voice.get());
  return voice;
}

void cAlBackend::remove(cAlVoice* voice) { std::erase(mVoices, voice); }

// Tries the cheapest way first: a free source, then a new one, then an idle voice's, and last a
// playing one's. Returns 0 when all of them fail; the lock must be held.
ALuint cAlBackend::takeSource(cAlVoice* taker, bool mayTerminate) {
  if (!mFreeSources.empty()) {
    const ALuint source = mFreeSources.back();
    mFreeSources.pop_back();
    return source;
  }
  if (mSourceCount < mSourceLimit) {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR) {
      ++mSourceCount;
      return source;
    }
    // OpenAL allows fewer sources than expected, so the limit drops to what exists and later calls
    // go straight to sharing.
    mSourceLimit = mSourceCount;
  }
  // A voice that holds a source it no longer plays gives it up.
  for (cAlVoice* voice : mVoices)
    if (voice != taker && voice->holdsSource() && !voice->playingLocked()) return voice->releaseSource(false);
  if (!mayTerminate) return 0;
  // Else the playing one-shot with the least time left is ended.
  cAlVoice* shortest = nullptr;
  // Strictly less is asked below, so of two voices with equal time left the earlier in the list is
  // taken.
  float shortestLeft = std::numeric_limits<float>::max();
  for (cAlVoice* voice : mVoices) {
    if (voice == taker || !voice->holdsSource() || !voice->stealable()) continue;
    const float left = voice->secondsLeftLocked();
    if (left < shortestLeft) {
      shortestLeft = left;
      shortest = voice;
    }
  }
  return shortest ? shortest->releaseSource(true) : 0;
}

void cAlBackend::setListener(const cListenerSettings& settings) {
  std::lock_guard guard(mLock);
  const bool rolloffChanged = settings.rolloffFactor != mListener.rolloffFactor;
  mListener = settings;
  alListener3f(AL_POSITION, settings.position[0], settings.position[1], -settings.position[2]);
  alListener3f(AL_VELOCITY, settings.velocity[0], settings.velocity[1], -settings.velocity[2]);
  const ALfloat orientation[6] = {settings.front[0], settings.front[1], -settings.front[2],
                                  settings.top[0],   settings.top[1],   -settings.top[2]};
  alListenerfv(AL_ORIENTATION, orientation);
  // OpenAL measures speed in position units, so the factor in metres per unit divides: at 0.3048
  // the speed of sound is about 1126 units a second.
  alSpeedOfSound(kSpeedOfSound / settings.distanceFactor);
  alDopplerFactor(settings.dopplerFactor);
  for (cAlVoice* voice : mVoices) {
    if (!voice->holdsSource()) continue;
    if (rolloffChanged) voice->applyRolloff(settings.rolloffFactor);
    // The gain is redone on every listener change, because muting beyond the maximum distance
    // depends on the listener's position.
    voice->applyGain();
  }
}

void cAlBackend::pumpAll() {
  std::lock_guard guard(mLock);
  for (cAlVoice* voice : mVoices) voice->pumpLocked();
}

void cAlBackend::pumpThread() {
  std::unique_lock guard(mLock);
  while (!mQuit) {
    // The wait gives up the lock while asleep, which is when other threads get to change voices. A
    // quit requested before the wait began is caught by the predicate.
    mWake.wait_for(guard, kPumpPeriod, [this] { return mQuit; });
    if (mQuit) break;
    for (cAlVoice* voice : mVoices) voice->pumpLocked();
  }
}

bool cAlBackend::renderLoopback(int16_t* out, uint32_t frames) {
  if (!mLoopback || mRender == nullptr) return false;
  for (uint32_t done = 0; done < frames;) {
    // Rendered in short pieces so that ring buffers are refilled in between, as the pump thread
    // would do: 1000 frames become 441, 441 and 118. The voices' queues hold far more than one
    // piece.
    const uint32_t piece = std::min(kLoopbackPumpFrames, frames - done);
    // The output is interleaved stereo, so each frame takes two values.
    mRender(mDevice, out + size_t{done} * 2, static_cast<ALCsizei>(piece));
    done += piece;
    pumpAll();
  }
  return true;
}

unsigned contextSourceLimit(ALCdevice* device) {
  ALCint mono = 0;
  ALCint stereo = 0;
  alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
  alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
  const int total = mono + stereo;
  // A device that reports no sources still gets a limit; takeSource lowers it if OpenAL refuses
  // earlier.
  return total > 0 ? static_cast<unsigned>(total) : kDefaultSourceLimit;
}

// A context on the device, made current; null (and the device closed) when that fails.
std::unique_ptr<cSoundBackend> startBackend(ALCdevice* device, const ALCint* attributes, bool loopback,
                                            unsigned maxVoices) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr || !alcMakeContextCurrent(context)) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    gDeviceOpen = false;
    return nullptr;
  }
  // A maxVoices of 0 means as many as the context offers.
  const unsigned limit = maxVoices > 0 ? maxVoices : contextSourceLimit(device);
  return std::make_unique<cAlBackend>(device, context, loopback, limit);
}

}  // namespace

std::unique_ptr<cSoundBackend> createOpenAlBackend() {
  // The exchange tests and claims in one step, so two threads cannot both go on to open a device.
  // Each failure after this point has to give the claim back.
  if (gDeviceOpen.exchange(true)) return nullptr;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) {
    gDeviceOpen = false;
    return nullptr;
  }
  const ALCint attributes[] = {ALC_FREQUENCY, 44100, 0};
  return startBackend(device, attributes, false, 0);
}

std::unique_ptr<cSoundBackend> createLoopbackBackend(unsigned maxVoices) {
  auto open =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  // The order matters: when the function is missing, the flag has not been claimed yet and needs
  // no reset.
  if (open == nullptr || gDeviceOpen.exchange(true)) return nullptr;
  ALCdevice* device = open(nullptr);
  if (device == nullptr) {
    gDeviceOpen = false;
    return nullptr;
  }
  // Stereo 16-bit samples are what renderLoopback's int16_t output expects.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_SHORT_SOFT,
                               ALC_FREQUENCY,
                               44100,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  return startBackend(device, attributes, true, maxVoices);
}

}  // namespace dsound_layer
