// What a device hands to its backend: the GPU side of objects and of the device's work. The OpenGL backend
// draws; the memory backend of the recording device keeps everything in memory and draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/objects.h"

struct SDL_Window;

namespace d3d9_layer {

constexpr unsigned kStageCount = 8;     // texture stages the layer draws with
constexpr unsigned kSamplerCount = 16;  // sampler and texture slots Direct3D accepts
constexpr unsigned kVertexConstants = 96;
constexpr unsigned kPixelConstants = 32;
constexpr unsigned kStreamCount = 16;

// Groups of device state changed since the backend last drew.
enum eDirty : uint32_t {
  kDirtyBlend = 1u << 0,
  kDirtyDepth = 1u << 1,
  kDirtyRaster = 1u << 2,  // culling, depth bias
  kDirtyViewport = 1u << 3,
  kDirtyTarget = 1u << 4,
  kDirtyProgram = 1u << 5,  // shaders, fixed-function stages, shading, alpha test and fog modes
  kDirtyFog = 1u << 6,      // fog colour, start, end, density
  kDirtyAlpha = 1u << 7,    // alpha function and reference
  kDirtyTransforms = 1u << 8,
  kDirtyDeclaration = 1u << 9,
  kDirtyStreams = 1u << 10,
  kDirtyIndices = 1u << 11,
  kDirtyTextures = 1u << 12,  // textures or sampler states of the stages in dirtyStages
  kDirtyConstants = 1u << 13,
  kDirtyAll = 0xFFFFFFFFu,
};

struct cStreamSource {
  cD3DVertexBuffer* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

// The device's state as the backend reads it.
struct cDeviceState {
  std::array<DWORD, 256> renderStates{};
  std::array<std::array<DWORD, 14>, kSamplerCount> samplerStates{};
  std::array<std::array<DWORD, 33>, kStageCount> stageStates{};
  D3DMATRIX world{};
  D3DMATRIX view{};
  D3DMATRIX projection{};
  D3DVIEWPORT9 viewport{};
  std::array<cTexture*, kSamplerCount> textures{};
  std::array<cStreamSource, kStreamCount> streams{};
  cD3DIndexBuffer* indices = nullptr;
  cVertexDeclaration* declaration = nullptr;
  cVertexShader* vertexShader = nullptr;
  cPixelShader* pixelShader = nullptr;
  cTexture* renderTarget = nullptr;  // level 0 of this texture
  UINT renderTargetLevel = 0;
  alignas(16) float vertexConstants[kVertexConstants][4]{};
  alignas(16) float pixelConstants[kPixelConstants][4]{};
  // Change serials of each constant register, and the newest serial (constants are uploaded to the
  // programs that have not seen them).
  uint32_t constantSerial = 1;
  std::array<uint32_t, kVertexConstants> vertexConstantSerials{};
  std::array<uint32_t, kPixelConstants> pixelConstantSerials{};
  uint32_t dirty = kDirtyAll;
  uint16_t dirtyStages = 0xFFFF;  // stages whose texture or sampler state changed (with kDirtyTextures)
  bool depthBuffer = false;       // the device has its automatic depth buffer
};

struct cDrawCall {
  D3DPRIMITIVETYPE type;
  UINT vertexCount;  // vertices (or indices) the primitives take
  UINT startVertex;  // DrawPrimitive
  bool indexed = false;
  INT baseVertex = 0;
  UINT minIndex = 0;
  UINT numVertices = 0;
  UINT startIndex = 0;
  // Draws from memory: stream 0 and, for indexed draws, 16-bit indices.
  const void* vertexData = nullptr;
  UINT vertexDataSize = 0;
  UINT vertexStride = 0;
  UINT vertexPadding = 0;  // zero bytes after the data, for elements of the last vertex past its stride
  const void* indexData = nullptr;
};

struct cCursorImage {
  UINT width = 0;
  UINT height = 0;
  UINT hotSpotX = 0;
  UINT hotSpotY = 0;
  std::vector<uint32_t> pixels;  // A8R8G8B8, top row first
};

class cDeviceBackend {
 public:
  virtual ~cDeviceBackend() = default;

  // True when objects of the default and managed pools keep a GPU copy.
  virtual bool hasGpu() const = 0;
  // Makes the context for a window (null: headless) and the back buffer of the parameters.
  virtual bool start(const D3DPRESENT_PARAMETERS& parameters, SDL_Window* window) = 0;
  virtual void fillCaps(D3DCAPS9& caps) = 0;
  // The back buffer and depth buffer after a reset, and the window's full-screen state.
  virtual bool resize(const D3DPRESENT_PARAMETERS& parameters, cTexture& backBuffer) = 0;
  virtual void setBackBuffer(cTexture& backBuffer) = 0;
  virtual void present(const D3DGAMMARAMP* ramp) = 0;  // ramp: apply it to the picture shown
  // The scene ended: what it drew goes to the GPU now, while the program goes on to the next frame.
  virtual void endScene() = 0;
  // Headless: the picture the last Present showed, A8R8G8B8 top row first.
  virtual void shownPicture(std::vector<uint32_t>& pixels) = 0;

  virtual bool createTexture(cTexture& texture) = 0;
  virtual void destroyTexture(cTexture& texture) = 0;
  // The whole level in Direct3D's layout; only the rectangle changed.
  virtual void uploadTextureLevel(cTexture& texture, UINT level, const uint8_t* data, const RECT& rect) = 0;
  virtual void downloadTextureLevel(cTexture& texture, UINT level, uint8_t* data) = 0;
  virtual bool createBuffer(cBuffer& buffer) = 0;
  virtual void destroyBuffer(cBuffer& buffer) = 0;
  virtual void* mapBuffer(cBuffer& buffer, UINT offset, UINT size, DWORD flags) = 0;
  virtual void unmapBuffer(cBuffer& buffer) = 0;
  virtual bool createShader(cShader& shader, std::string& errors) = 0;
  virtual void destroyShader(cShader& shader) = 0;
  virtual void destroyDeclaration(cVertexDeclaration& declaration) = 0;

  virtual void clear(cDeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour,
                     float z) = 0;
  virtual void draw(cDeviceState& state, const cDrawCall& call) = 0;
  virtual void stretchRect(cTexture& source, UINT sourceLevel, const RECT& sourceRect, cTexture& dest,
                           UINT destLevel, const RECT& destRect, D3DTEXTUREFILTERTYPE filter) = 0;
  // Level 0 of a render target into memory, in Direct3D's layout.
  virtual void readRenderTarget(cTexture& source, UINT level, uint8_t* data) = 0;

  virtual void setCursor(const cCursorImage& image) = 0;
  virtual void showCursor(bool show) = 0;
  virtual void moveCursor(int x, int y) = 0;
  virtual void beginMarker(const wchar_t* name) = 0;
  virtual void endMarker() = 0;
};

std::unique_ptr<cDeviceBackend> createMemoryBackend();
std::unique_ptr<cDeviceBackend> createGlBackend();

}  // namespace d3d9_layer
