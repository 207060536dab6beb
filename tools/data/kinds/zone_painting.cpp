/*
 * Turns per-pixel painters into finished pictures and files them in the texture packs. A painter
 * gets its coordinates and a pixel pointer from paint, builds a colour from hash, noise and mixed,
 * and stores it through set, which clamps. No state is kept between calls, so a picture depends
 * only on its painter and its size.
 */
#include "zone_painting.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data_set.h"

namespace zonepainting {

using imagewriters::cRgbaImage;

// The casts to unsigned let the products wrap, also for negative cells. The low 24 bits fit a
// float exactly, and 1.0 itself can come out, so a caller scaling the result to an index must wrap
// it, as jars does with % 7.
float hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
}

float noise(float x, float y, float cell, int seed, int period) {
  const float fx = x / cell, fy = y / cell;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  const int p = std::max(1, static_cast<int>(period / cell));
  // Adding p before the second remainder brings negative cells into range. With period 128 and
  // cell 8, p is 16: column 16 reads column 0 and column -1 reads column 15.
  const auto at = [&](int i, int j) { return hash(((i % p) + p) % p, ((j % p) + p) % p, seed); };
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

uint8_t clampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

void set(uint8_t* p, float r, float g, float b, float a) {
  p[0] = clampByte(r), p[1] = clampByte(g), p[2] = clampByte(b), p[3] = clampByte(a);
}

void set(uint8_t* p, const cRgb& c, float shade) { set(p, c.r * shade, c.g * shade, c.b * shade); }

cRgb mixed(const cRgb& a, const cRgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

cRgbaImage paint(int width, int height, const cPainter& painter) {
  cRgbaImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) painter(x, y, width, image.pixel(x, y));
  return image;
}

void addTexture(cDataSet& data, const std::string& name, cRgbaImage image, imagewriters::DdsFormat format) {
  for (int level = 0; level < 3; ++level) {
    // Each level halves the one before, so 128 pixels become 64, then 32.
    if (level > 0) image = imagewriters::halveImage(image);
    data.textures(level).addFile(name, imagewriters::encodeDds(image, format, 0));
  }
}

void addTextures(cDataSet& data, std::span<const cZoneTexture> textures) {
  for (const cZoneTexture& texture : textures)
    addTexture(data, texture.name, paint(texture.width, texture.height, texture.painter), texture.format);
}

}  // namespace zonepainting
