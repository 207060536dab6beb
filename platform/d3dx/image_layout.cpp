// D3DX's rules for the texture made from a file: its size, levels and format, and the content of each level.
#include <algorithm>
#include <cstring>

#include "platform/d3dx/image_codec.h"

namespace d3dx {
namespace {

// Settles the size, level count and format of a texture made from an image file, then produces the
// bytes of each level. chooseLayout comes first, and its result goes to buildLevels together with
// the same image and request. build takes a level from the file where there is one, either copied
// unchanged or passed through ARGB pixels, and makes the others from the level above or leaves
// them blank. blocksFit ties the two steps together: it accepts a block format just when build can
// place the file's blocks without encoding.
uint32_t nextPowerOfTwo(uint32_t v) {
  uint32_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

uint32_t chainLength(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  // Each side halves, rounding down, and stops at 1 while the other goes on: 256x64 gives 9
  // levels, the last three being 4x1, 2x1 and 1x1.
  while (width > 1 || height > 1)
    width = std::max(1u, width / 2), height = std::max(1u, height / 2), ++levels;
  return levels;
}

// Zero and D3DX_DEFAULT round the file's side up to a power of two, so 300 becomes 512 and 256
// stays; D3DX_DEFAULT_NONPOW2 keeps 300.
uint32_t side(UINT requested, uint32_t fileSide) {
  if (requested == 0 || requested == D3DX_DEFAULT) return nextPowerOfTwo(fileSide);
  if (requested == D3DX_DEFAULT_NONPOW2) return fileSide;
  return requested;
}

uint32_t levelSide(uint32_t side, uint32_t level) { return std::max(1u, side >> level); }

// Whether the file's blocks can go into the texture unchanged: same size, or placed at the top-left where a
// smaller image ends on a block edge (a cut is always on one).
bool blocksFit(const cImageFile& image, const cTextureRequest& request, uint32_t width, uint32_t height,
               uint32_t levels) {
  // Keying changes single pixels, so the blocks would have to be decoded and encoded again.
  if (request.colorKey != 0) return false;
  const bool noFilter = filterKind(request.filter, false) == cFilter::None;
  for (uint32_t i = 0; i < levels; ++i) {
    const uint32_t w = levelSide(width, i), h = levelSide(height, i);
    if (i >= image.levels.size()) {
      // A level the file lacks would be filtered from the one above and then encoded. Without a
      // mip filter build leaves it blank, which needs no encoding.
      if (filterKind(request.mipFilter, true) != cFilter::None) return false;
      continue;
    }
    const cImageLevel& source = image.levels[i];
    if (source.width == w && source.height == h) continue;
    if (!noFilter) return false;
    // A source 6 wide in a level 8 wide ends inside its second block (6 % 4 is 2), so that block
    // would bring its padding columns into view.
    if (source.width < w && source.width % 4 != 0) return false;
    if (source.height < h && source.height % 4 != 0) return false;
  }
  return true;
}

void applyColourKey(cArgbImage& image, D3DCOLOR key) {
  if (key == 0) return;
  // The match is on the whole 32-bit value, alpha included: key 0xFF000000 clears opaque black but
  // not a half-transparent black.
  for (auto& pixel : image.pixels)
    if (pixel == key) pixel = 0;
}

cImageLevel encodeArgb(D3DFORMAT format, const cArgbImage& image) {
  cImageLevel level = blankLevel(format, image.width, image.height);
  encodeLevel(format, image, level.bytes.data(), level.pitch);
  return level;
}

}  // namespace

cTextureLayout chooseLayout(const cImageFile& image, const cTextureRequest& request,
                            const std::function<bool(D3DFORMAT)>& supported) {
  const D3DXIMAGE_INFO& info = image.info;
  cTextureLayout layout;
  layout.width = side(request.width, info.Width);
  layout.height = side(request.height, info.Height);
  const uint32_t fullChain = chainLength(layout.width, layout.height);
  if (request.mipLevels == D3DX_FROM_FILE)
    layout.levels = std::min<uint32_t>(uint32_t(image.levels.size()), fullChain);
  else if (request.mipLevels == 0 || request.mipLevels == D3DX_DEFAULT)
    layout.levels = fullChain;
  else
    layout.levels = std::min<uint32_t>(request.mipLevels, fullChain);
  // A file without levels combined with D3DX_FROM_FILE gives 0 above; a texture needs at least one
  // level.
  layout.levels = std::max(1u, layout.levels);

  D3DFORMAT format = request.format == D3DFMT_UNKNOWN ? info.Format : request.format;
  // Alpha is settled before the format can be replaced, so the fallback below keeps it. An unknown
  // requested format says nothing about alpha, so the file's own format decides.
  const bool alpha = isKnownFormat(format) ? formatHasAlpha(format) : formatHasAlpha(info.Format);
  bool usable = isKnownFormat(format);
  if (usable && isBlockFormat(format))  // blocks are never re-compressed
    usable = format == info.Format && blocksFit(image, request, layout.width, layout.height, layout.levels);
  // An empty supported function means that no format is ruled out here.
  if (usable && supported) usable = supported(format);
  if (!usable) {
    format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (supported && !supported(format)) format = D3DFMT_A8R8G8B8;
  }
  layout.format = format;
  return layout;
}

namespace {

// The file's levels are read from image; consumed, when given, is the same image, whose levels go once read.
std::vector<cImageLevel> build(const cImageFile& image, const cTextureRequest& request,
                               const cTextureLayout& layout, cImageFile* consumed) {
  const auto release = [consumed](uint32_t i) {
    // The swap gives the memory back at once, where clear() would keep the capacity. The level's
    // size and pitch stay readable.
    if (consumed) std::vector<uint8_t>().swap(consumed->levels[i].bytes);
  };
  std::vector<cImageLevel> levels;
  const cFilter filter = filterKind(request.filter, false), mipFilter = filterKind(request.mipFilter, true);
  const D3DFORMAT fileFormat = image.info.Format;
  for (uint32_t i = 0; i < layout.levels; ++i) {
    const uint32_t w = levelSide(layout.width, i), h = levelSide(layout.height, i);
    if (i < image.levels.size()) {
      const cImageLevel& source = image.levels[i];
      const bool sameSize = source.width == w && source.height == h;
      // Copying needs equal formats and no key, and either equal sizes or no filter, since an
      // unfiltered level is cropped or padded rather than scaled.
      if (fileFormat == layout.format && request.colorKey == 0 && (sameSize || filter == cFilter::None)) {
        // Straight copy into the top-left; the rest stays transparent black.
        cImageLevel level = blankLevel(layout.format, w, h);
        // Taking the smaller pitch and the smaller row count keeps the copy inside both buffers,
        // whichever of the two is larger.
        const uint32_t bytes = std::min(source.pitch, level.pitch);
        const uint32_t rows = std::min(rowCount(fileFormat, source.height), rowCount(fileFormat, h));
        for (uint32_t r = 0; r < rows; ++r)
          std::memcpy(&level.bytes[size_t(r) * level.pitch], &source.bytes[size_t(r) * source.pitch], bytes);
        release(i);
        levels.push_back(std::move(level));
        continue;
      }
      cArgbImage pixels =
          decodeLevel(fileFormat, source.bytes.data(), source.pitch, source.width, source.height);
      release(i);
      applyColourKey(pixels, request.colorKey);
      // At its own size a level is its pixels as they are: no resampled copy of a large picture is held.
      if (sameSize)
        levels.push_back(encodeArgb(layout.format, pixels));
      else
        levels.push_back(encodeArgb(layout.format, resample(pixels, w, h, filter)));
      continue;
    }
    // Without a level above there is nothing to shrink, so the first level of an image that has
    // none stays blank too.
    if (mipFilter == cFilter::None || levels.empty()) {
      levels.push_back(blankLevel(layout.format, w, h));
      continue;
    }
    const cImageLevel& above = levels.back();
    // The level above is decoded from its final bytes, so a colour key already applied there
    // carries down the chain. The pixels are a separate copy, as push_back may move the level they
    // came from.
    const cArgbImage pixels =
        decodeLevel(layout.format, above.bytes.data(), above.pitch, above.width, above.height);
    levels.push_back(encodeArgb(layout.format, resample(pixels, w, h, mipFilter)));
  }
  return levels;
}

}  // namespace

std::vector<cImageLevel> buildLevels(const cImageFile& image, const cTextureRequest& request,
                                     const cTextureLayout& layout) {
  return build(image, request, layout, nullptr);
}

std::vector<cImageLevel> buildLevels(cImageFile&& image, const cTextureRequest& request,
                                     const cTextureLayout& layout) {
  return build(image, request, layout, &image);
}

}  // namespace d3dx
