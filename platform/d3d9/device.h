// The device: Direct3D's rules (validation, states, bindings and their references, scenes, loss and reset,
// the fault plan, the call log) over a backend that does the GPU work (backend.h).
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <span>

#include "platform/d3d9/backend.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/objects.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"

namespace d3d9_layer {

class cDevice final : public IDirect3DDevice9 {
 public:
  // Count 1; holds a reference to the Direct3D object. start() must succeed before use.
  cDevice(IDirect3D9* direct3d, std::unique_ptr<cDeviceBackend> backend, bool recording,
          const cDeviceFaults& faults);
  HRESULT start(UINT adapter, D3DDEVTYPE type, const D3DPRESENT_PARAMETERS& parameters, SDL_Window* window,
                const std::function<void(D3DCAPS9&)>& editCaps);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT TestCooperativeLevel() override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursor) override;
  void SetCursorPosition(int x, int y, DWORD flags) override;
  BOOL ShowCursor(BOOL show) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
  HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                  const RGNDATA* dirtyRegion) override;
  void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
  void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override;
  HRESULT EvictManagedResources() override;

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;

  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override;
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                      const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;

  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;

  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes,
                          UINT stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                               UINT numVertices, UINT startIndex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                          UINT vertexStride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                 UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                 const void* vertexData, UINT vertexStride) override;

  // Layer side.
  cDeviceBackend& backend() { return *mBackend; }
  cDeviceFaults& faults() { return mFaults; }
  // Draw calls that reached the backend since the device was made.
  uint64_t drawCalls() const { return mDrawCalls; }
  cD3DCallLog* log() { return mLog.get(); }
  bool lost() const { return mLost; }
  const cCursorImage& cursor() const { return mCursor; }
  bool cursorShown() const { return mCursorShown; }
  POINT cursorPosition() const { return mCursorPosition; }
  int beginMarker(D3DCOLOR colour, const wchar_t* name);
  int endMarker();

  // Logs a call of the device or one of its objects when the device records; returns the log hook's answer
  // (D3D_OK when not recording). result() stores the call's final result.
  HRESULT record(const char* name, std::initializer_list<uint64_t> args, std::span<const float> floats = {},
                 std::span<const uint8_t> data = {}, const wchar_t* text = nullptr);
  HRESULT result(HRESULT hr);

  // Called by the objects when their public count leaves zero and when it reaches zero.
  void objectAcquired(cDeviceObject& object);
  void objectReleased(cDeviceObject& object);
  void unbindAll();

 private:
  ~cDevice();
  void destroy();
  void setDefaultState();
  HRESULT createFault(eD3D9Resource kind);
  cTexture* makeBackBuffer(const D3DPRESENT_PARAMETERS& parameters);
  void setRenderTargetTexture(cTexture* texture, UINT level);
  void fullViewport();
  HRESULT draw(cDrawCall call);
  bool owns(const cDeviceObject* object) const { return object && object->device() == this; }
  template <class T>
  void rebind(T*& slot, T* next);
  // Binds an object of this device, or nothing; marks the state groups when the binding changes.
  template <class T>
  HRESULT bindOwned(T*& slot, T* next, uint32_t dirtyWhenChanged);
  void clearStream(cStreamSource& stream);
  // Direct3D leaves stream 0 (and the indices, after an indexed draw) unset after a draw from memory.
  void clearMemoryDrawSources(bool indexed);
  // The creation rules that vertex and index buffers, and vertex and pixel shaders, share. The call is
  // recorded and its result stored by the caller.
  template <class Buffer, class Interface>
  HRESULT createBuffer(eD3D9Resource kind, UINT length, DWORD usage, D3DPOOL pool, bool formatTaken,
                       Interface** buffer, HANDLE* sharedHandle);
  template <class Shader, class Interface>
  HRESULT createShader(const DWORD* function, Interface** shader);
  // The two shader-constant setters: one bank of registers each, with its change serials.
  template <size_t kRegisters>
  HRESULT setConstants(const char* call, UINT startRegister, const float* data, UINT vector4fCount,
                       float (&constants)[kRegisters][4], std::array<uint32_t, kRegisters>& serials);
  D3DMATRIX* transform(D3DTRANSFORMSTATETYPE state);  // null for a transform the layer does not keep
  bool stageStateKnown(DWORD stage, DWORD type) const;
  bool samplerStateKnown(DWORD sampler, DWORD type) const;

  ULONG mCount = 1;
  IDirect3D9* mDirect3D;
  std::unique_ptr<cDeviceBackend> mBackend;
  std::unique_ptr<cD3DCallLog> mLog;
  cDeviceFaults mFaults;
  uint64_t mDrawCalls = 0;
  std::array<unsigned, 7> mCreated{};  // creations per resource kind, for the fault plan
  D3DPRESENT_PARAMETERS mParameters{};
  D3DCAPS9 mCaps{};
  cDeviceState mState;
  cTexture* mBackBuffer = nullptr;  // implicit; owned here
  bool mStarted = false;
  bool mLost = false;
  bool mInScene = false;
  unsigned mDefaultPoolObjects = 0;
  D3DGAMMARAMP mGammaRamp{};
  bool mGammaIdentity = true;
  cCursorImage mCursor;
  bool mCursorShown = false;
  POINT mCursorPosition{};
  int mMarkerDepth = 0;
};

// The device that receives D3DPERF markers: the newest live device.
cDevice* markerDevice();

}  // namespace d3d9_layer
