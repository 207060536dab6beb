// DDS and JPEG readers. The format is told by the content, never by the file name.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/d3dx/image_codec.h"

namespace d3dx {
namespace {

// Turns the bytes of a DDS or JPEG file into image information and, when asked, into levels of
// pixel data. read picks the reader from the leading bytes, and a null levels pointer, passed down
// from readImageInfo, asks for the information alone. The DDS reader copies the stored levels as
// they are, while the JPEG reader decodes to a single X8R8G8B8 level. libjpeg reports errors
// through callbacks that jump back into decodeJpeg, which then frees the decoder and returns a
// failure. readImage drops whatever levels were gathered before a failure.
uint32_t read32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t chainLength(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  // A side that has reached 1 stays there while the other halves, so 8x2 counts 8x2, 4x1, 2x1 and
  // 1x1: 4 levels.
  while (width > 1 || height > 1)
    width = std::max(1u, width / 2), height = std::max(1u, height / 2), ++levels;
  return levels;
}

// ---- DDS ----

constexpr size_t kDdsHeaderBytes = 128;  // magic and the 124-byte header
constexpr uint32_t kDdsdMipMapCount = 0x20000;
constexpr uint32_t kDdpfAlphaPixels = 0x1, kDdpfAlpha = 0x2, kDdpfFourCC = 0x4, kDdpfRgb = 0x40;
constexpr uint32_t kDdpfLuminance = 0x20000, kDdpfBumpDuDv = 0x80000;
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2Volume = 0x200000;

bool isDds(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "DDS ", 4) == 0; }

struct cDdsPixelFormat {
  uint32_t flags, fourCC, bits, r, g, b, a;
};

// The four-character code is looked at first, then the RGB, luminance, bump and alpha flags. A
// layout that fits no rule gives D3DFMT_UNKNOWN, which readDds refuses.
D3DFORMAT ddsFormat(const cDdsPixelFormat& pf) {
  if (pf.flags & kDdpfFourCC) {
    switch (pf.fourCC) {
      case D3DFMT_DXT1:
      case D3DFMT_DXT2:
      case D3DFMT_DXT3:
      case D3DFMT_DXT4:
      case D3DFMT_DXT5: return D3DFORMAT(pf.fourCC);
      default:
        // Some writers store an uncompressed format's Direct3D number as the four-character code.
        return isKnownFormat(D3DFORMAT(pf.fourCC)) ? D3DFORMAT(pf.fourCC) : D3DFMT_UNKNOWN;
    }
  }
  const bool alpha = pf.flags & kDdpfAlphaPixels;
  struct cMaskRule {
    uint32_t bits, r, g, b, a;
    D3DFORMAT format;
  };
  // A rule must match in bit count and in all four masks. With 16 bits, green mask 0x7E0 means
  // R5G6B5, while 0x3E0 means one of the 1555 formats, told apart by the alpha mask.
  static constexpr cMaskRule kRgb[] = {
      {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, D3DFMT_A8R8G8B8},
      {32, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_X8R8G8B8},
      {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, D3DFMT_A8B8G8R8},
      {32, 0xFF, 0xFF00, 0xFF0000, 0, D3DFMT_X8B8G8R8},
      {24, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_R8G8B8},
      {16, 0xF800, 0x7E0, 0x1F, 0, D3DFMT_R5G6B5},
      {16, 0x7C00, 0x3E0, 0x1F, 0x8000, D3DFMT_A1R5G5B5},
      {16, 0x7C00, 0x3E0, 0x1F, 0, D3DFMT_X1R5G5B5},
      {16, 0xF00, 0xF0, 0xF, 0xF000, D3DFMT_A4R4G4B4},
      {16, 0xF00, 0xF0, 0xF, 0, D3DFMT_X4R4G4B4},
  };
  if (pf.flags & kDdpfRgb) {
    // The alpha mask counts only when the header's flag declares alpha. A 32-bit file with mask
    // 0xFF000000 but no flag is therefore X8R8G8B8.
    const uint32_t a = alpha ? pf.a : 0;
    for (const auto& rule : kRgb)
      if (pf.bits == rule.bits && pf.r == rule.r && pf.g == rule.g && pf.b == rule.b && a == rule.a)
        return rule.format;
    return D3DFMT_UNKNOWN;
  }
  if (pf.flags & kDdpfLuminance) {
    if (pf.bits == 8 && pf.r == 0xFF && !alpha) return D3DFMT_L8;
    if (pf.bits == 16 && pf.r == 0xFF && alpha && pf.a == 0xFF00) return D3DFMT_A8L8;
    return D3DFMT_UNKNOWN;
  }
  if (pf.flags & kDdpfBumpDuDv)
    return pf.bits == 16 && pf.r == 0xFF && pf.g == 0xFF00 ? D3DFMT_V8U8 : D3DFMT_UNKNOWN;
  if (pf.flags & kDdpfAlpha) return pf.bits == 8 && pf.a == 0xFF ? D3DFMT_A8 : D3DFMT_UNKNOWN;
  return D3DFMT_UNKNOWN;
}

HRESULT readDds(const uint8_t* data, size_t size, D3DXIMAGE_INFO* info, std::vector<cImageLevel>* levels) {
  // The size check comes first because the fixed offsets read below all lie within these 128
  // bytes. The two other values are the sizes the header and its pixel format state for
  // themselves.
  if (size < kDdsHeaderBytes || read32(data + 4) != 124 || read32(data + 76) != 32)
    return D3DXERR_INVALIDDATA;
  const uint32_t flags = read32(data + 8);
  const uint32_t height = read32(data + 12), width = read32(data + 16);
  const uint32_t mipCount = read32(data + 28);
  const cDdsPixelFormat pf{read32(data + 80), read32(data + 84),  read32(data + 88), read32(data + 92),
                           read32(data + 96), read32(data + 100), read32(data + 104)};
  const uint32_t caps2 = read32(data + 112);
  // Bounding the sides here also bounds the level sizes worked out below.
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
    return D3DXERR_INVALIDDATA;
  if (caps2 & kCaps2Volume) return D3DXERR_INVALIDDATA;  // no volume textures here
  const bool cube = caps2 & kCaps2CubeMap;
  if (cube && width != height) return D3DXERR_INVALIDDATA;
  const D3DFORMAT format = ddsFormat(pf);
  if (format == D3DFMT_UNKNOWN) return D3DXERR_INVALIDDATA;
  // The count field is used just when its flag is set; a missing flag or a count of 0 means one
  // level.
  const uint32_t count = (flags & kDdsdMipMapCount) && mipCount > 0 ? mipCount : 1;
  // A 4x4 image can have at most 3 levels. The limit also keeps the shifts by i in the loop below
  // the width of the type.
  if (count > chainLength(width, height)) return D3DXERR_INVALIDDATA;

  // The first face's chain must lie inside the file; a cube map's later faces are not read.
  size_t offset = kDdsHeaderBytes;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t w = std::max(1u, width >> i), h = std::max(1u, height >> i);
    const size_t bytes = size_t(rowBytes(format, w)) * rowCount(format, h);
    // offset never exceeds size, so the subtraction cannot wrap; adding bytes to offset and
    // comparing the sum could overflow. The check also runs when no levels are wanted, so a DDS
    // file cut short fails readImageInfo too.
    if (bytes > size - offset) return D3DXERR_INVALIDDATA;
    if (levels) {
      cImageLevel level;
      level.width = w;
      level.height = h;
      level.pitch = rowBytes(format, w);
      // The level owns a copy, so the caller may free the file's bytes after reading.
      level.bytes.assign(data + offset, data + offset + bytes);
      levels->push_back(std::move(level));
    }
    offset += bytes;
  }
  *info = {width, height, 1, count, format, cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE, D3DXIFF_DDS};
  return S_OK;
}

// ---- JPEG ----

bool isJpeg(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// A progressive file with more scans than this is hostile: each scan is another pass over the whole image.
constexpr int kMaxJpegScans = 256;

// Keeps the callback tables and the jump target together for one decode. It lives on decodeJpeg's
// stack, so a callback may jump only while that function is running.
struct cJpegReader {
  jpeg_error_mgr error;
  jpeg_source_mgr source;
  jpeg_progress_mgr progress;
  jmp_buf jump;
};

// client_data is set by decodeJpeg once the decoder has been created, and it leads any callback
// back to its reader.
cJpegReader* readerOf(j_common_ptr info) { return reinterpret_cast<cJpegReader*>(info->client_data); }

// libjpeg requires that error_exit does not return. The jump makes setjmp in decodeJpeg return 1,
// which leads to its clean-up branch.
void jpegFail(j_common_ptr info) { longjmp(readerOf(info)->jump, 1); }
// Warnings that mean the entropy data is damaged refuse the file; the others (odd revision numbers and such)
// and the trace messages are ignored.
void jpegMessage(j_common_ptr info, int level) {
  // libjpeg passes -1 for a warning about corrupt data and 0 or more for trace messages.
  if (level >= 0) return;
  switch (info->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_JPEG_EOF:
    case JWRN_BOGUS_PROGRESSION: jpegFail(info); break;
    default: break;
  }
}
// Nothing to prepare: decodeJpeg has already pointed the source at the whole file.
void jpegInitSource(j_decompress_ptr) {}
void jpegTermSource(j_decompress_ptr) {}
// All bytes are given at once, so asking for more means the file is cut short: refuse it rather than decode
// a grey remainder.
boolean jpegFillInput(j_decompress_ptr info) {
  jpegFail(reinterpret_cast<j_common_ptr>(info));
  // Not reached, as jpegFail jumps away; the signature asks for a value.
  return FALSE;
}
void jpegSkipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  // A segment length may claim more than the file holds. Without this check the unsigned count of
  // remaining bytes would wrap and reading would run past the buffer; skipping exactly to the end
  // is allowed.
  if (size_t(count) > info->src->bytes_in_buffer) jpegFail(reinterpret_cast<j_common_ptr>(info));
  info->src->next_input_byte += count;
  info->src->bytes_in_buffer -= size_t(count);
}
void jpegProgress(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMaxJpegScans) jpegFail(common);
}

// The jump target lives here, and every object it may skip is owned by the caller.
HRESULT decodeJpeg(const uint8_t* data, size_t size, D3DXIMAGE_INFO* info, cImageLevel* level) {
  // Both structures start zeroed, so the optional pointers that are not set below are null.
  cJpegReader reader{};
  jpeg_decompress_struct jpeg{};
  jpeg.err = jpeg_std_error(&reader.error);
  reader.error.error_exit = jpegFail;
  reader.error.emit_message = jpegMessage;
  // Returns 0 on the direct call and 1 after jpegFail, so this branch serves the failures raised
  // inside libjpeg.
  if (setjmp(reader.jump)) {
    jpeg_destroy_decompress(&jpeg);
    return D3DXERR_INVALIDDATA;
  }
  jpeg_create_decompress(&jpeg);
  jpeg.client_data = &reader;
  reader.source.next_input_byte = data;
  reader.source.bytes_in_buffer = size;
  reader.source.init_source = jpegInitSource;
  reader.source.fill_input_buffer = jpegFillInput;
  reader.source.skip_input_data = jpegSkipInput;
  reader.source.resync_to_restart = jpeg_resync_to_restart;
  reader.source.term_source = jpegTermSource;
  jpeg.src = &reader.source;
  reader.progress.progress_monitor = jpegProgress;
  jpeg.progress = &reader.progress;

  // TRUE makes a file holding just tables an error, so the size read next belongs to a real image.
  jpeg_read_header(&jpeg, TRUE);
  // Checked before the pixel buffer is allocated, since the sides come straight from the file.
  if (jpeg.image_width == 0 || jpeg.image_height == 0 || jpeg.image_width > kMaxImageSide ||
      jpeg.image_height > kMaxImageSide) {
    jpeg_destroy_decompress(&jpeg);
    return D3DXERR_INVALIDDATA;
  }
  *info = {jpeg.image_width, jpeg.image_height, 1, 1, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_JPG};
  // Without a level the work ends at the header, so readImageInfo can accept a file whose pixel
  // data readImage later refuses.
  if (level) {
    // libjpeg-turbo writes B, G, R, 0xFF: the bytes of X8R8G8B8.
    jpeg.out_color_space = JCS_EXT_BGRX;
    // The output colour space must be chosen between reading the header, which sets a default, and
    // this call, which fixes the conversion and the output size.
    jpeg_start_decompress(&jpeg);
    level->width = jpeg.output_width;
    level->height = jpeg.output_height;
    level->pitch = level->width * 4;
    level->bytes.resize(size_t(level->pitch) * level->height);
    // jpeg_read_scanlines advances output_scanline, which ends the loop and also gives the next
    // row's place in the buffer.
    while (jpeg.output_scanline < jpeg.output_height) {
      JSAMPROW row = &level->bytes[size_t(jpeg.output_scanline) * level->pitch];
      jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
  }
  jpeg_destroy_decompress(&jpeg);
  return S_OK;
}

HRESULT readJpeg(const uint8_t* data, size_t size, D3DXIMAGE_INFO* info, std::vector<cImageLevel>* levels) {
  if (!levels) return decodeJpeg(data, size, info, nullptr);
  // The level is held here rather than in decodeJpeg, so its buffer is still destroyed normally
  // after a jump.
  cImageLevel level;
  const HRESULT hr = decodeJpeg(data, size, info, &level);
  if (SUCCEEDED(hr)) levels->push_back(std::move(level));
  return hr;
}

HRESULT read(const void* data, size_t size, D3DXIMAGE_INFO* info, std::vector<cImageLevel>* levels) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || !info) return D3DERR_INVALIDCALL;
  if (isDds(bytes, size)) return readDds(bytes, size, info, levels);
  if (isJpeg(bytes, size)) return readJpeg(bytes, size, info, levels);
  return D3DXERR_INVALIDDATA;
}

}  // namespace

HRESULT readImageInfo(const void* data, size_t size, D3DXIMAGE_INFO* info) {
  return read(data, size, info, nullptr);
}

HRESULT readImage(const void* data, size_t size, cImageFile* image) {
  if (!image) return D3DERR_INVALIDCALL;
  // Levels from an earlier read go first, because the readers append.
  image->levels.clear();
  const HRESULT hr = read(data, size, &image->info, &image->levels);
  // readDds may have pushed several levels before one ran past the end of the file; a failed read
  // leaves none behind.
  if (FAILED(hr)) image->levels.clear();
  return hr;
}

}  // namespace d3dx
