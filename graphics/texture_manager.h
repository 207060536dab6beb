// The texture manager: one entry per texture, a loader thread, at most one upload to the device per frame,
// and eviction of textures not used for longer than their keep-alive time.
#pragma once

class cTextureManager {
 public:
  // Opens the packs and starts the loader thread (engine start).
  void start();
  // Per frame-ready pass while the device is not lost: one upload and an eviction sweep.
  void update();
  // Stops the loader, closes the packs and drops every device copy (engine shutdown).
  void stop();
};

extern cTextureManager kTextureManager;
