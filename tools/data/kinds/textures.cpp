// Textures: the texture packs "textures_4/_2/_1.dat" and the light-map packs "lightmaps_4/_2/_1.dat" (the
// same pictures at full, half and quarter size) in the formats the client reads, and the loose placeholder
// textures under fx\ that the renderer binds while a texture loads or where a material has none.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "data_kinds.h"
#include "data_set.h"
#include "tools/imagewriters/image_writers.h"

namespace {

using imagewriters::cRgbaImage;
using imagewriters::DdsFormat;

using Painter = std::function<void(uint32_t x, uint32_t y, uint32_t size, uint8_t* rgba)>;

// The painter gets the width as its size, so on a picture that is not square it must not scale y
// by it. The one such texture, wood.jpg, uses neither y nor size.
cRgbaImage paint(uint32_t width, uint32_t height, const Painter& painter) {
  cRgbaImage image(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) painter(x, y, width, image.pixel(x, y));
  return image;
}

// The casts wrap modulo 256 instead of clamping, so a painter has to keep its values within 0 to
// 255: 260 would come out as 4.
void set(uint8_t* p, int r, int g, int b, int a = 255) {
  p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = uint8_t(a);
}

// A pack member: its path under the pack's root, its file type and how it is painted at full size.
struct cPackTexture {
  const char* path;
  // When true, encode() ignores format and mipLevels.
  bool jpeg;
  DdsFormat format;
  uint32_t width, height;
  uint32_t mipLevels;  // 0: the whole chain
  Painter painter;
};

const cPackTexture kTextures[] = {
    {"stone.dds", false, DdsFormat::DXT1, 128, 128, 0,
     [](uint32_t x, uint32_t y, uint32_t size, uint8_t* p) {
       // Multiplying before dividing matters, as x / size alone is always 0 in whole numbers. The
       // board has 8 squares a side at any size: 16 pixels each at 128, 4 pixels at 32.
       const bool dark = ((x * 8 / size) + (y * 8 / size)) % 2 == 0;
       set(p, dark ? 90 : 150, dark ? 90 : 145, dark ? 95 : 140);
     }},
    {"grass.dds", false, DdsFormat::DXT5, 128, 128, 0,
     [](uint32_t x, uint32_t y, uint32_t size, uint8_t* p) {
       set(p, 40 + (x * 7 % 30), 120 + (y * 5 % 60), 30, int(255 * y / size));
     }},
    {"banner.dds", false, DdsFormat::DXT3, 64, 64, 1,
     [](uint32_t x, uint32_t, uint32_t size, uint8_t* p) { set(p, 200, 20, 20, x < size / 2 ? 255 : 128); }},
    {"marble.dds", false, DdsFormat::A8R8G8B8, 64, 64, 0,
     [](uint32_t x, uint32_t y, uint32_t size, uint8_t* p) {
       // The wave completes one cycle across and two down, so the picture tiles without a seam. v
       // stays between 120 and 240.
       const int v = 180 + int(60 * std::sin(double(x + 2 * y) * 6.2832 / size));
       set(p, v, v, v - 10);
     }},
    {"metal.dds", false, DdsFormat::R5G6B5, 64, 64, 1,
     [](uint32_t x, uint32_t, uint32_t size, uint8_t* p) {
       const int v = 100 + int(120 * x / size);
       set(p, v, v, v + 20);
     }},
    {"glass.dds", false, DdsFormat::A4R4G4B4, 32, 32, 1,
     [](uint32_t, uint32_t y, uint32_t, uint8_t* p) { set(p, 160, 220, 255, 64 + int(y) * 4); }},
    {"sand.dds", false, DdsFormat::X8R8G8B8, 64, 64, 1,
     [](uint32_t x, uint32_t y, uint32_t, uint8_t* p) { set(p, 220 - int((x ^ y) & 15), 200, 150); }},
    {"ocean_bump.dds", false, DdsFormat::V8U8, 64, 64, 1,
     [](uint32_t x, uint32_t y, uint32_t size, uint8_t* p) {
       set(p, 128 + int(60 * std::sin(double(x) * 6.2832 / size)),
           128 + int(60 * std::cos(double(y) * 6.2832 / size)), 0);
     }},
    {"wood.jpg", true, DdsFormat::X8R8G8B8, 96, 64, 1,
     [](uint32_t x, uint32_t, uint32_t, uint8_t* p) {
       const int ring = int(x % 12);
       set(p, 140 + ring * 4, 90 + ring * 3, 50);
     }},
};

const cPackTexture kLightmaps[] = {
    {"zone01\\lightmap00.dds", false, DdsFormat::DXT1, 128, 128, 1,
     [](uint32_t x, uint32_t y, uint32_t size, uint8_t* p) {
       // Brightest at the top left: at 128 pixels v falls from 255 to 255 - 198 = 57 in the
       // opposite corner.
       const int v = 255 - int(200 * (x + y) / (2 * size));
       set(p, v, v, v);
     }},
    {"zone01\\lightmap01.jpg", true, DdsFormat::X8R8G8B8, 128, 128, 1,
     [](uint32_t x, uint32_t, uint32_t size, uint8_t* p) {
       const int v = 80 + int(175 * x / size);
       set(p, v, v, v);
     }},
};

// Smaller versions are painted afresh at their own size, not scaled down from the full picture.
// wood.jpg with divisor 4 becomes 24 x 16. The max keeps a side from reaching zero if a texture is
// smaller than the divisor.
ByteVector encode(const cPackTexture& texture, uint32_t divisor) {
  const uint32_t width = std::max(1u, texture.width / divisor);
  const uint32_t height = std::max(1u, texture.height / divisor);
  const cRgbaImage image = paint(width, height, texture.painter);
  return texture.jpeg ? imagewriters::encodeJpeg(image, 90)
                      : imagewriters::encodeDds(image, texture.format, texture.mipLevels);
}

// The placeholders: white, grey, black, a flat normal map and the magenta error checker.
void addPlaceholders(cDataSet& data) {
  auto plain = [&](const char* name, int r, int g, int b) {
    data.writeFile(name, imagewriters::encodeDds(
                             paint(8, 8, [=](uint32_t, uint32_t, uint32_t, uint8_t* p) { set(p, r, g, b); }),
                             DdsFormat::A8R8G8B8));
  };
  plain("fx\\white.dds", 255, 255, 255);
  plain("fx\\grey.dds", 128, 128, 128);
  plain("fx\\black.dds", 0, 0, 0);
  // Read as a normal, 128 is about zero and 255 is one, so this points straight out of the
  // surface.
  plain("fx\\def_norm.dds", 128, 128, 255);
  data.writeFile("fx\\error.dds",
                 imagewriters::encodeDds(paint(16, 16,
                                               [](uint32_t x, uint32_t y, uint32_t, uint8_t* p) {
                                                 const bool on = ((x / 4) + (y / 4)) % 2 == 0;
                                                 set(p, on ? 255 : 0, 0, on ? 255 : 0);
                                               }),
                                         DdsFormat::A8R8G8B8));
}

}  // namespace

void addTextureData(cDataSet& data) {
  for (int level = 0; level < 3; ++level) {
    // A detail level of 4 gives divisor 1, 2 gives 2 and 1 gives 4, so stone.dds comes out at 128,
    // 64 and 32 pixels. The division is in whole numbers, so a level must not be zero or above 4.
    // The same index picks the pack, which keeps picture size and pack together.
    const uint32_t divisor = 4 / static_cast<uint32_t>(cDataSet::kDetailLevels[level]);
    for (const cPackTexture& texture : kTextures)
      data.textures(level).addFile(texture.path, encode(texture, divisor));
    for (const cPackTexture& lightmap : kLightmaps)
      data.lightmaps(level).addFile(lightmap.path, encode(lightmap, divisor));
  }
  // The placeholders are loose files of one size, so they are written once, outside the loop over
  // the levels.
  addPlaceholders(data);
}
