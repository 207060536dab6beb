// A full screen of user interface on the GL device at 1024 x 768: 60 framed windows with caption bars and
// close boxes, each holding a shadowed text window, 3000 glyphs in all, built into the batch and flushed
// every frame (the goal is at most 1.6 ms of the 16 ms frame). BM_UiFrame is the whole frame, waited for,
// split into the main thread's CPU time up to the end of the flush (submit_ms: the batch built and handed to
// GL, and Mesa's vertex processing and binning, which run inside the draw calls) and the wait for the
// rasterizer (wait_ms). BM_UiBatchBuild is the windows' part alone, the batch built and emptied without the
// device. The floors draw the same frame through GL directly, in the device's context: BM_UiDirectGl the same
// triangles, runs and states as the layer hands over; BM_UiCheapestShader the same triangles in one draw with
// a constant colour and no texture or blending; BM_UiFillRate the same number of pixels as whole-screen
// rectangles with that shader.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "bench_folder.h"
#include "core/timer.h"
#include "data_kinds.h"
#include "data_set.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3d9/gl_shaders.h"
#include "platform/d3d9/objects.h"
#include "platform/d3d9/test_control.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

constexpr UINT kWidth = 1024, kHeight = 768;
constexpr int kColumns = 10, kRows = 6;
constexpr int kLinesPerWindow = 5;
// Ten glyphs a line: 60 windows x 5 lines x 10 = 3000.
constexpr const wchar_t* kLines[kLinesPerWindow] = {L"Zırhçı0001", L"Kılıç+4ATK", L"Ölçü:12345",
                                                    L"Gümüş€7890", L"Şövalye!?%"};

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The device's context is made current by a marker, so that GL can be called and waited for directly.
void finishGl() {
  D3DPERF_BeginEvent(0, L"finish");
  glFinish();
  D3DPERF_EndEvent();
}

// A vertex of the frame as the layer hands it over, and the runs of one texture.
struct cFrameVertex {
  float x, y, u, v;
  uint32_t colour;
};
struct cFrameRun {
  GLuint texture;  // 0: the vertex colour alone
  GLint first;
  GLsizei count;
};

class cUiScene {
 public:
  cUiScene() {
    resetClientGlobals();
    mFolder.enter();
    cDataSet data(mFolder.path());
    addInterfaceSkin(data);
    addInterfacePictures(data);  // the cursors the manager's start needs
    addFontData(data);

    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(kWidth, kHeight);
    if (!mDirect3D ||
        mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &mDevice) != D3D_OK)
      return;
    // The graphics object holds a reference of its own, which the reset releases.
    mDevice->AddRef();
    kGraphicsHardware.mDevice = mDevice;
    kRenderStateCache.setDefaults(mDevice);
    kTimer.mFps = 60;
    kFontManager.init();
    kSceneManager.mStandardTextures[kStandardInterface] =
        kTextureManager.getTexture(L"ui\\userinterface.dds", 0, D3DFMT_UNKNOWN);
    kSceneManager.init();  // the screen vertex declaration
    kUIManager.init();
    kUIManager.showLoadingScreen(false);
    kUIManager.mLoadingBarFrame->mVisible = kUIManager.mLoadingBar->mVisible =
        kUIManager.mLoadingLabel->mVisible = 0;
    addWindows();
    kUIManager.mergeNewWindows();
  }

  ~cUiScene() {
    resetClientGlobals();
    if (mDevice) mDevice->Release();
    if (mDirect3D) mDirect3D->Release();
  }

  bool ready() const { return mDevice != nullptr; }

  // The batch built by every window and emptied unsent (the flush finds no device buffer).
  void buildOnly() {
    IDirect3DVertexBuffer9* buffer = kScreenBatch.mVertexBuffer.mBuffer;
    kScreenBatch.mVertexBuffer.mBuffer = nullptr;
    kUIManager.render();
    kScreenBatch.mVertexBuffer.mBuffer = buffer;
  }

  // One frame of the user interface, every window into the batch and the flush, waited for. Adds the
  // main thread's CPU seconds up to the end of the flush and the seconds waited for the rasterizer.
  void frame(double& submit, double& wait) {
    const double start = threadSeconds();
    mDevice->BeginScene();
    kUIManager.render();
    mDevice->EndScene();
    const double submitted = wallSeconds();
    submit += threadSeconds() - start;
    finishGl();
    wait += wallSeconds() - submitted;
  }

  // The frame's vertices and runs, as the flush would hand them over, read from the batch the windows build.
  void capture(std::vector<cFrameVertex>& vertices, std::vector<cFrameRun>& runs) const {
    for (cWindow* window : kUIManager.mWindows)
      if (window->mVisible) window->render(0.0f, 0.0f);
    GLuint texture = 0;
    uint32_t data = 0;
    for (uint32_t i = 0; i < kScreenBatch.mCommandCount; ++i) {
      if (kScreenBatch.mCommandCodes[i] == kUICommandTexture) {
        IDirect3DBaseTexture9* base = kScreenBatch.batchTexture(kScreenBatch.mCommandData[data++]);
        texture =
            base ? static_cast<d3d9_layer::cTexture*>(static_cast<IDirect3DTexture9*>(base))->mGlName : 0;
        continue;
      }
      const uint32_t count = kScreenBatch.mCommandCodes[i] == kUICommandQuad ? 6 : 3;
      if (runs.empty() || runs.back().texture != texture)
        runs.push_back({texture, static_cast<GLint>(vertices.size()), 0});
      for (uint32_t v = 0; v < count; ++v, data += kUIVertexWords) {
        cFrameVertex vertex{};
        std::memcpy(&vertex, &kScreenBatch.mCommandData[data], sizeof vertex);
        vertices.push_back(vertex);
      }
      runs.back().count += static_cast<GLsizei>(count);
    }
    IDirect3DVertexBuffer9* buffer = kScreenBatch.mVertexBuffer.mBuffer;
    kScreenBatch.mVertexBuffer.mBuffer = nullptr;
    kScreenBatch.flush();
    kScreenBatch.mVertexBuffer.mBuffer = buffer;
  }

  int glyphs() const { return mGlyphs; }

 private:
  void addWindows() {
    const cTextureRef& skin = kSceneManager.mStandardTextures[kStandardInterface];
    for (int i = 0; i < kColumns * kRows; ++i) {
      auto* frame = new cGridWindow;
      frame->setRect(2.0f + (i % kColumns) * 102.0f, 4.0f + (i / kColumns) * 127.0f, 98, 122, true);
      frame->mColor = 0xFFFFFFFF;
      frame->mCaption = 1;
      frame->mHasCloseBox = 1;
      frame->setTexture(skin);
      auto* text = new cTextWindow;
      text->setRect(6, 24, 86, 92, true);
      text->mColor = 0;
      text->mClipText = 1;
      text->setFont(kFontManager.mVerdana9);
      for (const wchar_t* line : kLines) {
        text->addText(0xFFFFFFFF, false, line);
        mGlyphs += static_cast<int>(text->mLines.back().mBlock.mGlyphs.size());
      }
      frame->addChild(text);
      kUIManager.addWindow(frame);
    }
  }

  cBenchFolder mFolder;
  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  int mGlyphs = 0;
};

void BM_UiFrame(benchmark::State& state) {
  cUiScene scene;
  if (!scene.ready()) return state.SkipWithError("no GL device");
  double submit = 0.0, wait = 0.0;
  scene.frame(submit, wait);  // textures on the device, programs linked
  submit = wait = 0.0;
  for (auto _ : state) scene.frame(submit, wait);
  const double frames = static_cast<double>(state.iterations());
  state.counters["submit_ms"] = submit * 1000.0 / frames;
  state.counters["wait_ms"] = wait * 1000.0 / frames;
  state.counters["draws/frame"] = kScreenBatch.lastFlushDraws();
  state.counters["glyphs"] = scene.glyphs();
  state.counters["windows"] = kColumns * kRows;
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UiBatchBuild(benchmark::State& state) {
  cUiScene scene;
  if (!scene.ready()) return state.SkipWithError("no GL device");
  for (auto _ : state) scene.buildOnly();
  state.counters["glyphs"] = scene.glyphs();
}
BENCHMARK(BM_UiBatchBuild)->Unit(benchmark::kMillisecond);

// The floors: the frame drawn through GL directly, in the device's context, into a target like the back
// buffer.
enum class eFloor {
  kAsHandedOver,    // the same runs, textures and states as the layer's draws
  kCheapestShader,  // the same triangles in one draw: a constant colour, no texture, no blending
  kFillRate,        // as many pixels as the frame's triangles cover, in whole-screen rectangles
};

class cDirectFrame {
 public:
  cDirectFrame(const cUiScene& scene, eFloor floor) : mFloor(floor) {
    std::vector<cFrameVertex> vertices;
    scene.capture(vertices, mRuns);
    mVertexCount = static_cast<GLsizei>(vertices.size());
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
      const cFrameVertex &a = vertices[i], &b = vertices[i + 1], &c = vertices[i + 2];
      mPixels += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    if (floor == eFloor::kFillRate) vertices = screenRectangles(mPixels);
    D3DPERF_BeginEvent(0, L"direct");
    build(vertices);
    D3DPERF_EndEvent();
  }

  ~cDirectFrame() {
    D3DPERF_BeginEvent(0, L"direct");
    glDeleteProgram(mProgram);
    glDeleteBuffers(1, &mVertices);
    glDeleteVertexArrays(1, &mVertexArray);
    glDeleteSamplers(1, &mSampler);
    glDeleteTextures(1, &mTarget);
    glDeleteRenderbuffers(1, &mDepth);
    glDeleteFramebuffers(1, &mFramebuffer);
    D3DPERF_EndEvent();
  }

  void frame(double& submit, double& wait) {
    const double start = threadSeconds();
    D3DPERF_BeginEvent(0, L"direct");
    bind();
    if (mFloor == eFloor::kAsHandedOver) {
      for (const cFrameRun& run : mRuns) {
        glBindTextureUnit(0, run.texture);
        glUniform1f(0, run.texture ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
      }
    } else {
      glDrawArrays(GL_TRIANGLES, 0, mDrawnVertices);
    }
    const double submitted = wallSeconds();
    submit += threadSeconds() - start;
    glFinish();
    D3DPERF_EndEvent();
    wait += wallSeconds() - submitted;
  }

  double pixels() const { return mPixels; }
  GLsizei vertexCount() const { return mVertexCount; }
  size_t runs() const { return mRuns.size(); }

 private:
  static std::vector<cFrameVertex> screenRectangles(double pixels) {
    std::vector<cFrameVertex> vertices;
    const float w = kWidth, h = kHeight;
    for (double covered = 0.0; covered < pixels; covered += w * h)
      for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, 0.0f}, {w, h}, {0.0f, h}})
        vertices.push_back({x, y, 0.0f, 0.0f, 0xFFFFFFFF});
    return vertices;
  }

  void build(const std::vector<cFrameVertex>& vertices) {
    // Pixel positions to clip space with Direct3D's rows (top-down), as the layer's screen vertices.
    const char* vertexSource =
        "#version 450 core\n"
        "layout(location = 0) in vec2 position;\n"
        "layout(location = 1) in vec2 uv;\n"
        "layout(location = 2) in vec4 colour;\n"
        "layout(location = 0) out vec2 vUv;\n"
        "layout(location = 1) flat out vec4 vColour;\n"
        "void main() {\n"
        "  gl_Position = vec4((position.x + 0.5) / 512.0 - 1.0, 1.0 - (position.y + 0.5) / 384.0, 0.0, "
        "1.0);\n"
        "  vUv = uv;\n"
        "  vColour = colour;\n"
        "}\n";
    const char* texturedSource =
        "#version 450 core\n"
        "layout(binding = 0) uniform sampler2D picture;\n"
        "layout(location = 0) uniform float textured;\n"
        "layout(location = 0) in vec2 vUv;\n"
        "layout(location = 1) flat in vec4 vColour;\n"
        "out vec4 colour;\n"
        "void main() { colour = textured > 0.5 ? texture(picture, vUv) * vColour : vColour; }\n";
    const char* cheapestSource =
        "#version 450 core\n"
        "out vec4 colour;\n"
        "void main() { colour = vec4(1.0); }\n";
    std::string errors;
    const GLuint vertex = d3d9_layer::compileShader(GL_VERTEX_SHADER, vertexSource, errors);
    const GLuint pixel = d3d9_layer::compileShader(
        GL_FRAGMENT_SHADER, mFloor == eFloor::kAsHandedOver ? texturedSource : cheapestSource, errors);
    mProgram = d3d9_layer::linkProgram(vertex, pixel, errors);
    glDeleteShader(vertex);
    glDeleteShader(pixel);

    mDrawnVertices = static_cast<GLsizei>(vertices.size());
    glCreateBuffers(1, &mVertices);
    glNamedBufferStorage(mVertices, static_cast<GLsizeiptr>(vertices.size() * sizeof(cFrameVertex)),
                         vertices.data(), 0);
    glCreateVertexArrays(1, &mVertexArray);
    glVertexArrayVertexBuffer(mVertexArray, 0, mVertices, 0, sizeof(cFrameVertex));
    glVertexArrayAttribFormat(mVertexArray, 0, 2, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribFormat(mVertexArray, 1, 2, GL_FLOAT, GL_FALSE, 8);
    glVertexArrayAttribFormat(mVertexArray, 2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 16);
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
      glVertexArrayAttribBinding(mVertexArray, attribute, 0);
      glEnableVertexArrayAttrib(mVertexArray, attribute);
    }
    glCreateSamplers(1, &mSampler);
    glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(mSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCreateTextures(GL_TEXTURE_2D, 1, &mTarget);
    glTextureStorage2D(mTarget, 1, GL_RGBA8, kWidth, kHeight);
    glCreateRenderbuffers(1, &mDepth);
    glNamedRenderbufferStorage(mDepth, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glCreateFramebuffers(1, &mFramebuffer);
    glNamedFramebufferTexture(mFramebuffer, GL_COLOR_ATTACHMENT0, mTarget, 0);
    glNamedFramebufferRenderbuffer(mFramebuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
  }

  void bind() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFramebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(mProgram);
    glBindVertexArray(mVertexArray);
    glBindSampler(0, mSampler);
    if (mFloor == eFloor::kAsHandedOver) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
  }

  eFloor mFloor;
  std::vector<cFrameRun> mRuns;
  GLsizei mVertexCount = 0;
  GLsizei mDrawnVertices = 0;
  double mPixels = 0.0;
  GLuint mProgram = 0, mVertices = 0, mVertexArray = 0, mSampler = 0;
  GLuint mTarget = 0, mDepth = 0, mFramebuffer = 0;
};

void runFloor(benchmark::State& state, eFloor floor) {
  cUiScene scene;
  if (!scene.ready()) return state.SkipWithError("no GL device");
  double submit = 0.0, wait = 0.0;
  scene.frame(submit, wait);  // the textures on the device
  cDirectFrame direct(scene, floor);
  direct.frame(submit, wait);
  submit = wait = 0.0;
  for (auto _ : state) direct.frame(submit, wait);
  const double frames = static_cast<double>(state.iterations());
  state.counters["submit_ms"] = submit * 1000.0 / frames;
  state.counters["wait_ms"] = wait * 1000.0 / frames;
  state.counters["Mpixels"] = direct.pixels() / 1e6;
  state.counters["vertices"] = direct.vertexCount();
  if (floor == eFloor::kAsHandedOver) state.counters["draws/frame"] = static_cast<double>(direct.runs());
  state.counters["Mpixels/s"] =
      benchmark::Counter(direct.pixels() / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_UiDirectGl(benchmark::State& state) { runFloor(state, eFloor::kAsHandedOver); }
void BM_UiCheapestShader(benchmark::State& state) { runFloor(state, eFloor::kCheapestShader); }
void BM_UiFillRate(benchmark::State& state) { runFloor(state, eFloor::kFillRate); }
BENCHMARK(BM_UiDirectGl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UiCheapestShader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UiFillRate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
