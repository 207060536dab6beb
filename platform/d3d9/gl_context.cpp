/*
 * Creates OpenGL contexts through EGL or SDL, binds them, and finds out once per process whether
 * the layer can run here. gCurrent and gCurrentIsEgl record which context is bound and through
 * which API; createForWindow, makeCurrent, releaseCurrent and the destructor keep them in step
 * with the driver, so a bind made behind their back would leave them stale. The probe builds a
 * throwaway headless context, tests its features, reads its limits and caches the result for the
 * d3d9 functions at the end.
 */
#include "platform/d3d9/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/d3d9/caps.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3d9/layer_log.h"
#include "platform/d3d9/probe.h"

namespace d3d9_layer {

namespace {

// Not owned. Null means nothing is bound through this code, and gCurrentIsEgl then has no meaning.
const cGlContext* gCurrent = nullptr;
bool gCurrentIsEgl = false;

// One EGL display for the process: terminating it would end every context made on it.
EGLDisplay eglDisplayForProcess() {
  // Runs once, and a failure is cached too: later calls get the same EGL_NO_DISPLAY without
  // another attempt.
  static EGLDisplay display = [] {
    EGLDisplay found = EGL_NO_DISPLAY;
    // Without a display this asks for client extensions. An EGL that has none returns null, so the
    // pointer is tested before strstr.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay && extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
      found = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    EGLint major = 0, minor = 0;
    if (found != EGL_NO_DISPLAY && !eglInitialize(found, &major, &minor)) found = EGL_NO_DISPLAY;
    // Reached when surfaceless is not offered or did not initialise.
    if (found == EGL_NO_DISPLAY) {
      found = eglGetDisplay(EGL_DEFAULT_DISPLAY);
      if (found != EGL_NO_DISPLAY && !eglInitialize(found, &major, &minor)) found = EGL_NO_DISPLAY;
    }
    return found;
  }();
  return display;
}

void releaseCurrent() {
  if (!gCurrent) return;
  // A context is unbound through the API that bound it, since EGL and SDL each track their own
  // current context.
  if (gCurrentIsEgl) {
    eglMakeCurrent(eglDisplayForProcess(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  } else {
    SDL_GL_MakeCurrent(gCurrent->window(), nullptr);
  }
  gCurrent = nullptr;
}

}  // namespace

cGlContext::~cGlContext() {
  // Unbinding comes first because EGL puts off destroying a context that is still current, and
  // gCurrent must not outlive the object.
  if (gCurrent == this) releaseCurrent();
  if (mEglContext) eglDestroyContext(eglDisplayForProcess(), mEglContext);
  if (mSdlContext) SDL_GL_DeleteContext(mSdlContext);
}

bool cGlContext::createHeadless() {
  EGLDisplay display = eglDisplayForProcess();
  // EGL creates OpenGL ES contexts unless desktop OpenGL is bound first.
  if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API)) return false;
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               4,
                               EGL_CONTEXT_MINOR_VERSION,
                               5,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  mEglContext = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (!mEglContext) return false;
  makeCurrent();
  // makeCurrent reports failure only by leaving gCurrent unset. In that case the EGL context stays
  // owned here and the destructor frees it.
  return gCurrent == this;
}

bool cGlContext::createForWindow(SDL_Window* window) {
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
    d3d9Log("the window was not made for OpenGL");
    return false;
  }
  // SDL_GL_CreateContext also binds the new context, so the old one is released first and gCurrent
  // is set below without makeCurrent. If creation fails, nothing is left current.
  releaseCurrent();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  mSdlContext = SDL_GL_CreateContext(window);
  if (!mSdlContext) {
    d3d9Log("no OpenGL 4.5 context for the window: %s", SDL_GetError());
    return false;
  }
  mWindow = window;
  gCurrent = this;
  gCurrentIsEgl = false;
  return true;
}

void cGlContext::makeCurrent() {
  if (gCurrent == this) return;
  releaseCurrent();
  // The two APIs signal success differently: EGL_TRUE against 0. After a failure gCurrent is null,
  // so the next call tries again.
  const bool made = mEglContext ? eglMakeCurrent(eglDisplayForProcess(), EGL_NO_SURFACE, EGL_NO_SURFACE,
                                                 mEglContext) == EGL_TRUE
                                : SDL_GL_MakeCurrent(mWindow, mSdlContext) == 0;
  if (!made) {
    d3d9Log("cannot make the GL context current");
    return;
  }
  gCurrent = this;
  gCurrentIsEgl = mEglContext != nullptr;
}

// Gives the size in pixels, which can exceed the window size on high-DPI screens; a headless
// context gives 0 x 0.
void cGlContext::drawableSize(int& width, int& height) const {
  width = height = 0;
  if (mWindow) SDL_GL_GetDrawableSize(mWindow, &width, &height);
}

void cGlContext::swap() {
  if (mWindow) SDL_GL_SwapWindow(mWindow);
}

bool glHasLayerFeatures() {
  GLint major = 0, minor = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  // Version 4.5 becomes 45 and 3.3 becomes 33. A failed query leaves zeros, which are refused as
  // well.
  if (major * 10 + minor < 45 || !(profile & GL_CONTEXT_CORE_PROFILE_BIT)) return false;
  bool s3tc = false, anisotropic = false;
  GLint count = 0;
  // Core profiles list extensions one at a time through glGetStringi, not as a single string.
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (!name) continue;
    if (std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0) s3tc = true;
    if (std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0 ||
        std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0) {
      anisotropic = true;
    }
  }
  return s3tc && anisotropic;
}

std::string glRendererString() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer ? renderer : "";
}

// The probe.

namespace {

struct cProbeResult {
  bool canStart = false;
  std::string renderer;
  GLint maxTextureSize = 0, maxAnisotropy = 0, maxStride = 0;
};

// The first call creates the context and later calls read the cached result. Binding the local
// context releases any other, and its destructor leaves none current, so other contexts need
// makeCurrent afterwards.
const cProbeResult& probe() {
  static const cProbeResult result = [] {
    cProbeResult found;
    cGlContext context;
    if (context.createHeadless() && glHasLayerFeatures()) {
      found.canStart = true;
      found.renderer = glRendererString();
      glGetIntegerv(GL_MAX_TEXTURE_SIZE, &found.maxTextureSize);
      glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &found.maxAnisotropy);
      glGetIntegerv(GL_MAX_VERTEX_ATTRIB_STRIDE, &found.maxStride);
    }
    return found;
  }();
  return result;
}

}  // namespace

}  // namespace d3d9_layer

using namespace d3d9_layer;

bool d3d9LayerCanStart() { return probe().canStart; }
std::string d3d9RendererName() { return probe().renderer; }

bool d3d9ProbeCaps(D3DCAPS9& caps) {
  const cProbeResult& found = probe();
  // On failure caps is left untouched.
  if (!found.canStart) return false;
  fillLayerCaps(caps, static_cast<UINT>(found.maxTextureSize),
                static_cast<UINT>(std::max(found.maxAnisotropy, 1)), static_cast<UINT>(found.maxStride));
  return true;
}
