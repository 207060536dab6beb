// A material says how one mesh batch is drawn: up to six textures, the shader pair chosen from the textures
// present, and the blend, alpha-test and culling states. All binding goes through the render-state cache.
#pragma once

#include <cstdint>

#include "graphics/texture_ref.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx/d3dx9effect.h"

class cMaterial {
 public:
  // Keep-alive of material textures, and of light maps, when a material requests them.
  static constexpr int kTextureKeepAlive = 60000;
  static constexpr int kLightMapKeepAlive = 8000;

  // Copies share the six textures; the shaders belong to the scene.
  cMaterial() = default;

  // Sets the shader pair from the slots that have a source, unless the pair was set explicitly.
  void chooseShaders();
  // Requests the textures of the slots with the given mode (kTextureLoadNow, or a queueing mode).
  void requestTextures(bool withLightMap, int mode);
  // Binds everything for drawing one pass.
  void apply(int pass);
  void endPass();
  void endEffect();

  cTextureRef mDiffuseMap;
  cTextureRef mLightMap;
  cTextureRef mNormalMap;
  cTextureRef mEnvironmentMap;
  cTextureRef mStage3Map;
  cTextureRef mFadeMap;
  // When set, the effect does all state setting.
  ID3DXEffect* mEffect = nullptr;
  IDirect3DVertexShader9* mVertexShader = nullptr;
  IDirect3DPixelShader9* mPixelShader = nullptr;
  uint8_t mShadersFixed = 0;
  uint8_t mTwoSided = 0;
  uint8_t mAlphaBlend = 0;
  uint8_t mAlphaTest = 0;
  uint32_t mAlphaRef = 79;
  uint32_t mSrcBlend = D3DBLEND_SRCALPHA;
  uint32_t mDestBlend = D3DBLEND_INVSRCALPHA;
};
