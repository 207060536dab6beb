/*
 * Checks that what the arithmetic encoder writes is what the client's decoder reads. Fixed streams
 * pin the coded bytes themselves, since a mistake shared by both sides would pass a round trip.
 * The round trip then sends inputs with very different symbol statistics through arithmeticEncode
 * and kArithmeticDecoder, decoding each stream twice: with room for a spare byte, and without the
 * stream's last two bytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "arithmetic_encoder.h"
#include "core/arithmetic_decoder.h"

namespace {

ByteVector bytesOf(const std::string& s) { return ByteVector(s.begin(), s.end()); }

TEST(ArithmeticEncoder, GoldenStreams) {
  // The same vectors the client's decoder is tested with; the empty stream is checked by hand there.
  EXPECT_EQ(arithmeticEncode(bytesOf("")), (ByteVector{0x00, 0x02, 0x00, 0x00}));
  EXPECT_EQ(arithmeticEncode(bytesOf("a")), (ByteVector{0x79, 0x86, 0x02, 0x00, 0x00}));
  EXPECT_EQ(arithmeticEncode(bytesOf("abc")), (ByteVector{0x79, 0xBF, 0x83, 0x1F, 0x02, 0x00, 0x00}));
  EXPECT_EQ(arithmeticEncode(bytesOf("Zenthara")),
            (ByteVector{0xA5, 0xCF, 0x03, 0xC9, 0xD4, 0xAB, 0x3A, 0xA2, 0x45, 0x01, 0x00, 0x00}));
}

TEST(ArithmeticEncoder, RoundTripsThroughTheClientDecoder) {
  // A fixed seed, so a failing input comes back the same on the next run.
  std::mt19937 random(7);
  struct Case {
    const char* what;
    ByteVector data;
  };
  std::vector<Case> cases;
  cases.push_back({"one byte", {0x00}});
  cases.push_back({"1000 zeros", ByteVector(1000, 0)});
  ByteVector everyValue;
  for (int round = 0; round < 4; ++round)
    for (int value = 0; value < 256; ++value) everyValue.push_back(static_cast<uint8_t>(value));
  cases.push_back({"every byte value four times", everyValue});
  ByteVector noise(5000);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  cases.push_back({"random bytes", noise});
  // Far more than 0x3FFF - 257 symbols of a skewed source: the model halves its counts many times.
  ByteVector twoLetters(100000);
  for (auto& b : twoLetters) b = (random() % 8 == 0) ? 'b' : 'a';
  cases.push_back({"two letters", twoLetters});
  ByteVector shifting;
  for (int block = 0; block < 40; ++block)
    shifting.insert(shifting.end(), 700, static_cast<uint8_t>(block * 37));
  cases.push_back({"runs that change the leading symbol", shifting});

  for (const Case& c : cases) {
    const ByteVector coded = arithmeticEncode(c.data);
    // One byte more than the data, so that the end symbol and not a full buffer has to stop the
    // decoder; the last 0xEE must survive.
    ByteVector out(c.data.size() + 1, 0xEE);
    kArithmeticDecoder.decode(coded.data(), static_cast<uint32_t>(coded.size()), out.data(),
                              static_cast<uint32_t>(out.size()));
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out.begin())) << c.what;
    EXPECT_EQ(out.back(), 0xEE) << c.what << ": decoded past the end symbol";
    // The padding is only look-ahead: the stream without it decodes the same.
    ByteVector unpadded(c.data.size(), 0);
    // Dropping two bytes turns the empty input's stream 00 02 00 00 into 00 02.
    kArithmeticDecoder.decode(coded.data(), static_cast<uint32_t>(coded.size() - 2), unpadded.data(),
                              static_cast<uint32_t>(unpadded.size()));
    EXPECT_EQ(unpadded, c.data) << c.what;
  }
}

}  // namespace
