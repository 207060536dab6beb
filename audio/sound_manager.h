// The sound manager: the sound device, cached samples, 2D and 3D voices, music and ambience streams, and the
// 3D listener that follows the camera.
#pragma once

#include <cstdint>

class cAudioSample;
class cAudioSource;

class cSoundManager {
 public:
  // 1 when the sound device started.
  int init();
  // Every main-loop pass.
  void update();
  // Moves the 3D listener with the camera; every frame-ready preparation and loading-pump pass.
  void updateListener();
  // Deletes every cached sample (engine shutdown).
  void clearSampleCache();
  // The cached sample of a sound or file, loaded on first use; null when it does not load.
  cAudioSample* getSample(const wchar_t* name, bool is3D);
  // A new voice of the sample, not yet playing; null when none can be made.
  cAudioSource* createAudioSource(cAudioSample* sample, bool is3D, bool autoRelease);

  float mMasterVolume = 1.0f;
  // Set by the engine start to the result of init; while 0 every audio operation does nothing.
  uint8_t mEnabled = 0;
};

extern cSoundManager kSoundManager;
