// The texture manager: one entry per texture, a loader thread, at most one upload to the device per frame,
// and eviction of textures not used for longer than their keep-alive time.
#pragma once

#include <cstdint>

#include "graphics/texture_ref.h"

class cTextureManager {
 public:
  // Opens the packs and starts the loader thread (engine start).
  void start();
  // Per frame-ready pass while the device is not lost: one upload and an eviction sweep.
  void update();
  // Stops the loader, closes the packs and drops every device copy (engine shutdown).
  void stop();

  // Finds or creates the entry of (name, variant, format); does not load it.
  cTextureRef getTexture(const wchar_t* name, uint8_t variant, D3DFORMAT format);
  // Adds the entry to the loader's request list.
  void queueRequest(cTextureEntry* entry);
};

extern cTextureManager kTextureManager;
