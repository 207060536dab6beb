// A full screen of user interface on the GL device at 1024 x 768: 60 framed windows with caption bars and
// close boxes, each holding a shadowed text window, 3000 glyphs in all, built into the batch and flushed
// every frame. BM_UiFrame waits for the frame to be drawn (the goal is at most 1.6 ms of the 16 ms frame);
// BM_UiFrameSubmitted stops once the batch is handed to GL; BM_UiBatchBuild is the windows' part alone, the
// batch built and emptied without the device. They report the draw calls per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/timer.h"
#include "data_kinds.h"
#include "data_set.h"
#include "game/game.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_api.h"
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

class cUiScene {
 public:
  cUiScene() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zenthara-bench-XXXXXX").string();
    mFolder = mkdtemp(pattern.data());
    mPrevious = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    cDataSet data(mFolder);
    addInterfaceSkin(data);
    addInterfacePictures(data);  // the cursors the manager's start needs
    addFontData(data);

    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(kWidth, kHeight);
    if (!mDirect3D ||
        mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &mDevice) != D3D_OK)
      return;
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
    kUIManager.reset();
    kSceneManager.releaseShaders();
    for (cTextureRef& texture : kSceneManager.mStandardTextures) texture.release();
    kTextureManager.forgetTextures();
    kFontManager.shutdown();
    kFontManager.mVerdana9 = kFontManager.mVerdana10 = kFontManager.mVerdanaBold10 = nullptr;
    kFontManager.mVerdana12 = kFontManager.mVerdanaBold18 = nullptr;
    kRenderStateCache.mDevice = nullptr;
    kGraphicsHardware.mDevice = nullptr;
    if (mDevice) mDevice->Release();
    if (mDirect3D) mDirect3D->Release();
    std::filesystem::current_path(mPrevious);
    std::filesystem::remove_all(mFolder);
  }

  bool ready() const { return mDevice != nullptr; }

  // The batch built by every window and emptied unsent (the flush finds no device buffer).
  void buildOnly() {
    IDirect3DVertexBuffer9* buffer = kUIManager.mVertexBuffer.mBuffer;
    kUIManager.mVertexBuffer.mBuffer = nullptr;
    kUIManager.render();
    kUIManager.mVertexBuffer.mBuffer = buffer;
  }

  // One frame of the user interface: every window into the batch, the flush; optionally waits for GL.
  void frame(bool wait) {
    mDevice->BeginScene();
    kUIManager.render();
    mDevice->EndScene();
    if (!wait) return;
    // The marker makes the device's context current so that the frame can be waited for.
    D3DPERF_BeginEvent(0, L"finish");
    glFinish();
    D3DPERF_EndEvent();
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

  std::filesystem::path mFolder;
  std::filesystem::path mPrevious;
  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  int mGlyphs = 0;
};

enum class eMeasure { kDrawn, kSubmitted, kBuilt };

void run(benchmark::State& state, eMeasure measure) {
  cUiScene scene;
  if (!scene.ready()) {
    state.SkipWithError("no GL device");
    return;
  }
  scene.frame(true);  // textures on the device, programs linked
  for (auto _ : state) {
    if (measure == eMeasure::kBuilt)
      scene.buildOnly();
    else
      scene.frame(measure == eMeasure::kDrawn);
  }
  if (measure != eMeasure::kBuilt) state.counters["draws/frame"] = kUIManager.lastFlushDraws();
  state.counters["glyphs"] = scene.glyphs();
  state.counters["windows"] = kColumns * kRows;
}

void BM_UiFrame(benchmark::State& state) { run(state, eMeasure::kDrawn); }
void BM_UiFrameSubmitted(benchmark::State& state) { run(state, eMeasure::kSubmitted); }
void BM_UiBatchBuild(benchmark::State& state) { run(state, eMeasure::kBuilt); }

BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrameSubmitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiBatchBuild)->Unit(benchmark::kMillisecond);

}  // namespace
