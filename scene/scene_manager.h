// The scene manager: root models, entities, render tables and passes, camera, day and night lighting.
#pragma once

#include <cstdint>

#include "graphics/shader_set.h"
#include "graphics/texture_ref.h"
#include "scene/render/camera.h"

struct IDirect3DVertexDeclaration9;

// Slots of the scene's standard textures (the first five are loaded at once by init).
enum eStandardTexture : int {
  kStandardWhite = 0,
  kStandardGrey = 1,
  kStandardBlack = 2,
  kStandardDefaultNormal = 3,
  kStandardError = 4,
  kStandardLoading = 5,  // "ui\loading%d.jpg", one of 12 chosen at random
  kStandardLoadingAdvert = 7,
  kStandardUserInterface = 8,
  kStandardGamma = 9,
  kStandardLogo = 10,
  kStandardUserInterface2 = 11,
  kStandardPattern1 = 12,   // to 15
  kStandardParticle1 = 16,  // to 19
  kStandardTextureCount = 21
};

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
  // The configured magnification, minification and mip filters on a sampler, through the render-state cache.
  void applyTextureFilters(int sampler);
  // Magnification and minification POINT, no mip filter, through the render-state cache.
  void setPointFiltering(int sampler);

  // Clear colour of the scene target; the graphics device sets it every frame.
  uint32_t mClearColour = 0x252525;
  cShaderSet mShaders;
  cCamera mCamera;
  // Pre-transformed 28-byte vertices: position, colour, one texture coordinate.
  IDirect3DVertexDeclaration9* mScreenVertexDeclaration = nullptr;
  cTextureRef mStandardTextures[kStandardTextureCount];
  // The glow ("fake HDR") pass switch; set by the launch preference "HDREnabled" and the developer bar.
  uint8_t mHdrEnabled = 0;
};

extern cSceneManager kSceneManager;
