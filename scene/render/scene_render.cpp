// The scene's render passes: day and night, the frame's shader constants, the opaque, transparent, bounds
// and hilite passes, the glow ("fake HDR") chain and the screen effect, and the entities' name tags.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/client_state.h"
#include "core/text.h"
#include "core/timer.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/screen_batch.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_flags.h"
#include "scene/game_view.h"
#include "scene/graph/model.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"

namespace {

// The unnamed namespace keeps this apart from the type of the same name in scene_manager.cpp.
struct cMarker {
  explicit cMarker(const wchar_t* name) { D3DPERF_BeginEvent(0xFF00FF00, name); }
  ~cMarker() { D3DPERF_EndEvent(); }
};

// Colours are in 0..255 and directions have no fixed length; dayLightAt scales and normalises
// them.
struct cDayKey {
  float minute;
  float colour[3];
  float direction[3];
  float ambient[3];
};

// The minutes must rise from 0 to 1440 without repeats, since the search and the division by the
// span depend on it. The first and last rows hold equal values, so the light does not jump at
// midnight.
constexpr cDayKey kDayKeys[8] = {
    {0, {20, 20, 42}, {0, -0.1f, 0.2f}, {3, 3, 10}},     {360, {60, 72, 60}, {-0.5f, 0, 0.2f}, {15, 15, 25}},
    {375, {179, 154, 102}, {-1, 0, 0.2f}, {40, 40, 50}}, {555, {235, 235, 235}, {0, 1, 0.2f}, {50, 50, 60}},
    {885, {225, 210, 197}, {1, 0, 0.2f}, {30, 30, 40}},  {1065, {60, 72, 60}, {0.5f, 0, 0.2f}, {15, 15, 25}},
    {1080, {20, 20, 42}, {0, -0.25f, 0.2f}, {3, 3, 10}}, {1440, {20, 20, 42}, {0, -0.1f, 0.2f}, {3, 3, 10}},
};

// One pixel of the 128-pixel glow quads, in texture coordinates.
constexpr float kBlurStep = 1.0f / 128.0f;
// Moved by half a pixel, because Direct3D 9 puts pixel centres on whole numbers and texel centres
// on halves. Without it each blur pass would shift the picture.
constexpr float kGlowQuadLow = -0.5f;
constexpr float kGlowQuadHigh = 127.5f;
// The values index the quads and their strides, and the first three must stay the glow-sized ones,
// which setupScreenQuads tells by comparison.
enum eQuad : int { kQuadBlurV, kQuadBlurU, kQuadDownSample, kQuadScreenEffect, kQuadComposite };
// 16 bytes of position, 4 of colour and 8 for each coordinate set: 44 holds three sets, 36 two and
// 28 one.
constexpr uint32_t kQuadStrides[5] = {44, 44, 36, 36, 28};

IDirect3DDevice9* device() { return kSceneManager.mDevice; }

void pixelConstant(UINT reg, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  device()->SetPixelShaderConstantF(reg, value, 1);
}
void vertexConstant(UINT reg, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  device()->SetVertexShaderConstantF(reg, value, 1);
}
// Shaders of both kinds read these values under different register numbers, so they are written
// together.
void bothConstants(UINT pixel, UINT vertex, const cVector4& v) {
  pixelConstant(pixel, v.a, v.b, v.c, v.d);
  vertexConstant(vertex, v.a, v.b, v.c, v.d);
}

// Clamps first, then rounds to nearest: 0.5 gives 128.
uint32_t colourByte(float c) {
  if (c >= 1.0f) return 255;
  if (c <= 0.0f) return 0;
  return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

// The player's own models and everything hanging under them.
bool ownedByPlayer(const cModel* model, const cEntity* player) {
  if (!player) return false;
  // Climbs from the model to its topmost parent, so a weapon or an effect deep under the player is
  // recognised too.
  for (const cModel* node = model; node; node = node->mParent) {
    if (node == player->mRootModel || node == player->mBodyModel || node->mPickEntity == player ||
        node->mOwnerEntity == player)
      return true;
    // A system the player lacks is null and cannot match, as node is not null inside the loop.
    for (const cModel* system :
         {player->mShadowSystem, player->mHighlightSystem, player->mAnimationSystem, player->mEffectSystem})
      if (node == system) return true;
  }
  return false;
}

void drawText(const cFontPtr& font, const std::string& text, float centreX, float top, uint32_t colour) {
  if (!font) return;
  std::vector<cGlyph> glyphs;
  // The width and height read below come from this measurement, so it has to run first.
  font->measureText(toWide(text), glyphs);
  cRect rect;
  // Half the width to the left centres the text: width 40 around 100 starts at 80. The extra pixel
  // keeps the last column and row inside the rectangle.
  rect.set(centreX - font->getTextWidth() * 0.5f, top, font->getTextWidth() + 1.0f,
           font->getTextHeight() + 1.0f);
  font->drawText(glyphs, rect, colour, false, 0, 0);
}

}  // namespace

cDayLight dayLightAt(float t) {
  if (t >= 1440.0f) t = 0.0f;
  if (t < 0.0f) t = 1439.0f;
  // The search stops at 6 at the latest, so the next row exists. A time on a boundary takes the
  // earlier span: 360 falls in the first one with weight 0, which gives the second row's values.
  int i = 0;
  while (i < 6 && !(kDayKeys[i].minute <= t && t <= kDayKeys[i + 1].minute)) ++i;
  const cDayKey& a = kDayKeys[i];
  const cDayKey& b = kDayKeys[i + 1];
  // The weight of the earlier key. At 465, between 375 and 555, it is 0.5, so red is (179 + 235) /
  // 2 = 207, or about 0.81.
  const float g = (b.minute - t) / (b.minute - a.minute);
  const auto mix = [g](const float* x, const float* y, int k) { return x[k] * g + y[k] * (1.0f - g); };
  cVector3 direction(mix(a.direction, b.direction, 0), mix(a.direction, b.direction, 1),
                     mix(a.direction, b.direction, 2));
  // A mix of two directions changes length, so it is normalised afterwards. The third component is
  // 0.2 in each row, which keeps the length above zero.
  direction.normalize();
  cDayLight light;
  light.direction = {direction.x, direction.y, direction.z, 0.0f};
  light.colour = {mix(a.colour, b.colour, 0) / 255.0f, mix(a.colour, b.colour, 1) / 255.0f,
                  mix(a.colour, b.colour, 2) / 255.0f, 1.0f};
  light.ambient = {mix(a.ambient, b.ambient, 0) / 255.0f, mix(a.ambient, b.ambient, 1) / 255.0f,
                   mix(a.ambient, b.ambient, 2) / 255.0f, 1.0f};
  return light;
}

cDayLight frameLightAt(float minutes, float nightBlend) {
  const float night = std::clamp(nightBlend, 0.0f, 1.0f);
  const cDayLight day = dayLightAt(minutes);
  // By day the result is returned as it is, without the second lookup and the mixing.
  if (night <= 0.0f) return day;
  const cDayLight midnight = dayLightAt(0.0f);
  const auto mix = [night](const cVector4& a, const cVector4& b) {
    return cVector4{a.a + (b.a - a.a) * night, a.b + (b.b - a.b) * night, a.c + (b.c - a.c) * night,
                    a.d + (b.d - a.d) * night};
  };
  // Halfway to night at minute 555, red is (235 + 20) / 2 / 255 = 0.5.
  cDayLight light{mix(day.direction, midnight.direction), mix(day.colour, midnight.colour),
                  mix(day.ambient, midnight.ambient)};
  // Mixing two unit vectors shortens them, so the length is restored and w set back to 0.
  cVector3 direction(light.direction.a, light.direction.b, light.direction.c);
  direction.normalize();
  light.direction = {direction.x, direction.y, direction.z, 0.0f};
  return light;
}

// v_sky_dif_lit tints the day clouds by the same rule.
cVector3 litFogColour(const cVector3& fog, const cDayLight& light) {
  // At minute 555 the sum is above 1 and clamps, so the fog keeps its colour. At midnight red is
  // 6/255 + 20/255, about 0.10, which turns a fog red of 0.75 into about 0.08.
  const auto tint = [](float ambient, float colour) {
    return std::clamp(ambient * 2.0f + colour, 0.0f, 1.0f);
  };
  return {fog.x * tint(light.ambient.a, light.colour.a), fog.y * tint(light.ambient.b, light.colour.b),
          fog.z * tint(light.ambient.c, light.colour.c)};
}

void cSceneManager::setupScreenQuads() {
  const float width = static_cast<float>(mViewport.Width), height = static_cast<float>(mViewport.Height);
  // The first four corners run in a Z, as the two-triangle strip in drawQuad reads them.
  static constexpr float kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}};
  for (int quad = 0; quad < 5; ++quad) {
    cRenderVertexArray& array = mScreenQuads[quad];
    // The old buffer goes before the array is resized, so the quads can be built again for another
    // viewport.
    array.releaseBuffer();
    array.resize(6, kQuadStrides[quad]);
    const bool glowSized = quad <= kQuadDownSample;
    for (int v = 0; v < 6; ++v) {
      const float u = kCorners[v][0], w = kCorners[v][1];
      // u and w are exactly 0 or 1 here and serve as switches between the low and the high edge.
      const float x = glowSized ? (u ? kGlowQuadHigh : kGlowQuadLow) : u * width;
      const float y = glowSized ? (w ? kGlowQuadHigh : kGlowQuadLow) : w * height;
      std::vector<float> sets;
      switch (quad) {
        // Three sets sample the row before, the row itself and the row after. At w 0 that is
        // -1/128, 0 and 1/128, which is why the glow chain clamps its samplers.
        case kQuadBlurV: sets = {u, w - kBlurStep, u, w, u, w + kBlurStep}; break;
        case kQuadBlurU: sets = {u - kBlurStep, w, u, w, u + kBlurStep, w}; break;
        // Two equal sets, one for the scene texture and one for the last glow.
        case kQuadDownSample: sets = {u, w, u, w}; break;
        // The second set is the size of one pixel, 1/1024 across on a width of 1024, and is the
        // same at each corner.
        case kQuadScreenEffect: sets = {u, w, 1.0f / width, 1.0f / height}; break;
        default: sets = {u, w};
      }
      uint8_t* out = array.mData.data() + static_cast<size_t>(v) * array.mStride;
      const float position[4] = {x, y, 0.0f, 1.0f};
      const uint32_t colour = quad == kQuadComposite ? 0xFFCCCCCC : 0xFFFFFFFF;
      // Position at 0, colour at 16 and the coordinate sets from 20 on. The total must match the
      // stride of the quad, or the copy runs into the next vertex.
      std::memcpy(out, position, 16);
      std::memcpy(out + 16, &colour, 4);
      std::memcpy(out + 20, sets.data(), sets.size() * 4);
    }
    // The down-sampling quad is drawn straight from memory and needs no buffer.
    if (quad != kQuadDownSample && array.createBuffer(nullptr)) array.fill(nullptr);
  }
}

void cSceneManager::drawQuad(int quad, bool fromMemory) {
  const cRenderVertexArray& array = mScreenQuads[quad];
  if (fromMemory) {
    device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, array.mData.data(), array.mStride);
    // Drawing from memory leaves stream 0 unset on the device, so the cache must not go on
    // believing that its last buffer is bound.
    kRenderStateCache.forceStreamSource(0);
    return;
  }
  // A quad whose buffer could not be made is left out.
  if (!array.mBuffer) return;
  kRenderStateCache.setStreamSource(array.mBuffer, array.mStride, 0, 0);
  device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void cSceneManager::render() {
  cMarker marker(L"cSceneManager::render()");
  renderFrame();
}

void cSceneManager::setFrameConstants() {
  float minutes = mTimeOfDay;
  // The zone writes its time through the reference. When it gives none, the last known time stays
  // in use.
  if (game_view::zoneTimeOfDay(minutes)) mTimeOfDay = minutes;
  // The light is worked out once, and the constants, the fog colour and the fog record in doRender
  // share it.
  const cDayLight light = frameLightAt(mTimeOfDay, mDayNightBlend);
  mDayLightDirection = light.direction;
  mDayLightColour = light.colour;
  mDayAmbientColour = light.ambient;
  mFrameFogColour = litFogColour(mFogColour, light);
  // The register numbers are a contract with the shaders: changing one here means changing the
  // shader that reads it.
  bothConstants(0, 13, mDayLightDirection);
  bothConstants(1, 15, mDayAmbientColour);
  bothConstants(2, 16, mDayLightColour);
  pixelConstant(3, mFrameFogColour.x, mFrameFogColour.y, mFrameFogColour.z, 1.0f);
  // The two zone ambients take pixel registers 4 and 5 and vertex registers 17 and 18, with the
  // strength of the light set in w.
  for (int i = 0; i < 2; ++i) {
    const cVector3& ambient = mZoneAmbientColours[i];
    bothConstants(4 + i, 17 + i, {ambient.x, ambient.y, ambient.z, mLightSetStrength});
  }
  bothConstants(6, 19, {1.0f, 1.0f, 1.0f, 1.0f});
  // The blend and its complement, so a shader can weigh day and night without a subtraction: 0.25
  // gives 0.25 and 0.75.
  pixelConstant(7, mDayNightBlend, 1.0f - mDayNightBlend, 1.0f, 1.0f);
  vertexConstant(12, 0.0f, 0.0f, 0.0f, 0.0f);
  vertexConstant(38, static_cast<float>(kTimer.mNow), static_cast<float>(kTimer.mNow) / 1000.0f,
                 static_cast<float>(kTimer.mFps), 1.0f);
}

void cSceneManager::renderFrame() {
  cMarker marker(L"render callback");
  // Without a device nothing is drawn, name tags included.
  if (!device()) return;
  setFrameConstants();
  cGraphicsHardware& hardware = kGraphicsHardware;
  IDirect3DTexture9* sceneTarget = hardware.mGlowSceneTarget;
  // The switch alone is not enough. If one of the targets is missing, the scene goes directly to
  // the current target instead.
  if (mHdrEnabled && hardware.mGlowAvailable && sceneTarget && hardware.mGlowTargetA &&
      hardware.mGlowTargetB) {
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* scene = nullptr;
    // This call and GetSurfaceLevel each add a reference, which is given back at the end of the
    // branch.
    device()->GetRenderTarget(0, &backBuffer);
    sceneTarget->GetSurfaceLevel(0, &scene);
    device()->SetRenderTarget(0, scene);
    // Clears the colour alone; the depth buffer is not touched here.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, mClearColour, 1.0f, 0);
    doRender();
    // A screen effect replaces the glow. Either way the picture ends up in the back buffer,
    // followed by the models held back for after the pass.
    if (mScreenEffectShader)
      renderScreenEffect(backBuffer, sceneTarget);
    else
      renderGlowChain(backBuffer, scene);
    // The glow chain clamps these addresses directly on the device, so they are put back to wrap
    // here for tiled textures in the next frame.
    for (DWORD sampler = 0; sampler < 4; ++sampler)
      for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
        device()->SetSamplerState(sampler, address, D3DTADDRESS_WRAP);
    if (scene) scene->Release();
    if (backBuffer) backBuffer->Release();
  } else {
    cMarker plain(L"rendering main scene doRender(FALSE)");
    doRender();
    doRenderAfterHDR();
  }
  // Drawn last and onto the back buffer, so the labels are neither blurred nor covered by the
  // glow.
  drawNameTags();
}

void cSceneManager::renderScreenEffect(IDirect3DSurface9* backBuffer, IDirect3DTexture9* scene) {
  cRenderStateCache& cache = kRenderStateCache;
  cache.setShadeMode(D3DSHADE_GOURAUD);
  setPointFiltering(0);
  cache.setBlend(0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
  cache.setCullMode(false, false);
  // The quad must cover the picture whatever depth the scene left, and must not change that depth
  // for the models drawn after it.
  cache.setZWriteEnable(0);
  cache.setZEnable(0);
  cache.setAlphaTest(0, 79);
  // The target changes before the scene is bound as a texture, because a surface cannot be read
  // while it is being drawn to.
  device()->SetRenderTarget(0, backBuffer);
  cache.setTexture(0, scene);
  cache.setVertexShader(nullptr);
  cache.setPixelShader(mScreenEffectShader);
  cache.setVertexDeclaration(mDeclarations[kDeclScreenTwoSets]);
  drawQuad(kQuadScreenEffect, false);
  cache.setBlend(1, D3DBLEND_SRCCOLOR, D3DBLEND_ONE, D3DBLENDOP_ADD);
  // The held-back models are drawn here because this path does not go through the glow chain.
  doRenderAfterHDR();
}

// Where a state is set twice, the later call counts: the depth function ends as ALWAYS, the vertex
// shader as none and the filter as point.
void cSceneManager::setGlowChainStates() {
  cRenderStateCache& cache = kRenderStateCache;
  cache.setShadeMode(D3DSHADE_GOURAUD);
  applyTextureFilters(0);
  cache.setBlend(0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
  cache.setCullMode(false, false);
  cache.setZFunc(D3DCMP_LESS);
  cache.setZWriteEnable(0);
  cache.setZEnable(1);
  cache.setAlphaTest(0, 79);
  // Releases the stages, because the glow textures that may be bound there are about to become
  // render targets.
  for (int stage = 0; stage < 4; ++stage) cache.setTexture(stage, nullptr);
  cache.setVertexDeclaration(mDeclarations[kDeclModel]);
  cache.setVertexShader(mShaders.vertex(kVsDifNotLit));
  cache.setPixelShader(mShaders.pixel(kPsDifLit));
  cMarker marker(L"glow chain states");
  cache.setZWriteEnable(0);
  // The quads lie at depth 0 and must pass whatever the depth buffer holds.
  cache.setZFunc(D3DCMP_ALWAYS);
  cache.setVertexDeclaration(mDeclarations[kDeclScreenThreeSets]);
  cache.setVertexShader(nullptr);
  for (int stage = 0; stage < 4; ++stage) cache.setTexture(stage, nullptr);
  setPointFiltering(0);
  // The blur reads one texel beyond each edge. With wrapping, light from the opposite side of the
  // screen would leak in.
  for (DWORD sampler = 0; sampler < 4; ++sampler)
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
      device()->SetSamplerState(sampler, address, D3DTADDRESS_CLAMP);
  cache.setBlend(0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
}

// The scene into B, averaged with the glow of the last frame still in A; then blurred B -> A -> B along v and
// again along u, so the glow ends in B.
void cSceneManager::renderGlow(IDirect3DSurface9* surfaceA, IDirect3DSurface9* surfaceB) {
  cGraphicsHardware& hardware = kGraphicsHardware;
  cRenderStateCache& cache = kRenderStateCache;
  device()->SetRenderTarget(0, surfaceB);
  cache.setTexture(0, hardware.mGlowSceneTarget);
  cache.setTexture(1, hardware.mGlowTargetA);
  cache.setPixelShader(mShaders.pixel(kPsHalfIntensity));
  cache.setVertexDeclaration(mDeclarations[kDeclScreenTwoSets]);
  // Two equal coordinate sets let the shader read the scene and the last glow at the same place.
  drawQuad(kQuadDownSample, true);

  // A strength of 0.6 becomes 0.012. Register 3 held the fog colour until here; setFrameConstants
  // writes it again in the next frame.
  pixelConstant(3, mGlowStrength * 0.02f, 1.0f, 1.0f, 1.0f);
  cache.setPixelShader(mShaders.pixel(kPsPseudoHdrBlur));
  cache.setVertexDeclaration(mDeclarations[kDeclScreenThreeSets]);
  // Four passes: B to A and A to B along v, then the same along u. A keeps the result of the third
  // pass, which the next frame mixes in, so the glow fades over several frames.
  for (int quad : {kQuadBlurV, kQuadBlurU}) {
    for (bool intoA : {true, false}) {
      device()->SetRenderTarget(0, intoA ? surfaceA : surfaceB);
      IDirect3DTexture9* source = intoA ? hardware.mGlowTargetB : hardware.mGlowTargetA;
      // One texture on three stages, matching the three shifted coordinate sets of the blur quads.
      for (int stage = 0; stage < 3; ++stage) cache.setTexture(stage, source);
      drawQuad(quad, false);
    }
  }
}

// B added onto the picture through the fixed stages.
void cSceneManager::compositeGlow(IDirect3DSurface9* backBuffer) {
  cRenderStateCache& cache = kRenderStateCache;
  for (int stage = 0; stage < 4; ++stage) cache.setTexture(stage, nullptr);
  device()->SetRenderTarget(0, backBuffer);
  // The small glow is stretched over the whole screen, so it needs smoothing.
  setLinearFiltering(0);
  cache.setVertexShader(nullptr);
  cache.setPixelShader(nullptr);
  cache.setVertexDeclaration(mDeclarations[kDeclScreen]);
  cache.setZWriteEnable(0);
  cache.setZFunc(D3DCMP_ALWAYS);
  // The source is multiplied by itself before it is added: a glow of 0.5 adds 0.25 and one of 0.1
  // adds 0.01, so dim areas hardly change.
  cache.setBlend(1, D3DBLEND_SRCCOLOR, D3DBLEND_ONE, D3DBLENDOP_ADD);
  cache.setTexture(0, kGraphicsHardware.mGlowTargetB);
  drawQuad(kQuadComposite, false);
  // Unbinds B, which is a render target again in the next frame.
  cache.setTexture(0, nullptr);
}

void cSceneManager::renderGlowChain(IDirect3DSurface9* backBuffer, IDirect3DSurface9* scene) {
  cMarker marker(L"doing fake HDR pass");
  cGraphicsHardware& hardware = kGraphicsHardware;
  // The sharp picture goes to the back buffer first, since the glow is only added on top of it. A
  // difference in size is scaled.
  device()->StretchRect(scene, nullptr, backBuffer, nullptr, D3DTEXF_LINEAR);
  setGlowChainStates();
  IDirect3DSurface9* surfaceA = nullptr;
  IDirect3DSurface9* surfaceB = nullptr;
  // renderFrame has checked both textures before coming here. Each surface holds a reference that
  // is released below.
  hardware.mGlowTargetA->GetSurfaceLevel(0, &surfaceA);
  hardware.mGlowTargetB->GetSurfaceLevel(0, &surfaceB);
  renderGlow(surfaceA, surfaceB);
  compositeGlow(backBuffer);
  if (surfaceA) surfaceA->Release();
  if (surfaceB) surfaceB->Release();
  // After the composite, so these models stay out of the blur.
  doRenderAfterHDR();
}

void cSceneManager::renderTable(const std::vector<cModel*>& table, bool opaque) {
  // Set only with the F6 switch on and for the opaque table. Otherwise it is null, and the walk up
  // the parents is skipped for each model.
  const cEntity* player = debugSwitchOn(eDebugSwitch::kF6) && opaque ? game_view::player() : nullptr;
  for (cModel* model : table) {
    // The flag is tested again because the occlusion test may have cleared it after the tables
    // were made. Transparent models marked for later are left to doRenderAfterHDR.
    if (!model->mVisible || (!opaque && model->mAfterHDR)) continue;
    if (player && ownedByPlayer(model, player)) continue;
    model->render(0);
  }
}

void cSceneManager::renderBoundsPass() {
  cMarker marker(L"rendering boundaries");
  cRenderStateCache& cache = kRenderStateCache;
  // Paired with endPass at the end; the states in between replace the material's own.
  mDefaultMaterial.apply(0);
  for (int stage = 0; stage < 4; ++stage) cache.bindTexture(stage, mStandardTextures[kStandardWhite]);
  cache.setVertexDeclaration(mDeclarations[kDeclDebugLines]);
  cache.setVertexShader(mShaders.vertex(kVsPlainDif));
  cache.setPixelShader(nullptr);
  cache.setBlend(1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
  cache.setAlphaTest(0, 79);
  cache.setCullMode(true, false);
  // Without the depth test the lines show through walls. It is switched on again below for the
  // hilite pass.
  cache.setZEnable(0);
  // The states around this are set whether or not bounds are shown.
  if (mShowBounds) {
    for (const auto* table : {&mOpaqueTable, &mTransparentTable})
      for (cModel* model : *table)
        if (model->mVisible) model->renderBounds();
  }
  cache.setZEnable(1);
  cache.setCullMode(false, false);
  mDefaultMaterial.endPass();
}

void cSceneManager::renderHilitePass() {
  cMarker marker(L"rendering hilite of models");
  cRenderStateCache& cache = kRenderStateCache;
  cache.setVertexDeclaration(mDeclarations[kDeclPositionNormal]);
  cache.setPixelShader(mShaders.pixel(kPsContour));
  cache.setVertexShader(mShaders.vertex(kVsContour));
  cache.setCullMode(false, true);
  cache.setBlend(1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
  cache.setAlphaTest(0, 79);
  // The outline is tested against depth but leaves none, so it cannot hide what is drawn later.
  cache.setZWriteEnable(0);
  for (const auto* table : {&mOpaqueTable, &mTransparentTable}) {
    for (cModel* model : *table) {
      if (!model->mVisible) continue;
      // A request for one drawing: it is cleared here and must be made again for the next frame.
      // With both flags set the model is still outlined once, and a hidden model keeps its
      // request.
      if (model->mHilite) {
        model->renderHilite(4);
        model->mHilite = 0;
      } else if (model->mHiliteAlways) {
        model->renderHilite(4);
      }
    }
  }
}

void cSceneManager::doRender() {
  cMarker marker(L"doRender()");
  cRenderStateCache& cache = kRenderStateCache;
  // Packed as alpha, red, green, blue. With full light the colour 0.75, 0.82, 0.91 becomes BF, D1,
  // E8, and a scale of 1 puts FF in the top byte.
  const D3DCOLOR fogColour = colourByte(mDynamicLightScale.x) << 24 | colourByte(mFrameFogColour.x) << 16 |
                             colourByte(mFrameFogColour.y) << 8 | colourByte(mFrameFogColour.z);
  cache.setFog(D3DFOG_LINEAR, fogColour, mFogStart, mFogEnd, 0.1f, 0);
  cache.forceTextures();
  cache.forceShaders();
  cache.setShadeMode(D3DSHADE_GOURAUD);
  applyTextureFilters(0);
  cache.setBlend(0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
  cache.setCullMode(false, false);
  cache.setZFunc(D3DCMP_LESS);
  // Opaque models write depth, so the transparent ones drawn after them are hidden behind walls.
  cache.setZWriteEnable(1);
  cache.setZEnable(1);
  {
    cMarker opaque(L"rendering opaque models");
    renderTable(mOpaqueTable, true);
  }
  {
    cMarker transparent(L"rendering transparent models");
    renderTable(mTransparentTable, false);
  }
  // Fog is off for the bounds and outlines, which keep their colour at a distance.
  cache.setFogEnable(0);
  cache.setStreamSource(nullptr, 0, 1, 0);
  renderBoundsPass();
  renderHilitePass();
}

void cSceneManager::doRenderAfterHDR() {
  cMarker marker(L"doRenderAfterHDR()");
  cRenderStateCache& cache = kRenderStateCache;
  // The glow chain leaves ALWAYS and the screen effect leaves depth off. Both are put back so
  // these models are still hidden by the scene.
  cache.setZFunc(D3DCMP_LESS);
  cache.setZEnable(1);
  // The table is still sorted far to near, so blending among these models stays right.
  for (cModel* model : mTransparentTable)
    if (model->mVisible && model->mAfterHDR) model->render(0);
  cache.setFogEnable(0);
}

namespace {

// The developer line over an entity: its name, animation, clocks, body matrix rows and flags.
void drawDebugLine(const cEntity& entity, const cVector4& rootLabel) {
  const cModel* body = entity.mBodyModel;
  const cFontPtr& font = kFontManager.mVerdana9;
  if (!body || !font) return;
  char line[512];
  // A line longer than the buffer is cut and still terminated.
  std::snprintf(line, sizeof line,
                "Name: %s, Anim: %d, mAEta: %d, Eta: %d, GR_Mat1: (%.2f, %.2f, %.2f)-(%.2f, %.2f, %.2f), "
                "GREX: %d, V: %d, "
                "VP: %d",
                entity.mName.c_str(), entity.mCurrentAnimation, entity.mClipDuration,
                static_cast<int>(entity.mMoveDuration), body->mWorldRotation[0], body->mWorldRotation[1],
                body->mWorldRotation[2], body->mWorld.m[0], body->mWorld.m[1], body->mWorld.m[2],
                kSceneManager.containsModel(body) ? 1 : 0, body->mVisible, entity.mRootModel->mVisible);
  std::vector<cGlyph> glyphs;
  font->measureText(toWide(line), glyphs);
  kScreenBatch.setTexture(cTextureRef());
  // The black backing comes before the text, so the letters lie on top of it. It is sized from the
  // measurement just made.
  kScreenBatch.drawQuad(0, 0, 0, 0, rootLabel.a, rootLabel.b, font->getTextWidth() + 2,
                        font->getTextHeight() + 2, 0xFF000000);
  // drawText centres its text, so half the width is added to make it start at the label's left
  // edge.
  drawText(font, line, rootLabel.a + font->getTextWidth() * 0.5f, rootLabel.b, 0xFFFFFFFF);
}

// A character's name over its head, in its relation's colour, with its title one line lower.
void drawNameTag(const cEntity& entity, const cEntity& player) {
  const cModel* body = entity.mBodyModel;
  const cVector4 label = body->getLabelScreenPosition();
  // Lifts the tag more the nearer the body is, since the depth approaches 1 with distance. A half
  // height of 10 at depth 0.99 rises about 90 pixels, at 0.999 about 9. The 2997 equals 3000 less
  // 3, the last two values init gives the camera's viewport.
  const float rise = body->mBoxHalfExtents.y * (1.0f - label.c) * 2997.0f * 0.3f;
  const int team = entity.mFlags & cEntity::kTeamMask;
  uint32_t colour = 0xFFFFFFFF;
  // Hostility is tested first, so it wins over a shared team. Team 0 means none and does not make
  // two characters allies.
  if (entity.getRelation() == RELATION_HOSTILE)
    colour = 0xFFAA22DD;
  else if (team && team == (player.mFlags & cEntity::kTeamMask))
    colour = 0xFF33CCCC;
  // The name stands 14 pixels above the line kept for the title, whether or not there is a title.
  drawText(kFontManager.mVerdana12, entity.mName, label.a, label.b - 14.0f - rise, colour);
  if (entity.mInfoWord)
    drawText(kFontManager.mVerdana12, "<" + entity.mTitle + ">", label.a, label.b - rise, colour);
}

}  // namespace

void cSceneManager::drawNameTags() {
  // This switch also leaves out the debug lines and the floating texts.
  if (debugSwitchOn(eDebugSwitch::kF8)) return;
  const cEntity* player = game_view::player();
  for (cEntity* entity : mEntities) {
    // Comes before the visibility test, so hidden entities get their line too.
    if (kGraphicsHardware.mDebugTrace) drawDebugLine(*entity, entity->mRootModel->getLabelScreenPosition());
    const cModel* body = entity->mBodyModel;
    if (!body) continue;
    // A body hidden for being near still counts as shown while its entity lives; otherwise the
    // model must be neither hidden nor culled.
    const bool shown = (!body->mHidden && body->mVisible) || (body->mHiddenNear && !entity->isDead());
    if (!shown) continue;
    // Tags are for other player characters within 170 of the local player. Without a local player
    // there is no distance or team to compare, so no tag is drawn.
    if (entity->mTypeCode < 8 && player && entity != player &&
        entity_flag::kindOf(entity->mFlags) == entity_flag::kKindPlayer &&
        entity->distanceTo(player) < 170.0f)
      drawNameTag(*entity, *player);
    // Expired texts are dropped before drawing, so they do not appear for one more frame. This
    // runs for each shown entity, not only for those with a name tag.
    entity->expireFloatingTexts();
    entity->drawFloatingTexts();
  }
}
