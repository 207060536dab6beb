// The sky state the game time gives and the game loop blends towards.
#pragma once

#include <cstdint>

// The sky's lighting values the game clock blends between: four colours of three bytes, two strengths, fog
// start and view distance.
struct cSkyState {
  uint8_t mColours[4][3] = {{100, 100, 100}, {30, 30, 30}, {0, 0, 0}, {128, 128, 128}};
  uint8_t mLightSetStrength = 0;
  uint8_t mGlowStrength = 0;
  float mFogStart = 10.0f;
  float mViewDistance = 100.0f;

  // Byte by byte (each byte cut to its 8 bits) and float by float.
  cSkyState operator+(const cSkyState& other) const;
  // Each byte multiplied and truncated, each float multiplied.
  cSkyState operator*(float scale) const;
  // Into the scene's ambient, fog and light values (bytes / 255) and its fog and view distances.
  void applyToScene() const;
};
