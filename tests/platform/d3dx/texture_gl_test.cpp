// A texture made by D3DX from a DDS file in memory, drawn by the OpenGL device and read back through
// D3DXSaveSurfaceToFile: the blocks reach the GPU intact, in the right orientation, padded with black.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/test_control.h"
#include "platform/d3dx/d3dx9.h"
#include "platform/files/file_io.h"
#include "tests/platform/d3dx/image_fixtures.h"

namespace {

using namespace fixtures;

// Draws a small DXT1 texture over a whole 64 x 64 target and checks single pixels of the saved
// picture. The image travels through a DDS file in memory, a D3DX texture, a textured quad, the
// render target and a BMP on disk, then back into memory. One texel covers exactly 4 x 4 pixels,
// so an expected colour is found by dividing the pixel's position by four. The vertex struct's
// member order has to match the declaration's offsets 0, 16 and 20.
struct cScreenVertex {  // pre-transformed, as the user interface draws
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};

TEST(D3dxGl, DdsTextureFromMemoryIsDrawnAndReadBack) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(64, 64);
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(
      d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                        D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &parameters, &device),
      D3D_OK);

  // 12 x 12 quarters red, green, blue and white, in DXT1: D3DX pads it to 16 x 16 on block edges.
  const auto file =
      imagewriters::encodeDds(makeImage(12, 12,
                                        [](uint32_t x, uint32_t y) {
                                          // The colour change at 6 falls inside the middle blocks
                                          // (texels 4 to 7), which therefore mix colours that DXT1
                                          // may not hold exactly; the corner blocks have one
                                          // colour.
                                          if (y < 6)
                                            return x < 6 ? cRgba{255, 0, 0, 255} : cRgba{0, 255, 0, 255};
                                          return x < 6 ? cRgba{0, 0, 255, 255} : cRgba{255, 255, 255, 255};
                                        }),
                              DdsFormat::DXT1);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                                          D3DX_FROM_FILE, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                          D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture),
      D3D_OK);
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 16u);
  EXPECT_EQ(desc.Format, D3DFMT_DXT1);

  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END(),
  };
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  // The whole target, one texel to four by four pixels; pixel centres lie on integers.
  const cScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {63.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                 {-0.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                 {63.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  // Grey, so that the black expected in the padding can't come from pixels the quad missed.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080, 1.0f, 0);
  device->BeginScene();
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // With linear filtering pixel 47 would lie at texel position 11.375 and take three eighths of
  // its colour from the padding in texel 12.
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetVertexDeclaration(declaration);
  device->SetTexture(0, texture);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cScreenVertex)), D3D_OK);
  device->EndScene();

  const auto folder = std::filesystem::temp_directory_path() / ("d3dx_gl_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
  // D3DX gets a backslash while the read below uses the native path, so the save has to translate
  // the separator.
  const std::wstring shot = folder.wstring() + L"\\EKRAN.BMP";
  ASSERT_EQ(D3DXSaveSurfaceToFile(shot.c_str(), D3DXIFF_BMP, backBuffer, nullptr, nullptr), D3D_OK);
  backBuffer->Release();
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(readWholeFile((folder / "EKRAN.BMP").string(), bmp));
  ASSERT_EQ(bmp.size(), 54u + 64 * 64 * 3);
  // A row is 64 * 3 = 192 bytes, already a multiple of four, so the BMP has no row padding to
  // skip.
  auto pixel = [&](int x, int y) {  // rows bottom to top, blue first
    const uint8_t* p = &bmp[54 + (63 - y) * 64 * 3 + x * 3];
    return argb(255, p[2], p[1], p[0]);
  };
  // Pixel 34 is texel 8 and 47 is texel 11, the image's last; 56 and 63 are texels 14 and 15, in
  // the padding. No sample lies in pixels 16 to 31, where the mixed blocks are.
  struct {
    int x, y;
    uint32_t colour;
  } samples[] = {
      {10, 10, argb(255, 255, 0, 0)},     {34, 10, argb(255, 0, 255, 0)}, {10, 34, argb(255, 0, 0, 255)},
      {34, 34, argb(255, 255, 255, 255)}, {0, 0, argb(255, 255, 0, 0)},   {47, 47, argb(255, 255, 255, 255)},
      {56, 10, argb(255, 0, 0, 0)},       {10, 56, argb(255, 0, 0, 0)},   {63, 63, argb(255, 0, 0, 0)},
  };
  for (const auto& s : samples) EXPECT_EQ(pixel(s.x, s.y), s.colour) << s.x << "," << s.y;

  std::filesystem::remove_all(folder);
  texture->Release();
  declaration->Release();
  // The texture and declaration were not unbound, and the count must reach zero all the same.
  EXPECT_EQ(device->Release(), 0u);
  d3d->Release();
}

}  // namespace
