// Collects the log lines written while it exists (through the log mirror), for tests that check what a
// reader reported.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/platform.h"
#include "core/text.h"

class cLogCapture {
 public:
  cLogCapture() {
    cThisPlatform::setLogMirror(
        [this](uint32_t colour, const wchar_t* line) { mLines.emplace_back(colour, toNarrow(line)); });
  }
  ~cLogCapture() { cThisPlatform::setLogMirror(nullptr); }
  cLogCapture(const cLogCapture&) = delete;
  cLogCapture& operator=(const cLogCapture&) = delete;

  // True when a line of that colour holds the (Windows-1254) text.
  bool contains(uint32_t colour, const std::string& text) const {
    for (const auto& [lineColour, line] : mLines)
      if (lineColour == colour && line.find(text) != std::string::npos) return true;
    return false;
  }
  size_t size() const { return mLines.size(); }
  // Every line so far, with its colour, in order.
  const std::vector<std::pair<uint32_t, std::string>>& lines() const { return mLines; }
  void clear() { mLines.clear(); }

 private:
  std::vector<std::pair<uint32_t, std::string>> mLines;
};
