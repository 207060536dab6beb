// What the D3DX image path costs the main thread, which uploads one texture a frame: a DXT1 atlas with its
// chain (blocks copied), a 1024 x 768 loading picture (JPEG decoded and padded) and a light set (JPEG scaled
// into an A8R8G8B8 chain).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "platform/d3dx/image_codec.h"

namespace {

// The lowest byte goes out first whatever the host's byte order, so 0x31545844 is written as 44 58
// 54 31, the letters DXT1.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A DXT1 file of noise blocks with the whole chain.
std::vector<uint8_t> dxt1File(uint32_t side) {
  std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
  uint32_t levels = 1, bytes = 0;
  // One level per halving plus the 1 x 1 level: 1024 gives 11. Their blocks add up to 87,381 + 2 =
  // 87,383, or 699,064 bytes, since the 2 x 2 and 1 x 1 levels still take a whole 8-byte block
  // each.
  for (uint32_t s = side; s > 1; s /= 2) ++levels;
  for (uint32_t i = 0, s = side; i < levels; ++i, s = std::max(1u, s / 2))
    bytes += std::max(1u, s / 4) * std::max(1u, s / 4) * 8;
  // Fewer than 31 values are listed; the language sets the remaining words to zero.
  const uint32_t header[31] = {124,        0x1 | 0x2 | 0x4 | 0x1000 | 0x20000,
                               side,       side,
                               0,          0,
                               levels,     0,
                               0,          0,
                               0,          0,
                               0,          0,
                               0,          0,
                               0,          0,
                               32,         0x4,
                               0x31545844, 0,
                               0,          0,
                               0,          0,
                               0x401008,   0,
                               0};
  for (uint32_t word : header) put32(out, word);
  uint32_t seed = 12345;
  // The fixed seed gives the same bytes on each run, so timings compare like with like. The
  // unsigned product wraps, and bits 16 to 23 are taken because the low bits of such a generator
  // repeat quickly.
  for (uint32_t i = 0; i < bytes; ++i) out.push_back(uint8_t((seed = seed * 1103515245u + 12345u) >> 16));
  return out;
}

std::vector<uint8_t> jpegFile(uint32_t width, uint32_t height) {
  d3dx::cArgbImage image(width, height);
  // Opaque gradients that restart every 256 pixels: x = 300, y = 5 gives 0xFF2C0529.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      image.at(x, y) = 0xFF000000u | (x & 255) << 16 | (y & 255) << 8 | ((x ^ y) & 255);
  return d3dx::encodeJpg(image, 90);
}

// The caller builds the file before the loop starts, so making it is not timed; decoding and level
// building are.
void makeTexture(benchmark::State& state, const std::vector<uint8_t>& file,
                 const d3dx::cTextureRequest& request) {
  for (auto _ : state) {
    // Declared inside the loop so that each pass starts from an empty image.
    d3dx::cImageFile image;
    d3dx::readImage(file.data(), file.size(), &image);
    auto levels = d3dx::buildLevels(image, request, d3dx::chooseLayout(image, request));
    // Keeps the compiler from dropping the work as unused.
    benchmark::DoNotOptimize(levels.data());
  }
}

d3dx::cTextureRequest textureManagerRequest() {
  d3dx::cTextureRequest request;
  request.mipLevels = D3DX_FROM_FILE;
  request.filter = D3DX_FILTER_NONE;
  request.mipFilter = D3DX_FILTER_NONE;
  return request;
}

void BM_Dxt1AtlasWithChain(benchmark::State& state) {
  makeTexture(state, dxt1File(1024), textureManagerRequest());
}
BENCHMARK(BM_Dxt1AtlasWithChain)->Unit(benchmark::kMillisecond);

void BM_LoadingPictureJpegPadded(benchmark::State& state) {
  makeTexture(state, jpegFile(1024, 768), textureManagerRequest());
}
BENCHMARK(BM_LoadingPictureJpegPadded)->Unit(benchmark::kMillisecond);

// Unlike the other two, this leaves the level count and both filters at the request's defaults.
void BM_LightSetJpegScaledChain(benchmark::State& state) {
  d3dx::cTextureRequest request;
  request.format = D3DFMT_A8R8G8B8;
  makeTexture(state, jpegFile(1000, 1000), request);
}
BENCHMARK(BM_LightSetJpegScaledChain)->Unit(benchmark::kMillisecond);

}  // namespace
