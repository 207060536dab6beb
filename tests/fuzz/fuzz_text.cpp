// The text conversions and the number reader take bytes from data files and from libraries: any input must
// convert without reading out of bounds, and what they produce must convert back without loss.
#include <cstdint>
#include <string>

#include "core/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const std::wstring wide = utf8ToWide(bytes);
  if (utf8ToWide(wideToUtf8(wide)) != wide) __builtin_trap();

  const std::wstring fromCodePage = toWide(bytes);
  if (fromCodePage.size() > 4095) __builtin_trap();
  if (toWide(toNarrow(fromCodePage)) != fromCodePage) __builtin_trap();

  std::string number = bytes;
  parseDecimal(number.data());
  return 0;
}
