// Direct3D's rules reproduced on OpenGL, proved on Mesa's software renderer.
#include <cmath>
#include <cstring>

#include "platform/d3d9/gl_api.h"
#include "platform/d3d9/probe.h"
#include "platform/d3d9/test_control.h"
#include "tests/platform/d3d9/gl_fixture.h"

namespace {

// Colours are 0xAARRGGBB. The tests clear with 0 and expect kBlack, so pixels read from the back
// buffer count as opaque whatever alpha was written.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Float render states travel as the float's bit pattern in a DWORD: 1.0f has to arrive as
// 0x3F800000, where a plain conversion would pass 1. memcpy copies the bits without breaking the
// aliasing rules.
DWORD bits(float value) {
  DWORD result;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

// Does without the fixture, so a machine where no renderer starts shows up here under its own
// name.
TEST(GlProbe, TheLayerCanStartHere) {
  EXPECT_TRUE(d3d9LayerCanStart());
  EXPECT_FALSE(d3d9RendererName().empty());
}

TEST_F(GlDevice, TheCapabilitiesReadBeforeADeviceAreTheDevicesOwn) {
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(direct3d, nullptr);
  D3DCAPS9 before{};
  ASSERT_EQ(direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &before), D3D_OK);
  direct3d->Release();
  D3DCAPS9 caps{};
  ASSERT_EQ(mDevice->GetDeviceCaps(&caps), D3D_OK);
  // Both structures start zeroed, so the comparisons below would also hold for limits that were
  // never filled in; the minimum rules that out.
  EXPECT_GE(before.MaxTextureWidth, 2048u);
  EXPECT_EQ(before.MaxTextureWidth, caps.MaxTextureWidth);
  EXPECT_EQ(before.MaxTextureHeight, caps.MaxTextureHeight);
  EXPECT_EQ(before.MaxAnisotropy, caps.MaxAnisotropy);
  EXPECT_EQ(before.MaxStreamStride, caps.MaxStreamStride);
}

// OpenGL counts rows from the bottom and Direct3D from the top. Drawing, uploading, rendering to a
// texture, copying and sampling can each turn the picture over, so each is checked with an image
// that differs from its mirror.
TEST_F(GlDevice, RowsRunTopDownInTargetsTexturesAndReadBack) {
  // A pre-transformed quad in the top-left quarter lands in the first rows read back.
  quad(0, 0, 32, 32, kRed);
  auto pixels = readBack();
  EXPECT_EQ(at(pixels, 0, 0), kRed);
  EXPECT_EQ(at(pixels, 31, 31), kRed);
  EXPECT_EQ(at(pixels, 32, 32), kBlack);
  // An upside-down picture would have the quad in rows 32 to 63 and show red here.
  EXPECT_EQ(at(pixels, 0, 63), kBlack);

  // A texture's first row is v = 0.
  const uint32_t texels[4] = {kRed, kGreen, kBlue, kWhite};
  IDirect3DTexture9* picture = texture(D3DFMT_A8R8G8B8, 2, 2, texels, sizeof texels);
  mDevice->SetTexture(0, picture);
  // The 2 x 2 texture is enlarged to 64 x 64, 32 pixels for each texel, so three corners identify
  // both directions. White vertices leave the texel colours unchanged when multiplied.
  quad(-0.5f, -0.5f, 63.5f, 63.5f, kWhite);
  pixels = readBack();
  EXPECT_EQ(at(pixels, 0, 0), kRed);
  EXPECT_EQ(at(pixels, 63, 0), kGreen);
  EXPECT_EQ(at(pixels, 0, 63), kBlue);

  // Rendered into a texture, copied back by StretchRect and sampled again: the same way up every time.
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(mDevice->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                   &target, nullptr),
            D3D_OK);
  IDirect3DSurface9* backBuffer = nullptr;
  IDirect3DSurface9* surface = nullptr;
  mDevice->GetRenderTarget(0, &backBuffer);
  target->GetSurfaceLevel(0, &surface);
  // Setting a render target also resets the viewport to the whole of that target.
  ASSERT_EQ(mDevice->SetRenderTarget(0, surface), D3D_OK);
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  // With the picture still bound, its texels would be multiplied into the green.
  mDevice->SetTexture(0, nullptr);
  quad(0, 0, 16, 8, kGreen);
  ASSERT_EQ(mDevice->SetRenderTarget(0, backBuffer), D3D_OK);
  // Wipes the back buffer, so that the green found below can have come only from the copy.
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  ASSERT_EQ(mDevice->StretchRect(surface, nullptr, backBuffer, nullptr, D3DTEXF_POINT), D3D_OK);
  pixels = readBack();
  // The quad covers rows 0 to 7. The edge between rows 7 and 8 shows the copy neither flipped nor
  // shifted; flipped, the green would lie in rows 56 to 63.
  EXPECT_EQ(at(pixels, 15, 7), kGreen);
  EXPECT_EQ(at(pixels, 15, 8), kBlack);
  // Cleared again, so that the next reading shows the sampled texture and not what StretchRect
  // left.
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  mDevice->SetTexture(0, target);
  quad(-0.5f, -0.5f, 63.5f, 63.5f, kWhite);
  pixels = readBack();
  EXPECT_EQ(at(pixels, 0, 0), kGreen);
  EXPECT_EQ(at(pixels, 0, 8), kBlack);
  mDevice->SetTexture(0, nullptr);
  // GetSurfaceLevel and GetRenderTarget each added a reference, which the test has to give back
  // besides the textures it created.
  surface->Release();
  backBuffer->Release();
  target->Release();
  picture->Release();
}

TEST_F(GlDevice, PreTransformedVerticesHaveDirect3DsPixelCentres) {
  // A quad on whole pixel coordinates covers exactly those pixels, by the top-left rule.
  quad(10, 10, 14, 14, kWhite);
  auto pixels = readBack();
  // The area checked is two pixels wider on each side than the quad. Pixel centres lie on whole
  // coordinates, so 10 is on the left or top edge and belongs to the quad, while 14 is on the
  // right or bottom edge and does not: 4 x 4 pixels.
  for (UINT y = 8; y < 16; ++y) {
    for (UINT x = 8; x < 16; ++x) {
      const bool inside = x >= 10 && x < 14 && y >= 10 && y < 14;
      EXPECT_EQ(at(pixels, x, y), inside ? kWhite : kBlack) << x << ", " << y;
    }
  }
  // A quad from -0.5 to size - 0.5 maps texels to pixels one to one, even with a linear filter.
  std::vector<uint32_t> checker(kSize * kSize);
  // Neighbouring texels are always opposite, so a sampling position off by a fraction of a texel
  // turns to grey under the linear filter.
  for (UINT i = 0; i < checker.size(); ++i) checker[i] = ((i % kSize + i / kSize) & 1) ? kWhite : kBlack;
  IDirect3DTexture9* picture = texture(D3DFMT_X8R8G8B8, kSize, kSize, checker.data(), checker.size() * 4);
  mDevice->SetTexture(0, picture);
  mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  // Pixel 0 lies half a pixel inside the quad and samples at 0.5 / 64, the centre of texel 0. The
  // filter then has nothing to mix, which is why the whole picture can be compared exactly.
  quad(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, kWhite);
  EXPECT_EQ(readBack(), checker);
  mDevice->SetTexture(0, nullptr);
  picture->Release();
}

TEST_F(GlDevice, TransformedVerticesHaveDirect3DsPixelCentres) {
  // A clip-space quad over the whole target samples a texture at the pixels' corners in Direct3D, so a
  // linear filter mixes neighbouring columns half and half.
  std::vector<uint32_t> stripes(kSize);
  for (UINT x = 0; x < kSize; ++x) stripes[x] = x & 1 ? kWhite : kBlack;
  IDirect3DTexture9* picture = texture(D3DFMT_X8R8G8B8, kSize, 1, stripes.data(), stripes.size() * 4);
  mDevice->SetTexture(0, picture);
  mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  mDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
  const cModelVertex screen[6] = {{-1, 1, 0, kWhite, 0, 0},  {1, 1, 0, kWhite, 1, 0},
                                  {-1, -1, 0, kWhite, 0, 1}, {-1, -1, 0, kWhite, 0, 1},
                                  {1, 1, 0, kWhite, 1, 0},   {1, -1, 0, kWhite, 1, 1}};
  // Clip space -1 to 1 becomes 0 to 64 on the target, and pixel x has its centre at x. It samples
  // at x / 64, the border between texels x - 1 and x, one black and one white.
  drawWithModelDeclaration(screen, 2);
  const auto pixels = readBack();
  // Column 0 is left out: clamping mixes texel 0 with itself there and gives black. The step of 7
  // visits odd and even columns in turn.
  for (UINT x = 1; x < kSize; x += 7) EXPECT_TRUE(near(at(pixels, x, 32), 0xFF808080, 2)) << "column " << x;
  mDevice->SetTexture(0, nullptr);
  picture->Release();
}

TEST_F(GlDevice, UntransformedVerticesGoThroughWorldViewAndProjection) {
  // Row vectors: p x world x view x projection. Translate x by 1, then halve: [-1, 1] becomes [0, 1].
  const D3DMATRIX world = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}}};
  const D3DMATRIX view = {{{0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
  ASSERT_EQ(mDevice->SetTransform(D3DTS_WORLD, &world), D3D_OK);
  ASSERT_EQ(mDevice->SetTransform(D3DTS_VIEW, &view), D3D_OK);
  const cModelVertex screen[6] = {{-1, 1, 0.5f, kRed, 0, 0},  {1, 1, 0.5f, kRed, 0, 0},
                                  {-1, -1, 0.5f, kRed, 0, 0}, {-1, -1, 0.5f, kRed, 0, 0},
                                  {1, 1, 0.5f, kRed, 0, 0},   {1, -1, 0.5f, kRed, 0, 0}};
  drawWithModelDeclaration(screen, 2);
  const auto pixels = readBack();
  // The quad's left edge goes from -1 to 0, which is column 32, so the edge lies between the two
  // columns read. With the matrices in the other order x would run from 0.5 to 1.5, starting at
  // column 48, and column 34 would stay black.
  EXPECT_EQ(at(pixels, 30, 5), kBlack);
  EXPECT_EQ(at(pixels, 34, 5), kRed);
  EXPECT_EQ(at(pixels, 34, 60), kRed);
}

// Direct3D keeps clip z from 0 to w, while OpenGL by default keeps -w to w. The case at -0.1 is
// the one that a plain OpenGL clip volume would draw.
TEST_F(GlDevice, ClipZRunsFromZeroToOne) {
  struct cCase {
    float z;
    bool drawn;
  };
  const cCase cases[] = {{-0.1f, false}, {0.0f, true}, {0.5f, true}, {0.999f, true}, {1.01f, false}};
  // Without the depth test only clipping can remove the triangle, so the result does not depend on
  // what the depth buffer holds.
  mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  for (const cCase& c : cases) {
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // The triangle covers the upper left half of the target, which contains the pixel read.
    const cModelVertex triangle[3] = {
        {-1, 1, c.z, kRed, 0, 0}, {1, 1, c.z, kRed, 0, 0}, {-1, -1, c.z, kRed, 0, 0}};
    drawWithModelDeclaration(triangle, 1);
    EXPECT_EQ(at(readBack(), 4, 4), c.drawn ? kRed : kBlack) << "z " << c.z;
  }
  // Depth is written as given: a later draw at 0.4 passes LESS over 0.5 and fails over 0.3.
  mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  mDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  quad(0, 0, 32, 64, kRed, 0.5f);
  quad(32, 0, 64, 64, kRed, 0.3f);
  // One draw meets both depths: 0.4 is in front of the left half at 0.5 and behind the right half
  // at 0.3.
  quad(0, 0, 64, 64, kGreen, 0.4f);
  const auto pixels = readBack();
  EXPECT_EQ(at(pixels, 10, 10), kGreen);
  EXPECT_EQ(at(pixels, 50, 10), kRed);
}

TEST_F(GlDevice, CullingRemovesTheWindingDirect3DRemoves) {
  // On screen (y down) the first triangle turns clockwise, the second counter-clockwise.
  const cScreenVertex clockwise[3] = {
      {0, 0, 0, 1, kRed, 0, 0}, {32, 0, 0, 1, kRed, 0, 0}, {0, 32, 0, 1, kRed, 0, 0}};
  const cScreenVertex counter[3] = {
      {63, 63, 0, 1, kGreen, 0, 0}, {63, 31, 0, 1, kGreen, 0, 0}, {31, 63, 0, 1, kGreen, 0, 0}};
  struct cCase {
    DWORD cull;
    bool clockwiseDrawn, counterDrawn;
  };
  // D3DCULL_CCW removes the triangles that turn counter-clockwise on screen. Turning the rows over
  // reverses every winding, so a flip that the cull mode did not allow for would exchange the
  // results of the last two cases.
  const cCase cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}};
  mDevice->SetVertexDeclaration(mScreen);
  for (const cCase& c : cases) {
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    mDevice->SetRenderState(D3DRS_CULLMODE, c.cull);
    mDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(cScreenVertex));
    mDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(cScreenVertex));
    const auto pixels = readBack();
    EXPECT_EQ(at(pixels, 4, 4), c.clockwiseDrawn ? kRed : kBlack) << "cull " << c.cull;
    EXPECT_EQ(at(pixels, 60, 60), c.counterDrawn ? kGreen : kBlack) << "cull " << c.cull;
  }
}

TEST_F(GlDevice, ColoursAreBgraInMemoryAndFlatShadingTakesTheFirstVertex) {
  // The three channels differ, so exchanged red and blue would read 0xFF563412.
  quad(0, 0, 64, 64, 0xFF123456);
  EXPECT_EQ(at(readBack(), 5, 5), 0xFF123456u);
  const cScreenVertex triangle[3] = {
      {0, 0, 0, 1, kRed, 0, 0}, {64, 0, 0, 1, kGreen, 0, 0}, {0, 64, 0, 1, kBlue, 0, 0}};
  mDevice->SetVertexDeclaration(mScreen);
  // Direct3D takes the flat colour from a triangle's first vertex, OpenGL by default from the
  // last. With OpenGL's rule both pixels would be blue.
  mDevice->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
  mDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(cScreenVertex));
  auto pixels = readBack();
  EXPECT_EQ(at(pixels, 40, 2), kRed);
  EXPECT_EQ(at(pixels, 2, 40), kRed);
  // The counter-check: with Gouraud shading the same pixel mixes in green from the second vertex,
  // so the red above was the work of the flat mode.
  mDevice->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  mDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(cScreenVertex));
  pixels = readBack();
  EXPECT_NE(at(pixels, 40, 2), kRed);
}

// Every texture format, against a decoding of its bytes as Direct3D defines them.
TEST_F(GlDevice, TextureFormatsDecodeAsDirect3DDefinesThem) {
  struct cCase {
    const char* name;
    D3DFORMAT format;
    std::vector<uint8_t> bytes;      // 4 x 1 texels (one 4 x 4 block for DXT, whose first row is read)
    std::vector<uint32_t> expected;  // A8R8G8B8 of the first four texels
    // Room for rounding where narrow channels or DXT mixes are widened to 8 bits. The unsigned
    // 8-bit formats demand an exact match.
    int tolerance;
  };
  // Writes each 16-bit texel low byte first, as it lies in memory: 0xF800 becomes 00 F8.
  auto words16 = [](std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> bytes;
    for (uint16_t v : values) {
      bytes.push_back(static_cast<uint8_t>(v));
      bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
  };
  // DXT colour block: red and blue end points, the first row indices 0, 1, 2, 3.
  const std::vector<uint8_t> opaqueColours = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
  // Blue before red: the 3-colour mode, index 3 is transparent black.
  const std::vector<uint8_t> clearColours = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x00, 0x00, 0x00};
  // Each byte holds two alphas, low half first: 0x30 gives 0 and 3, 0xCF gives 15 and 12. Times 17
  // they are 0x00, 0x33, 0xFF and 0xCC.
  std::vector<uint8_t> dxt3 = {0x30, 0xCF, 0, 0, 0, 0, 0, 0};  // alphas 0, 3, 15, 12 (x 17)
  dxt3.insert(dxt3.end(), opaqueColours.begin(), opaqueColours.end());
  // Alpha end points 255 and 0, first row indices 1, 0, 1, 0.
  std::vector<uint8_t> dxt5 = {0xFF, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00};
  dxt5.insert(dxt5.end(), opaqueColours.begin(), opaqueColours.end());
  // The X formats must read as opaque whatever their unused bits hold. In R5G6B5, 0x8410 has red
  // 16 of 31 and green 32 of 63, which widen to 0x84 and 0x82. V8U8 is signed: 0x40 is 64 of 127,
  // about 0x81, 0x81 is -1 and ends at 0 in the target, and the absent blue reads as 1.
  const cCase cases[] = {
      {"A8R8G8B8",
       D3DFMT_A8R8G8B8,
       {0x56, 0x34, 0x12, 0x80, 0, 0, 0, 0, 255, 255, 255, 255, 1, 2, 3, 4},
       {0x80123456, 0x00000000, 0xFFFFFFFF, 0x04030201},
       0},
      {"X8R8G8B8",
       D3DFMT_X8R8G8B8,
       {0x56, 0x34, 0x12, 0x00, 0, 0, 0, 0, 255, 255, 255, 7, 1, 2, 3, 4},
       {0xFF123456, 0xFF000000, 0xFFFFFFFF, 0xFF030201},
       0},
      {"A8B8G8R8",
       D3DFMT_A8B8G8R8,
       {0x12, 0x34, 0x56, 0x80, 0, 0, 0, 0, 255, 255, 255, 255, 1, 2, 3, 4},
       {0x80123456, 0x00000000, 0xFFFFFFFF, 0x04010203},
       0},
      {"X8B8G8R8",
       D3DFMT_X8B8G8R8,
       {0x12, 0x34, 0x56, 0x00, 0, 0, 0, 0, 255, 255, 255, 0, 1, 2, 3, 4},
       {0xFF123456, 0xFF000000, 0xFFFFFFFF, 0xFF010203},
       0},
      {"R5G6B5",
       D3DFMT_R5G6B5,
       words16({0xF800, 0x07E0, 0x001F, 0x8410}),
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284},
       1},
      {"X1R5G5B5",
       D3DFMT_X1R5G5B5,
       words16({0x7C00, 0x03E0, 0x001F, 0x0000}),
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000},
       1},
      {"A1R5G5B5",
       D3DFMT_A1R5G5B5,
       words16({0xFC00, 0x03E0, 0x801F, 0x8000}),
       {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0xFF000000},
       1},
      {"A4R4G4B4",
       D3DFMT_A4R4G4B4,
       words16({0xF123, 0x8F00, 0x00F0, 0x4FFF}),
       {0xFF112233, 0x88FF0000, 0x0000FF00, 0x44FFFFFF},
       0},
      {"X4R4G4B4",
       D3DFMT_X4R4G4B4,
       words16({0x0123, 0x8F00, 0x00F0, 0x4FFF}),
       {0xFF112233, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF},
       1},
      {"L8", D3DFMT_L8, {0x00, 0x40, 0x80, 0xFF}, {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}, 0},
      {"A8", D3DFMT_A8, {0x00, 0x40, 0x80, 0xFF}, {0x00000000, 0x40000000, 0x80000000, 0xFF000000}, 0},
      {"A8L8",
       D3DFMT_A8L8,
       {0x10, 0xFF, 0xFF, 0x20, 0x80, 0x80, 0x00, 0x00},
       {0xFF101010, 0x20FFFFFF, 0x80808080, 0x00000000},
       0},
      {"V8U8",
       D3DFMT_V8U8,
       {0x7F, 0x00, 0x00, 0x7F, 0x40, 0x81, 0x81, 0x40},
       {0xFFFF00FF, 0xFF00FFFF, 0xFF8100FF, 0xFF0081FF},
       1},
      {"DXT1", D3DFMT_DXT1, opaqueColours, {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}, 2},
      {"DXT1 with alpha", D3DFMT_DXT1, clearColours, {0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000}, 2},
      {"DXT3", D3DFMT_DXT3, dxt3, {0x00FF0000, 0x330000FF, 0xFFAA0055, 0xCC5500AA}, 2},
      {"DXT5", D3DFMT_DXT5, dxt5, {0x00FF0000, 0xFF0000FF, 0x00AA0055, 0xFF5500AA}, 2},
  };
  IDirect3DTexture9* target = nullptr;
  // The target has an alpha channel of its own, so that the decoded alpha can be read back with
  // the colour.
  ASSERT_EQ(mDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                   nullptr),
            D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  target->GetSurfaceLevel(0, &surface);
  mDevice->SetRenderTarget(0, surface);
  mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // Selecting the first argument, the texture, for colour and alpha keeps the vertex colour out of
  // the result.
  mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  for (const cCase& c : cases) {
    // The DXT codes are four characters with the digit in the highest byte, so DXT1 to DXT5 form a
    // range far above the numbers of the other formats in the table. They are stored in blocks and
    // need the full 4 rows.
    const bool blocks = c.format >= D3DFMT_DXT1 && c.format <= D3DFMT_DXT5;
    const std::vector<uint8_t>& level = c.bytes;
    const UINT height = blocks ? 4 : 1;
    IDirect3DTexture9* picture = texture(c.format, 4, height, level.data(), level.size());
    ASSERT_NE(picture, nullptr) << c.name;
    mDevice->SetTexture(0, picture);
    // The half-pixel shift puts each pixel on a texel centre, so the first four values read back
    // are the four texels of the first row.
    quad(-0.5f, -0.5f, 3.5f, 3.5f, kWhite);
    const auto pixels = readBack(surface);
    for (UINT x = 0; x < 4; ++x) {
      EXPECT_TRUE(near(pixels[x], c.expected[x], c.tolerance)) << c.name << " texel " << x;
    }
    // A lock of a managed texture sees what was uploaded.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(picture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(locked.pBits, level.data(), level.size()), 0)
        << c.name << " read back through a lock";
    picture->UnlockRect(0);
    // The device holds a reference to a bound texture; unbinding it first lets the Release below
    // be the last.
    mDevice->SetTexture(0, nullptr);
    picture->Release();
  }
  surface->Release();
  target->Release();
}

TEST_F(GlDevice, FilterNoneSamplesLikePoint) {
  const uint32_t texels[4] = {kRed, kGreen, kBlue, kWhite};
  IDirect3DTexture9* picture = texture(D3DFMT_A8R8G8B8, 2, 2, texels, sizeof texels);
  mDevice->SetTexture(0, picture);
  struct cCase {
    DWORD filter;
    bool sharp;
  };
  for (const cCase& c :
       {cCase{D3DTEXF_NONE, true}, cCase{D3DTEXF_POINT, true}, cCase{D3DTEXF_LINEAR, false}}) {
    mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
    mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
    mDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    quad(-0.5f, -0.5f, 63.5f, 63.5f, kWhite);
    const auto pixels = readBack();
    // Each texel is 32 pixels wide, with the seam at 32. Pixels 30 and 33 lie close to the seam,
    // where a linear filter mixes in the neighbouring texels and a point filter still returns pure
    // red or white.
    EXPECT_EQ(at(pixels, 30, 30) == kRed, c.sharp) << "filter " << c.filter;
    EXPECT_EQ(at(pixels, 33, 33) == kWhite, c.sharp) << "filter " << c.filter;
  }
  mDevice->SetTexture(0, nullptr);
  picture->Release();
}

// An unbound texture that sampled as black would turn the first three cases black. Stage 1 must
// hand on what it gets, and a disabled stage 0 ends the chain before stage 1 is reached.
TEST_F(GlDevice, AStageWithoutATexturePassesItsInputThrough) {
  const uint32_t grey = 0xFF808080;
  IDirect3DTexture9* picture = texture(D3DFMT_A8R8G8B8, 1, 1, &grey, 4);
  struct cCase {
    const char* name;
    bool textured;
    DWORD stage0;
    DWORD stage1;  // stage 1: CURRENT x TEXTURE, never with a texture
    uint32_t expected;
  };
  // In the first case 0x80 x 0x80 / 0xFF gives 0x40 for red and green, while blue stays 0. An
  // unbound stage 1 must leave that as it is.
  const cCase cases[] = {
      {"texture x diffuse, then nothing", true, D3DTOP_MODULATE, D3DTOP_MODULATE, 0xFF404000},
      {"no texture: the diffuse colour", false, D3DTOP_MODULATE, D3DTOP_MODULATE, 0xFF808000},
      {"disabled stage 0: the diffuse colour", true, D3DTOP_DISABLE, D3DTOP_MODULATE, 0xFF808000},
      {"select the texture", true, D3DTOP_SELECTARG1, D3DTOP_DISABLE, grey},
      {"select the diffuse colour", true, D3DTOP_SELECTARG2, D3DTOP_DISABLE, 0xFF808000},
  };
  // The arguments are the same for all cases, so they are set once; the loop below changes just
  // the colour operations and the texture.
  for (DWORD stage = 0; stage < 2; ++stage) {
    mDevice->SetTextureStageState(stage, D3DTSS_COLORARG1, stage == 0 ? D3DTA_TEXTURE : D3DTA_CURRENT);
    mDevice->SetTextureStageState(stage, D3DTSS_COLORARG2, stage == 0 ? D3DTA_DIFFUSE : D3DTA_TEXTURE);
    mDevice->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    mDevice->SetTextureStageState(stage, D3DTSS_ALPHAARG1, stage == 0 ? D3DTA_TEXTURE : D3DTA_CURRENT);
    mDevice->SetTextureStageState(stage, D3DTSS_ALPHAARG2, stage == 0 ? D3DTA_DIFFUSE : D3DTA_TEXTURE);
  }
  for (const cCase& c : cases) {
    mDevice->SetTexture(0, c.textured ? picture : nullptr);
    mDevice->SetTextureStageState(0, D3DTSS_COLOROP, c.stage0);
    mDevice->SetTextureStageState(1, D3DTSS_COLOROP, c.stage1);
    quad(0, 0, 64, 64, 0xFF808000);
    EXPECT_TRUE(near(at(readBack(), 8, 8), c.expected, 1)) << c.name;
  }
  mDevice->SetTexture(0, nullptr);
  picture->Release();
}

TEST_F(GlDevice, AlphaTestComparesWithTheReferenceIn8Bits) {
  struct cCase {
    DWORD func;
    uint32_t alpha;
    bool drawn;
  };
  // The alphas sit at the reference and one step above it. Comparing fractions such as 79 / 255
  // without care for rounding could let GREATER pass at 79 or make EQUAL fail.
  const cCase cases[] = {{D3DCMP_GREATER, 79, false},     {D3DCMP_GREATER, 80, true},
                         {D3DCMP_GREATEREQUAL, 79, true}, {D3DCMP_LESS, 79, false},
                         {D3DCMP_EQUAL, 79, true},        {D3DCMP_NEVER, 255, false}};
  mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  mDevice->SetRenderState(D3DRS_ALPHAREF, 79);
  for (const cCase& c : cases) {
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    mDevice->SetRenderState(D3DRS_ALPHAFUNC, c.func);
    // Alpha decides the test and nothing else here: without blending a pixel that passes is
    // written in full white.
    quad(0, 0, 64, 64, (c.alpha << 24) | 0x00FFFFFF);
    EXPECT_EQ(at(readBack(), 8, 8), c.drawn ? kWhite : kBlack) << "func " << c.func << " alpha " << c.alpha;
  }
}

TEST_F(GlDevice, VertexFogAndTableFogBlendTowardsTheFogColour) {
  mDevice->SetRenderState(D3DRS_FOGENABLE, TRUE);
  mDevice->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
  mDevice->SetRenderState(D3DRS_FOGSTART, bits(0.0f));
  mDevice->SetRenderState(D3DRS_FOGEND, bits(1.0f));
  mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // Table fog from depth (no perspective projection): z 0.25 leaves 75 % of the colour.
  mDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  quad(0, 0, 64, 64, kRed, 0.25f);
  // The factor is (1 - 0.25) / (1 - 0) = 0.75, so red keeps 191 (0xBF) and the blue fog adds 64
  // (0x40).
  EXPECT_TRUE(near(at(readBack(), 8, 8), 0xFFBF0040, 2));
  // Under a perspective projection it measures w: rhw 1/50 is halfway between 0 and 100.
  D3DMATRIX projection{};
  // _34 = 1 with _44 = 0 is what marks the matrix as perspective. The pre-transformed quad does
  // not pass through it; it only changes the quantity that the table fog measures.
  projection._11 = projection._22 = projection._33 = projection._34 = 1.0f;
  mDevice->SetTransform(D3DTS_PROJECTION, &projection);
  mDevice->SetRenderState(D3DRS_FOGEND, bits(100.0f));
  const cScreenVertex far[4] = {{0, 0, 0.5f, 0.02f, kRed, 0, 0},
                                {64, 0, 0.5f, 0.02f, kRed, 0, 0},
                                {0, 64, 0.5f, 0.02f, kRed, 0, 0},
                                {64, 64, 0.5f, 0.02f, kRed, 0, 0}};
  // rhw 0.02 means w = 50, and (100 - 50) / 100 leaves half of each colour. Measured from the
  // depth of 0.5 instead, there would be almost no fog.
  mDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, far, sizeof(cScreenVertex));
  EXPECT_TRUE(near(at(readBack(), 8, 8), 0xFF800080, 2));

  // Vertex fog of untransformed vertices: linear in eye depth from FOGSTART to FOGEND.
  const D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
  // The identity matrix ends the perspective case, and eye depth is then simply the vertex's z.
  mDevice->SetTransform(D3DTS_PROJECTION, &identity);
  mDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
  mDevice->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  mDevice->SetRenderState(D3DRS_FOGSTART, bits(0.0f));
  mDevice->SetRenderState(D3DRS_FOGEND, bits(1.0f));
  // A single triangle reaching to 3 and -3 covers the whole target. At z 0.5 the factor is (1 -
  // 0.5) / 1, an even mix of red and blue.
  const cModelVertex triangle[3] = {
      {-1, 1, 0.5f, kRed, 0, 0}, {3, 1, 0.5f, kRed, 0, 0}, {-1, -3, 0.5f, kRed, 0, 0}};
  drawWithModelDeclaration(triangle, 1);
  EXPECT_TRUE(near(at(readBack(), 8, 8), 0xFF800080, 2));
  // Pre-transformed vertices carry their fog factor in the specular alpha; without specular, no fog.
  mDevice->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
  quad(0, 0, 64, 64, kRed);
  // Fog is still enabled, so pure red shows that a missing specular colour counts as a factor of
  // 1; a factor of 0 would give the blue of the fog.
  EXPECT_EQ(at(readBack(), 8, 8), kRed);
}

// A Direct3D bias is added to the depth itself, while OpenGL's offset counts in smallest depth
// steps. Passed on unscaled, -0.01 would be a hundredth of one step and have no effect.
TEST_F(GlDevice, DepthBiasMovesDepthInDepthUnits) {
  mDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  struct cCase {
    float bias;
    bool drawn;
  };
  // Under LESS an equal depth fails, so without a bias the second quad is hidden. -0.01 moves it
  // to 0.49 and it passes; 0.01 moves it to 0.51 and it fails.
  for (const cCase& c : {cCase{0.0f, false}, cCase{-0.01f, true}, cCase{0.01f, false}}) {
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // The bias of the case before is still set and would shift the reference quad too.
    mDevice->SetRenderState(D3DRS_DEPTHBIAS, bits(0.0f));
    quad(0, 0, 64, 64, kRed, 0.5f);
    mDevice->SetRenderState(D3DRS_DEPTHBIAS, bits(c.bias));
    quad(0, 0, 64, 64, kGreen, 0.5f);
    EXPECT_EQ(at(readBack(), 8, 8), c.drawn ? kGreen : kRed) << "bias " << c.bias;
  }
}

TEST_F(GlDevice, BlendOperationsCombineSourceAndDestination) {
  struct cCase {
    DWORD op;
    uint32_t expected;
  };
  // Destination (100, 100, 100), source (60, 150, 30), both factors ONE.
  const cCase cases[] = {{D3DBLENDOP_ADD, 0xFFA0FA82},
                         {D3DBLENDOP_SUBTRACT, 0xFF003200},
                         {D3DBLENDOP_REVSUBTRACT, 0xFF280046},
                         {D3DBLENDOP_MIN, 0xFF3C641E},
                         {D3DBLENDOP_MAX, 0xFF649664}};
  for (const cCase& c : cases) {
    // The destination is laid down without blending, so the result of the case before cannot leak
    // into it.
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    quad(0, 0, 64, 64, 0xFF646464);
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    mDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    mDevice->SetRenderState(D3DRS_BLENDOP, c.op);
    quad(0, 0, 64, 64, 0xFF3C961E);
    EXPECT_TRUE(near(at(readBack(), 8, 8), c.expected, 1)) << "op " << c.op;
  }
  // The client's usual blend: source alpha over the target.
  mDevice->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  quad(0, 0, 64, 64, kBlack);
  mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  mDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Alpha 0x80 is about one half: 128 of the white and none of the black give 0x80 in each
  // channel.
  quad(0, 0, 64, 64, 0x80FFFFFF);
  EXPECT_TRUE(near(at(readBack(), 8, 8), 0xFF808080, 1));
}

// OpenGL's clear ignores the viewport, whereas Direct3D's stays inside it. The left half, outside
// the viewport, must therefore keep its black.
TEST_F(GlDevice, ClearAndPreTransformedDrawsKeepToTheViewport) {
  const D3DVIEWPORT9 right{32, 0, 32, 64, 0.0f, 1.0f};
  ASSERT_EQ(mDevice->SetViewport(&right), D3D_OK);
  ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
  // The rectangle is given by its corners and runs past the target's edge at 64, so it also has to
  // be cut to the viewport.
  const D3DRECT corner{48, 48, 100, 100};
  ASSERT_EQ(mDevice->Clear(1, &corner, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
  auto pixels = readBack();
  EXPECT_EQ(at(pixels, 31, 0), kBlack);
  EXPECT_EQ(at(pixels, 32, 0), kBlue);
  EXPECT_EQ(at(pixels, 63, 63), kGreen);
  EXPECT_EQ(at(pixels, 47, 47), kBlue);
  // Screen coordinates are the target's: a quad over the whole target shows in the viewport only.
  quad(0, 0, 40, 16, kRed);
  pixels = readBack();
  // Column 20 is in the quad but outside the viewport, 36 is in both, and 44 is beyond the quad's
  // edge at 40. Had the viewport's offset been added, the quad would run from 32 to 72 and turn
  // column 44 red.
  EXPECT_EQ(at(pixels, 20, 8), kBlack);
  EXPECT_EQ(at(pixels, 36, 8), kRed);
  EXPECT_EQ(at(pixels, 44, 8), kBlue);
}

// Three draws use the same buffer, refilled in between, and the picture is read only at the end.
// Each discarding lock must give fresh memory; if the draws shared it, earlier ones could show the
// vertices of the last fill.
TEST_F(GlDevice, DiscardingLocksDoNotDisturbDrawsAlreadyMade) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(mDevice->CreateVertexBuffer(6 * sizeof(cScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                        D3DPOOL_DEFAULT, &buffer, nullptr),
            D3D_OK);
  mDevice->SetVertexDeclaration(mScreen);
  mDevice->SetStreamSource(0, buffer, 0, sizeof(cScreenVertex));
  // Fills the whole buffer, since size 0 locks all of it, and draws a square 16 pixels wide from
  // left. A failed ASSERT here leaves the lambda and not the test.
  auto fill = [&](float left, D3DCOLOR colour) {
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    const float right = left + 16;
    const cScreenVertex quad[6] = {{left, 0, 0, 1, colour, 0, 0},   {right, 0, 0, 1, colour, 0, 0},
                                   {right, 16, 0, 1, colour, 0, 0}, {left, 0, 0, 1, colour, 0, 0},
                                   {right, 16, 0, 1, colour, 0, 0}, {left, 16, 0, 1, colour, 0, 0}};
    std::memcpy(data, quad, sizeof quad);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
  };
  fill(0, kRed);
  fill(16, kGreen);
  fill(32, kBlue);
  const auto pixels = readBack();
  EXPECT_EQ(at(pixels, 8, 8), kRed);
  EXPECT_EQ(at(pixels, 24, 8), kGreen);
  EXPECT_EQ(at(pixels, 40, 8), kBlue);
  mDevice->SetStreamSource(0, nullptr, 0, 0);
  buffer->Release();
}

TEST_F(GlDevice, IndexedDrawsUseTheBaseVertexAndTheIndexedUpDrawsTheirMemory) {
  // The first four vertices are one red point, so a draw that ignored the base vertex would have
  // no area and leave the target black. The last four are the corners of the green square.
  const cScreenVertex vertices[8] = {{0, 0, 0, 1, kRed, 0, 0},    {0, 0, 0, 1, kRed, 0, 0},
                                     {0, 0, 0, 1, kRed, 0, 0},    {0, 0, 0, 1, kRed, 0, 0},
                                     {0, 0, 0, 1, kGreen, 0, 0},  {32, 0, 0, 1, kGreen, 0, 0},
                                     {0, 32, 0, 1, kGreen, 0, 0}, {32, 32, 0, 1, kGreen, 0, 0}};
  const uint16_t corners[6] = {0, 1, 3, 0, 3, 2};
  IDirect3DVertexBuffer9* buffer = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(
      mDevice->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr),
      D3D_OK);
  ASSERT_EQ(mDevice->CreateIndexBuffer(sizeof corners, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                       &indices, nullptr),
            D3D_OK);
  void* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, vertices, sizeof vertices);
  buffer->Unlock();
  indices->Lock(0, 0, &data, 0);
  std::memcpy(data, corners, sizeof corners);
  indices->Unlock();
  mDevice->SetVertexDeclaration(mScreen);
  mDevice->SetStreamSource(0, buffer, 0, sizeof(cScreenVertex));
  mDevice->SetIndices(indices);
  // Base vertex 4 is added to each index, so 0 to 3 fetch vertices 4 to 7.
  ASSERT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
  const cScreenVertex lines[2] = {{40, 50, 0, 1, kBlue, 0, 0}, {60, 50, 0, 1, kBlue, 0, 0}};
  const uint16_t ends[2] = {0, 1};
  // The buffers are still bound when this is called. Taken from them, both ends of the line would
  // be the red point at the origin, so the blue pixel proves that the memory passed in was used.
  ASSERT_EQ(mDevice->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, 2, 1, ends, D3DFMT_INDEX16, lines,
                                            sizeof(cScreenVertex)),
            D3D_OK);
  const auto pixels = readBack();
  EXPECT_EQ(at(pixels, 16, 16), kGreen);
  EXPECT_EQ(at(pixels, 50, 50), kBlue);
  mDevice->SetStreamSource(0, nullptr, 0, 0);
  buffer->Release();
  indices->Release();
}

TEST_F(GlDevice, AFullScreenPresentShowsThePictureThroughTheGammaRamp) {
  IDirect3DDevice9* fullScreen = makeDevice(kSize, kSize, false);
  ASSERT_NE(fullScreen, nullptr);
  D3DGAMMARAMP ramp;
  // An inverting ramp; times 257 spreads 8 bits over 16, so 255 becomes 65535. Shown through it,
  // 0x20, 0x40 and 0x60 turn into 0xDF, 0xBF and 0x9F.
  for (int i = 0; i < 256; ++i)
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>((255 - i) * 257);
  fullScreen->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
  fullScreen->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
  ASSERT_EQ(fullScreen->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  std::vector<uint32_t> shown;
  ASSERT_TRUE(d3d9ShownPicture(fullScreen, shown));
  EXPECT_TRUE(near(at(shown, 10, 10), 0xFFDFBF9F, 1));
  // A windowed device's picture is shown as it is, as on Windows.
  EXPECT_EQ(fullScreen->Release(), 0u);
  mDevice->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
  ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_TRUE(d3d9ShownPicture(mDevice, shown));
  EXPECT_EQ(at(shown, 10, 10), 0xFF204060u);
}

// Follows the recovery a client goes through: Present reports the loss, TestCooperativeLevel says
// that a reset is due, and Reset works once the default-pool resources are released.
TEST_F(GlDevice, AnInjectedLossEndsInAResetAfterWhichTheDeviceDrawsAgain) {
  IDirect3DTexture9* glow = nullptr;
  ASSERT_EQ(mDevice->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &glow,
                                   nullptr),
            D3D_OK);
  // Lets nothing pass the depth test. If the reset did not bring the states back to their
  // defaults, the quad drawn after it would be missing.
  mDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
  d3d9DeviceFaults(mDevice)->loseOnNextPresent();
  EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = 32;
  parameters.BackBufferHeight = 32;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.Windowed = TRUE;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
  EXPECT_EQ(mDevice->Reset(&parameters), D3DERR_INVALIDCALL) << "the default-pool target still exists";
  // Direct3D refuses a reset while default-pool resources exist. The refusal must leave the device
  // able to accept the same parameters after this release.
  glow->Release();
  ASSERT_EQ(mDevice->Reset(&parameters), D3D_OK);
  ASSERT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
  // A 32 x 32 back buffer, the states back at their defaults (ZFUNC LESSEQUAL), the picture drawn again.
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  // The reset brings back the default culling as well, so it is turned off before the quad is
  // drawn.
  mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  quad(0, 0, 16, 32, kGreen);
  const auto pixels = readBack();
  ASSERT_EQ(pixels.size(), 32u * 32u);
  // The width is passed because the picture is now 32 pixels wide and no longer kSize.
  EXPECT_EQ(at(pixels, 8, 8, 32), kGreen);
  EXPECT_EQ(at(pixels, 24, 8, 32), kBlack);
  EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(GlDevice, MarkersAreDebugGroups) {
  // Begin returns the level of the marker it opens, counted from 0, and End the level of the one
  // it closes. Both markers are closed again, so the test leaves no group open.
  EXPECT_EQ(D3DPERF_BeginEvent(0xFF0000FF, L"cSceneManager::render()"), 0);
  EXPECT_EQ(D3DPERF_BeginEvent(0xFF0000FF, L"doRender()"), 1);
  GLint depth = 0;
  glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 3) << "the default group and two markers";
  EXPECT_EQ(D3DPERF_EndEvent(), 1);
  EXPECT_EQ(D3DPERF_EndEvent(), 0);
}

TEST_F(GlDevice, ManagedTexturesSurviveEvictionAndRelockKeepsTheRest) {
  std::vector<uint32_t> texels(16, kRed);
  IDirect3DTexture9* picture = texture(D3DFMT_A8R8G8B8, 4, 4, texels.data(), texels.size() * 4);
  // Right and bottom are exclusive: the rectangle holds the 2 x 2 texels in columns and rows 2 and
  // 3.
  const RECT corner{2, 2, 4, 4};
  D3DLOCKED_RECT locked;
  ASSERT_EQ(picture->LockRect(0, &locked, &corner, 0), D3D_OK);
  for (int y = 0; y < 2; ++y) {
    // pBits points at the rectangle's first texel, but the rows are Pitch bytes apart as in the
    // whole level, so the two rows do not follow each other directly.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    row[0] = row[1] = kGreen;
  }
  picture->UnlockRect(0);
  // Eviction drops the device's copy. The next draw has to upload again from the managed copy,
  // which must hold both the first upload and the later change.
  ASSERT_EQ(mDevice->EvictManagedResources(), D3D_OK);
  mDevice->SetTexture(0, picture);
  quad(-0.5f, -0.5f, 63.5f, 63.5f, kWhite);
  const auto pixels = readBack();
  // Each texel covers 16 pixels: 8 falls in texel 0 and 60 in texel 3. Only the corner that was
  // locked may be green.
  EXPECT_EQ(at(pixels, 8, 8), kRed);
  EXPECT_EQ(at(pixels, 60, 60), kGreen);
  EXPECT_EQ(at(pixels, 60, 8), kRed);
  mDevice->SetTexture(0, nullptr);
  picture->Release();
}

}  // namespace
