// The objects a device makes: textures (and the surfaces that view their levels), vertex and index
// buffers, vertex declarations and shaders. Direct3D's rules live here; the GPU side of each object is kept
// by the device's backend (backend.h) in the few fields marked for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/formats.h"

namespace d3d9_layer {

class cDevice;

// Reference counting of the device's objects. The public count is the one AddRef and Release report; while
// it is above zero the object holds a reference to its device. Bindings on the device keep the object alive
// without showing in that count. Implicit objects (the back buffer) start at zero, are owned by the device
// and are never deleted by Release.
class cDeviceObject {
 public:
  cDeviceObject(const cDeviceObject&) = delete;
  cDeviceObject& operator=(const cDeviceObject&) = delete;

  cDevice* device() const { return mDevice; }
  uint32_t id() const { return mId; }  // unique in the process; keys of the backend's caches
  ULONG count() const { return mCount; }
  bool defaultPool() const { return mDefaultPool; }
  bool implicit() const { return mImplicit; }
  void bind() { ++mBindings; }
  void unbind();

 protected:
  cDeviceObject(cDevice* device, bool defaultPool, bool implicit = false);
  virtual ~cDeviceObject() = default;
  ULONG addRefObject();
  ULONG releaseObject();
  HRESULT getDevice(IDirect3DDevice9** device);

 private:
  friend class cDevice;
  cDevice* mDevice;
  ULONG mCount;
  ULONG mBindings = 0;
  uint32_t mId;
  bool mDefaultPool;
  bool mImplicit;
};

class cTexture;

// A view of one level of a texture. Offscreen plain surfaces and the back buffer are level 0 of a texture
// of their own that the client never sees. A surface shares its texture's count.
class cSurface final : public IDirect3DSurface9 {
 public:
  cSurface(cTexture* texture, UINT level) : mTexture(texture), mLevel(level) {}

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  cTexture* texture() const { return mTexture; }
  UINT level() const { return mLevel; }

 private:
  cTexture* mTexture;
  UINT mLevel;
};

class cTexture final : public IDirect3DTexture9, public cDeviceObject {
 public:
  // A texture that keeps a GPU copy ("gpu") locks through a temporary copy of the level; one without keeps
  // its levels in memory. Only lockable textures can be locked.
  cTexture(cDevice* device, UINT width, UINT height, UINT levels, DWORD usage, const cFormatInfo& format,
           D3DPOOL pool, bool gpu, bool lockable, bool implicit = false);

  ULONG AddRef() override { return addRefObject(); }
  ULONG Release() override { return releaseObject(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return getDevice(device); }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return static_cast<DWORD>(mLevels.size()); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

  void describe(UINT level, D3DSURFACE_DESC& desc) const;
  // Lock without the call log (the device's own reads).
  HRESULT lockLevel(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT unlockLevel(UINT level);
  // The level's bytes in memory (textures without a GPU copy), else null.
  uint8_t* memory(UINT level) { return mGpu ? nullptr : mLevels[level].memory.data(); }

  UINT width(UINT level = 0) const { return mipExtent(mWidth, level); }
  UINT height(UINT level = 0) const { return mipExtent(mHeight, level); }
  UINT levelCount() const { return static_cast<UINT>(mLevels.size()); }
  UINT pitch(UINT level) const { return formatPitch(*mFormat, width(level)); }
  UINT levelSize(UINT level) const { return formatLevelSize(*mFormat, width(level), height(level)); }
  const cFormatInfo& format() const { return *mFormat; }
  DWORD usage() const { return mUsage; }
  D3DPOOL pool() const { return mPool; }
  bool gpu() const { return mGpu; }
  bool renderTarget() const { return (mUsage & D3DUSAGE_RENDERTARGET) != 0; }
  bool levelWritten(UINT level) const { return mLevels[level].written; }
  void markWritten(UINT level) { mLevels[level].written = true; }
  cSurface* surface(UINT level) { return mLevels[level].surface.get(); }

  unsigned mGlName = 0;  // backend: the GL texture

 private:
  ~cTexture() override;

  struct cLevel {
    std::vector<uint8_t> memory;  // the level (no GPU copy), or the lock's copy (GPU copy, while locked)
    std::unique_ptr<cSurface> surface;
    bool locked = false;
    bool written = false;  // the GPU copy holds data
    RECT lockRect{};
    DWORD lockFlags = 0;
  };

  UINT mWidth;
  UINT mHeight;
  DWORD mUsage;
  const cFormatInfo* mFormat;
  D3DPOOL mPool;
  bool mGpu;
  bool mLockable;
  std::vector<cLevel> mLevels;
};

// Vertex and index buffers.
class cBuffer : public cDeviceObject {
 public:
  UINT length() const { return mLength; }
  DWORD usage() const { return mUsage; }
  D3DPOOL pool() const { return mPool; }
  bool dynamic() const { return (mUsage & D3DUSAGE_DYNAMIC) != 0; }
  // The bytes of a buffer without a GPU copy, else null.
  const uint8_t* memory() const { return mGpu ? nullptr : mMemory.data(); }

  unsigned mGlName = 0;  // backend: the GL buffer

 protected:
  cBuffer(cDevice* device, UINT length, DWORD usage, D3DPOOL pool, bool gpu);
  ~cBuffer() override;
  HRESULT lock(const char* call, UINT offset, UINT size, void** data, DWORD flags);
  HRESULT unlock(const char* call);

 private:
  UINT mLength;
  DWORD mUsage;
  D3DPOOL mPool;
  bool mGpu;
  bool mLocked = false;
  std::vector<uint8_t> mMemory;
};

class cD3DVertexBuffer final : public IDirect3DVertexBuffer9, public cBuffer {
 public:
  cD3DVertexBuffer(cDevice* device, UINT length, DWORD usage, D3DPOOL pool, bool gpu)
      : cBuffer(device, length, usage, pool, gpu) {}
  ULONG AddRef() override { return addRefObject(); }
  ULONG Release() override { return releaseObject(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return getDevice(device); }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    return lock("VertexBuffer::Lock", offset, size, data, flags);
  }
  HRESULT Unlock() override { return unlock("VertexBuffer::Unlock"); }
};

class cD3DIndexBuffer final : public IDirect3DIndexBuffer9, public cBuffer {
 public:
  cD3DIndexBuffer(cDevice* device, UINT length, DWORD usage, D3DPOOL pool, bool gpu)
      : cBuffer(device, length, usage, pool, gpu) {}
  ULONG AddRef() override { return addRefObject(); }
  ULONG Release() override { return releaseObject(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return getDevice(device); }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    return lock("IndexBuffer::Lock", offset, size, data, flags);
  }
  HRESULT Unlock() override { return unlock("IndexBuffer::Unlock"); }
};

// Vertex inputs, named by the shader side's attribute locations (shader_assembler.h).
enum eAttribute : unsigned {
  kAttributePosition = 0,  // POSITION and POSITIONT
  kAttributeNormal = 1,
  kAttributeColor0 = 2,
  kAttributeColor1 = 3,
  kAttributeTexCoord0 = 4,  // TEXCOORD0-7 at 4-11
  kAttributeCount = 12,
};

class cVertexDeclaration final : public IDirect3DVertexDeclaration9, public cDeviceObject {
 public:
  struct cAttribute {
    unsigned location;
    unsigned stream;
    unsigned offset;
    BYTE type;  // D3DDECLTYPE
  };

  // Null (with D3DERR_INVALIDCALL) for a stream, type or usage the layer does not know, or a usage given
  // twice.
  static HRESULT build(const D3DVERTEXELEMENT9* elements, std::vector<D3DVERTEXELEMENT9>& list,
                       std::vector<cAttribute>& attributes, bool& pretransformed);

  cVertexDeclaration(cDevice* device, std::vector<D3DVERTEXELEMENT9> elements,
                     std::vector<cAttribute> attributes, bool pretransformed)
      : cDeviceObject(device, false),
        mElements(std::move(elements)),
        mAttributes(std::move(attributes)),
        mPretransformed(pretransformed) {}
  ULONG AddRef() override { return addRefObject(); }
  ULONG Release() override { return releaseObject(); }

  const std::vector<D3DVERTEXELEMENT9>& elements() const { return mElements; }
  const std::vector<cAttribute>& attributes() const { return mAttributes; }
  bool pretransformed() const { return mPretransformed; }  // POSITIONT: screen coordinates and rhw
  uint16_t streamMask() const;

 private:
  std::vector<D3DVERTEXELEMENT9> mElements;
  std::vector<cAttribute> mAttributes;
  bool mPretransformed;
};

// The code CreateVertexShader/CreatePixelShader take: Direct3D's version token, the byte length of the
// source, the source (shader_assembler.h).
struct cShaderCode {
  DWORD version = 0;
  std::string source;

  bool pixel() const { return (version >> 16) == 0xFFFF; }
  // Reads the code; false for a missing or malformed block.
  bool read(const DWORD* function);
  // The code block for that version and source (the assembler's output).
  static std::vector<DWORD> make(DWORD version, const std::string& source);
};

class cShader : public cDeviceObject {
 public:
  const cShaderCode& code() const { return mCode; }

  // backend: compiled GL shader objects, per variant of the layer's declarations
  std::vector<std::pair<uint32_t, unsigned>> mGlVariants;

 protected:
  cShader(cDevice* device, cShaderCode code) : cDeviceObject(device, false), mCode(std::move(code)) {}
  ~cShader() override;

 private:
  cShaderCode mCode;
};

class cVertexShader final : public IDirect3DVertexShader9, public cShader {
 public:
  cVertexShader(cDevice* device, cShaderCode code) : cShader(device, std::move(code)) {}
  ULONG AddRef() override { return addRefObject(); }
  ULONG Release() override { return releaseObject(); }
};

class cPixelShader final : public IDirect3DPixelShader9, public cShader {
 public:
  cPixelShader(cDevice* device, cShaderCode code) : cShader(device, std::move(code)) {}
  ULONG AddRef() override { return addRefObject(); }
  ULONG Release() override { return releaseObject(); }
};

}  // namespace d3d9_layer
