/*
 * Implements lifetime, locking and validation for the device's objects. Client calls are first
 * recorded with the device, then checked, and their outcome goes back through the device's result
 * call; the lockLevel and unlockLevel pair does the texture work without that recording. Objects
 * with a GPU copy reach it through the device's backend, while the others hand out pointers into
 * their own memory. An object lives as long as its public count or its bindings are above zero,
 * and since destructors call the backend, an object must be deleted before its reference to the
 * device is dropped.
 */
#include "platform/d3d9/objects.h"
#include "platform/com_reference.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/d3d9/device.h"

namespace d3d9_layer {

namespace {
// Atomic because the counter is shared by all devices in the process, so objects made on different
// threads still get different ids.
std::atomic<uint32_t> gNextId{1};
}

// Objects.

cDeviceObject::cDeviceObject(cDevice* device, bool defaultPool, bool implicit)
    : mDevice(device),
      mCount(implicit ? 0 : 1),
      mId(gNextId++),
      mDefaultPool(defaultPool),
      mImplicit(implicit) {
  // An explicit object is born with a count of 1 and so registers with the device at once. An
  // implicit one starts at 0 and registers on its first AddRef.
  if (!implicit) mDevice->objectAcquired(*this);
}

// Only the step from 0 to 1 tells the device. That also covers an object that was kept alive by a
// binding alone and is handed to the client again.
ULONG cDeviceObject::addRefObject() {
  if (mCount++ == 0) mDevice->objectAcquired(*this);
  return mCount;
}

// The lambda is the work for the last reference. The device pointer is copied to a local because
// the object may be gone by the time the device is released, and the device must still exist while
// the destructor runs, since destructors use its backend.
ULONG cDeviceObject::releaseObject() {
  return releaseReference(mCount, [this] {
    cDevice* device = mDevice;
    // A bound object outlives its last public reference; unbind deletes it later.
    const bool dies = !mImplicit && mBindings == 0;
    device->objectReleased(*this);
    if (dies) delete this;
    device->Release();  // may end the device, which unbinds (and so deletes) what is still bound
  });
}

// The counterpart of releaseObject: whichever of the two drops the last hold deletes the object.
// Each call must match an earlier bind, as the unsigned count would wrap below zero.
void cDeviceObject::unbind() {
  if (--mBindings == 0 && mCount == 0 && !mImplicit) delete this;
}

HRESULT cDeviceObject::getDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  // The caller receives a reference of its own and has to release it.
  mDevice->AddRef();
  *device = mDevice;
  return D3D_OK;
}

// Surfaces.

ULONG cSurface::AddRef() { return mTexture->AddRef(); }
// The texture owns its surfaces, so releasing the last reference through a surface can destroy
// that surface too.
ULONG cSurface::Release() { return mTexture->Release(); }
HRESULT cSurface::GetDevice(IDirect3DDevice9** device) { return mTexture->GetDevice(device); }

HRESULT cSurface::GetDesc(D3DSURFACE_DESC* desc) {
  cDevice& device = *mTexture->device();
  const HRESULT hr = device.record("Surface::GetDesc", {d3dArg(this)});
  if (FAILED(hr)) return hr;
  if (!desc) return device.result(D3DERR_INVALIDCALL);
  mTexture->describe(mLevel, *desc);
  // describe fills in the texture type, so it is replaced afterwards.
  desc->Type = D3DRTYPE_SURFACE;
  return device.result(D3D_OK);
}

HRESULT cSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  cDevice& device = *mTexture->device();
  const HRESULT hr = device.record("Surface::LockRect", {d3dArg(this), flags});
  if (FAILED(hr)) return hr;
  return device.result(mTexture->lockLevel(mLevel, locked, rect, flags));
}

HRESULT cSurface::UnlockRect() {
  cDevice& device = *mTexture->device();
  const HRESULT hr = device.record("Surface::UnlockRect", {d3dArg(this)});
  if (FAILED(hr)) return hr;
  return device.result(mTexture->unlockLevel(mLevel));
}

// Textures.

cTexture::cTexture(cDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                   const cFormatInfo& format, D3DPOOL pool, bool gpu, bool lockable, bool implicit)
    : cDeviceObject(device, pool == D3DPOOL_DEFAULT, implicit),
      mWidth(width),
      mHeight(height),
      mUsage(usage),
      mFormat(&format),
      mPool(pool),
      mGpu(gpu),
      mLockable(lockable),
      mLevels(levels) {
  // Surfaces are made up front and keep a plain pointer back to the texture. Level memory is
  // allocated here only without a GPU copy; otherwise it exists just while the level is locked.
  for (UINT level = 0; level < levels; ++level) {
    mLevels[level].surface = std::make_unique<cSurface>(this, level);
    if (!mGpu) mLevels[level].memory.assign(levelSize(level), 0);
  }
}

cTexture::~cTexture() {
  if (mGpu) device()->backend().destroyTexture(*this);
}

void cTexture::describe(UINT level, D3DSURFACE_DESC& desc) const {
  desc.Format = mFormat->format;
  desc.Type = D3DRTYPE_TEXTURE;
  desc.Usage = mUsage;
  desc.Pool = mPool;
  desc.MultiSampleType = D3DMULTISAMPLE_NONE;
  desc.MultiSampleQuality = 0;
  desc.Width = width(level);
  desc.Height = height(level);
}

HRESULT cTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  cDevice& device = *this->device();
  const HRESULT hr = device.record("Texture::GetLevelDesc", {d3dArg(this), level});
  if (FAILED(hr)) return hr;
  if (!desc || level >= levelCount()) return device.result(D3DERR_INVALIDCALL);
  describe(level, *desc);
  return device.result(D3D_OK);
}

HRESULT cTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  cDevice& device = *this->device();
  const HRESULT hr = device.record("Texture::GetSurfaceLevel", {d3dArg(this), level});
  if (FAILED(hr)) return hr;
  if (!surface || level >= levelCount()) return device.result(D3DERR_INVALIDCALL);
  *surface = mLevels[level].surface.get();
  // The surface has no count of its own, so the reference is taken on the texture, and releasing
  // the surface gives it back.
  AddRef();
  return device.result(D3D_OK);
}

HRESULT cTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  cDevice& device = *this->device();
  const HRESULT hr = device.record("Texture::LockRect", {d3dArg(this), level, flags});
  if (FAILED(hr)) return hr;
  return device.result(lockLevel(level, locked, rect, flags));
}

HRESULT cTexture::UnlockRect(UINT level) {
  cDevice& device = *this->device();
  const HRESULT hr = device.record("Texture::UnlockRect", {d3dArg(this), level});
  if (FAILED(hr)) return hr;
  return device.result(unlockLevel(level));
}

// Checks the request, makes the level's bytes available and points the caller at the first one of
// the area. Each level has its own lock state, so different levels can be locked at once, but not
// the same level twice.
HRESULT cTexture::lockLevel(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || level >= levelCount() || !mLockable) return D3DERR_INVALIDCALL;
  cLevel& state = mLevels[level];
  if (state.locked) return D3DERR_INVALIDCALL;
  const LONG levelWidth = static_cast<LONG>(width(level));
  const LONG levelHeight = static_cast<LONG>(height(level));
  const RECT area = rect ? *rect : RECT{0, 0, levelWidth, levelHeight};
  // Empty, reversed and out-of-range rectangles are refused, which also keeps the offset below
  // inside the level.
  if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
      area.right > levelWidth || area.bottom > levelHeight) {
    return D3DERR_INVALIDCALL;
  }
  const bool blocks = mFormat->blockBytes != 0;
  // Compressed formats are addressed in 4x4 blocks, so edges must fall on multiples of 4. The
  // right and bottom edges may also be the level's own: a level 2 wide accepts right = 2.
  if (blocks && (area.left % 4 || area.top % 4 || (area.right % 4 && area.right != levelWidth) ||
                 (area.bottom % 4 && area.bottom != levelHeight))) {
    return D3DERR_INVALIDCALL;
  }
  if (mGpu) {
    // The copy covers the whole level even for a partial lock, so offset and pitch work as they do
    // for a texture in memory. Existing contents are fetched only if there are any and the caller
    // did not discard them; otherwise the caller sees zeros.
    state.memory.assign(levelSize(level), 0);
    if (state.written && !(flags & D3DLOCK_DISCARD)) {
      device()->backend().downloadTextureLevel(*this, level, state.memory.data());
    }
  }
  const UINT rowPitch = pitch(level);
  // For 8-byte blocks, a lock at left 8, top 4 starts at 1 * rowPitch + 2 * 8; rowPitch is here
  // the size of a row of blocks.
  const size_t offset = blocks ? static_cast<size_t>(area.top / 4) * rowPitch +
                                     static_cast<size_t>(area.left / 4) * mFormat->blockBytes
                               : static_cast<size_t>(area.top) * rowPitch +
                                     static_cast<size_t>(area.left) * mFormat->bytesPerPixel;
  locked->pBits = state.memory.data() + offset;
  locked->Pitch = static_cast<INT>(rowPitch);
  state.locked = true;
  // Kept for unlockLevel, which needs the area and flags to decide what to upload.
  state.lockRect = area;
  state.lockFlags = flags;
  return D3D_OK;
}

HRESULT cTexture::unlockLevel(UINT level) {
  if (level >= levelCount() || !mLevels[level].locked) return D3DERR_INVALIDCALL;
  cLevel& state = mLevels[level];
  state.locked = false;
  // Without a GPU copy the caller wrote straight into the level, so nothing needs transferring.
  if (!mGpu) return D3D_OK;
  if (!(state.lockFlags & D3DLOCK_READONLY)) {
    // A level never written before goes up whole, so the GPU copy matches the zeroed lock copy.
    const RECT whole{0, 0, static_cast<LONG>(width(level)), static_cast<LONG>(height(level))};
    device()->backend().uploadTextureLevel(*this, level, state.memory.data(),
                                           state.written ? state.lockRect : whole);
    state.written = true;
  }
  // Swapping with an empty vector frees the storage, which clear() would not do.
  std::vector<uint8_t>().swap(state.memory);
  return D3D_OK;
}

// Buffers.

cBuffer::cBuffer(cDevice* device, UINT length, DWORD usage, D3DPOOL pool, bool gpu)
    : cDeviceObject(device, pool == D3DPOOL_DEFAULT), mLength(length), mUsage(usage), mPool(pool), mGpu(gpu) {
  if (!mGpu) mMemory.assign(length, 0);
}

cBuffer::~cBuffer() {
  if (!mGpu) return;
  // A buffer destroyed while locked is unmapped before the backend destroys it.
  if (mLocked) device()->backend().unmapBuffer(*this);
  device()->backend().destroyBuffer(*this);
}

HRESULT cBuffer::lock(const char* call, UINT offset, UINT size, void** data, DWORD flags) {
  cDevice& device = *this->device();
  const HRESULT hr = device.record(call, {d3dArg(this), offset, size, flags});
  if (FAILED(hr)) return hr;
  // Checking offset first keeps the unsigned mLength - offset from wrapping.
  if (!data || mLocked || offset > mLength) return device.result(D3DERR_INVALIDCALL);
  // Size 0 means the rest of the buffer: length 100 with offset 40 gives 60, while an explicit 61
  // is refused.
  if (size == 0) size = mLength - offset;
  if (size > mLength - offset) return device.result(D3DERR_INVALIDCALL);
  void* pointer = mGpu ? device.backend().mapBuffer(*this, offset, size, flags) : mMemory.data() + offset;
  // A failed map leaves mLocked false, so the client can try again.
  if (!pointer) return device.result(D3DERR_INVALIDCALL);
  *data = pointer;
  mLocked = true;
  return device.result(D3D_OK);
}

HRESULT cBuffer::unlock(const char* call) {
  cDevice& device = *this->device();
  const HRESULT hr = device.record(call, {d3dArg(this)});
  if (FAILED(hr)) return hr;
  if (!mLocked) return device.result(D3DERR_INVALIDCALL);
  if (mGpu) device.backend().unmapBuffer(*this);
  mLocked = false;
  return device.result(D3D_OK);
}

// Vertex declarations.

HRESULT cVertexDeclaration::build(const D3DVERTEXELEMENT9* elements, std::vector<D3DVERTEXELEMENT9>& list,
                                  std::vector<cAttribute>& attributes, bool& pretransformed) {
  constexpr unsigned kMaxElements = 64;
  pretransformed = false;
  unsigned used = 0;
  for (unsigned i = 0;; ++i) {
    // Bounds the scan when the end marker is absent: at most 64 entries are read, counting the
    // marker.
    if (i == kMaxElements) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9& element = elements[i];
    list.push_back(element);
    if (element.Stream == 0xFF) break;
    if (element.Stream >= 16 || element.Method != D3DDECLMETHOD_DEFAULT) return D3DERR_INVALIDCALL;
    if (element.Type != D3DDECLTYPE_FLOAT2 && element.Type != D3DDECLTYPE_FLOAT3 &&
        element.Type != D3DDECLTYPE_FLOAT4 && element.Type != D3DDECLTYPE_D3DCOLOR) {
      return D3DERR_INVALIDCALL;
    }
    unsigned location;
    if ((element.Usage == D3DDECLUSAGE_POSITION || element.Usage == D3DDECLUSAGE_POSITIONT) &&
        element.UsageIndex == 0) {
      location = kAttributePosition;
      if (element.Usage == D3DDECLUSAGE_POSITIONT) pretransformed = true;
    } else if (element.Usage == D3DDECLUSAGE_NORMAL && element.UsageIndex == 0) {
      location = kAttributeNormal;
    } else if (element.Usage == D3DDECLUSAGE_COLOR && element.UsageIndex < 2) {
      location = kAttributeColor0 + element.UsageIndex;
    } else if (element.Usage == D3DDECLUSAGE_TEXCOORD && element.UsageIndex < 8) {
      // TEXCOORD3, for example, lands on location 4 + 3 = 7.
      location = kAttributeTexCoord0 + element.UsageIndex;
    } else {
      return D3DERR_INVALIDCALL;
    }
    // One bit per location catches duplicates. POSITION and POSITIONT share location 0, so a
    // declaration cannot have both.
    if (used & (1u << location)) return D3DERR_INVALIDCALL;
    used |= 1u << location;
    attributes.push_back({location, element.Stream, element.Offset, element.Type});
  }
  return D3D_OK;
}

// One bit per stream read: streams 0 and 2 give 5. build admits only streams below 16, so the mask
// fits 16 bits.
uint16_t cVertexDeclaration::streamMask() const {
  uint16_t mask = 0;
  for (const cAttribute& attribute : mAttributes) mask |= static_cast<uint16_t>(1u << attribute.stream);
  return mask;
}

// Shader code.

bool cShaderCode::read(const DWORD* function) {
  constexpr DWORD kMaxSource = 4u << 20;
  if (!function) return false;
  // The high word of the version token tells vertex (0xFFFE) from pixel (0xFFFF) code; any other
  // value is refused before the length is read.
  const DWORD kind = function[0] >> 16;
  if (kind != 0xFFFE && kind != 0xFFFF) return false;
  const DWORD length = function[1];
  // The length is in bytes, from 1 to 4 MiB, and the block must really hold that many after its
  // two header words.
  if (length == 0 || length > kMaxSource) return false;
  version = function[0];
  source.assign(reinterpret_cast<const char*>(function + 2), length);
  return true;
}

std::vector<DWORD> cShaderCode::make(DWORD version, const std::string& source) {
  // Rounds up with at least one spare byte: 5 bytes take 2 words, and 8 take 3 rather than 2. The
  // stored length leaves the padding out, so read returns exactly the source.
  std::vector<DWORD> code(2 + (source.size() + 4) / 4, 0);  // room for a terminating zero
  code[0] = version;
  code[1] = static_cast<DWORD>(source.size());
  std::memcpy(code.data() + 2, source.data(), source.size());
  return code;
}

// Runs before the members are destroyed, so the backend can still read mGlVariants.
cShader::~cShader() { device()->backend().destroyShader(*this); }

}  // namespace d3d9_layer
