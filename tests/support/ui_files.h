// The files the user interface's start needs in a test's working folder: the seven cursor pictures (plain
// 32 x 32 A8R8G8B8 DDS files, each its own colour) under base/ui/.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/imagewriters/image_writers.h"

inline const std::vector<std::string>& cursorFileNames() {
  static const std::vector<std::string> names = {"attack", "point",  "interact", "grab",
                                                 "talk",   "friend", "useable"};
  return names;
}

inline void writeCursorFiles(const cTempWorkingDir& dir) {
  uint8_t shade = 0;
  for (const std::string& name : cursorFileNames()) {
    imagewriters::cRgbaImage image(32, 32);
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 32; ++x) {
        uint8_t* p = image.pixel(x, y);
        p[0] = shade, p[1] = uint8_t(255 - shade), p[2] = uint8_t(x * 8), p[3] = 255;
      }
    shade = uint8_t(shade + 36);
    const std::vector<uint8_t> dds = imagewriters::encodeDds(image, imagewriters::DdsFormat::A8R8G8B8);
    dir.write("base/ui/cursor_" + name + ".dds", std::string(dds.begin(), dds.end()));
  }
}
