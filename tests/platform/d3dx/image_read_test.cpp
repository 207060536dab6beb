// Reading DDS and JPEG files: every pixel format, mip chains, cube maps, DXT blocks, and bad files refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/platform/d3dx/image_fixtures.h"

namespace {

using namespace fixtures;

// The pixel a format keeps of straight RGBA, as ARGB: what a reader must give back.
struct cFormatCase {
  // The format handed to the writer, and below it the Direct3D format the reader must report for
  // the same file.
  DdsFormat written;
  D3DFORMAT read;
  // Largest absolute difference allowed in red, green and blue; alpha has its own limit because
  // many formats store it with a different precision.
  int colourTolerance;
  int alphaTolerance;
  // Takes four bytes in R, G, B, A order, as cRgbaImage::pixel points to them.
  uint32_t (*expected)(const uint8_t* rgba);
};

// The weights add up to 256, so the shift by 8 divides by their sum and the 128 rounds to nearest:
// white gives (255 * 256 + 128) >> 8 = 255. Luminance formats are compared with zero tolerance, so
// this must match the writer's rounding exactly.
int luma(const uint8_t* p) { return (p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8; }
uint32_t keepAll(const uint8_t* p) { return argb(p[3], p[0], p[1], p[2]); }
uint32_t opaque(const uint8_t* p) { return argb(255, p[0], p[1], p[2]); }
// The threshold is 128: the gradient's visible pixels have alpha 143 or more and become 255, its
// transparent ones stay 0.
uint32_t oneBitAlpha(const uint8_t* p) { return argb(p[3] >= 128 ? 255 : 0, p[0], p[1], p[2]); }
uint32_t luminance(const uint8_t* p) { return argb(255, luma(p), luma(p), luma(p)); }
uint32_t luminanceAlpha(const uint8_t* p) { return argb(p[3], luma(p), luma(p), luma(p)); }
// A format without colour reads back as black, with only the alpha kept.
uint32_t alphaOnly(const uint8_t* p) { return argb(p[3], 0, 0, 0); }
// The two stored components come back unchanged in red and green; blue and alpha, which the format
// does not hold, read as 255.
uint32_t bump(const uint8_t* p) { return argb(255, p[0], p[1], 255); }

// Tolerances follow the stored precision. Eight-bit channels must match exactly, five-bit ones are
// about 255 / 31 = 8 apart, and four-bit ones 255 / 15 = 17 apart. DXT colour gets 24 because the
// 16 pixels of a block share one palette lying on a line between two endpoints, while the gradient
// varies red and green independently. A new format needs one row here and an expected function.
const cFormatCase kFormats[] = {
    {DdsFormat::A8R8G8B8, D3DFMT_A8R8G8B8, 0, 0, keepAll},
    {DdsFormat::X8R8G8B8, D3DFMT_X8R8G8B8, 0, 0, opaque},
    {DdsFormat::A8B8G8R8, D3DFMT_A8B8G8R8, 0, 0, keepAll},
    {DdsFormat::X8B8G8R8, D3DFMT_X8B8G8R8, 0, 0, opaque},
    {DdsFormat::R8G8B8, D3DFMT_R8G8B8, 0, 0, opaque},
    {DdsFormat::R5G6B5, D3DFMT_R5G6B5, 8, 0, opaque},
    {DdsFormat::X1R5G5B5, D3DFMT_X1R5G5B5, 8, 0, opaque},
    {DdsFormat::A1R5G5B5, D3DFMT_A1R5G5B5, 8, 0, oneBitAlpha},
    {DdsFormat::A4R4G4B4, D3DFMT_A4R4G4B4, 17, 17, keepAll},
    {DdsFormat::X4R4G4B4, D3DFMT_X4R4G4B4, 17, 0, opaque},
    {DdsFormat::L8, D3DFMT_L8, 0, 0, luminance},
    {DdsFormat::A8, D3DFMT_A8, 0, 0, alphaOnly},
    {DdsFormat::A8L8, D3DFMT_A8L8, 0, 0, luminanceAlpha},
    {DdsFormat::V8U8, D3DFMT_V8U8, 0, 0, bump},
    {DdsFormat::DXT1, D3DFMT_DXT1, 24, 0, oneBitAlpha},
    {DdsFormat::DXT2, D3DFMT_DXT2, 24, 17, keepAll},
    {DdsFormat::DXT3, D3DFMT_DXT3, 24, 17, keepAll},
    {DdsFormat::DXT4, D3DFMT_DXT4, 24, 16, keepAll},
    {DdsFormat::DXT5, D3DFMT_DXT5, 24, 16, keepAll},
};

// Red across, green down, a corner of transparent pixels and falling alpha elsewhere.
cRgbaImage gradient(uint32_t width, uint32_t height) {
  return makeImage(width, height, [](uint32_t x, uint32_t y) {
    // At 8 x 8 the largest colour value is 40 + 10 * 7 = 110 and the lowest visible alpha 255 - 8
    // * 14 = 143. The transparent pixels are (0,0), (1,0) and (0,1), and they keep a colour. In
    // larger images the sums pass 255 and wrap, which matters only to tests that compare pixels.
    return cRgba{int(40 + 10 * x), int(40 + 10 * y), 128, x + y < 2 ? 0 : int(255 - 8 * (x + y))};
  });
}

TEST(D3dxImageRead, EveryDdsFormatReadsBackItsPixels) {
  const cRgbaImage source = gradient(8, 8);
  for (const auto& c : kFormats) {
    SCOPED_TRACE(testing::Message() << "format " << int(c.written));
    const auto bytes = imagewriters::encodeDds(source, c.written);
    // The info-only reader is checked first, then the full reader on the same bytes, so both paths
    // have to accept each format.
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(d3dx::readImageInfo(bytes.data(), bytes.size(), &info), S_OK);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Height, 8u);
    EXPECT_EQ(info.Depth, 1u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, c.read);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);

    const auto image = readGood(bytes);
    ASSERT_EQ(image.levels.size(), 1u);
    const auto pixels = decode(c.read, image.levels[0]);
    // Only block formats skip the colour check for transparent pixels; A8R8G8B8, A1R5G5B5 and the
    // like must still return the colour stored under zero alpha.
    const bool block = d3dx::isBlockFormat(c.read);
    for (uint32_t y = 0; y < 8; ++y)
      for (uint32_t x = 0; x < 8; ++x) {
        const uint32_t want = c.expected(source.pixel(x, y)), got = pixels.at(x, y);
        SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
        EXPECT_NEAR(channel(got, 24), channel(want, 24), c.alphaTolerance);
        if (block && channel(want, 24) == 0) continue;  // a transparent pixel's colour is not kept
        EXPECT_NEAR(channel(got, 16), channel(want, 16), c.colourTolerance);
        EXPECT_NEAR(channel(got, 8), channel(want, 8), c.colourTolerance);
        EXPECT_NEAR(channel(got, 0), channel(want, 0), c.colourTolerance);
      }
  }
}

TEST(D3dxImageRead, MipChainsKeepEveryLevel) {
  // Left half red, right half blue: the 1 x 1 level is their average.
  const cRgbaImage source = makeImage(16, 8, [](uint32_t x, uint32_t) {
    return x < 8 ? cRgba{255, 0, 0, 255} : cRgba{0, 0, 255, 255};
  });
  // These cover four-byte pixels, three-byte pixels, 8-byte blocks and 16-byte blocks. In the DXT
  // chains the levels smaller than 4 x 4 still occupy a whole block, so a size computed from
  // pixels alone would go wrong there.
  for (DdsFormat format : {DdsFormat::A8R8G8B8, DdsFormat::R8G8B8, DdsFormat::DXT1, DdsFormat::DXT5}) {
    SCOPED_TRACE(testing::Message() << "format " << int(format));
    // A level count of 0 asks the writer for the full chain down to 1 x 1.
    const auto bytes = imagewriters::encodeDds(source, format, 0);
    const auto image = readGood(bytes);
    ASSERT_EQ(image.info.MipLevels, 5u);
    ASSERT_EQ(image.levels.size(), 5u);
    // Each side halves and stops at 1, so the 2 x 1 level is followed by 1 x 1.
    const uint32_t sizes[5][2] = {{16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(image.levels[i].width, sizes[i][0]);
      EXPECT_EQ(image.levels[i].height, sizes[i][1]);
    }
    // Level 2 is 4 x 2, and its opposite corners still lie wholly inside the red and the blue
    // half.
    const auto level2 = decode(image.info.Format, image.levels[2]);
    EXPECT_NEAR(channel(level2.at(0, 0), 16), 255, 8);
    EXPECT_NEAR(channel(level2.at(3, 1), 0), 255, 8);
    const auto last = decode(image.info.Format, image.levels[4]);
    EXPECT_NEAR(channel(last.at(0, 0), 16), 128, 8);
    EXPECT_NEAR(channel(last.at(0, 0), 0), 128, 8);
    // One byte fewer than the chain needs is a bad file.
    D3DXIMAGE_INFO info;
    EXPECT_EQ(d3dx::readImageInfo(bytes.data(), bytes.size() - 1, &info), D3DXERR_INVALIDDATA);
  }
}

TEST(D3dxImageRead, CubeMapGivesItsFirstFace) {
  std::vector<cRgbaImage> faces;
  const cRgba colours[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                            {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
  for (const auto& c : colours) faces.push_back(solid(8, 8, c));
  for (DdsFormat format : {DdsFormat::X8R8G8B8, DdsFormat::DXT1}) {
    // Two levels per face, 8 x 8 and 4 x 4. The six faces differ in colour, so a level taken from
    // any face but the first shows up. Pure red is exact in five bits, which lets the DXT1 case
    // use equality too.
    const auto bytes = imagewriters::encodeDdsCube(faces, format, 2);
    const auto image = readGood(bytes);
    EXPECT_EQ(image.info.ResourceType, D3DRTYPE_CUBETEXTURE);
    ASSERT_EQ(image.levels.size(), 2u);
    for (const auto& level : image.levels) {
      const auto pixels = decode(image.info.Format, level);
      for (uint32_t pixel : pixels.pixels) EXPECT_EQ(pixel, argb(255, 255, 0, 0));
    }
  }
}

// One DXT block decoded by hand: endpoints red 0xF800 and blue 0x001F, colour indices 0, 1, 2, 3 repeating.
std::vector<uint8_t> colourBlock(uint16_t c0, uint16_t c1, uint8_t indexByte) {
  // Endpoints are stored low byte first, then one index byte for each row of four pixels. The
  // lowest two bits belong to the leftmost pixel, so 0xE4 gives columns 0 to 3 the indices 0, 1,
  // 2, 3, and pixel 7 uses index 3.
  return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8),
          indexByte,   indexByte,        indexByte,   indexByte};
}

std::vector<uint8_t> interpolatedAlpha(uint8_t a0, uint8_t a1) {  // indices i mod 8 for pixel i
  uint64_t bits = 0;
  // Sixteen three-bit indices fill 48 bits, pixel 0 lowest, which is why six bytes follow the two
  // endpoints.
  for (int i = 0; i < 16; ++i) bits |= uint64_t(i % 8) << (3 * i);
  std::vector<uint8_t> block = {a0, a1};
  for (int i = 0; i < 6; ++i) block.push_back(uint8_t(bits >> (8 * i)));
  return block;
}

// The order matters: in the 16-byte DXT blocks the 8 alpha bytes come before the 8 colour bytes.
std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

uint32_t decodeBlockPixel(D3DFORMAT format, const std::vector<uint8_t>& block, int pixel) {
  // A 4 x 4 image is a single row of one block, so the pitch equals the block's size, 8 or 16
  // bytes.
  const auto image = d3dx::decodeLevel(format, block.data(), uint32_t(block.size()), 4, 4);
  return image.at(pixel % 4, pixel / 4);
}

// Interpolated values truncate. With red first, index 2 is two thirds red and one third blue,
// (170, 0, 85); in three-colour mode it is the half-way mix, 255 / 2 = 127. Alpha with endpoints
// 255 and 0 gives (6 * 255 + 0) / 7 = 218 at index 2, and with 0 and 255 gives (3 * 0 + 2 * 255) /
// 5 = 102 at index 3. Comparison is exact, so a decoder that rounds differently fails here.
TEST(D3dxImageRead, DxtBlocksDecodeToTheirPalettes) {
  const uint16_t red = 0xF800, blue = 0x001F, white = 0xFFFF;
  const auto fourColour = colourBlock(red, blue, 0xE4);   // red > blue: four colours
  const auto threeColour = colourBlock(blue, red, 0xE4);  // blue <= red: three colours and transparent
  struct {
    D3DFORMAT format;
    std::vector<uint8_t> block;
    int pixel;
    uint32_t expected;
  } cases[] = {
      {D3DFMT_DXT1, fourColour, 0, argb(255, 255, 0, 0)},
      {D3DFMT_DXT1, fourColour, 1, argb(255, 0, 0, 255)},
      {D3DFMT_DXT1, fourColour, 2, argb(255, 170, 0, 85)},
      {D3DFMT_DXT1, fourColour, 7, argb(255, 85, 0, 170)},
      {D3DFMT_DXT1, threeColour, 6, argb(255, 127, 0, 127)},
      {D3DFMT_DXT1, threeColour, 15, argb(0, 0, 0, 0)},
      // DXT3: explicit alpha nibbles i for pixel i; its colour block is always four-colour.
      {D3DFMT_DXT3, concat({0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}, threeColour), 3,
       argb(51, 170, 0, 85)},
      {D3DFMT_DXT3, concat({0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}, threeColour), 14,
       argb(238, 85, 0, 170)},
      // DXT5 with a0 > a1: eight interpolated values; with a0 <= a1: six, then 0 and 255.
      {D3DFMT_DXT5, concat(interpolatedAlpha(255, 0), colourBlock(white, white, 0)), 2,
       argb(218, 255, 255, 255)},
      {D3DFMT_DXT5, concat(interpolatedAlpha(255, 0), colourBlock(white, white, 0)), 15,
       argb(36, 255, 255, 255)},
      {D3DFMT_DXT5, concat(interpolatedAlpha(0, 255), colourBlock(white, white, 0)), 3,
       argb(102, 255, 255, 255)},
      {D3DFMT_DXT5, concat(interpolatedAlpha(0, 255), colourBlock(white, white, 0)), 6,
       argb(0, 255, 255, 255)},
      {D3DFMT_DXT5, concat(interpolatedAlpha(0, 255), colourBlock(white, white, 0)), 7,
       argb(255, 255, 255, 255)},
      // DXT2 is premultiplied: alpha 8 x 17 = 136 over the colour (132, 130, 132) reads as (248, 244, 248).
      {D3DFMT_DXT2, concat(std::vector<uint8_t>(8, 0x88), colourBlock(0x8410, 0x8410, 0)), 5,
       argb(136, 248, 244, 248)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decodeBlockPixel(c.format, c.block, c.pixel), c.expected)
        << "format " << std::hex << c.format << " pixel " << std::dec << c.pixel;
}

TEST(D3dxImageRead, JpegBaselineProgressiveAndGrey) {
  // Odd sizes, so a pitch mistake shows.
  const cRgbaImage source = makeImage(37, 23, [](uint32_t x, uint32_t y) {
    // Every channel stays in range at this size: red ends at 200, green at 206 and blue at 92.
    return cRgba{int(20 + 5 * x), int(30 + 8 * y), int(200 - 3 * x), 255};
  });
  struct {
    bool progressive, grey;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "progressive " << c.progressive << " grey " << c.grey);
    const auto bytes = imagewriters::encodeJpeg(source, 95, c.progressive, c.grey);
    const auto image = readGood(bytes);
    EXPECT_EQ(image.info.Width, 37u);
    EXPECT_EQ(image.info.Height, 23u);
    EXPECT_EQ(image.info.MipLevels, 1u);
    EXPECT_EQ(image.info.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(image.info.ImageFileFormat, D3DXIFF_JPG);
    ASSERT_EQ(image.levels.size(), 1u);
    // Rows are packed with no padding, which the byte index below relies on.
    ASSERT_EQ(image.levels[0].pitch, 37u * 4);
    const auto pixels = decode(D3DFMT_X8R8G8B8, image.levels[0]);
    for (uint32_t y = 0; y < 23; ++y)
      for (uint32_t x = 0; x < 37; ++x) {
        const uint8_t* p = source.pixel(x, y);
        const uint32_t want = c.grey ? luminance(p) : opaque(p), got = pixels.at(x, y);
        // The unused fourth byte must be filled with 255. It is checked in the raw level because
        // decoding an X8 format yields opaque alpha whatever the byte holds.
        EXPECT_EQ(image.levels[0].bytes[(y * 37 + x) * 4 + 3], 255);
        // JPEG is lossy even at quality 95, so colours are compared within 10.
        EXPECT_NEAR(channel(got, 16), channel(want, 16), 10) << x << "," << y;
        EXPECT_NEAR(channel(got, 8), channel(want, 8), 10) << x << "," << y;
        EXPECT_NEAR(channel(got, 0), channel(want, 0), 10) << x << "," << y;
      }
  }
}

// Writes a little-endian word into a copy of a file.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
  // The offset must leave four bytes before the end, as nothing checks it. The vector is passed by
  // value, so the same good file can be patched again for another case.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
  return bytes;
}

std::vector<uint8_t> cut(const std::vector<uint8_t>& bytes, size_t size) {
  // A size beyond the end returns the whole file rather than reading past it.
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(size, bytes.size()));
}

TEST(D3dxImageRead, BadFilesAreRefused) {
  // The full chain of an 8 x 8 image has four levels, so the nine levels patched in below are too
  // many.
  const auto dds = imagewriters::encodeDds(gradient(8, 8), DdsFormat::A8R8G8B8, 0);
  const auto dxt = imagewriters::encodeDds(gradient(8, 8), DdsFormat::DXT1);
  const auto jpeg = imagewriters::encodeJpeg(gradient(32, 32), 90, false);
  const auto progressive = imagewriters::encodeJpeg(gradient(32, 32), 90, true);
  std::vector<uint8_t> garbage = jpeg;
  // The first 200 bytes and the last two stay as written, so the file still starts and ends like a
  // JPEG.
  for (size_t i = 200; i < garbage.size() - 2; ++i) garbage[i] = uint8_t(i * 7);

  // Each case damages one thing in a file that otherwise reads well, apart from the first two,
  // which were never images. A DDS header takes 128 bytes with its magic, so a cut to 127 is one
  // byte short. The patch offsets count from the start of the file, magic included: 12 is the
  // height, 16 the width, 28 the level count, 84 the four-character code, 92 the red mask and 112
  // the cube and volume flags.
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"unknown content", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
      {"DDS header cut", cut(dds, 127)},
      {"DDS data cut", cut(dds, dds.size() - 1)},
      {"DXT data cut", cut(dxt, dxt.size() - 8)},
      {"header size", patched(dds, 4, 100)},
      {"pixel format size", patched(dds, 76, 0)},
      {"zero width", patched(dds, 16, 0)},
      {"huge height", patched(dds, 12, 100000)},
      {"more levels than the chain", patched(dds, 28, 9)},
      {"volume", patched(dds, 112, 0x200000)},
      {"cube of unequal sides", patched(patched(dds, 112, 0xFE00), 16, 4)},
      {"unknown four-character code", patched(dxt, 84, 0x32495441)},
      {"unknown masks", patched(dds, 92, 0x00FFF000)},
      {"JPEG cut after the header", cut(jpeg, jpeg.size() / 2)},
      {"progressive JPEG cut", cut(progressive, progressive.size() - 10)},
      {"JPEG cut in its header", cut(jpeg, 30)},
      {"JPEG scrambled data", garbage},
  };
  for (const auto& c : cases) {
    d3dx::cImageFile image;
    // Stale levels are put in beforehand, so the check for emptiness proves that a failed read
    // clears its output.
    image.levels.resize(3);
    // An empty vector may return a null pointer, and null is a caller's error with its own result,
    // tested last. Pointing at a real byte with size 0 keeps the empty file a matter of bad data.
    const uint8_t none = 0;
    const uint8_t* data = c.bytes.empty() ? &none : c.bytes.data();
    EXPECT_EQ(d3dx::readImage(data, c.bytes.size(), &image), D3DXERR_INVALIDDATA) << c.name;
    EXPECT_TRUE(image.levels.empty()) << c.name;
  }
  D3DXIMAGE_INFO info;
  EXPECT_EQ(d3dx::readImageInfo(nullptr, 0, &info), D3DERR_INVALIDCALL);
}

}  // namespace
