// BMP, TGA and JPG writers.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "platform/d3dx/image_codec.h"

namespace d3dx {
namespace {

// Turns ARGB pixels into complete BMP, TGA or JPG files held in byte vectors. The BMP and TGA
// encoders append header fields through the little-endian put helpers and then the pixels as blue,
// green, red bytes. The JPG encoder hands rows to libjpeg, whose errors jump back into
// compressJpeg and come out as an empty vector.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

struct cJpegWriter {
  jpeg_error_mgr error;
  jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default handler ends the process.
// Jumping to the setjmp in compressJpeg makes a failure an ordinary false.
void jpegFail(j_common_ptr info) { longjmp(static_cast<cJpegWriter*>(info->client_data)->jump, 1); }

// The jump target lives here; the output buffer is libjpeg's until it is copied out.
bool compressJpeg(const cArgbImage& image, int quality, std::vector<uint8_t>* out) {
  cJpegWriter writer{};
  jpeg_compress_struct jpeg{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg.err = jpeg_std_error(&writer.error);
  writer.error.error_exit = jpegFail;
  // Set before jpeg_create_compress, because that call can already fail and jpegFail finds the
  // jump buffer through this pointer.
  jpeg.client_data = &writer;
  if (setjmp(writer.jump)) {
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&jpeg);
  jpeg.client_data = &writer;
  jpeg_mem_dest(&jpeg, &buffer, &size);
  jpeg.image_width = image.width;
  jpeg.image_height = image.height;
  jpeg.input_components = 4;
  jpeg.in_color_space = JCS_EXT_BGRX;  // ARGB words in memory are B, G, R, A
  // Picks its defaults from in_color_space, so the input description has to be filled in first.
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, quality, TRUE);
  jpeg_start_compress(&jpeg, TRUE);
  while (jpeg.next_scanline < jpeg.image_height) {
    const uint32_t* pixels = &image.pixels[size_t(jpeg.next_scanline) * image.width];
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(pixels));
    jpeg_write_scanlines(&jpeg, &row, 1);
  }
  // Flushes the last bytes and settles buffer and size, so the copy has to come after it.
  jpeg_finish_compress(&jpeg);
  out->assign(buffer, buffer + size);
  jpeg_destroy_compress(&jpeg);
  std::free(buffer);
  return true;
}

}  // namespace

std::vector<uint8_t> encodeBmp(const cArgbImage& image) {
  // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes of pixels and a stride of
  // 16.
  const uint32_t stride = (image.width * 3 + 3) & ~3u;
  const uint32_t dataBytes = stride * image.height;
  std::vector<uint8_t> out;
  // 54 is the 14-byte file header plus the 40-byte information header, and so also the offset of
  // the pixels.
  out.reserve(54 + dataBytes);
  out.push_back('B');
  out.push_back('M');
  put32(out, 54 + dataBytes);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, image.width);
  put32(out, image.height);  // positive: rows bottom to top
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);  // uncompressed
  put32(out, dataBytes);
  put32(out, 2835);  // 72 dots per inch
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  for (uint32_t row = image.height; row-- > 0;) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t c = image.at(x, row);
      out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
    out.resize(out.size() + (stride - image.width * 3), 0);
  }
  return out;
}

std::vector<uint8_t> encodeTga(const cArgbImage& image, bool withAlpha) {
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // uncompressed true colour
  put16(out, image.width);
  put16(out, image.height);
  out.push_back(withAlpha ? 32 : 24);
  out.push_back(uint8_t((withAlpha ? 8 : 0) | 0x20));  // alpha bits; rows top to bottom
  for (uint32_t c : image.pixels) {
    out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    if (withAlpha) out.push_back(uint8_t(c >> 24));
  }
  return out;
}

std::vector<uint8_t> encodeJpg(const cArgbImage& image, int quality) {
  std::vector<uint8_t> out;
  // An image without pixels has no first row to point at, so it gives the empty result without
  // reaching libjpeg.
  if (image.width == 0 || image.height == 0 || !compressJpeg(image, quality, &out)) out.clear();
  return out;
}

}  // namespace d3dx
