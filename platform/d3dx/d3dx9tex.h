// The texture and surface functions of D3DX 9 the client uses: image information, textures from DDS and JPEG
// files with D3DX's sizing rules, surfaces from files (cursor images) and surfaces to BMP, TGA and JPG files.
// File names are the client's relative wide paths (backslashes), resolved like every other opener.
//
// Textures from files follow D3DX:
// - Width or height 0 or D3DX_DEFAULT is the file's size rounded up to a power of two; D3DX_DEFAULT_NONPOW2
// is
//   the file's size. Mip levels 0 or D3DX_DEFAULT make the whole chain, D3DX_FROM_FILE takes the file's
//   count.
// - With D3DX_FILTER_NONE an image smaller than its level sits at the top-left and the rest is transparent
//   black; with another filter (D3DX_DEFAULT is the triangle filter) it is scaled to the level. Levels beyond
//   the file's are made from the level above with the mip filter (D3DX_DEFAULT: box), or left transparent
//   black with D3DX_FILTER_NONE.
// - D3DFMT_UNKNOWN takes the file's format. A format the device refuses, and a DXT image that would have to
// be
//   re-compressed (scaled, padded inside a block, colour-keyed, or given generated levels), become A8R8G8B8
//   (X8R8G8B8 for a format without alpha).
// - DDS: DXT1-5, A8R8G8B8, X8R8G8B8, A8B8G8R8, X8B8G8R8, R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4,
//   X4R4G4B4, L8, A8, A8L8 and V8U8, with their mip chains; a cube map gives its first face (the information
//   still says D3DRTYPE_CUBETEXTURE). JPEG: baseline and progressive, colour or grey, read as X8R8G8B8.
#pragma once

#include "platform/d3d9/d3d9.h"

// Win32's palette record; D3DX takes palettes for the palettized formats, which nothing here reads or writes.
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFDu;

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_DITHER = 0x80000;

constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59);

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
  D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6,
  D3DXIFF_HDR = 7,
  D3DXIFF_PFM = 8,
};

struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);
HRESULT D3DXGetImageInfoFromFileW(const wchar_t* file, D3DXIMAGE_INFO* info);

// The palette arguments are ignored.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, const wchar_t* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* device, const wchar_t* file,
                                   IDirect3DTexture9** texture);

// Level 0 of the file (or its source rectangle) into the destination rectangle of the surface (null: all of
// either), converted to the surface's format; with D3DX_FILTER_NONE it sits at the rectangle's top-left.
HRESULT D3DXLoadSurfaceFromFileW(IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                                 const RECT* destRect, const wchar_t* file, const RECT* sourceRect,
                                 DWORD filter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info);
// BMP (24-bit), TGA (32-bit for a surface format with alpha, else 24-bit) or JPG; other file formats are
// D3DERR_INVALIDCALL. A surface that cannot be locked (a render target) is read through GetRenderTargetData.
HRESULT D3DXSaveSurfaceToFileW(const wchar_t* file, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* sourceRect);

// The names the client calls, as in a wide-character build.
inline HRESULT D3DXGetImageInfoFromFile(const wchar_t* file, D3DXIMAGE_INFO* info) {
  return D3DXGetImageInfoFromFileW(file, info);
}
inline HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice9* device, const wchar_t* file, UINT width,
                                           UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                           D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                           D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                           IDirect3DTexture9** texture) {
  return D3DXCreateTextureFromFileExW(device, file, width, height, mipLevels, usage, format, pool, filter,
                                      mipFilter, colorKey, info, palette, texture);
}
inline HRESULT D3DXCreateTextureFromFile(IDirect3DDevice9* device, const wchar_t* file,
                                         IDirect3DTexture9** texture) {
  return D3DXCreateTextureFromFileW(device, file, texture);
}
inline HRESULT D3DXLoadSurfaceFromFile(IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                                       const RECT* destRect, const wchar_t* file, const RECT* sourceRect,
                                       DWORD filter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info) {
  return D3DXLoadSurfaceFromFileW(surface, palette, destRect, file, sourceRect, filter, colorKey, info);
}
inline HRESULT D3DXSaveSurfaceToFile(const wchar_t* file, D3DXIMAGE_FILEFORMAT format,
                                     IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                                     const RECT* sourceRect) {
  return D3DXSaveSurfaceToFileW(file, format, surface, palette, sourceRect);
}
