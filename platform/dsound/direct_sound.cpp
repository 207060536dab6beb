// DirectSoundCreate8 and the test controls: which backend a new device gets, and the test hooks that reach
// through the DirectSound interfaces to a device's backend.
#include <cstdio>

#include "platform/dsound/objects.h"
#include "platform/dsound/test_control.h"

using namespace dsound_layer;

namespace {

cDSoundTestControl gControl;

// Reads the control at each call, so a changed setting affects only devices created later. The
// result can be null, which DirectSoundCreate8 turns into DSERR_NODRIVER.
std::unique_ptr<cSoundBackend> makeBackend() {
  switch (gControl.backend) {
    case eDSoundBackend::kRecording: return createRecordingBackend();
    case eDSoundBackend::kLoopback: return createLoopbackBackend(gControl.maxVoices);
    case eDSoundBackend::kOpenAl: break;
  }
  return createOpenAlBackend();
}

}  // namespace

HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** directSound, IUnknown* outer) {
  // This check must precede the write through the pointer; after it the output is nulled, so each
  // later failure leaves the caller with null.
  if (directSound == nullptr) return DSERR_INVALIDPARAM;
  *directSound = nullptr;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  if (device != nullptr && !(*device == GUID_NULL)) return DSERR_NODRIVER;
  // The hook runs before createResult and the backend choice are read, so settings it changes
  // apply to this same call.
  if (gControl.onCreate) gControl.onCreate();
  if (FAILED(gControl.createResult)) return gControl.createResult;
  std::unique_ptr<cSoundBackend> backend = makeBackend();
  if (!backend) return DSERR_NODRIVER;
  auto* made = new cDevice(std::move(backend));
  made->call("DirectSoundCreate8", {});
  *directSound = made;
  return DS_OK;
}

cDSoundTestControl& dsoundTestControl() { return gControl; }
void resetDSoundTestControl() { gControl = cDSoundTestControl{}; }

std::string cDSCall::describe() const {
  std::string text = name + "(";
  bool first = true;
  // Both loops share one flag, so the comma also falls between the integers and the floats: Play
  // with args 0, 1 and float 0.5 gives "Play(0, 1, 0.5)".
  auto separate = [&] {
    if (!first) text += ", ";
    first = false;
  };
  for (int64_t arg : args) {
    separate();
    text += std::to_string(arg);
  }
  for (float value : floats) {
    separate();
    char number[32];
    std::snprintf(number, sizeof number, "%g", value);
    text += number;
  }
  return text + ")";
}

std::vector<const cDSCall*> cDSCallLog::find(std::string_view name) const {
  std::vector<const cDSCall*> found;
  // The result points into mCalls rather than copying, so it must not outlive the log or those
  // entries.
  for (const cDSCall& call : mCalls)
    if (call.name == name) found.push_back(&call);
  return found;
}

std::string cDSCallLog::dump() const {
  std::string text;
  for (const cDSCall& call : mCalls) text += call.describe() + "\n";
  return text;
}

HRESULT cDSCallLog::add(cDSCall call) {
  // The hook must see the call before the move below empties it. The call is logged even when the
  // hook answers with a failure.
  const HRESULT result = resultHook ? resultHook(call) : DS_OK;
  mCalls.push_back(std::move(call));
  return result;
}

cDSCallLog* dsoundCallLog(IDirectSound8* device) {
  // The cast is unchecked: a non-null device must be a cDevice, as DirectSoundCreate8 makes.
  return device ? static_cast<cDevice*>(device)->log() : nullptr;
}

cRecordedVoice* dsoundRecordedVoice(IDirectSoundBuffer* buffer) {
  // Unlike the device casts, this one is checked: a null pointer or a buffer of another class
  // gives null, as does a voice that keeps no record.
  auto* secondary = dynamic_cast<cBuffer*>(buffer);
  return secondary ? secondary->voice().recorded() : nullptr;
}

const cListenerSettings* dsoundCommittedListener(IDirectSound8* device) {
  return device ? static_cast<cDevice*>(device)->backend().recordedListener() : nullptr;
}

bool dsoundRenderLoopback(IDirectSound8* device, int16_t* stereoFrames, uint32_t frames) {
  return device != nullptr && static_cast<cDevice*>(device)->backend().renderLoopback(stereoFrames, frames);
}

uint32_t dsoundUnderruns(IDirectSound8* device) {
  return device ? static_cast<cDevice*>(device)->backend().underruns() : 0;
}
