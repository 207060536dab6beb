// What the Direct3D layer costs over plain OpenGL: one scene of many small indexed draws with texture and
// state changes, into a 1024 x 768 target, drawn through the layer and through GL calls written here for
// it, in the same process. Each side is warmed up by the same frames before it is timed: the first frames
// build the programs and llvmpipe's shader variants and take their memory (faults/frame: page faults of
// a timed frame, warm_faults: of the warm-up; the layer links its GL programs on their first draws, direct
// GL before its first frame). Both sides draw the same pixels: the direct side turns y over and moves to
// GL's pixel centres as the layer's vertex stage does, so its culling keeps the same faces, and the
// comparisons check the two pictures before they time. BM_LayerFrame and BM_DirectGlFrame time each side
// alone; BM_LayerOverDirectGlStandAlone reports their ratio from rounds of frames of one side alone, and
// BM_LayerOverDirectGl from frames of the two in turn, in wall time and in CPU time (the process's, so
// llvmpipe's rasterizer threads count; and the main thread's, where the layer's own work runs).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3d9/gl_context.h"
#include "platform/d3d9/gl_shaders.h"
#include "platform/d3d9/shader_assembler.h"
#include "platform/d3d9/test_control.h"

namespace {

// The direct-GL side of the comparison uses the layer's own context and shader helpers.
using d3d9_layer::cGlContext;
using d3d9_layer::compileShader;
using d3d9_layer::linkProgram;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kDraws = 4000;
constexpr int kTextures = 16;
constexpr int kQuadSize = 12;
constexpr int kWarmFrames = 30;
constexpr int kRoundFrames = 20;

// glibc's allocator now and then settles, for a whole run, into mapping and unmapping some 60 MB of
// llvmpipe's per-frame storage on every frame: 15,700 page faults and three times the frame, for either
// side alike. Fixed thresholds keep that memory in the heap and recycled, so the figures compare the two
// paths rather than the allocator's state.
const bool kRecycledMemory =
    mallopt(M_MMAP_THRESHOLD, 256 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 512 << 20) == 1;

long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

double clockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall, process CPU and main-thread CPU seconds.
struct cTimes {
  double wall = 0, cpu = 0, thread = 0;

  static cTimes now() {
    return {clockSeconds(CLOCK_MONOTONIC), clockSeconds(CLOCK_PROCESS_CPUTIME_ID),
            clockSeconds(CLOCK_THREAD_CPUTIME_ID)};
  }
  void addSince(const cTimes& start) {
    const cTimes end = now();
    wall += end.wall - start.wall;
    cpu += end.cpu - start.cpu;
    thread += end.thread - start.thread;
  }
};

// The frames every side draws before it is timed; their page faults.
template <class Scene>
long warmUp(Scene& scene) {
  const long before = pageFaults();
  for (int i = 0; i < kWarmFrames; ++i) scene.frame();
  return pageFaults() - before;
}

struct cVertex {
  float x, y, z;
  uint32_t colour;  // D3DCOLOR
  float u, v;
};

// The same geometry for both paths: one quad per draw, scattered over the target in pixel units. The
// texture runs from half a texel in, so that no pixel centre samples exactly on a texel's edge, where the
// two sides' vertex arithmetic, equal but not the same instructions, could pick neighbouring texels.
std::vector<cVertex> sceneVertices() {
  constexpr float t = 0.5f / 64;
  std::vector<cVertex> vertices;
  for (int i = 0; i < kDraws; ++i) {
    const float x = static_cast<float>((i * 37) % (kWidth - kQuadSize));
    const float y = static_cast<float>((i * 53) % (kHeight - kQuadSize));
    const uint32_t colour = 0x80000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFF);
    const float s = kQuadSize;
    vertices.push_back({x, y, 0.5f, colour, t, t});
    vertices.push_back({x + s, y, 0.5f, colour, t + 1, t});
    vertices.push_back({x, y + s, 0.5f, colour, t, t + 1});
    vertices.push_back({x + s, y + s, 0.5f, colour, t + 1, t + 1});
  }
  return vertices;
}

const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};

std::vector<uint32_t> texels(int seed) {
  std::vector<uint32_t> pixels(64 * 64);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xFF000000u | static_cast<uint32_t>((i + seed) * 40503u);
  return pixels;
}

// Pixel coordinates to clip space, with the per-draw offset the draws change (the world constant).
void viewProjection(float m[4][4]) {
  std::memset(m, 0, sizeof(float) * 16);
  m[0][0] = 2.0f / kWidth;
  m[0][3] = -1.0f;
  m[1][1] = -2.0f / kHeight;
  m[1][3] = 1.0f;
  m[2][2] = 1.0f;
  m[3][3] = 1.0f;
}

// The layer.
class cLayerScene {
 public:
  cLayerScene() {
    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(kWidth, kHeight);
    mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &mDevice);

    const std::vector<cVertex> vertices = sceneVertices();
    mDevice->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(cVertex)), D3DUSAGE_WRITEONLY, 0,
                                D3DPOOL_MANAGED, &mVertices, nullptr);
    void* data = nullptr;
    mVertices->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(cVertex));
    mVertices->Unlock();
    mDevice->CreateIndexBuffer(sizeof kIndices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                               &mIndices, nullptr);
    mIndices->Lock(0, 0, &data, 0);
    std::memcpy(data, kIndices, sizeof kIndices);
    mIndices->Unlock();
    for (int i = 0; i < kTextures; ++i) {
      mDevice->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mTextures[i], nullptr);
      D3DLOCKED_RECT locked;
      mTextures[i]->LockRect(0, &locked, nullptr, 0);
      const std::vector<uint32_t> pixels = texels(i);
      std::memcpy(locked.pBits, pixels.data(), pixels.size() * 4);
      mTextures[i]->UnlockRect(0);
    }
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    mDevice->CreateVertexDeclaration(elements, &mDeclaration);
    mVertexShader = static_cast<IDirect3DVertexShader9*>(
        shader("bench.vsh",
               "vs_2_0\n"
               "void main() {\n"
               "  vec4 p = iPosition + vec4(vc[4].xyz, 0.0);\n"
               "  oPos = vec4(dot(p, vc[0]), dot(p, vc[1]), dot(p, vc[2]), dot(p, vc[3]));\n"
               "  oD0 = iColor0;\n"
               "  oT0 = iTexCoord0;\n"
               "}\n",
               false));
    mPixelShader = static_cast<IDirect3DPixelShader9*>(
        shader("bench.psh", "ps_2_0\nvoid main() { oC0 = texture(s0, t0.xy) * v0; }\n", true));
  }

  ~cLayerScene() {
    mDevice->SetTexture(0, nullptr);
    mDevice->SetStreamSource(0, nullptr, 0, 0);
    mDevice->SetIndices(nullptr);
    mDevice->SetVertexDeclaration(nullptr);
    mDevice->SetVertexShader(nullptr);
    mDevice->SetPixelShader(nullptr);
    for (IDirect3DTexture9* texture : mTextures) texture->Release();
    mVertices->Release();
    mIndices->Release();
    mDeclaration->Release();
    mVertexShader->Release();
    mPixelShader->Release();
    mDevice->Release();
    mDirect3D->Release();
  }

  void frame() {
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    mDevice->BeginScene();
    float matrix[4][4];
    viewProjection(matrix);
    mDevice->SetVertexShaderConstantF(0, matrix[0], 4);
    mDevice->SetVertexDeclaration(mDeclaration);
    mDevice->SetVertexShader(mVertexShader);
    mDevice->SetPixelShader(mPixelShader);
    mDevice->SetStreamSource(0, mVertices, 0, sizeof(cVertex));
    mDevice->SetIndices(mIndices);
    mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    mDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (int i = 0; i < kDraws; ++i) {
      const float offset[4] = {static_cast<float>(i % 7), static_cast<float>(i % 5), 0.0f, 0.0f};
      mDevice->SetVertexShaderConstantF(4, offset, 1);
      mDevice->SetTexture(0, mTextures[i % kTextures]);
      mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, (i / 8) & 1);
      mDevice->SetRenderState(D3DRS_CULLMODE, (i / 32) & 1 ? D3DCULL_CCW : D3DCULL_NONE);
      mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);  // unchanged: the layer must not pass it on
      mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, i * 4, 0, 4, 0, 2);
    }
    mDevice->EndScene();
    mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    // The marker makes the device's context current so that the frame can be waited for.
    D3DPERF_BeginEvent(0, L"finish");
    glFinish();
    D3DPERF_EndEvent();
  }

  // The last frame, A8R8G8B8 top row first.
  void picture(std::vector<uint32_t>& pixels) { d3d9ShownPicture(mDevice, pixels); }

 private:
  IUnknown* shader(const char* name, const char* text, bool pixel) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zenthara_bench_d3d9";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    std::ofstream(path) << text;
    const std::wstring file = path.wstring();
    ID3DXBuffer* code = nullptr;
    D3DXAssembleShaderFromFileW(file.c_str(), nullptr, nullptr, 0, &code, nullptr);
    const auto* words = static_cast<const DWORD*>(code->GetBufferPointer());
    IUnknown* made = nullptr;
    if (pixel) {
      IDirect3DPixelShader9* shader = nullptr;
      mDevice->CreatePixelShader(words, &shader);
      made = shader;
    } else {
      IDirect3DVertexShader9* shader = nullptr;
      mDevice->CreateVertexShader(words, &shader);
      made = shader;
    }
    code->Release();
    return made;
  }

  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  IDirect3DVertexBuffer9* mVertices = nullptr;
  IDirect3DIndexBuffer9* mIndices = nullptr;
  IDirect3DTexture9* mTextures[kTextures] = {};
  IDirect3DVertexDeclaration9* mDeclaration = nullptr;
  IDirect3DVertexShader9* mVertexShader = nullptr;
  IDirect3DPixelShader9* mPixelShader = nullptr;
};

// The same scene in GL calls, setting each piece of state when it changes. Its vertex stage ends as the
// layer's does: clip z from 0 to w, y turned over so that the top lands on row 0, and the position moved
// half a pixel to GL's pixel centres; so the same faces are front faces and the same texels are sampled.
class cDirectScene {
 public:
  cDirectScene() {
    mContext.createHeadless();
    const char* vertexSource =
        "#version 450 core\n"
        "layout(location = 0) uniform vec4 matrix[4];\n"
        "layout(location = 4) uniform vec4 offset;\n"
        "layout(location = 5) uniform vec2 target;\n"
        "layout(location = 0) in vec4 position;\n"
        "layout(location = 1) in vec4 colour;\n"
        "layout(location = 2) in vec2 uv;\n"
        "out vec4 vColour;\n"
        "out vec2 vUv;\n"
        "void main() {\n"
        "  vec4 p = position + vec4(offset.xyz, 0.0);\n"
        "  vec4 c = vec4(dot(p, matrix[0]), dot(p, matrix[1]), dot(p, matrix[2]), dot(p, matrix[3]));\n"
        "  gl_Position = vec4(c.x + c.w / target.x, c.w / target.y - c.y, c.z, c.w);\n"
        "  vColour = colour;\n"
        "  vUv = uv;\n"
        "}\n";
    const char* pixelSource =
        "#version 450 core\n"
        "layout(binding = 0) uniform sampler2D picture;\n"
        "in vec4 vColour;\n"
        "in vec2 vUv;\n"
        "out vec4 colour;\n"
        "void main() { colour = texture(picture, vUv) * vColour; }\n";
    std::string errors;
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource, errors);
    const GLuint pixel = compileShader(GL_FRAGMENT_SHADER, pixelSource, errors);
    mProgram = linkProgram(vertex, pixel, errors);
    glDeleteShader(vertex);
    glDeleteShader(pixel);

    const std::vector<cVertex> vertices = sceneVertices();
    glCreateBuffers(1, &mVertices);
    glNamedBufferStorage(mVertices, static_cast<GLsizeiptr>(vertices.size() * sizeof(cVertex)),
                         vertices.data(), 0);
    glCreateBuffers(1, &mIndices);
    glNamedBufferStorage(mIndices, sizeof kIndices, kIndices, 0);
    glCreateVertexArrays(1, &mVertexArray);
    glVertexArrayVertexBuffer(mVertexArray, 0, mVertices, 0, sizeof(cVertex));
    glVertexArrayElementBuffer(mVertexArray, mIndices);
    glVertexArrayAttribFormat(mVertexArray, 0, 3, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribFormat(mVertexArray, 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 12);
    glVertexArrayAttribFormat(mVertexArray, 2, 2, GL_FLOAT, GL_FALSE, 16);
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
      glVertexArrayAttribBinding(mVertexArray, attribute, 0);
      glEnableVertexArrayAttrib(mVertexArray, attribute);
    }
    glCreateTextures(GL_TEXTURE_2D, kTextures, mTextures);
    for (int i = 0; i < kTextures; ++i) {
      glTextureStorage2D(mTextures[i], 1, GL_RGBA8, 64, 64);
      const std::vector<uint32_t> pixels = texels(i);
      glTextureSubImage2D(mTextures[i], 0, 0, 0, 64, 64, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
      glTextureParameteri(mTextures[i], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTextureParameteri(mTextures[i], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glCreateTextures(GL_TEXTURE_2D, 1, &mTarget);
    glTextureStorage2D(mTarget, 1, GL_RGB8, kWidth, kHeight);
    glCreateRenderbuffers(1, &mDepth);
    glNamedRenderbufferStorage(mDepth, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glCreateFramebuffers(1, &mFramebuffer);
    glNamedFramebufferTexture(mFramebuffer, GL_COLOR_ATTACHMENT0, mTarget, 0);
    glNamedFramebufferRenderbuffer(mFramebuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  }

  ~cDirectScene() {
    mContext.makeCurrent();
    glDeleteProgram(mProgram);
    glDeleteBuffers(1, &mVertices);
    glDeleteBuffers(1, &mIndices);
    glDeleteVertexArrays(1, &mVertexArray);
    glDeleteTextures(kTextures, mTextures);
    glDeleteTextures(1, &mTarget);
    glDeleteRenderbuffers(1, &mDepth);
    glDeleteFramebuffers(1, &mFramebuffer);
  }

  void frame() {
    mContext.makeCurrent();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFramebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glDepthMask(GL_TRUE);
    const float clear[4] = {0.125f, 0.125f, 0.125f, 1.0f};
    const float depth = 1.0f;
    glClearBufferfv(GL_COLOR, 0, clear);
    glClearBufferfv(GL_DEPTH, 0, &depth);
    glUseProgram(mProgram);
    float matrix[4][4];
    viewProjection(matrix);
    glUniform4fv(0, 4, matrix[0]);
    glUniform2f(5, static_cast<float>(kWidth), static_cast<float>(kHeight));
    glBindVertexArray(mVertexArray);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glCullFace(GL_BACK);
    bool blend = false, cull = false;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    for (int i = 0; i < kDraws; ++i) {
      const float offset[4] = {static_cast<float>(i % 7), static_cast<float>(i % 5), 0.0f, 0.0f};
      glUniform4fv(4, 1, offset);
      glBindTextureUnit(0, mTextures[i % kTextures]);
      if (((i / 8) & 1) != blend) {
        blend = !blend;
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
      }
      if (((i / 32) & 1) != cull) {
        cull = !cull;
        cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
      }
      glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, i * 4);
    }
    glFinish();
  }

  // The last frame, A8R8G8B8 top row first.
  void picture(std::vector<uint32_t>& pixels) {
    mContext.makeCurrent();
    pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    glGetTextureImage(mTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size() * 4),
                      pixels.data());
  }

 private:
  cGlContext mContext;
  GLuint mProgram = 0;
  GLuint mVertices = 0;
  GLuint mIndices = 0;
  GLuint mVertexArray = 0;
  GLuint mTextures[kTextures] = {};
  GLuint mTarget = 0;
  GLuint mDepth = 0;
  GLuint mFramebuffer = 0;
};

// One side alone: warmed up, then timed frame by frame.
template <class Scene>
void timeAlone(benchmark::State& state) {
  Scene scene;
  const long warmFaults = warmUp(scene);
  const long before = pageFaults();
  cTimes times;
  const cTimes start = cTimes::now();
  for (auto _ : state) scene.frame();
  times.addSince(start);
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = times.cpu / frames * 1000.0;
  state.counters["main_ms"] = times.thread / frames * 1000.0;
  state.counters["faults/frame"] = static_cast<double>(pageFaults() - before) / frames;
  state.counters["warm_faults"] = static_cast<double>(warmFaults);
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(kDraws), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LayerFrame(benchmark::State& state) { timeAlone<cLayerScene>(state); }
BENCHMARK(BM_LayerFrame)->Unit(benchmark::kMillisecond);

void BM_DirectGlFrame(benchmark::State& state) { timeAlone<cDirectScene>(state); }
BENCHMARK(BM_DirectGlFrame)->Unit(benchmark::kMillisecond);

// The pixels (colour only: the layer's back buffer has no alpha) where the last frames of the two differ,
// and those the scene drew on, which differ from the clear colour.
struct cPictureCheck {
  long differing = 0;
  long drawn = 0;
};
cPictureCheck comparePictures(cLayerScene& layer, cDirectScene& direct) {
  std::vector<uint32_t> layerPixels, directPixels;
  layer.picture(layerPixels);
  direct.picture(directPixels);
  cPictureCheck check;
  if (layerPixels.size() != directPixels.size()) {
    check.differing = static_cast<long>(std::max(layerPixels.size(), directPixels.size()));
    return check;
  }
  for (size_t i = 0; i < layerPixels.size(); ++i) {
    const uint32_t colour = layerPixels[i] & 0xFFFFFF;
    check.differing += colour != (directPixels[i] & 0xFFFFFF);
    check.drawn += colour != 0x202020;
  }
  return check;
}

// Turns of frames of one side, then of the other, so that the machine's load falls on both alike: turns of
// kRoundFrames let each side run as it does by itself, turns of one frame interleave them. Only two sides
// that drew the same picture are compared.
void compareInTurns(benchmark::State& state, int framesPerTurn) {
  cLayerScene layer;
  cDirectScene direct;
  warmUp(layer);
  warmUp(direct);
  const cPictureCheck check = comparePictures(layer, direct);
  state.counters["differing_px"] = static_cast<double>(check.differing);
  state.counters["drawn_px"] = static_cast<double>(check.drawn);
  if (check.differing != 0 || check.drawn == 0) {
    state.SkipWithError("the two sides drew different pictures");
    return;
  }
  cTimes layerTimes, directTimes;
  for (auto _ : state) {
    cTimes start = cTimes::now();
    for (int i = 0; i < framesPerTurn; ++i) layer.frame();
    layerTimes.addSince(start);
    start = cTimes::now();
    for (int i = 0; i < framesPerTurn; ++i) direct.frame();
    directTimes.addSince(start);
  }
  const double frames = static_cast<double>(state.iterations()) * framesPerTurn;
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
  state.counters["layer_ms"] = layerTimes.wall / frames * 1000.0;
  state.counters["direct_ms"] = directTimes.wall / frames * 1000.0;
  state.counters["ratio"] = ratio(layerTimes.wall, directTimes.wall);
  state.counters["layer_cpu_ms"] = layerTimes.cpu / frames * 1000.0;
  state.counters["direct_cpu_ms"] = directTimes.cpu / frames * 1000.0;
  state.counters["cpu_ratio"] = ratio(layerTimes.cpu, directTimes.cpu);
  state.counters["layer_main_ms"] = layerTimes.thread / frames * 1000.0;
  state.counters["direct_main_ms"] = directTimes.thread / frames * 1000.0;
}

void BM_LayerOverDirectGlStandAlone(benchmark::State& state) { compareInTurns(state, kRoundFrames); }
BENCHMARK(BM_LayerOverDirectGlStandAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_LayerOverDirectGl(benchmark::State& state) { compareInTurns(state, 1); }
BENCHMARK(BM_LayerOverDirectGl)->Unit(benchmark::kMillisecond);

}  // namespace
