// The pack archive index over arbitrary archive bytes, and reads of every entry it finds.
#include <cstdint>

#include "core/pack_archive.h"
#include "core/text.h"
#include "fuzz_temp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzTempFile file(".dat");
  if (!file.write(data, size)) return 0;
  cPackArchive archive;
  archive.open(utf8ToWide(file.path()));
  uint8_t buffer[256];
  for (const auto& [key, entry] : archive.entries()) {
    const size_t count = entry.mSize < sizeof buffer ? entry.mSize : sizeof buffer;
    readFileAt(entry.mHandle, entry.mOffset, buffer, count);
  }
  return 0;
}
