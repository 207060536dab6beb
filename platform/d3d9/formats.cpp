/*
 * Looks up a pixel format's storage facts in one constant table and derives row sizes, row counts
 * and mip counts from them. The entry findFormat returns is what formatPitch and formatRows take,
 * and the product of those two is a level's size in bytes. Entries live as long as the program, so
 * callers may keep the pointer.
 */
#include "platform/d3d9/formats.h"

#include <algorithm>
#include <iterator>

namespace d3d9_layer {

namespace {

constexpr cFormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, 0, true, false},  {D3DFMT_X8R8G8B8, 4, 0, true, false},
    {D3DFMT_A8B8G8R8, 4, 0, false, false}, {D3DFMT_X8B8G8R8, 4, 0, false, false},
    {D3DFMT_R5G6B5, 2, 0, false, false},   {D3DFMT_X1R5G5B5, 2, 0, false, false},
    {D3DFMT_A1R5G5B5, 2, 0, false, false}, {D3DFMT_A4R4G4B4, 2, 0, false, false},
    {D3DFMT_X4R4G4B4, 2, 0, false, false}, {D3DFMT_L8, 1, 0, false, false},
    {D3DFMT_A8, 1, 0, false, false},       {D3DFMT_A8L8, 2, 0, false, false},
    {D3DFMT_V8U8, 2, 0, false, false},     {D3DFMT_DXT1, 0, 8, false, false},
    {D3DFMT_DXT2, 0, 16, false, false},    {D3DFMT_DXT3, 0, 16, false, false},
    {D3DFMT_DXT4, 0, 16, false, false},    {D3DFMT_DXT5, 0, 16, false, false},
    {D3DFMT_D24X8, 4, 0, false, true},     {D3DFMT_D24S8, 4, 0, false, true},
};

}  // namespace

const cFormatInfo* findFormat(D3DFORMAT format) {
  const auto found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                  [format](const cFormatInfo& info) { return info.format == format; });
  return found == std::end(kFormats) ? nullptr : found;
}

UINT formatPitch(const cFormatInfo& info, UINT width) {
  // A partial block counts as a whole one: a DXT1 row 5 pixels wide takes (5 + 3) / 4 = 2 blocks,
  // 16 bytes.
  if (info.blockBytes) return std::max<UINT>(1, (width + 3) / 4) * info.blockBytes;
  return width * info.bytesPerPixel;
}

UINT formatRows(const cFormatInfo& info, UINT height) {
  return info.blockBytes ? std::max<UINT>(1, (height + 3) / 4) : height;
}

UINT fullMipCount(UINT width, UINT height) {
  UINT levels = 1;
  // For 256 x 64 the larger side halves eight times to reach 1, giving 9 levels.
  for (UINT extent = std::max(width, height); extent > 1; extent >>= 1) ++levels;
  return levels;
}

}  // namespace d3d9_layer
