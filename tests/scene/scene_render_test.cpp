// The render passes on the recording device: day and night, the glow chain's targets, states and constants,
// the screen-effect and plain paths, the hilite pulse, the fog record, and the name tags in the user
// interface's batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "graphics/font_manager.h"
#include "graphics/screen_batch.h"
#include "scene_fixture.h"

namespace {

// The table holds raw key values in 0 to 255 units. Minute 360 is a key itself, 367.5 falls
// between two keys, and 1440 and -1 show the clock wrapping round to 0 and 1439. At 1439 the
// direction has 1/360 of a 0.15 step still to go.
TEST(DayNight, KeysAreBlendedByTheTimeOfDay) {
  const struct {
    float minute;
    cVector3 colour, direction, ambient;
  } cases[] = {
      {0, {20, 20, 42}, {0, -0.1f, 0.2f}, {3, 3, 10}},
      {360, {60, 72, 60}, {-0.5f, 0, 0.2f}, {15, 15, 25}},
      {367.5f, {119.5f, 113, 81}, {-0.75f, 0, 0.2f}, {27.5f, 27.5f, 37.5f}},
      {1439, {20, 20, 42}, {0, -0.1f - 0.15f / 360.0f, 0.2f}, {3, 3, 10}},
      {1440, {20, 20, 42}, {0, -0.1f, 0.2f}, {3, 3, 10}},
      {-1, {20, 20, 42}, {0, -0.1f - 0.15f / 360.0f, 0.2f}, {3, 3, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minute);
    const cDayLight light = dayLightAt(c.minute);
    cVector3 direction = c.direction;
    // The table's directions are the blend before scaling, while dayLightAt() returns a unit
    // vector, so the expected one is normalized before comparing.
    direction.normalize();
    EXPECT_NEAR(light.colour.a, c.colour.x / 255, 1e-5f);
    EXPECT_NEAR(light.colour.b, c.colour.y / 255, 1e-5f);
    EXPECT_NEAR(light.colour.c, c.colour.z / 255, 1e-5f);
    EXPECT_NEAR(light.direction.a, direction.x, 1e-4f);
    EXPECT_NEAR(light.direction.b, direction.y, 1e-4f);
    EXPECT_NEAR(light.direction.c, direction.z, 1e-4f);
    EXPECT_EQ(light.direction.d, 0.0f);
    EXPECT_NEAR(light.ambient.c, c.ambient.z / 255, 1e-5f);
  }
  // Worked by hand, apart from the vector class: (0, -0.1, 0.2) has length 0.2236, and -0.1 /
  // 0.2236 is -0.447.
  EXPECT_NEAR(dayLightAt(0).direction.b, -0.447f, 1e-3f);
}

// Every test starts from one opaque model and one transparent after-HDR model, so an ordinary
// frame makes two DrawIndexedPrimitive calls. Many of the counts below rest on that number;
// another model added here changes them.
class ScenePasses : public cSceneTest {
 protected:
  void SetUp() override {
    cSceneTest::SetUp();
    startScene();
    kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(3.14159265f / 2, 0);
    kSceneManager.mCamera.mCameraPosition = {0, 0, 0};
    kSceneManager.mVisibilityChecksOff = 1;
    mOpaque = box(new cModel, "rock", {0, 0, -20}, {1, 1, 1}, solidTexture(0xFF808080));
    mAfter = box(new cModel, "beam", {0, 0, -25}, {1, 1, 1}, solidTexture(0xFFFFFFFF));
    mAfter->mTransparent = 1;
    mAfter->mAfterHDR = 1;
    kSceneManager.addModel(mOpaque);
    kSceneManager.addModel(mAfter);
  }

  // The log is emptied between prepare() and render(), so counts and positions cover the calls of
  // one render() alone. Whatever prepare() sends to the device is not seen by the tests.
  void frame() {
    kSceneManager.prepare();
    calls().clear();
    kSceneManager.render();
  }

  // Positions of calls with that name (and first arguments).
  std::vector<size_t> at(std::string_view name, std::initializer_list<uint64_t> args = {}) const {
    std::vector<size_t> found;
    const auto& log = calls().calls();
    // find() returns pointers into the log itself, so subtracting its start gives the call's
    // position. Positions from one frame() mean nothing after the next one, which clears the log.
    for (const cD3DCall* call : calls().find(name, args))
      found.push_back(static_cast<size_t>(call - log.data()));
    return found;
  }

  // The render states, textures and shaders the device holds when the call at index runs.
  struct cReplayed {
    // A state that was not set in this frame has no entry, so reading it with at() throws and the
    // test fails instead of comparing against a made-up default.
    std::map<uint64_t, uint64_t> states;
    std::map<uint64_t, uint64_t> textures;
    uint64_t vertexShader = 1, pixelShader = 1;  // 1: not set in this frame
  };
  // Replays the log from the start of the frame up to, but not including, the call at index; a
  // later set of the same state replaces an earlier one. The result is what that draw call runs
  // with, as far as this frame set it.
  cReplayed replay(size_t index) const {
    cReplayed state;
    const auto& log = calls().calls();
    for (size_t i = 0; i < index; ++i) {
      const cD3DCall& call = log[i];
      if (call.name == "SetRenderState") state.states[call.args[0]] = call.args[1];
      if (call.name == "SetTexture") state.textures[call.args[0]] = call.args[1];
      if (call.name == "SetVertexShader") state.vertexShader = call.args[0];
      if (call.name == "SetPixelShader") state.pixelShader = call.args[0];
    }
    return state;
  }

  // GetSurfaceLevel adds a reference, which is given back at once. The texture keeps its level
  // surface alive, and the tests use the pointer only to compare it with logged arguments.
  static IDirect3DSurface9* surfaceOf(IDirect3DTexture9* texture) {
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    surface->Release();
    return surface;
  }

  cModel* mOpaque = nullptr;
  cModel* mAfter = nullptr;
};

TEST_F(ScenePasses, TheGlowChainRunsItsTargetsAndDrawsTheAfterHdrModelsLast) {
  kSceneManager.mHdrEnabled = 1;
  // The back buffer is read before the frame, while it is still the current target. The reference
  // that GetRenderTarget adds is dropped right away because only the address is needed.
  IDirect3DSurface9* back = nullptr;
  device()->GetRenderTarget(0, &back);
  back->Release();
  frame();
  const uint64_t s = d3dArg(surfaceOf(kGraphicsHardware.mGlowSceneTarget));
  const uint64_t a = d3dArg(surfaceOf(kGraphicsHardware.mGlowTargetA));
  const uint64_t b = d3dArg(surfaceOf(kGraphicsHardware.mGlowTargetB));
  std::vector<uint64_t> targets;
  // Argument 0 is the render target's index, argument 1 the surface.
  for (const cD3DCall* call : calls().find("SetRenderTarget")) targets.push_back(call->args[1]);
  // The scene goes into the first target, then the passes alternate between B and A and end in B
  // before the back buffer returns. Because B is written last, the composite has to read B.
  EXPECT_EQ(targets, (std::vector<uint64_t>{s, b, a, b, a, b, d3dArg(back)}));
  EXPECT_EQ(calls().count("StretchRect"), 1u);
  EXPECT_EQ(calls().count("Clear", {0, 0, D3DCLEAR_TARGET, kSceneManager.mClearColour}), 1u);
  // Pixel register 3 can be uploaded more than once in a frame. This test takes the last upload,
  // which holds the glow values; the fog test takes the first, which holds the fog colour.
  const auto glow = calls().find("SetPixelShaderConstantF", {3, 1});
  ASSERT_FALSE(glow.empty());
  EXPECT_NEAR(glow.back()->floats[0], 0.012f, 1e-6f);
  EXPECT_EQ(glow.back()->floats[1], 1.0f);
  // The composite: the first draw after the back buffer is the target again, with no shaders.
  const size_t backAgain = at("SetRenderTarget", {0, d3dArg(back)}).back();
  const std::vector<size_t> quads = at("DrawPrimitive");
  // Draw calls are compared by their position in the log, so the first quad beyond the last switch
  // to the back buffer must be the composite.
  const auto composite = std::find_if(quads.begin(), quads.end(), [&](size_t i) { return i > backAgain; });
  ASSERT_NE(composite, quads.end());
  const cReplayed state = replay(*composite);
  // With these factors the source is multiplied by itself and added to what is there: a channel of
  // 0.5 adds 0.25, one of 0.1 only 0.01. Bright parts therefore glow far more than dim ones.
  EXPECT_EQ(state.states.at(D3DRS_SRCBLEND), D3DBLEND_SRCCOLOR);
  EXPECT_EQ(state.states.at(D3DRS_DESTBLEND), D3DBLEND_ONE);
  EXPECT_EQ(state.states.at(D3DRS_ALPHABLENDENABLE), TRUE);
  // Zero means a null shader was set during this frame; cReplayed starts at 1, so a shader left
  // over from earlier would not pass.
  EXPECT_EQ(state.vertexShader, 0u);
  EXPECT_EQ(state.pixelShader, 0u);
  EXPECT_EQ(state.textures.at(0), d3dArg(kGraphicsHardware.mGlowTargetB));
  // The opaque rock goes into S, the after-HDR beam onto the back buffer after the composite.
  const std::vector<size_t> models = at("DrawIndexedPrimitive");
  ASSERT_EQ(models.size(), 2u);
  // Element 1 is the switch away from the scene target, so a model drawn before it lands in the
  // scene that gets blurred.
  EXPECT_LT(models[0], at("SetRenderTarget")[1]);
  EXPECT_GT(models[1], *composite);
  // The addressing is back to wrapping.
  EXPECT_EQ(calls().find("SetSamplerState", {3, D3DSAMP_ADDRESSW}).back()->args[2], D3DTADDRESS_WRAP);
}

// The five screen quads of the start: pre-transformed corners in strip order (the first four are drawn),
// their vertex sizes, colours and texture coordinates; all but the down-sampling quad in vertex buffers.
TEST_F(ScenePasses, TheScreenQuadsHoldTheirCornersInStripOrderWithTheirColoursAndCoordinates) {
  const float W = 1024, H = 768;
  // The expected corners and pixel sizes below are computed for 1024 by 768, so any other viewport
  // stops the test here.
  ASSERT_EQ(kSceneManager.mViewport.Width, 1024u);
  ASSERT_EQ(kSceneManager.mViewport.Height, 768u);
  // One texel of a 128-texel side, the width of the off-screen quads below. It is constexpr so
  // that the lambdas can use it without a capture; with a capture they would no longer convert to
  // the plain function pointer in cQuad.
  constexpr float s = 1.0f / 128;
  const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  struct cQuad {
    const char* what;
    // The size follows from the layout: 16 bytes of position, 4 of colour and 8 for each
    // coordinate pair. Three pairs give 44, two give 36, one gives 28.
    uint32_t stride;
    bool screen;
    uint32_t colour;
    bool buffered;
    // The texture coordinates of a corner (u, v).
    std::vector<float> (*sets)(float u, float v);
  };
  const cQuad quads[] = {
      {"blur along v", 44, false, 0xFFFFFFFF, true,
       [](float u, float v) { return std::vector<float>{u, v - s, u, v, u, v + s}; }},
      {"blur along u", 44, false, 0xFFFFFFFF, true,
       [](float u, float v) { return std::vector<float>{u - s, v, u, v, u + s, v}; }},
      {"down-sampling", 36, false, 0xFFFFFFFF, false,
       [](float u, float v) {
         return std::vector<float>{u, v, u, v};
       }},
      {"screen effect", 36, true, 0xFFFFFFFF, true,
       [](float u, float v) {
         // The second pair is the size of one viewport pixel. It is equal in all corners, so
         // interpolation leaves it constant across the quad.
         return std::vector<float>{u, v, 1.0f / 1024, 1.0f / 768};
       }},
      {"composite", 28, true, 0xFFCCCCCC, true,
       [](float u, float v) {
         return std::vector<float>{u, v};
       }},
  };
  // The table is matched to mScreenQuads by index, so its rows have to stay in the order of that
  // array.
  for (int q = 0; q < 5; ++q) {
    const cQuad& quad = quads[q];
    SCOPED_TRACE(quad.what);
    const cRenderVertexArray& array = kSceneManager.mScreenQuads[q];
    ASSERT_EQ(array.mStride, quad.stride);
    ASSERT_EQ(array.mData.size(), 6u * quad.stride);
    EXPECT_EQ(array.mBuffer != nullptr, quad.buffered);
    // Direct3D 9 puts pixel centres on whole coordinates, so the 128-pixel quads start at -0.5 to
    // line texels up with pixels. The two full-screen quads start at 0 instead.
    const float low = quad.screen ? 0.0f : -0.5f;
    const float highX = quad.screen ? W : 127.5f, highY = quad.screen ? H : 127.5f;
    // The first four are the strip's corners; the last two repeat corners 2 and 1, which completes
    // a second triangle when the six are read as a list.
    const float positions[6][2] = {{low, low},     {highX, low}, {low, highY},
                                   {highX, highY}, {low, highY}, {highX, low}};
    for (int v = 0; v < 6; ++v) {
      float vertex[4];
      uint32_t colour = 0;
      // The data is a byte array, so values are copied out with memcpy instead of being read
      // through a cast pointer.
      std::memcpy(vertex, &array.mData[size_t(v) * quad.stride], 16);
      std::memcpy(&colour, &array.mData[size_t(v) * quad.stride + 16], 4);
      EXPECT_EQ(vertex[0], positions[v][0]) << v;
      EXPECT_EQ(vertex[1], positions[v][1]) << v;
      EXPECT_EQ(vertex[2], 0.0f) << v;
      EXPECT_EQ(vertex[3], 1.0f) << v;
      EXPECT_EQ(colour, quad.colour) << v;
      // Coordinates are compared only for the four strip corners, since the corners table has no
      // entry for the repeated vertices.
      if (v >= 4) continue;
      const std::vector<float> sets = quad.sets(corners[v][0], corners[v][1]);
      std::vector<float> stored(sets.size());
      std::memcpy(stored.data(), &array.mData[size_t(v) * quad.stride + 20], sets.size() * 4);
      EXPECT_EQ(stored, sets) << v;
    }
  }
}

// HDR stays switched on in both halves. The first half shows that a screen effect takes the place
// of the blur, the second that rendering falls back to the plain path once the glow targets are
// gone.
TEST_F(ScenePasses, WithoutGlowTargetsOrWithAScreenEffectNoBlurRuns) {
  kSceneManager.mHdrEnabled = 1;
  // Any pixel shader of the set will do as the effect. The test relies on it being set just once
  // in the frame, which marks the effect's draw.
  kSceneManager.mScreenEffectShader = kSceneManager.mShaders.pixel(kPsLit);
  frame();
  const uint64_t blur = d3dArg(kSceneManager.mShaders.pixel(kPsPseudoHdrBlur));
  EXPECT_EQ(calls().count("SetPixelShader", {blur}), 0u);
  const std::vector<size_t> effect = at("SetPixelShader", {d3dArg(kSceneManager.mScreenEffectShader)});
  ASSERT_EQ(effect.size(), 1u);
  ASSERT_EQ(at("DrawPrimitive").size(), 1u);
  // The last model is drawn after the effect's quad, so the after-HDR beam is not changed by the
  // effect.
  EXPECT_GT(at("DrawIndexedPrimitive").back(), at("DrawPrimitive")[0]);
  EXPECT_EQ(calls().count("StretchRect"), 0u);

  kSceneManager.mScreenEffectShader = nullptr;
  kGraphicsHardware.releaseGlowTargets();
  frame();
  // The plain path draws straight to the target that is already set, so not a single target change
  // is logged.
  EXPECT_EQ(calls().count("SetRenderTarget"), 0u);
  const auto markers = calls().find("D3DPERF_BeginEvent");
  EXPECT_TRUE(std::any_of(markers.begin(), markers.end(), [](const cD3DCall* call) {
    return call->text == L"rendering main scene doRender(FALSE)";
  }));
  EXPECT_EQ(calls().count("DrawIndexedPrimitive"), 2u);
}

TEST_F(ScenePasses, AHiliteLastsOneFrameAndAPermanentOnePulsesInYellow) {
  mOpaque->mHilite = 1;
  frame();
  EXPECT_EQ(mOpaque->mHilite, 0);
  EXPECT_EQ(calls().count("SetVertexShaderConstantF", {8, 1}), 3u);
  mOpaque->mHiliteAlways = 1;
  // The time is fixed after update(), so the pulse is computed from 1234 whatever update() stores.
  kSceneManager.update();
  kSceneManager.mLastUpdateTime = 1234;
  // Two frames, because a permanent hilite must still be there in the second one, unlike mHilite,
  // which the first frame resets.
  for (int i = 0; i < 2; ++i) {
    frame();
    const auto shells = calls().find("SetVertexShaderConstantF", {8, 1});
    ASSERT_EQ(shells.size(), 3u);
    // The shells are uploaded from k = 3 down to 1. At 1234 the sine is about -0.975, which gives
    // 0.0454, 0.0254 and 0.0054. The swing of 0.015 is smaller than the 0.02 step, so the value
    // stays above zero even for k = 1.
    for (int k = 3; k >= 1; --k) {
      const std::vector<float>& c = shells[static_cast<size_t>(3 - k)]->floats;
      EXPECT_EQ(c[0], 1.0f);
      EXPECT_EQ(c[1], 1.0f);
      EXPECT_EQ(c[2], 0.0f);
      EXPECT_NEAR(c[3], std::sin(1234 * 0.004f) * 0.015f + 0.02f * k, 1e-6f);
    }
  }
}

TEST_F(ScenePasses, TheFogColourIsLitByTheFrameAndCarriesTheDynamicLightScaleAsItsAlpha) {
  kSceneManager.mDynamicLightScale = {1.2f, 1, 1};
  kSceneManager.mFogColour = {0.5f, 0.6f, 0.8f};
  // The tint is ambient x 2 + light, at most 1: full at 555; at midnight (26, 26, 62) / 255.
  const struct {
    float minute, blend;
    // Midnight gives 0.5 x 26 = 13, 0.6 x 26 = 15.6 and 0.8 x 62 = 49.6, rounded to 0D, 10 and 32
    // in hex. At 555 the tint is full, so 0.5, 0.6 and 0.8 become 80, 99 and CC.
    D3DCOLOR fog;
    float pixelBlue;
  } cases[] = {
      {0, 0, 0xFF0D1032, 0.8f * 62 / 255},
      {555, 0, 0xFF8099CC, 0.8f},
      {555, 1, 0xFF0D1032, 0.8f * 62 / 255},  // the night blend brings midnight's light
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minute + c.blend);
    kSceneManager.mTimeOfDay = c.minute;
    kSceneManager.mDayNightBlend = c.blend;
    frame();
    EXPECT_EQ(calls().count("SetRenderState", {D3DRS_FOGCOLOR, c.fog}), 1u);
    const auto pixel = calls().find("SetPixelShaderConstantF", {3, 1});
    ASSERT_FALSE(pixel.empty());
    // The shader constant keeps the unrounded blue, 0.1945 at midnight, where the render state
    // holds the byte 50.
    EXPECT_NEAR(pixel.front()->floats[2], c.pixelBlue, 1e-5f);
  }
  // The rock's corners lie nearer than the fog start: no fog for it.
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_FOGENABLE, TRUE}), 0u);
}

TEST_F(ScenePasses, WithF6ThePlayersModelsAreLeftOutOfTheOpaquePass) {
  // The player lives on the test's stack, so both pointers to it are cleared at the end, before
  // the fixture's tear-down runs.
  cEntity player;
  player.mBodyModel = new cModel;
  mOpaque->mPickEntity = &player;
  sceneGame().player = &player;
  sceneGame().debugSwitch(eDebugSwitch::kF6) = 1;
  frame();
  EXPECT_EQ(calls().count("DrawIndexedPrimitive"), 1u) << "only the after-HDR beam";
  sceneGame().debugSwitch(eDebugSwitch::kF6) = 0;
  frame();
  EXPECT_EQ(calls().count("DrawIndexedPrimitive"), 2u);
  mOpaque->mPickEntity = nullptr;
  sceneGame().player = nullptr;
}

TEST_F(ScenePasses, TheFrameSetsTheConstantsEveryShaderReads) {
  kSceneManager.mDayNightBlend = 0.25f;
  kSceneManager.mLightSetStrength = 0.5f;
  kSceneManager.mTimeOfDay = 360;  // key 1 exactly
  // The clock counts milliseconds: register 38 gets 12500 as it is and 12.5 as seconds, followed
  // by the frame rate.
  kTimer.mNow = 12500;
  kTimer.mFps = 60;
  frame();
  // Finds only uploads of a single register and returns the last one's floats, or an empty vector
  // if there was none. An empty vector differs from any expected one, so a missing upload fails
  // the comparison.
  const auto last = [](const char* call, uint64_t reg) {
    const auto found = calls().find(call, {reg, 1});
    return found.empty() ? std::vector<float>{} : found.back()->floats;
  };
  // The first two values are the blend and its complement, 0.25 and 0.75, which add up to 1.
  EXPECT_EQ(last("SetPixelShaderConstantF", 7), (std::vector<float>{0.25f, 0.75f, 1, 1}));
  EXPECT_EQ(last("SetVertexShaderConstantF", 38), (std::vector<float>{12500, 12.5f, 60, 1}));
  EXPECT_EQ(last("SetVertexShaderConstantF", 12), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(last("SetVertexShaderConstantF", 19), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(last("SetVertexShaderConstantF", 17)[3], 0.5f);
  EXPECT_EQ(last("SetPixelShaderConstantF", 5)[3], 0.5f);
  // Key 1's light a quarter of the way to midnight's (20, 20, 42) and (3, 3, 10) by the blend.
  EXPECT_NEAR(last("SetVertexShaderConstantF", 16)[1], (72.0f * 0.75f + 20.0f * 0.25f) / 255, 1e-6f);
  // Green is 72 x 0.75 + 20 x 0.25 = 59 of 255. The same light goes to a vertex register and a
  // pixel register, so both are checked.
  EXPECT_NEAR(last("SetPixelShaderConstantF", 2)[1], (72.0f * 0.75f + 20.0f * 0.25f) / 255, 1e-6f);
  EXPECT_NEAR(last("SetPixelShaderConstantF", 1)[2], (25.0f * 0.75f + 10.0f * 0.25f) / 255, 1e-6f);
  EXPECT_EQ(last("SetVertexShaderConstantF", 13), last("SetPixelShaderConstantF", 0));
  // The model's world matrix goes to c4-c7 before its draw.
  const auto world = calls().find("SetVertexShaderConstantF", {4, 4});
  ASSERT_FALSE(world.empty());
  // The matrix is uploaded transposed: each register holds a row with the translation in its
  // fourth float. Float 3 is x and float 11 is z, the rock's -20.
  EXPECT_EQ(world[0]->floats[3], 0.0f);
  EXPECT_EQ(world[0]->floats[11], -20.0f);
}

TEST_F(ScenePasses, BoundsAreDrawnAsTwelveLinesInTheirKindsColour) {
  frame();
  EXPECT_EQ(calls().count("DrawIndexedPrimitiveUP"), 0u) << "only with the switch";
  kSceneManager.mShowBounds = 1;
  auto* occluder = new cOccluderModel;
  occluder->setPosition(0, 0, -30);
  kSceneManager.addModel(occluder);
  frame();
  // Eight corners and twelve edges per box, one call for each of the three models: rock, beam and
  // occluder.
  const auto lines = calls().find("DrawIndexedPrimitiveUP", {D3DPT_LINELIST, 0, 8, 12});
  ASSERT_EQ(lines.size(), 3u);
  std::vector<uint32_t> colours;
  for (const cD3DCall* call : lines) {
    uint32_t colour;
    // The colour follows three position floats, hence byte 12. Only the first vertex is read.
    std::memcpy(&colour, call->data.data() + 12, 4);
    colours.push_back(colour);
  }
  // Sorting makes the check independent of the order in which the boxes are drawn.
  std::sort(colours.begin(), colours.end());
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x7F0000FF, 0x7F0000FF, 0x7FFF0000}));
}

// The name tags, read back from the user interface's batch.
class NameTags : public ScenePasses {
 protected:
  // The font files are copied before init(), which has to find them there; without a font there
  // would be no glyph quads to count.
  void SetUp() override {
    ScenePasses::SetUp();
    const std::filesystem::path fonts = mDir.path() / "base" / "fonts";
    std::filesystem::create_directories(fonts);
    const std::filesystem::path dejavu(ZENTHARA_FONT_DIR);
    std::filesystem::copy_file(dejavu / "DejaVuSans.ttf", fonts / "verdana.ttf");
    std::filesystem::copy_file(dejavu / "DejaVuSans-Bold.ttf", fonts / "verdanab.ttf");
    ASSERT_TRUE(kFontManager.init());
    mPlayer.mBodyModel = new cModel;
    sceneGame().player = &mPlayer;
  }

  cEntity* character(const char* name, float x, int flags) {
    auto* entity = new cEntity;
    entity->mName = name;
    entity->mTypeCode = 3;
    entity->mFlags = flags;
    entity->mPosition = {x, 0, 0, 1};
    entity->mBodyModel = new cModel;
    // The body stays at one place while x moves only the entity's own position. The distance cases
    // can so vary x without moving the model.
    entity->mBodyModel->setPosition(0, 0, -20);
    entity->mBodyModel->mVisible = 1;
    kSceneManager.mEntities.push_back(entity);
    return entity;
  }

  struct cQuad {
    float top;
    uint32_t colour;
  };
  // Commands and their data sit in separate arrays, and a command's length depends on its code.
  // Commands that are not quads are stepped over by their own length; a wrong length would shift
  // every quad read after it.
  static std::vector<cQuad> quads() {
    std::vector<cQuad> out;
    uint32_t word = 0;
    for (uint32_t c = 0; c < kScreenBatch.mCommandCount; ++c) {
      const int32_t code = kScreenBatch.mCommandCodes[c];
      if (code == kUICommandQuad) {
        float top;
        std::memcpy(&top, &kScreenBatch.mCommandData[word + 1], 4);
        out.push_back({top, kScreenBatch.mCommandData[word + 4]});
      }
      word += code == kUICommandQuad       ? kUIQuadWords
              : code == kUICommandTriangle ? kUITriangleWords
                                           : kUITextureWords;
    }
    return out;
  }
  // Flushing first leaves only the tags in the batch. The quads are copied out before the entity
  // is removed from the scene's list and deleted, so the caller's pointer is dead once this
  // returns.
  std::vector<cQuad> tagsOf(cEntity* entity) {
    kScreenBatch.flush();
    kSceneManager.drawNameTags();
    std::vector<cQuad> all = quads();
    kSceneManager.mEntities.erase(
        std::find(kSceneManager.mEntities.begin(), kSceneManager.mEntities.end(), entity));
    delete entity;
    return all;
  }
  cEntity mPlayer;
};

TEST_F(NameTags, OnlyCharactersOfKindOneNearThePlayerGetATagInTheirRelationsColour) {
  // No frame is rendered in this test, so the camera is prepared by hand before tags are placed on
  // the screen.
  kSceneManager.mCamera.prepareToRender();
  const struct {
    const char* what;
    float x;
    int flags;
    int playerFlags;
    size_t glyphs;
    uint32_t colour;
  } cases[] = {{"neutral at 169", 169, 1, 0, 3, 0xFFFFFFFF},
               {"at 170", 170, 1, 0, 0, 0},
               {"kind 2", 10, 2, 0, 0, 0},
               {"hostile", 10, 1 | 0x8000, 0x4000, 3, 0xFFAA22DD},
               {"same team", 10, 1 | 0x100, 0x100, 3, 0xFF33CCCC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mPlayer.mFlags = c.playerFlags;
    const std::vector<cQuad> tags = tagsOf(character("Ali", c.x, c.flags));
    ASSERT_EQ(tags.size(), c.glyphs);
    for (const cQuad& quad : tags) EXPECT_EQ(quad.colour, c.colour);
  }
  // The player is a fixture member, so it is put in the list by hand and the list is cleared
  // afterwards; tagsOf() would delete it.
  kSceneManager.mEntities.push_back(&mPlayer);
  kScreenBatch.flush();
  kSceneManager.drawNameTags();
  EXPECT_TRUE(quads().empty()) << "never for the player";
  kSceneManager.mEntities.clear();
  sceneGame().debugSwitch(eDebugSwitch::kF8) = 1;
  EXPECT_TRUE(tagsOf(character("Ali", 10, 1)).empty()) << "F8 hides the tags";
}

TEST_F(NameTags, TheTitleStandsFourteenPixelsBelowTheName) {
  kSceneManager.mCamera.prepareToRender();
  // The name is written as the title will appear, in angle brackets. Both lines then have the same
  // three glyphs, and each pair differs only by the line distance, not by the shape of a letter.
  cEntity* entity = character("<x>", 10, 1);
  entity->mInfoWord = 1;
  entity->mTitle = "x";
  const std::vector<cQuad> tags = tagsOf(entity);
  ASSERT_EQ(tags.size(), 6u);
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(tags[i + 3].top - tags[i].top, 14.0f);
}

}  // namespace
