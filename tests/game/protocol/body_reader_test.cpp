// The bounded body reader: fields in wire order, nothing read past the body, and a failure that sticks.
#include "game/protocol/body_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Each byte is chosen so that a wrong byte order or width shows: 34 12 must give 0x1234, FE FF FF
// FF is -2 in two's complement, and 00 00 80 3F is the IEEE bit pattern 0x3F800000 of 1.0f.
TEST(BodyReader, FieldsComeInWireOrderLittleEndian) {
  const std::vector<uint8_t> body = {0x7F, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                                     0x00, 0x00, 0x80, 0x3F, 'a',  'b',  0,    'x',  0,    'z',  'z'};
  cBodyReader in(body.data(), uint32_t(body.size()));
  uint8_t b = 0;
  uint16_t h = 0;
  uint32_t w = 0;
  int32_t i = 0;
  float f = 0;
  std::string text, field;
  // The && chain runs left to right, so the calls must follow the body's layout: 1 + 2 + 4 + 4 + 4
  // bytes, 3 for "ab" with its NUL and 4 for the field make 22, which leaves nothing.
  ASSERT_TRUE(in.u8(b) && in.u16(h) && in.u32(w) && in.i32(i) && in.f32(f) && in.text(text) &&
              in.fixedText(field, 4));
  EXPECT_EQ(b, 0x7F);
  EXPECT_EQ(h, 0x1234);
  EXPECT_EQ(w, 0x12345678u);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(field, "x");  // up to its NUL, the field's four bytes consumed
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_TRUE(in.ok());
}

TEST(BodyReader, AReadPastTheEndFailsWithoutReadingAndEveryLaterReadFailsToo) {
  const uint8_t body[6] = {1, 2, 3, 4, 5, 6};
  struct cCase {
    const char* what;
    bool (*read)(cBodyReader&);
  };
  // Lambdas without captures convert to the plain function pointer. Each case asks for more than
  // is left, for example four bytes when 6 - 4 = 2 remain.
  const cCase cases[] = {
      {"u32 after four",
       [](cBodyReader& in) {
         uint32_t v;
         return in.skip(4) && in.u32(v);
       }},
      {"u16 after five",
       [](cBodyReader& in) {
         uint16_t v;
         return in.skip(5) && in.u16(v);
       }},
      {"skip of seven", [](cBodyReader& in) { return in.skip(7); }},
      {"text without NUL",
       [](cBodyReader& in) {
         std::string t;
         return in.text(t);
       }},
      {"field longer than the rest",
       [](cBodyReader& in) {
         std::string t;
         return in.fixedText(t, 7);
       }},
      {"bytes longer than the rest",
       [](cBodyReader& in) {
         uint8_t out[8];
         return in.bytes(out, 8);
       }},
  };
  for (const cCase& c : cases) {
    cBodyReader in(body, sizeof body);
    EXPECT_FALSE(c.read(in)) << c.what;
    EXPECT_FALSE(in.ok()) << c.what;
    // No byte of the body is 0xAA, so a store by the failed read would show.
    uint8_t later = 0xAA;
    EXPECT_FALSE(in.u8(later)) << c.what << ": a read after the failure succeeded";
    EXPECT_EQ(later, 0xAA) << c.what;
  }
}

TEST(BodyReader, AFieldWithoutNulIsTakenWhole) {
  const uint8_t body[3] = {'a', 'b', 'c'};
  cBodyReader in(body, sizeof body);
  std::string field;
  // The length equals the whole body, so neither a NUL nor a spare byte is there to end the text.
  ASSERT_TRUE(in.fixedText(field, 3));
  EXPECT_EQ(field, "abc");
}
