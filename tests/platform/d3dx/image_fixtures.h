// Small images for the D3DX tests, written with the data generator's writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/d3dx/image_codec.h"
#include "tools/imagewriters/image_writers.h"

namespace fixtures {

using imagewriters::cRgbaImage;
using imagewriters::DdsFormat;

// Channels are ints so a colour formula can be written without casts; makeImage narrows each one
// to a byte, so a value outside 0 to 255 wraps instead of clamping.
struct cRgba {
  int r, g, b, a;
};

inline cRgbaImage makeImage(uint32_t width, uint32_t height,
                            const std::function<cRgba(uint32_t, uint32_t)>& colour) {
  cRgbaImage image(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const cRgba c = colour(x, y);
      uint8_t* p = image.pixel(x, y);
      p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
    }
  return image;
}

inline cRgbaImage solid(uint32_t width, uint32_t height, cRgba c) {
  return makeImage(width, height, [c](uint32_t, uint32_t) { return c; });
}

// Nothing is masked, so a channel above 255 would spill into its neighbour.
inline constexpr uint32_t argb(int a, int r, int g, int b) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Shift 24 picks alpha, 16 red, 8 green and 0 blue.
inline int channel(uint32_t argb, int shift) { return int((argb >> shift) & 255); }

// Reads a file that must be good.
inline d3dx::cImageFile readGood(const std::vector<uint8_t>& bytes) {
  // A failed read is recorded but does not stop the test, so callers assert the level count before
  // they index levels.
  d3dx::cImageFile image;
  EXPECT_EQ(d3dx::readImage(bytes.data(), bytes.size(), &image), S_OK);
  return image;
}

inline d3dx::cArgbImage decode(D3DFORMAT format, const d3dx::cImageLevel& level) {
  return d3dx::decodeLevel(format, level.bytes.data(), level.pitch, level.width, level.height);
}

}  // namespace fixtures
