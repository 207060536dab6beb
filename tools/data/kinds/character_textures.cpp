#include "character_textures.h"

#include <algorithm>
#include <cmath>

#include "data_set.h"
#include "tools/imagewriters/image_writers.h"

namespace characters {

namespace {

constexpr int kCell = 64;
constexpr size_t kColumns = 4;
constexpr float kInset = 0.06f;

// 0..1 from a cell of the picture, the same for every run.
float grain(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(seed) * 83492791u;
  h = (h ^ (h >> 13)) * 0x5bd1e995u;
  return static_cast<float>((h ^ (h >> 15)) & 0xFFFF) / 65535.0f;
}

// How much lighter (above 1) or darker the surface is at a pixel of its cell.
float shade(eSurface surface, int x, int y) {
  const float fine = grain(x, y, 1) - 0.5f;
  switch (surface) {
    case eSurface::kSkin: return 1.0f + 0.04f * fine;
    case eSurface::kCloth:  // a weave of threads across and along
      return 0.9f + 0.1f * ((x % 4 < 2) != (y % 4 < 2) ? 1.0f : 0.0f) + 0.06f * fine;
    case eSurface::kLeather: return 0.85f + 0.25f * grain(x / 3, y / 3, 2) + 0.05f * fine;
    case eSurface::kHair:  // strands along v
      return 0.7f + 0.5f * grain(x, 0, 3) + 0.1f * fine;
    case eSurface::kFur:  // darker tufts along v, a lighter belly at the cell's top
      return 0.75f + 0.35f * grain(x, y / 6, 4) + 0.3f * std::max(0.0f, 1.0f - y / 16.0f);
    case eSurface::kSteel:  // brushed along v, with a few scratches
      return 0.9f + 0.15f * grain(x, 0, 5) + (grain(x, y, 6) > 0.985f ? 0.3f : 0.0f);
    case eSurface::kWood: {  // planks with their grain
      const float plank = 0.85f + 0.2f * grain(x / 16, 0, 7);
      const float rings = 0.1f * std::sin((y + 6.0f * grain(x / 8, 0, 8)) * 0.9f);
      return plank + rings + 0.05f * fine;
    }
  }
  return 1.0f;
}

uint8_t channel(uint8_t base, float factor) {
  return static_cast<uint8_t>(std::clamp(base * factor, 0.0f, 255.0f));
}

size_t rowsOf(const cAtlas& atlas) { return atlas.cells.size() <= kColumns ? 1 : 2; }

}  // namespace

float cAtlas::u(size_t cell, float within) const {
  return (static_cast<float>(cell % kColumns) + kInset + within * (1.0f - 2.0f * kInset)) / kColumns;
}

float cAtlas::v(size_t cell, float within) const {
  const float rows = static_cast<float>(rowsOf(*this));
  return (static_cast<float>(cell / kColumns) + kInset + within * (1.0f - 2.0f * kInset)) / rows;
}

void addAtlas(cDataSet& data, const cAtlas& atlas) {
  const size_t rows = rowsOf(atlas);
  imagewriters::cRgbaImage image(kCell * kColumns, static_cast<uint32_t>(kCell * rows));
  for (size_t cell = 0; cell < atlas.cells.size(); ++cell) {
    const cSurface& surface = atlas.cells[cell];
    const int left = static_cast<int>(cell % kColumns) * kCell,
              top = static_cast<int>(cell / kColumns) * kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        const float f = shade(surface.kind, x, y);
        uint8_t* p = image.pixel(static_cast<uint32_t>(left + x), static_cast<uint32_t>(top + y));
        p[0] = channel(surface.r, f), p[1] = channel(surface.g, f), p[2] = channel(surface.b, f), p[3] = 255;
      }
  }
  for (int level = 0; level < 3; ++level) {
    // Full, half and quarter size of the same picture.
    if (level > 0) image = imagewriters::halveImage(image);
    data.textures(level).addFile(atlas.name,
                                 imagewriters::encodeDds(image, imagewriters::DdsFormat::DXT1, 0));
  }
}

}  // namespace characters
