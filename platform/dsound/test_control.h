// Test support of the DirectSound layer: what DirectSoundCreate8 makes, the call log and voices of the
// recording backend, and the rendering of the loopback device. Tests change the control before the code
// under test creates its device, and call resetDSoundTestControl afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dsound/backend.h"
#include "platform/dsound/dsound.h"

enum class eDSoundBackend {
  kOpenAl,     // the default OpenAL device (ALSOFT_DRIVERS chooses null or wave output headless)
  kLoopback,   // an OpenAL Soft loopback device rendered by dsoundRenderLoopback
  kRecording,  // no mixer: every call logged, play cursors and play ends set by the test
};

struct cDSoundTestControl {
  eDSoundBackend backend = eDSoundBackend::kOpenAl;
  // A failure result makes DirectSoundCreate8 fail with it, as with no sound device.
  HRESULT createResult = DS_OK;
  // Mixer voices of a loopback device (0: the context's own limit), to test voice stealing.
  unsigned maxVoices = 0;
  // Called by every DirectSoundCreate8, so tests can see when the sound device is made.
  std::function<void()> onCreate;
};

cDSoundTestControl& dsoundTestControl();
void resetDSoundTestControl();

// One call on a recording device or on one of its objects ("CreateSoundBuffer", "Buffer::Play",
// "Listener::SetPosition", "Buffer3D::SetMinDistance"); an object's call starts with the object's number.
struct cDSCall {
  std::string name;
  std::vector<int64_t> args;
  std::vector<float> floats;
  std::string describe() const;  // "Buffer::Play(2, 0, 0, 9)"
};

class cDSCallLog {
 public:
  const std::vector<cDSCall>& calls() const { return mCalls; }
  void clear() { mCalls.clear(); }
  std::vector<const cDSCall*> find(std::string_view name) const;
  size_t count(std::string_view name) const { return find(name).size(); }
  std::string dump() const;

  // Decides the result of each call before it runs; a failure result stops the call. Null: every call runs.
  std::function<HRESULT(const cDSCall&)> resultHook;

  HRESULT add(cDSCall call);

 private:
  std::vector<cDSCall> mCalls;
};

// The log of a recording device, or null.
cDSCallLog* dsoundCallLog(IDirectSound8* device);

// What a recording device keeps of a secondary buffer. Tests move playCursor and clear playing (the end of a
// one-shot play) as the mixer would.
struct cRecordedVoice {
  const dsound_layer::cBufferData* data = nullptr;
  unsigned writes = 0;  // Unlocks
  bool acquired = false;
  bool playing = false;
  DWORD playFlags = 0;
  DWORD playCursor = 0;
  LONG volume = 0;
  dsound_layer::c3DSettings settings3D;
};

// The voice of a buffer of a recording device, or null.
cRecordedVoice* dsoundRecordedVoice(IDirectSoundBuffer* buffer);
// The listener settings a recording device last committed, or null.
const dsound_layer::cListenerSettings* dsoundCommittedListener(IDirectSound8* device);

// Renders frames of interleaved 16-bit stereo from a loopback device, feeding its ring buffers every 10 ms
// of output; false for other devices.
bool dsoundRenderLoopback(IDirectSound8* device, int16_t* stereoFrames, uint32_t frames);
// How often an OpenAL device restarted a ring buffer's source that ran dry.
uint32_t dsoundUnderruns(IDirectSound8* device);
