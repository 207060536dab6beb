// The log lines written while a capture runs (through the log mirror, from any thread), for tests that check
// what the client reported.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/platform.h"
#include "core/text.h"

// One line of the log: its colour and its text in Windows-1254, as the tests' narrow literals, without the
// log's "MM/DD/YY HH:MM:SS: " in front.
struct cLoggedLine {
  uint32_t colour;
  std::string text;
  bool operator==(const cLoggedLine&) const = default;
};

inline void PrintTo(const cLoggedLine& line, std::ostream* out) {
  *out << std::hex << line.colour << std::dec << " " << line.text;
}

class cLogCapture {
 public:
  // Sees each line as it is logged, on the logging thread.
  using Observer = std::function<void(const cLoggedLine&)>;

  cLogCapture() { start(); }
  ~cLogCapture() { cThisPlatform::setLogMirror(nullptr); }
  cLogCapture(const cLogCapture&) = delete;
  cLogCapture& operator=(const cLogCapture&) = delete;

  // Captures afresh from now on. A fixture calls it again after a reset of the globals, which takes the
  // mirror away.
  void start(Observer observer = nullptr) {
    clear();
    cThisPlatform::setLogMirror([this, observer = std::move(observer)](uint32_t colour, const wchar_t* line) {
      cLoggedLine logged{colour, withoutTime(toNarrow(line))};
      if (observer) observer(logged);
      std::lock_guard<std::mutex> lock(mLock);
      mLines.push_back(std::move(logged));
    });
  }

  // True when a line (of that colour) holds the text.
  bool has(const std::string& text) const {
    return any([&](const cLoggedLine& line) { return line.text.find(text) != std::string::npos; });
  }
  bool has(const std::wstring& text) const { return has(toNarrow(text)); }
  bool contains(uint32_t colour, const std::string& text) const {
    return any([&](const cLoggedLine& line) {
      return line.colour == colour && line.text.find(text) != std::string::npos;
    });
  }
  size_t size() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mLines.size();
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mLock);
    mLines.clear();
  }

  // The lines themselves, for a test whose other threads have stopped logging.
  const std::vector<cLoggedLine>& lines() const { return mLines; }
  std::vector<std::string> texts() const {
    std::vector<std::string> texts;
    for (const cLoggedLine& line : mLines) texts.push_back(line.text);
    return texts;
  }
  // The first line that is (ends with) the text, or null.
  const cLoggedLine* find(const std::string& text) const { return first(text, false); }
  const cLoggedLine* endingWith(const std::string& text) const { return first(text, true); }
  // Every line's text, one a line, for a failure message.
  std::string dump() const {
    std::string text;
    for (const cLoggedLine& line : mLines) text += line.text + "\n";
    return text;
  }

 private:
  static std::string withoutTime(std::string line) {
    constexpr size_t kTimeLength = 19;
    const bool timed = line.size() >= kTimeLength && line.compare(kTimeLength - 2, 2, ": ") == 0;
    return timed ? line.substr(kTimeLength) : line;
  }
  template <typename Test>
  bool any(Test test) const {
    std::lock_guard<std::mutex> lock(mLock);
    return std::any_of(mLines.begin(), mLines.end(), test);
  }
  const cLoggedLine* first(const std::string& text, bool ending) const {
    for (const cLoggedLine& line : mLines)
      if (ending ? line.text.ends_with(text) : line.text == text) return &line;
    return nullptr;
  }

  mutable std::mutex mLock;
  std::vector<cLoggedLine> mLines;
};
