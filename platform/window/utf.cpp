// UTF-8 for SDL, UTF-16 units for WM_CHAR (what Win32's wide window procedures receive).
#include "platform/window/layer.h"

namespace window_layer {

std::string utf8FromWide(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<uint32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void utf16FromUtf8(const char* text, size_t size, std::vector<uint16_t>* units) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < size && bytes[i] != 0) {
    const unsigned char lead = bytes[i];
    uint32_t code = 0xFFFD;
    size_t length = 1;
    size_t trail = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1, minimum = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2, minimum = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3, minimum = 0x10000, code = lead & 0x07;
    } else {
      code = 0xFFFD;  // stray continuation byte or invalid lead
    }
    if (trail > 0) {
      size_t k = 1;
      for (; k <= trail; ++k) {
        if (i + k >= size || (bytes[i + k] & 0xC0) != 0x80) break;
        code = (code << 6) | (bytes[i + k] & 0x3F);
      }
      if (k <= trail || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
        length = k;  // resume at the first byte that did not belong
      } else {
        length = trail + 1;
      }
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      units->push_back(static_cast<uint16_t>(0xD800 | (code >> 10)));
      units->push_back(static_cast<uint16_t>(0xDC00 | (code & 0x3FF)));
    } else {
      units->push_back(static_cast<uint16_t>(code));
    }
    i += length;
  }
}

}  // namespace window_layer
