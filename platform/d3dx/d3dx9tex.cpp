// The device-facing D3DX image functions: files read into textures and surfaces, surfaces written to files.
#include "platform/d3dx/d3dx9tex.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/d3d9/layer_log.h"
#include "platform/d3dx/image_codec.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"

namespace {

constexpr int kJpgQuality = 90;

// A null name and a file that cannot be read give different errors, which callers pass on
// unchanged.
HRESULT readFile(const wchar_t* file, std::vector<uint8_t>& bytes) {
  if (!file) return D3DERR_INVALIDCALL;
  return readWholeFile(resolvePath(file), bytes) ? D3D_OK : D3DERR_NOTFOUND;
}

// Every level into the texture, row by row at the texture's pitch.
HRESULT fillTexture(IDirect3DTexture9* texture, const std::vector<d3dx::cImageLevel>& levels,
                    D3DFORMAT format) {
  for (UINT i = 0; i < levels.size(); ++i) {
    const d3dx::cImageLevel& level = levels[i];
    D3DLOCKED_RECT locked{};
    const HRESULT hr = texture->LockRect(i, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    // A texture row shorter than the level's would make the copy below run over into the next row,
    // and past the end on the last one. The level is unlocked first, since the caller is about to
    // release the texture.
    if (locked.Pitch < INT(level.pitch)) {
      texture->UnlockRect(i);
      return D3DERR_INVALIDCALL;
    }
    // In block-compressed formats one row of data covers four lines of pixels, so the count
    // depends on the format and not just on the height.
    const uint32_t rows = d3dx::rowCount(format, level.height);
    auto* out = static_cast<uint8_t*>(locked.pBits);
    // The two pitches may differ: with 12 bytes a row in the level and 16 in the texture, row 2 is
    // read at 24 and written at 32. Padding at the end of texture rows is left alone.
    for (uint32_t r = 0; r < rows; ++r)
      std::memcpy(out + size_t(r) * locked.Pitch, &level.bytes[size_t(r) * level.pitch], level.pitch);
    texture->UnlockRect(i);
  }
  return D3D_OK;
}

// A format the device refuses is left out and the layout chosen again, ending at A8R8G8B8; a failure that is
// not about the format (memory, an injected fault) is returned as it is.
HRESULT createTexture(IDirect3DDevice9* device, d3dx::cImageFile&& image,
                      const d3dx::cTextureRequest& request, DWORD usage, D3DPOOL pool,
                      IDirect3DTexture9** result) {
  std::vector<D3DFORMAT> refused;
  // Captures the list by reference, so each refusal added below changes the next choice of layout.
  auto supported = [&refused](D3DFORMAT format) {
    return std::find(refused.begin(), refused.end(), format) == refused.end();
  };
  HRESULT hr = D3DERR_INVALIDCALL;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const d3dx::cTextureLayout layout = d3dx::chooseLayout(image, request, supported);
    // chooseLayout has come back to a format the device already refused, so another try would fail
    // alike; hr still holds the device's last answer. The first pass cannot stop here, as the list
    // is empty then.
    if (!supported(layout.format)) break;
    IDirect3DTexture9* texture = nullptr;
    hr = device->CreateTexture(layout.width, layout.height, layout.levels, usage, layout.format, pool,
                               &texture, nullptr);
    // Another format would not cure a lack of memory, so these two leave at once; other failures
    // count as a refusal of the format.
    if (hr == D3DERR_OUTOFVIDEOMEMORY || hr == E_OUTOFMEMORY) return hr;
    if (FAILED(hr)) {
      refused.push_back(layout.format);
      continue;
    }
    // The file's picture is read once more only here: it goes as its levels are made.
    hr = fillTexture(texture, d3dx::buildLevels(std::move(image), request, layout), layout.format);
    // The image has been moved from by now, so no further attempt is possible: success and failure
    // both return from this pass. On failure the texture's only reference is dropped here and
    // *result keeps the null its caller stored.
    if (FAILED(hr)) {
      texture->Release();
      return hr;
    }
    *result = texture;
    return D3D_OK;
  }
  return hr;
}

// Right and bottom are exclusive, so they may equal the size: 0..64 fits a width of 64. Empty and
// reversed rectangles fail. Left and top are tested for a sign first, which makes the casts of the
// larger right and bottom sound.
bool validRect(const RECT& r, UINT width, UINT height) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && UINT(r.right) <= width &&
         UINT(r.bottom) <= height;
}

// The rectangle must have passed validRect against this image, because the pixel reads below are
// not checked here.
d3dx::cArgbImage crop(const d3dx::cArgbImage& image, const RECT& r) {
  d3dx::cArgbImage out(UINT(r.right - r.left), UINT(r.bottom - r.top));
  for (uint32_t y = 0; y < out.height; ++y)
    for (uint32_t x = 0; x < out.width; ++x) out.at(x, y) = image.at(x + r.left, y + r.top);
  return out;
}

// The surface's pixels as ARGB: locked directly, or, for a render target that cannot be locked, through a
// system-memory copy.
HRESULT readSurface(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, d3dx::cArgbImage& pixels) {
  D3DLOCKED_RECT locked{};
  // Any failure of the direct lock leads to the copy route, whatever the reason. The pixels are
  // decoded while the lock is held, as pBits is valid only until UnlockRect.
  if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    pixels = d3dx::decodeLevel(desc.Format, static_cast<const uint8_t*>(locked.pBits), locked.Pitch,
                               desc.Width, desc.Height);
    surface->UnlockRect();
    return D3D_OK;
  }
  IDirect3DDevice9* device = nullptr;
  HRESULT hr = surface->GetDevice(&device);
  if (FAILED(hr)) return hr;
  IDirect3DSurface9* copy = nullptr;
  // GetRenderTargetData demands a system-memory target of the same size and format, hence the
  // values from the surface's own description.
  hr = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                           nullptr);
  // Each step runs only if the one before succeeded, so hr keeps the first failure and control
  // still reaches the releases below.
  if (SUCCEEDED(hr)) hr = device->GetRenderTargetData(surface, copy);
  if (SUCCEEDED(hr)) hr = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  if (SUCCEEDED(hr)) {
    pixels = d3dx::decodeLevel(desc.Format, static_cast<const uint8_t*>(locked.pBits), locked.Pitch,
                               desc.Width, desc.Height);
    copy->UnlockRect();
  }
  // The copy is null when its creation failed. GetDevice added a reference to the device, which
  // must be given back on this path as well.
  if (copy) copy->Release();
  device->Release();
  return hr;
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info) {
  return d3dx::readImageInfo(data, size, info);
}

HRESULT D3DXGetImageInfoFromFileW(const wchar_t* file, D3DXIMAGE_INFO* info) {
  std::vector<uint8_t> bytes;
  const HRESULT hr = readFile(file, bytes);
  // The info comes from the file's bytes alone; no device is involved and no pixels are handed
  // out.
  return FAILED(hr) ? hr : d3dx::readImageInfo(bytes.data(), bytes.size(), info);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                            IDirect3DTexture9** texture) {
  // Checked ahead of the other arguments so that the output can be set to null before any later
  // failure returns.
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device || !data) return D3DERR_INVALIDCALL;
  d3dx::cImageFile image;
  const HRESULT hr = d3dx::readImage(data, size, &image);
  if (FAILED(hr)) return hr;
  // Stored before the image is moved away below, and therefore filled even when creating the
  // texture fails afterwards.
  if (info) *info = image.info;
  if (image.info.ResourceType == D3DRTYPE_CUBETEXTURE) {
    // Logged once per process, however many cube maps are loaded; the load itself carries on.
    static std::once_flag noted;
    std::call_once(noted,
                   [] { d3d9Log("D3DX: cube-map files are read as 2D textures of their first face"); });
  }
  d3dx::cTextureRequest request;
  request.width = width;
  request.height = height;
  request.mipLevels = mipLevels;
  request.format = format;
  request.filter = filter;
  request.mipFilter = mipFilter;
  request.colorKey = colorKey;
  return createTexture(device, std::move(image), request, usage, pool, texture);
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture) {
  // Size, mip count and filters are left to D3DX's defaults, D3DFMT_UNKNOWN takes the format from
  // the file, and a colour key of 0 means none.
  return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, const wchar_t* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  // Cleared here as well, because a file that cannot be read returns before the in-memory function
  // gets to do it. A null `texture` is refused there, after the read.
  if (texture) *texture = nullptr;
  std::vector<uint8_t> bytes;
  const HRESULT hr = readFile(file, bytes);
  if (FAILED(hr)) return hr;
  return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), width, height,
                                             mipLevels, usage, format, pool, filter, mipFilter, colorKey,
                                             info, palette, texture);
}

HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* device, const wchar_t* file,
                                   IDirect3DTexture9** texture) {
  return D3DXCreateTextureFromFileExW(device, file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                      nullptr, texture);
}

// Works in ARGB throughout: the file's top level is decoded, cropped to the source rectangle,
// colour-keyed, resampled to the destination's size and encoded in the surface's format. The
// surface is locked only for the last step, so earlier failures leave its pixels untouched, though
// `info` may already be filled.
HRESULT D3DXLoadSurfaceFromFileW(IDirect3DSurface9* surface, const PALETTEENTRY*, const RECT* destRect,
                                 const wchar_t* file, const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey,
                                 D3DXIMAGE_INFO* info) {
  if (!surface) return D3DERR_INVALIDCALL;
  std::vector<uint8_t> bytes;
  HRESULT hr = readFile(file, bytes);
  if (FAILED(hr)) return hr;
  d3dx::cImageFile image;
  hr = d3dx::readImage(bytes.data(), bytes.size(), &image);
  if (FAILED(hr)) return hr;
  if (info) *info = image.info;

  D3DSURFACE_DESC desc{};
  hr = surface->GetDesc(&desc);
  if (FAILED(hr)) return hr;
  // Block-compressed surfaces would need a compressor; nothing loads files into one.
  if (!d3dx::isKnownFormat(desc.Format) || d3dx::isBlockFormat(desc.Format)) return D3DERR_INVALIDCALL;
  const d3dx::cImageLevel& top = image.levels[0];
  const RECT source = sourceRect ? *sourceRect : RECT{0, 0, LONG(top.width), LONG(top.height)};
  const RECT dest = destRect ? *destRect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
  // Source is measured against the file's picture and destination against the surface. Both must
  // fit entirely; nothing is clipped. The sizes may differ, since the resampling below bridges
  // them.
  if (!validRect(source, top.width, top.height) || !validRect(dest, desc.Width, desc.Height))
    return D3DERR_INVALIDCALL;

  d3dx::cArgbImage pixels =
      crop(d3dx::decodeLevel(image.info.Format, top.bytes.data(), top.pitch, top.width, top.height), source);
  // Runs before resampling, because filtering would mix the key colour into its neighbours and the
  // exact comparison would then miss it. Alpha takes part: 0xFFFF00FF matches opaque magenta,
  // 0x00FF00FF does not. Matches become transparent black.
  if (colorKey != 0)
    for (auto& pixel : pixels.pixels)
      if (pixel == colorKey) pixel = 0;
  pixels = d3dx::resample(pixels, UINT(dest.right - dest.left), UINT(dest.bottom - dest.top),
                          d3dx::filterKind(filter, false));
  D3DLOCKED_RECT locked{};
  // Locking just destRect makes pBits point at its top-left pixel, so the encoder needs no offset;
  // a null rectangle locks the whole surface, matching `dest` above.
  hr = surface->LockRect(&locked, destRect, 0);
  if (FAILED(hr)) return hr;
  d3dx::encodeLevel(desc.Format, pixels, static_cast<uint8_t*>(locked.pBits), locked.Pitch);
  surface->UnlockRect();
  return D3D_OK;
}

HRESULT D3DXSaveSurfaceToFileW(const wchar_t* file, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY*, const RECT* sourceRect) {
  if (!file || !surface) return D3DERR_INVALIDCALL;
  // Refused before the surface is read, which also leaves JPG as the one format that can reach the
  // switch's default below.
  if (format != D3DXIFF_BMP && format != D3DXIFF_TGA && format != D3DXIFF_JPG) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  HRESULT hr = surface->GetDesc(&desc);
  if (FAILED(hr)) return hr;
  if (!d3dx::isKnownFormat(desc.Format)) return D3DERR_INVALIDCALL;
  const RECT region = sourceRect ? *sourceRect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
  if (!validRect(region, desc.Width, desc.Height)) return D3DERR_INVALIDCALL;

  d3dx::cArgbImage pixels;
  hr = readSurface(surface, desc, pixels);
  if (FAILED(hr)) return hr;
  // readSurface delivers the whole surface, so the region is cut out afterwards; without a
  // sourceRect the region is the full surface and the copy is saved.
  if (sourceRect) pixels = crop(pixels, region);
  std::vector<uint8_t> bytes;
  switch (format) {
    case D3DXIFF_BMP: bytes = d3dx::encodeBmp(pixels); break;
    // Whether the TGA carries alpha follows the surface's format, as the decoded pixels are ARGB
    // in either case.
    case D3DXIFF_TGA: bytes = d3dx::encodeTga(pixels, d3dx::formatHasAlpha(desc.Format)); break;
    default: bytes = d3dx::encodeJpg(pixels, kJpgQuality); break;
  }
  // An encoder that produced nothing counts as a failure, and returning here keeps an empty file
  // from being written over an existing one.
  if (bytes.empty()) return E_FAIL;
  return writeWholeFile(resolvePath(file), bytes) ? D3D_OK : E_FAIL;
}
