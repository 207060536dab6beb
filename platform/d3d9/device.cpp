/*
 * Implements the Direct3D 9 device on top of a backend object that does the actual rendering. A
 * client call typically goes through record(), which may fail and end the call, then argument
 * checks, then a change to mState or a backend call, and last result(), which stores the outcome
 * in the log. Setters keep their values in mState and raise dirty bits; draws pass the whole state
 * to the backend. start() must succeed before the device is used, and Reset() replaces the back
 * buffer and restores the default state. Loss of the device and creation failures can be scripted
 * through mFaults, so clients can be run through those paths at will.
 */
#include "platform/d3d9/device.h"
#include "platform/com_reference.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/d3d9/layer_log.h"

namespace d3d9_layer {

namespace {

// The live devices, newest last. Made on first use and never destroyed: client globals drop the last
// reference to a device during static destruction, after anything first used inside main is gone.
std::vector<cDevice*>& liveDevices() {
  static auto* devices = new std::vector<cDevice*>;
  return *devices;
}

// Render states are stored as DWORDs, so a float state keeps its bit pattern rather than a rounded
// integer: 1.0f becomes 0x3F800000. The copy through memcpy avoids reading a float through a DWORD
// pointer, which the aliasing rules forbid.
DWORD floatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

D3DGAMMARAMP identityRamp() {
  D3DGAMMARAMP ramp;
  // Multiplying by 257 (0x101) repeats the byte in both halves of the WORD, so the ramp covers the
  // full 16-bit range: 0 stays 0, 128 becomes 0x8080 and 255 becomes 0xFFFF. A factor of 256 would
  // stop short at 0xFF00.
  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 257);
  return ramp;
}

// The empty braces zero all sixteen elements, so only the diagonal has to be written.
D3DMATRIX identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// Which state groups a render state belongs to.
uint32_t dirtyFor(DWORD state) {
  switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC: return kDirtyDepth;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_BLENDOP: return kDirtyBlend;
    case D3DRS_CULLMODE:
    case D3DRS_DEPTHBIAS: return kDirtyRaster;
    // These states mark the program group, while the numbers they work with, such as the alpha
    // reference or the fog range, have groups of their own below. Changing a fog distance
    // therefore doesn't mark the program.
    case D3DRS_SHADEMODE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE: return kDirtyProgram;
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
    case D3DRS_TEXTUREFACTOR: return kDirtyAlpha;
    case D3DRS_BLENDFACTOR: return kDirtyBlend;
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY: return kDirtyFog;
    // A state without a group is still stored by SetRenderState and can be read back, but changing
    // it marks nothing for the backend. D3DRS_LIGHTING is one of these.
    default: return 0;
  }
}

// Vertices (or indices) that primitiveCount primitives of the type take; 0 for a type the layer does not
// draw.
UINT verticesFor(D3DPRIMITIVETYPE type, UINT primitiveCount) {
  switch (type) {
    case D3DPT_LINELIST: return primitiveCount * 2;
    case D3DPT_TRIANGLELIST: return primitiveCount * 3;
    // Each triangle after the first adds one vertex, so 4 triangles take 6. A count of 0 still
    // gives 2 here, which is why the draw calls on bound buffers test primitiveCount for zero on
    // their own.
    case D3DPT_TRIANGLESTRIP: return primitiveCount + 2;
    default: return 0;
  }
}

// Bytes that one vertex attribute takes. The draw checks add this to the attribute's offset to
// find where its data ends; the default serves four-byte types such as D3DDECLTYPE_D3DCOLOR.
UINT attributeSize(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    default: return 4;
  }
}

// D3DFMT_UNKNOWN is accepted because makeBackBuffer() turns it into D3DFMT_X8R8G8B8. start() and
// Reset() share this test.
bool validBackBufferFormat(D3DFORMAT format) {
  return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_UNKNOWN;
}

// Right and bottom are exclusive, and empty or flipped rectangles are refused. On a 640x480
// surface {0, 0, 640, 480} passes, {0, 0, 641, 480} doesn't, and neither does {10, 10, 10, 20},
// whose width is zero.
bool rectInside(const RECT& rect, UINT width, UINT height) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         rect.right <= static_cast<LONG>(width) && rect.bottom <= static_cast<LONG>(height);
}

}  // namespace

// The D3DPERF functions take no device argument, so markers go to the newest live device. The
// result is null when there is none, and callers must test for that.
cDevice* markerDevice() { return liveDevices().empty() ? nullptr : liveDevices().back(); }

// Takes over the backend and holds a reference to the IDirect3D9 object until the destructor. The
// device has no back buffer, capabilities or default state until start() has run.
cDevice::cDevice(IDirect3D9* direct3d, std::unique_ptr<cDeviceBackend> backend, bool recording,
                 const cDeviceFaults& faults)
    : mDirect3D(direct3d), mBackend(std::move(backend)), mFaults(faults) {
  mDirect3D->AddRef();
  // mLog stays null without recording; record() and result() test for it, so the other methods
  // needn't know whether a log exists.
  if (recording) mLog = std::make_unique<cD3DCallLog>();
  mGammaRamp = identityRamp();
  liveDevices().push_back(this);
}

// Reached through destroy(), which has already let go of the bound objects and the backend. The
// erase finds the device wherever it stands in the list, so devices may go away in any order.
cDevice::~cDevice() {
  std::erase(liveDevices(), this);
  mDirect3D->Release();
}

// Checks the parameters before the backend starts, then builds up the device step by step.
// mStarted is set in the last step, so a start that fails part way leaves it unset.
HRESULT cDevice::start(UINT adapter, D3DDEVTYPE type, const D3DPRESENT_PARAMETERS& parameters,
                       SDL_Window* window, const std::function<void(D3DCAPS9&)>& editCaps) {
  if (!validBackBufferFormat(parameters.BackBufferFormat) || parameters.BackBufferWidth == 0 ||
      parameters.BackBufferHeight == 0) {
    return D3DERR_INVALIDCALL;
  }
  // The depth format matters only when the client asks for an automatic depth buffer; otherwise
  // the field is ignored.
  if (parameters.EnableAutoDepthStencil && parameters.AutoDepthStencilFormat != D3DFMT_D24X8 &&
      parameters.AutoDepthStencilFormat != D3DFMT_D24S8) {
    return D3DERR_INVALIDCALL;
  }
  if (!mBackend->start(parameters, window)) return D3DERR_NOTAVAILABLE;
  mBackend->fillCaps(mCaps);
  mCaps.DeviceType = type;
  mCaps.AdapterOrdinal = adapter;
  // Runs after the backend, type and adapter values are in place, so it can override them. Later
  // checks on texture size, primitive count and shader version use the edited capabilities.
  if (editCaps) editCaps(mCaps);
  // Has to be stored before setDefaultState(), which reads EnableAutoDepthStencil from it.
  mParameters = parameters;
  mBackBuffer = makeBackBuffer(parameters);
  if (!mBackBuffer) return D3DERR_OUTOFVIDEOMEMORY;
  mBackend->setBackBuffer(*mBackBuffer);
  setDefaultState();
  mStarted = true;
  return D3D_OK;
}

// Builds the render target that stands for the swap chain's picture, or returns null when the
// backend can't create it. Formats other than D3DFMT_A8R8G8B8 end up as D3DFMT_X8R8G8B8. The first
// of the two closing flags makes the texture not lockable, as the same argument does in
// CreateTexture().
cTexture* cDevice::makeBackBuffer(const D3DPRESENT_PARAMETERS& parameters) {
  const D3DFORMAT format = parameters.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  auto* texture =
      new cTexture(this, parameters.BackBufferWidth, parameters.BackBufferHeight, 1, D3DUSAGE_RENDERTARGET,
                   *findFormat(format), D3DPOOL_DEFAULT, mBackend->hasGpu(), false, true);
  // Without a GPU there is nothing to create in the backend and the texture is usable as it is. On
  // failure it is deleted directly and not released, since the device owns the back buffer itself
  // and no client reference exists yet.
  if (texture->gpu() && !mBackend->createTexture(*texture)) {
    delete static_cast<cDeviceObject*>(texture);
    return nullptr;
  }
  return texture;
}

ULONG cDevice::AddRef() { return ++mCount; }

// Passes destroy() along as the step to run when the last reference goes. Nothing may touch the
// device after this call has dropped that reference.
ULONG cDevice::Release() {
  return releaseReference(mCount, [this] { destroy(); });
}

// Tears down in a fixed order: bindings, back buffer, backend, then the device itself. Textures
// and buffers that go away during the first two steps can still reach the backend.
void cDevice::destroy() {
  // Must come before the back buffer is deleted. The buffer may be bound as the render target, and
  // unbinding it afterwards would call unbind() on freed memory.
  unbindAll();
  if (mBackBuffer) delete static_cast<cDeviceObject*>(mBackBuffer);
  mBackBuffer = nullptr;
  mBackend.reset();
  delete this;
}

// Takes a device reference on behalf of the object, so the device outlives it. The pool count is
// what Reset() looks at; implicit objects are left out because they would otherwise block every
// reset.
void cDevice::objectAcquired(cDeviceObject& object) {
  AddRef();
  if (object.defaultPool() && !object.implicit()) ++mDefaultPoolObjects;
}

// Undoes the pool count only. The device reference taken in objectAcquired() is not dropped here.
void cDevice::objectReleased(cDeviceObject& object) {
  if (object.defaultPool() && !object.implicit()) --mDefaultPoolObjects;
}

// Replaces a bound object. The new one is bound before the old one is unbound, and the slot
// already holds the new pointer by then, so if unbind() ends the old object's life the state no
// longer points to it. Binding the same object again returns early and leaves its bind count
// alone.
template <class T>
void cDevice::rebind(T*& slot, T* next) {
  if (slot == next) return;
  if (next) next->bind();
  T* previous = slot;
  slot = next;
  if (previous) previous->unbind();
}

// Binds an object after checking that this device made it. Null is accepted and empties the slot;
// an object of another device is refused and the slot stays as it was.
template <class T>
HRESULT cDevice::bindOwned(T*& slot, T* next, uint32_t dirtyWhenChanged) {
  if (next && !owns(next)) return D3DERR_INVALIDCALL;
  // Has to be decided before rebind(), which overwrites the slot. Setting the same object again
  // marks nothing.
  if (slot != next) mState.dirty |= dirtyWhenChanged;
  rebind(slot, next);
  return D3D_OK;
}

// Empties a stream without raising a dirty bit; both callers, clearMemoryDrawSources() and
// unbindAll(), do that themselves.
void cDevice::clearStream(cStreamSource& stream) {
  rebind(stream.buffer, static_cast<cD3DVertexBuffer*>(nullptr));
  stream.offset = stream.stride = 0;
}

// Direct3D leaves stream 0 empty after a draw from client memory, and the index buffer too after
// an indexed one. A client that wants its own buffers back has to set them again.
void cDevice::clearMemoryDrawSources(bool indexed) {
  clearStream(mState.streams[0]);
  mState.dirty |= kDirtyStreams;
  if (!indexed) return;
  rebind(mState.indices, static_cast<cD3DIndexBuffer*>(nullptr));
  mState.dirty |= kDirtyIndices;
}

// Drops the device's hold on every bound object, including the render target, which is null
// afterwards. setDefaultState() binds the back buffer again, so code that needs a target must come
// after it.
void cDevice::unbindAll() {
  for (cTexture*& texture : mState.textures) rebind(texture, static_cast<cTexture*>(nullptr));
  for (cStreamSource& stream : mState.streams) clearStream(stream);
  rebind(mState.indices, static_cast<cD3DIndexBuffer*>(nullptr));
  rebind(mState.declaration, static_cast<cVertexDeclaration*>(nullptr));
  rebind(mState.vertexShader, static_cast<cVertexShader*>(nullptr));
  rebind(mState.pixelShader, static_cast<cPixelShader*>(nullptr));
  rebind(mState.renderTarget, static_cast<cTexture*>(nullptr));
  mState.dirty = kDirtyAll;
  // One bit per texture stage, all sixteen set.
  mState.dirtyStages = 0xFFFF;
}

// Puts the state back to what Direct3D promises for a new or reset device. start() and Reset()
// call it, and both must have set mParameters and mBackBuffer first.
void cDevice::setDefaultState() {
  unbindAll();
  auto& rs = mState.renderStates;
  // Zero is the starting value, so only states whose default is something else are listed below.
  // One that is missing from the list reads back as 0.
  rs.fill(0);
  // Depth testing starts enabled only if the device came with an automatic depth buffer.
  rs[D3DRS_ZENABLE] = mParameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = TRUE;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_FOGEND] = floatBits(1.0f);
  rs[D3DRS_FOGDENSITY] = floatBits(1.0f);
  rs[D3DRS_CLIPPING] = TRUE;
  rs[D3DRS_LIGHTING] = TRUE;
  rs[D3DRS_COLORVERTEX] = TRUE;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
  for (auto& sampler : mState.samplerStates) {
    sampler.fill(0);
    sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    sampler[D3DSAMP_MAXANISOTROPY] = 1;
  }
  for (unsigned stage = 0; stage < kStageCount; ++stage) {
    auto& states = mState.stageStates[stage];
    states.fill(0);
    // Only stage 0 is active at first: it multiplies the texture with the current colour, and the
    // disabled stage 1 ends the chain.
    states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage reads the texture coordinate set with its own number.
    states[D3DTSS_TEXCOORDINDEX] = stage;
  }
  mState.world = mState.view = mState.projection = identity();
  std::memset(mState.vertexConstants, 0, sizeof mState.vertexConstants);
  std::memset(mState.pixelConstants, 0, sizeof mState.pixelConstants);
  // A single step of the counter is enough: all registers of both shader types get the new serial,
  // which marks them as changed together, later than any earlier write.
  ++mState.constantSerial;
  mState.vertexConstantSerials.fill(mState.constantSerial);
  mState.pixelConstantSerials.fill(mState.constantSerial);
  // Clear() refuses D3DCLEAR_ZBUFFER while this is false.
  mState.depthBuffer = mParameters.EnableAutoDepthStencil != 0;
  // Also sets the viewport to the whole back buffer, so a viewport from before a reset doesn't
  // survive it.
  setRenderTargetTexture(mBackBuffer, 0);
  mState.dirty = kDirtyAll;
  mState.dirtyStages = 0xFFFF;
}

// Binds the target without checking it; SetRenderTarget() does the checks for client calls. The
// dirty bits are raised even for the same texture, since the level may differ.
void cDevice::setRenderTargetTexture(cTexture* texture, UINT level) {
  rebind(mState.renderTarget, texture);
  mState.renderTargetLevel = level;
  // Direct3D resets the viewport whenever the render target changes. This must follow the two
  // assignments above, as the size is read from them.
  fullViewport();
  mState.dirty |= kDirtyTarget | kDirtyViewport | kDirtyTransforms;
}

// Covers the bound mip level, not the whole texture: level 1 of a 256x128 target gives a 128x64
// viewport. Without a target the size is 0x0. The depth range goes back to 0 to 1.
void cDevice::fullViewport() {
  const cTexture* target = mState.renderTarget;
  const UINT level = mState.renderTargetLevel;
  mState.viewport = {0, 0, target ? target->width(level) : 0, target ? target->height(level) : 0, 0.0f, 1.0f};
}

// Adds one call to the log and returns the log's answer. A failed answer makes the HRESULT methods
// stop and return it before they do anything else; the methods without an HRESULT ignore it.
// Without a log the answer is D3D_OK.
HRESULT cDevice::record(const char* name, std::initializer_list<uint64_t> args, std::span<const float> floats,
                        std::span<const uint8_t> data, const wchar_t* text) {
  if (!mLog) return D3D_OK;
  cD3DCall call;
  call.name = name;
  // Arguments, floats and bytes are copied into the entry, so the client may reuse its memory as
  // soon as the call returns.
  call.args.assign(args.begin(), args.end());
  call.floats.assign(floats.begin(), floats.end());
  call.data.assign(data.begin(), data.end());
  if (text) call.text = text;
  return mLog->add(std::move(call));
}

// Stores the outcome in the log and passes it through, so it can wrap a return value. Helpers such
// as createBuffer() and draw() return the bare code, and the public method reports it here once.
HRESULT cDevice::result(HRESULT hr) {
  if (mLog) mLog->setLastResult(hr);
  return hr;
}

// Decides whether a creation should fail on purpose. Each kind has its own count starting at 1,
// and every attempt that gets this far counts, failed or not. With a failure set for texture
// number 3, the first two textures succeed, the third fails and the fourth succeeds again.
HRESULT cDevice::createFault(eD3D9Resource kind) {
  const unsigned ordinal = ++mCreated[static_cast<unsigned>(kind)];
  for (const cCreateFailure& failure : mFaults.createFailures) {
    if (failure.kind == kind && failure.ordinal == ordinal) return failure.result;
  }
  return D3D_OK;
}

// Device state and loss.

HRESULT cDevice::TestCooperativeLevel() {
  const HRESULT hr = record("TestCooperativeLevel", {});
  if (FAILED(hr)) return hr;
  if (!mLost) return result(D3D_OK);
  // A lost device answers from the scripted list first. Once the list is empty the answer is
  // D3DERR_DEVICENOTRESET, which tells the client that it may now call Reset().
  HRESULT answer = D3DERR_DEVICENOTRESET;
  if (!mFaults.cooperativeLevels.empty()) {
    answer = mFaults.cooperativeLevels.front();
    mFaults.cooperativeLevels.pop_front();
  }
  // A scripted D3D_OK ends the loss without a reset, so later calls work again.
  if (answer == D3D_OK) mLost = false;
  return result(answer);
}

HRESULT cDevice::GetDeviceCaps(D3DCAPS9* caps) {
  const HRESULT hr = record("GetDeviceCaps", {});
  if (FAILED(hr)) return hr;
  // The copy handed out includes the changes editCaps made in start().
  if (!caps) return result(D3DERR_INVALIDCALL);
  *caps = mCaps;
  return result(D3D_OK);
}

// Rebuilds the back buffer and the default state for new parameters. Each failure after the null
// check leaves the device lost, so the client has to reset again before Present() works. On
// success all earlier bindings and state are gone.
HRESULT cDevice::Reset(D3DPRESENT_PARAMETERS* parameters) {
  const HRESULT hr = record("Reset", {d3dArg(parameters), parameters ? parameters->BackBufferWidth : 0,
                                      parameters ? parameters->BackBufferHeight : 0,
                                      parameters ? static_cast<uint64_t>(parameters->Windowed) : 0});
  if (FAILED(hr)) return hr;
  if (!parameters) return result(D3DERR_INVALIDCALL);
  // Each scripted failure uses up one call: with 2 left, two resets return D3DERR_DEVICELOST and
  // the third goes ahead.
  if (mFaults.resetFailures > 0) {
    --mFaults.resetFailures;
    mLost = true;
    return result(D3DERR_DEVICELOST);
  }
  // Direct3D refuses the reset while default-pool objects or references to the back buffer exist.
  if (mDefaultPoolObjects > 0 || mBackBuffer->count() > 0 ||
      !validBackBufferFormat(parameters->BackBufferFormat) || parameters->BackBufferWidth == 0 ||
      parameters->BackBufferHeight == 0) {
    mLost = true;
    return result(D3DERR_INVALIDCALL);
  }
  // Releases the device's own bindings, among them the one on the back buffer that is deleted
  // next.
  unbindAll();
  delete static_cast<cDeviceObject*>(mBackBuffer);
  mBackBuffer = makeBackBuffer(*parameters);
  // The backend is asked to resize only if the new back buffer exists.
  if (!mBackBuffer || !mBackend->resize(*parameters, *mBackBuffer)) {
    d3d9Log("Reset could not make a back buffer of %ux%u", parameters->BackBufferWidth,
            parameters->BackBufferHeight);
    // mParameters still holds the last accepted values here, so the replacement has the old size
    // and format.
    if (!mBackBuffer) mBackBuffer = makeBackBuffer(mParameters);
    mLost = true;
    return result(D3DERR_INVALIDCALL);
  }
  // Stored only after the backend has taken the new size, and before setDefaultState(), which
  // reads the depth setting from it.
  mParameters = *parameters;
  // A scene left open before the reset is forgotten, so the client starts with BeginScene() again.
  mInScene = false;
  mLost = false;
  setDefaultState();
  return result(D3D_OK);
}

HRESULT cDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                         const RGNDATA* dirtyRegion) {
  const HRESULT hr = record(
      "Present", {d3dArg(sourceRect), d3dArg(destRect), d3dArg(destWindowOverride), d3dArg(dirtyRegion)});
  if (FAILED(hr)) return hr;
  // The scripted results below are not used up while the device is lost.
  if (mLost) return result(D3DERR_DEVICELOST);
  // One scripted result is taken per call. D3DERR_DEVICELOST also marks the device as lost, any
  // other failure is only returned, and a success goes on to the real present.
  if (!mFaults.presentResults.empty()) {
    const HRESULT injected = mFaults.presentResults.front();
    mFaults.presentResults.pop_front();
    if (injected == D3DERR_DEVICELOST) mLost = true;
    if (FAILED(injected)) return result(injected);
  }
  // The ramp acts on what a full-screen swap chain shows, as on Windows; windows show the picture as it is.
  mBackend->present(!mParameters.Windowed && !mGammaIdentity ? &mGammaRamp : nullptr);
  return result(D3D_OK);
}

void cDevice::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) {
  // The whole ramp goes into the log as bytes. This method returns nothing, so neither the log's
  // answer nor a result is used.
  record("SetGammaRamp", {swapChain, flags}, {},
         ramp ? std::span(reinterpret_cast<const uint8_t*>(ramp), sizeof *ramp) : std::span<const uint8_t>());
  if (!ramp || swapChain != 0) return;
  mGammaRamp = *ramp;
  const D3DGAMMARAMP identity = identityRamp();
  // Compared once here so that Present() can pass no ramp at all when the ramp changes nothing.
  mGammaIdentity = std::memcmp(ramp, &identity, sizeof identity) == 0;
}

void cDevice::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) {
  record("GetGammaRamp", {swapChain});
  // A swap chain other than 0 leaves the caller's ramp untouched.
  if (ramp && swapChain == 0) *ramp = mGammaRamp;
}

HRESULT cDevice::EvictManagedResources() {
  // Managed objects keep no copy that could be evicted.
  const HRESULT hr = record("EvictManagedResources", {});
  return FAILED(hr) ? hr : result(D3D_OK);
}

// Cursor.

HRESULT cDevice::SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursor) {
  const HRESULT hr = record("SetCursorProperties", {hotSpotX, hotSpotY, d3dArg(cursor)});
  if (FAILED(hr)) return hr;
  auto* surface = static_cast<cSurface*>(cursor);
  // Null is refused before the surface is used, and so is a surface whose texture belongs to
  // another device.
  if (!surface || !owns(surface->texture())) return result(D3DERR_INVALIDCALL);
  cTexture& texture = *surface->texture();
  const UINT level = surface->level();
  const UINT width = texture.width(level);
  const UINT height = texture.height(level);
  // The hot spot must lie inside the picture: a 32 pixel wide cursor accepts 0 to 31.
  if (texture.format().format != D3DFMT_A8R8G8B8 || width > 256 || height > 256 || hotSpotX >= width ||
      hotSpotY >= height) {
    return result(D3DERR_INVALIDCALL);
  }
  D3DLOCKED_RECT locked;
  if (FAILED(texture.lockLevel(level, &locked, nullptr, D3DLOCK_READONLY))) return result(D3DERR_INVALIDCALL);
  mCursor.width = width;
  mCursor.height = height;
  mCursor.hotSpotX = hotSpotX;
  mCursor.hotSpotY = hotSpotY;
  // The cursor is kept as a packed copy, so the client may change or release its surface after the
  // call.
  mCursor.pixels.resize(static_cast<size_t>(width) * height);
  for (UINT y = 0; y < height; ++y) {
    // Rows are copied one by one because the pitch of the locked level may be larger than the
    // width * 4 bytes a row needs; one large copy would then shift the later rows.
    std::memcpy(&mCursor.pixels[static_cast<size_t>(y) * width],
                static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch, width * 4);
  }
  texture.unlockLevel(level);
  mBackend->setCursor(mCursor);
  return result(D3D_OK);
}

void cDevice::SetCursorPosition(int x, int y, DWORD flags) {
  // Negative coordinates are sign-extended by the cast, so -1 is logged as 0xFFFFFFFFFFFFFFFF. The
  // flags are logged and otherwise unused.
  record("SetCursorPosition", {static_cast<uint64_t>(x), static_cast<uint64_t>(y), flags});
  mCursorPosition = {x, y};
  mBackend->moveCursor(x, y);
}

BOOL cDevice::ShowCursor(BOOL show) {
  record("ShowCursor", {static_cast<uint64_t>(show)});
  // The return value is the visibility before this call, so it has to be read before the member
  // changes.
  const BOOL previous = mCursorShown ? TRUE : FALSE;
  mCursorShown = show != FALSE;
  mBackend->showCursor(mCursorShown);
  return previous;
}

// Creation.

HRESULT cDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) {
  const HRESULT hr = record("CreateTexture", {width, height, levels, usage, format, pool});
  if (FAILED(hr)) return hr;
  // Shared handles are not supported. The output is cleared right after this check, so each later
  // failure leaves the caller with null and not a stale pointer.
  if (!texture || sharedHandle) return result(D3DERR_INVALIDCALL);
  *texture = nullptr;
  const cFormatInfo* info = findFormat(format);
  const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
  // Depth formats can't be made as textures. Render targets need the default pool, a format that
  // allows it and no dynamic usage; dynamic and managed exclude each other, as in Direct3D.
  if (!info || info->depth || width == 0 || height == 0 || pool > D3DPOOL_SCRATCH ||
      (renderTarget && (pool != D3DPOOL_DEFAULT || !info->renderTarget || dynamic)) ||
      (dynamic && pool == D3DPOOL_MANAGED)) {
    return result(D3DERR_INVALIDCALL);
  }
  // Scratch textures are never bound to the device, so its size limits don't apply to them.
  if (pool != D3DPOOL_SCRATCH && (width > mCaps.MaxTextureWidth || height > mCaps.MaxTextureHeight)) {
    return result(D3DERR_INVALIDCALL);
  }
  const UINT fullChain = fullMipCount(width, height);
  // Zero levels asks for the full chain, which for 256x64 is 9 levels (256 down to 1). A render
  // target gets a single level instead.
  if (levels == 0) levels = renderTarget ? 1 : fullChain;
  if (levels > fullChain) return result(D3DERR_INVALIDCALL);
  // Comes after the checks, so calls with bad arguments don't move the ordinals of scripted
  // failures.
  if (const HRESULT fault = createFault(eD3D9Resource::kTexture); FAILED(fault)) return result(fault);
  const bool gpu = mBackend->hasGpu() && (pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED);
  // A default-pool texture can be locked only if it is dynamic; the other pools can be locked
  // regardless.
  const bool lockable = pool != D3DPOOL_DEFAULT || dynamic;
  auto* made = new cTexture(this, width, height, levels, usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC),
                            *info, pool, gpu, lockable);
  // The new object starts with one reference, meant for the client. Releasing it here disposes of
  // the texture again.
  if (gpu && !mBackend->createTexture(*made)) {
    made->Release();
    return result(D3DERR_OUTOFVIDEOMEMORY);
  }
  *texture = made;
  return result(D3D_OK);
}

// Common part of CreateVertexBuffer() and CreateIndexBuffer(). formatTaken carries the index
// format check, and the vertex call passes true. It returns the bare code because the callers pass
// it through result().
template <class Buffer, class Interface>
HRESULT cDevice::createBuffer(eD3D9Resource kind, UINT length, DWORD usage, D3DPOOL pool, bool formatTaken,
                              Interface** buffer, HANDLE* sharedHandle) {
  if (!buffer || sharedHandle) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
  // Scratch is refused for buffers, unlike for textures. The comparison with >= also catches
  // values past the end of the enumeration.
  if (length == 0 || !formatTaken || pool >= D3DPOOL_SCRATCH || (dynamic && pool == D3DPOOL_MANAGED)) {
    return D3DERR_INVALIDCALL;
  }
  if (const HRESULT fault = createFault(kind); FAILED(fault)) return fault;
  const bool gpu = mBackend->hasGpu() && pool != D3DPOOL_SYSTEMMEM;
  auto* made = new Buffer(this, length, usage & (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY), pool, gpu);
  if (gpu && !mBackend->createBuffer(*made)) {
    made->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *buffer = made;
  return D3D_OK;
}

HRESULT cDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                    IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) {
  const HRESULT hr = record("CreateVertexBuffer", {length, usage, fvf, pool});
  if (FAILED(hr)) return hr;
  // The layer draws through declarations only, so any FVF code is taken and ignored.
  return result(createBuffer<cD3DVertexBuffer>(eD3D9Resource::kVertexBuffer, length, usage, pool, true,
                                               buffer, sharedHandle));
}

HRESULT cDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                   IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) {
  const HRESULT hr = record("CreateIndexBuffer", {length, usage, format, pool});
  if (FAILED(hr)) return hr;
  // Only 16-bit indices are taken. DrawIndexedPrimitive() relies on this when it divides the
  // buffer length by 2.
  return result(createBuffer<cD3DIndexBuffer>(eD3D9Resource::kIndexBuffer, length, usage, pool,
                                              format == D3DFMT_INDEX16, buffer, sharedHandle));
}

// Makes a plain surface as a texture with a single level and hands out that level. Managed memory
// is refused, and the surface is lockable even in the default pool.
HRESULT cDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                             IDirect3DSurface9** surface, HANDLE* sharedHandle) {
  const HRESULT hr = record("CreateOffscreenPlainSurface", {width, height, format, pool});
  if (FAILED(hr)) return hr;
  if (!surface || sharedHandle) return result(D3DERR_INVALIDCALL);
  *surface = nullptr;
  const cFormatInfo* info = findFormat(format);
  if (!info || info->depth || width == 0 || height == 0 || pool == D3DPOOL_MANAGED ||
      pool > D3DPOOL_SCRATCH) {
    return result(D3DERR_INVALIDCALL);
  }
  if (const HRESULT fault = createFault(eD3D9Resource::kSurface); FAILED(fault)) return result(fault);
  const bool gpu = mBackend->hasGpu() && pool == D3DPOOL_DEFAULT;
  auto* made = new cTexture(this, width, height, 1, 0, *info, pool, gpu, true);
  if (gpu && !mBackend->createTexture(*made)) {
    made->Release();
    return result(D3DERR_OUTOFVIDEOMEMORY);
  }
  *surface = made->surface(0);
  return result(D3D_OK);
}

HRESULT cDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                         IDirect3DVertexDeclaration9** declaration) {
  const HRESULT hr = record("CreateVertexDeclaration", {d3dArg(elements)});
  if (FAILED(hr)) return hr;
  if (!elements || !declaration) return result(D3DERR_INVALIDCALL);
  *declaration = nullptr;
  std::vector<D3DVERTEXELEMENT9> list;
  std::vector<cVertexDeclaration::cAttribute> attributes;
  bool pretransformed = false;
  // Checks the element list and works out the attributes before anything is created, so a bad list
  // neither makes an object nor counts as a creation.
  if (FAILED(cVertexDeclaration::build(elements, list, attributes, pretransformed))) {
    return result(D3DERR_INVALIDCALL);
  }
  if (const HRESULT fault = createFault(eD3D9Resource::kDeclaration); FAILED(fault)) return result(fault);
  *declaration = new cVertexDeclaration(this, std::move(list), std::move(attributes), pretransformed);
  return result(D3D_OK);
}

// Common part of both shader calls. The kind comes from the Shader type, and a function of the
// other kind is refused.
template <class Shader, class Interface>
HRESULT cDevice::createShader(const DWORD* function, Interface** shader) {
  constexpr bool pixel = std::is_same_v<Shader, cPixelShader>;
  if (!shader) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  const DWORD highest = pixel ? mCaps.PixelShaderVersion : mCaps.VertexShaderVersion;
  cShaderCode code;
  // The low 16 bits hold major and minor version, and the high bits tell vertex from pixel
  // shaders. Version 2.0 (0x0200) passes with capabilities of 3.0 (0x0300), but not the other way
  // round.
  if (!code.read(function) || code.pixel() != pixel || (code.version & 0xFFFF) > (highest & 0xFFFF)) {
    return D3DERR_INVALIDCALL;
  }
  const eD3D9Resource kind = pixel ? eD3D9Resource::kPixelShader : eD3D9Resource::kVertexShader;
  if (const HRESULT fault = createFault(kind); FAILED(fault)) return fault;
  auto* made = new Shader(this, std::move(code));
  std::string errors;
  // The shader is compiled at creation, so a bad one fails here and not at the first draw. The
  // caller's pointer stays null in that case.
  if (!mBackend->createShader(*made, errors)) {
    d3d9Log("%s shader does not compile: %s", pixel ? "pixel" : "vertex", errors.c_str());
    made->Release();
    return D3DERR_INVALIDCALL;
  }
  *shader = made;
  return D3D_OK;
}

HRESULT cDevice::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  const HRESULT hr = record("CreateVertexShader", {d3dArg(function)});
  if (FAILED(hr)) return hr;
  return result(createShader<cVertexShader>(function, shader));
}

HRESULT cDevice::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  const HRESULT hr = record("CreatePixelShader", {d3dArg(function)});
  if (FAILED(hr)) return hr;
  return result(createShader<cPixelShader>(function, shader));
}

// Render targets.

HRESULT cDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  const HRESULT hr = record("GetRenderTarget", {index});
  if (FAILED(hr)) return hr;
  if (!surface) return result(D3DERR_INVALIDCALL);
  *surface = nullptr;
  // The device has a single render target, so the other indices have nothing to return.
  if (index != 0) return result(D3DERR_NOTFOUND);
  cSurface* target = mState.renderTarget->surface(mState.renderTargetLevel);
  // The client receives a reference of its own and has to release it.
  target->AddRef();
  *surface = target;
  return result(D3D_OK);
}

HRESULT cDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  const HRESULT hr = record("SetRenderTarget", {index, d3dArg(surface)});
  if (FAILED(hr)) return hr;
  auto* target = static_cast<cSurface*>(surface);
  // A null surface is refused for index 0, and an index other than 0 is refused whatever the
  // surface. The texture must have been created as a render target.
  if (index != 0 || !target || !owns(target->texture()) || !target->texture()->renderTarget()) {
    return result(D3DERR_INVALIDCALL);
  }
  setRenderTargetTexture(target->texture(), target->level());
  return result(D3D_OK);
}

HRESULT cDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
  const HRESULT hr = record("GetRenderTargetData", {d3dArg(renderTarget), d3dArg(destSurface)});
  if (FAILED(hr)) return hr;
  auto* source = static_cast<cSurface*>(renderTarget);
  auto* dest = static_cast<cSurface*>(destSurface);
  if (!source || !dest || !owns(source->texture()) || !owns(dest->texture()))
    return result(D3DERR_INVALIDCALL);
  cTexture& from = *source->texture();
  cTexture& to = *dest->texture();
  // Size and format must match exactly, since the data is copied without scaling or conversion,
  // and the destination must be in system memory.
  if (!from.renderTarget() || to.pool() != D3DPOOL_SYSTEMMEM || to.gpu() ||
      from.width(source->level()) != to.width(dest->level()) ||
      from.height(source->level()) != to.height(dest->level()) ||
      from.format().format != to.format().format) {
    return result(D3DERR_INVALIDCALL);
  }
  // Tested after the arguments, so wrong ones give D3DERR_INVALIDCALL even while the device is
  // lost.
  if (mLost) return result(D3DERR_DEVICELOST);
  uint8_t* out = to.memory(dest->level());
  if (from.gpu()) {
    mBackend->readRenderTarget(from, source->level(), out);
  } else {
    // Without a GPU the pixels are already in memory. The source's level size also fits the
    // destination because both have the same size and format.
    std::memcpy(out, from.memory(source->level()), from.levelSize(source->level()));
  }
  return result(D3D_OK);
}

HRESULT cDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                             const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
  const HRESULT hr =
      record("StretchRect", {d3dArg(source), d3dArg(sourceRect), d3dArg(dest), d3dArg(destRect), filter});
  if (FAILED(hr)) return hr;
  auto* from = static_cast<cSurface*>(source);
  auto* to = static_cast<cSurface*>(dest);
  // Copies within one texture are refused, even between different levels.
  if (!from || !to || !owns(from->texture()) || !owns(to->texture()) || from->texture() == to->texture()) {
    return result(D3DERR_INVALIDCALL);
  }
  cTexture& fromTexture = *from->texture();
  cTexture& toTexture = *to->texture();
  const UINT fromLevel = from->level();
  const UINT toLevel = to->level();
  // A null rectangle means the whole level, for the source as well as the destination.
  const RECT fromArea = sourceRect ? *sourceRect
                                   : RECT{0, 0, static_cast<LONG>(fromTexture.width(fromLevel)),
                                          static_cast<LONG>(fromTexture.height(fromLevel))};
  const RECT toArea = destRect ? *destRect
                               : RECT{0, 0, static_cast<LONG>(toTexture.width(toLevel)),
                                      static_cast<LONG>(toTexture.height(toLevel))};
  // Render-target formats convert into each other; any other copy keeps its format.
  const bool formatsMeet = fromTexture.format().format == toTexture.format().format ||
                           (fromTexture.format().renderTarget && toTexture.format().renderTarget);
  if (fromTexture.pool() != D3DPOOL_DEFAULT || toTexture.pool() != D3DPOOL_DEFAULT || !formatsMeet ||
      !rectInside(fromArea, fromTexture.width(fromLevel), fromTexture.height(fromLevel)) ||
      !rectInside(toArea, toTexture.width(toLevel), toTexture.height(toLevel))) {
    return result(D3DERR_INVALIDCALL);
  }
  // A lost device reports success without copying, as Clear() and the draws do, so clients learn
  // about the loss from Present() or TestCooperativeLevel().
  if (mLost) return result(D3D_OK);
  mBackend->stretchRect(fromTexture, fromLevel, fromArea, toTexture, toLevel, toArea, filter);
  return result(D3D_OK);
}

// Scenes and clearing.

HRESULT cDevice::BeginScene() {
  const HRESULT hr = record("BeginScene", {});
  if (FAILED(hr)) return hr;
  // Scenes don't nest: a second BeginScene() fails until EndScene() has been called.
  if (mInScene) return result(D3DERR_INVALIDCALL);
  mInScene = true;
  return result(D3D_OK);
}

HRESULT cDevice::EndScene() {
  const HRESULT hr = record("EndScene", {});
  if (FAILED(hr)) return hr;
  if (!mInScene) return result(D3DERR_INVALIDCALL);
  mInScene = false;
  // The backend hears only of the end of a scene; the beginning is noted in mInScene alone.
  mBackend->endScene();
  return result(D3D_OK);
}

HRESULT cDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                       DWORD stencil) {
  // The depth goes to the log as a float beside the integer arguments, where it would lose its
  // fraction.
  const float depth[] = {z};
  const HRESULT hr = record("Clear", {count, d3dArg(rects), flags, color, stencil}, depth);
  if (FAILED(hr)) return hr;
  // Stencil clears are refused, and depth clears need a depth buffer. The range test is written as
  // a negation so that a NaN depth, which fails both comparisons, is refused too.
  if ((count && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) ||
      ((flags & D3DCLEAR_ZBUFFER) && !mState.depthBuffer) || !(z >= 0.0f && z <= 1.0f)) {
    return result(D3DERR_INVALIDCALL);
  }
  if (mLost || !flags) return result(D3D_OK);
  mBackend->clear(mState, count, rects, flags, color, z);
  return result(D3D_OK);
}

HRESULT cDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  const float values[] = {viewport ? static_cast<float>(viewport->X) : 0.0f,
                          viewport ? static_cast<float>(viewport->Y) : 0.0f,
                          viewport ? static_cast<float>(viewport->Width) : 0.0f,
                          viewport ? static_cast<float>(viewport->Height) : 0.0f,
                          viewport ? viewport->MinZ : 0.0f,
                          viewport ? viewport->MaxZ : 0.0f};
  const HRESULT hr = record("SetViewport", {d3dArg(viewport)}, values);
  if (FAILED(hr)) return hr;
  if (!viewport) return result(D3DERR_INVALIDCALL);
  const cTexture* target = mState.renderTarget;
  const UINT level = mState.renderTargetLevel;
  // Added in 64 bits, because a 32-bit sum could wrap: X = 0xFFFFFFFF with Width = 2 would give 1
  // and pass the test below.
  const uint64_t right = uint64_t{viewport->X} + viewport->Width;
  const uint64_t bottom = uint64_t{viewport->Y} + viewport->Height;
  if (viewport->Width == 0 || viewport->Height == 0 || right > target->width(level) ||
      bottom > target->height(level) || !(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f) ||
      !(viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f)) {
    return result(D3DERR_INVALIDCALL);
  }
  mState.viewport = *viewport;
  // A new viewport also marks the transforms, as a new render target does.
  mState.dirty |= kDirtyViewport | kDirtyTransforms;
  return result(D3D_OK);
}

HRESULT cDevice::GetViewport(D3DVIEWPORT9* viewport) {
  const HRESULT hr = record("GetViewport", {});
  if (FAILED(hr)) return hr;
  if (!viewport) return result(D3DERR_INVALIDCALL);
  *viewport = mState.viewport;
  return result(D3D_OK);
}

// Finds the matrix for a transform state. World, view and projection are kept; for others the
// result is null, which SetTransform() and GetTransform() turn into D3DERR_INVALIDCALL.
D3DMATRIX* cDevice::transform(D3DTRANSFORMSTATETYPE state) {
  switch (state) {
    case D3DTS_WORLD: return &mState.world;
    case D3DTS_VIEW: return &mState.view;
    case D3DTS_PROJECTION: return &mState.projection;
    default: return nullptr;
  }
}

HRESULT cDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  // Logs the sixteen elements row by row, or no floats when the matrix is null.
  const HRESULT hr = record("SetTransform", {state},
                            matrix ? std::span<const float>(&matrix->m[0][0], 16) : std::span<const float>());
  if (FAILED(hr)) return hr;
  D3DMATRIX* slot = transform(state);
  if (!matrix || !slot) return result(D3DERR_INVALIDCALL);
  *slot = *matrix;
  mState.dirty |= kDirtyTransforms;
  return result(D3D_OK);
}

HRESULT cDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  const HRESULT hr = record("GetTransform", {state});
  if (FAILED(hr)) return hr;
  const D3DMATRIX* slot = transform(state);
  if (!matrix || !slot) return result(D3DERR_INVALIDCALL);
  *matrix = *slot;
  return result(D3D_OK);
}

HRESULT cDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  const HRESULT hr = record("SetRenderState", {state, value});
  if (FAILED(hr)) return hr;
  if (state >= mState.renderStates.size()) return result(D3DERR_INVALIDCALL);
  mState.renderStates[state] = value;
  // The bits are raised even if the value is the same as before.
  mState.dirty |= dirtyFor(state);
  return result(D3D_OK);
}

HRESULT cDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  const HRESULT hr = record("GetRenderState", {state});
  if (FAILED(hr)) return hr;
  if (!value || state >= mState.renderStates.size()) return result(D3DERR_INVALIDCALL);
  *value = mState.renderStates[state];
  return result(D3D_OK);
}

HRESULT cDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  const HRESULT hr = record("SetTexture", {stage, d3dArg(texture)});
  if (FAILED(hr)) return hr;
  auto* next = static_cast<cTexture*>(texture);
  // Scratch and system-memory textures can't be drawn from, so they are refused. Null is accepted
  // and empties the stage.
  if (stage >= kSamplerCount ||
      (next && (!owns(next) || next->pool() == D3DPOOL_SCRATCH || next->pool() == D3DPOOL_SYSTEMMEM))) {
    return result(D3DERR_INVALIDCALL);
  }
  cTexture*& slot = mState.textures[stage];
  // Only a change between empty and filled counts here, so swapping one texture for another keeps
  // the program. It must be tested before rebind() overwrites the slot.
  if ((slot == nullptr) != (next == nullptr)) mState.dirty |= kDirtyProgram;  // fixed-function stages read it
  rebind(slot, next);
  mState.dirty |= kDirtyTextures;
  // Marks just this stage, so stage 3 sets 0x0008.
  mState.dirtyStages |= static_cast<uint16_t>(1u << stage);
  return result(D3D_OK);
}

HRESULT cDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  const HRESULT hr = record("GetTexture", {stage});
  if (FAILED(hr)) return hr;
  if (!texture || stage >= kSamplerCount) return result(D3DERR_INVALIDCALL);
  *texture = mState.textures[stage];
  // The caller gets its own reference. An empty stage gives null together with D3D_OK.
  if (*texture) (*texture)->AddRef();
  return result(D3D_OK);
}

// Both enumerations start at 1, so type 0 is no state even though the array has a place for it.
// The array size is the upper limit, which keeps the set and get calls inside it.
bool cDevice::stageStateKnown(DWORD stage, DWORD type) const {
  return stage < kStageCount && type != 0 && type < mState.stageStates[0].size();
}

bool cDevice::samplerStateKnown(DWORD sampler, DWORD type) const {
  return sampler < kSamplerCount && type != 0 && type < mState.samplerStates[0].size();
}

HRESULT cDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  const HRESULT hr = record("SetTextureStageState", {stage, type, value});
  if (FAILED(hr)) return hr;
  if (!stageStateKnown(stage, type)) return result(D3DERR_INVALIDCALL);
  mState.stageStates[stage][type] = value;
  mState.dirty |= kDirtyProgram;
  return result(D3D_OK);
}

HRESULT cDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  const HRESULT hr = record("GetTextureStageState", {stage, type});
  if (FAILED(hr)) return hr;
  if (!value || !stageStateKnown(stage, type)) return result(D3DERR_INVALIDCALL);
  *value = mState.stageStates[stage][type];
  return result(D3D_OK);
}

HRESULT cDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  const HRESULT hr = record("SetSamplerState", {sampler, type, value});
  if (FAILED(hr)) return hr;
  if (!samplerStateKnown(sampler, type)) return result(D3DERR_INVALIDCALL);
  mState.samplerStates[sampler][type] = value;
  // Sampler states share the group of the textures, with the stage bit telling which sampler
  // changed.
  mState.dirty |= kDirtyTextures;
  mState.dirtyStages |= static_cast<uint16_t>(1u << sampler);
  return result(D3D_OK);
}

HRESULT cDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  const HRESULT hr = record("GetSamplerState", {sampler, type});
  if (FAILED(hr)) return hr;
  if (!value || !samplerStateKnown(sampler, type)) return result(D3DERR_INVALIDCALL);
  *value = mState.samplerStates[sampler][type];
  return result(D3D_OK);
}

// Shaders, declarations, streams.

HRESULT cDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  const HRESULT hr = record("SetVertexDeclaration", {d3dArg(declaration)});
  if (FAILED(hr)) return hr;
  // A different declaration also affects how the streams are read and which program fits, so all
  // three groups are marked, but only if it really changes.
  return result(bindOwned(mState.declaration, static_cast<cVertexDeclaration*>(declaration),
                          kDirtyDeclaration | kDirtyStreams | kDirtyProgram));
}

HRESULT cDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
  const HRESULT hr = record("SetVertexShader", {d3dArg(shader)});
  if (FAILED(hr)) return hr;
  return result(bindOwned(mState.vertexShader, static_cast<cVertexShader*>(shader), kDirtyProgram));
}

HRESULT cDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
  const HRESULT hr = record("SetPixelShader", {d3dArg(shader)});
  if (FAILED(hr)) return hr;
  return result(bindOwned(mState.pixelShader, static_cast<cPixelShader*>(shader), kDirtyProgram));
}

// Writes whole registers of four floats for either shader type and stamps them with a new serial.
template <size_t kRegisters>
HRESULT cDevice::setConstants(const char* call, UINT startRegister, const float* data, UINT vector4fCount,
                              float (&constants)[kRegisters][4], std::array<uint32_t, kRegisters>& serials) {
  // Added in 64 bits so that a huge count can't wrap around. With 256 registers, a start of 250
  // takes 6 vectors but not 7.
  const bool fits = data && startRegister + uint64_t{vector4fCount} <= kRegisters;
  const HRESULT hr = record(call, {startRegister, vector4fCount},
                            std::span<const float>(data, fits ? size_t{vector4fCount} * 4 : 0));
  if (FAILED(hr)) return hr;
  if (!fits) return result(D3DERR_INVALIDCALL);
  std::memcpy(constants[startRegister], data, vector4fCount * 4 * sizeof(float));
  // One serial covers the whole call. Registers outside the written range keep their older number,
  // which shows which ones changed since a given point.
  const uint32_t serial = ++mState.constantSerial;
  std::fill_n(serials.begin() + startRegister, vector4fCount, serial);
  mState.dirty |= kDirtyConstants;
  return result(D3D_OK);
}

HRESULT cDevice::SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  return setConstants("SetVertexShaderConstantF", startRegister, data, vector4fCount, mState.vertexConstants,
                      mState.vertexConstantSerials);
}

HRESULT cDevice::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  return setConstants("SetPixelShaderConstantF", startRegister, data, vector4fCount, mState.pixelConstants,
                      mState.pixelConstantSerials);
}

HRESULT cDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes,
                                 UINT stride) {
  const HRESULT hr = record("SetStreamSource", {stream, d3dArg(buffer), offsetInBytes, stride});
  if (FAILED(hr)) return hr;
  auto* next = static_cast<cD3DVertexBuffer*>(buffer);
  // Null is accepted and empties the stream. Offset and stride are stored as given;
  // DrawPrimitive() checks them against the buffer length.
  if (stream >= kStreamCount || (next && !owns(next))) return result(D3DERR_INVALIDCALL);
  cStreamSource& slot = mState.streams[stream];
  rebind(slot.buffer, next);
  slot.offset = offsetInBytes;
  slot.stride = stride;
  // Raised without comparing, since the offset or stride may change while the buffer stays the
  // same.
  mState.dirty |= kDirtyStreams;
  return result(D3D_OK);
}

HRESULT cDevice::SetIndices(IDirect3DIndexBuffer9* indices) {
  const HRESULT hr = record("SetIndices", {d3dArg(indices)});
  if (FAILED(hr)) return hr;
  auto* next = static_cast<cD3DIndexBuffer*>(indices);
  if (next && !owns(next)) return result(D3DERR_INVALIDCALL);
  rebind(mState.indices, next);
  mState.dirty |= kDirtyIndices;
  return result(D3D_OK);
}

// Drawing.

HRESULT cDevice::draw(cDrawCall call) {
  // Every stream the declaration reads needs a buffer (stream 0 comes from memory in UP draws).
  if (!mState.declaration) return D3DERR_INVALIDCALL;
  for (const auto& attribute : mState.declaration->attributes()) {
    if (call.vertexData && attribute.stream == 0) {
      // A declaration wider than the stride reads past the last vertex: that part reads zeros.
      const UINT end = attribute.offset + attributeSize(attribute.type);
      // With a stride of 24, a two-float attribute at offset 24 ends at 32, which makes 8 bytes of
      // padding. The largest overhang among the attributes wins.
      if (end > call.vertexStride) call.vertexPadding = std::max(call.vertexPadding, end - call.vertexStride);
    } else if (!mState.streams[attribute.stream].buffer) {
      return D3DERR_INVALIDCALL;
    }
  }
  // Draws on a lost device succeed and do nothing, and mDrawCalls doesn't count them.
  if (!mLost) {
    mBackend->draw(mState, call);
    ++mDrawCalls;
  }
  return D3D_OK;
}

HRESULT cDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  const HRESULT hr = record("DrawPrimitive", {type, startVertex, primitiveCount});
  if (FAILED(hr)) return hr;
  // Checked before the count is multiplied in verticesFor().
  if (primitiveCount > mCaps.MaxPrimitiveCount) return result(D3DERR_INVALIDCALL);
  const UINT vertices = verticesFor(type, primitiveCount);
  if (vertices == 0 && primitiveCount) return result(D3DERR_INVALIDCALL);
  // Drawing nothing is a success and needs no declaration. The range check below also depends on
  // having at least one vertex, because it subtracts 1.
  if (primitiveCount == 0) return result(D3D_OK);
  // Every stream the declaration reads must hold the vertices drawn.
  if (mState.declaration) {
    for (const auto& attribute : mState.declaration->attributes()) {
      const cStreamSource& stream = mState.streams[attribute.stream];
      // A stream without a buffer is left to draw(), which refuses it.
      if (!stream.buffer) continue;
      // End of the attribute in the last vertex. With offset 0, start 10, 3 vertices, stride 32
      // and a two-float attribute at 24, that is 12 * 32 + 24 + 8 = 416, so a buffer of 416 bytes
      // is just enough. The last vertex needn't fill its whole stride.
      const uint64_t end = stream.offset + (uint64_t{startVertex} + vertices - 1) * stream.stride +
                           attribute.offset + attributeSize(attribute.type);
      if (end > stream.buffer->length()) return result(D3DERR_INVALIDCALL);
    }
  }
  cDrawCall call{type, vertices, startVertex};
  return result(draw(call));
}

HRESULT cDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                      UINT numVertices, UINT startIndex, UINT primitiveCount) {
  const HRESULT hr =
      record("DrawIndexedPrimitive", {type, static_cast<uint64_t>(baseVertexIndex), minVertexIndex,
                                      numVertices, startIndex, primitiveCount});
  if (FAILED(hr)) return hr;
  if (primitiveCount > mCaps.MaxPrimitiveCount) return result(D3DERR_INVALIDCALL);
  const UINT indices = verticesFor(type, primitiveCount);
  if (indices == 0 && primitiveCount) return result(D3DERR_INVALIDCALL);
  if (primitiveCount == 0) return result(D3D_OK);
  // Indices are 16-bit, so a 600-byte buffer holds 300. Drawing 100 triangles from index 0 fits,
  // while starting at index 3 would need 303 and is refused.
  if (!mState.indices || uint64_t{startIndex} + indices > mState.indices->length() / 2) {
    return result(D3DERR_INVALIDCALL);
  }
  cDrawCall call{type, indices, 0};
  call.indexed = true;
  call.baseVertex = baseVertexIndex;
  call.minIndex = minVertexIndex;
  call.numVertices = numVertices;
  call.startIndex = startIndex;
  return result(draw(call));
}

HRESULT cDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                 UINT vertexStride) {
  // Too many primitives or an unsupported type gives 0 vertices, so one test further down refuses
  // both, and the log entry made before it has no data to copy.
  const UINT vertices = primitiveCount <= mCaps.MaxPrimitiveCount ? verticesFor(type, primitiveCount) : 0;
  const size_t bytes = vertexData ? size_t{vertices} * vertexStride : 0;
  const HRESULT hr = record("DrawPrimitiveUP", {type, primitiveCount, d3dArg(vertexData), vertexStride}, {},
                            std::span(static_cast<const uint8_t*>(vertexData), bytes));
  if (FAILED(hr)) return hr;
  if (!vertexData || vertexStride == 0 || vertices == 0) return result(D3DERR_INVALIDCALL);
  cDrawCall call{type, vertices, 0};
  call.vertexData = vertexData;
  call.vertexDataSize = static_cast<UINT>(bytes);
  call.vertexStride = vertexStride;
  const HRESULT drawn = draw(call);
  // Done whether the draw succeeded or not, but not when the arguments were refused above.
  clearMemoryDrawSources(false);
  return result(drawn);
}

HRESULT cDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                        UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                        const void* vertexData, UINT vertexStride) {
  const UINT indices = primitiveCount <= mCaps.MaxPrimitiveCount ? verticesFor(type, primitiveCount) : 0;
  // The pointer refers to vertex 0, not to minVertexIndex, so the vertices before the range count
  // as well: a minimum of 4 with 8 vertices means 12 from the start of the data.
  const uint64_t vertexCount = uint64_t{minVertexIndex} + numVertices;
  // The highest index is one less than the number of vertices, hence the added 1; in 64 bits it
  // can't wrap even for a limit of 0xFFFFFFFF.
  const bool readable = indexData && vertexData && vertexCount <= mCaps.MaxVertexIndex + uint64_t{1};
  std::vector<uint8_t> read;
  // The copy is made only for the log, with the vertices first and the 16-bit indices straight
  // after them.
  if (mLog && readable) {
    const auto* vertexBytes = static_cast<const uint8_t*>(vertexData);
    const auto* indexBytes = static_cast<const uint8_t*>(indexData);
    read.assign(vertexBytes, vertexBytes + vertexCount * vertexStride);
    read.insert(read.end(), indexBytes, indexBytes + size_t{indices} * 2);
  }
  const HRESULT hr = record("DrawIndexedPrimitiveUP",
                            {type, minVertexIndex, numVertices, primitiveCount, d3dArg(indexData),
                             indexFormat, d3dArg(vertexData), vertexStride},
                            {}, read);
  if (FAILED(hr)) return hr;
  if (!readable || indexFormat != D3DFMT_INDEX16 || vertexStride == 0 || indices == 0 || numVertices == 0) {
    return result(D3DERR_INVALIDCALL);
  }
  // The vertices come from the given range only, so an index outside it is refused rather than read.
  const auto* index = static_cast<const uint16_t*>(indexData);
  for (UINT i = 0; i < indices; ++i) {
    // With 12 vertices, index 11 passes and 12 is refused. The whole list is tested before the
    // draw, so a refused call draws nothing and leaves the bound buffers alone.
    if (index[i] >= vertexCount) return result(D3DERR_INVALIDCALL);
  }
  cDrawCall call{type, indices, 0};
  call.indexed = true;
  call.minIndex = minVertexIndex;
  call.numVertices = numVertices;
  call.vertexData = vertexData;
  call.vertexDataSize = static_cast<UINT>(vertexCount * vertexStride);
  call.vertexStride = vertexStride;
  call.indexData = indexData;
  const HRESULT drawn = draw(call);
  clearMemoryDrawSources(true);
  return result(drawn);
}

// Markers.

int cDevice::beginMarker(D3DCOLOR colour, const wchar_t* name) {
  record("D3DPERF_BeginEvent", {colour}, {}, {}, name ? name : L"");
  mBackend->beginMarker(name ? name : L"");
  // Returns the level of the marker just opened, counted from 0: the outer one gives 0 and one
  // nested in it gives 1.
  return mMarkerDepth++;
}

// Closes the innermost marker and returns how many are still open. An end without a beginning
// gives -1 and doesn't reach the backend, so the depth never falls below zero.
int cDevice::endMarker() {
  record("D3DPERF_EndEvent", {});
  if (mMarkerDepth == 0) return -1;
  mBackend->endMarker();
  return --mMarkerDepth;
}

}  // namespace d3d9_layer

using namespace d3d9_layer;

// Forwards to the newest live device, or returns -1 when there is none. The device is looked up
// again for each call, so a begin and its end meet only while the newest device stays the same.
int D3DPERF_BeginEvent(D3DCOLOR colour, const wchar_t* name) {
  cDevice* device = markerDevice();
  return device ? device->beginMarker(colour, name) : -1;
}

int D3DPERF_EndEvent() {
  cDevice* device = markerDevice();
  return device ? device->endMarker() : -1;
}
