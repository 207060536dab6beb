// Samples: a sound decoded once into a DirectSound buffer and kept in the sound manager's cache. Raw files
// are 16-bit mono 44100 Hz without a header; wave files carry their format. Voices play duplicates of the
// buffer, so many voices can play one sample at once.
#pragma once

#include <cstdint>

#include "platform/dsound/dsound.h"

class cFile;

class cAudioSample {
 public:
  cAudioSample() = default;
  // Virtual: the cache deletes wave samples and streams through this class.
  virtual ~cAudioSample();
  cAudioSample(const cAudioSample&) = delete;
  cAudioSample& operator=(const cAudioSample&) = delete;

  // Reads "audio\" + name (relative to the data folder).
  virtual bool load(const wchar_t* name, bool is3D);
  virtual void update() {}
  // A buffer of its own for a voice, sharing the sample's bytes; null without a buffer or on failure.
  virtual IDirectSoundBuffer8* duplicateBuffer();

  IDirectSoundBuffer8* mBuffer = nullptr;

 protected:
  // Opens "audio\" + name, or logs the missing file.
  static bool openSampleFile(cFile& file, const wchar_t* name);
  // A secondary buffer of that format and size on the sound manager's device.
  bool createBuffer(const WAVEFORMATEX& format, uint32_t bytes, DWORD flags);
  // Locks the whole buffer and reads its bytes from the file; true when they were all there.
  bool readIntoBuffer(cFile& file, uint32_t bytes);
};

// Where a wave file keeps its format and its samples.
struct cWaveLayout {
  WAVEFORMATEX format{};
  bool hasFormat = false;
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;  // cut to the bytes the file holds
};

// Walks the chunks of an open wave file: "RIFF" size "WAVE", then chunks {id, u32 size, bytes} without pad
// bytes; the first 16 bytes of "fmt " and the first "data" (names in any case). False when the file is not
// a wave file or ends before its data.
bool readWaveLayout(cFile& file, cWaveLayout& layout);

class cAudioSampleWAV : public cAudioSample {
 public:
  bool load(const wchar_t* name, bool is3D) override;
};

// Buffer flags of samples: 3D samples are positioned and muted beyond their maximum distance.
inline constexpr DWORD kSampleFlags3D =
    DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_MUTE3DATMAXDISTANCE | DSBCAPS_LOCDEFER;
inline constexpr DWORD kSampleFlags2D = DSBCAPS_CTRLVOLUME | DSBCAPS_LOCDEFER;
