// Drawing for the data generator's pictures: an RGBA canvas with shapes blended over what is there (edges
// smoothed by sampling each pixel 4 x 4 times), gradients, and text rendered by FreeType from the DejaVu
// faces.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/imagewriters/image_writers.h"

struct cColour {
  uint8_t r, g, b, a;
  // The colour scaled toward black (f < 1) or white (f > 1), alpha kept.
  cColour shade(float f) const;
  cColour withAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
};

// Linear mix of two colours, t from 0 (a) to 1 (b).
cColour mix(cColour a, cColour b, float t);

class cCanvas {
 public:
  using Points = std::vector<std::pair<float, float>>;

  explicit cCanvas(imagewriters::cRgbaImage& image) : mImage(image) {}

  int width() const { return static_cast<int>(mImage.width); }
  int height() const { return static_cast<int>(mImage.height); }

  // Source-over with the coverage (0..1) scaling the colour's alpha; outside the canvas nothing happens.
  void blend(int x, int y, cColour colour, float coverage = 1.0f);
  // Replaces the pixels (alpha included).
  void set(int x, int y, int w, int h, cColour colour);
  void fill(int x, int y, int w, int h, cColour colour);
  void verticalGradient(int x, int y, int w, int h, cColour top, cColour bottom);
  // A border of the given thickness inside the rectangle.
  void frame(int x, int y, int w, int h, int thickness, cColour colour);
  // A raised edge: light on the top and left, dark on the bottom and right.
  void bevel(int x, int y, int w, int h, cColour light, cColour dark);
  void disc(float cx, float cy, float radius, cColour colour);
  void ring(float cx, float cy, float inner, float outer, cColour colour);
  void line(float x0, float y0, float x1, float y1, float width, cColour colour);
  void polygon(const Points& points, cColour colour);
  // Text (Windows-1254, as the narrow literals) with its left at x and its baseline at y; returns its width.
  int text(int x, int y, const std::string& text, int pixels, cColour colour, bool bold = false);
  static int textWidth(const std::string& text, int pixels, bool bold = false);

 private:
  // Coverage of a shape given by an inside test, sampled 4 x 4 per pixel over its bounding box.
  template <typename Inside>
  void shape(float left, float top, float right, float bottom, cColour colour, Inside inside);

  imagewriters::cRgbaImage& mImage;
};
