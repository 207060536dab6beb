// An OpenGL 4.5 core context: on an SDL window, or headless through EGL (surfaceless when the driver offers
// it). All contexts are used from the main thread; the layer makes a context current before each piece of
// GL work, which costs a compare when it already is.
#pragma once

#include <string>

struct SDL_Window;

namespace d3d9_layer {

class cGlContext {
 public:
  cGlContext() = default;
  cGlContext(const cGlContext&) = delete;
  cGlContext& operator=(const cGlContext&) = delete;
  ~cGlContext();

  bool createHeadless();
  bool createForWindow(SDL_Window* window);
  void makeCurrent();
  bool valid() const { return mEglContext || mSdlContext; }
  SDL_Window* window() const { return mWindow; }
  void drawableSize(int& width, int& height) const;
  void swap();

 private:
  SDL_Window* mWindow = nullptr;
  void* mSdlContext = nullptr;
  void* mEglContext = nullptr;
};

// With a context current: GL 4.5 core and the extensions the layer needs (S3TC, anisotropic filtering).
bool glHasLayerFeatures();
std::string glRendererString();

}  // namespace d3d9_layer
