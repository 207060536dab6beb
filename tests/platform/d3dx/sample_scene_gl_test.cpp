// A small scene as the client draws one: a textured model quad through the transforms, fogged, with an
// alpha-tested cut-out, and a pre-transformed overlay on top; saved through D3DX as BMP, TGA and JPG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/test_control.h"
#include "platform/d3dx/d3dx9.h"
#include "platform/files/file_io.h"
#include "tests/platform/d3dx/image_fixtures.h"

namespace {

using namespace fixtures;

// The layout must match modelElements in drawScene: position at byte 0, colour at 12, texture
// coordinates at 16. Its size is also the stride passed to the draw call.
struct cModelVertex {
  float x, y, z;
  D3DCOLOR diffuse;
  float u, v;
};

// Four floats put the colour at byte 16, as overlayElements declares it.
struct cOverlayVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
};

// Float render states travel through a DWORD parameter as their bit pattern. A plain conversion
// would turn 1.0f into the integer 1, which reads back as a float close to zero.
DWORD floatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

class SampleScene : public testing::Test {
 protected:
  void SetUp() override {
    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(mDirect3D, nullptr);
    // The pixel coordinates and file sizes checked by the test rely on this 64 x 64 back buffer.
    D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(64, 64);
    ASSERT_EQ(mDirect3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &parameters,
                                      &mDevice),
              D3D_OK);
    // The process id keeps test processes running at the same time out of each other's folder.
    mFolder = std::filesystem::temp_directory_path() / ("sample_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(mFolder);
  }

  void TearDown() override {
    std::filesystem::remove_all(mFolder);
    // TearDown also runs when SetUp stopped at a failed ASSERT, so either pointer may still be
    // null.
    if (mDevice != nullptr) {
      // Release returns the references left. Anything but zero means that a reference to the
      // device, or to a resource that holds it, was not given back.
      EXPECT_EQ(mDevice->Release(), 0u);
    }
    if (mDirect3D != nullptr) mDirect3D->Release();
  }

  void drawScene() {
    // Left texel opaque red, right texel fully transparent: the alpha test cuts the right half away.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Both texels have the same red and differ only in alpha, so the missing right half can come
    // only from the alpha test.
    const uint32_t texels[2] = {0xFFFF0000, 0x00FF0000};
    std::memcpy(locked.pBits, texels, sizeof texels);
    texture->UnlockRect(0);

    // The offsets follow cModelVertex; changing one without the other makes the device read the
    // wrong bytes.
    const D3DVERTEXELEMENT9 modelElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    // POSITIONT marks positions that are already in screen space, so the overlay bypasses the
    // transforms set below.
    const D3DVERTEXELEMENT9 overlayElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* model = nullptr;
    IDirect3DVertexDeclaration9* overlay = nullptr;
    ASSERT_EQ(mDevice->CreateVertexDeclaration(modelElements, &model), D3D_OK);
    ASSERT_EQ(mDevice->CreateVertexDeclaration(overlayElements, &overlay), D3D_OK);

    // With three identity transforms the quad's corners are already clip coordinates: -1 to 1
    // fills the whole target, and z 0.5 arrives as depth 0.5.
    const D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    mDevice->SetTransform(D3DTS_WORLD, &identity);
    mDevice->SetTransform(D3DTS_VIEW, &identity);
    mDevice->SetTransform(D3DTS_PROJECTION, &identity);

    // The grey differs from both the fogged red and the overlay's green, so it shows where nothing
    // was drawn.
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    mDevice->BeginScene();
    mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Without the depth test, drawing order alone decides, so the overlay must be drawn after the
    // quad.
    mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Point sampling keeps the two texels apart: alpha is 255 or 0 with nothing between, and the
    // cut falls at x = 32.
    mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // Table fog from depth: z 0.5 between start 0 and end 1 leaves half of the colour.
    mDevice->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Blue fog mixed half and half with red gives 127.5 in both channels, the (128, 0, 128) that
    // the test expects within its tolerance.
    mDevice->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    mDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    mDevice->SetRenderState(D3DRS_FOGSTART, floatBits(0.0f));
    mDevice->SetRenderState(D3DRS_FOGEND, floatBits(1.0f));
    mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // With GREATEREQUAL, alpha 255 passes the reference of 128 and alpha 0 is rejected.
    mDevice->SetRenderState(D3DRS_ALPHAREF, 128);
    mDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    mDevice->SetVertexDeclaration(model);
    mDevice->SetTexture(0, texture);
    // White vertices leave the texel colour unchanged when the default texture stage multiplies
    // the two.
    const cModelVertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                  {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                                  {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                                  {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}};
    ASSERT_EQ(mDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cModelVertex)), D3D_OK);

    // The overlay: untextured, unfogged, not alpha-tested, in the top right corner.
    mDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    mDevice->SetTexture(0, nullptr);
    mDevice->SetVertexDeclaration(overlay);
    // Direct3D 9 places pixel centres on whole coordinates, so the edges are shifted by half a
    // pixel: 47.5 to 63.5 covers columns 48 to 63, and -0.5 to 15.5 covers rows 0 to 15.
    const cOverlayVertex corner[4] = {{47.5f, -0.5f, 0, 1, 0xFF00FF00},
                                      {63.5f, -0.5f, 0, 1, 0xFF00FF00},
                                      {47.5f, 15.5f, 0, 1, 0xFF00FF00},
                                      {63.5f, 15.5f, 0, 1, 0xFF00FF00}};
    ASSERT_EQ(mDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corner, sizeof(cOverlayVertex)), D3D_OK);
    mDevice->EndScene();

    // These references must be given back before TearDown, which expects the device's count to
    // drop to zero.
    texture->Release();
    model->Release();
    overlay->Release();
  }

  // Joins with a backslash, as the client spells paths, while the test reads the files back
  // through the host path. Widening char by char is enough for the ASCII names used here.
  std::wstring clientPath(const char* name) const {
    return mFolder.wstring() + L"\\" + std::wstring(name, name + std::strlen(name));
  }

  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  std::filesystem::path mFolder;
};

TEST_F(SampleScene, IsSavedAsBmpTgaAndJpgAndTheBmpHoldsTheExpectedPixels) {
  drawScene();
  // GetRenderTarget adds a reference, which is released once the three files are written.
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);
  ASSERT_EQ(D3DXSaveSurfaceToFile(clientPath("scene.bmp").c_str(), D3DXIFF_BMP, backBuffer, nullptr, nullptr),
            D3D_OK);
  ASSERT_EQ(D3DXSaveSurfaceToFile(clientPath("scene.tga").c_str(), D3DXIFF_TGA, backBuffer, nullptr, nullptr),
            D3D_OK);
  ASSERT_EQ(D3DXSaveSurfaceToFile(clientPath("scene.jpg").c_str(), D3DXIFF_JPG, backBuffer, nullptr, nullptr),
            D3D_OK);
  backBuffer->Release();

  std::vector<uint8_t> bmp;
  ASSERT_TRUE(readWholeFile((mFolder / "scene.bmp").string(), bmp));
  // A row of 64 * 3 = 192 bytes is already a multiple of four, so there is no padding to count.
  ASSERT_EQ(bmp.size(), 54u + 64 * 64 * 3);
  auto pixel = [&](int x, int y) {  // rows bottom to top, blue first
    // Row 0 of the screen is the last in the file: it starts at 54 + 63 * 192 = 12150.
    const uint8_t* p = &bmp[54 + (63 - y) * 64 * 3 + x * 3];
    return argb(255, p[2], p[1], p[0]);
  };
  // Allows each colour channel to be off by 2, since half of 255 may round either way. The loop
  // stops before bit 24, so alpha is not compared.
  auto near = [](uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((actual >> shift) & 0xFF);
      const int e = static_cast<int>((expected >> shift) & 0xFF);
      if (a - e > 2 || e - a > 2) return false;
    }
    return true;
  };
  // The points avoid the edges between areas: the cut is at column 32, and the overlay begins at
  // column 48 and ends after row 15. A small rasterisation difference at a border does not matter.
  struct {
    int x, y;
    uint32_t colour;
    const char* what;
  } samples[] = {
      {8, 32, argb(255, 128, 0, 128), "half fogged red"},
      {8, 8, argb(255, 128, 0, 128), "half fogged red beside the overlay"},
      {40, 40, argb(255, 0x20, 0x20, 0x20), "cut away by the alpha test"},
      {56, 8, argb(255, 0, 255, 0), "overlay"},
      {56, 24, argb(255, 0x20, 0x20, 0x20), "below the overlay"},
  };
  for (const auto& s : samples) {
    EXPECT_TRUE(near(pixel(s.x, s.y), s.colour)) << s.what << ": " << std::hex << pixel(s.x, s.y);
  }

  // The other two formats: a TGA of the same size, and a JPG that D3DX reads back at that size.
  std::vector<uint8_t> tga;
  ASSERT_TRUE(readWholeFile((mFolder / "scene.tga").string(), tga));
  ASSERT_GE(tga.size(), 18u);
  // The TGA header stores width at byte 12 and height at byte 14, low byte first.
  EXPECT_EQ(tga[12] | (tga[13] << 8), 64);
  EXPECT_EQ(tga[14] | (tga[15] << 8), 64);
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFile(clientPath("scene.jpg").c_str(), &info), D3D_OK);
  EXPECT_EQ(info.Width, 64u);
  EXPECT_EQ(info.Height, 64u);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
}

}  // namespace
