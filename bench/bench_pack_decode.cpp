// Unpacking game pack blocks: the adaptive arithmetic decoder against zlib's inflate on the same data, in
// bytes of unpacked output per second, on vertex-like chunks and on uniformly random bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "arithmetic_encoder.h"
#include "core/arithmetic_decoder.h"

namespace {

constexpr size_t kSampleSize = 1 << 20;

// About 1 MB shaped like a zone's vertex chunks: 48-byte records of floats near each other, with some noise.
const ByteVector& vertexData() {
  static const ByteVector data = [] {
    ByteVector bytes;
    std::mt19937 random(42);
    std::normal_distribution<float> jitter(0.0f, 0.5f);
    float position[3] = {0, 0, 0};
    while (bytes.size() < kSampleSize) {
      float record[12];
      for (int i = 0; i < 3; ++i) record[i] = position[i] += jitter(random);
      record[3] = 0.0f;
      record[4] = 0.0f;
      record[5] = 1.0f;
      for (int i = 6; i < 12; ++i) record[i] = static_cast<float>(random() % 1024) / 1024.0f;
      bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(record), reinterpret_cast<uint8_t*>(record + 12));
    }
    return bytes;
  }();
  return data;
}

// 1 MB of bytes drawn evenly from all 256 values: every symbol search ends anywhere in the table.
const ByteVector& uniformData() {
  static const ByteVector data = [] {
    ByteVector bytes(kSampleSize);
    std::mt19937 random(7);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random() >> 24);
    return bytes;
  }();
  return data;
}

void BM_ArithmeticDecode(benchmark::State& state, const ByteVector& (*sample)()) {
  const ByteVector& data = sample();
  const ByteVector coded = arithmeticEncode(data);
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    kArithmeticDecoder.decode(coded.data(), static_cast<uint32_t>(coded.size()), out.data(),
                              static_cast<uint32_t>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  if (std::memcmp(out.data(), data.data(), data.size()) != 0) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
  state.counters["ratio"] = static_cast<double>(coded.size()) / static_cast<double>(data.size());
}

void BM_ZlibInflate(benchmark::State& state, const ByteVector& (*sample)()) {
  const ByteVector& data = sample();
  uLongf codedSize = compressBound(data.size());
  ByteVector coded(codedSize);
  compress2(coded.data(), &codedSize, data.data(), data.size(), Z_BEST_COMPRESSION);
  coded.resize(codedSize);
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    uLongf size = out.size();
    uncompress(out.data(), &size, coded.data(), coded.size());
    benchmark::DoNotOptimize(out.data());
  }
  if (std::memcmp(out.data(), data.data(), data.size()) != 0) state.SkipWithError("inflated bytes differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
  state.counters["ratio"] = static_cast<double>(coded.size()) / static_cast<double>(data.size());
}

BENCHMARK_CAPTURE(BM_ArithmeticDecode, vertices, vertexData)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZlibInflate, vertices, vertexData)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArithmeticDecode, uniform, uniformData)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZlibInflate, uniform, uniformData)->Unit(benchmark::kMillisecond);

}  // namespace
