// The scene through its real passes on Mesa's software renderer: day and night light, fog by distance, the
// glow chain, the hilite contour and the sky; and a picture of a whole scene through the full chain, kept
// under the build folder's artefacts/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "graphics/texture_manager.h"
#include "scene_gl_fixture.h"
#include "tools/imagewriters/image_writers.h"

namespace {

using SceneGl = cSceneGlTest;

// Two white boxes' faces towards the camera (normal +z) in the frame's light. The plain one, each channel
//   ambient + light x (n . sun) + light x (the zone colours' mean x 0.5),
// the zone colours being the scene's defaults, whose mean halved is (0.320, 0.257, 0.247); the light-mapped
// one, with a light map of 96 (x 2: 0.753),
//   (ambient + light x (0.5 + 0.5 n . sun) + light x (the zone colours' mean x 0.5)) x 0.753.
// Noon, minute 720, lies halfway from key 3 to key 4: light (230, 222.5, 216), ambient (40, 40, 50), sun
// (0.680, 0.680, 0.272), so red is 40 + 230 x 0.272 + 230 x 0.320 = 176.2, and for the light-mapped box
// 40 + 230 x 0.636 + 230 x 0.320 = 259.9, which the vertex colour holds at 255, x 0.753 = 192. Dusk, minute
// 975, halfway from key 4 to key 5: light (142.5, 141, 128.5), ambient (22.5, 22.5, 32.5), n . sun 0.258.
// Midnight is key 0: light (20, 20, 42), ambient (3, 3, 10), n . sun 0.894. The night blend carries any
// time's light to midnight's.
TEST_F(SceneGl, BoxesTakeTheKeyTablesLightAtNoonDuskAndMidnight) {
  addBox("rock", {-5, 0, -30}, {3, 3, 3}, 0xFFFFFFFF);
  cModel* wall = addBox("wall", {5, 0, -30}, {3, 3, 3}, 0xFFFFFFFF);
  // Textures read from files, as the packs' are: a material picks its shaders by the slots that have one.
  const auto fileTexture = [this](const std::string& name, uint8_t grey) {
    imagewriters::cRgbaImage image(4, 4);
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 4; ++x) {
        uint8_t* p = image.pixel(x, y);
        p[0] = p[1] = p[2] = grey;
        p[3] = 255;
      }
    const std::vector<uint8_t> dds = imagewriters::encodeDds(image, imagewriters::DdsFormat::A8R8G8B8);
    mDir.write("base/" + name, std::string(dds.begin(), dds.end()));
    cTextureRef texture = kTextureManager.getTexture(toWide(name).c_str(), 0, D3DFMT_UNKNOWN);
    texture.request(kTextureLoadNow, kKeepAliveForever);
    EXPECT_TRUE(texture.isResident()) << name;
    return texture;
  };
  cMaterial& material = wall->mBatches.mBatches[0].mMaterial;
  material.mDiffuseMap = fileTexture("white.dds", 255);
  material.mLightMap = fileTexture("lm96.dds", 96);
  material.chooseShaders();
  ASSERT_EQ(material.mVertexShader, kSceneManager.mShaders.vertex(kVsDifLitShd));
  const struct {
    const char* when;
    float minute, blend;
    cRgb plain, lightMapped;
  } cases[] = {
      {"noon", 720, 0, {176, 158, 162}, {192, 180, 181}},
      {"dusk", 975, 0, {105, 95, 97}, {119, 111, 109}},
      {"midnight", 0, 0, {27, 26, 58}, {21, 20, 45}},
      {"noon under the night blend", 720, 1, {27, 26, 58}, {21, 20, 45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    kSceneManager.mTimeOfDay = c.minute;
    kSceneManager.mDayNightBlend = c.blend;
    frame();
    for (const auto& [point, expected] :
         {std::pair{cVector3{-5, 0, -27}, c.plain}, std::pair{cVector3{5, 0, -27}, c.lightMapped}}) {
      const auto [x, y] = pixelOf(point);
      const cRgb p = at(x, y);
      EXPECT_NEAR(p.r, expected.r, 3);
      EXPECT_NEAR(p.g, expected.g, 3);
      EXPECT_NEAR(p.b, expected.b, 3);
    }
  }
}

TEST_F(SceneGl, FarModelsFadeIntoTheFogColour) {
  kSceneManager.mFogColour = {0.0f, 0.0f, 1.0f};
  kSceneManager.setFogStart(20.0f);
  kSceneManager.setViewDistance(60.0f);  // fog end at 170
  addBox("near", {-4, 0, -15}, {1.5f, 1.5f, 1.5f}, 0xFFFFFF00);
  addBox("far", {8, 0, -165}, {6, 6, 6}, 0xFFFFFF00);
  frame();
  const auto [nearX, nearY] = pixelOf({-4, 0, -13.5f});
  const auto [farX, farY] = pixelOf({8, 0, -159});
  const cRgb nearPixel = at(nearX, nearY), farPixel = at(farX, farY);
  EXPECT_GT(nearPixel.r, nearPixel.b) << "near: the yellow box";
  EXPECT_GT(farPixel.b, 150) << "far: almost the fog's blue";
  EXPECT_LT(farPixel.r, 60);
}

TEST_F(SceneGl, TheGlowChainBrightensAroundABrightModelOnly) {
  addBox("bright", {-5, 0, -30}, {2, 2, 2}, 0xFFFFFFFF);
  addBox("dark", {5, 0, -30}, {2, 2, 2}, 0xFF303030);
  kSceneManager.mTimeOfDay = 555;
  frame();
  const auto [brightX, brightY] = pixelOf({-5, 0, -28});
  const auto [darkX, darkY] = pixelOf({5, 0, -28});
  const int gap = 2;  // pixels beside each box's edge
  const auto [brightEdge, unused1] = pixelOf({-5 - 2.0f, 0, -28});
  const auto [darkEdge, unused2] = pixelOf({5 + 2.0f, 0, -28});
  const cRgb beforeBright = at(brightEdge - gap, brightY), beforeDark = at(darkEdge + gap, darkY);
  kSceneManager.mHdrEnabled = 1;
  // A strong glow: at this size one texel of the 128 x 128 glow targets is barely more than a pixel.
  kSceneManager.mGlowStrength = 10.0f;
  for (int i = 0; i < 4; ++i) frame();  // the glow settles over a few frames
  const cRgb afterBright = at(brightEdge - gap, brightY), afterDark = at(darkEdge + gap, darkY);
  // The down-sampling squares the scene, so bright parts dominate the glow.
  EXPECT_GT(afterBright.sum(), beforeBright.sum() + 150) << "a halo beside the bright box";
  EXPECT_LT(afterDark.sum(), beforeDark.sum() + 40) << "hardly any beside the dark one";
  EXPECT_GE(at(brightX, brightY).sum(), 600) << "the bright box itself stays bright";
  (void)darkX;
}

TEST_F(SceneGl, AHilitedModelGetsAYellowContour) {
  cModel* rock = addBox("rock", {0, 0, -20}, {3, 3, 3}, 0xFF202020);
  rock->mHiliteAlways = 1;
  frame();
  const auto [edgeX, edgeY] = pixelOf({3.1f, 0, -17});
  bool yellow = false;
  for (int x = edgeX - 2; x <= edgeX + 4; ++x) {
    const cRgb p = at(x, edgeY);
    if (p.r > 60 && p.g > 60 && p.b < p.r / 2) yellow = true;
  }
  EXPECT_TRUE(yellow);
}

TEST_F(SceneGl, TheSkyDomeShowsItsCloudsAroundTheCamera) {
  cSkyBox* sky = new cSkyBox;
  box(sky, "skydome", {0, 0, 0}, {500, 500, 500}, solidTexture(0xFF4080FF));
  // Seen from inside: the dome's faces wound the other way.
  std::vector<uint16_t>& indices = sky->mIndexBuffer->mIndices;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
  sky->fillIndexBuffer(0);
  kSceneManager.addModel(sky);
  // No cloud files here: the dome keeps its own picture in place of the clouds.
  sky->mBatches.mBatches[0].mMaterial.mDiffuseMap = solidTexture(0xFF4080FF);
  sky->mBatches.mBatches[0].mMaterial.mFadeMap = solidTexture(0xFF000010);
  frame();
  const cRgb p = at(kWidth / 2, kHeight / 4);
  EXPECT_GT(p.b, p.r + 40) << p.r << " " << p.g << " " << p.b;
}

// Far ground beyond the fog's end takes the fog colour, and the dome low over the horizon and below it
// turns into the same colour, so the two meet without a band, by day (the fog as it is, the tint being full
// at minute 555) and under the night blend (the fog times midnight's tint (26, 26, 62) / 255).
TEST_F(SceneGl, TheFoggedFarGroundRunsIntoTheSkyWithoutABand) {
  cSkyBox* sky = new cSkyBox;
  box(sky, "skydome", {0, 0, 0}, {500, 500, 500}, solidTexture(0xFF4080FF));
  std::vector<uint16_t>& indices = sky->mIndexBuffer->mIndices;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
  sky->fillIndexBuffer(0);
  kSceneManager.addModel(sky);
  sky->mBatches.mBatches[0].mMaterial.mDiffuseMap = solidTexture(0xFF4080FF);
  addBox("ground", {0, -1, 0}, {450, 1, 450}, 0xFF3C7A32);
  // The fog is worked out per vertex: the near ground is a small box of its own.
  addBox("near", {0, -0.95f, -10.7f}, {4, 1, 4}, 0xFF3C7A32);
  kSceneManager.mFogColour = {0.75f, 0.82f, 0.91f};
  kSceneManager.setFogStart(20.0f);
  kSceneManager.setViewDistance(60.0f);  // fog end at 170
  kSceneManager.mTimeOfDay = 555;
  lookAt({0, 5, 0}, kPi / 2, 0);
  const struct {
    const char* when;
    float blend;
    cRgb fog;
  } cases[] = {
      {"day", 0, {191, 209, 232}},
      {"night", 1, {19, 21, 56}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    kSceneManager.mDayNightBlend = c.blend;
    frame();
    const int horizon = kHeight / 2;
    for (const cRgb p : {at(kWidth / 2, horizon - 2), at(kWidth / 2, horizon + 3)}) {
      EXPECT_NEAR(p.r, c.fog.r, 8);
      EXPECT_NEAR(p.g, c.fog.g, 8);
      EXPECT_NEAR(p.b, c.fog.b, 8);
    }
    if (c.blend == 0) {
      const cRgb near = at(kWidth / 2, kHeight - 2), high = at(kWidth / 2, 4);
      EXPECT_GT(near.g, near.b + 40) << "the near ground in its own green";
      EXPECT_EQ(high.r, 64) << "high up the dome's own picture";
      EXPECT_EQ(high.g, 128);
      EXPECT_EQ(high.b, 255);
    }
  }
}

TEST_F(SceneGl, AWholeSceneThroughTheFullChainIsLitFoggedAndGlows) {
  kSceneManager.mHdrEnabled = 1;
  kSceneManager.mTimeOfDay = 900;  // afternoon
  kSceneManager.mFogColour = {0.55f, 0.6f, 0.75f};
  mBackground[0] = 0x8C;
  mBackground[1] = 0x99;
  mBackground[2] = 0xBF;
  kSceneManager.setFogStart(25.0f);
  kSceneManager.setViewDistance(80.0f);
  lookAt({0, 6, 12}, kPi / 2, 0.15f);
  addBox("ground", {0, -1, -60}, {60, 1, 80}, 0xFF3C7A32);
  for (int i = 0; i < 6; ++i)
    addBox("house", {-14.0f + 6.0f * i, 2.5f, -15.0f - 22.0f * i}, {2.5f, 2.5f + 0.5f * i, 2.5f},
           0xFFB08050 + static_cast<uint32_t>(i) * 0x000A0A0A);
  cModel* lamp = addBox("glow_lamp", {3, 3, -8}, {0.8f, 0.8f, 0.8f}, 0xFFFFF0B0, 0xFFFFE080);
  lamp->mAfterHDR = 0;
  for (int i = 0; i < 5; ++i) frame();
  saveArtefact("scene_full_chain");
  const cRgb near = at(pixelOf({-14, 2.5f, -12.5f}).first, pixelOf({-14, 2.5f, -12.5f}).second);
  const cRgb far = at(pixelOf({16, 2.5f, -122.5f}).first, pixelOf({16, 2.5f, -122.5f}).second);
  const cRgb lampPixel = at(pixelOf({3, 3, -7.2f}).first, pixelOf({3, 3, -7.2f}).second);
  EXPECT_GT(near.r, near.b) << "the near house in its own colour";
  EXPECT_GT(far.b, far.r - 10) << "the far house in the fog";
  EXPECT_GT(lampPixel.sum(), 650) << "the lamp glows";
}

}  // namespace
