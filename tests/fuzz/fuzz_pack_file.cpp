// The game pack reader over arbitrary pack bytes (with the zlib and arithmetic paths), and the arithmetic
// decoder alone over the same bytes taken as a coded block, checked against the bit-by-bit reference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/arithmetic_decoder.h"
#include "core/pack_file.h"
#include "core/text.h"
#include "fuzz_temp_file.h"
#include "tests/support/reference_arithmetic_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzTempFile file(".adf");
  if (!file.write(data, size)) return 0;
  cPackFile pack;
  if (pack.openFile(utf8ToWide(file.path()))) {
    cPackEntry entry;
    uint32_t entrySize = 0;
    uint32_t checksum = 0;
    // A few entries are enough; each may ask for up to 8 MB of decoding.
    for (int i = 0; i < 8 && pack.loadNextEntry(entry, entrySize); ++i)
      if (!entry.failed && entrySize > 0) checksum += entry.data[0] + entry.data[entrySize - 1];
    (void)checksum;
  }

  // The same fill in both outputs, so bytes either decoder leaves alone compare equal too.
  static std::vector<uint8_t> out(1 << 16);
  static std::vector<uint8_t> expected(1 << 16);
  static cReferenceArithmeticDecoder reference;
  const uint32_t length = size < 2 ? 0 : (data[0] | data[1] << 8);
  std::memset(out.data(), 0xEE, length);
  std::memset(expected.data(), 0xEE, length);
  kArithmeticDecoder.decode(data, static_cast<uint32_t>(size), out.data(), length);
  reference.decode(data, static_cast<uint32_t>(size), expected.data(), length);
  if (std::memcmp(out.data(), expected.data(), length) != 0) {
    std::fprintf(stderr, "the arithmetic decoder differs from the reference\n");
    std::abort();
  }
  return 0;
}
