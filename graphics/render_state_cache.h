// The render-state cache: every state change of the renderer, the materials, the particles and the user
// interface goes through it, and the device sees only values that change. A forced entry is written on its
// next set whatever its value, which is how the cache and the device agree again after construction and
// after a device reset. Main thread only.
#pragma once

#include <cstdint>

#include "graphics/texture_ref.h"
#include "platform/d3d9/d3d9.h"

// One cached device state.
template <typename T>
struct cCachedState {
  T mValue{};
  uint8_t mForce = 1;

  // Stores the value; true when the device must be written (forced, or a new value).
  bool set(T value) {
    const bool write = mForce || value != mValue;
    mValue = value;
    mForce = 0;
    return write;
  }
  // Stores a value the device was just given.
  void record(T value) {
    mValue = value;
    mForce = 0;
  }
};

class cRenderStateCache {
 public:
  static constexpr int kStageCount = 4;
  static constexpr int kStreamCount = 16;

  struct cStage {
    cCachedState<IDirect3DBaseTexture9*> mTexture;
    cCachedState<DWORD> mMagFilter;
    cCachedState<DWORD> mMinFilter;
    cCachedState<DWORD> mMipFilter;
  };

  struct cFogRecord {
    DWORD mMode = 0;
    D3DCOLOR mColour = 0;
    float mStart = 0.0f;
    float mEnd = 0.0f;
    float mDensity = 0.0f;
    uint8_t mTableFog = 0;
    bool operator==(const cFogRecord&) const = default;
  };

  struct cStreamSource {
    IDirect3DVertexBuffer9* mBuffer = nullptr;
    UINT mStride = 0;
    UINT mOffset = 0;
    uint8_t mForce = 1;
  };

  // Every entry forced; the placeholder texture taken from the texture manager (not loaded here).
  cRenderStateCache();
  cRenderStateCache(const cRenderStateCache&) = delete;
  cRenderStateCache& operator=(const cRenderStateCache&) = delete;

  void setVertexShader(IDirect3DVertexShader9* shader);
  void setPixelShader(IDirect3DPixelShader9* shader);
  void setVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
  void setBlend(uint8_t enable, DWORD sourceBlend, DWORD destinationBlend, DWORD blendOperation);
  void setAlphaTest(uint8_t enable, DWORD reference);
  // NONE when two-sided, else CW when clockwise, else CCW.
  void setCullMode(bool twoSided, bool clockwise);
  void setShadeMode(DWORD mode);
  void setZEnable(uint8_t enable);
  void setZWriteEnable(uint8_t enable);
  void setZFunc(DWORD function);
  void setFogEnable(uint8_t enable);
  // Magnification, minification and mip filters of a sampler.
  void setFilters(int stage, DWORD magFilter, DWORD minFilter, DWORD mipFilter);
  void setTexture(int stage, IDirect3DBaseTexture9* texture);
  // Touches the handle (which stamps its use and queues a texture that is not on the device yet), then binds
  // its texture; a handle with a source whose texture is not on the device binds the placeholder instead.
  void bindTexture(int stage, const cTextureRef& texture);
  // A null buffer on stream 0 is ignored altogether.
  void setStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride, int stream, UINT offset);
  void setIndices(IDirect3DIndexBuffer9* indices);
  // The fog record as one: colour, vertex or table mode, start, end, density, and vertex constant c20 =
  // (density, start, end, 1), which the shaders read.
  void setFog(DWORD mode, D3DCOLOR colour, float start, float end, float density, uint8_t tableFog);

  // Stores the device and writes the default states (device creation, and each re-apply).
  void setDefaults(IDirect3DDevice9* device);
  // After a device reset: the defaults again, and every other entry forced.
  void reapply();

  // For drawing code that changed these behind the cache's back.
  void forceTextures();
  void forceShaders();
  void forceVertexDeclaration() { mVertexDeclaration.mForce = 1; }
  void forceStreamSource(int stream);
  void forceIndices() { mIndices.mForce = 1; }

  IDirect3DDevice9* mDevice = nullptr;
  cTextureRef mPlaceholderTexture;
  cStage mStages[kStageCount];
  cCachedState<IDirect3DVertexDeclaration9*> mVertexDeclaration;
  cCachedState<IDirect3DVertexShader9*> mVertexShader;
  cCachedState<IDirect3DPixelShader9*> mPixelShader;
  cCachedState<uint8_t> mAlphaBlendEnable;
  cCachedState<uint8_t> mAlphaTestEnable;
  cCachedState<uint8_t> mZWriteEnable;
  cCachedState<uint8_t> mZEnable;
  cCachedState<uint8_t> mFogEnable;
  cCachedState<DWORD> mZFunc;
  cCachedState<DWORD> mAlphaFunc;
  cCachedState<DWORD> mAlphaRef;
  cCachedState<DWORD> mShadeMode;
  cCachedState<DWORD> mCullMode;
  cCachedState<DWORD> mSrcBlend;
  cCachedState<DWORD> mDestBlend;
  cCachedState<DWORD> mBlendOp;
  cFogRecord mFog;
  uint8_t mFogForce = 1;
  cCachedState<IDirect3DIndexBuffer9*> mIndices;
  cStreamSource mStreams[kStreamCount];

 private:
  void forceAll();
  void setRenderState(cCachedState<DWORD>& entry, D3DRENDERSTATETYPE state, DWORD value);
  void setRenderState(cCachedState<uint8_t>& entry, D3DRENDERSTATETYPE state, uint8_t value);
  void applyAnisotropy(int stage);
};

extern cRenderStateCache kRenderStateCache;
