/*
 * Implements the DirectSound device and its buffers as reference-counted objects that check
 * arguments, keep the settings and pass accepted changes to a mixing backend. Where a method logs,
 * cDevice::call runs before the flag and range checks, so a recording device also sees refused
 * calls and can fail a call before it changes any state. Buffers hold a counted reference on the
 * device; the device keeps plain pointers to the primary and to buffers with deferred settings,
 * which their destructors clear. 3D and listener settings exist twice, pending and committed, and
 * the primary's CommitDeferredSettings brings the two together.
 */
#include "platform/dsound/objects.h"
#include "platform/com_reference.h"

#include <cmath>
#include <cstring>

namespace dsound_layer {

namespace {

constexpr DWORD kMinRate = 100;  // DSBFREQUENCY_MIN and _MAX
constexpr DWORD kMaxRate = 200000;
constexpr float kMaxFactor = 10.0f;  // DS3D_MAXROLLOFFFACTOR and DS3D_MAXDOPPLERFACTOR

bool isDeferredApply(DWORD apply) { return apply == DS3D_DEFERRED; }
bool isApply(DWORD apply) { return apply == DS3D_IMMEDIATE || apply == DS3D_DEFERRED; }
// NaN fails every ordered comparison, so a test such as distance <= 0 would let it through; the
// setters ask this first.
bool finite(float v) { return std::isfinite(v); }

void copy3(float target[3], float x, float y, float z) {
  target[0] = x;
  target[1] = y;
  target[2] = z;
}

HRESULT checkSecondaryFlags(DWORD flags) {
  const DWORD locations = flags & (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE | DSBCAPS_LOCDEFER);
  // Clearing the lowest set bit leaves something only when two or more location flags were given:
  // binary 1100 & 1011 is 1000, while 0100 & 0011 is 0. No location flag at all is accepted.
  if (locations != 0 && (locations & (locations - 1)) != 0) return DSERR_INVALIDPARAM;
  if ((flags & DSBCAPS_CTRL3D) && (flags & DSBCAPS_CTRLPAN)) return DSERR_INVALIDPARAM;
  return DS_OK;
}

}  // namespace

// Accepts mono or stereo PCM at 8 or 16 bits. Code further down relies on this: the frame size is
// never zero when positions are rounded, and the mixer has a format for each accepted combination.
HRESULT checkFormat(const WAVEFORMATEX* format) {
  if (format == nullptr) return DSERR_INVALIDPARAM;
  if (format->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
  if (format->nChannels < 1 || format->nChannels > 2) return DSERR_BADFORMAT;
  if (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) return DSERR_BADFORMAT;
  if (format->nSamplesPerSec < kMinRate || format->nSamplesPerSec > kMaxRate) return DSERR_BADFORMAT;
  // The derived fields must agree with the basic ones, since later code computes with them: stereo
  // at 16 bits gives 2 * 16 / 8 = 4 bytes a frame, and at 22050 Hz that makes 88200 bytes a
  // second.
  if (format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8) return DSERR_INVALIDPARAM;
  if (format->nAvgBytesPerSec != format->nSamplesPerSec * format->nBlockAlign) return DSERR_INVALIDPARAM;
  return DS_OK;
}

// Device.

cDevice::cDevice(std::unique_ptr<cSoundBackend> backend) : mBackend(std::move(backend)) {
  // Without a log, call() answers DS_OK at once, so an ordinary device pays nothing for recording.
  if (mBackend->isRecording()) mLog = std::make_unique<cDSCallLog>();
}

ULONG cDevice::AddRef() { return ++mCount; }

ULONG cDevice::Release() {
  // The destructor is private, so the delete is handed over as a lambda made here, where it can be
  // reached.
  return releaseReference(mCount, [this] { delete this; });
}

// A failing result must be returned by the caller straight away, before it touches its own state;
// that is how a test makes a call fail without side effects.
HRESULT cDevice::call(const char* name, std::initializer_list<int64_t> args,
                      std::initializer_list<float> floats) {
  if (!mLog) return DS_OK;
  return mLog->add(cDSCall{name, args, floats});
}

HRESULT cDevice::SetCooperativeLevel(HWND window, DWORD level) {
  if (HRESULT hr = call("SetCooperativeLevel", {reinterpret_cast<intptr_t>(window), level}); FAILED(hr))
    return hr;
  if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  // The level starts at 0, below DSSCL_NORMAL, so the primary buffer's SetFormat is refused until
  // a level of at least DSSCL_PRIORITY has been set here.
  mCooperativeLevel = level;
  return DS_OK;
}

HRESULT cDevice::CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                   IUnknown* outer) {
  if (description == nullptr || buffer == nullptr) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (HRESULT hr = call("CreateSoundBuffer", {description->dwFlags, description->dwBufferBytes}); FAILED(hr))
    return hr;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  // The caller states which layout of the structure it filled in; a description of another size is
  // refused before its remaining fields are acted on.
  if (description->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
  if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) return createPrimary(*description, buffer);
  return createSecondary(*description, buffer);
}

HRESULT cDevice::createPrimary(const DSBUFFERDESC& description, IDirectSoundBuffer** buffer) {
  // The primary has no size or format of its own at creation; its format is changed later through
  // SetFormat.
  if (description.dwBufferBytes != 0 || description.lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
  if (description.dwFlags & (DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_LOCDEFER)) return DSERR_INVALIDPARAM;
  // There is one primary buffer; asking again gives it again.
  if (mPrimary != nullptr) {
    // The flags of this request are ignored: whether the listener is available was settled by the
    // flags of the request that made the object.
    mPrimary->AddRef();
  } else {
    // The first reference belongs to the caller. mPrimary is not counted, so the primary goes when
    // its users release it, and its destructor clears this pointer.
    mPrimary = new cPrimaryBuffer(this, description.dwFlags);
  }
  *buffer = mPrimary;
  return DS_OK;
}

HRESULT cDevice::createSecondary(const DSBUFFERDESC& description, IDirectSoundBuffer** buffer) {
  if (HRESULT hr = checkSecondaryFlags(description.dwFlags); FAILED(hr)) return hr;
  // This also refuses a null format, which makes the dereferences below valid.
  if (HRESULT hr = checkFormat(description.lpwfxFormat); FAILED(hr)) return hr;
  if (description.dwBufferBytes < DSBSIZE_MIN || description.dwBufferBytes > DSBSIZE_MAX)
    return DSERR_INVALIDPARAM;
  // DirectSound 8 refuses stereo 3D buffers: 3D sounds are positioned points.
  if ((description.dwFlags & DSBCAPS_CTRL3D) && description.lpwfxFormat->nChannels != 1)
    return DSERR_INVALIDPARAM;
  // The bytes and format live in a shared block because duplicates play the same data.
  auto data = std::make_shared<cBufferData>();
  data->format = *description.lpwfxFormat;
  data->format.cbSize = 0;
  data->flags = description.dwFlags;
  // Silence is the middle of the sample range: 0x80 for unsigned 8-bit samples, 0 for signed
  // 16-bit ones.
  data->bytes.assign(description.dwBufferBytes, data->format.wBitsPerSample == 8 ? 0x80 : 0);
  *buffer = static_cast<IDirectSoundBuffer8*>(new cBuffer(this, std::move(data)));
  return DS_OK;
}

HRESULT cDevice::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) {
  if (original == nullptr || duplicate == nullptr) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  if (HRESULT hr = call("DuplicateSoundBuffer", {reinterpret_cast<intptr_t>(original)}); FAILED(hr))
    return hr;
  // The primary buffer cannot be duplicated, and neither can a ring buffer: its bytes are fed to the mixer
  // by its own cursor.
  auto* source = dynamic_cast<cBuffer*>(original);
  // The cast gives null for the primary buffer, which is a different class behind the same
  // interface.
  if (source == nullptr || source->data()->isRing()) return DSERR_INVALIDCALL;
  cBuffer* made = source->duplicate();
  *duplicate = static_cast<IDirectSoundBuffer8*>(made);
  return DS_OK;
}

void cDevice::commitDeferredBuffers() {
  // The list is taken over before it is walked, so each buffer is committed once and must be
  // deferred again to be part of the next commit. The clear gives the moved-from set a known
  // state.
  const std::set<cBuffer*> deferred = std::move(mDeferred);
  mDeferred.clear();
  for (cBuffer* buffer : deferred) buffer->commitDeferred();
}

// Secondary buffers.

cBuffer::cBuffer(cDevice* device, std::shared_ptr<cBufferData> data)
    : mDevice(device), mNumber(device->nextObjectNumber()), mData(std::move(data)) {
  // This reference keeps the device, and with it the backend the voice works in, alive for as long
  // as the buffer exists.
  mDevice->AddRef();
  mVoice = mDevice->backend().createVoice(mData);
}

cBuffer::~cBuffer() {
  // A buffer released between a deferred change and the commit would otherwise leave a dangling
  // pointer in the device's set.
  mDevice->forgetBuffer(this);
  // The voice goes before the device is released: its destructor still uses the backend, and this
  // Release may be the one that destroys the device and its backend.
  mVoice.reset();
  mDevice->Release();
}

ULONG cBuffer::AddRef() { return ++mCount; }

ULONG cBuffer::Release() {
  return releaseReference(mCount, [this] { delete this; });
}

HRESULT cBuffer::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return DSERR_INVALIDPARAM;
  *object = nullptr;
  if (HRESULT hr = mDevice->call("Buffer::QueryInterface", {mNumber, static_cast<int64_t>(iid.Data1)});
      FAILED(hr))
    return hr;
  // The class has two interface bases at different addresses, so each answer is cast to the
  // interface asked for before it becomes a void pointer. Both share one reference count.
  if (iid == IID_IDirectSoundBuffer || iid == IID_IDirectSoundBuffer8) {
    *object = static_cast<IDirectSoundBuffer8*>(this);
  } else if (iid == IID_IDirectSound3DBuffer && mData->is3D()) {
    *object = static_cast<IDirectSound3DBuffer*>(this);
  } else {
    // A buffer made without 3D control ends here when asked for its 3D interface, so the 3D
    // setters are reached through this call only on 3D buffers.
    return DSERR_NOINTERFACE;
  }
  // The pointer handed out carries its own reference, which the caller must release.
  AddRef();
  return DS_OK;
}

cBuffer* cBuffer::duplicate() {
  auto* made = new cBuffer(mDevice, mData);
  made->mVolume = mVolume;
  // Both copies start from the committed settings: a change still deferred on the source is not
  // inherited, and the duplicate has nothing waiting.
  made->mSettings3D = made->mPending3D = mSettings3D;
  // The new voice starts with default settings, so the copied ones must be sent to it as well as
  // stored.
  made->mVoice->setVolume(mVolume);
  if (mData->is3D()) made->mVoice->set3D(mSettings3D);
  return made;
}

HRESULT cBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
  if (HRESULT hr = mDevice->call("Buffer::GetCurrentPosition", {mNumber}); FAILED(hr)) return hr;
  // The voice fills in both cursors, while the caller may pass null for either; the locals take up
  // the difference.
  DWORD play = 0;
  DWORD write = 0;
  mVoice->position(play, write);
  if (playCursor) *playCursor = play;
  if (writeCursor) *writeCursor = write;
  return DS_OK;
}

HRESULT cBuffer::GetStatus(DWORD* status) {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  *status = 0;
  if (HRESULT hr = mDevice->call("Buffer::GetStatus", {mNumber}); FAILED(hr)) return hr;
  *status = mVoice->status();
  return DS_OK;
}

HRESULT cBuffer::GetVolume(LONG* volume) {
  if (volume == nullptr) return DSERR_INVALIDPARAM;
  if (!(mData->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = mVolume;
  return DS_OK;
}

HRESULT cBuffer::Lock(DWORD offset, DWORD bytes, void** audio1, DWORD* bytes1, void** audio2, DWORD* bytes2,
                      DWORD flags) {
  if (audio1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
  *audio1 = nullptr;
  *bytes1 = 0;
  if (audio2) *audio2 = nullptr;
  if (bytes2) *bytes2 = 0;
  if (HRESULT hr = mDevice->call("Buffer::Lock", {mNumber, offset, bytes, flags}); FAILED(hr)) return hr;
  const auto size = static_cast<DWORD>(mData->bytes.size());
  if (flags & DSBLOCK_FROMWRITECURSOR) {
    DWORD play = 0;
    // The write cursor lands in offset and replaces the caller's value; the play cursor is not
    // needed here.
    mVoice->position(play, offset);
  }
  // Only the length is replaced. The region still begins at offset, so from offset 300 in a buffer
  // of 1000 bytes it covers 700 bytes and then the first 300.
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // A region past the end wraps to the start, when the caller takes a second pointer.
  const DWORD first = std::min(bytes, size - offset);
  *audio1 = mData->bytes.data() + offset;
  *bytes1 = first;
  // With 1000 bytes, offset 900 and a request for 300, the first region is 100 bytes at 900 and
  // the second is 200 bytes at the start. A caller that passes no second pointer gets the 100
  // bytes, as bytes1 tells it. Both pointers lead straight into the shared bytes, so duplicates
  // see what is written.
  if (audio2 && bytes2 && first < bytes) {
    *audio2 = mData->bytes.data();
    *bytes2 = bytes - first;
  }
  return DS_OK;
}

// The length is compared with the room left after the pointer instead of being added to it, so a
// huge length cannot wrap round. At offset 900 of 1000, 100 bytes pass and 101 do not.
bool cBuffer::inside(const void* pointer, DWORD bytes) const {
  const auto* start = mData->bytes.data();
  const auto* at = static_cast<const uint8_t*>(pointer);
  return at >= start && at <= start + mData->bytes.size() &&
         bytes <= static_cast<size_t>(start + mData->bytes.size() - at);
}

HRESULT cBuffer::Unlock(void* audio1, DWORD bytes1, void* audio2, DWORD bytes2) {
  if (HRESULT hr = mDevice->call("Buffer::Unlock", {mNumber, bytes1, bytes2}); FAILED(hr)) return hr;
  // Both regions are checked before either is reported, so a refused Unlock tells the voice
  // nothing.
  if (audio1 == nullptr || !inside(audio1, bytes1)) return DSERR_INVALIDPARAM;
  if (audio2 != nullptr && !inside(audio2, bytes2)) return DSERR_INVALIDPARAM;
  const uint8_t* start = mData->bytes.data();
  // The voice works in offsets, so the pointers Lock gave out are turned back into distances from
  // the start of the data.
  mVoice->written(static_cast<DWORD>(static_cast<uint8_t*>(audio1) - start), bytes1);
  if (audio2 != nullptr && bytes2 > 0)
    mVoice->written(static_cast<DWORD>(static_cast<uint8_t*>(audio2) - start), bytes2);
  return DS_OK;
}

HRESULT cBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
  if (HRESULT hr = mDevice->call("Buffer::Play", {mNumber, reserved, priority, flags}); FAILED(hr)) return hr;
  const bool deferred = (mData->flags & DSBCAPS_LOCDEFER) != 0;
  // Priorities and the terminate flags belong to voice management, which a buffer takes part in
  // only when it was made with DSBCAPS_LOCDEFER.
  if (reserved != 0 || (priority != 0 && !deferred)) return DSERR_INVALIDPARAM;
  const DWORD terminateBy =
      DSBPLAY_TERMINATEBY_TIME | DSBPLAY_TERMINATEBY_DISTANCE | DSBPLAY_TERMINATEBY_PRIORITY;
  if ((flags & terminateBy) && !deferred) return DSERR_INVALIDPARAM;
  // The voice answers false when it could not start, for example because no mixer voice was free
  // and none could be taken.
  return mVoice->play(flags) ? DS_OK : DSERR_ALLOCATED;
}

HRESULT cBuffer::AcquireResources(DWORD flags, DWORD effectsCount, DWORD* resultCodes) {
  if (HRESULT hr = mDevice->call("Buffer::AcquireResources", {mNumber, flags, effectsCount}); FAILED(hr))
    return hr;
  if (!(mData->flags & DSBCAPS_LOCDEFER)) return DSERR_INVALIDCALL;
  if (effectsCount != 0 && resultCodes == nullptr) return DSERR_INVALIDPARAM;
  return mVoice->acquire(flags) ? DS_OK : DSERR_ALLOCATED;
}

HRESULT cBuffer::SetCurrentPosition(DWORD position) {
  if (HRESULT hr = mDevice->call("Buffer::SetCurrentPosition", {mNumber, position}); FAILED(hr)) return hr;
  if (position >= mData->bytes.size()) return DSERR_INVALIDPARAM;
  // Rounded down to a whole frame, or playback would start inside a sample or with the channels
  // swapped: position 1003 with 4-byte frames becomes 1000.
  mVoice->setPosition(position - position % mData->frameBytes());
  return DS_OK;
}

// A secondary buffer keeps the format it was created with, because its bytes are already laid out
// for it.
HRESULT cBuffer::SetFormat(const WAVEFORMATEX*) { return DSERR_INVALIDCALL; }

HRESULT cBuffer::SetVolume(LONG volume) {
  if (HRESULT hr = mDevice->call("Buffer::SetVolume", {mNumber, volume}); FAILED(hr)) return hr;
  if (!(mData->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  // Skipping the unchanged value relies on a new voice starting at DSBVOLUME_MAX, as mVolume does.
  // The call has been logged by this point.
  if (volume == mVolume) return DS_OK;
  mVolume = volume;
  mVoice->setVolume(volume);
  return DS_OK;
}

HRESULT cBuffer::Stop() {
  if (HRESULT hr = mDevice->call("Buffer::Stop", {mNumber}); FAILED(hr)) return hr;
  mVoice->stop();
  return DS_OK;
}

// The change goes into the pending settings in either case, and into the committed ones only when
// immediate. So after a deferred move and an immediate minimum distance of 2, the voice gets the
// distance with the old position, and the later commit brings the move without undoing the
// distance.
template <typename Set>
HRESULT cBuffer::change3D(DWORD apply, Set set) {
  set(mPending3D);
  if (isDeferredApply(apply)) {
    // The device holds a set, so several deferred changes to one buffer still lead to a single
    // commit.
    mDevice->deferBuffer(this);
  } else {
    set(mSettings3D);
    mVoice->set3D(mSettings3D);
  }
  return DS_OK;
}

void cBuffer::commitDeferred() {
  // Copying the whole structure loses nothing, since immediate changes were written to the pending
  // settings too.
  mSettings3D = mPending3D;
  mVoice->set3D(mSettings3D);
}

HRESULT cBuffer::SetMinDistance(float distance, DWORD apply) {
  if (HRESULT hr = mDevice->call("Buffer3D::SetMinDistance", {mNumber, apply}, {distance}); FAILED(hr))
    return hr;
  if (!finite(distance) || distance <= 0.0f || !isApply(apply)) return DSERR_INVALIDPARAM;
  return change3D(apply, [&](c3DSettings& s) { s.minDistance = distance; });
}

HRESULT cBuffer::SetMaxDistance(float distance, DWORD apply) {
  if (HRESULT hr = mDevice->call("Buffer3D::SetMaxDistance", {mNumber, apply}, {distance}); FAILED(hr))
    return hr;
  if (!finite(distance) || distance <= 0.0f || !isApply(apply)) return DSERR_INVALIDPARAM;
  return change3D(apply, [&](c3DSettings& s) { s.maxDistance = distance; });
}

HRESULT cBuffer::SetMode(DWORD mode, DWORD apply) {
  if (HRESULT hr = mDevice->call("Buffer3D::SetMode", {mNumber, mode, apply}); FAILED(hr)) return hr;
  if (mode > DS3DMODE_DISABLE || !isApply(apply)) return DSERR_INVALIDPARAM;
  return change3D(apply, [&](c3DSettings& s) { s.mode = mode; });
}

HRESULT cBuffer::SetPosition(float x, float y, float z, DWORD apply) {
  if (HRESULT hr = mDevice->call("Buffer3D::SetPosition", {mNumber, apply}, {x, y, z}); FAILED(hr)) return hr;
  if (!finite(x) || !finite(y) || !finite(z) || !isApply(apply)) return DSERR_INVALIDPARAM;
  return change3D(apply, [&](c3DSettings& s) { copy3(s.position, x, y, z); });
}

// The primary buffer and its listener.

cPrimaryBuffer::cPrimaryBuffer(cDevice* device, DWORD flags)
    : mDevice(device), mNumber(device->nextObjectNumber()), mFlags(flags) {
  mDevice->AddRef();
}

cPrimaryBuffer::~cPrimaryBuffer() {
  // The device must forget the primary before it is released, as that Release may destroy it. The
  // next request for a primary makes a fresh one with default settings.
  mDevice->forgetPrimary();
  mDevice->Release();
}

ULONG cPrimaryBuffer::AddRef() { return ++mCount; }

ULONG cPrimaryBuffer::Release() {
  return releaseReference(mCount, [this] { delete this; });
}

HRESULT cPrimaryBuffer::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return DSERR_INVALIDPARAM;
  *object = nullptr;
  if (HRESULT hr = mDevice->call("Primary::QueryInterface", {mNumber, static_cast<int64_t>(iid.Data1)});
      FAILED(hr))
    return hr;
  // The listener is offered only if the primary was made with 3D control. IDirectSoundBuffer8 is
  // not offered here, unlike on secondary buffers.
  if (iid == IID_IDirectSoundBuffer) {
    *object = static_cast<IDirectSoundBuffer*>(this);
  } else if (iid == IID_IDirectSound3DListener && (mFlags & DSBCAPS_CTRL3D)) {
    *object = static_cast<IDirectSound3DListener*>(this);
  } else {
    return DSERR_NOINTERFACE;
  }
  AddRef();
  return DS_OK;
}

HRESULT cPrimaryBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
  if (playCursor) *playCursor = 0;
  if (writeCursor) *writeCursor = 0;
  return DS_OK;
}

// The primary reports itself as playing whatever was called before; Play and Stop below succeed
// without changing anything.
HRESULT cPrimaryBuffer::GetStatus(DWORD* status) {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
  return DS_OK;
}

HRESULT cPrimaryBuffer::GetVolume(LONG* volume) {
  if (volume == nullptr) return DSERR_INVALIDPARAM;
  *volume = mVolume;
  return DS_OK;
}

// Only DSSCL_WRITEPRIMARY may write the primary buffer, and this layer mixes for itself.
HRESULT cPrimaryBuffer::Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) {
  return DSERR_PRIOLEVELNEEDED;
}
HRESULT cPrimaryBuffer::Unlock(void*, DWORD, void*, DWORD) { return DSERR_INVALIDCALL; }
HRESULT cPrimaryBuffer::Play(DWORD, DWORD, DWORD) { return DS_OK; }
HRESULT cPrimaryBuffer::Stop() { return DS_OK; }
HRESULT cPrimaryBuffer::SetCurrentPosition(DWORD) { return DSERR_INVALIDCALL; }

HRESULT cPrimaryBuffer::SetFormat(const WAVEFORMATEX* format) {
  // A null format is logged as zeros and refused further down by checkFormat.
  if (HRESULT hr =
          mDevice->call("Primary::SetFormat", {mNumber, format ? format->nChannels : 0,
                                               format ? static_cast<int64_t>(format->nSamplesPerSec) : 0,
                                               format ? format->wBitsPerSample : 0});
      FAILED(hr))
    return hr;
  // The level is checked first, so below DSSCL_PRIORITY even an invalid format yields
  // DSERR_PRIOLEVELNEEDED.
  if (mDevice->cooperativeLevel() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
  if (HRESULT hr = checkFormat(format); FAILED(hr)) return hr;
  mFormat = *format;
  return DS_OK;
}

HRESULT cPrimaryBuffer::SetVolume(LONG volume) {
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  mVolume = volume;
  return DS_OK;
}

// Follows the same pending and committed scheme as cBuffer::change3D, but without registering with
// the device: the commit is made on this very object and copies its pending settings directly.
template <typename Set>
HRESULT cPrimaryBuffer::changeListener(DWORD apply, Set set) {
  set(mPending);
  if (!isDeferredApply(apply)) {
    set(mCommitted);
    mDevice->backend().setListener(mCommitted);
  }
  return DS_OK;
}

HRESULT cPrimaryBuffer::SetPosition(float x, float y, float z, DWORD apply) {
  if (HRESULT hr = mDevice->call("Listener::SetPosition", {mNumber, apply}, {x, y, z}); FAILED(hr)) return hr;
  if (!finite(x) || !finite(y) || !finite(z) || !isApply(apply)) return DSERR_INVALIDPARAM;
  return changeListener(apply, [&](cListenerSettings& s) { copy3(s.position, x, y, z); });
}

HRESULT cPrimaryBuffer::SetVelocity(float x, float y, float z, DWORD apply) {
  if (HRESULT hr = mDevice->call("Listener::SetVelocity", {mNumber, apply}, {x, y, z}); FAILED(hr)) return hr;
  if (!finite(x) || !finite(y) || !finite(z) || !isApply(apply)) return DSERR_INVALIDPARAM;
  return changeListener(apply, [&](cListenerSettings& s) { copy3(s.velocity, x, y, z); });
}

HRESULT cPrimaryBuffer::SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                                       float topZ, DWORD apply) {
  if (HRESULT hr = mDevice->call("Listener::SetOrientation", {mNumber, apply},
                                 {frontX, frontY, frontZ, topX, topY, topZ});
      FAILED(hr))
    return hr;
  for (float v : {frontX, frontY, frontZ, topX, topY, topZ})
    if (!finite(v)) return DSERR_INVALIDPARAM;
  if (!isApply(apply)) return DSERR_INVALIDPARAM;
  // Both vectors change in one step, so the backend is not given a new front with an old top.
  return changeListener(apply, [&](cListenerSettings& s) {
    copy3(s.front, frontX, frontY, frontZ);
    copy3(s.top, topX, topY, topZ);
  });
}

HRESULT cPrimaryBuffer::SetDistanceFactor(float factor, DWORD apply) {
  if (HRESULT hr = mDevice->call("Listener::SetDistanceFactor", {mNumber, apply}, {factor}); FAILED(hr))
    return hr;
  // Zero has to be refused because the OpenAL backend divides the speed of sound by this factor.
  if (!finite(factor) || factor <= 0.0f || !isApply(apply)) return DSERR_INVALIDPARAM;
  return changeListener(apply, [&](cListenerSettings& s) { s.distanceFactor = factor; });
}

HRESULT cPrimaryBuffer::SetRolloffFactor(float factor, DWORD apply) {
  if (HRESULT hr = mDevice->call("Listener::SetRolloffFactor", {mNumber, apply}, {factor}); FAILED(hr))
    return hr;
  // Written as a negated range so that NaN, for which both comparisons are false, is refused along
  // with infinity.
  if (!(factor >= 0.0f && factor <= kMaxFactor) || !isApply(apply)) return DSERR_INVALIDPARAM;
  return changeListener(apply, [&](cListenerSettings& s) { s.rolloffFactor = factor; });
}

HRESULT cPrimaryBuffer::SetDopplerFactor(float factor, DWORD apply) {
  if (HRESULT hr = mDevice->call("Listener::SetDopplerFactor", {mNumber, apply}, {factor}); FAILED(hr))
    return hr;
  if (!(factor >= 0.0f && factor <= kMaxFactor) || !isApply(apply)) return DSERR_INVALIDPARAM;
  return changeListener(apply, [&](cListenerSettings& s) { s.dopplerFactor = factor; });
}

HRESULT cPrimaryBuffer::CommitDeferredSettings() {
  if (HRESULT hr = mDevice->call("Listener::CommitDeferredSettings", {mNumber}); FAILED(hr)) return hr;
  mCommitted = mPending;
  mDevice->backend().setListener(mCommitted);
  // The listener has been updated by now, so buffers that mute beyond their maximum distance
  // measure it from the new listener position.
  mDevice->commitDeferredBuffers();
  return DS_OK;
}

}  // namespace dsound_layer
