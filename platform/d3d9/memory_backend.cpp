// The backend of the recording device: every object lives in memory, nothing is drawn, and Clear and
// StretchRect act on the memory of render targets so that read-back sees them.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/backend.h"
#include "platform/d3d9/caps.h"

namespace d3d9_layer {

namespace {

// The create calls for textures and buffers return false and the transfer calls do nothing, so
// pixel work happens only in clear and stretchRect, which write straight into cTexture::memory.
// That pointer is null for a texture with a GPU copy, so the textures reaching these methods must
// be ones that keep their levels in memory.
class cMemoryBackend final : public cDeviceBackend {
 public:
  bool hasGpu() const override { return false; }
  bool start(const D3DPRESENT_PARAMETERS&, SDL_Window*) override { return true; }
  void fillCaps(D3DCAPS9& caps) override { fillLayerCaps(caps, 16384, 16, 2048); }
  bool resize(const D3DPRESENT_PARAMETERS&, cTexture&) override { return true; }
  void setBackBuffer(cTexture& backBuffer) override { mBackBuffer = &backBuffer; }
  void present(const D3DGAMMARAMP*) override {}
  void endScene() override {}
  // Needs setBackBuffer first, because mBackBuffer starts null. Level 0 is copied as one block,
  // which relies on four bytes per pixel and rows without padding.
  void shownPicture(std::vector<uint32_t>& pixels) override {
    pixels.resize(static_cast<size_t>(mBackBuffer->width()) * mBackBuffer->height());
    std::memcpy(pixels.data(), mBackBuffer->memory(0), pixels.size() * 4);
  }

  bool createTexture(cTexture&) override { return false; }
  void destroyTexture(cTexture&) override {}
  void uploadTextureLevel(cTexture&, UINT, const uint8_t*, const RECT&) override {}
  void downloadTextureLevel(cTexture&, UINT, uint8_t*) override {}
  bool createBuffer(cBuffer&) override { return false; }
  void destroyBuffer(cBuffer&) override {}
  void* mapBuffer(cBuffer&, UINT, UINT, DWORD) override { return nullptr; }
  void unmapBuffer(cBuffer&) override {}
  // Reports success without looking at the source, so shader errors don't surface with this
  // backend.
  bool createShader(cShader&, std::string&) override { return true; }
  void destroyShader(cShader&) override {}
  void destroyDeclaration(cVertexDeclaration&) override {}

  void clear(cDeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour,
             float) override {
    cTexture* target = state.renderTarget;
    // Depth and stencil clears have nothing to act on here. The fill below writes whole 32-bit
    // pixels, so targets of another pixel size are left alone.
    if (!(flags & D3DCLEAR_TARGET) || !target || target->format().bytesPerPixel != 4) return;
    const UINT level = state.renderTargetLevel;
    const D3DVIEWPORT9& view = state.viewport;
    const D3DRECT whole{static_cast<LONG>(view.X), static_cast<LONG>(view.Y),
                        static_cast<LONG>(view.X + view.Width), static_cast<LONG>(view.Y + view.Height)};
    // X8R8G8B8 has no alpha, so its unused byte is stored as 0xFF: colour 0x00102030 becomes
    // 0xFF102030.
    const uint32_t pixel = target->format().format == D3DFMT_X8R8G8B8 ? (colour | 0xFF000000u) : colour;
    // With a count of zero the loop still runs once, on the whole viewport, and rects is never
    // read.
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
      const D3DRECT& rect = count ? rects[i] : whole;
      // Rectangles are clipped to the viewport: with a viewport spanning x 0 to 100, a rectangle
      // from 50 to 150 fills 50 to 99.
      const LONG left = std::max(rect.x1, whole.x1);
      const LONG top = std::max(rect.y1, whole.y1);
      const LONG right = std::min(rect.x2, whole.x2);
      const LONG bottom = std::min(rect.y2, whole.y2);
      for (LONG y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(target->memory(level) +
                                                static_cast<size_t>(y) * target->pitch(level));
        // When clipping leaves right below left, the end is raised to left, so the range is empty
        // rather than reversed.
        std::fill(row + std::max<LONG>(left, 0), row + std::max(right, left), pixel);
      }
    }
  }

  // Nothing is drawn, but the dirty bits are still cleared, so the state does not stay dirty after
  // a draw.
  void draw(cDeviceState& state, const cDrawCall&) override { state.dirty = 0; }

  void stretchRect(cTexture& source, UINT sourceLevel, const RECT& from, cTexture& dest, UINT destLevel,
                   const RECT& to, D3DTEXTUREFILTERTYPE) override {
    const UINT bytes = source.format().bytesPerPixel;
    // Pixels are copied as raw bytes with no conversion, so both formats must have the same
    // nonzero pixel size.
    if (bytes == 0 || dest.format().bytesPerPixel != bytes) return;
    const LONG fromWidth = from.right - from.left;
    const LONG fromHeight = from.bottom - from.top;
    const LONG toWidth = to.right - to.left;
    const LONG toHeight = to.bottom - to.top;
    for (LONG y = 0; y < toHeight; ++y) {
      // Nearest sampling with truncation, whatever filter was asked for: shrinking 4 rows to 2
      // reads source rows 0 and 2. An empty destination never enters the loops, so there is no
      // division by zero.
      const LONG sy = from.top + y * fromHeight / toHeight;
      for (LONG x = 0; x < toWidth; ++x) {
        const LONG sx = from.left + x * fromWidth / toWidth;
        std::memcpy(dest.memory(destLevel) + static_cast<size_t>(to.top + y) * dest.pitch(destLevel) +
                        static_cast<size_t>(to.left + x) * bytes,
                    source.memory(sourceLevel) + static_cast<size_t>(sy) * source.pitch(sourceLevel) +
                        static_cast<size_t>(sx) * bytes,
                    bytes);
      }
    }
  }

  void readRenderTarget(cTexture&, UINT, uint8_t*) override {}
  void setCursor(const cCursorImage&) override {}
  void showCursor(bool) override {}
  void moveCursor(int, int) override {}
  void beginMarker(const wchar_t*) override {}
  void endMarker() override {}

 private:
  // Not owned; set by setBackBuffer.
  cTexture* mBackBuffer = nullptr;
};

}  // namespace

std::unique_ptr<cDeviceBackend> createMemoryBackend() { return std::make_unique<cMemoryBackend>(); }

}  // namespace d3d9_layer
