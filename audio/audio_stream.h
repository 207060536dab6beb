// Music and ambience streams: an Ogg Vorbis file decoded into a looping four-second DirectSound buffer, a
// half at a time while the other half plays. A stream plays its file once.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>

#include "audio/audio_sample.h"
#include "core/file.h"

class cAudioStream : public cAudioSample {
 public:
  cAudioStream();
  ~cAudioStream() override;

  // The name includes "audio\"; the 3D flag is ignored.
  bool load(const wchar_t* name, bool is3D) override;
  // Refills a half when one is due, at most every 1500 ms; after the end of the file, ends the play once the
  // last decoded byte has played.
  void update() override;
  virtual void play();
  virtual void stop();
  // The voices' volume law; the value is not kept (the game update sets it every frame).
  virtual void setVolume(float volume);
  // Decodes into the half that is due (the whole buffer the first time).
  void fill();
  bool isPlaying() const { return mPlaying != 0; }
  uint32_t rate() const { return mInfo ? static_cast<uint32_t>(mInfo->rate) : 0; }
  int channels() const { return mInfo ? mInfo->channels : 0; }

  static size_t readCallback(void* buffer, size_t size, size_t count, void* file);
  static int seekCallback(void* file, ogg_int64_t offset, int origin);
  static int closeCallback(void* file);
  static long tellCallback(void* file);

  cFile mFile;
  ov_callbacks mCallbacks;
  OggVorbis_File mVorbis{};
  bool mOpened = false;
  vorbis_info* mInfo = nullptr;
  vorbis_comment* mComment = nullptr;
  uint32_t mBufferSize = 0;
  int mFillState = 0;
  uint8_t mPlaying = 0;
  uint32_t mLastRefill = 0;

 private:
  // Decodes into [offset, offset + bytes); at the end of the file the rest becomes silence.
  void decodeInto(DWORD offset, DWORD bytes);
  // Ends the play once the play cursor has passed the last decoded byte.
  void watchForEnd();

  // The end of the file, once decoded: the half (or whole buffer) it lies in and the byte after its last
  // sample; the play cursor's last position seen inside that region.
  bool mEnded = false;
  DWORD mEndRegionStart = 0;
  DWORD mEndRegionEnd = 0;
  DWORD mEndOffset = 0;
  bool mCursorInEndRegion = false;
  DWORD mLastCursor = 0;
};
