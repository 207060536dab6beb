/*
 * Converts between Windows-1254 bytes and wide characters through tables built at compile time,
 * and parses decimal numbers independently of the process locale. kDirect is derived from kToWide,
 * so the two directions agree. The string conversions measure a bounded length first and then map
 * one byte to one character, so both sides have equal length; the UTF-8 pair goes to the
 * platform's utf8 functions instead.
 */
#include "core/text.h"

#include <locale.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/utf8.h"

// Every compiler of the project writes narrow literals as Windows-1254 bytes, one per letter.
static_assert(sizeof("ş") == 2 && static_cast<unsigned char>("ş"[0]) == 0xFE);

namespace {

constexpr size_t kConvertLimit = 4095;

// Windows-1254 bytes 0x80..0x9F; the rest of the page is Latin-1 but for six Turkish letters.
constexpr char16_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,  //
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178};

constexpr std::array<char16_t, 256> buildToWide() {
  std::array<char16_t, 256> table{};
  // The identity mapping must come first, because the steps after it overwrite the bytes that
  // differ from Latin-1.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<char16_t>(i);
  for (int i = 0; i < 32; ++i) table[0x80 + i] = kHighControls[i];
  table[0xD0] = 0x011E;  // Ğ
  table[0xDD] = 0x0130;  // İ
  table[0xDE] = 0x015E;  // Ş
  table[0xF0] = 0x011F;  // ğ
  table[0xFD] = 0x0131;  // ı
  table[0xFE] = 0x015F;  // ş
  return table;
}

constexpr std::array<char16_t, 256> kToWide = buildToWide();

// Code points below U+0180 map through a direct table; the few above it are searched.
constexpr size_t kDirectLimit = 0x180;

constexpr std::array<uint8_t, kDirectLimit> buildDirect() {
  std::array<uint8_t, kDirectLimit> table{};
  for (int i = 0; i < 256; ++i) {
    // The test keeps characters such as U+20AC from indexing past the table; wideToCp1254 finds
    // those by searching.
    if (kToWide[i] < kDirectLimit) table[kToWide[i]] = static_cast<uint8_t>(i);
  }
  return table;
}

constexpr std::array<uint8_t, kDirectLimit> kDirect = buildDirect();

// The limit is tested before the character is read, so at most kConvertLimit characters are looked
// at even without a terminator.
template <typename Char>
size_t boundedLength(const Char* text) {
  size_t length = 0;
  while (length < kConvertLimit && text[length] != 0) ++length;
  return length;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

wchar_t cp1254ToWide(unsigned char byte) { return static_cast<wchar_t>(kToWide[byte]); }

char wideToCp1254(wchar_t ch) {
  const auto cp = static_cast<uint32_t>(ch);
  if (cp < kDirectLimit) {
    const uint8_t byte = kDirect[cp];
    // Zero marks an unmapped code point, so it is a real result only for code point 0. U+00DE has
    // no entry, since byte 0xDE means U+015E, and becomes '?'.
    if (byte != 0 || cp == 0) return static_cast<char>(byte);
    return '?';
  }
  // Bytes below 0x80 map to themselves and were handled above, so the search starts here; U+20AC
  // is found at once as byte 0x80.
  for (int i = 0x80; i < 256; ++i) {
    if (kToWide[i] == cp) return static_cast<char>(i);
  }
  return '?';
}

std::wstring toWide(const char* text) {
  if (text == nullptr) return {};
  const size_t length = boundedLength(text);
  std::wstring out(length, L'\0');
  for (size_t i = 0; i < length; ++i) out[i] = cp1254ToWide(static_cast<unsigned char>(text[i]));
  return out;
}

std::wstring toWide(const std::string& text) { return toWide(text.c_str()); }

std::string toNarrow(const wchar_t* text) {
  if (text == nullptr) return {};
  const size_t length = boundedLength(text);
  std::string out(length, '\0');
  for (size_t i = 0; i < length; ++i) out[i] = wideToCp1254(text[i]);
  return out;
}

std::string toNarrow(const std::wstring& text) { return toNarrow(text.c_str()); }

double parseDecimal(char* text) {
  if (text == nullptr) return 0.0;
  // This covers the whole text, not just the number: "1,5 2,5" becomes "1.5 2.5" and yields 1.5.
  for (char* p = text; *p != 0; ++p) {
    if (*p == ',') *p = '.';
  }
  // Scan the number ourselves so that strtod's extras (hexadecimal, "inf", "nan") are not accepted.
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  // Digits on both sides of the point count together, so ".5" and "5." are numbers while "." and
  // "-" give 0.
  size_t digits = 0;
  while (isDigit(*p)) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (isDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return 0.0;
  if (*p == 'e' || *p == 'E') {
    // The exponent is taken only when a digit follows; "2e+" leaves p at the 'e' and yields 2.
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (isDigit(*exponent)) {
      while (isDigit(*exponent)) ++exponent;
      p = exponent;
    }
  }
  // Created on the first call and kept for later ones; it makes '.' the decimal point whatever
  // locale the process has set.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  // Copying just the scanned part means "0x10" reaches strtod_l as "0".
  const std::string number(start, p);
  return strtod_l(number.c_str(), nullptr, cLocale);
}

std::string wideToUtf8(const std::wstring& text) { return utf8::fromWide(text); }

std::wstring utf8ToWide(const std::string& text) { return utf8::toWide(text); }
