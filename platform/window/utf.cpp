// UTF-8 for SDL, UTF-16 units for WM_CHAR (what Win32's wide window procedures receive).
#include "platform/utf8.h"
#include "platform/window/layer.h"

namespace window_layer {

std::string utf8FromWide(const std::wstring& text) { return utf8::fromWide(text); }

void utf16FromUtf8(const char* text, size_t size, std::vector<uint16_t>* units) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < size && bytes[i] != 0;) {
    char32_t code = utf8::decodeNext(bytes, size, i);
    if (code >= 0x10000) {
      code -= 0x10000;
      units->push_back(static_cast<uint16_t>(0xD800 | (code >> 10)));
      units->push_back(static_cast<uint16_t>(0xDC00 | (code & 0x3FF)));
    } else {
      units->push_back(static_cast<uint16_t>(code));
    }
  }
}

}  // namespace window_layer
