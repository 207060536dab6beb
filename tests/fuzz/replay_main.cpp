// Replay driver for the fuzz targets in the gcc builds: every file of the seed corpus, then a fixed series of
// pseudo-random inputs and their truncations, so the sanitizer build exercises each reader on bad input.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  size_t runs = 0;
  for (int i = 1; i < argc; ++i) {
    // Absolute: a target may change the working folder on its first input.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(argv[i], ec);
    if (!std::filesystem::is_directory(folder, ec)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The whole seed, then every prefix length up to 64 bytes and a few longer cuts.
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      for (size_t cut = 0; cut < bytes.size() && cut < 64; ++cut) LLVMFuzzerTestOneInput(bytes.data(), cut);
      for (size_t cut = 64; cut < bytes.size(); cut *= 2) LLVMFuzzerTestOneInput(bytes.data(), cut);
      runs += 1;
    }
  }
  std::mt19937 random(12345);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 2000; ++i) {
    bytes.resize(random() % 4096);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("replayed %zu seeds and 2000 random inputs\n", runs);
  return 0;
}
