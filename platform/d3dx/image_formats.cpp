// Pixel formats: conversion to and from ARGB, DXT decoding, and resampling.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/d3dx/image_codec.h"

namespace d3dx {
namespace {

// Converts single pixels and whole levels between Direct3D formats and 32-bit ARGB, and scales
// ARGB images. A table of format traits drives the size calculations and decides whether a level
// is walked pixel by pixel or in 4 x 4 blocks. Block formats can be decoded but not encoded.
// Scaling first works out weighted source taps for each axis, then applies them across the rows
// and down the columns. Nothing here keeps state between calls.
struct cFormatTraits {
  D3DFORMAT format;
  uint32_t pixelBytes;  // 0 for the block formats
  uint32_t blockBytes;
  bool alpha;
};

// A format missing from this table counts as unknown: its rows are 0 bytes, it decodes to
// transparent black and encodeLevel refuses it. A new uncompressed format needs an entry here and
// a case in both decodePixel and encodePixel.
constexpr cFormatTraits kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, 0, true},  {D3DFMT_X8R8G8B8, 4, 0, false}, {D3DFMT_A8B8G8R8, 4, 0, true},
    {D3DFMT_X8B8G8R8, 4, 0, false}, {D3DFMT_R8G8B8, 3, 0, false},   {D3DFMT_R5G6B5, 2, 0, false},
    {D3DFMT_X1R5G5B5, 2, 0, false}, {D3DFMT_A1R5G5B5, 2, 0, true},  {D3DFMT_A4R4G4B4, 2, 0, true},
    {D3DFMT_X4R4G4B4, 2, 0, false}, {D3DFMT_L8, 1, 0, false},       {D3DFMT_A8, 1, 0, true},
    {D3DFMT_A8L8, 2, 0, true},      {D3DFMT_V8U8, 2, 0, false},     {D3DFMT_DXT1, 0, 8, true},
    {D3DFMT_DXT2, 0, 16, true},     {D3DFMT_DXT3, 0, 16, true},     {D3DFMT_DXT4, 0, 16, true},
    {D3DFMT_DXT5, 0, 16, true},
};

const cFormatTraits* traits(D3DFORMAT format) {
  for (const auto& entry : kFormats)
    if (entry.format == format) return &entry;
  return nullptr;
}

// Built from single bytes, so the pointer needs no alignment.
uint32_t read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t read32(const uint8_t* p) { return read16(p) | read16(p + 2) << 16; }

constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}
// The top bits are repeated in the low ones so that the range ends stay exact: 31 becomes 248 | 7
// = 255, and 16 becomes 128 | 4 = 132. A plain shift would leave white at 248.
constexpr uint32_t expand5(uint32_t v) { return v << 3 | v >> 2; }
constexpr uint32_t expand6(uint32_t v) { return v << 2 | v >> 4; }
// 8 bits to n bits, rounded.
constexpr uint32_t reduce(uint32_t v, uint32_t bits) { return (v * ((1u << bits) - 1) + 127) / 255; }

uint32_t decodePixel(D3DFORMAT format, const uint8_t* p) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return read32(p);
    // The X byte of a file can hold anything, so alpha is forced to 255.
    case D3DFMT_X8R8G8B8: return read32(p) | 0xFF000000u;
    case D3DFMT_A8B8G8R8: return argb(p[3], p[0], p[1], p[2]);
    case D3DFMT_X8B8G8R8: return argb(255, p[0], p[1], p[2]);
    case D3DFMT_R8G8B8: return argb(255, p[2], p[1], p[0]);
    case D3DFMT_R5G6B5: {
      const uint32_t v = read16(p);
      return argb(255, expand5(v >> 11), expand6((v >> 5) & 63), expand5(v & 31));
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
      const uint32_t v = read16(p);
      const uint32_t a = format == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 255 : 0;
      return argb(a, expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
      const uint32_t v = read16(p);
      // Multiplying by 17 repeats the four bits in both halves of the byte, so 15 gives 255 and 8
      // gives 136.
      const uint32_t a = format == D3DFMT_X4R4G4B4 ? 255 : (v >> 12) * 17;
      return argb(a, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
    }
    case D3DFMT_L8: return argb(255, p[0], p[0], p[0]);
    case D3DFMT_A8: return argb(p[0], 0, 0, 0);
    case D3DFMT_A8L8: return argb(p[1], p[0], p[0], p[0]);
    // Moves the signed range to 0..255: byte 0x80 (-128) reads as 0, 0 as 128 and 0x7F (127) as
    // 255. encodePixel subtracts the same 128.
    case D3DFMT_V8U8: return argb(255, uint8_t(p[0] + 128), uint8_t(p[1] + 128), 255);
    default: return 0;
  }
}

// Writes exactly the format's pixelBytes at p, lowest byte first, and nothing for a block or
// unknown format.
void encodePixel(D3DFORMAT format, uint32_t c, uint8_t* p) {
  const uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  auto put16 = [p](uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); };
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r),
      p[3] = uint8_t(format == D3DFMT_X8R8G8B8 ? 255 : a);
      break;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
      p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b),
      p[3] = uint8_t(format == D3DFMT_X8B8G8R8 ? 255 : a);
      break;
    case D3DFMT_R8G8B8: p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r); break;
    // reduce rounds to the nearest step: red 200 gives (200 * 31 + 127) / 255 = 24, which expand5
    // reads back as 198.
    case D3DFMT_R5G6B5: put16(reduce(r, 5) << 11 | reduce(g, 6) << 5 | reduce(b, 5)); break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      // The single alpha bit is set from 128 upward; lower alpha becomes fully transparent.
      put16((format == D3DFMT_X1R5G5B5 || a >= 128 ? 0x8000u : 0u) | reduce(r, 5) << 10 | reduce(g, 5) << 5 |
            reduce(b, 5));
      break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
      put16((format == D3DFMT_X4R4G4B4 ? 15u : reduce(a, 4)) << 12 | reduce(r, 4) << 8 | reduce(g, 4) << 4 |
            reduce(b, 4));
      break;
    // The weights add up to 256, so the shift by 8 keeps white at exactly 255, and the 128 rounds.
    case D3DFMT_L8: p[0] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8); break;
    case D3DFMT_A8: p[0] = uint8_t(a); break;
    case D3DFMT_A8L8: p[0] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8), p[1] = uint8_t(a); break;
    case D3DFMT_V8U8: p[0] = uint8_t(r - 128), p[1] = uint8_t(g - 128); break;
    default: break;
  }
}

// Colour part of a DXT block: four colours, or in DXT1's three-colour mode (colour0 <= colour1) three and
// transparent black.
void decodeColourBlock(const uint8_t* block, bool allowTransparent, uint32_t out[16]) {
  const uint32_t c0 = read16(block), c1 = read16(block + 2);
  uint32_t rgb[4][3];
  const uint32_t ends[2] = {c0, c1};
  for (int i = 0; i < 2; ++i) {
    rgb[i][0] = expand5(ends[i] >> 11);
    rgb[i][1] = expand6((ends[i] >> 5) & 63);
    rgb[i][2] = expand5(ends[i] & 31);
  }
  // The mode depends on the order of the raw 16-bit words, not on brightness. Formats with their
  // own alpha block pass false and so get four colours whatever the order.
  const bool threeColour = allowTransparent && c0 <= c1;
  for (int k = 0; k < 3; ++k) {
    if (threeColour) {
      rgb[2][k] = (rgb[0][k] + rgb[1][k]) / 2;
      rgb[3][k] = 0;
    } else {
      rgb[2][k] = (2 * rgb[0][k] + rgb[1][k]) / 3;
      rgb[3][k] = (rgb[0][k] + 2 * rgb[1][k]) / 3;
    }
  }
  // Two bits per pixel, lowest bits first, left to right and then top to bottom.
  const uint32_t indices = read32(block + 4);
  for (int i = 0; i < 16; ++i) {
    const uint32_t index = (indices >> (i * 2)) & 3;
    const uint32_t alpha = threeColour && index == 3 ? 0 : 255;
    out[i] = argb(alpha, rgb[index][0], rgb[index][1], rgb[index][2]);
  }
}

// Expands the 8-byte alpha block of DXT4 and DXT5: two end values, then sixteen 3-bit indices into
// a table of eight.
void decodeInterpolatedAlpha(const uint8_t* block, uint32_t alpha[16]) {
  const uint32_t a0 = block[0], a1 = block[1];
  uint32_t values[8] = {a0, a1};
  // The order of the ends picks the table. With 255 and 0 the six steps between run from 218 down
  // to 36. With 0 and 255 there are four steps, starting at 51, and indices 6 and 7 mean exactly 0
  // and 255.
  if (a0 > a1) {
    for (uint32_t i = 1; i < 7; ++i) values[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (uint32_t i = 1; i < 5; ++i) values[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    values[6] = 0;
    values[7] = 255;
  }
  // The indices cross byte borders (pixel 2 uses bits 6 to 8), so all 48 bits are gathered into
  // one word first.
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) alpha[i] = values[(bits >> (3 * i)) & 7];
}

void decodeBlock(D3DFORMAT format, const uint8_t* block, uint32_t out[16]) {
  if (format == D3DFMT_DXT1) {
    decodeColourBlock(block, true, out);
    return;
  }
  // Outside DXT1 a block is 16 bytes, with alpha in the first 8 and colour in the last 8.
  decodeColourBlock(block + 8, false, out);
  uint32_t alpha[16];
  if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
    // Four bits per pixel, the even pixel in the low half of each byte.
    for (int i = 0; i < 16; ++i) alpha[i] = ((block[i / 2] >> ((i & 1) * 4)) & 15) * 17;
  } else {
    decodeInterpolatedAlpha(block, alpha);
  }
  const bool premultiplied = format == D3DFMT_DXT2 || format == D3DFMT_DXT4;
  for (int i = 0; i < 16; ++i) {
    uint32_t r = (out[i] >> 16) & 255, g = (out[i] >> 8) & 255, b = out[i] & 255;
    // Alpha 0 is skipped because it would divide by zero. Otherwise red 64 at alpha 128 becomes
    // (64 * 255 + 64) / 128 = 128. A colour larger than its alpha would pass 255, hence the min.
    if (premultiplied && alpha[i] > 0) {
      r = std::min(255u, (r * 255 + alpha[i] / 2) / alpha[i]);
      g = std::min(255u, (g * 255 + alpha[i] / 2) / alpha[i]);
      b = std::min(255u, (b * 255 + alpha[i] / 2) / alpha[i]);
    }
    out[i] = argb(alpha[i], r, g, b);
  }
}

// Source taps of every destination pixel along one axis: destination i reads count[i] source pixels from
// first[i] on, with the weights from offset[i] on.
struct cAxisTaps {
  std::vector<uint32_t> first, count, offset;
  std::vector<float> weights;
};

// Both sizes must be above zero, which resample checks first. Each destination pixel ends up with
// at least one tap, and its weights add up to 1, so flat areas keep their value.
cAxisTaps axisTaps(uint32_t sourceSize, uint32_t size, cFilter filter) {
  cAxisTaps taps;
  const double scale = double(sourceSize) / size;
  std::vector<double> w;
  for (uint32_t i = 0; i < size; ++i) {
    // Shrinking 4 pixels to 2 has scale 2 and puts the centres at 1.0 and 3.0.
    const double centre = (i + 0.5) * scale;  // in source pixels, pixel s centred at s + 0.5
    w.clear();
    int first = 0;
    if (filter == cFilter::Box) {
      // The source pixels whose centres lie in the destination pixel's footprint.
      const double lo = i * scale, hi = (i + 1) * scale;
      // The footprint includes its low edge but not its high one, so neighbours never share a
      // source pixel: 4 to 2 takes pixels 0 and 1, then 2 and 3. When enlarging, a footprint can
      // hold no centre at all, and the nearest pixel is used below.
      first = int(std::ceil(lo - 0.5));
      for (int s = first; s + 0.5 < hi && s < int(sourceSize); ++s) w.push_back(1.0);
    } else if (filter != cFilter::Point) {
      // A tent of one source pixel (linear), or as wide as the footprint when shrinking (triangle).
      const double radius = filter == cFilter::Linear ? 1.0 : std::max(1.0, scale);
      first = std::max(0, int(std::floor(centre - radius)));
      const int last = std::min(int(sourceSize) - 1, int(std::ceil(centre + radius)));
      for (int s = first; s <= last; ++s)
        w.push_back(std::max(0.0, 1.0 - std::fabs(s + 0.5 - centre) / radius));
      while (!w.empty() && w.back() == 0.0) w.pop_back();
      while (!w.empty() && w.front() == 0.0) w.erase(w.begin()), ++first;
    }
    double sum = 0;
    for (double weight : w) sum += weight;
    taps.offset.push_back(uint32_t(taps.weights.size()));
    if (sum <= 0) {  // point filter, or no source centre in reach: the nearest pixel
      // The min keeps the index on the last pixel should the centre round up to the end.
      taps.first.push_back(std::min(sourceSize - 1, uint32_t(centre)));
      taps.count.push_back(1);
      taps.weights.push_back(1.0f);
      continue;
    }
    taps.first.push_back(uint32_t(first));
    taps.count.push_back(uint32_t(w.size()));
    for (double weight : w) taps.weights.push_back(float(weight / sum));
  }
  return taps;
}

}  // namespace

bool isKnownFormat(D3DFORMAT format) { return traits(format) != nullptr; }
bool isBlockFormat(D3DFORMAT format) {
  const auto* t = traits(format);
  return t && t->blockBytes != 0;
}
bool formatHasAlpha(D3DFORMAT format) {
  const auto* t = traits(format);
  return t && t->alpha;
}

uint32_t rowBytes(D3DFORMAT format, uint32_t width) {
  const auto* t = traits(format);
  if (!t) return 0;
  // A partly covered block is stored whole: DXT1 at width 5 needs 2 blocks, 16 bytes. Even width 0
  // counts as one block.
  return t->blockBytes ? std::max(1u, (width + 3) / 4) * t->blockBytes : width * t->pixelBytes;
}

// Has to round like rowBytes, since a level's byte size is the pitch times this count.
uint32_t rowCount(D3DFORMAT format, uint32_t height) {
  return isBlockFormat(format) ? std::max(1u, (height + 3) / 4) : height;
}

cImageLevel blankLevel(D3DFORMAT format, uint32_t width, uint32_t height) {
  cImageLevel level;
  level.width = width;
  level.height = height;
  level.pitch = rowBytes(format, width);
  level.bytes.assign(size_t(level.pitch) * rowCount(format, height), 0);
  // All-zero DXT1 bytes would pick index 0, which is opaque black. The other block formats carry
  // alpha of their own, so zeros are already transparent there.
  if (format == D3DFMT_DXT1)  // three-colour mode, every index 3: transparent black
    for (size_t i = 0; i < level.bytes.size(); i += 8) std::memset(&level.bytes[i + 4], 0xFF, 4);
  return level;
}

// The caller must provide pitch bytes for every row that rowCount gives, because nothing here
// checks the length.
cArgbImage decodeLevel(D3DFORMAT format, const uint8_t* bytes, uint32_t pitch, uint32_t width,
                       uint32_t height) {
  cArgbImage image(width, height);
  const auto* t = traits(format);
  if (!t) return image;
  if (t->blockBytes) {
    uint32_t block[16];
    for (uint32_t by = 0; by < height; by += 4) {
      // For block formats the pitch spans a row of blocks, which is four pixel rows.
      const uint8_t* row = bytes + size_t(by / 4) * pitch;
      for (uint32_t bx = 0; bx < width; bx += 4) {
        decodeBlock(format, row + (bx / 4) * t->blockBytes, block);
        for (uint32_t i = 0; i < 16; ++i) {
          const uint32_t x = bx + i % 4, y = by + i / 4;
          // Blocks at the right and bottom can reach past the image: a 5 x 5 level decodes four
          // blocks and drops the pixels outside.
          if (x < width && y < height) image.at(x, y) = block[i];
        }
      }
    }
    return image;
  }
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = bytes + size_t(y) * pitch;
    for (uint32_t x = 0; x < width; ++x) image.at(x, y) = decodePixel(format, row + x * t->pixelBytes);
  }
  return image;
}

// Writes only the pixels, so any bytes between the end of a row and the pitch keep their content.
// A refused format leaves the buffer untouched.
bool encodeLevel(D3DFORMAT format, const cArgbImage& image, uint8_t* bytes, uint32_t pitch) {
  const auto* t = traits(format);
  if (!t || t->blockBytes) return false;
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* row = bytes + size_t(y) * pitch;
    for (uint32_t x = 0; x < image.width; ++x) encodePixel(format, image.at(x, y), row + x * t->pixelBytes);
  }
  return true;
}

cFilter filterKind(DWORD filter, bool forMips) {
  // Tested before masking, because D3DX_DEFAULT's low byte is 0xFF and would end up as the
  // triangle filter for mip levels too. Flags above the low byte, such as D3DX_FILTER_DITHER, have
  // no effect.
  if (filter == D3DX_DEFAULT) return forMips ? cFilter::Box : cFilter::Triangle;
  switch (filter & 0xFF) {
    case D3DX_FILTER_NONE: return cFilter::None;
    case D3DX_FILTER_POINT: return cFilter::Point;
    case D3DX_FILTER_LINEAR: return cFilter::Linear;
    case D3DX_FILTER_BOX: return cFilter::Box;
    default: return cFilter::Triangle;
  }
}

cArgbImage resample(const cArgbImage& source, uint32_t width, uint32_t height, cFilter filter) {
  cArgbImage out(width, height);
  if (source.width == 0 || source.height == 0 || width == 0 || height == 0) return out;
  // Equal sizes are copied exactly whatever the filter, so no rounding creeps in. With no filter,
  // a 3 x 3 source in a 4 x 4 result leaves the last column and row at zero.
  if (filter == cFilter::None || (source.width == width && source.height == height)) {
    const uint32_t w = std::min(width, source.width), h = std::min(height, source.height);
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(&out.at(0, y), &source.pixels[size_t(y) * source.width], w * sizeof(uint32_t));
    return out;
  }
  // Separable, in floats (b, g, r, a per pixel): across each source row, then down each column.
  const cAxisTaps columns = axisTaps(source.width, width, filter),
                  rows = axisTaps(source.height, height, filter);
  // Every element is written before it is read, so the buffers are left uninitialised.
  std::unique_ptr<float[]> unpacked(new float[source.pixels.size() * 4]);
  for (size_t i = 0; i < source.pixels.size(); ++i) {
    const uint32_t c = source.pixels[i];
    unpacked[i * 4 + 0] = float(c & 255);
    unpacked[i * 4 + 1] = float((c >> 8) & 255);
    unpacked[i * 4 + 2] = float((c >> 16) & 255);
    unpacked[i * 4 + 3] = float(c >> 24);
  }
  // Holds the image at its new width but still the old height; the second pass reduces or
  // stretches the height.
  std::unique_ptr<float[]> across(new float[size_t(width) * source.height * 4]);
  for (uint32_t y = 0; y < source.height; ++y) {
    const float* row = &unpacked[size_t(y) * source.width * 4];
    float* target = &across[size_t(y) * width * 4];
    for (uint32_t x = 0; x < width; ++x) {
      const float* weights = &columns.weights[columns.offset[x]];
      const float* p = row + size_t(columns.first[x]) * 4;
      float sum[4] = {};
      for (uint32_t k = 0; k < columns.count[x]; ++k)
        for (int ch = 0; ch < 4; ++ch) sum[ch] += weights[k] * p[k * 4 + ch];
      std::memcpy(target + size_t(x) * 4, sum, sizeof(sum));
    }
  }
  // The downward pass adds up a whole output row at once, reading the intermediate image along its
  // rows instead of jumping down each column.
  std::vector<float> line(size_t(width) * 4);
  for (uint32_t y = 0; y < height; ++y) {
    std::fill(line.begin(), line.end(), 0.0f);
    const float* weights = &rows.weights[rows.offset[y]];
    // __restrict promises that the sums and the source rows do not overlap, which holds because
    // they are separate allocations.
    float* __restrict sum = line.data();
    for (uint32_t k = 0; k < rows.count[y]; ++k) {
      const float* __restrict p = &across[size_t(rows.first[y] + k) * width * 4];
      const float weight = weights[k];
      for (size_t i = 0; i < line.size(); ++i) sum[i] += weight * p[i];
    }
    // Clamping before adding the half keeps the result within 0..255, so a channel cannot spill
    // into its neighbour when they are shifted together.
    auto pack = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    for (uint32_t x = 0; x < width; ++x) {
      const float* v = sum + size_t(x) * 4;
      out.at(x, y) = pack(v[0]) | pack(v[1]) << 8 | pack(v[2]) << 16 | pack(v[3]) << 24;
    }
  }
  return out;
}

}  // namespace d3dx
