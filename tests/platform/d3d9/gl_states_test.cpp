// Texture-stage operations and arguments, blend factors and mip-level selection on the GL device, against
// values worked out by hand from Direct3D's definitions; and states the layer cannot draw refused with a
// note.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/d3d9/layer_log.h"

namespace {

// Draws quads over the whole target with a few stage, blend or sampler states changed per case,
// and compares the pixel at (8, 8) with a value worked out by hand. The fixture routes the layer's
// log lines into gNotes, so a test can also demand that nothing was noted, or that a refused draw
// was. gNotes is shared by the tests and is emptied when each one starts.
std::vector<std::string> gNotes;
void collectNote(const char* line) { gNotes.emplace_back(line); }

// Sampler states travel as DWORD, so a float has to go as its bit pattern: 6.0f becomes
// 0x40C00000, not 6.
DWORD bits(float value) {
  DWORD out;
  std::memcpy(&out, &value, sizeof out);
  return out;
}

class GlStates : public GlDevice {
 protected:
  void SetUp() override {
    GlDevice::SetUp();
    gNotes.clear();
    // Installed after the device is made, so notes from its creation are not counted.
    setD3D9LogHandler(collectNote);
  }
  void TearDown() override {
    setD3D9LogHandler(nullptr);
    GlDevice::TearDown();
  }
  // Only the colour operation varies; alpha comes straight from the vertex colour.
  void stage(DWORD index, DWORD colourOp, DWORD arg1, DWORD arg2) {
    mDevice->SetTextureStageState(index, D3DTSS_COLOROP, colourOp);
    mDevice->SetTextureStageState(index, D3DTSS_COLORARG1, arg1);
    mDevice->SetTextureStageState(index, D3DTSS_COLORARG2, arg2);
    mDevice->SetTextureStageState(index, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    mDevice->SetTextureStageState(index, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  }
};

TEST_F(GlStates, TextureStageOperationsAndArgumentsCombineAsDirect3DDefinesThem) {
  // Texture (0x40, 0x80, 0xC0, alpha 0x80), diffuse (0x80, 0x40, 0x20), texture factor (0x20, 0x20, 0x20).
  const uint32_t texel = 0x804080C0;
  IDirect3DTexture9* picture = texture(D3DFMT_A8R8G8B8, 1, 1, &texel, 4);
  mDevice->SetTexture(0, picture);
  mDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF202020);
  // Modulate 2x gives red 64 x 128 / 255 x 2 = 64 (0x40). Add signed takes 128 off the sum, so
  // blue is 192 + 32 - 128 = 96 (0x60). Subtract stops at 0, as red 64 - 128 shows.
  const struct {
    const char* name;
    DWORD op, arg1, arg2;
    uint32_t expected;
  } cases[] = {
      {"modulate 2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF404030},
      {"modulate 4x", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF808060},
      {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFFC0C0E0},
      {"add signed", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF404060},
      {"subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF0040A0},
      {"texture factor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0xFF202020},
      {"complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0xFFBF7F3F},
      {"alpha replicate", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, 0xFF808080},
      {"blend by the texture's alpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF606070},
  };
  for (const auto& c : cases) {
    stage(0, c.op, c.arg1, c.arg2);
    quad(0, 0, 64, 64, 0xFF804020);
    EXPECT_TRUE(near(at(readBack(), 8, 8), c.expected, 2)) << c.name;
  }
  EXPECT_TRUE(gNotes.empty());
  mDevice->SetTexture(0, nullptr);
  picture->Release();
}

TEST_F(GlStates, BlendFactorsWeighSourceAndDestination) {
  // Destination (100, 100, 100), source (60, 150, 30) with alpha 0x40 (a quarter).
  const struct {
    const char* name;
    DWORD source, dest;
    uint32_t expected;
  } cases[] = {
      // The target has no alpha of its own (it reads as one), so the saturated factor is 0.
      {"source alpha saturated", D3DBLEND_SRCALPHASAT, D3DBLEND_ONE, 0xFF646464},
      {"both source alpha", D3DBLEND_BOTHSRCALPHA, D3DBLEND_ONE, 0xFF5A7152},
      {"both inverse source alpha", D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ONE, 0xFF468930},
      {"blend factor", D3DBLEND_BLENDFACTOR, D3DBLEND_INVBLENDFACTOR, 0xFF507D41},
      {"destination colour", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFF183B0C},
  };
  mDevice->SetRenderState(D3DRS_BLENDFACTOR, 0xFF808080);
  for (const auto& c : cases) {
    // Each case first writes the plain destination with blending off, or it would blend onto the
    // result of the case before.
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    quad(0, 0, 64, 64, 0xFF646464);
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    mDevice->SetRenderState(D3DRS_SRCBLEND, c.source);
    mDevice->SetRenderState(D3DRS_DESTBLEND, c.dest);
    quad(0, 0, 64, 64, 0x403C961E);
    EXPECT_TRUE(near(at(readBack(), 8, 8), c.expected, 2)) << c.name;
  }
  EXPECT_TRUE(gNotes.empty());
}

TEST_F(GlStates, TheLargestMipLevelAndTheBiasChooseTheLevelDrawn) {
  IDirect3DTexture9* picture = nullptr;
  ASSERT_EQ(mDevice->CreateTexture(2, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture, nullptr), D3D_OK);
  for (UINT level = 0; level < 2; ++level) {
    // Pitch counts bytes, so the row step below is made on a byte pointer before the cast to
    // pixels.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(picture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    const uint32_t colour = level == 0 ? 0xFFFF0000 : 0xFF0000FF;
    for (UINT y = 0; y < (level ? 1u : 2u); ++y)
      for (UINT x = 0; x < (level ? 1u : 2u); ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = colour;
    picture->UnlockRect(level);
  }
  mDevice->SetTexture(0, picture);
  stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  // Without a mip filter the sampler would stay on the largest level and the bias would change
  // nothing.
  mDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  // Two texels over 64 pixels give a level of log2(2 / 64) = -5, so level 0 is magnified. A bias
  // of 6 brings that to 1, the blue level.
  const struct {
    const char* name;
    DWORD largest;
    float bias;
    uint32_t expected;
  } cases[] = {{"level 0, magnified", 0, 0.0f, 0xFFFF0000},
               {"largest level 1", 1, 0.0f, 0xFF0000FF},
               {"a bias of six levels", 0, 6.0f, 0xFF0000FF}};
  for (const auto& c : cases) {
    mDevice->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.largest);
    mDevice->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, bits(c.bias));
    quad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(near(at(readBack(), 8, 8), c.expected, 1)) << c.name;
  }
  EXPECT_TRUE(gNotes.empty());
  mDevice->SetTexture(0, nullptr);
  picture->Release();
}

TEST_F(GlStates, StatesTheLayerCannotDrawAreRefusedWithANote) {
  // A blue underlay: a refused draw has to leave it untouched.
  quad(0, 0, 64, 64, 0xFF0000FF);
  const struct {
    const char* name;
    D3DRENDERSTATETYPE state;
    DWORD value;
  } cases[] = {{"an unknown blend factor", D3DRS_SRCBLEND, 17},
               {"an unknown blend operation", D3DRS_BLENDOP, 9}};
  mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  for (const auto& c : cases) {
    // Emptied for each case, so the count after the loop covers the second case only. Both states
    // are made valid again first, which leaves one bad value at a time.
    gNotes.clear();
    mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    mDevice->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    mDevice->SetRenderState(c.state, c.value);
    quad(0, 0, 64, 64, 0xFFFF0000);
    EXPECT_EQ(at(readBack(), 8, 8), 0xFF0000FFu) << c.name << ": not drawn at all";
  }
  EXPECT_EQ(gNotes.size(), 0u) << "the kind was noted once already";
  // The loop leaves a bad blend operation set; with blending off it plays no part in the next
  // refusal.
  mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  // A texture-stage operation the layer does not have (ADDSMOOTH).
  gNotes.clear();
  mDevice->SetTextureStageState(0, D3DTSS_COLOROP, 11);
  quad(0, 0, 64, 64, 0xFFFF0000);
  EXPECT_EQ(at(readBack(), 8, 8), 0xFF0000FFu);
  ASSERT_EQ(gNotes.size(), 1u);
  EXPECT_NE(gNotes[0].find("refused"), std::string::npos) << gNotes[0];
}

}  // namespace
