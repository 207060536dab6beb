// Voices: one play of a sample, in 2D or positioned in 3D. The sound manager owns every voice and deletes a
// finished one that releases itself.
#pragma once

class cAudioSource {
 public:
  virtual ~cAudioSource();
  // Starts the voice unless it plays already.
  virtual void play();
  virtual void setPosition(float x, float y, float z);
};
