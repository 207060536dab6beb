#include "core/arithmetic_decoder.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "arithmetic_encoder.h"
#include "tests/support/reference_arithmetic_decoder.h"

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

  // A block cut short: what lies after it in memory must not change what is decoded, whether the block ends
  // within the first eight bytes read or further on.
  const Bytes longer = arithmeticEncode(text("a stream long enough to be cut at several places"));
  for (uint32_t cut : {3u, 7u, 8u, 9u, 15u, 16u, 17u, 30u}) {
    auto decodeCut = [&](uint8_t following) {
      Bytes memory(longer.begin(), longer.begin() + cut);
      memory.resize(cut + 32, following);
      Bytes out(64, 0xEE);
      kArithmeticDecoder.decode(memory.data(), cut, out.data(), 64);
      return out;
    };
    EXPECT_EQ(decodeCut(0xFF), decodeCut(0x00)) << cut;
    EXPECT_EQ(decodeCut(0x5A), decodeCut(0x00)) << cut;
  }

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

// The reference decoder's output for the same call, in a buffer prefilled as decode's.
Bytes referenceDecode(const Bytes& block, uint32_t length, size_t capacity) {
  cReferenceArithmeticDecoder reference;
  Bytes out(capacity, 0xEE);
  reference.decode(block.data(), static_cast<uint32_t>(block.size()), out.data(), length);
  return out;
}

using Random = std::mt19937;

// Sources of the kinds a game pack holds, long enough for several halvings of the counts (the first after
// about 16000 symbols, then every 8000).
struct SourceKind {
  const char* name;
  uint8_t (*next)(Random& random, size_t position);
};

const SourceKind kSources[] = {
    {"uniform", [](Random& random, size_t) { return static_cast<uint8_t>(random() >> 24); }},
    {"one byte", [](Random&, size_t) { return uint8_t{0x41}; }},
    {"two letters",
     [](Random& random, size_t) { return static_cast<uint8_t>(random() % 8 == 0 ? 'b' : 'a'); }},
    // Few symbols dominate, many appear now and then: the leading block and the later ones both in use.
    {"skewed",
     [](Random& random, size_t) {
       return static_cast<uint8_t>(std::countl_zero(random() | 1u) * 9 + random() % 3);
     }},
    // Every few thousand bytes another small alphabet: symbols climb and fall through the whole order.
    {"drifting",
     [](Random& random, size_t position) {
       return static_cast<uint8_t>((position / 3000) * 53 + random() % (2 + position / 3000 % 13));
     }},
    // Little-endian floats near each other, as in vertex chunks.
    {"floats",
     [](Random& random, size_t position) {
       const float value =
           100.0f + static_cast<float>(position / 4 % 97) * 0.25f + static_cast<float>(random() % 16);
       uint8_t bytes[4];
       std::memcpy(bytes, &value, 4);
       return bytes[position % 4];
     }},
};

Bytes makeSource(const SourceKind& kind, size_t size, Random& random) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = kind.next(random, i);
  return data;
}

TEST(ArithmeticDecoder, AgreesWithTheReferenceOnLongStreams) {
  Random random(2024);
  for (const SourceKind& kind : kSources) {
    const Bytes data = makeSource(kind, 60000 + random() % 20000, random);
    const Bytes block = arithmeticEncode(data);
    const auto size = static_cast<uint32_t>(data.size());
    EXPECT_EQ(decode(block, size, size), data) << kind.name;
    EXPECT_EQ(referenceDecode(block, size, size), data) << kind.name << ": the reference itself";

    // Stopped part way by the length, and run on after damage: the decoded garbage must match too, down to
    // where the end symbol turns up, if it does.
    EXPECT_EQ(decode(block, size / 3, size), referenceDecode(block, size / 3, size)) << kind.name;
    Bytes damaged = block;
    damaged[random() % (damaged.size() - 2)] ^= static_cast<uint8_t>(1 + random() % 255);
    EXPECT_EQ(decode(damaged, size + 5000, size + 5000), referenceDecode(damaged, size + 5000, size + 5000))
        << kind.name << " damaged";
  }
}

TEST(ArithmeticDecoder, AgreesWithTheReferenceOnAnyBlock) {
  // Random blocks are not valid streams but decode to something definite; they drive every path of the
  // renormalization and of the model through both decoders. Blocks of under 8 bytes are read a byte at a
  // time from the start.
  Random random(12345);
  for (int round = 0; round < 400; ++round) {
    Bytes block(round < 100 ? round % 20 : random() % 3000);
    const uint32_t skew = 1 + random() % 8;  // low values are frequent in some blocks
    for (auto& b : block) b = static_cast<uint8_t>((random() >> 16) % (256 / skew) * skew);
    const uint32_t length = random() % 40000;
    EXPECT_EQ(decode(block, length, length), referenceDecode(block, length, length)) << "round " << round;
  }
}

TEST(ArithmeticDecoder, AgreesWithTheReferenceWhereTheBlockEndsAroundAStageOfInput) {
  // The input is read in stages of kStageSize bytes. A stream of uniform bytes cut to end just before, at
  // and just after the end of the first stage, and of the second: up to the cut it is a valid stream, and
  // what follows, decoded from zero bits, must match the reference.
  Random random(77);
  const int stage = cArithmeticDecoder::kStageSize;
  for (int end : {stage - 9, stage - 8, stage - 7, stage - 1, stage, stage + 1, stage + 7, stage + 8,
                  2 * stage - 3, 2 * stage, 2 * stage + 5}) {
    Bytes data(static_cast<size_t>(end) + 200);
    for (auto& b : data) b = static_cast<uint8_t>(random() >> 24);
    Bytes block = arithmeticEncode(data);
    ASSERT_GT(block.size(), static_cast<size_t>(end));
    block.resize(static_cast<size_t>(end));
    const auto length = static_cast<uint32_t>(data.size());
    const Bytes decoded = decode(block, length, length);
    EXPECT_EQ(decoded, referenceDecode(block, length, length)) << "block of " << end;
    // Uniform bytes take a little more than a byte each while the counts settle, so the data decodes up
    // to a little before the cut.
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + end * 31 / 32, decoded.begin()))
        << "block of " << end;
  }
}

}  // namespace

TEST(ArithmeticDecoder, AgreesWithTheReferenceOnIntervalsOneAndTwoWide) {
  // Just before the counts are halved, the total is near 2^14 and the range can be too, so a symbol of
  // count 1 narrows the interval to one or two values: high == low settles all 16 bits at once, and
  // high == low + 1 with low odd takes quarters off down to the bits the settling shifts in. A valid stream
  // brings the model there (every byte once, then a run of one letter), then random bytes decode to
  // symbols of every count.
  Random random(31);
  for (uint32_t run = 15000; run < 16100; run += 50) {
    Bytes data;
    for (int byte = 0; byte < 256; ++byte) data.push_back(static_cast<uint8_t>(byte));
    data.insert(data.end(), run, 'a');
    Bytes block = arithmeticEncode(data);
    block.resize(block.size() - 4);
    for (int i = 0; i < 4000; ++i) block.push_back(static_cast<uint8_t>(random() >> 24));
    const auto length = static_cast<uint32_t>(data.size() + 30000);
    EXPECT_EQ(decode(block, length, length), referenceDecode(block, length, length)) << run;
  }
}
