// What the DirectSound objects hand to their backend: the mixer's side of each secondary buffer (a voice)
// and of the listener. The objects (objects.cpp) keep DirectSound's rules and validation; the OpenAL backend
// plays, the recording backend keeps what it was told and lets tests move play cursors.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dsound/dsound.h"

struct cRecordedVoice;

namespace dsound_layer {

// The bytes and format of a secondary buffer, shared by the buffer and its duplicates.
struct cBufferData {
  WAVEFORMATEX format{};
  DWORD flags = 0;
  std::vector<uint8_t> bytes;
  // The backend's copy of the bytes (an OpenAL buffer), replaced at every Unlock of a static buffer.
  std::shared_ptr<void> mixerCopy;

  bool isRing() const { return (flags & DSBCAPS_GETCURRENTPOSITION2) != 0; }
  bool is3D() const { return (flags & DSBCAPS_CTRL3D) != 0; }
  DWORD frameBytes() const { return format.nBlockAlign; }
};

// A 3D buffer's settings, in DirectSound's left-handed coordinates.
struct c3DSettings {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float minDistance = DS3D_DEFAULTMINDISTANCE;
  float maxDistance = DS3D_DEFAULTMAXDISTANCE;
  DWORD mode = DS3DMODE_NORMAL;
};

struct cListenerSettings {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float velocity[3] = {0.0f, 0.0f, 0.0f};
  float front[3] = {0.0f, 0.0f, 1.0f};
  float top[3] = {0.0f, 1.0f, 0.0f};
  float distanceFactor = DS3D_DEFAULTDISTANCEFACTOR;
  float rolloffFactor = DS3D_DEFAULTROLLOFFFACTOR;
  float dopplerFactor = DS3D_DEFAULTDOPPLERFACTOR;
};

class cVoice {
 public:
  virtual ~cVoice() = default;
  // The bytes of [offset, offset + size) changed (Unlock).
  virtual void written(DWORD offset, DWORD size) = 0;
  virtual void setVolume(LONG volume) = 0;
  virtual void set3D(const c3DSettings& settings) = 0;
  // Takes a mixer voice ahead of Play; false when none can be had.
  virtual bool acquire(DWORD playFlags) = 0;
  // Plays from the current position; false when no mixer voice can be had.
  virtual bool play(DWORD playFlags) = 0;
  // Stops, keeping the position.
  virtual void stop() = 0;
  virtual DWORD status() = 0;
  virtual void position(DWORD& playCursor, DWORD& writeCursor) = 0;
  virtual void setPosition(DWORD position) = 0;
  // The recording backend's record of this voice; null for a mixer's voice.
  virtual cRecordedVoice* recorded() { return nullptr; }
};

class cSoundBackend {
 public:
  virtual ~cSoundBackend() = default;
  virtual std::unique_ptr<cVoice> createVoice(std::shared_ptr<cBufferData> data) = 0;
  virtual void setListener(const cListenerSettings& settings) = 0;
  // Test hooks (test_control.h). The recording backend logs calls and keeps the listener it was given.
  virtual bool isRecording() const { return false; }
  virtual const cListenerSettings* recordedListener() const { return nullptr; }
  virtual uint32_t underruns() const { return 0; }
  // Renders frames of 16-bit stereo into out; false unless this is a loopback device.
  virtual bool renderLoopback(int16_t* out, uint32_t frames) {
    (void)out;
    (void)frames;
    return false;
  }
};

// The default OpenAL device (with a pump thread feeding ring buffers), or null when there is none.
std::unique_ptr<cSoundBackend> createOpenAlBackend();
// An OpenAL Soft loopback device at 44100 Hz stereo, 16 bits, whose ring buffers are fed only while it
// renders; null when the extension is missing. maxVoices 0: the context's own limit.
std::unique_ptr<cSoundBackend> createLoopbackBackend(unsigned maxVoices);
std::unique_ptr<cSoundBackend> createRecordingBackend();

}  // namespace dsound_layer
