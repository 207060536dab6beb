// The objects DirectSoundCreate8 makes: the device, the primary buffer with its listener, and secondary
// buffers with their 3D interface. DirectSound's rules and validation live here; the mixing is the
// backend's (backend.h).
#pragma once

#include <initializer_list>
#include <memory>
#include <set>

#include "platform/dsound/backend.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/test_control.h"

namespace dsound_layer {

class cBuffer;
class cPrimaryBuffer;

class cDevice final : public IDirectSound8 {
 public:
  explicit cDevice(std::unique_ptr<cSoundBackend> backend);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                            IUnknown* outer) override;
  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

  // Logs the call on a recording device and gives the test's result for it (DS_OK elsewhere).
  HRESULT call(const char* name, std::initializer_list<int64_t> args,
               std::initializer_list<float> floats = {});
  cSoundBackend& backend() { return *mBackend; }
  cDSCallLog* log() { return mLog.get(); }
  DWORD cooperativeLevel() const { return mCooperativeLevel; }

  // Deferred 3D settings: buffers wait here for the listener's commit.
  void deferBuffer(cBuffer* buffer) { mDeferred.insert(buffer); }
  void forgetBuffer(cBuffer* buffer) { mDeferred.erase(buffer); }
  void commitDeferredBuffers();
  void forgetPrimary() { mPrimary = nullptr; }
  int64_t nextObjectNumber() { return ++mObjectNumbers; }

 private:
  ~cDevice() = default;
  HRESULT createPrimary(const DSBUFFERDESC& description, IDirectSoundBuffer** buffer);
  HRESULT createSecondary(const DSBUFFERDESC& description, IDirectSoundBuffer** buffer);

  ULONG mCount = 1;
  std::unique_ptr<cSoundBackend> mBackend;
  std::unique_ptr<cDSCallLog> mLog;
  DWORD mCooperativeLevel = 0;
  cPrimaryBuffer* mPrimary = nullptr;
  std::set<cBuffer*> mDeferred;
  int64_t mObjectNumbers = 0;
};

// A secondary buffer: static, or a ring buffer with DSBCAPS_GETCURRENTPOSITION2.
class cBuffer final : public IDirectSoundBuffer8, public IDirectSound3DBuffer {
 public:
  cBuffer(cDevice* device, std::shared_ptr<cBufferData> data);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT GetVolume(LONG* volume) override;
  HRESULT Lock(DWORD offset, DWORD bytes, void** audio1, DWORD* bytes1, void** audio2, DWORD* bytes2,
               DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(const WAVEFORMATEX* format) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT Stop() override;
  HRESULT Unlock(void* audio1, DWORD bytes1, void* audio2, DWORD bytes2) override;
  HRESULT AcquireResources(DWORD flags, DWORD effectsCount, DWORD* resultCodes) override;

  HRESULT SetMinDistance(float distance, DWORD apply) override;
  HRESULT SetMaxDistance(float distance, DWORD apply) override;
  HRESULT SetMode(DWORD mode, DWORD apply) override;
  HRESULT SetPosition(float x, float y, float z, DWORD apply) override;

  // A buffer sharing this one's bytes, with its volume and 3D settings.
  cBuffer* duplicate();
  void commitDeferred();
  const std::shared_ptr<cBufferData>& data() const { return mData; }
  cVoice& voice() { return *mVoice; }

 private:
  ~cBuffer();
  // Changes the 3D settings now, or at the next commit.
  template <typename Set>
  HRESULT change3D(DWORD apply, Set set);
  bool inside(const void* pointer, DWORD bytes) const;

  ULONG mCount = 1;
  cDevice* mDevice;
  int64_t mNumber;
  std::shared_ptr<cBufferData> mData;
  std::unique_ptr<cVoice> mVoice;
  LONG mVolume = DSBVOLUME_MAX;
  c3DSettings mSettings3D;
  c3DSettings mPending3D;
};

// The primary buffer: its format is bookkeeping (the mixer runs at its own rate); its listener is the
// mixer's.
class cPrimaryBuffer final : public IDirectSoundBuffer, public IDirectSound3DListener {
 public:
  cPrimaryBuffer(cDevice* device, DWORD flags);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT GetVolume(LONG* volume) override;
  HRESULT Lock(DWORD offset, DWORD bytes, void** audio1, DWORD* bytes1, void** audio2, DWORD* bytes2,
               DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(const WAVEFORMATEX* format) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT Stop() override;
  HRESULT Unlock(void* audio1, DWORD bytes1, void* audio2, DWORD bytes2) override;

  HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
  HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;
  HRESULT SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                         DWORD apply) override;
  HRESULT SetDistanceFactor(float factor, DWORD apply) override;
  HRESULT SetRolloffFactor(float factor, DWORD apply) override;
  HRESULT SetDopplerFactor(float factor, DWORD apply) override;
  HRESULT CommitDeferredSettings() override;

 private:
  ~cPrimaryBuffer();
  template <typename Set>
  HRESULT changeListener(DWORD apply, Set set);

  ULONG mCount = 1;
  cDevice* mDevice;
  int64_t mNumber;
  DWORD mFlags;
  WAVEFORMATEX mFormat{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
  LONG mVolume = DSBVOLUME_MAX;
  cListenerSettings mCommitted;
  cListenerSettings mPending;
};

// The checks CreateSoundBuffer makes of a secondary buffer's format: DS_OK, DSERR_BADFORMAT or
// DSERR_INVALIDPARAM.
HRESULT checkFormat(const WAVEFORMATEX* format);

}  // namespace dsound_layer
