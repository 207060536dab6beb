// The own XML reader over arbitrary text, as it is and unscrambled, with the lookups its callers make.
#include <cstdint>
#include <vector>

#include "core/xml_parser.h"

namespace {

// Searches only the list it is given, so each parse is walked one level below its root. Clips
// without a bodypiecelist are passed over, and the empty callback leaves splitList's own scan as
// the thing exercised.
void walk(const cXmlNode::List& nodes) {
  cXmlIterator iterator;
  for (cXmlNode* node = kXmlParser.findFirst(nodes, "clip", iterator); node != nullptr;
       node = kXmlParser.findNext(iterator, "clip")) {
    if (const cXmlAttribute* list = node->getAttribute("bodypiecelist")) {
      int counter = 0;
      cXmlParser::splitList(list->mValue.c_str(), nullptr, counter, [](const char*, void*, int) {});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t count = 0;
  auto root = kXmlParser.parseText("fuzz", reinterpret_cast<const char*>(data), size, count);
  walk(root->mChildren);

  // The input is const and unscramble works in place, so the second pass needs its own copy.
  std::vector<uint8_t> unscrambled(data, data + size);
  cXmlParser::unscramble(unscrambled.data(), unscrambled.size());
  root = kXmlParser.parseText("fuzz", reinterpret_cast<const char*>(unscrambled.data()), size, count);
  walk(root->mChildren);
  return 0;
}
