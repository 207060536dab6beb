// The render resources several subsystems draw with: the shader set, the standard textures, the vertex
// declarations, the texture filters of the preferences and the clear colour. The scene manager makes them at
// its start (and refers to them by its own member names); the materials, the screen batch and the user
// interface read them here.
#pragma once

#include <cstdint>

#include "graphics/shader_set.h"
#include "graphics/texture_ref.h"
#include "platform/d3d9/d3d9.h"

class cRenderStateCache;

// Slots of the standard textures (the first five are loaded at once by the scene's start).
enum eStandardTexture : int {
  kStandardWhite = 0,
  kStandardGrey = 1,
  kStandardBlack = 2,
  kStandardDefaultNormal = 3,
  kStandardError = 4,
  kStandardLoading = 5,
  kStandardEmpty = 6,
  kStandardLoadingAdvert = 7,
  kStandardInterface = 8,
  kStandardGamma = 9,
  kStandardLogo = 10,
  kStandardInterface2 = 11,
  kStandardPattern1 = 12,
  kStandardParticle1 = 16,
  kStandardTextureCount = 20
};

enum eVertexDeclaration : int {
  kDeclDebugLines,
  kDeclPositionNormal,
  kDeclScreen,
  kDeclScreenThreeSets,
  kDeclModel,
  kDeclNormalMapped,
  kDeclLightMapped,
  kDeclParticle,
  // The 36-byte screen vertex (two coordinate sets) of the down-sampling and screen-effect quads.
  kDeclScreenTwoSets,
  kDeclarationCount
};

class cRenderResources {
 public:
  // The filter preferences lowered to what the device supports, and the sampler filters they give.
  void lowerFilterQualities(IDirect3DDevice9* device);
  // Every standard texture's handle (slot 5 a random loading picture); the first five load at once.
  void loadStandardTextures();
  void createDeclarations(IDirect3DDevice9* device);
  // The vertex declarations and the shaders.
  void releaseShaders();

  void setPointFiltering(int sampler);
  // The preferences' filters through the render-state cache, or a given cache (re-applying its defaults).
  void applyTextureFilters(int sampler);
  void applyTextureFilters(int sampler, cRenderStateCache& cache);

  cShaderSet mShaders;
  cTextureRef mStandardTextures[kStandardTextureCount];
  IDirect3DVertexDeclaration9* mDeclarations[kDeclarationCount] = {};
  DWORD mMinFilter = D3DTEXF_NONE;
  DWORD mMagFilter = D3DTEXF_NONE;
  DWORD mMipFilter = D3DTEXF_NONE;
  // Clear colour of the scene target; the graphics device sets it every frame.
  uint32_t mClearColour = 0x252525;
};

extern cRenderResources kRenderResources;
