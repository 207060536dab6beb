#include "graphics/material.h"

#include "graphics/render_resources.h"
#include "graphics/render_state_cache.h"
#include "graphics/shader_set.h"

namespace {

void setPair(cMaterial& material, eVertexShader vertex, ePixelShader pixel) {
  material.mVertexShader = kRenderResources.mShaders.vertex(vertex);
  material.mPixelShader = kRenderResources.mShaders.pixel(pixel);
}

// A slot about to be bound is touched first; one that is present but not on the device is drawn with the
// scene's standard texture for its kind.
const cTextureRef& usable(const cTextureRef& slot, eStandardTexture standard) {
  slot.request(kTextureQueue, kKeepAliveUnchanged);
  if (slot.hasSource() && slot.isResident()) return slot;
  return kRenderResources.mStandardTextures[standard];
}

}  // namespace

void cMaterial::chooseShaders() {
  if (mShadersFixed) return;
  const bool diffuse = mDiffuseMap.hasSource();
  const bool normal = mNormalMap.hasSource();
  const bool environment = mEnvironmentMap.hasSource();
  const bool fade = mFadeMap.hasSource();
  const bool light = mLightMap.hasSource();

  if (!diffuse) {
    // An environment map without a diffuse map keeps whatever pair the material had.
    if (!environment) setPair(*this, kVsDifLit, kPsDifLit);
    return;
  }
  if (normal && environment)
    setPair(*this, kVsDifEnvNormLit, kPsDifEnvNormLit);
  else if (normal)
    setPair(*this, kVsDifNormLit, kPsDifNormLit);
  else if (environment && light)
    setPair(*this, kVsDifEnvLitShd, kPsDifEnvLitShd);
  else if (environment)
    setPair(*this, kVsDifEnvLit, kPsDifEnvLit);
  else if (fade && light)
    setPair(*this, kVsFadeLitShd, kPsFadeLitShd);
  else if (fade)
    setPair(*this, kVsFadeLit, kPsFadeLit);
  else if (light)
    setPair(*this, kVsDifLitShd, kPsDifLitShd);
  else
    setPair(*this, kVsDifLit, kPsDifLit);
}

void cMaterial::requestTextures(bool withLightMap, int mode) {
  for (const cTextureRef* slot : {&mDiffuseMap, &mNormalMap, &mEnvironmentMap, &mStage3Map, &mFadeMap})
    slot->request(mode, kTextureKeepAlive);
  if (withLightMap) mLightMap.request(mode, kLightMapKeepAlive);
}

void cMaterial::apply(int pass) {
  if (mEffect) {
    mEffect->BeginPass(static_cast<UINT>(pass));
    return;
  }
  cRenderStateCache& cache = kRenderStateCache;
  cache.setVertexShader(mVertexShader);
  cache.setPixelShader(mPixelShader);
  cache.setBlend(mAlphaBlend, mSrcBlend, mDestBlend, D3DBLENDOP_ADD);
  cache.setAlphaTest(mAlphaTest, mAlphaRef);

  if (mDiffuseMap.isResident()) {
    cache.bindTexture(0, mDiffuseMap);
    // A drawn diffuse map stays on the device for a minute after its last use.
    mDiffuseMap.request(kTextureQueue, kTextureKeepAlive);
    if (mEnvironmentMap) {
      cache.bindTexture(1, usable(mEnvironmentMap, kStandardBlack));
      if (mLightMap)
        cache.bindTexture(2, usable(mLightMap, kStandardGrey));
      else if (mNormalMap)
        cache.bindTexture(2, usable(mNormalMap, kStandardDefaultNormal));
    } else if (mFadeMap) {
      cache.bindTexture(1, usable(mFadeMap, kStandardGrey));
      if (mLightMap) cache.bindTexture(2, usable(mLightMap, kStandardGrey));
    } else if (mLightMap) {
      cache.bindTexture(1, usable(mLightMap, kStandardGrey));
    } else if (mNormalMap) {
      cache.bindTexture(2, usable(mNormalMap, kStandardDefaultNormal));
    }
    if (mStage3Map) cache.bindTexture(3, mStage3Map);
  } else {
    // Drawn grey until the diffuse map arrives; stages 1-3 keep what the previous batch left.
    mDiffuseMap.request(kTextureQueue, kKeepAliveUnchanged);
    cache.bindTexture(0, kRenderResources.mStandardTextures[kStandardGrey]);
  }

  cache.setCullMode(mTwoSided != 0, false);
}

void cMaterial::endPass() {
  if (mEffect) mEffect->EndPass();
}

void cMaterial::endEffect() {
  if (mEffect) mEffect->End();
}
