#include "core/arithmetic_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes into a buffer of capacity bytes prefilled with 0xEE, so bytes the decoder leaves alone show.
Bytes decode(const Bytes& block, uint32_t length, size_t capacity) {
  Bytes out(capacity, 0xEE);
  EXPECT_EQ(kArithmeticDecoder.decode(block.data(), static_cast<uint32_t>(block.size()), out.data(), length),
            length);
  return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Streams written by the data generator (each ends with the end symbol and two bytes of padding). The empty
// stream checks by hand: with all 258 counts at 1 the end symbol owns [0, 65536 / 257) = [0, 255), so the
// encoder shifts out eight 0 bits until high reaches 65279, then two final bits 0 and 1: bytes 00 02.
// The decoder's first 16 bits read 0x0040, and ((0x40 + 1) * 257 - 1) / 65536 = 0 picks the end symbol.
struct GoldenCase {
  std::string plain;
  Bytes coded;
};

const GoldenCase kGolden[] = {
    {"", {0x00, 0x02, 0x00, 0x00}},
    {"a", {0x79, 0x86, 0x02, 0x00, 0x00}},
    {"abc", {0x79, 0xBF, 0x83, 0x1F, 0x02, 0x00, 0x00}},
    {"Zenthara", {0xA5, 0xCF, 0x03, 0xC9, 0xD4, 0xAB, 0x3A, 0xA2, 0x45, 0x01, 0x00, 0x00}},
};

TEST(ArithmeticDecoder, DecodesGoldenStreams) {
  for (const auto& golden : kGolden) {
    const Bytes out = decode(golden.coded, static_cast<uint32_t>(golden.plain.size()), golden.plain.size());
    EXPECT_EQ(out, text(golden.plain)) << golden.plain;
  }
}

TEST(ArithmeticDecoder, EarlyEndSymbolLeavesTheRestOfTheDestination) {
  // "abc" decoded with room for 6: the end symbol stops it after three bytes, the length is still returned.
  EXPECT_EQ(decode(kGolden[2].coded, 6, 7), (Bytes{'a', 'b', 'c', 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(ArithmeticDecoder, StopsAtTheLengthBeforeTheEndSymbol) {
  EXPECT_EQ(decode(kGolden[3].coded, 4, 6), (Bytes{'Z', 'e', 'n', 't', 0xEE, 0xEE}));
  EXPECT_EQ(decode(kGolden[3].coded, 0, 1), (Bytes{0xEE}));
}

TEST(ArithmeticDecoder, ReadsOnlyInsideTheBlock) {
  // Without its padding the stream's look-ahead runs past the block: zero bits there decode it all the same
  // (given the exact-size block, a sanitizer build also catches any read beyond it).
  const Bytes& coded = kGolden[3].coded;
  const Bytes unpadded(coded.begin(), coded.end() - 2);
  EXPECT_EQ(decode(unpadded, 8, 8), text("Zenthara"));

  // A block cut short: what lies after it in memory must not change what is decoded.
  auto decodeCut = [&](uint8_t following) {
    Bytes memory(coded.begin(), coded.begin() + 3);
    memory.resize(32, following);
    Bytes out(8, 0xEE);
    kArithmeticDecoder.decode(memory.data(), 3, out.data(), 8);
    return out;
  };
  EXPECT_EQ(decodeCut(0xFF), decodeCut(0x00));
  EXPECT_EQ(decodeCut(0x5A), decodeCut(0x00));

  // An empty block is all zero bits: value 0 falls in the end symbol's range at once, nothing is written.
  EXPECT_EQ(decode(Bytes{}, 16, 16), Bytes(16, 0xEE));
}

TEST(ArithmeticDecoder, IgnoresBytesAfterTheEndSymbol) {
  for (uint8_t filler : {0x00, 0xFF, 0x5A}) {
    Bytes block = kGolden[2].coded;
    block.insert(block.end(), 64, filler);
    EXPECT_EQ(decode(block, 3, 3), text("abc")) << int(filler);
  }
}

}  // namespace
