// BMP, TGA and JPG files as the screenshot writes them, read back by an independent decoder (stb_image).
#include <gtest/gtest.h>

#include "tests/platform/d3dx/image_fixtures.h"
#include "tests/support/stb_image.h"

namespace {

using namespace fixtures;

// Three columns so that BMP rows need padding; every pixel distinct, with varied alpha.
d3dx::cArgbImage sample() {
  d3dx::cArgbImage image(3, 2);
  // The colours differ under mirroring and channel swaps, so a flipped row or exchanged red and
  // blue cannot pass. The alphas 128, 0 and 64 show whether a writer keeps or drops alpha.
  const uint32_t pixels[6] = {argb(255, 255, 0, 0),  argb(128, 0, 255, 0),   argb(0, 0, 0, 255),
                              argb(255, 10, 20, 30), argb(64, 200, 100, 50), argb(255, 255, 255, 255)};
  std::copy(pixels, pixels + 6, image.pixels.begin());
  return image;
}

struct cDecoded {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> rgba;
};

cDecoded stbDecode(const std::vector<uint8_t>& bytes) {
  cDecoded d;
  // The last argument forces four bytes per pixel in RGBA order, while channels still reports what
  // the file itself holds. That is how the JPG test can expect 3.
  uint8_t* pixels =
      stbi_load_from_memory(bytes.data(), int(bytes.size()), &d.width, &d.height, &d.channels, 4);
  // A failed decode returns null and leaves rgba empty, so callers have to compare the size before
  // they index the pixels.
  if (pixels) d.rgba.assign(pixels, pixels + d.width * d.height * 4);
  stbi_image_free(pixels);
  return d;
}

void expectPixels(const cDecoded& decoded, const d3dx::cArgbImage& image, bool alpha, int tolerance) {
  ASSERT_EQ(decoded.width, int(image.width));
  ASSERT_EQ(decoded.height, int(image.height));
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      // Decoded rows run top to bottom without padding: in a 3 pixel wide image, (2, 1) starts at
      // byte (1 * 3 + 2) * 4 = 20.
      const uint8_t* p = &decoded.rgba[(y * image.width + x) * 4];
      const uint32_t c = image.at(x, y);
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_NEAR(p[0], channel(c, 16), tolerance);
      EXPECT_NEAR(p[1], channel(c, 8), tolerance);
      EXPECT_NEAR(p[2], channel(c, 0), tolerance);
      // A file without alpha decodes as 255 everywhere, even where the source pixel has alpha 0.
      EXPECT_EQ(p[3], alpha ? channel(c, 24) : 255);
    }
}

// Each byte is widened before the shift, so a top byte of 0x80 or more does not land in the sign
// bit of an int. The caller guarantees that at + 3 is inside the buffer.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(D3dxImageSave, BmpIs24BitBottomUpWithPaddedRows) {
  const auto image = sample();
  const auto bytes = d3dx::encodeBmp(image);
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);  // 3 pixels of 3 bytes padded to 12
  EXPECT_EQ(le32(bytes, 2), bytes.size());
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(le32(bytes, 22), 2u);  // positive height: bottom row first
  EXPECT_EQ(bytes[54], 30);        // blue of the bottom-left pixel (10, 20, 30)
  expectPixels(stbDecode(bytes), image, false, 0);
}

TEST(D3dxImageSave, TgaWithAndWithoutAlpha) {
  const auto image = sample();
  const auto withAlpha = d3dx::encodeTga(image, true);
  // The 18-byte header is followed by 6 pixels of 4 bytes, 42 bytes in all.
  EXPECT_EQ(withAlpha.size(), 18u + 6 * 4);
  EXPECT_EQ(withAlpha[16], 32);
  expectPixels(stbDecode(withAlpha), image, true, 0);
  const auto opaque = d3dx::encodeTga(image, false);
  // TGA rows are not padded: a row stays at 9 bytes where the BMP needs 12.
  EXPECT_EQ(opaque.size(), 18u + 6 * 3);
  expectPixels(stbDecode(opaque), image, false, 0);
}

TEST(D3dxImageSave, JpgReadsBackCloseToTheImage) {
  d3dx::cArgbImage image(40, 24);
  // The gradient stays within a byte (39 * 6 = 234, 23 * 10 = 230) and changes slowly, which keeps
  // the JPEG loss within the tolerance.
  for (uint32_t y = 0; y < 24; ++y)
    for (uint32_t x = 0; x < 40; ++x) image.at(x, y) = argb(255, int(x * 6), int(y * 10), 120);
  const auto bytes = d3dx::encodeJpg(image, 95);
  const auto decoded = stbDecode(bytes);
  EXPECT_EQ(decoded.channels, 3);
  expectPixels(decoded, image, false, 10);
  // And through our own reader.
  const auto file = readGood(bytes);
  EXPECT_EQ(file.info.ImageFileFormat, D3DXIFF_JPG);
  // Red at column 20 was written as 20 * 6 = 120.
  EXPECT_NEAR(channel(decode(D3DFMT_X8R8G8B8, file.levels[0]).at(20, 12), 16), 120, 10);
}

}  // namespace
