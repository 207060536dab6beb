// Helpers of the network tests: command bytes as the server writes them, the log lines written during a test
// (tests/support/log_capture.h), and the message boxes shown.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "net/command_id.h"
#include "platform/window/test_controls.h"
#include "tests/support/log_capture.h"

// Commands back to back, each a little-endian id and its fields.
class cCommands {
 public:
  cCommands& id(const char (&code)[5]) { return u32(commandCode(code)); }
  cCommands& u8(uint8_t v) {
    mBytes.push_back(v);
    return *this;
  }
  cCommands& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  cCommands& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  cCommands& text(const char* s, bool nul = false) {
    mBytes.insert(mBytes.end(), s, s + std::strlen(s) + (nul ? 1 : 0));
    return *this;
  }
  cCommands& zeros(size_t n) {
    mBytes.resize(mBytes.size() + n, 0);
    return *this;
  }
  std::vector<uint8_t> bytes(const std::vector<uint8_t>& tail = {}) const {
    std::vector<uint8_t> out = mBytes;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  }

 private:
  std::vector<uint8_t> mBytes;
};

// The window layer's test backend while it lives: boxes are recorded as "caption: text" and answered OK.
class cMessageBoxRecorder {
 public:
  cMessageBoxRecorder() { windowTestControls().install(); }
  ~cMessageBoxRecorder() { windowTestControls().uninstall(); }
  std::vector<std::wstring> texts() const {
    std::vector<std::wstring> out;
    for (const auto& box : windowTestControls().boxes()) out.push_back(box.caption + L": " + box.text);
    return out;
  }
};
