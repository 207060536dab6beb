// The sound manager: the sound device, cached samples, 2D and 3D voices, music and ambience streams chosen
// by region, and the 3D listener that follows the camera. While it is not enabled (no sound device) every
// operation does nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/math.h"
#include "platform/dsound/dsound.h"

class cAudioSample;
class cAudioSource;
class cAudioStream;

struct cSoundMapEntry {
  float mChance = 0.0f;
  std::wstring mFile;
};

class cSoundManager {
 public:
  cSoundManager() = default;
  ~cSoundManager();
  cSoundManager(const cSoundManager&) = delete;
  cSoundManager& operator=(const cSoundManager&) = delete;

  // The device, its primary buffer and listener (1 when they all started), then, whatever that gave, the
  // two playlists and the sound map.
  int init();
  // Every main-loop pass: streams, samples, finished voices, the effects volume, the region choice.
  void update();
  // Moves the 3D listener with the camera; every frame-ready preparation and loading-pump pass.
  void updateListener();
  // Deletes every cached sample (engine shutdown).
  void clearSampleCache();
  // Back to the state before init: voices, streams, samples, maps, playlists and the device all go.
  void release();

  // Reads "base\audio\sounds.xml"-style sound maps; false when the file gave no document.
  bool loadSoundMap(const char* path);
  // A weighted random file of a named sound, or the name itself when the map does not know it.
  std::wstring resolveSoundName(const std::wstring& name);
  // The cached sample of a sound or file (by its ending: raw, wav, ogg), loaded on first use; null when it
  // does not load.
  cAudioSample* getSample(const wchar_t* name, bool is3D);
  // A new voice of the sound, not yet playing; null when its sample does not load.
  cAudioSource* createAudioSource(const wchar_t* name, bool is3D, bool autoRelease);
  cAudioSource* createAudioSource(cAudioSample* sample, bool is3D, bool autoRelease);
  // A one-shot 3D voice of the sample at the position.
  void playSound3D(cAudioSample* sample, float x, float y, float z);
  // "Sounds: <voices>, Samples <cached samples>" for the statistics overlay.
  std::string getStatistics() const;

  // Starts an entry of the music or the ambience playlist in a new stream; false (and no stream) when the
  // entry is "nothing" or does not load.
  bool playBackgroundMusic(uint32_t index);
  bool playBackgroundSound(uint32_t index);
  // The texts of every "song" element of a scrambled playlist file, in document order; empty when the file
  // cannot be read.
  static std::vector<std::wstring> readPlaylist(const wchar_t* name);

  float mMasterVolume = 1.0f;
  IDirectSound8* mDevice = nullptr;
  IDirectSoundBuffer* mPrimaryBuffer = nullptr;
  IDirectSound3DListener* mListener = nullptr;
  // Set by the engine start to the result of init.
  uint8_t mEnabled = 0;
  std::map<std::pair<std::wstring, bool>, cAudioSample*> mSampleCache;
  std::deque<cAudioSource*> mVoices;
  std::map<std::wstring, std::vector<cSoundMapEntry>> mSoundMap;
  cAudioStream* mMusicStream = nullptr;
  cAudioStream* mAmbienceStream = nullptr;
  std::vector<std::wstring> mMusicPlaylist;
  std::vector<std::wstring> mAmbiencePlaylist;
  uint32_t mCurrentMusic = 0;
  uint32_t mCurrentAmbience = 0;

 private:
  bool startDevice();
  cAudioSource* makeVoice(cAudioSample* sample, bool is3D, bool autoRelease);
  // Replaces the stream with one playing the playlist entry; music names its start in the log.
  bool playBackground(cAudioStream*& stream, const std::vector<std::wstring>& playlist, uint32_t index,
                      bool music);
  // The music and ambience of the player's region cell (or of the screens before the world).
  void chooseRegionSounds();

  // The listener's last position and the clock time it was set at; unset before the first move.
  cVector3 mListenerPosition{0.0f, 0.0f, 0.0f};
  uint32_t mListenerTime = 0;
  bool mListenerPlaced = false;
};

extern cSoundManager kSoundManager;
