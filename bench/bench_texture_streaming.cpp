// Texture streaming: textures per second from a texture pack to resident on the OpenGL device, through the
// loader thread and the one-upload-per-frame update, and loaded at once on the calling thread for comparison.
// DXT1 with its mip chain, at a few sizes. The streamed frames are 1 ms apart rather than the game's 16 ms,
// so the upload limit of one per frame does not hide the loader's own rate (it rests 8 ms after each read).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "archive_writer.h"
#include "bench_folder.h"
#include "core/client_state.h"
#include "core/timer.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "tools/imagewriters/image_writers.h"

namespace {

constexpr int kTextureCount = 48;

// A working folder with base\textures_4.dat of kTextureCount textures of one size, the GL device and the
// texture manager started on them.
class cStreamingScene {
 public:
  explicit cStreamingScene(uint32_t size) {
    std::filesystem::create_directories(mFolder.path() / "base");
    mFolder.enter();

    cArchiveDirectory root{"textures", {}, {}};
    for (int i = 0; i < kTextureCount; ++i) {
      imagewriters::cRgbaImage image(size, size);
      for (uint32_t p = 0; p < size * size; ++p) {
        image.rgba[p * 4] = uint8_t(p * 7 + i), image.rgba[p * 4 + 1] = uint8_t(p >> 3);
        image.rgba[p * 4 + 2] = uint8_t(i * 5), image.rgba[p * 4 + 3] = 255;
      }
      root.addFile("t" + std::to_string(i) + ".dds",
                   imagewriters::encodeDds(image, imagewriters::DdsFormat::DXT1, 0));
    }
    const ByteVector pack = writeArchive(root);
    std::ofstream(mFolder.path() / "base/textures_4.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));

    // The graphics object holds the device; the reset of the globals releases both.
    resetClientGlobals();
    kGraphicsHardware.mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(64, 64);
    kGraphicsHardware.mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &mDevice);
    kGraphicsHardware.mDevice = mDevice;
    gamePrefs().mTextureDetail = 0;
    kTimer.mFps = 60;
    kTextureManager.start();
    for (int i = 0; i < kTextureCount; ++i)
      mTextures.push_back(kTextureManager.getTexture((L"textures\\t" + std::to_wstring(i) + L".dds").c_str(),
                                                     0, D3DFMT_UNKNOWN));
  }

  ~cStreamingScene() {
    mTextures.clear();
    resetClientGlobals();
  }

  void unloadAll() {
    for (const cTextureRef& texture : mTextures) kTextureManager.unloadTexture(texture);
  }

  bool ready() const { return mDevice != nullptr; }
  std::vector<cTextureRef> mTextures;

 private:
  cBenchFolder mFolder;
  IDirect3DDevice9* mDevice = nullptr;
};

void BM_StreamThroughTheLoader(benchmark::State& state) {
  cStreamingScene scene(static_cast<uint32_t>(state.range(0)));
  if (!scene.ready()) return state.SkipWithError("no OpenGL device");
  uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.unloadAll();
    state.ResumeTiming();
    size_t resident = 0;
    while (resident < scene.mTextures.size()) {
      kTextureManager.update();
      ++frames;
      resident = 0;
      for (const cTextureRef& texture : scene.mTextures) {
        if (texture.isResident())
          ++resident;
        else
          texture.request(kTextureQueue, kKeepAliveUnchanged);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  state.SetItemsProcessed(state.iterations() * kTextureCount);
  state.counters["frames/texture"] = double(frames) / double(state.iterations() * kTextureCount);
}
BENCHMARK(BM_StreamThroughTheLoader)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoadAtOnce(benchmark::State& state) {
  cStreamingScene scene(static_cast<uint32_t>(state.range(0)));
  if (!scene.ready()) return state.SkipWithError("no OpenGL device");
  for (auto _ : state) {
    state.PauseTiming();
    scene.unloadAll();
    state.ResumeTiming();
    for (const cTextureRef& texture : scene.mTextures) texture.request(kTextureLoadNow, kKeepAliveUnchanged);
  }
  state.SetItemsProcessed(state.iterations() * kTextureCount);
}
BENCHMARK(BM_LoadAtOnce)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
