// Voices: one play of a sample through a duplicate of its buffer, in 2D or positioned in 3D. The sound
// manager owns every voice and deletes a finished one (not playing, auto-release set); voices never delete
// samples.
#pragma once

#include <cstdint>

#include "core/math.h"
#include "platform/dsound/dsound.h"

class cAudioSample;

// The volume law of voices and streams: master volume × value, taken to the power 0.1, in hundredths of a
// decibel: 1 → 0, 0.5 → −669, 0 and below → −10000.
LONG soundVolume(float value);

class cAudioSource {
 public:
  cAudioSource();
  virtual ~cAudioSource();
  cAudioSource(const cAudioSource&) = delete;
  cAudioSource& operator=(const cAudioSource&) = delete;

  // Starts the voice unless it plays already, at the effects volume, looping when asked.
  virtual void play();
  // Stops and rewinds.
  virtual void stop();
  // Takes a duplicate of a different sample's buffer (and drops the old one).
  virtual void setSample(cAudioSample* sample);
  virtual cAudioSample* getSample();
  virtual bool isLooping();
  virtual void setLooping(bool looping);
  virtual void setVolume(float volume);
  virtual float getVolume();
  virtual cVector3 getPosition();
  virtual void setPosition(float x, float y, float z);
  virtual void applyEffectsVolume();
  virtual bool isPlaying();
  // Not playing and auto-release set: the sound manager deletes it.
  virtual bool isFinished();

  uint8_t mAutoRelease = 1;
  float mVolume = 0.0f;
  cAudioSample* mSample = nullptr;
  IDirectSoundBuffer8* mBuffer = nullptr;
  uint8_t mLoop = 0;
};

class cAudioSource3D : public cAudioSource {
 public:
  ~cAudioSource3D() override;
  // Also takes the duplicate's 3D interface: full volume within 25 units, no maximum in practice.
  void setSample(cAudioSample* sample) override;
  cVector3 getPosition() override;
  void setPosition(float x, float y, float z) override;

  IDirectSound3DBuffer* m3DBuffer = nullptr;
  cVector3 mPosition{0.0f, 0.0f, 0.0f};
};
