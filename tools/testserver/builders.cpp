#include "tools/testserver/builders.h"

namespace {

void u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(value >> (8 * k)));
}

void countedText(std::vector<uint8_t>& out, const std::vector<uint8_t>& text) {
  u32(out, uint32_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<uint8_t> questBody(int32_t id, int32_t word, const std::vector<uint8_t>& title,
                               const std::vector<uint8_t>& objectives,
                               const std::vector<uint8_t>& description) {
  std::vector<uint8_t> body;
  u32(body, uint32_t(id));
  u32(body, uint32_t(word));
  countedText(body, title);
  countedText(body, objectives);
  countedText(body, description);
  return body;
}
