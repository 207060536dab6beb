// The DOM node tree over arbitrary file bytes.
#include <cstdint>
#include <exception>

#include "core/dom_node.h"
#include "fuzz_temp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzTempFile file(".xml");
  if (!file.write(data, size)) return 0;
  try {
    cDomNode document;
    document.load(file.path());
  } catch (const std::exception&) {
    // A malformed file is reported by the exception; that is the expected outcome.
  }
  return 0;
}
