#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <random>
#include <string>

#include "core/crc.h"
#include "core/platform.h"
#include "core/text.h"

TEST(StringCrc, KnownVectorsAndZlib) {
  EXPECT_EQ(cThisPlatform::stringCrc(""), 0u);
  EXPECT_EQ(cThisPlatform::stringCrc("123456789"), 0xCBF43926u);
  EXPECT_EQ(cThisPlatform::stringCrc("startup"), 0xE48E50F6u);

  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 64, ' ');
    for (char& c : text) c = static_cast<char>(1 + random() % 255);  // no NUL, high bytes included
    const auto expected = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    EXPECT_EQ(cThisPlatform::stringCrc(text.c_str()), expected) << text;
    EXPECT_EQ(crc32Update(0, text.data(), text.size()), expected);
  }
  // The CRC continues over pieces.
  EXPECT_EQ(crc32Update(crc32Update(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

TEST(Cp1254, EveryByteSurvivesTheRoundTrip) {
  for (int byte = 1; byte < 256; ++byte) {
    const char narrow[2] = {static_cast<char>(byte), 0};
    const std::wstring wide = toWide(narrow);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(toNarrow(wide), std::string(narrow)) << "byte " << byte;
  }
}

TEST(Cp1254, TurkishLettersAndSpecialBytes) {
  // Source literals are compiled to Windows-1254, so the narrow literal holds the code page's bytes.
  EXPECT_EQ(toWide("ğüşıöçĞÜŞİÖÇ"), L"ğüşıöçĞÜŞİÖÇ");
  EXPECT_EQ(toNarrow(L"ğüşıöçĞÜŞİÖÇ"), "ğüşıöçĞÜŞİÖÇ");
  EXPECT_EQ(std::string("ş"), "\xFE");
  EXPECT_EQ(cp1254ToWide(0x80), L'\x20AC');  // euro sign
  EXPECT_EQ(cp1254ToWide(0x81), L'\x0081');  // undefined: the C1 control of that value
  EXPECT_EQ(cp1254ToWide(0x9F), L'\x0178');
  // Outside the code page: Latin-1's letters that Turkish letters replaced, other scripts.
  EXPECT_EQ(wideToCp1254(L'\x00D0'), '?');
  EXPECT_EQ(wideToCp1254(L'\x0080'), '?');
  EXPECT_EQ(wideToCp1254(L'\x4E2D'), '?');
  EXPECT_EQ(wideToCp1254(L'\x20AC'), '\x80');
}

TEST(Cp1254, ConversionsStopAt4095Characters) {
  const std::string narrow(5000, 'a');
  const std::wstring wide(5000, L'b');
  EXPECT_EQ(toWide(narrow).size(), 4095u);
  EXPECT_EQ(toNarrow(wide).size(), 4095u);
  EXPECT_EQ(toWide(std::string(4095, 'a')).size(), 4095u);
  EXPECT_EQ(toWide(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(toWide(static_cast<const char*>(nullptr)), L"");
}

TEST(ParseDecimal, Table) {
  struct Case {
    const char* text;
    double value;
    const char* after;  // the text after the commas became points
  } cases[] = {
      {"1,5", 1.5, "1.5"},
      {" -2,5e1x", -25.0, " -2.5e1x"},
      {"abc", 0.0, "abc"},
      {"1,5,3", 1.5, "1.5.3"},
      {"+7", 7.0, "+7"},
      {".5", 0.5, ".5"},
      {"3.", 3.0, "3."},
      {"2e", 2.0, "2e"},
      {"1e+2", 100.0, "1e+2"},
      {"0x1p3", 0.0, "0x1p3"},
      {"inf", 0.0, "inf"},
      {"nan", 0.0, "nan"},
      {"\t\n 12", 12.0, "\t\n 12"},
      {"-", 0.0, "-"},
      {"", 0.0, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_DOUBLE_EQ(parseDecimal(text.data()), c.value) << c.text;
    EXPECT_EQ(text, c.after);
  }
  std::string huge = "1e999";
  EXPECT_TRUE(std::isinf(parseDecimal(huge.data())));
}

TEST(Utf8, EdgeConversions) {
  const std::wstring text = L"ağ€\U0001F600";
  const std::string utf8 = wideToUtf8(text);
  EXPECT_EQ(utf8, "a\xC4\x9F\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8ToWide(utf8), text);

  // Malformed input: a stray continuation byte, a truncated sequence, an overlong form, an encoded
  // surrogate, and a code point past U+10FFFF.
  EXPECT_EQ(utf8ToWide("\x80x"), L"\xFFFDx");
  EXPECT_EQ(utf8ToWide("\xE2\x82"), L"\xFFFD");
  EXPECT_EQ(utf8ToWide("\xC0\xAF"), L"\xFFFD\xFFFD");  // C0 never starts a sequence
  EXPECT_EQ(utf8ToWide("\xED\xA0\x80"), L"\xFFFD");
  EXPECT_EQ(utf8ToWide("\xF4\x90\x80\x80"), L"\xFFFD");
  EXPECT_EQ(wideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}
