// Image files and pixel formats behind the D3DX texture and surface functions, free of any device: reading
// DDS and JPEG files into levels of their own pixel format, converting between pixel formats and 32-bit ARGB,
// resampling, laying out a texture by D3DX's defaulting rules, and writing BMP, TGA and JPG files.
// Every reader takes outside bytes: it stays inside them and answers D3DXERR_INVALIDDATA for a bad file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3dx/d3dx9tex.h"

namespace d3dx {

// Larger images are refused: no Direct3D 9 texture can hold them, and a forged header must not make a reader
// allocate gigabytes.
inline constexpr uint32_t kMaxImageSide = 8192;

// One mip level in its pixel format: rows of pixels, or rows of 4 x 4 blocks for the DXT formats, top to
// bottom, `pitch` bytes apart.
struct cImageLevel {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;
  std::vector<uint8_t> bytes;
};

// A decoded file: the information D3DX reports for it, and the levels of its first (or only) 2D image.
struct cImageFile {
  D3DXIMAGE_INFO info{};
  std::vector<cImageLevel> levels;  // info.MipLevels levels in info.Format
};

HRESULT readImageInfo(const void* data, size_t size, D3DXIMAGE_INFO* info);
HRESULT readImage(const void* data, size_t size, cImageFile* image);

// Pixel formats this library reads, converts and writes.
bool isKnownFormat(D3DFORMAT format);
bool isBlockFormat(D3DFORMAT format);
bool formatHasAlpha(D3DFORMAT format);
uint32_t rowBytes(D3DFORMAT format, uint32_t width);   // bytes of one row (of blocks)
uint32_t rowCount(D3DFORMAT format, uint32_t height);  // rows (of blocks)
// A level of the given size in the format, filled with transparent black (zero, except DXT1's transparent
// block).
cImageLevel blankLevel(D3DFORMAT format, uint32_t width, uint32_t height);

// 32-bit ARGB (0xAARRGGBB) pixels, rows top to bottom, no padding.
struct cArgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;

  cArgbImage() = default;
  cArgbImage(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t(w) * h) {}
  uint32_t& at(uint32_t x, uint32_t y) { return pixels[size_t(y) * width + x]; }
  uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

// Any known format to ARGB. Formats without alpha read as opaque; DXT2 and DXT4 are un-premultiplied; the
// signed V8U8 reads biased by 128 into red and green, with blue 255.
cArgbImage decodeLevel(D3DFORMAT format, const uint8_t* bytes, uint32_t pitch, uint32_t width,
                       uint32_t height);
// ARGB to an uncompressed known format; false for the block formats.
bool encodeLevel(D3DFORMAT format, const cArgbImage& image, uint8_t* bytes, uint32_t pitch);

// Filter kinds of D3DX (the low byte of a D3DX_FILTER value).
enum class cFilter { None, Point, Linear, Triangle, Box };
cFilter filterKind(DWORD filter, bool forMips);  // D3DX_DEFAULT: triangle for images, box for mip levels
// A copy of `source` at the given size: with cFilter::None it sits at the top-left, cut where it is larger
// and padded with transparent black where it is smaller; the other kinds scale it (edges clamped).
cArgbImage resample(const cArgbImage& source, uint32_t width, uint32_t height, cFilter filter);

// A texture as D3DX makes it from a file.
struct cTextureLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t levels = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

struct cTextureRequest {
  UINT width = D3DX_DEFAULT;          // 0 or D3DX_DEFAULT: the file's size rounded up to powers of two;
  UINT height = D3DX_DEFAULT;         // D3DX_DEFAULT_NONPOW2: the file's size
  UINT mipLevels = D3DX_DEFAULT;      // 0 or D3DX_DEFAULT: the whole chain; D3DX_FROM_FILE: the file's levels
  D3DFORMAT format = D3DFMT_UNKNOWN;  // D3DFMT_UNKNOWN: the file's format
  DWORD filter = D3DX_DEFAULT;
  DWORD mipFilter = D3DX_DEFAULT;
  D3DCOLOR colorKey = 0;  // 0: none; else pixels of this ARGB value become transparent black
};

// Size, levels and format of the texture. `supported`, when given, says whether the device takes a texture
// format; an unsupported one falls back to A8R8G8B8 (with alpha) or X8R8G8B8. A block format that would need
// its blocks re-encoded (scaled, padded across a block, colour-keyed or mip-generated) falls back to A8R8G8B8
// too, so the image is never altered by a second compression.
cTextureLayout chooseLayout(const cImageFile& image, const cTextureRequest& request,
                            const std::function<bool(D3DFORMAT)>& supported = {});
// Every level of the layout, in its format.
std::vector<cImageLevel> buildLevels(const cImageFile& image, const cTextureRequest& request,
                                     const cTextureLayout& layout);
// The same, letting each of the file's levels go once it is read, so a large picture is not held twice.
std::vector<cImageLevel> buildLevels(cImageFile&& image, const cTextureRequest& request,
                                     const cTextureLayout& layout);

// Image files from ARGB pixels: BMP 24-bit; TGA 32-bit with alpha, else 24-bit; JPG (alpha dropped).
std::vector<uint8_t> encodeBmp(const cArgbImage& image);
std::vector<uint8_t> encodeTga(const cArgbImage& image, bool withAlpha);
std::vector<uint8_t> encodeJpg(const cArgbImage& image, int quality);

}  // namespace d3dx
