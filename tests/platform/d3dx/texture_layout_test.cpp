// D3DX's rules for a texture made from a file: power-of-two sizes, transparent-black padding without a
// filter, scaling with the default filter, mip levels from the file or made, and the format fallbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/platform/d3dx/image_fixtures.h"

namespace {

using namespace fixtures;

// Checks without a device how an image file becomes the levels of a texture. Encoded DDS or JPEG
// bytes are decoded, chooseLayout settles size, level count and format from the image and the
// request, and buildLevels then fills the bytes for that layout. The build helper runs these steps
// in order and checks the level sizes; the tests decode the levels and compare pixels. What a
// device supports is asked through a callback, and this one accepts whatever it is asked.
bool anyFormat(D3DFORMAT) { return true; }

// How the texture manager loads every file: default size, the file's levels and format, no filters.
d3dx::cTextureRequest fromFileUnfiltered() {
  d3dx::cTextureRequest request;
  request.mipLevels = D3DX_FROM_FILE;
  request.filter = D3DX_FILTER_NONE;
  request.mipFilter = D3DX_FILTER_NONE;
  return request;
}

// How the light set loads: default size and levels, A8R8G8B8, default filters.
d3dx::cTextureRequest defaultsAsArgb() {
  d3dx::cTextureRequest request;
  request.format = D3DFMT_A8R8G8B8;
  return request;
}

// Keeps the layout beside the levels because the bytes can't be decoded without its format.
struct cBuilt {
  d3dx::cTextureLayout layout;
  std::vector<d3dx::cImageLevel> levels;
};

// The layout must be complete before buildLevels runs, since it is an input there. Size mismatches
// are reported with EXPECT, so the caller still gets the result and goes on to its own checks.
cBuilt build(const std::vector<uint8_t>& file, const d3dx::cTextureRequest& request,
             const std::function<bool(D3DFORMAT)>& supported = anyFormat) {
  const auto image = readGood(file);
  cBuilt built;
  built.layout = d3dx::chooseLayout(image, request, supported);
  built.levels = d3dx::buildLevels(image, request, built.layout);
  EXPECT_EQ(built.levels.size(), built.layout.levels);
  for (uint32_t i = 0; i < built.levels.size(); ++i) {
    // Each side halves on its own and stops at 1: for 8 x 4 the last level is 8 >> 3 = 1 wide, and
    // 4 >> 3 = 0 is raised to 1.
    EXPECT_EQ(built.levels[i].width, std::max(1u, built.layout.width >> i));
    EXPECT_EQ(built.levels[i].height, std::max(1u, built.layout.height >> i));
  }
  return built;
}

// Red tells the column and green the row, so a shifted or swapped pixel shows. The formula stays
// within a byte up to index 6 (245); the tests with larger images compare against the decoded file
// instead.
cRgbaImage numbered(uint32_t width, uint32_t height) {
  return makeImage(width, height, [](uint32_t x, uint32_t y) {
    return cRgba{int(x * 40 + 5), int(y * 40 + 5), 99, 255};
  });
}

TEST(D3dxTextureLayout, WithoutAFilterTheImageSitsTopLeftOnTransparentBlack) {
  const cRgbaImage source = numbered(5, 3);
  const auto built = build(imagewriters::encodeDds(source, DdsFormat::A8R8G8B8), fromFileUnfiltered());
  EXPECT_EQ(built.layout.width, 8u);
  EXPECT_EQ(built.layout.height, 4u);
  EXPECT_EQ(built.layout.levels, 1u);
  EXPECT_EQ(built.layout.format, D3DFMT_A8R8G8B8);
  const auto pixels = decode(D3DFMT_A8R8G8B8, built.levels[0]);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 8; ++x) {
      // Pixel (4, 2) must be red 165, green 85, blue 99, while (5, 2) is already padding. Padding
      // is zero in alpha as well as in colour.
      const uint32_t want = x < 5 && y < 3 ? argb(255, int(x * 40 + 5), int(y * 40 + 5), 99) : 0;
      EXPECT_EQ(pixels.at(x, y), want) << x << "," << y;
    }
}

TEST(D3dxTextureLayout, JpegBackdropPadsToAPowerOfTwoWithBlackRows) {
  // As a 1024 x 768 loading picture becomes 1024 x 1024: the bottom rows are zero.
  const auto file = imagewriters::encodeJpeg(numbered(64, 24), 90);
  // JPEG loses detail, so the rows are compared with the decoded file and not with the generated
  // picture.
  const auto image = readGood(file);
  const auto built = build(file, fromFileUnfiltered());
  EXPECT_EQ(built.layout.width, 64u);
  EXPECT_EQ(built.layout.height, 32u);
  EXPECT_EQ(built.layout.format, D3DFMT_X8R8G8B8);
  const auto& level = built.levels[0];
  for (uint32_t y = 0; y < 32; ++y) {
    // The level is walked by its own pitch, the decoded image by 64 * 4 bytes a row.
    const uint8_t* row = &level.bytes[y * level.pitch];
    if (y < 24) {
      EXPECT_EQ(std::memcmp(row, &image.levels[0].bytes[y * 64 * 4], 64 * 4), 0) << "row " << y;
    } else {
      EXPECT_EQ(std::count(row, row + 64 * 4, 0), 64 * 4) << "row " << y;
    }
  }
}

TEST(D3dxTextureLayout, DefaultFilterScalesTheImageAndMakesTheChain) {
  // A red ramp 0, 50, ..., 250 across six columns, scaled to eight.
  const cRgbaImage source = makeImage(6, 3, [](uint32_t x, uint32_t) {
    return cRgba{int(x * 50), 0, 0, 255};
  });
  const auto built = build(imagewriters::encodeDds(source, DdsFormat::X8R8G8B8), defaultsAsArgb());
  EXPECT_EQ(built.layout.width, 8u);
  EXPECT_EQ(built.layout.height, 4u);
  EXPECT_EQ(built.layout.levels, 4u);  // 8 x 4, 4 x 2, 2 x 1, 1 x 1
  EXPECT_EQ(built.layout.format, D3DFMT_A8R8G8B8);
  const auto top = decode(D3DFMT_A8R8G8B8, built.levels[0]);
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      // The source format has no alpha, so its pixels must come out opaque; a zero here would be
      // padding.
      EXPECT_EQ(channel(top.at(x, y), 24), 255) << "no padding: " << x << "," << y;
      EXPECT_EQ(top.at(x, y), top.at(x, 0)) << "rows stay equal";
    }
    for (uint32_t x = 1; x < 8; ++x)
      EXPECT_GE(channel(top.at(x, y), 16), channel(top.at(x - 1, y), 16)) << "the ramp keeps rising at " << x;
  }
  // Bounds and not exact values, because the filter may mix neighbouring columns into the ends,
  // which are 0 and 250 in the source.
  EXPECT_LE(channel(top.at(0, 0), 16), 40);
  EXPECT_GE(channel(top.at(7, 0), 16), 210);
  const auto last = decode(D3DFMT_A8R8G8B8, built.levels[3]);
  // (0 + 50 + 100 + 150 + 200 + 250) / 6 = 125, with room for rounding through three reductions.
  EXPECT_NEAR(channel(last.at(0, 0), 16), 125, 12);  // the ramp's mean
}

TEST(D3dxTextureLayout, FileLevelsArePlacedLevelByLevel) {
  // 12 x 12 with its chain 12, 6, 3, 1 goes into 16, 8, 4, 2.
  const cRgbaImage source = solid(12, 12, {10, 200, 30, 255});
  const auto built = build(imagewriters::encodeDds(source, DdsFormat::A8R8G8B8, 0), fromFileUnfiltered());
  // Stops the test on a mismatch, since the loop below indexes four levels.
  ASSERT_EQ(built.layout.levels, 4u);
  const uint32_t fileSides[4] = {12, 6, 3, 1};
  for (uint32_t i = 0; i < 4; ++i) {
    const auto pixels = decode(D3DFMT_A8R8G8B8, built.levels[i]);
    for (uint32_t y = 0; y < pixels.height; ++y)
      for (uint32_t x = 0; x < pixels.width; ++x) {
        // Every level is padded by itself: level 2 has 3 x 3 pixels of colour in a 4 x 4 level.
        // Shrinking the padded top level instead would blend colour and padding at the edge.
        const bool inside = x < fileSides[i] && y < fileSides[i];
        EXPECT_EQ(pixels.at(x, y), inside ? argb(255, 10, 200, 30) : 0)
            << "level " << i << " " << x << "," << y;
      }
  }
}

TEST(D3dxTextureLayout, MipLevelCounts) {
  const auto file = imagewriters::encodeDds(solid(16, 4, {1, 2, 3, 255}), DdsFormat::A8R8G8B8, 2);
  const auto image = readGood(file);
  // The full chain of 16 x 4 is 16, 8, 4, 2, 1, hence 5 levels for 0 and D3DX_DEFAULT. The file
  // holds 2, a request for 3 is taken as it is, and 40 is cut to 5.
  struct {
    UINT requested;
    uint32_t levels;
  } cases[] = {{D3DX_FROM_FILE, 2}, {D3DX_DEFAULT, 5}, {0, 5}, {3, 3}, {40, 5}};
  for (const auto& c : cases) {
    d3dx::cTextureRequest request;
    request.mipLevels = c.requested;
    EXPECT_EQ(d3dx::chooseLayout(image, request, anyFormat).levels, c.levels) << c.requested;
  }
  // Made levels come from the level above with the mip filter; without one they stay transparent black.
  d3dx::cTextureRequest request;
  // Two levels come from the file, so levels 2 and 3 have to be made. In a single colour,
  // filtering can't change the value.
  request.mipLevels = 4;
  const auto made = build(file, request);
  EXPECT_EQ(decode(D3DFMT_A8R8G8B8, made.levels[3]).at(0, 0), argb(255, 1, 2, 3));
  request.mipFilter = D3DX_FILTER_NONE;
  const auto blank = build(file, request);
  EXPECT_EQ(decode(D3DFMT_A8R8G8B8, blank.levels[1]).at(0, 0), argb(255, 1, 2, 3));  // from the file
  EXPECT_EQ(decode(D3DFMT_A8R8G8B8, blank.levels[2]).at(0, 0), 0u);
}

TEST(D3dxTextureLayout, DxtBlocksAreKeptOnlyWhenTheyFitUnchanged) {
  const cRgbaImage red = solid(12, 12, {255, 0, 0, 255});
  // 12 ends on a block edge, so padding to 16 adds whole blocks. 6 ends in the middle of a block,
  // which would have to be encoded again, and scaling changes every block; both give A8R8G8B8.
  struct {
    const char* name;
    std::vector<uint8_t> file;
    d3dx::cTextureRequest request;
    uint32_t side;
    D3DFORMAT format;
  } cases[] = {
      {"same size", imagewriters::encodeDds(solid(8, 8, {255, 0, 0, 255}), DdsFormat::DXT1),
       fromFileUnfiltered(), 8, D3DFMT_DXT1},
      {"padded on block edges", imagewriters::encodeDds(red, DdsFormat::DXT1), fromFileUnfiltered(), 16,
       D3DFMT_DXT1},
      {"padded inside a block", imagewriters::encodeDds(solid(6, 6, {255, 0, 0, 255}), DdsFormat::DXT1),
       fromFileUnfiltered(), 8, D3DFMT_A8R8G8B8},
      {"scaled", imagewriters::encodeDds(red, DdsFormat::DXT5), d3dx::cTextureRequest{}, 16, D3DFMT_A8R8G8B8},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto built = build(c.file, c.request);
    EXPECT_EQ(built.layout.width, c.side);
    EXPECT_EQ(built.layout.format, c.format);
    const auto pixels = decode(built.layout.format, built.levels[0]);
    const uint32_t imageSide = readGood(c.file).info.Width;
    for (uint32_t y = 0; y < c.side; ++y)
      for (uint32_t x = 0; x < c.side; ++x) {
        const uint32_t got = pixels.at(x, y);
        // A scaled image covers the whole texture; an unfiltered one ends at the file's own width,
        // with zero alpha expected beyond it even in DXT1.
        const bool inside = c.request.filter != D3DX_FILTER_NONE || (x < imageSide && y < imageSide);
        EXPECT_EQ(got, inside ? argb(255, 255, 0, 0) : 0u) << x << "," << y;
      }
  }
  // Kept blocks are the file's own bytes.
  const auto file = imagewriters::encodeDds(numbered(8, 8), DdsFormat::DXT1);
  const auto built = build(file, fromFileUnfiltered());
  EXPECT_EQ(built.levels[0].bytes, readGood(file).levels[0].bytes);
}

TEST(D3dxTextureLayout, FormatsTheDeviceRefusesFallBackToArgb) {
  // Stands for a device without the two luminance formats.
  auto noLuminance = [](D3DFORMAT f) { return f != D3DFMT_L8 && f != D3DFMT_A8L8; };
  const cRgbaImage grey = solid(4, 4, {90, 90, 90, 200});
  // L8 has no alpha, so the written 200 is lost and the pixel is opaque; A8L8 keeps it. In four
  // bits 90 becomes 5 and 200 becomes 12, which widen to 5 * 17 = 85 and 12 * 17 = 204.
  struct {
    DdsFormat written;
    D3DFORMAT format;
    uint32_t pixel;
  } cases[] = {
      {DdsFormat::L8, D3DFMT_X8R8G8B8, argb(255, 90, 90, 90)},
      {DdsFormat::A8L8, D3DFMT_A8R8G8B8, argb(200, 90, 90, 90)},
      {DdsFormat::A4R4G4B4, D3DFMT_A4R4G4B4, argb(204, 85, 85, 85)},  // supported: kept
  };
  for (const auto& c : cases) {
    const auto built = build(imagewriters::encodeDds(grey, c.written), fromFileUnfiltered(), noLuminance);
    EXPECT_EQ(built.layout.format, c.format);
    EXPECT_EQ(decode(c.format, built.levels[0]).at(3, 3), c.pixel);
  }
  // D3DX_DEFAULT_NONPOW2 keeps the file's size.
  d3dx::cTextureRequest request = fromFileUnfiltered();
  // With the default size 5 x 3 would grow to 8 x 4, as in the first test.
  request.width = request.height = D3DX_DEFAULT_NONPOW2;
  const auto built = build(imagewriters::encodeDds(numbered(5, 3), DdsFormat::R5G6B5), request);
  EXPECT_EQ(built.layout.width, 5u);
  EXPECT_EQ(built.layout.height, 3u);
  EXPECT_EQ(built.layout.format, D3DFMT_R5G6B5);
}

TEST(D3dxTextureLayout, ColourKeyMakesMatchingPixelsTransparentBlack) {
  const cRgbaImage source = makeImage(4, 4, [](uint32_t x, uint32_t) {
    return x == 1 ? cRgba{255, 0, 255, 255} : cRgba{0, 255, 0, 255};
  });
  d3dx::cTextureRequest request = fromFileUnfiltered();
  // The key is a full ARGB value with opaque alpha, equal to the pixels of column 1.
  request.colorKey = argb(255, 255, 0, 255);
  const auto argbBuilt = build(imagewriters::encodeDds(source, DdsFormat::A8R8G8B8), request);
  const auto pixels = decode(D3DFMT_A8R8G8B8, argbBuilt.levels[0]);
  // The whole pixel is cleared, colour included, not just its alpha.
  EXPECT_EQ(pixels.at(1, 2), 0u);
  EXPECT_EQ(pixels.at(2, 2), argb(255, 0, 255, 0));
}

}  // namespace
