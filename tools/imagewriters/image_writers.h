// Image file writers of the data generator: DDS in the uncompressed and block-compressed formats the client
// reads (with mip chains and cube maps), and baseline or progressive JPEG. They are separate code from the
// client's readers, so a mistake made in both shows up against the tests' expectations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagewriters {

// Straight (not premultiplied) 8-bit RGBA, bytes r, g, b, a per pixel, rows top to bottom.
struct cRgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;

  cRgbaImage() = default;
  cRgbaImage(uint32_t w, uint32_t h) : width(w), height(h), rgba(size_t(w) * h * 4) {}
  uint8_t* pixel(uint32_t x, uint32_t y) { return &rgba[(size_t(y) * width + x) * 4]; }
  const uint8_t* pixel(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

enum class DdsFormat {
  A8R8G8B8,
  X8R8G8B8,
  A8B8G8R8,
  X8B8G8R8,
  R8G8B8,
  R5G6B5,
  X1R5G5B5,
  A1R5G5B5,
  A4R4G4B4,
  X4R4G4B4,
  L8,
  A8,
  A8L8,
  V8U8,  // u = r - 128, v = g - 128
  DXT1,
  DXT2,
  DXT3,
  DXT4,
  DXT5,  // DXT1 uses its transparent mode for blocks with alpha below 128
};

// The next mip level: 2 x 2 box average, odd edges repeated, never below 1 x 1.
cRgbaImage halveImage(const cRgbaImage& image);

// A DDS file of one 2D image. mipLevels 0 writes the whole chain down to 1 x 1; the levels below the first
// are box-filtered from it. Empty on bad arguments (an empty image or a zero-sized one).
std::vector<uint8_t> encodeDds(const cRgbaImage& image, DdsFormat format, uint32_t mipLevels = 1);
// A cube-map DDS of six equal square faces in the order +X, -X, +Y, -Y, +Z, -Z, each with its mip chain.
std::vector<uint8_t> encodeDdsCube(const std::vector<cRgbaImage>& faces, DdsFormat format,
                                   uint32_t mipLevels = 1);

// JPEG of the image's colour (alpha is dropped); grey writes one luminance channel.
std::vector<uint8_t> encodeJpeg(const cRgbaImage& image, int quality = 90, bool progressive = false,
                                bool grey = false);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeDds(const std::string& path, const cRgbaImage& image, DdsFormat format, uint32_t mipLevels = 1);
bool writeJpeg(const std::string& path, const cRgbaImage& image, int quality = 90, bool progressive = false);

}  // namespace imagewriters
