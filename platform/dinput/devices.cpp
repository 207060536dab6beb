// The DirectInput object and its two devices, the system keyboard and the system mouse, over a backend.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com_reference.h"
#include "platform/dinput/backend.h"
#include "platform/dinput/dinput.h"
#include "platform/dinput/test_control.h"

// Implements the DirectInput object and its keyboard and mouse devices over an input backend.
// DirectInput8Create picks and starts the backend, and the object hands it to each device it
// creates. A device needs its data format set before Acquire, and must be acquired before it can
// be read. Both read calls go through readable, which notices a lost foreground, and for the mouse
// through collect, which moves new backend events into the device's buffer and button state. Test
// control can watch the device calls that call note and inject results into Acquire and the reads.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 0x2, 256, 0, nullptr};
// The 16 bytes are three 4-byte axes followed by four button bytes, the layout GetDeviceState
// fills.
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), 16, 0x2, 16, 0, nullptr};

namespace dinput_layer {

namespace {

enum class eKind { kKeyboard, kMouse };

// The layer's own limit on the buffer a program may ask for.
constexpr DWORD kMaxBufferSize = 1024;

class cDevice final : public IDirectInputDevice8W {
 public:
  cDevice(eKind kind, cInputBackend& backend) : mKind(kind), mBackend(backend) {}

  ULONG AddRef() override { return ++mCount; }
  ULONG Release() override {
    // Noted first, since the release below may delete this object.
    note("Release");
    return releaseReference(mCount, [this] { delete this; });
  }

  HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
    note("SetDataFormat");
    if (!format) return DIERR_INVALIDPARAM;
    // The format cannot change under an acquired device; the caller must call Unacquire first.
    if (mAcquired) return DIERR_ACQUIRED;
    const DIDATAFORMAT& expected = mKind == eKind::kKeyboard ? c_dfDIKeyboard : c_dfDIMouse;
    // The size alone tells the formats apart: 256 bytes for the keyboard, 16 for the mouse. The
    // object list a caller passes is not looked at.
    if (format->dwDataSize != expected.dwDataSize) return DIERR_INVALIDPARAM;
    mFormatSet = true;
    return DI_OK;
  }

  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    note("SetCooperativeLevel");
    const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0, nonExclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
    const bool foreground = (flags & DISCL_FOREGROUND) != 0, background = (flags & DISCL_BACKGROUND) != 0;
    // Equality means that both flags of a pair are set or neither is; exactly one of each pair is
    // required.
    if (exclusive == nonExclusive || foreground == background) return DIERR_INVALIDPARAM;
    // Foreground access is judged by this window in Acquire and readable, so it cannot be null.
    if (foreground && !window) return DIERR_INVALIDPARAM;
    mWindow = window;
    mForegroundOnly = foreground;
    return DI_OK;
  }

  HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override {
    note("SetProperty");
    // The sizes are checked before the cast below, which relies on the header being the start of a
    // DIPROPDWORD.
    if (!header || header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER))
      return DIERR_INVALIDPARAM;
    if (!(property == DIPROP_BUFFERSIZE) || header->dwHow != DIPH_DEVICE) return DIERR_INVALIDPARAM;
    if (mAcquired) return DIERR_ACQUIRED;
    // A larger request is cut without an error: asking for 4096 gives 1024. Zero turns buffering
    // off, and GetDeviceData then returns DIERR_NOTBUFFERED.
    mBufferSize = std::min(reinterpret_cast<const DIPROPDWORD*>(header)->dwData, kMaxBufferSize);
    mBuffer.clear();
    return DI_OK;
  }

  HRESULT Acquire() override {
    note("Acquire");
    if (HRESULT injected; fault(faults().acquireResults, injected)) return injected;
    if (!mFormatSet) return DIERR_INVALIDPARAM;
    // Tested before the check for an acquired device, so a repeated Acquire from the background
    // fails instead of returning DI_NOEFFECT.
    if (mForegroundOnly && !mBackend.isForeground(mWindow)) return DIERR_OTHERAPPHASPRIO;
    if (mAcquired) return DI_NOEFFECT;
    mAcquired = true;
    mLost = false;
    // Only what happens from now on is buffered.
    mSeen = mBackend.lastMouseSequence();
    mBuffer.clear();
    mOverflow = false;
    return DI_OK;
  }

  HRESULT Unacquire() override {
    note("Unacquire");
    if (!mAcquired) return DI_NOEFFECT;
    mAcquired = false;
    return DI_OK;
  }

  HRESULT GetDeviceState(DWORD size, void* data) override {
    note("GetDeviceState");
    if (!data) return DIERR_INVALIDPARAM;
    // This comes before the size check, so an unacquired device reports that state even when the
    // size is wrong.
    if (HRESULT hr = readable(); FAILED(hr)) return hr;
    if (mKind == eKind::kKeyboard) {
      if (size != 256) return DIERR_INVALIDPARAM;
      mBackend.readKeyboard(static_cast<uint8_t*>(data));
      return DI_OK;
    }
    // The mouse's state: the axes summed since the last read are not kept; only the buttons are.
    if (size != c_dfDIMouse.dwDataSize) return DIERR_INVALIDPARAM;
    // Collecting also puts the new events into the buffer, so reading the state does not take them
    // away from GetDeviceData.
    collect();
    std::memset(data, 0, size);
    // The buttons start at byte 12, after the three axes, which stay zero from the memset.
    std::memcpy(static_cast<uint8_t*>(data) + 12, mButtons, sizeof mButtons);
    return DI_OK;
  }

  HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags) override {
    note("GetDeviceData");
    if (!inOut || objectSize != sizeof(DIDEVICEOBJECTDATA)) return DIERR_INVALIDPARAM;
    if (mKind != eKind::kMouse || mBufferSize == 0) return DIERR_NOTBUFFERED;
    // inOut carries the capacity in and the number of events out. It is zeroed before the checks
    // that can still fail, so a failed read reports no events.
    const DWORD wanted = *inOut;
    *inOut = 0;
    if (HRESULT hr = readable(); FAILED(hr)) return hr;
    collect();
    // A huge count is cut to what the buffer holds, so a caller can ask for everything.
    const DWORD count = std::min<DWORD>(wanted, static_cast<DWORD>(mBuffer.size()));
    // With a null data pointer nothing is copied, yet the events are still removed below unless
    // DIGDD_PEEK is set, which flushes the buffer.
    if (data) std::copy_n(mBuffer.begin(), count, data);
    *inOut = count;
    const HRESULT result = mOverflow ? DI_BUFFEROVERFLOW : DI_OK;
    // Peeking leaves both the events and the overflow mark, so the next plain read reports them
    // again.
    if (!(flags & DIGDD_PEEK)) {
      mBuffer.erase(mBuffer.begin(), mBuffer.begin() + count);
      mOverflow = false;
    }
    return result;
  }

 private:
  void note(const char* call) const {
    const auto& hook = dinputTestControl().onCall;
    if (hook) hook(std::string(mKind == eKind::kKeyboard ? "Keyboard::" : "Mouse::") + call);
  }

  cDInputDeviceFaults& faults() const {
    return mKind == eKind::kKeyboard ? dinputTestControl().keyboard : dinputTestControl().mouse;
  }

  // Takes one queued result per call, and just a failure replaces the real outcome. A queued
  // success is used up and lets that call run normally.
  static bool fault(std::deque<HRESULT>& results, HRESULT& result) {
    if (results.empty()) return false;
    result = results.front();
    results.pop_front();
    return FAILED(result);
  }

  // Whether the device can be read now; losing the foreground loses the acquisition.
  HRESULT readable() {
    if (HRESULT injected; fault(faults().readResults, injected)) {
      // An injected loss must also end the acquisition, or the next read would succeed without a
      // new Acquire.
      if (injected == DIERR_INPUTLOST) mAcquired = false;
      return injected;
    }
    // The foreground is looked at when the device is read, so a loss between two reads shows up at
    // the second.
    if (mAcquired && mForegroundOnly && !mBackend.isForeground(mWindow)) {
      mAcquired = false;
      mLost = true;
    }
    if (!mAcquired) {
      // The loss is reported once: the first read gives DIERR_INPUTLOST and later ones
      // DIERR_NOTACQUIRED until Acquire succeeds.
      const bool lost = mLost;
      mLost = false;
      return lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
    }
    return DI_OK;
  }

  // The backend's new events into the buffer; the buttons' state follows every one of them.
  void collect() {
    mEvents.clear();
    mBackend.mouseEventsAfter(mSeen, mEvents);
    for (const cMouseEvent& event : mEvents) {
      // Advancing past each event keeps the next call from collecting it twice, even when the
      // buffer has no room for it.
      mSeen = event.sequence;
      if (event.offset >= DIMOFS_BUTTON0 && event.offset <= DIMOFS_BUTTON3)
        mButtons[event.offset - DIMOFS_BUTTON0] = static_cast<uint8_t>(event.data & 0x80);
      // A full buffer keeps its older events and drops the new ones. With a size of 2 and three
      // events, the third is lost and the overflow mark is set, but its button change has already
      // been applied.
      if (mBuffer.size() >= mBufferSize) {
        mOverflow = true;
        continue;
      }
      mBuffer.push_back({event.offset, event.data, event.time, event.sequence, 0});
    }
  }

  // The count starts at 1 for the reference the creator receives.
  ULONG mCount = 1;
  eKind mKind;
  cInputBackend& mBackend;
  HWND mWindow = nullptr;
  bool mForegroundOnly = false;
  bool mFormatSet = false;
  bool mAcquired = false;
  bool mLost = false;
  DWORD mBufferSize = 0;
  std::vector<DIDEVICEOBJECTDATA> mBuffer;
  bool mOverflow = false;
  uint32_t mSeen = 0;
  uint8_t mButtons[4] = {};
  std::vector<cMouseEvent> mEvents;
};

class cDirectInput final : public IDirectInput8W {
 public:
  explicit cDirectInput(cInputBackend& backend) : mBackend(backend) {}

  ULONG AddRef() override { return ++mCount; }
  ULONG Release() override {
    return releaseReference(mCount, [this] { delete this; });
  }

  HRESULT CreateDevice(REFGUID device, IDirectInputDevice8W** out, IUnknown* outer) override {
    // Aggregation is not supported, so an outer object is refused.
    if (!out || outer) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (device == GUID_SysKeyboard)
      *out = new cDevice(eKind::kKeyboard, mBackend);
    else if (device == GUID_SysMouse)
      *out = new cDevice(eKind::kMouse, mBackend);
    else
      return DIERR_DEVICENOTREG;
    return DI_OK;
  }

 private:
  ULONG mCount = 1;
  // Held by reference and not owned, so the backend must outlive this object and its devices.
  cInputBackend& mBackend;
};

}  // namespace

void cMouseEventLog::add(DWORD offset, DWORD data, DWORD time) {
  // Dropping the older half at once avoids shifting the vector on every event. At 256 events, 128
  // go and the new one makes 129.
  if (mEvents.size() >= kKept) mEvents.erase(mEvents.begin(), mEvents.begin() + kKept / 2);
  // The sequence grows before use, so the first event is 1 and 0 can mean that nothing has been
  // seen.
  mEvents.push_back({++mSequence, offset, data, time});
}

void cMouseEventLog::eventsAfter(uint32_t after, std::vector<cMouseEvent>& events) const {
  // Events are stored in rising sequence, so they are appended oldest first, as collect relies on
  // when it advances mSeen.
  for (const cMouseEvent& event : mEvents)
    if (event.sequence > after) events.push_back(event);
}

}  // namespace dinput_layer

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID interfaceId, void** out, IUnknown* outer) {
  if (!out || outer) return DIERR_INVALIDPARAM;
  *out = nullptr;
  // Just the version this layer is built with passes; older and newer ones get different errors.
  if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
  if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
  if (!(interfaceId == IID_IDirectInput8W)) return DIERR_NOINTERFACE;
  const cDInputTestControl& control = dinputTestControl();
  // An injected failure returns before a backend is chosen or started.
  if (FAILED(control.createResult)) return control.createResult;
  dinput_layer::cInputBackend& backend = control.backend == eDInputBackend::kScripted
                                             ? dinput_layer::scriptedInputBackend()
                                             : dinput_layer::sdlInputBackend();
  // Started before the object is created, so a failure leaves nothing to release and out stays
  // null.
  if (!backend.start()) return DIERR_NOTINITIALIZED;
  *out = static_cast<IDirectInput8W*>(new dinput_layer::cDirectInput(backend));
  return DI_OK;
}
