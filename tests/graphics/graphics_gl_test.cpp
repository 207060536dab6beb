// The graphics device on the OpenGL device (headless): screenshots read back by an independent decoder in
// all three formats, and every shader pair of the renderer compiled, linked and drawn on the shader models
// the client accepts.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/client_state.h"
#include "graphics/shader_set.h"
#include "graphics_fixture.h"
#include "tests/support/stb_image.h"

namespace {

// SetUp copies these into the preferences, so the back buffer, the surface it is read into and the
// saved pictures all share this size.
constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;

// The layout must match kScreenElements byte for byte: position at 0, colour at 16, coordinate
// sets at 20, 28 and 36. Its size of 44 bytes is the stride given to DrawPrimitiveUP.
struct cScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u0, v0, u1, v1, u2, v2;
};

// The renderer's 64-byte model vertex.
struct cModelVertex {
  // The field order fixes the offsets written by hand in kModelElements: normal at 12, colour at
  // 24, coordinate sets at 28, 36 and 44, tangent at 52.
  float x, y, z;
  float nx, ny, nz;
  D3DCOLOR colour;
  float u0, v0, u1, v1, u2, v2;
  float tx, ty, tz;
};
// A field added or widened here would shift the offsets in kModelElements and the stride of stream
// 0, so a change of size stops the build.
static_assert(sizeof(cModelVertex) == 64);

// Every input a model shader reads: the normal-mapped layout with the colour stream beside it.
const D3DVERTEXELEMENT9 kModelElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 36, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 44, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    {0, 52, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
    {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 1},
    D3DDECL_END(),
};

// The screen vertex with three coordinate sets, as the blur and screen-effect quads use.
const D3DVERTEXELEMENT9 kScreenElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 36, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    D3DDECL_END(),
};

// Adds to the base fixture the OpenGL backend, the two vertex declarations and a way to read the
// picture back. A test calls init itself and then makeDeclarations, so it can still edit the
// device's caps before the device exists.
class GlGraphics : public cGraphicsTest {
 protected:
  void SetUp() override {
    cGraphicsTest::SetUp();
    // Set after the base's SetUp, which selects the recording backend, and before the test calls
    // init, which creates the device from this choice and these sizes.
    d3d9TestControl().backend = eD3D9Backend::kGl;
    gamePrefs().mScreenWidth = kWidth;
    gamePrefs().mScreenHeight = kHeight;
  }
  // Bindings are cleared before the shaders are released, and all of it happens before the base
  // resets the globals that hold the device. The device is null when a test failed before or
  // during init, and the unbinding is then skipped.
  void TearDown() override {
    // Both stay null when the test ended before makeDeclarations.
    for (auto* declaration : {mModel, mScreen})
      if (declaration) declaration->Release();
    if (device()) {
      for (DWORD stage = 0; stage < 4; ++stage) device()->SetTexture(stage, nullptr);
      device()->SetVertexShader(nullptr);
      device()->SetPixelShader(nullptr);
      device()->SetVertexDeclaration(nullptr);
      device()->SetStreamSource(0, nullptr, 0, 0);
      device()->SetStreamSource(1, nullptr, 0, 0);
    }
    mSet.release();
    cGraphicsTest::TearDown();
  }

  // Pixels of the back buffer, A8R8G8B8, top row first.
  std::vector<uint32_t> backBuffer() {
    // GetRenderTarget adds a reference, so the target is released below along with the copy.
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(device()->GetRenderTarget(0, &target), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    // A render target cannot in general be locked, so its pixels go through a system memory
    // surface. GetRenderTargetData needs that surface to have the target's size and format.
    EXPECT_EQ(device()->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &copy, nullptr),
              D3D_OK);
    EXPECT_EQ(device()->GetRenderTargetData(target, copy), D3D_OK);
    std::vector<uint32_t> pixels(kWidth * kHeight);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The surface's pitch may be wider than 64 * 4 bytes, so rows are packed one at a time. Pixel
    // (x, y) ends up at y * kWidth + x.
    for (UINT y = 0; y < kHeight; ++y)
      std::memcpy(&pixels[y * kWidth], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, kWidth * 4);
    copy->UnlockRect();
    copy->Release();
    target->Release();
    return pixels;
  }

  void screenQuad(float left, float top, float right, float bottom, D3DCOLOR colour) {
    // The second coordinate set carries the size of one pixel, 1/64 and 1/48. It is the same at
    // all four corners, so interpolation leaves it constant over the quad.
    const float texel[2] = {1.0f / kWidth, 1.0f / kHeight};
    const cScreenVertex corners[4] = {{left, top, 0.5f, 1.0f, colour, 0, 0, texel[0], texel[1], 0, 0},
                                      {right, top, 0.5f, 1.0f, colour, 1, 0, texel[0], texel[1], 1, 0},
                                      {left, bottom, 0.5f, 1.0f, colour, 0, 1, texel[0], texel[1], 0, 1},
                                      {right, bottom, 0.5f, 1.0f, colour, 1, 1, texel[0], texel[1], 1, 1}};
    // Positions are already in pixels and skip the vertex transform. The corners run top left, top
    // right, bottom left, bottom right, which a strip turns into two triangles. The call leaves
    // mScreen bound, so a model draw after it has to set its own declaration again.
    ASSERT_EQ(device()->SetVertexDeclaration(mScreen), D3D_OK);
    ASSERT_EQ(device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(cScreenVertex)), D3D_OK);
  }

  // Must follow init, as the declarations belong to the device.
  void makeDeclarations() {
    ASSERT_EQ(device()->CreateVertexDeclaration(kModelElements, &mModel), D3D_OK);
    ASSERT_EQ(device()->CreateVertexDeclaration(kScreenElements, &mScreen), D3D_OK);
  }

  // Lines the Direct3D layer reported about itself (GL failures, compile or link errors).
  std::vector<std::string> layerNotes() const {
    // The capture has run since SetUp, so notes written while the device was created or the
    // shaders were loaded count too.
    std::vector<std::string> notes;
    for (const cLoggedLine& line : mLog.lines())
      if (line.colour == kLogNote) notes.push_back(line.text);
    return notes;
  }

  IDirect3DVertexDeclaration9* mModel = nullptr;
  IDirect3DVertexDeclaration9* mScreen = nullptr;
  cShaderSet mSet;
};

// Three bytes a pixel in the order red, green, blue, rows from the top and without padding.
struct cDecoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Packs a pixel as 0xRRGGBB, the low 24 bits of the device's colours. The position is not
  // checked, so callers first assert the picture's size.
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

// Asks the decoder for three channels whatever the file stores, so all formats compare alike. A
// file it cannot read leaves rgb empty.
cDecoded decode(const std::string& bytes) {
  cDecoded decoded;
  int channels = 0;
  uint8_t* pixels =
      stbi_load_from_memory(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                            &decoded.width, &decoded.height, &channels, 3);
  if (pixels) decoded.rgb.assign(pixels, pixels + decoded.width * decoded.height * 3);
  stbi_image_free(pixels);
  return decoded;
}

// Compares red, green and blue one by one and ignores the top byte. With a tolerance of 12, 0xF4
// passes for 0xFF, being 11 away, and 0xF2 does not, being 13 away.
bool near(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

TEST_F(GlGraphics, AScreenshotHoldsTheBackBufferInEachFormat) {
  ASSERT_TRUE(kGraphicsHardware.init());
  makeDeclarations();
  // The three channels differ, so a picture with red and blue exchanged would not match the
  // 0x2060A0 expected below.
  const uint8_t background[3] = {0x20, 0x60, 0xA0};
  kGraphicsHardware.mBackgroundColour = background;
  // Has to come before the quad: it lays down the background that must still show in the lower
  // half.
  kGraphicsHardware.prepare();
  // The top half red, so a picture saved upside down shows.
  device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // With depth test, culling, texture and shaders off, nothing can hide or tint the quad, and its
  // vertex colour lands unchanged in rows 0 to 23.
  device()->SetRenderState(D3DRS_ZENABLE, FALSE);
  device()->SetTexture(0, nullptr);
  device()->SetVertexShader(nullptr);
  device()->SetPixelShader(nullptr);
  screenQuad(0, 0, kWidth, kHeight / 2, 0xFFFF0000);
  kGraphicsHardware.endScene();

  // The modifier held with the key: shift, control or neither.
  const struct {
    bool shift;
    bool control;
    const char* extension;
    // BMP and TGA must give back the exact colours. JPEG loses some, so each channel may be off by
    // 12.
    int tolerance;
  } formats[] = {{true, false, "BMP", 0}, {false, true, "TGA", 0}, {false, false, "JPG", 12}};
  for (const auto& format : formats) {
    SCOPED_TRACE(format.extension);
    kGraphicsHardware.saveScreenshot(format.shift, format.control);
    std::string file;
    // The rest of the name is not known beforehand, so the file is found by its extension. Each
    // format has its own, so a picture from an earlier round is not taken for this one.
    for (const auto& entry : std::filesystem::directory_iterator(mDir.path()))
      if (entry.path().extension() == std::string(".") + format.extension)
        file = entry.path().filename().string();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.rfind("EKRAN_", 0), 0u);
    const cDecoded picture = decode(mDir.read(file));
    ASSERT_EQ(picture.width, static_cast<int>(kWidth));
    ASSERT_EQ(picture.height, static_cast<int>(kHeight));
    // Away from the edge, where JPEG's blocks blur the two colours together.
    const int half = static_cast<int>(kHeight / 2);
    // Rows 2 and 20 must be red, rows 28 and 46 the background. A picture saved upside down fails
    // all four.
    for (int y : {2, half - 4}) EXPECT_TRUE(near(picture.at(10, y), 0xFF0000, format.tolerance)) << y;
    for (int y : {half + 4, static_cast<int>(kHeight) - 2})
      EXPECT_TRUE(near(picture.at(50, y), 0x2060A0, format.tolerance)) << std::hex << picture.at(50, y);
  }
  EXPECT_EQ(layerNotes(), std::vector<std::string>{});
}

// The shader versions the device is made to report for one run of the suite. The name becomes the
// suffix of the test's name.
struct cModel {
  const char* name;
  DWORD pixel;
  DWORD vertex;
};

// The inputs a shader pair may read; each check changes one of them and expects the picture to change.
enum eInput : uint32_t {
  // One bit an input, so a pair's inputs fit in one mask. The test walks the bits up to
  // kFogColour, so a bit added above it is left out unless the loop's end moves too.
  kTexture0 = 1u << 0,
  kTexture1 = 1u << 1,
  kTexture2 = 1u << 2,
  kSunColour = 1u << 3,
  kSunDirection = 1u << 4,
  kAmbient = 1u << 5,
  kZoneAmbient = 1u << 6,
  kLightSetColour = 1u << 7,  // the colour stream, weighed by the light-set strength
  kDynamicLight = 1u << 8,    // pixel c6
  kFog = 1u << 9,
  kFade = 1u << 10,          // pixel c7.x: day to night
  kGlowStrength = 1u << 11,  // pixel c3.x in the blur
  kHiliteColour = 1u << 12,
  kPixelSize = 1u << 13,  // t1 of the screen effect: one pixel
  kFogColour = 1u << 14,  // pixel c3.rgb: the sky low over the horizon
};

constexpr uint32_t kLitModel =
    kTexture0 | kSunColour | kSunDirection | kAmbient | kZoneAmbient | kLightSetColour | kDynamicLight | kFog;
// The same as kLitModel without the colour stream. The pairs that use it add the extra textures
// they read.
constexpr uint32_t kLightMapped =
    kTexture0 | kSunColour | kSunDirection | kAmbient | kZoneAmbient | kDynamicLight | kFog;

// The shader constants live in two arrays on the CPU side. reset and change edit those arrays or
// the device's state, and draw uploads the arrays each time, so an edit takes effect with the next
// draw.
class GlShaderPairs : public GlGraphics, public ::testing::WithParamInterface<cModel> {
 protected:
  // The scene's constants with every input at its middle value.
  void setConstants() {
    // One row a register, c0 to c40, so the first index is the register's number.
    float vertexConstants[41][4] = {};
    for (int row = 0; row < 4; ++row) {
      vertexConstants[row][row] = 1.0f;      // view x projection: clip space is world space
      vertexConstants[4 + row][row] = 1.0f;  // world
      vertexConstants[21 + row][row] = 1.0f;
      vertexConstants[25 + row][row] = 1.0f;
    }
    // A unit vector: 0.36 + 0.64 = 1. With the quad's normal of (0, 0, -1) its dot product is 0.8.
    const float sun[4] = {0.0f, 0.6f, -0.8f, 0.0f};
    // The quad stands at z = 0.5, so the camera is 10.5 in front of it, on the side its normal
    // points to.
    const float camera[4] = {0.0f, 0.0f, -10.0f, 1.0f};
    std::memcpy(vertexConstants[13], sun, sizeof sun);
    std::memcpy(vertexConstants[14], camera, sizeof camera);
    for (int c = 0; c < 3; ++c) {
      vertexConstants[15][c] = 0.2f;                           // ambient
      vertexConstants[16][c] = 0.5f;                           // sun
      vertexConstants[17][c] = vertexConstants[18][c] = 0.2f;  // zone ambients
    }
    vertexConstants[17][3] = vertexConstants[18][3] = 0.5f;  // light-set strength
    for (int c = 0; c < 4; ++c) vertexConstants[19][c] = 1.0f;
    const float fog[4] = {0.1f, 100.0f, 1000.0f, 1.0f};
    std::memcpy(vertexConstants[20], fog, sizeof fog);
    vertexConstants[8][0] = vertexConstants[8][1] = 1.0f;  // a yellow outline
    vertexConstants[8][3] = 0.02f;
    // The whole array is replaced, which wipes out whatever an earlier change wrote.
    std::memcpy(mVertexConstants, vertexConstants, sizeof vertexConstants);
    float pixelConstants[8][4] = {};
    std::memcpy(pixelConstants[0], sun, sizeof sun);
    for (int c = 0; c < 3; ++c) {
      pixelConstants[1][c] = 0.2f;
      pixelConstants[2][c] = 0.5f;
      pixelConstants[4][c] = pixelConstants[5][c] = 0.2f;
    }
    // Register c3 serves two purposes: the blur reads its x as the glow strength, the sky and the
    // ocean its rgb as the fog colour. Starting everything at 1 and then lowering x gives (0.012,
    // 1, 1, 1), so a change of the fog colour shows mostly in green and blue.
    for (int c = 0; c < 4; ++c) pixelConstants[3][c] = pixelConstants[6][c] = pixelConstants[7][c] = 1.0f;
    pixelConstants[3][0] = 0.012f;  // glow strength x 0.02
    pixelConstants[7][0] = 0.0f;    // day
    std::memcpy(mPixelConstants, pixelConstants, sizeof pixelConstants);
  }

  void upload() {
    // All registers are sent each time, so no value from an earlier draw can linger. The counts
    // are in registers of four floats, not in floats.
    ASSERT_EQ(device()->SetVertexShaderConstantF(0, &mVertexConstants[0][0], 41), D3D_OK);
    ASSERT_EQ(device()->SetPixelShaderConstantF(0, &mPixelConstants[0][0], 8), D3D_OK);
  }

  // Makes a 4 by 4 texture of one colour, so the coordinates sampled do not affect the result. The
  // texture is also stored in mTextures, which owns it: the test releases it at its end, and
  // callers must not.
  IDirect3DTexture9* solid(uint32_t colour) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch), 4,
                  colour);
    texture->UnlockRect(0);
    mTextures.push_back(texture);
    return texture;
  }

  // Gives all four vertices the same colour in stream 1. The buffer must exist first, so reset
  // cannot run before the test has created it.
  void fillColours(uint32_t colour) {
    void* data = nullptr;
    ASSERT_EQ(mColours->Lock(0, 0, &data, 0), D3D_OK);
    std::fill_n(static_cast<uint32_t*>(data), 4, colour);
    mColours->Unlock();
  }

  // The centre pixel of one draw of the pair.
  uint32_t draw(int vertex, int pixel, bool blend) {
    // Only the colour is cleared, to opaque black, so a pair that draws nothing leaves 0 in the
    // colour bits. Depth is not cleared, which works because the test turns the depth test off.
    EXPECT_EQ(device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device()->BeginScene(), D3D_OK);
    upload();
    device()->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? TRUE : FALSE);
    // An index of -1 binds no shader, which hands that part of the work to the fixed pipeline.
    device()->SetPixelShader(pixel >= 0 ? mSet.mPixel[pixel] : nullptr);
    if (vertex >= 0) {
      device()->SetVertexShader(mSet.mVertex[vertex]);
      // Set on every model draw, because a screen quad drawn in between leaves mScreen bound.
      device()->SetVertexDeclaration(mModel);
      device()->SetStreamSource(0, mVertices, 0, sizeof(cModelVertex));
      device()->SetStreamSource(1, mColours, 0, 4);
      EXPECT_EQ(device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    } else {
      device()->SetVertexShader(nullptr);
      screenQuad(0, 0, kWidth, kHeight, 0xFFFFFFFF);
    }
    EXPECT_EQ(device()->EndScene(), D3D_OK);
    // Row 24, column 32, that is pixel 24 * 64 + 32 = 1568. It lies well inside the quad, away
    // from its edges.
    return backBuffer()[(kHeight / 2) * kWidth + kWidth / 2];
  }

  // Every input at its middle value: grey pictures (a flat normal map on stage 2), white colours, no fog.
  void reset() {
    setConstants();
    // 0x8080FF on stage 2 is a normal pointing straight out of the surface, so bump-mapped pairs
    // start out lit like a flat quad.
    for (DWORD stage = 0; stage < 4; ++stage) device()->SetTexture(stage, stage == 2 ? mFlat : mGrey);
    fillColours(0xFFFFFFFF);
    device()->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device()->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF0000);
  }

  // The change of one input, and what the pair is drawn with before it.
  void before(eInput input) {
    // Prepares what the change needs in order to show. A fade between two equal grey textures
    // would look the same at either end, so stage 1 is made dark. Fog is switched on before the
    // first of the two draws, so the difference comes from the fog constant and not from the
    // switch.
    if (input == kFade) device()->SetTexture(1, mDark);
    if (input == kFog) device()->SetRenderState(D3DRS_FOGENABLE, TRUE);
  }
  void change(eInput input) {
    switch (input) {
      case kTexture0: device()->SetTexture(0, mDark); break;
      case kTexture1: device()->SetTexture(1, mDark); break;
      case kTexture2: device()->SetTexture(2, mDark); break;
      case kSunColour:
        // Written to both sets of constants, as some pairs may light in the vertex shader and
        // others in the pixel shader.
        for (int c = 0; c < 3; ++c) mVertexConstants[16][c] = mPixelConstants[2][c] = 0.0f;
        break;
      case kSunDirection:
        // Reverses the sun, which takes its dot product with the quad's normal from 0.8 to -0.8:
        // the light now falls on the back.
        for (float(*v)[4] : {&mVertexConstants[13], &mPixelConstants[0]}) {
          (*v)[1] = -0.6f;
          (*v)[2] = 0.8f;
        }
        break;
      case kAmbient:
        for (int c = 0; c < 3; ++c) mVertexConstants[15][c] = mPixelConstants[1][c] = 0.0f;
        break;
      case kZoneAmbient:
        // Raised from 0.2 to 0.8 where most other inputs are lowered, so the picture changes by
        // being brighter.
        for (int c = 0; c < 3; ++c)
          mVertexConstants[17][c] = mVertexConstants[18][c] = mPixelConstants[4][c] = mPixelConstants[5][c] =
              0.8f;
        break;
      case kLightSetColour: fillColours(0xFF202020); break;
      case kDynamicLight:
        for (int c = 0; c < 3; ++c) mPixelConstants[6][c] = 0.3f;
        break;
      // The third fog value drops from 1000 to 1, from far beyond the quad's distance of 10.5 to
      // well short of it.
      case kFog: mVertexConstants[20][2] = 1.0f; break;
      case kFade: mPixelConstants[7][0] = 1.0f; break;
      case kGlowStrength: mPixelConstants[3][0] = 0.3f; break;
      // Blue is 0 from the start, so clearing red and green turns the yellow outline black.
      case kHiliteColour: mVertexConstants[8][0] = mVertexConstants[8][1] = 0.0f; break;
      case kPixelSize: break;
      case kFogColour:
        for (int c = 0; c < 3; ++c) mPixelConstants[3][c] = 0.0f;
        break;
    }
  }

  float mVertexConstants[41][4] = {};
  float mPixelConstants[8][4] = {};
  IDirect3DVertexBuffer9* mVertices = nullptr;
  IDirect3DVertexBuffer9* mColours = nullptr;
  IDirect3DTexture9* mGrey = nullptr;
  IDirect3DTexture9* mDark = nullptr;
  IDirect3DTexture9* mFlat = nullptr;
  std::vector<IDirect3DTexture9*> mTextures;
};

// Adds up the differences in red, green and blue, 765 at most. A faint change in all three
// channels counts as much as a strong one in one: 7 + 7 + 7 is 21 and passes the limit of 20 used
// below.
int channelDifference(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8)
    sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return sum;
}

TEST_P(GlShaderPairs, EveryPairCompilesLinksAndReadsEachOfItsInputs) {
  // The shader files are copied into the test's own folder, and this has to be done before
  // mSet.load looks for them.
  const std::filesystem::path target = mDir.path() / "base" / "shaders";
  std::filesystem::create_directories(target);
  for (const auto& file :
       std::filesystem::directory_iterator(std::filesystem::path(ZENTHARA_SOURCE_DIR) / "data" / "shaders"))
    std::filesystem::copy_file(file.path(), target / file.path().filename());
  const cModel model = GetParam();
  // Must be in place before init creates the device, so that everything after it sees the reported
  // shader versions. The model is captured by value, so the function does not depend on the test's
  // local.
  d3d9TestControl().editCaps = [model](D3DCAPS9& caps) {
    caps.PixelShaderVersion = model.pixel;
    caps.VertexShaderVersion = model.vertex;
  };
  ASSERT_TRUE(kGraphicsHardware.init());
  makeDeclarations();
  mSet.load();
  // A shader that failed to load must end the test here. In draw a null pointer would select the
  // fixed pipeline, and the pair would be judged by a picture its shader never made.
  for (int i = 0; i < kVertexShaderCount; ++i)
    ASSERT_NE(mSet.mVertex[i], nullptr) << "vertex shader " << i << "\n" << dumpLog();
  for (int i = 0; i < kPixelShaderCount; ++i)
    ASSERT_NE(mSet.mPixel[i], nullptr) << "pixel shader " << i << "\n" << dumpLog();

  mGrey = solid(0xFF808080);
  mDark = solid(0xFF202020);
  mFlat = solid(0xFF8080FF);
  device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // draw repeats the same quad at the same depth without clearing the depth buffer, so no depth
  // test may take part.
  device()->SetRenderState(D3DRS_ZENABLE, FALSE);
  // These factors matter just for pairs marked to blend, where the source alpha weighs the result
  // against the black background.
  device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

  // A quad over the whole target, facing the camera.
  const cModelVertex corner = {0, 0, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 1, 0, 0};
  // The corners share normal, colour and tangent; the loop fills in what differs. As the matrices
  // are identities, positions from -1 to 1 cover the whole target. Texture v runs downwards, so y
  // = 1 gives v = 0 and y = -1 gives v = 1.
  cModelVertex quad[4] = {corner, corner, corner, corner};
  const float xy[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    quad[i].x = xy[i][0];
    quad[i].y = xy[i][1];
    quad[i].u0 = quad[i].u1 = quad[i].u2 = (xy[i][0] + 1) / 2;
    quad[i].v0 = quad[i].v1 = quad[i].v2 = (1 - xy[i][1]) / 2;
  }
  ASSERT_EQ(
      device()->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &mVertices, nullptr),
      D3D_OK);
  // Four colours of 4 bytes, apart from the vertices so that fillColours can rewrite them between
  // draws. reset fills them before the first draw.
  ASSERT_EQ(device()->CreateVertexBuffer(4 * 4, 0, 0, D3DPOOL_MANAGED, &mColours, nullptr), D3D_OK);
  void* data = nullptr;
  ASSERT_EQ(mVertices->Lock(0, 0, &data, 0), D3D_OK);
  std::memcpy(data, quad, sizeof quad);
  mVertices->Unlock();

  // True if either version is below 2.0, so Pixel14 takes this way despite its 2.0 vertex shaders.
  // Of the three models just Model20 expects the ocean to react to texture 2.
  const bool simpleOcean = model.pixel < D3DPS_VERSION(2, 0) || model.vertex < D3DVS_VERSION(2, 0);
  const struct {
    const char* name;
    int vertex;  // -1: no vertex shader (the pre-transformed screen quad)
    int pixel;   // -1: the fixed texture stages
    uint32_t inputs;
    bool blend;         // the alpha shows only through blending
    float eyeY = 0.0f;  // the camera's height below the quad's centre
  } pairs[] = {
      {"dif_lit", kVsDifLit, kPsDifLit, kLitModel, false},
      {"dif_lit_shd", kVsDifLitShd, kPsDifLitShd, kLightMapped | kTexture1, false},
      {"dif_env_lit", kVsDifEnvLit, kPsDifEnvLit, kLitModel | kTexture1, false},
      {"dif_env_lit_shd", kVsDifEnvLitShd, kPsDifEnvLitShd, kLightMapped | kTexture1 | kTexture2, false},
      {"fade_lit", kVsFadeLit, kPsFadeLit, kLitModel | kTexture1, false},
      {"fade_lit_shd", kVsFadeLitShd, kPsFadeLitShd, kLightMapped | kTexture1 | kTexture2, false},
      {"dif_norm_lit", kVsDifNormLit, kPsDifNormLit, (kLitModel & ~kLightSetColour) | kTexture2, false},
      {"dif_env_norm_lit", kVsDifEnvNormLit, kPsDifEnvNormLit,
       (kLitModel & ~kLightSetColour) | kTexture1 | kTexture2, false},
      // The centre seen a little above the horizon, where the clouds run into the haze.
      {"sky_dif_lit", kVsSkyDifLit, kPsSkyDifLit, kTexture0 | kSunColour | kAmbient | kFade | kFogColour,
       false, -0.7f},
      // Below shader model 2.0 the water has no bump map.
      {"ocean", kVsOcean, kPsOcean,
       kTexture0 | (simpleOcean ? 0u : kTexture2) | kSunColour | kSunDirection | kAmbient | kFog | kFogColour,
       true},
      {"glow", kVsGlow, kPsGlow, kTexture0 | kLightSetColour | kFog, false},
      {"contour", kVsContour, kPsContour, kHiliteColour, false},
      {"lit", kVsLit, kPsDifLit, kLitModel, false},
      {"dif_notlit", kVsDifNotLit, kPsDifLit, kTexture0 | kDynamicLight | kFog, false},
      {"plain_dif", kVsPlainDif, -1, kTexture0, false},
      {"particles", kVsParticles, -1, kTexture0 | kFog, false},
      {"half_intensity", -1, kPsHalfIntensity, kTexture0 | kTexture1, false},
      {"pseudo_HDR_blur", -1, kPsPseudoHdrBlur, kTexture0 | kTexture1 | kTexture2 | kGlowStrength, false},
      {"screen effect", -1, kPsLit, kTexture0, false},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.name);
    // Brings back the starting state and then the pair's camera height. The order matters, as
    // reset rewrites the camera's register with y = 0.
    const auto start = [this, &pair] {
      reset();
      mVertexConstants[14][1] = pair.eyeY;
    };
    start();
    const uint32_t baseline = draw(pair.vertex, pair.pixel, pair.blend);
    // The alpha is masked off, because the clear colour has it set and would pass for a drawn
    // picture.
    EXPECT_NE(baseline & 0x00FFFFFF, 0u) << "nothing drawn";
    // Inputs outside the pair's mask are skipped, not tested for having no effect.
    for (uint32_t bit = 1; bit <= kFogColour; bit <<= 1) {
      if (!(pair.inputs & bit)) continue;
      const auto input = static_cast<eInput>(bit);
      // Starting afresh undoes the last input's textures, fog switch and constants, so the two
      // draws below differ in one input alone.
      start();
      before(input);
      const uint32_t unchanged = draw(pair.vertex, pair.pixel, pair.blend);
      change(input);
      const uint32_t changed = draw(pair.vertex, pair.pixel, pair.blend);
      EXPECT_GE(channelDifference(unchanged, changed), 20)
          << "input 0x" << std::hex << bit << " does not reach the picture: " << unchanged << " " << changed;
    }
  }
  // The down-sampling squares the scene: bright parts carry the glow, dim ones hardly.
  reset();
  device()->SetTexture(1, solid(0xFF000000));
  device()->SetTexture(0, solid(0xFFFFFFFF));
  // The pictures are grey, so the lowest byte, blue, stands for all three channels.
  const int bright = static_cast<int>(draw(-1, kPsHalfIntensity, false) & 0xFF);
  device()->SetTexture(0, solid(0xFF404040));
  const int dim = static_cast<int>(draw(-1, kPsHalfIntensity, false) & 0xFF);
  // Squared, 0x40 is (64 / 255)² or about 0.063 of white, a ratio near 16. Without squaring it
  // would be about 4 and fail. A dim value of 0 counts as 1, so the bright one must still exceed
  // 12.
  EXPECT_GT(bright, 12 * std::max(dim, 1)) << bright << " " << dim;
  EXPECT_EQ(layerNotes(), std::vector<std::string>{});
  // Everything is unbound before it is released, so the device holds on to none of it.
  for (DWORD stage = 0; stage < 4; ++stage) device()->SetTexture(stage, nullptr);
  device()->SetStreamSource(0, nullptr, 0, 0);
  device()->SetStreamSource(1, nullptr, 0, 0);
  // mGrey, mDark and mFlat are in this list as well and must not be released a second time.
  for (IDirect3DTexture9* texture : mTextures) texture->Release();
  mVertices->Release();
  mColours->Release();
}

// Pixel14 mixes 1.4 pixel shaders with 2.0 vertex shaders, so the two versions are also tried
// apart from each other. The function at the end names the runs by model instead of by number.
INSTANTIATE_TEST_SUITE_P(Models, GlShaderPairs,
                         ::testing::Values(cModel{"Model20", D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0)},
                                           cModel{"Pixel14", D3DPS_VERSION(1, 4), D3DVS_VERSION(2, 0)},
                                           cModel{"Model11", D3DPS_VERSION(1, 1), D3DVS_VERSION(1, 1)}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
