// UTF-8 at the library edges (SDL, GL, file names, libxml2), shared by the client and the substitute layers.
// Bad input never fails: an invalid code point or byte sequence becomes U+FFFD, one for each maximal
// ill-formed part, as Unicode recommends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

inline void append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

inline std::string fromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t ch : text) append(out, static_cast<char32_t>(ch));
  return out;
}

// Decodes the code point at bytes[i] (i < size) and moves i past what it used.
inline char32_t decodeNext(const unsigned char* bytes, size_t size, size_t& i) {
  const unsigned char lead = bytes[i];
  size_t trail = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1, minimum = 0x80, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2, minimum = 0x800, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3, minimum = 0x10000, cp = lead & 0x07;
  } else {
    ++i;  // a stray continuation byte or a byte that never starts a sequence
    return 0xFFFD;
  }
  size_t k = 1;
  for (; k <= trail; ++k) {
    if (i + k >= size || (bytes[i + k] & 0xC0) != 0x80) break;
    cp = (cp << 6) | (bytes[i + k] & 0x3F);
  }
  i += k;  // a cut sequence resumes at the first byte that did not belong
  if (k <= trail || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

inline std::wstring toWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) out += static_cast<wchar_t>(decodeNext(bytes, text.size(), i));
  return out;
}

}  // namespace utf8
