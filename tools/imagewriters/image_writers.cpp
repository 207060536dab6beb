/*
 * Turns RGBA images into DDS and JPEG bytes in memory and writes such bytes to disk. The public
 * DDS functions lead to encode, which checks the faces, writes a 128-byte header and then sends
 * each mip level through encodeLevel, either pixel by pixel or in 4 x 4 blocks. The header fields
 * and the pixel bytes must agree, so both sides take their layout from the same DdsFormat value.
 * JPEG goes through libjpeg, whose fatal errors are turned into an empty result by a longjmp. An
 * empty vector means failure throughout, and writeFile passes it on as false.
 */
#include "tools/imagewriters/image_writers.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <jpeglib.h>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace imagewriters {
namespace {

// DDS header flags.
constexpr uint32_t kDdsdCaps = 0x1, kDdsdHeight = 0x2, kDdsdWidth = 0x4, kDdsdPitch = 0x8;
constexpr uint32_t kDdsdPixelFormat = 0x1000, kDdsdMipMapCount = 0x20000, kDdsdLinearSize = 0x80000;
constexpr uint32_t kDdpfAlphaPixels = 0x1, kDdpfAlpha = 0x2, kDdpfFourCC = 0x4, kDdpfRgb = 0x40;
constexpr uint32_t kDdpfLuminance = 0x20000, kDdpfBumpDuDv = 0x80000;
constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipMap = 0x400000;
// The all-faces value holds six bits, one per cube side, which is why encodeDdsCube insists on six
// faces.
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2AllFaces = 0xFC00;

// The first character lands in the lowest byte, so put32 writes the four in reading order. The
// casts to uint8_t keep a negative char from spreading its sign into the higher bytes.
constexpr uint32_t fourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

// What the header says about a format. A non-zero blockBytes also decides that encodeLevel works
// in blocks and that encode writes a total size instead of a row pitch.
struct cFormatInfo {
  uint32_t flags;
  uint32_t fourCC;
  uint32_t bits;        // per pixel; 0 for block formats
  uint32_t masks[4];    // r, g, b, a
  uint32_t blockBytes;  // 8 or 16 for block formats
};

// The masks apply to the pixel read as a little-endian number and must match the byte order in
// encodePixel. For A8R8G8B8 the red mask 0xFF0000 is the third byte, so that function writes b, g,
// r, a. A new format needs an entry in both places.
cFormatInfo formatInfo(DdsFormat format) {
  switch (format) {
    case DdsFormat::A8R8G8B8:
      return {kDdpfRgb | kDdpfAlphaPixels, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0};
    case DdsFormat::X8R8G8B8: return {kDdpfRgb, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 0};
    case DdsFormat::A8B8G8R8:
      return {kDdpfRgb | kDdpfAlphaPixels, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 0};
    case DdsFormat::X8B8G8R8: return {kDdpfRgb, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0}, 0};
    case DdsFormat::R8G8B8: return {kDdpfRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, 0};
    case DdsFormat::R5G6B5: return {kDdpfRgb, 0, 16, {0xF800, 0x7E0, 0x1F, 0}, 0};
    case DdsFormat::X1R5G5B5: return {kDdpfRgb, 0, 16, {0x7C00, 0x3E0, 0x1F, 0}, 0};
    case DdsFormat::A1R5G5B5: return {kDdpfRgb | kDdpfAlphaPixels, 0, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}, 0};
    case DdsFormat::A4R4G4B4: return {kDdpfRgb | kDdpfAlphaPixels, 0, 16, {0xF00, 0xF0, 0xF, 0xF000}, 0};
    case DdsFormat::X4R4G4B4: return {kDdpfRgb, 0, 16, {0xF00, 0xF0, 0xF, 0}, 0};
    case DdsFormat::L8: return {kDdpfLuminance, 0, 8, {0xFF, 0, 0, 0}, 0};
    case DdsFormat::A8: return {kDdpfAlpha, 0, 8, {0, 0, 0, 0xFF}, 0};
    case DdsFormat::A8L8: return {kDdpfLuminance | kDdpfAlphaPixels, 0, 16, {0xFF, 0, 0, 0xFF00}, 0};
    case DdsFormat::V8U8: return {kDdpfBumpDuDv, 0, 16, {0xFF, 0xFF00, 0, 0}, 0};
    case DdsFormat::DXT1: return {kDdpfFourCC, fourCC('D', 'X', 'T', '1'), 0, {}, 8};
    case DdsFormat::DXT2: return {kDdpfFourCC, fourCC('D', 'X', 'T', '2'), 0, {}, 16};
    case DdsFormat::DXT3: return {kDdpfFourCC, fourCC('D', 'X', 'T', '3'), 0, {}, 16};
    case DdsFormat::DXT4: return {kDdpfFourCC, fourCC('D', 'X', 'T', '4'), 0, {}, 16};
    case DdsFormat::DXT5: return {kDdpfFourCC, fourCC('D', 'X', 'T', '5'), 0, {}, 16};
  }
  return {};
}

// Low byte first, whatever the host's byte order; bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The weights add up to 256, so the shift divides exactly and white stays white: (255 * 256 + 128)
// >> 8 is 255. The 128 rounds to nearest.
uint8_t luma(const uint8_t* p) { return uint8_t((p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8); }

// Appends one pixel in an uncompressed format. Channels are narrowed by dropping low bits, without
// rounding, and the unused X bits are written as ones.
void encodePixel(DdsFormat format, const uint8_t* p, std::vector<uint8_t>& out) {
  const uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
  switch (format) {
    case DdsFormat::A8R8G8B8: out.insert(out.end(), {uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a)}); break;
    case DdsFormat::X8R8G8B8: out.insert(out.end(), {uint8_t(b), uint8_t(g), uint8_t(r), 0xFF}); break;
    case DdsFormat::A8B8G8R8: out.insert(out.end(), {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)}); break;
    case DdsFormat::X8B8G8R8: out.insert(out.end(), {uint8_t(r), uint8_t(g), uint8_t(b), 0xFF}); break;
    case DdsFormat::R8G8B8: out.insert(out.end(), {uint8_t(b), uint8_t(g), uint8_t(r)}); break;
    // Red 255, green 128, blue 0 give 31 << 11 | 32 << 5, which is 0xFC00, stored as the bytes 00
    // FC.
    case DdsFormat::R5G6B5: put16(out, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3); break;
    case DdsFormat::X1R5G5B5: put16(out, 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3); break;
    case DdsFormat::A1R5G5B5:
      // One bit of alpha is left, and 128 is the threshold, the same as for transparent DXT1
      // pixels.
      put16(out, (a >= 128 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
      break;
    case DdsFormat::A4R4G4B4: put16(out, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4); break;
    case DdsFormat::X4R4G4B4: put16(out, 0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4); break;
    case DdsFormat::L8: out.push_back(luma(p)); break;
    case DdsFormat::A8: out.push_back(uint8_t(a)); break;
    case DdsFormat::A8L8: out.insert(out.end(), {luma(p), uint8_t(a)}); break;
    // The bytes are signed: 128 becomes 0, 255 becomes 127 and 0 becomes -128, stored as 0x80.
    case DdsFormat::V8U8: out.insert(out.end(), {uint8_t(int(r) - 128), uint8_t(int(g) - 128)}); break;
    default: break;
  }
}

// Widens 5 and 6 bits to the full 0 to 255 range, so 31 and 63 both give 255, while a 5-bit 16
// gives 131.
void from565(uint16_t c, int rgb[3]) {
  rgb[0] = ((c >> 11) & 31) * 255 / 31;
  rgb[1] = ((c >> 5) & 63) * 255 / 63;
  rgb[2] = (c & 31) * 255 / 31;
}

// A DXT1 block with transparent pixels: the three-colour mode (colour0 <= colour1), index 3 transparent.
void compressDxt1Transparent(uint8_t* dest, const uint8_t block[64]) {
  uint8_t opaque[64];
  // The first opaque pixel; its colour later stands in for the transparent ones.
  int first = -1;
  for (int i = 0; i < 16; ++i)
    if (block[i * 4 + 3] >= 128) {
      first = i;
      break;
    }
  if (first < 0) {
    // With no opaque pixel there is nothing to fit. Equal end colours select the three-colour
    // mode, and the index bytes of 0xFF give all sixteen pixels index 3.
    const uint8_t empty[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(dest, empty, 8);
    return;
  }
  // Hidden colours under transparent pixels would pull the end colours away from the visible ones,
  // so they are replaced before the fit.
  for (int i = 0; i < 16; ++i)
    std::memcpy(&opaque[i * 4], &block[(block[i * 4 + 3] >= 128 ? i : first) * 4], 4);
  uint8_t fitted[8];
  stb_compress_dxt_block(fitted, opaque, 0, STB_DXT_HIGHQUAL);
  // Just the two end colours of the fit are kept. Its indices belong to the four-colour palette
  // and would mean other colours here.
  uint16_t c0 = uint16_t(fitted[0] | fitted[1] << 8), c1 = uint16_t(fitted[2] | fitted[3] << 8);
  // The order of the end colours is the mode switch. If c0 stayed larger, a decoder would read
  // index 3 as a fourth colour instead of transparent.
  if (c0 > c1) std::swap(c0, c1);
  int p0[3], p1[3], mid[3];
  from565(c0, p0);
  from565(c1, p1);
  // The third colour of this mode is the midpoint: 0 and 255 give 127.
  for (int k = 0; k < 3; ++k) mid[k] = (p0[k] + p1[k]) / 2;
  const int* palette[3] = {p0, p1, mid};
  uint32_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    const uint8_t* p = &block[i * 4];
    // Transparent pixels keep this index; the search below gives opaque ones 0 to 2.
    uint32_t index = 3;
    if (p[3] >= 128) {
      // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first palette
      // colour is always taken. On a tie the lower index stays.
      int best = 1 << 30;
      for (uint32_t j = 0; j < 3; ++j) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d += (p[k] - palette[j][k]) * (p[k] - palette[j][k]);
        if (d < best) best = d, index = j;
      }
    }
    // Two bits per pixel, the first pixel lowest: index 2 at pixel 5 sets bit 11.
    indices |= index << (i * 2);
  }
  dest[0] = uint8_t(c0), dest[1] = uint8_t(c0 >> 8), dest[2] = uint8_t(c1), dest[3] = uint8_t(c1 >> 8);
  for (int k = 0; k < 4; ++k) dest[4 + k] = uint8_t(indices >> (k * 8));
}

// Appends 8 bytes for DXT1 and 16 for the others. It may overwrite block, both for premultiplying
// and for clearing alpha, so the caller must pass a scratch copy.
void compressBlock(DdsFormat format, uint8_t block[64], std::vector<uint8_t>& out) {
  uint8_t encoded[16];
  // DXT2 and DXT4 store colour already multiplied by alpha, unlike the straight source. Colour 200
  // at alpha 128 becomes (25600 + 127) / 255 = 100.
  if (format == DdsFormat::DXT2 || format == DdsFormat::DXT4)
    for (int i = 0; i < 16; ++i)
      for (int k = 0; k < 3; ++k)
        block[i * 4 + k] = uint8_t((block[i * 4 + k] * block[i * 4 + 3] + 127) / 255);
  switch (format) {
    case DdsFormat::DXT1: {
      bool transparent = false;
      // One pixel below 128 is enough to move the whole block to the three-colour mode, which
      // costs it one colour.
      for (int i = 0; i < 16; ++i) transparent |= block[i * 4 + 3] < 128;
      if (transparent)
        compressDxt1Transparent(encoded, block);
      else
        stb_compress_dxt_block(encoded, block, 0, STB_DXT_HIGHQUAL);
      out.insert(out.end(), encoded, encoded + 8);
      break;
    }
    case DdsFormat::DXT2:
    case DdsFormat::DXT3: {
      // Explicit 4-bit alpha, then a colour block that is always read in four-colour mode.
      for (int i = 0; i < 16; i += 2)
        out.push_back(uint8_t(block[i * 4 + 3] >> 4 | (block[i * 4 + 7] >> 4) << 4));
      // The alpha has been written above, so it is levelled here and the fit sees colour
      // differences alone. Doing this earlier would lose the alpha.
      for (int i = 0; i < 16; ++i) block[i * 4 + 3] = 255;
      stb_compress_dxt_block(encoded, block, 0, STB_DXT_HIGHQUAL);
      out.insert(out.end(), encoded, encoded + 8);
      break;
    }
    default:
      // DXT4 and DXT5 arrive here. The third argument asks stb for an interpolated alpha block
      // ahead of the colour block, hence 16 bytes.
      stb_compress_dxt_block(encoded, block, 1, STB_DXT_HIGHQUAL);
      out.insert(out.end(), encoded, encoded + 16);
      break;
  }
}

// Appends one mip level without row padding, which matches the pitch in the header. Both sides
// must be at least 1, because the edge clamp subtracts 1 from unsigned sizes.
void encodeLevel(const cRgbaImage& image, DdsFormat format, std::vector<uint8_t>& out) {
  if (formatInfo(format).blockBytes == 0) {
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x) encodePixel(format, image.pixel(x, y), out);
    return;
  }
  // Blocks of 4 x 4; a partial block at the edge repeats the last column or row.
  for (uint32_t by = 0; by < image.height; by += 4)
    for (uint32_t bx = 0; bx < image.width; bx += 4) {
      uint8_t block[64];
      for (uint32_t i = 0; i < 16; ++i) {
        // At width 5 the second block starts at column 4 and reads column 4 four times. A 1 x 1
        // level fills its block with a single pixel.
        const uint32_t x = std::min(bx + i % 4, image.width - 1), y = std::min(by + i / 4, image.height - 1);
        std::memcpy(&block[i * 4], image.pixel(x, y), 4);
      }
      compressBlock(format, block, out);
    }
}

// Counts the levels including the first. An 8 x 2 image passes 4 x 1 and 2 x 1 to 1 x 1, so the
// result is 4.
uint32_t chainLength(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  while (width > 1 || height > 1)
    width = std::max(1u, width / 2), height = std::max(1u, height / 2), ++levels;
  return levels;
}

std::vector<uint8_t> encode(const std::vector<cRgbaImage>& faces, DdsFormat format, uint32_t mipLevels,
                            bool cube) {
  if (faces.empty()) return {};
  const uint32_t width = faces[0].width, height = faces[0].height;
  if (width == 0 || height == 0) return {};
  // The header holds one size for all faces, so they must agree. The byte count is checked too,
  // since pixel() does no range check.
  for (const auto& face : faces)
    if (face.width != width || face.height != height || face.rgba.size() != size_t(width) * height * 4)
      return {};
  const uint32_t fullChain = chainLength(width, height);
  // A request for more levels than the chain has is cut down: 10 levels for an 8 x 8 image become
  // 4.
  const uint32_t levels = mipLevels == 0 ? fullChain : std::min(mipLevels, fullChain);
  const cFormatInfo info = formatInfo(format);

  std::vector<uint8_t> out;
  put32(out, fourCC('D', 'D', 'S', ' '));
  put32(out, 124);
  uint32_t flags = kDdsdCaps | kDdsdHeight | kDdsdWidth | kDdsdPixelFormat;
  flags |= info.blockBytes ? kDdsdLinearSize : kDdsdPitch;
  if (levels > 1) flags |= kDdsdMipMapCount;
  put32(out, flags);
  put32(out, height);
  put32(out, width);
  // Block formats give the size of the whole first level, others the bytes of one row. A 10 x 6
  // DXT1 image has 3 * 2 blocks of 8 bytes, so 48; three R8G8B8 pixels give 9.
  put32(out, info.blockBytes ? ((width + 3) / 4) * ((height + 3) / 4) * info.blockBytes
                             : (width * info.bits + 7) / 8);
  put32(out, 0);  // depth
  put32(out, levels);
  for (int i = 0; i < 11; ++i) put32(out, 0);
  put32(out, 32);
  put32(out, info.flags);
  put32(out, info.fourCC);
  put32(out, info.bits);
  for (uint32_t mask : info.masks) put32(out, mask);
  uint32_t caps = kCapsTexture;
  if (levels > 1) caps |= kCapsComplex | kCapsMipMap;
  if (cube) caps |= kCapsComplex;
  put32(out, caps);
  put32(out, cube ? kCaps2CubeMap | kCaps2AllFaces : 0);
  for (int i = 0; i < 3; ++i) put32(out, 0);

  // A face's whole mip chain comes before the next face, as DDS readers expect. Each level is
  // halved from the one before it.
  for (const auto& face : faces) {
    cRgbaImage level = face;
    for (uint32_t i = 0; i < levels; ++i) {
      if (i > 0) level = halveImage(level);
      encodeLevel(level, format, out);
    }
  }
  return out;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and jpegErrorExit
// casts that to the whole struct.
struct cJpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// Must not return, as libjpeg cannot go on after a fatal error. The library's default handler
// would end the process.
void jpegErrorExit(j_common_ptr info) { longjmp(reinterpret_cast<cJpegError*>(info->err)->jump, 1); }

}  // namespace

// Needs an image with non-zero sides. The clamps matter when a side is 1, where the same pixel is
// read twice; at width 5 the result is 2 wide and column 4 is not read. The added 2 rounds to
// nearest.
cRgbaImage halveImage(const cRgbaImage& image) {
  cRgbaImage half(std::max(1u, image.width / 2), std::max(1u, image.height / 2));
  for (uint32_t y = 0; y < half.height; ++y)
    for (uint32_t x = 0; x < half.width; ++x) {
      const uint32_t x0 = std::min(x * 2, image.width - 1), x1 = std::min(x * 2 + 1, image.width - 1);
      const uint32_t y0 = std::min(y * 2, image.height - 1), y1 = std::min(y * 2 + 1, image.height - 1);
      for (int k = 0; k < 4; ++k)
        half.pixel(x, y)[k] = uint8_t((image.pixel(x0, y0)[k] + image.pixel(x1, y0)[k] +
                                       image.pixel(x0, y1)[k] + image.pixel(x1, y1)[k] + 2) /
                                      4);
    }
  return half;
}

std::vector<uint8_t> encodeDds(const cRgbaImage& image, DdsFormat format, uint32_t mipLevels) {
  return encode({image}, format, mipLevels, false);
}

std::vector<uint8_t> encodeDdsCube(const std::vector<cRgbaImage>& faces, DdsFormat format,
                                   uint32_t mipLevels) {
  // The count is tested first, so faces[0] exists. Testing one face for squareness is enough
  // because encode requires the others to have its size.
  if (faces.size() != 6 || faces[0].width != faces[0].height) return {};
  return encode(faces, format, mipLevels, true);
}

std::vector<uint8_t> encodeJpeg(const cRgbaImage& image, int quality, bool progressive, bool grey) {
  if (image.width == 0 || image.height == 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
    return {};
  // Allocated before setjmp, so that a jump out of libjpeg does not skip the vector's destructor.
  std::vector<uint8_t> row(size_t(image.width) * 3);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_compress_struct info{};
  cJpegError error{};
  info.err = jpeg_std_error(&error.manager);
  // Set after jpeg_std_error, which fills in the whole manager and would overwrite it.
  error.manager.error_exit = jpegErrorExit;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = image.width;
  info.image_height = image.height;
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Reads in_color_space, so that must be set before; quality and progression change these
  // defaults and must follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint8_t* source = image.pixel(0, info.next_scanline);
    for (uint32_t x = 0; x < image.width; ++x) {
      if (grey)
        row[x] = luma(source + x * 4);
      else
        std::memcpy(&row[x * 3], source + x * 4, 3);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The buffer and size are final once compression has finished. libjpeg allocates this memory but
  // leaves freeing it to the caller, hence the copy and the free.
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Refused before the file is opened, so a failed encoding leaves an existing file untouched.
  if (bytes.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(file);
}

bool writeDds(const std::string& path, const cRgbaImage& image, DdsFormat format, uint32_t mipLevels) {
  return writeFile(path, encodeDds(image, format, mipLevels));
}

bool writeJpeg(const std::string& path, const cRgbaImage& image, int quality, bool progressive) {
  return writeFile(path, encodeJpeg(image, quality, progressive));
}

}  // namespace imagewriters
