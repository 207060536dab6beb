// What the zones' textures and light pictures are painted with alike: tiling value noise, pixel setters that
// clamp, and the texture table written at full, half and quarter size.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "tools/imagewriters/image_writers.h"

class cDataSet;

namespace zonepainting {

// A repeatable 0..1 value for a cell and a seed.
float hash(int x, int y, int seed);
// Smooth value noise in 0..1 with the given cell size, wrapping at period (so textures tile).
float noise(float x, float y, float cell, int seed, int period);

uint8_t clampByte(float v);
void set(uint8_t* p, float r, float g, float b, float a = 255.0f);

struct cRgb {
  float r, g, b;
};
void set(uint8_t* p, const cRgb& c, float shade = 1.0f);
cRgb mixed(const cRgb& a, const cRgb& b, float t);

// Paints pixel (x, y) of a picture size pixels wide into rgba.
using cPainter = std::function<void(int x, int y, int size, uint8_t* rgba)>;
imagewriters::cRgbaImage paint(int width, int height, const cPainter& painter);

struct cZoneTexture {
  const char* name;
  imagewriters::DdsFormat format;
  int width, height;
  cPainter painter;
};
// The picture in the three texture packs: full, half and quarter size.
void addTexture(cDataSet& data, const std::string& name, imagewriters::cRgbaImage image,
                imagewriters::DdsFormat format);
void addTextures(cDataSet& data, std::span<const cZoneTexture> textures);

}  // namespace zonepainting
