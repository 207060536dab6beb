/*
 * Rasterises shapes and text into the RGBA image the canvas refers to. Drawing goes through
 * blend(), which clips and composites one pixel; only set() writes pixels directly. Round and
 * slanted shapes hand an inside test to shape(), which turns sample hits into coverage, while text
 * gets its coverage from FreeType's glyph bitmaps. Later calls draw over earlier ones, so their
 * order shows. All canvases share one pair of faces whose size and glyph slot change with each
 * text call, so text must not be laid out from two threads at once.
 */
#include "painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/text.h"

namespace {

// Rounds to nearest: 127.5 gives 128. Clamping first keeps the largest value at 255.5, which is
// cut to 255 and does not wrap.
uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// FreeType with the two DejaVu faces, opened once.
class cFaces {
 public:
  // The library must be started before a face can be opened.
  cFaces() {
    if (FT_Init_FreeType(&mLibrary) != 0) throw std::runtime_error("FreeType did not start");
    open("DejaVuSans.ttf", mRegular);
    open("DejaVuSans-Bold.ttf", mBold);
  }
  FT_Face face(bool bold) const { return bold ? mBold : mRegular; }

 private:
  void open(const char* file, FT_Face& face) {
    const std::string path = std::string(ZENTHARA_DEJAVU_DIR) + "/" + file;
    if (FT_New_Face(mLibrary, path.c_str(), 0, &face) != 0)
      throw std::runtime_error("cannot read " + path + " (install fonts-dejavu-core)");
  }
  FT_Library mLibrary = nullptr;
  FT_Face mRegular = nullptr;
  FT_Face mBold = nullptr;
};

// Built at the first use of text, so drawing shapes alone needs no font files. If the constructor
// throws, the next call tries again.
const cFaces& faces() {
  static const cFaces instance;
  return instance;
}

// Calls draw(bitmap, left, top) for each glyph of the text from pen position 0; returns the advance.
template <typename Draw>
int layOut(const std::string& text, int pixels, bool bold, Draw draw) {
  FT_Face face = faces().face(bold);
  // Width 0 means the same as the height. The size is set on every call because the face is shared
  // and keeps that of the last text.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  int pen = 0;
  for (wchar_t character : toWide(text)) {
    // A character that fails to load is left out and does not move the pen.
    if (FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    // bitmap_top counts upward from the baseline while canvas rows run downward, hence the minus:
    // 12 starts the glyph 12 rows above. The next character reuses the slot, so draw must not keep
    // the bitmap.
    draw(slot->bitmap, pen + slot->bitmap_left, -slot->bitmap_top);
    // The advance is in 1/64 pixel: 640 moves the pen by 10.
    pen += static_cast<int>(slot->advance.x >> 6);
  }
  return pen;
}

}  // namespace

// For a channel of 200, f = 0.5 gives 100 and f = 1.5 gives 200 + 55 * 0.5, rounded to 228. From f
// = 2 on the result is white.
cColour cColour::shade(float f) const {
  if (f <= 1.0f) return {byte(r * f), byte(g * f), byte(b * f), a};
  const float t = std::min(f - 1.0f, 1.0f);
  return {byte(r + (255 - r) * t), byte(g + (255 - g) * t), byte(b + (255 - b) * t), a};
}

cColour mix(cColour a, cColour b, float t) {
  return {byte(a.r + (b.r - a.r) * t), byte(a.g + (b.g - a.g) * t), byte(a.b + (b.b - a.b) * t),
          byte(a.a + (b.a - a.a) * t)};
}

// Colours are stored without alpha multiplied in, hence the division by the resulting alpha.
// Opaque red at coverage 0.5 over opaque black gives red 128 and alpha 255; over a fully
// transparent pixel it keeps red 255 and gets alpha 128.
void cCanvas::blend(int x, int y, cColour colour, float coverage) {
  if (x < 0 || y < 0 || x >= width() || y >= height() || coverage <= 0.0f) return;
  uint8_t* p = mImage.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  const float sa = colour.a / 255.0f * std::min(coverage, 1.0f);
  const float da = p[3] / 255.0f;
  const float oa = sa + da * (1.0f - sa);
  // Both layers are fully transparent here, and the division below would be by zero.
  if (oa <= 0.0f) return;
  const uint8_t source[3] = {colour.r, colour.g, colour.b};
  for (int i = 0; i < 3; ++i) p[i] = byte((source[i] * sa + p[i] * da * (1.0f - sa)) / oa);
  p[3] = byte(oa * 255.0f);
}

// Clips the rectangle itself, since these writes bypass the bounds check in blend().
void cCanvas::set(int x, int y, int w, int h, cColour colour) {
  for (int j = std::max(0, y); j < std::min(height(), y + h); ++j)
    for (int i = std::max(0, x); i < std::min(width(), x + w); ++i) {
      uint8_t* p = mImage.pixel(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
    }
}

void cCanvas::fill(int x, int y, int w, int h, cColour colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) blend(i, j, colour);
}

void cCanvas::verticalGradient(int x, int y, int w, int h, cColour top, cColour bottom) {
  // Dividing by h - 1 makes the last row exactly the bottom colour: five rows mix at 0, 0.25, 0.5,
  // 0.75 and 1. A single row takes the top colour.
  for (int j = 0; j < h; ++j) fill(x, y + j, w, 1, mix(top, bottom, h > 1 ? j / float(h - 1) : 0.0f));
}

// The sides leave out the rows of the top and bottom strips, so a translucent colour is not
// blended twice in the corners. This holds while twice the thickness fits into w and h.
void cCanvas::frame(int x, int y, int w, int h, int thickness, cColour colour) {
  fill(x, y, w, thickness, colour);
  fill(x, y + h - thickness, w, thickness, colour);
  fill(x, y + thickness, thickness, h - 2 * thickness, colour);
  fill(x + w - thickness, y + thickness, thickness, h - 2 * thickness, colour);
}

// The strips do not overlap. Light owns the top right and bottom left corners, dark the bottom
// right one.
void cCanvas::bevel(int x, int y, int w, int h, cColour light, cColour dark) {
  fill(x, y, w, 1, light);
  fill(x, y + 1, 1, h - 1, light);
  fill(x + 1, y + h - 1, w - 1, 1, dark);
  fill(x + w - 1, y + 1, 1, h - 2, dark);
}

template <typename Inside>
void cCanvas::shape(float left, float top, float right, float bottom, cColour colour, Inside inside) {
  // The bounds are rounded outward, so pixels without a hit are visited too; blend() ignores
  // coverage 0.
  for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y)
    for (int x = static_cast<int>(std::floor(left)); x <= static_cast<int>(std::ceil(right)); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) ++hits;
      blend(x, y, colour, hits / 16.0f);
    }
}

void cCanvas::disc(float cx, float cy, float radius, cColour colour) {
  shape(cx - radius, cy - radius, cx + radius, cy + radius, colour,
        [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; });
}

void cCanvas::ring(float cx, float cy, float inner, float outer, cColour colour) {
  shape(cx - outer, cy - outer, cx + outer, cy + outer, colour, [&](float x, float y) {
    // Squared distances are compared, which saves the square root.
    const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d <= outer * outer && d >= inner * inner;
  });
}

void cCanvas::line(float x0, float y0, float x1, float y1, float width, cColour colour) {
  const float half = width / 2.0f;
  // The lower limit keeps the division below defined when both ends coincide; t is then 0 and the
  // line becomes a disc.
  const float dx = x1 - x0, dy = y1 - y0, length2 = std::max(dx * dx + dy * dy, 1e-6f);
  shape(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
        colour, [&](float x, float y) {
          // The nearest point of the line, held between its ends, which rounds the caps.
          const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f);
          const float px = x0 + t * dx - x, py = y0 + t * dy - y;
          return px * px + py * py <= half * half;
        });
}

void cCanvas::polygon(const Points& points, cColour colour) {
  if (points.size() < 3) return;
  float left = points[0].first, right = left, top = points[0].second, bottom = top;
  for (const auto& [x, y] : points) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  shape(left, top, right, bottom, colour, [&](float x, float y) {
    bool in = false;
    // Even-odd rule: each edge crossed to the right of the sample flips the result. j trails i and
    // starts at the last point, so the closing edge counts too.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto& [xi, yi] = points[i];
      const auto& [xj, yj] = points[j];
      // The one-sided comparison counts a corner shared by two edges once, and horizontal edges
      // fail it, so yj - yi is not zero in the division.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  });
}

int cCanvas::text(int x, int y, const std::string& text, int pixels, cColour colour, bool bold) {
  return layOut(text, pixels, bold, [&](const FT_Bitmap& bitmap, int left, int top) {
    // Glyph bitmaps hold 8-bit coverage. Rows are pitch bytes apart, which may be more than the
    // width.
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned column = 0; column < bitmap.width; ++column)
        blend(x + left + static_cast<int>(column), y + top + static_cast<int>(row), colour,
              bitmap.buffer[row * bitmap.pitch + column] / 255.0f);
  });
}

// Runs the same loop as text() with nothing to draw, so both give the same width.
int cCanvas::textWidth(const std::string& text, int pixels, bool bold) {
  return layOut(text, pixels, bold, [](const FT_Bitmap&, int, int) {});
}
