// The texture pack's records over arbitrary pack bytes: the pack is opened as the texture manager opens it,
// and every texture it names (up to a bound) is resolved, read and uploaded to the recording device.
#include <cstdint>

#include "core/pack_archive.h"
#include "fuzz_temp_file.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/recording_device.h"

namespace {

constexpr size_t kMaxTextures = 16;

struct cTexturePackFuzz {
  cFuzzWorkingFolder folder;
  IDirect3DDevice9* device = createRecordingDevice(64, 64);
  cTexturePackFuzz() { kGraphicsHardware.mDevice = device; }
  ~cTexturePackFuzz() {
    kTextureManager.stop();
    kTextureManager.forgetTextures();
    kGraphicsHardware.mDevice = nullptr;
    if (device) device->Release();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  absoluteFuzzerPaths(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cTexturePackFuzz fuzz;
  if (!writeFuzzInput("base/textures_4.dat", data, size)) return 0;
  kTextureManager.openPacks();
  // The names the pack holds, read as the texture manager reads them.
  cPackArchive names;
  names.open(L"base\\textures_4.dat", cPackArchive::eRanges::kSkipped);
  size_t tried = 0;
  for (const auto& [key, entry] : names.entries()) {
    if (tried++ == kMaxTextures) break;
    // The name also finds loose files: it must not lead out of the working folder.
    if (key.find(L"..") != std::wstring::npos) continue;
    const cTextureRef texture = kTextureManager.getTexture(key.substr(5).c_str(), 0, D3DFMT_UNKNOWN);
    texture.request(kTextureLoadNow, kKeepAliveUnchanged);
  }
  kTextureManager.stop();
  kTextureManager.forgetTextures();
  return 0;
}
