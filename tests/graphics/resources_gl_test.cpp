// Pixel tests on the OpenGL device (Mesa's software renderer, headless): a textured quad from a texture of
// each file format, loaded by the texture manager from a pack, and a line of text in each standard font drawn
// from the user-interface batch the glyphs were added to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "graphics/font_manager.h"
#include "graphics/screen_batch.h"
#include "graphics/vertex_buffer.h"
#include "platform/d3d9/test_control.h"
#include "resource_fixture.h"

namespace {

using namespace graphics_test;

// Draws on a real device and checks the pixels that come back to the CPU. The fixture's setup
// creates the device and lends it to the graphics globals, and its teardown checks that nothing
// still refers to it. The format test draws its own quad from textures the manager took from a
// pack. The text test lets the font code fill the shared kScreenBatch, replays those commands on
// the device and compares the result with a picture worked out from the atlas. In both, a frame
// runs from beginFrame through EndScene to readBack.
constexpr uint32_t kTargetWidth = 256, kTargetHeight = 64;

// The user interface's pre-transformed vertex, as the batch becomes on the device.
const D3DVERTEXELEMENT9 kScreenDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// Two references to the device exist during a test, the fixture's own and that of
// kGraphicsHardware. Teardown has to give up both, and everything created from the device, before
// the count can reach zero.
class GraphicsGl : public cTempDirTest {
 protected:
  void SetUp() override {
    resetGraphicsGlobals();
    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(mDirect3D, nullptr);
    D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(kTargetWidth, kTargetHeight);
    ASSERT_EQ(mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &mDevice), D3D_OK);
    ASSERT_EQ(mDevice->CreateVertexDeclaration(kScreenDeclaration, &mDeclaration), D3D_OK);
    // The graphics object holds a reference of its own, which the reset of the globals releases.
    kGraphicsHardware.mDevice = mDevice;
    mDevice->AddRef();
    gamePrefs().mTextureDetail = 0;
    gamePrefs().mLightmapDetail = 0;
    kTimer.mFps = 60;
    kTextureManager.forgetTextures();  // what static construction asked for
  }

  void TearDown() override {
    // GoogleTest runs TearDown even when an ASSERT in SetUp failed, so each pointer may still be
    // null here.
    if (mDevice) {
      // A bound texture or declaration stays referenced by the device, so both are unbound before
      // their owners let go of them.
      mDevice->SetTexture(0, nullptr);
      mDevice->SetVertexDeclaration(nullptr);
    }
    resetGraphicsGlobals();
    if (mDeclaration) mDeclaration->Release();
    if (mDevice) {
      // Release returns the references that remain. This one comes after the globals and the
      // declaration have gone, so any other number means a test left an object behind.
      EXPECT_EQ(mDevice->Release(), 0u) << "objects still hold the device";
    }
    if (mDirect3D) mDirect3D->Release();
  }

  // Starts a scene on opaque black with the states both tests rely on; the caller ends the scene.
  // Culling is off, so the winding of the quads does not matter, and depth testing is off, so
  // later quads land on top of earlier ones.
  void beginFrame() {
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    mDevice->BeginScene();
    mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    mDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Point sampling without mip levels hands each pixel one unmixed texel. With filtering,
    // neighbouring texels would blend and the exact comparisons would fail.
    mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    mDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    mDevice->SetVertexDeclaration(mDeclaration);
  }

  // Draws the user-interface batch as its flush does: triangle lists of cUIVertex, one texture at a time.
  void drawBatch() {
    // The batch keeps two streams: one code per command, and data words of varying number. The
    // loop index follows the codes while data follows the words, so each branch must move data
    // past exactly what its command used.
    std::vector<cUIVertex> vertices;
    IDirect3DBaseTexture9* texture = nullptr;
    auto drawRun = [&] {
      // A texture command at the very start, or two in a row, finds no vertices gathered, and
      // there is nothing to draw.
      if (vertices.size() < 3) return;
      mDevice->SetTexture(0, texture);
      ASSERT_EQ(mDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                                         sizeof(cUIVertex)),
                D3D_OK);
      vertices.clear();
    };
    uint32_t data = 0;
    for (uint32_t i = 0; i < kScreenBatch.mCommandCount; ++i) {
      const int32_t code = kScreenBatch.mCommandCodes[i];
      if (code == kUICommandTexture) {
        // The gathered vertices belong to the previous texture, so they are drawn before the
        // variable changes.
        drawRun();
        texture = kScreenBatch.batchTexture(kScreenBatch.mCommandData[data++]);
        continue;
      }
      // A quad is stored as six vertices, two whole triangles, so it joins the same triangle list
      // as a single triangle.
      const uint32_t count = code == kUICommandQuad ? 6 : 3;
      for (uint32_t v = 0; v < count; ++v, data += kUIVertexWords) {
        cUIVertex vertex{};
        // The words are integers that carry the bits of floats. Copying the bytes keeps the value,
        // where an assignment would convert the number.
        std::memcpy(&vertex.mX, &kScreenBatch.mCommandData[data], 4);
        std::memcpy(&vertex.mY, &kScreenBatch.mCommandData[data + 1], 4);
        std::memcpy(&vertex.mU, &kScreenBatch.mCommandData[data + 2], 4);
        std::memcpy(&vertex.mV, &kScreenBatch.mCommandData[data + 3], 4);
        vertex.mColour = kScreenBatch.mCommandData[data + 4];
        // The batch stores no such value, and a pre-transformed vertex needs 1 here for its
        // texture coordinates to run evenly across the quad.
        vertex.mRhw = 1.0f;
        vertices.push_back(vertex);
      }
    }
    // No texture command follows the last run, so it is drawn here.
    drawRun();
  }

  // Copies the render target into a system memory surface that the CPU can lock. Direct3D wants
  // both surfaces to agree in size and format, so the constants here must match the target made in
  // SetUp.
  std::vector<uint32_t> readBack() {
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(mDevice->GetRenderTarget(0, &target), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(mDevice->CreateOffscreenPlainSurface(kTargetWidth, kTargetHeight, D3DFMT_X8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    EXPECT_EQ(mDevice->GetRenderTargetData(target, copy), D3D_OK);
    std::vector<uint32_t> pixels(kTargetWidth * kTargetHeight);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are copied one by one because the pitch may be larger than the 1024 bytes of a row.
    for (uint32_t y = 0; y < kTargetHeight; ++y)
      std::memcpy(&pixels[y * kTargetWidth], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                  kTargetWidth * 4);
    copy->UnlockRect();
    copy->Release();
    // GetRenderTarget added a reference; keeping it would make the device count in TearDown fail.
    target->Release();
    return pixels;
  }

  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  IDirect3DVertexDeclaration9* mDeclaration = nullptr;
};

// Shift 16 gives red, 8 green and 0 blue: channel(0xFF336699, 8) is 0x66, or 102.
int channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

// Compares red, green and blue but not the top byte, which has no meaning in the X8R8G8B8 copy.
// The tolerance is inclusive: with 24, a red of 231 passes for 255 and 230 does not.
testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
      return testing::AssertionFailure() << text;
    }
  return testing::AssertionSuccess();
}

TEST_F(GraphicsGl, AQuadOfEachTextureFormatShowsItsQuarters) {
  // For a JPEG the format field is not used. JPEG is lossy and gets a tolerance of 24, while the
  // others must match exactly. The luminance formats hold no hue, so they are tested with greys.
  struct Case {
    const char* name;
    bool jpeg;
    DdsFormat format;
    bool grey;
    int tolerance;
  };
  const Case cases[] = {
      {"dxt1.dds", false, DdsFormat::DXT1, false, 0},
      {"dxt3.dds", false, DdsFormat::DXT3, false, 0},
      {"dxt5.dds", false, DdsFormat::DXT5, false, 0},
      {"a8r8g8b8.dds", false, DdsFormat::A8R8G8B8, false, 0},
      {"x8r8g8b8.dds", false, DdsFormat::X8R8G8B8, false, 0},
      {"a8b8g8r8.dds", false, DdsFormat::A8B8G8R8, false, 0},
      {"x8b8g8r8.dds", false, DdsFormat::X8B8G8R8, false, 0},
      {"r8g8b8.dds", false, DdsFormat::R8G8B8, false, 0},
      {"r5g6b5.dds", false, DdsFormat::R5G6B5, false, 0},
      {"x1r5g5b5.dds", false, DdsFormat::X1R5G5B5, false, 0},
      {"a1r5g5b5.dds", false, DdsFormat::A1R5G5B5, false, 0},
      {"a4r4g4b4.dds", false, DdsFormat::A4R4G4B4, false, 0},
      {"x4r4g4b4.dds", false, DdsFormat::X4R4G4B4, false, 0},
      {"l8.dds", false, DdsFormat::L8, true, 0},
      {"a8l8.dds", false, DdsFormat::A8L8, true, 0},
      {"photo.jpg", true, DdsFormat::X8R8G8B8, false, 24},
  };
  // 16 x 16 in quarters: red, green, blue, white (or four greys), so every format holds them exactly.
  const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  const uint32_t greys[4] = {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF};
  cArchiveDirectory root{"textures", {}, {}};
  for (const Case& c : cases) {
    const uint32_t* quarter = c.grey ? greys : colours;
    cRgbaImage image(16, 16);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 16; ++x) {
        // Texel (11, 3) gives 0 * 2 + 1 = 1, the upper right quarter, and texel (3, 9) gives 1 * 2
        // + 0 = 2, the lower left.
        const uint32_t argb = quarter[(y / 8) * 2 + x / 8];
        uint8_t* p = image.pixel(x, y);
        p[0] = uint8_t(argb >> 16), p[1] = uint8_t(argb >> 8), p[2] = uint8_t(argb), p[3] = 255;
      }
    root.addFile(c.name,
                 c.jpeg ? imagewriters::encodeJpeg(image, 95) : imagewriters::encodeDds(image, c.format));
  }
  mDir.write("base/textures_4.dat", bytesOf(writeArchive(root)));
  kTextureManager.start();

  for (const Case& c : cases) {
    const std::wstring name = L"textures\\" + std::wstring(c.name, c.name + std::strlen(c.name));
    const cTextureRef texture = kTextureManager.getTexture(name.c_str(), 0, D3DFMT_UNKNOWN);
    // Makes sure the entry found the pack, so that the pixels below really test loading from it.
    ASSERT_EQ(texture.entry()->mSourceKind, cTextureEntry::kSourcePack) << c.name;
    // The texture must be resident when this returns, since the next line checks it without
    // waiting or running an update.
    texture.request(kTextureLoadNow, kKeepAliveUnchanged);
    ASSERT_TRUE(texture.isResident()) << c.name;

    beginFrame();
    // The quad has to replace the black under it, whatever alpha a format yields. Its corners are
    // shifted by half a pixel because Direct3D 9 puts pixel centres at whole coordinates: -0.5 to
    // 63.5 covers pixels 0 to 63.
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // One texel to four pixels, on a 64 x 64 square at the left.
    const cUIVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                               {63.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                               {-0.5f, 63.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                               {63.5f, 63.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    mDevice->SetTexture(0, texture.getTexture());
    ASSERT_EQ(mDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cUIVertex)), D3D_OK);
    mDevice->EndScene();
    const std::vector<uint32_t> pixels = readBack();
    const uint32_t* quarter = c.grey ? greys : colours;
    for (int q = 0; q < 4; ++q) {
      // The middle of each 32 pixel quarter, far from the colour edges: q = 3 gives (48, 48).
      const uint32_t x = (q % 2) * 32 + 16, y = (q / 2) * 32 + 16;
      EXPECT_TRUE(near(pixels[y * kTargetWidth + x], quarter[q], c.tolerance)) << c.name << " quarter " << q;
    }
    EXPECT_TRUE(near(pixels[10 * kTargetWidth + 100], 0xFF000000, 0)) << c.name << ": outside the quad";
  }
}

TEST_F(GraphicsGl, ALineOfTextInEachStandardFontShowsItsAtlasTexels) {
  std::filesystem::create_directories(mDir.path() / "base/fonts");
  std::filesystem::copy_file(ZENTHARA_FONT_DIR "/DejaVuSans.ttf", mDir.path() / "base/fonts/verdana.ttf");
  std::filesystem::copy_file(ZENTHARA_FONT_DIR "/DejaVuSans-Bold.ttf",
                             mDir.path() / "base/fonts/verdanab.ttf");
  ASSERT_TRUE(kFontManager.init());

  for (const cFontPtr* font :
       {&kFontManager.mVerdana9, &kFontManager.mVerdana10, &kFontManager.mVerdanaBold10,
        &kFontManager.mVerdana12, &kFontManager.mVerdanaBold18}) {
    ASSERT_TRUE(*font);
    cFontObject& f = **font;
    std::vector<cGlyph> glyphs;
    f.measureText(L"Işık, gölge: 42€", glyphs);
    // The string has 16 characters, among them letters outside Latin-1 and the euro sign.
    ASSERT_GE(glyphs.size(), 15u);
    cRect rect;
    rect.set(4, 30, 250, 30);
    f.drawText(glyphs, rect, 0xFFFFFFFF, false, 0, 0);

    // What the quads must show: each pixel whose centre a quad covers takes the texel under it, white with
    // the texel's alpha blended over what is there (quads of neighbours may overlap where the face's bitmaps
    // reach past their advances). Each quad stands at the pen plus its left bearing; the pen moves by
    // advances.
    std::vector<uint16_t> atlas(256 * 256);
    {
      D3DLOCKED_RECT locked{};
      ASSERT_EQ(f.mAtlas.getTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      // An atlas row is 256 texels of two bytes, hence 512, and the pitch may be larger.
      for (int y = 0; y < 256; ++y)
        std::memcpy(&atlas[y * 256], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 512);
      f.mAtlas.getTexture()->UnlockRect(0);
    }
    // One grey level per pixel, starting from the black of the clear and blended glyph by glyph in
    // drawing order.
    std::vector<float> expected(kTargetWidth * kTargetHeight, 0.0f);
    float x = rect.x;
    for (const cGlyph& glyph : glyphs) {
      // With the pen at 4, a bearing of 1 and a width of 7, left is 5.5 and pixels 6 to 12 are
      // covered. Pixel 6 then samples half a texel into the glyph, at a texel's centre.
      const float left = x + glyph.mLeftBearing + 0.5f, top = rect.y + glyph.mTopOffset + 0.5f;
      for (uint32_t py = 0; py < kTargetHeight; ++py)
        for (uint32_t px = 0; px < kTargetWidth; ++px) {
          // The left and top edges count as inside, the right and bottom ones as outside, so quads
          // that touch never share a pixel.
          if (px < left || px >= left + glyph.mWidth || py < top || py >= top + glyph.mHeight) continue;
          const float u = glyph.mU + (px - left) / glyph.mWidth * glyph.mExtentU;
          const float v = glyph.mV + (py - top) / glyph.mHeight * glyph.mExtentV;
          const int tx = int(std::floor(u * 256)), ty = int(std::floor(v * 256));
          const uint16_t texel = (tx >= 0 && ty >= 0 && tx < 256 && ty < 256) ? atlas[ty * 256 + tx] : 0;
          // Alpha is the top four bits: 0x8FFF gives 8 / 15, which over black becomes 136.
          const float alpha = float(texel >> 12) / 15.0f;
          float& out = expected[py * kTargetWidth + px];
          // The same sum as the blend states of beginFrame for a white source. A second texel of
          // alpha 8 / 15 over 136 gives 136 + 136 * 7 / 15, about 199.5.
          out = alpha * 255.0f + out * (1.0f - alpha);
        }
      x += glyph.mAdvance;
    }

    beginFrame();
    drawBatch();
    mDevice->EndScene();
    // drawBatch only reads the commands, so the flush has to come after it.
    kScreenBatch.flush();
    const std::vector<uint32_t> pixels = readBack();
    int lit = 0, wrong = 0;
    for (uint32_t i = 0; i < pixels.size(); ++i) {
      // White on black is grey, so the green channel speaks for all three.
      const int value = channel(pixels[i], 8);
      lit += value > 0;
      // The device rounds to whole levels at each blend and the expected picture does not, which
      // the 1.5 allows for.
      if (std::abs(float(value) - expected[i]) > 1.5f) ++wrong;
    }
    // Without this an empty atlas would pass, as the expected and the drawn picture would both be
    // black.
    EXPECT_GT(lit, 60) << f.mSize;
    EXPECT_EQ(wrong, 0) << f.mSize << " pt";
  }
}

}  // namespace
