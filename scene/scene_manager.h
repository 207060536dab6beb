// The scene manager: root models, entities, render tables and passes, camera, day and night lighting.
#pragma once

#include <cstdint>

class cSceneManager {
 public:
  bool init();
  // Per frame-ready pass while the device is not lost.
  void update();
  // The preparation pass: camera, models, render tables, occlusion test.
  void prepare();
  // The frame's scene drawing.
  void render();
  // Releases every shader and vertex declaration made by init (engine shutdown).
  void releaseShaders();

  // The glow ("fake HDR") pass switch; set by the launch preference "HDREnabled" and the developer bar.
  uint8_t mHdrEnabled = 0;
};

extern cSceneManager kSceneManager;
