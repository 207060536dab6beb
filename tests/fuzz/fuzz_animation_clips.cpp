// The clip database's load over arbitrary text: the bytes are stored scrambled as "data\animation.dat" (so
// the fuzzer's own text is what the reader parses), loaded, and the clips looked up as the entities do.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/xml_parser.h"
#include "scene/actors/animation_manager.h"

namespace {

// A data folder of the target's own, named as the engine's data folder.
const std::filesystem::path& dataFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zenthara-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    std::filesystem::create_directories(std::filesystem::path(pattern) / "data");
    kEngine.mBasePath = utf8ToWide(pattern + "/");
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> stored(data, data + size);
  cXmlParser::unscramble(stored.data(), stored.size());
  {
    std::ofstream out(dataFolder() / "data" / "animation.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
  }
  kAnimationManager.load();
  for (const auto& [key, clip] : kAnimationManager.mClips) {
    const cAnimationClip* found = kAnimationManager.findClip(clip->mClipId, key);
    if (!found || found->mLoopEnd != found->mLoopEnd) abort();
    kAnimationManager.findClip(clip->mJumpToId, key);
  }
  kAnimationManager.clear();
  return 0;
}
