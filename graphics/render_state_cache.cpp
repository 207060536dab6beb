/*
 * Stands between the drawing code and the Direct3D device and leaves out state changes the device
 * already has. Each setter stores the wanted value in an entry and calls the device only when the
 * entry asks for it and a device is set. A force flag on an entry makes the next setter go through
 * even with an equal value, which is needed whenever the device may no longer hold what the entry
 * says. setDefaults takes the device and puts it into a known state, so it comes before drawing;
 * reapply does this again and raises the force flags.
 */
#include "graphics/render_state_cache.h"

#include <cstring>

#include "core/client_state.h"
#include "core/platform.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_resources.h"
#include "graphics/texture_manager.h"

namespace {

// The same picture as the standard error texture, but held by the cache itself.
const wchar_t kPlaceholderName[] = L"fx\\error.dds";

// Direct3D takes float render states as the raw bits in a DWORD: 1.0f must arrive as 0x3F800000,
// while a plain cast would send 1.
DWORD floatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Guards the index into mStages; the setters that use it ignore a stage out of range.
bool validStage(int stage) { return stage >= 0 && stage < cRenderStateCache::kStageCount; }

}  // namespace

cRenderStateCache::cRenderStateCache() {
  mPlaceholderTexture = kTextureManager.getTexture(kPlaceholderName, 0, D3DFMT_UNKNOWN);
}

void cRenderStateCache::setRenderState(cCachedState<DWORD>& entry, D3DRENDERSTATETYPE state, DWORD value) {
  // set() comes first in the condition, so the entry takes the value even while there is no device
  // to send it to.
  if (entry.set(value) && mDevice) mDevice->SetRenderState(state, value);
}

void cRenderStateCache::setRenderState(cCachedState<uint8_t>& entry, D3DRENDERSTATETYPE state,
                                       uint8_t value) {
  if (entry.set(value) && mDevice) mDevice->SetRenderState(state, value);
}

// A null shader returns Direct3D to fixed-function vertex processing.
void cRenderStateCache::setVertexShader(IDirect3DVertexShader9* shader) {
  if (mVertexShader.set(shader) && mDevice) mDevice->SetVertexShader(shader);
}

void cRenderStateCache::setPixelShader(IDirect3DPixelShader9* shader) {
  if (mPixelShader.set(shader) && mDevice) mDevice->SetPixelShader(shader);
}

void cRenderStateCache::setVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  if (mVertexDeclaration.set(declaration) && mDevice) mDevice->SetVertexDeclaration(declaration);
}

// The factors and the operation are passed on even when blending is disabled. Each has its own
// entry, so switching only the enable flag costs one device call.
void cRenderStateCache::setBlend(uint8_t enable, DWORD sourceBlend, DWORD destinationBlend,
                                 DWORD blendOperation) {
  setRenderState(mAlphaBlendEnable, D3DRS_ALPHABLENDENABLE, enable);
  setRenderState(mSrcBlend, D3DRS_SRCBLEND, sourceBlend);
  setRenderState(mDestBlend, D3DRS_DESTBLEND, destinationBlend);
  setRenderState(mBlendOp, D3DRS_BLENDOP, blendOperation);
}

// The comparison is not set here; setDefaults makes it D3DCMP_GREATER. With a reference of 79, an
// alpha of 80 is drawn and 79 is rejected.
void cRenderStateCache::setAlphaTest(uint8_t enable, DWORD reference) {
  setRenderState(mAlphaTestEnable, D3DRS_ALPHATESTENABLE, enable);
  setRenderState(mAlphaRef, D3DRS_ALPHAREF, reference);
}

void cRenderStateCache::setCullMode(bool twoSided, bool clockwise) {
  // The mode names the faces that are dropped, and twoSided wins over clockwise. Materials pass
  // false for clockwise, so their one-sided batches lose the counter-clockwise faces.
  const DWORD mode = twoSided ? D3DCULL_NONE : clockwise ? D3DCULL_CW : D3DCULL_CCW;
  setRenderState(mCullMode, D3DRS_CULLMODE, mode);
}

void cRenderStateCache::setShadeMode(DWORD mode) { setRenderState(mShadeMode, D3DRS_SHADEMODE, mode); }
void cRenderStateCache::setZEnable(uint8_t enable) { setRenderState(mZEnable, D3DRS_ZENABLE, enable); }
void cRenderStateCache::setZWriteEnable(uint8_t enable) {
  setRenderState(mZWriteEnable, D3DRS_ZWRITEENABLE, enable);
}
void cRenderStateCache::setZFunc(DWORD function) { setRenderState(mZFunc, D3DRS_ZFUNC, function); }
void cRenderStateCache::setFogEnable(uint8_t enable) { setRenderState(mFogEnable, D3DRS_FOGENABLE, enable); }

// The three filters are compared separately, so a change of one sends only that one.
void cRenderStateCache::setFilters(int stage, DWORD magFilter, DWORD minFilter, DWORD mipFilter) {
  if (!validStage(stage)) return;
  cStage& entry = mStages[stage];
  const DWORD sampler = static_cast<DWORD>(stage);
  if (entry.mMagFilter.set(magFilter) && mDevice)
    mDevice->SetSamplerState(sampler, D3DSAMP_MAGFILTER, magFilter);
  if (entry.mMinFilter.set(minFilter) && mDevice)
    mDevice->SetSamplerState(sampler, D3DSAMP_MINFILTER, minFilter);
  if (entry.mMipFilter.set(mipFilter) && mDevice)
    mDevice->SetSamplerState(sampler, D3DSAMP_MIPFILTER, mipFilter);
}

// A null texture is passed on like any other and unbinds the stage.
void cRenderStateCache::setTexture(int stage, IDirect3DBaseTexture9* texture) {
  if (!validStage(stage)) return;
  if (mStages[stage].mTexture.set(texture) && mDevice)
    mDevice->SetTexture(static_cast<DWORD>(stage), texture);
}

void cRenderStateCache::bindTexture(int stage, const cTextureRef& texture) {
  // Requested before the lookup, so a texture that is not on the device yet is queued while the
  // placeholder stands in for it.
  texture.request(kTextureQueue, kKeepAliveUnchanged);
  IDirect3DTexture9* bound = texture.getTexture();
  // Only a reference with a source gets the placeholder; an empty one binds null and clears the
  // stage.
  if (texture.hasSource() && !bound) bound = mPlaceholderTexture.getTexture();
  setTexture(stage, bound);
}

void cRenderStateCache::setStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride, int stream,
                                        UINT offset) {
  if (stream < 0 || stream >= kStreamCount) return;
  // Stream 0 keeps its last buffer when given null, while null on a higher stream goes through and
  // unbinds it.
  if (stream == 0 && !buffer) return;
  cStreamSource& entry = mStreams[stream];
  // Buffer, stride and offset travel in one device call, so a change in one of them resends all
  // three: the same buffer at a new offset is still a change.
  const bool changed = entry.mBuffer != buffer || entry.mStride != stride || entry.mOffset != offset;
  if (!changed && !entry.mForce) return;
  entry.mBuffer = buffer;
  entry.mStride = stride;
  entry.mOffset = offset;
  entry.mForce = 0;
  if (mDevice) mDevice->SetStreamSource(static_cast<UINT>(stream), buffer, offset, stride);
}

void cRenderStateCache::setIndices(IDirect3DIndexBuffer9* indices) {
  if (mIndices.set(indices) && mDevice) mDevice->SetIndices(indices);
}

void cRenderStateCache::setFog(DWORD mode, D3DCOLOR colour, float start, float end, float density,
                               uint8_t tableFog) {
  const cFogRecord fog{mode, colour, start, end, density, tableFog};
  // The fog values are compared as one record; a new density alone sends the whole group again.
  // Whether fog is drawn at all is set apart from this, by setFogEnable.
  if (fog == mFog && !mFogForce) return;
  mFog = fog;
  mFogForce = 0;
  if (!mDevice) return;
  mDevice->SetRenderState(D3DRS_FOGCOLOR, colour);
  // Direct3D has separate modes for vertex and table fog, so the one not chosen is set to none.
  mDevice->SetRenderState(D3DRS_FOGVERTEXMODE, tableFog ? D3DFOG_NONE : mode);
  mDevice->SetRenderState(D3DRS_FOGTABLEMODE, tableFog ? mode : D3DFOG_NONE);
  mDevice->SetRenderState(D3DRS_FOGSTART, floatBits(start));
  mDevice->SetRenderState(D3DRS_FOGEND, floatBits(end));
  mDevice->SetRenderState(D3DRS_FOGDENSITY, floatBits(density));
  // Vertex shaders do not see the fog render states, so the same numbers are also put into
  // constant register 20, in the order density, start, end, 1.
  const float constant[4] = {density, start, end, 1.0f};
  mDevice->SetVertexShaderConstantF(20, constant, 1);
}

void cRenderStateCache::setDefaults(IDirect3DDevice9* device) {
  // Stored even when null; the setters then go on updating their entries without calling a device.
  mDevice = device;
  // Made before the texture manager had its packs, the placeholder may not have resolved yet.
  if (!mPlaceholderTexture.hasSource()) {
    mPlaceholderTexture = kTextureManager.getTexture(kPlaceholderName, 0, D3DFMT_UNKNOWN);
  }
  if (!mDevice) return;

  for (int stage = 0; stage < kStageCount; ++stage) {
    const DWORD s = static_cast<DWORD>(stage);
    const auto wrap = [&] {
      mDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
      mDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
      mDevice->SetSamplerState(s, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
    };
    wrap();
    mDevice->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
    mDevice->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // Stage 0 multiplies its texture by the vertex colour, and each later stage multiplies the
    // result so far by its own texture.
    const DWORD first = stage == 0 ? D3DTA_TEXTURE : D3DTA_CURRENT;
    const DWORD second = stage == 0 ? D3DTA_DIFFUSE : D3DTA_TEXTURE;
    mDevice->SetTextureStageState(s, D3DTSS_COLORARG1, first);
    mDevice->SetTextureStageState(s, D3DTSS_COLORARG2, second);
    mDevice->SetTextureStageState(s, D3DTSS_ALPHAARG1, first);
    mDevice->SetTextureStageState(s, D3DTSS_ALPHAARG2, second);
    // Stage n reads coordinate set n.
    mDevice->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s);
    wrap();
    mDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    mDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    mDevice->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    // These filters went straight to the device, so the entries are told about them; otherwise a
    // later setFilters would compare with outdated values.
    mStages[stage].mMagFilter.record(D3DTEXF_LINEAR);
    mStages[stage].mMinFilter.record(D3DTEXF_LINEAR);
    mStages[stage].mMipFilter.record(D3DTEXF_POINT);
  }

  // Sends without comparing, since the device's present state is unknown, then notes the value in
  // the entry. The template lets the one-byte flags and the DWORD states share it; the values
  // given to the flags are 0 or 1 and fit.
  const auto recorded = [this]<typename T>(cCachedState<T>& entry, D3DRENDERSTATETYPE state, DWORD value) {
    mDevice->SetRenderState(state, value);
    entry.record(static_cast<T>(value));
  };
  recorded(mFogEnable, D3DRS_FOGENABLE, FALSE);
  recorded(mAlphaBlendEnable, D3DRS_ALPHABLENDENABLE, FALSE);
  recorded(mAlphaTestEnable, D3DRS_ALPHATESTENABLE, FALSE);
  recorded(mAlphaFunc, D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  recorded(mCullMode, D3DRS_CULLMODE, D3DCULL_CCW);
  recorded(mZEnable, D3DRS_ZENABLE, D3DZB_TRUE);
  // A pixel at the same depth as the one already drawn is rejected.
  recorded(mZFunc, D3DRS_ZFUNC, D3DCMP_LESS);
  recorded(mShadeMode, D3DRS_SHADEMODE, D3DSHADE_GOURAUD);

  mDevice->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  mDevice->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
  mDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
  mDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
  mDevice->SetRenderState(D3DRS_CLIPPING, FALSE);
  mDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  mDevice->SetRenderState(D3DRS_AMBIENT, 0xFF0F0F0F);
  mDevice->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  mDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  mDevice->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
  mDevice->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
  mDevice->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);

  // No reference value or fog is sent here, so the next setAlphaTest and setFog must reach the
  // device whatever the entries hold.
  mAlphaRef.mForce = 1;
  mFogForce = 1;
}

// Needs a device, which reapply checks before the call. The preference is left unchanged; only the
// value sent is lowered, so a wish for 16 on hardware with a maximum of 8 starts at 8.
void cRenderStateCache::applyAnisotropy(int stage) {
  int wanted = gamePrefs().mTextureAnisotropy;
  const int maximum = static_cast<int>(kGraphicsHardware.mMaxAnisotropy);
  if (wanted > maximum) {
    cThisPlatform::log(kLogWarning,
                       "Graphics hardware doesn't support %d level of anisotropic texture filtering on %dth "
                       "texture sampler.",
                       wanted, stage);
    wanted = maximum;
    cThisPlatform::log(kLogWarning, "Trying to set %d level of texture anisotropy instead.", wanted);
  }
  const DWORD sampler = static_cast<DWORD>(stage);
  HRESULT result = mDevice->SetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, static_cast<DWORD>(wanted));
  // Steps down by one until the device accepts a value; 0 is the last one tried.
  while (FAILED(result) && wanted >= 1) {
    --wanted;
    cThisPlatform::log(kLogWarning, "can't set %d anisotropy on %dth sampler.", wanted, stage);
    result = mDevice->SetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, static_cast<DWORD>(wanted));
  }
}

// Shaders, textures and streams are only flagged here, not bound, so the drawing code has to set
// them again afterwards.
void cRenderStateCache::reapply() {
  setDefaults(mDevice);
  forceVertexDeclaration();
  forceShaders();
  for (int stream = 0; stream < kStreamCount; ++stream) forceStreamSource(stream);
  forceIndices();
  for (int stage = 0; stage < kStageCount; ++stage) {
    cStage& entry = mStages[stage];
    // The flags are raised before applyTextureFilters runs, so that it reaches the device even
    // where the filters equal the recorded ones.
    entry.mTexture.mForce = 1;
    entry.mMagFilter.mForce = 1;
    entry.mMinFilter.mForce = 1;
    entry.mMipFilter.mForce = 1;
    kRenderResources.applyTextureFilters(stage, *this);
    if (mDevice) applyAnisotropy(stage);
  }
  // Two loops, because the one-byte flags and the DWORD states are entries of different types.
  for (auto* entry : {&mAlphaBlendEnable, &mAlphaTestEnable, &mZWriteEnable, &mZEnable, &mFogEnable})
    entry->mForce = 1;
  mFogForce = 1;
  for (auto* entry :
       {&mZFunc, &mAlphaFunc, &mAlphaRef, &mShadeMode, &mCullMode, &mSrcBlend, &mDestBlend, &mBlendOp})
    entry->mForce = 1;
  if (mDevice) setDefaults(mDevice);
}

// The next setTexture on each stage then reaches the device even with the pointer it had before.
void cRenderStateCache::forceTextures() {
  for (cStage& stage : mStages) stage.mTexture.mForce = 1;
}

void cRenderStateCache::forceShaders() {
  mVertexShader.mForce = 1;
  mPixelShader.mForce = 1;
}

// The flag lasts until setStreamSource next sends this stream. A null buffer on stream 0 returns
// before that and leaves it raised.
void cRenderStateCache::forceStreamSource(int stream) {
  if (stream >= 0 && stream < kStreamCount) mStreams[stream].mForce = 1;
}
