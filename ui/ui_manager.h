// The user-interface manager: top-level windows in drawing order, mouse dispatch, tooltips, cursors, the
// loading screen and the triangle batch everything is drawn with.
#pragma once

#include <cstdint>
#include <vector>

struct IDirect3DBaseTexture9;
struct IDirect3DSurface9;
class cTextureRef;
class cWindow;

// Commands of the user-interface batch and their data words. A vertex is five words: x, y, u, v (f32 bits)
// and the ARGB colour.
enum : int32_t { kUICommandTriangle = 1, kUICommandQuad = 2, kUICommandTexture = 3 };
inline constexpr uint32_t kUIVertexWords = 5;
inline constexpr uint32_t kUITriangleWords = 3 * kUIVertexWords;
inline constexpr uint32_t kUIQuadWords = 6 * kUIVertexWords;
inline constexpr uint32_t kUITextureWords = 1;

class cUIManager {
 public:
  static constexpr uint32_t kMaxCommandCodes = 20000;
  static constexpr uint32_t kMaxCommandData = 600000;

  cUIManager();

  bool init();
  // Per frame-ready pass while the device is not lost (and in the loading pump).
  void update();
  // Appends the windows created since the last frame to the drawing list.
  void mergeNewWindows();
  // The user-interface render, between the game module's stage-1 and stage-2 hooks.
  void render();
  void showLoadingScreen(bool visible);
  // The loading bar at value within from..to.
  void setLoadingProgress(float from, float to, float value);
  // Takes the window out of the lists and deletes it.
  void removeWindow(cWindow* window);
  // Next picture of the loading animation (loading pump, frame-ready passes).
  void advanceLoadingAnimation();
  // Batch: the texture of the quads that follow (loaded at once when it is not resident; keep-alive
  // unchanged), or none.
  void setTexture(const cTextureRef& texture);
  // A quad with the current texture at (x + 0.5, y + 0.5), size w x h, texture rectangle (u, v) to
  // (u + textureWidth, v + textureHeight); nothing when the colour's alpha is 0. Glyphs are drawn with it.
  void drawQuad(float u, float v, float textureWidth, float textureHeight, float x, float y, float w, float h,
                uint32_t colour);
  // Sends the batch to the device and empties it.
  void flush_render();
  // The Direct3D texture of a texture command's data word.
  IDirect3DBaseTexture9* batchTexture(uint32_t word) const {
    return word > 0 && word <= mBatchTextures.size() ? mBatchTextures[word - 1] : nullptr;
  }

  // Makes the surface the device cursor (hot spot 0, 0) when it differs from the current one.
  void setCursor(IDirect3DSurface9* surface);

  // The hardware-cursor pictures (32 x 32 A8R8G8B8) and the one the device shows.
  IDirect3DSurface9* mCursorAttack = nullptr;
  IDirect3DSurface9* mCursorPoint = nullptr;
  IDirect3DSurface9* mCursorInteract = nullptr;
  IDirect3DSurface9* mCursorGrab = nullptr;
  IDirect3DSurface9* mCursorTalk = nullptr;
  IDirect3DSurface9* mCursorFriend = nullptr;
  IDirect3DSurface9* mCursorUseable = nullptr;
  IDirect3DSurface9* mCurrentCursor = nullptr;

  // Where the main window's client area lies inside its outer window, in pixels; set by the platform when
  // it creates the main window and used for mouse coordinates.
  float mClientOriginX = 0.0f;
  float mClientOriginY = 0.0f;

  // The batch: command codes and their data words, with their fill counts.
  std::vector<int32_t> mCommandCodes;
  std::vector<uint32_t> mCommandData;
  uint32_t mCommandCount = 0;
  uint32_t mDataCount = 0;
  // A pointer does not fit a data word: a texture command's word is 1 + its index here, 0 for none.
  std::vector<IDirect3DBaseTexture9*> mBatchTextures;
  uint32_t mBatchTexture = 0;

 private:
  // Room for one command of that many words, flushing first when the batch is full.
  void reserveCommand(uint32_t words);
  void putVertex(float x, float y, float u, float v, uint32_t colour);
};

extern cUIManager kUIManager;
