/*
 * Plays one sample through a buffer of the voice's own, either flat or placed in 3D. setSample has
 * to come first, since play, stop and setVolume do nothing without a buffer. play sends the
 * effects volume through setVolume and soundVolume before it starts the buffer. A voice releases
 * its COM references but only borrows the sample.
 */
#include "audio/audio_source.h"

#include <cmath>

#include "audio/audio_sample.h"
#include "audio/game_view.h"
#include "audio/sound_manager.h"
#include "core/client_state.h"

// The power flattens the curve: a product of 0.1 becomes 0.794, which gives -2056. Capping at 1
// and skipping pow at 0 and below keep the result within DirectSound's range of -10000 to 0.
LONG soundVolume(float value) {
  const float amount = kSoundManager.mMasterVolume * value;
  float level = 0.0f;
  if (amount >= 1.0f) {
    level = 1.0f;
  } else if (amount > 0.0f) {
    level = std::pow(amount, 0.1f);
  }
  return static_cast<LONG>(level * 10000.0f - 10000.0f);
}

// The stored volume stays 0 until a volume reaches a buffer.
cAudioSource::cAudioSource() { cAudioSource::setVolume(1.0f); }

cAudioSource::~cAudioSource() {
  if (mBuffer != nullptr) mBuffer->Release();
}

void cAudioSource::play() {
  if (mBuffer == nullptr || isPlaying()) return;
  applyEffectsVolume();
  // Sample buffers carry DSBCAPS_LOCDEFER, so their mixing resources are assigned only now; the
  // terminate flag in Play also depends on it.
  mBuffer->AcquireResources(0, 0, nullptr);
  // Without a free voice, the one-shot with the least time left makes way.
  mBuffer->Play(0, 0, DSBPLAY_TERMINATEBY_TIME | (mLoop ? DSBPLAY_LOOPING : 0));
}

void cAudioSource::stop() {
  if (mBuffer == nullptr) return;
  mBuffer->Stop();
  mBuffer->SetCurrentPosition(0);
}

void cAudioSource::setSample(cAudioSample* sample) {
  if (sample == mSample) return;
  if (mBuffer != nullptr) mBuffer->Release();
  mBuffer = nullptr;
  mSample = sample;
  if (mSample == nullptr) return;
  mBuffer = mSample->duplicateBuffer();
  if (mBuffer != nullptr) mBuffer->SetCurrentPosition(0);
}

cAudioSample* cAudioSource::getSample() { return mSample; }
bool cAudioSource::isLooping() { return mLoop != 0; }
void cAudioSource::setLooping(bool looping) { mLoop = looping ? 1 : 0; }

void cAudioSource::setVolume(float volume) {
  if (mBuffer == nullptr) return;
  mBuffer->SetVolume(soundVolume(volume));
  mVolume = volume;
}

float cAudioSource::getVolume() { return mVolume; }
cVector3 cAudioSource::getPosition() { return {0.0f, 0.0f, 0.0f}; }
void cAudioSource::setPosition(float, float, float) {}
void cAudioSource::applyEffectsVolume() { setVolume(kClientState.mPrefs.mEffectVolume); }

bool cAudioSource::isPlaying() {
  DWORD status = 0;
  if (mBuffer == nullptr || FAILED(mBuffer->GetStatus(&status))) return false;
  return (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) != 0;
}

// A voice not started yet also counts as finished, so one with auto-release must be played before
// the sound manager's next update.
bool cAudioSource::isFinished() { return !isPlaying() && mAutoRelease; }

cAudioSource3D::~cAudioSource3D() {
  if (m3DBuffer != nullptr) m3DBuffer->Release();
}

void cAudioSource3D::setSample(cAudioSample* sample) {
  // Tested before the base call, which overwrites mSample and would hide whether the sample
  // changed.
  if (sample == mSample) return;
  cAudioSource::setSample(sample);
  if (m3DBuffer != nullptr) m3DBuffer->Release();
  m3DBuffer = nullptr;
  if (mBuffer == nullptr) return;
  if (FAILED(mBuffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&m3DBuffer)))) {
    m3DBuffer = nullptr;
    return;
  }
  m3DBuffer->SetMinDistance(25.0f, DS3D_IMMEDIATE);
  m3DBuffer->SetMaxDistance(1000000000.0f, DS3D_IMMEDIATE);
  m3DBuffer->SetMode(DS3DMODE_NORMAL, DS3D_IMMEDIATE);
}

cVector3 cAudioSource3D::getPosition() { return mPosition; }

void cAudioSource3D::setPosition(float x, float y, float z) {
  mPosition.set(x, y, z);
  if (m3DBuffer != nullptr) m3DBuffer->SetPosition(x, y, z, DS3D_IMMEDIATE);
}
