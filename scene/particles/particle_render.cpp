// The quad render policy: device states by blend type, quads built on the processor into one batch and
// drawn from memory, at most 1023 at a time, optionally sorted far to near.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "core/timer.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "scene/particles/particle_system.h"
#include "scene/render/scene_manager.h"

namespace {

// addQuad flushes on reaching this count, so its writes stay inside the batch, which has room for
// one quad more.
constexpr int kQuadsPerDraw = Quads_RenderPolicy::kBatchQuads - 1;
// Two triangles with no index buffer, so two of the four corners are stored twice.
constexpr int kVerticesPerQuad = 6;

// Systems draw one after another on the main thread, so one batch serves all of them.
std::vector<cParticleVertex>& batch() {
  // Sized once and never resized, so pointers from data() stay valid while quads are added and
  // flushed.
  static std::vector<cParticleVertex> vertices(Quads_RenderPolicy::kBatchQuads * kVerticesPerQuad);
  return vertices;
}

// The source factor is missing because setStates uses D3DBLEND_SRCALPHA for every blend type.
struct cBlendStates {
  DWORD destination;
  DWORD operation;
  bool zWrites;  // false: z-writes off while drawing; true: left as they are
};

// By eParticleBlend.
constexpr cBlendStates kBlendStates[] = {
    {D3DBLEND_ONE, D3DBLENDOP_ADD, false},         {D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, true},
    {D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, false}, {D3DBLEND_ONE, D3DBLENDOP_MIN, false},
    {D3DBLEND_ONE, D3DBLENDOP_MAX, false},
};

struct cBlendName {
  const char* name;
  eParticleBlend blend;
};
constexpr cBlendName kBlendNames[] = {{"blend", eParticleBlend::kBlend},
                                      {"subtract", eParticleBlend::kSubtract},
                                      {"min", eParticleBlend::kMin},
                                      {"max", eParticleBlend::kMax}};

cVector3 scaled(const cVector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
cVector3 plus(const cVector3& a, const cVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float dot(const cVector3& a, const cVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
cVector3 cross(const cVector3& a, const cVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v turned by angle about the unit axis k.
cVector3 rotated(const cVector3& v, const cVector3& k, float cosine, float sine) {
  // The part of v along k comes out unchanged, since cosine + (1 - cosine) is 1; this holds only
  // for a unit k, hence mUnitSpinAxis.
  return plus(plus(scaled(v, cosine), scaled(cross(k, v), sine)), scaled(k, dot(k, v) * (1.0f - cosine)));
}

// Clamped to 0..1 (NaN counts as 0), then × 255 + 0.5.
uint32_t colourByte(float value) {
  const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
  return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
}

// A positive mFPms is the milliseconds per frame, looping: at 100 with 4 frames, a particle 650 ms
// old shows frame 6 % 4 = 2. A value of -1 spreads the frames once over the life: with 4 frames
// and 40% of the life left, 0.6 * 4 = 2.4 gives frame 2, and the cap holds the last frame at the
// end. Other values stay on frame 0. Without a set, or with an empty one, the whole texture is
// used.
cParticleTextureSet::cFrame frameOf(const cParticleSystem_particle& p) {
  const cParticleTextureSet* set = p.mTextureSet;
  if (!set || set->mFrames.empty()) return {0.0f, 1.0f, 1.0f, 0.0f};
  const size_t count = set->mFrames.size();
  size_t frame = 0;
  if (set->mFPms > 0) {
    frame = ((kTimer.mNow - p.mBirthTime) / static_cast<uint32_t>(set->mFPms)) % count;
  } else if (set->mFPms == -1 && p.mStartLife > 0.0f) {
    const float spent = std::floor((1.0f - p.mLife / p.mStartLife) * static_cast<float>(count));
    frame = spent > 0.0f ? std::min(static_cast<size_t>(spent), count - 1) : 0;
  }
  return set->mFrames[frame];
}

IDirect3DDevice9* device() { return kGraphicsHardware.mDevice; }

// SetRenderState takes a DWORD but reads the depth bias as a float's bit pattern; a numeric
// conversion would turn a bias such as 0.001 into 0.
DWORD floatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

// Additive has no entry in the table because it is the fallback: "BLEND" gives kBlend, an unknown
// word kAdditive. The text must not be null, as strcasecmp reads it.
eParticleBlend particleBlendFromText(const char* text) {
  for (const cBlendName& entry : kBlendNames)
    if (strcasecmp(text, entry.name) == 0) return entry.blend;
  return eParticleBlend::kAdditive;
}

// Opens the sequence begin, addQuad for each particle, flush, end. The heading, view direction and
// device states set here must hold until end, since addQuad may draw part of the batch on its own.
void Quads_RenderPolicy::begin(const cMatrix4& world) {
  mWorld = world;
  mQuadCount = 0;
  mTexture.request(kTextureLoadNow, kKeepAliveUnchanged);
  const cCamera& camera = kSceneManager.mCamera;
  // Taken even with a fixed heading, because flush sorts along it.
  mViewDirection = camera.mForward;
  // The camera holds still while the quads are built, so taking its vectors once is taking them at each
  // quad.
  if (mHeadingCamera) {
    mRight = camera.mRight;
    mUp = camera.mUp;
    mSpinAxis = camera.mForward;
  }
  mUnitSpinAxis = mSpinAxis;
  mUnitSpinAxis.normalize();
  setStates();
}

void Quads_RenderPolicy::setStates() {
  cRenderStateCache& cache = kRenderStateCache;
  cache.setFogEnable(0);
  IDirect3DTexture9* texture = mTexture.getTexture();
  // A texture that is not available is replaced by the placeholder, so stage 0 does not keep the
  // previous draw's texture.
  cache.setTexture(0, texture ? texture : cache.mPlaceholderTexture.getTexture());
  for (int stage = 1; stage < cRenderStateCache::kStageCount; ++stage) cache.setTexture(stage, nullptr);
  cache.setVertexDeclaration(kSceneManager.mDeclarations[kDeclParticle]);
  cache.setVertexShader(kSceneManager.mShaders.vertex(kVsParticles));
  cache.setPixelShader(nullptr);
  const int blend = static_cast<int>(mBlendType);
  // A blend value outside the table falls back to entry 0, additive, instead of reading past the
  // end.
  const cBlendStates& states = kBlendStates[blend >= 0 && blend < 5 ? blend : 0];
  cache.setBlend(1, D3DBLEND_SRCALPHA, states.destination, states.operation);
  const bool alphaTest = mBlendType == eParticleBlend::kBlend && mAlphaMaskValue != -1.0f;
  const float reference = std::clamp(mAlphaMaskValue * 255.0f, 0.0f, 255.0f);
  // The mask becomes a byte reference, 0.5 giving 127. With the test off, the current reference is
  // passed back so that the cache sees no change in it.
  cache.setAlphaTest(alphaTest ? 1 : 0, alphaTest ? static_cast<DWORD>(reference) : cache.mAlphaRef.mValue);
  if (!states.zWrites) cache.setZWriteEnable(0);
  cache.setCullMode(true, false);
  // Remembered so that end resets the bias only when this draw has set it.
  mBiasSet = mDepthBias != 0.0f && device();
  if (mBiasSet) device()->SetRenderState(D3DRS_DEPTHBIAS, floatBits(mDepthBias));
}

// mSize is half the quad's edge: the corners lie at the centre plus or minus both edge vectors, so
// size 2 with unit vectors makes a quad 4 units wide.
void Quads_RenderPolicy::addQuad(const cParticleSystem_particle& p) {
  if (mQuadCount >= kQuadsPerDraw) flush();
  const float s = p.mSize;
  cVector3 r = scaled(mRight, s), u = scaled(mUp, s);
  // Turning the two edges turns the four corners they make.
  if (!mNoSpin) {
    const float cosine = std::cos(p.mSpin), sine = std::sin(p.mSpin);
    r = rotated(r, mUnitSpinAxis, cosine, sine);
    u = rotated(u, mUnitSpinAxis, cosine, sine);
  }
  const cVector3 corners[4] = {{-r.x - u.x, -r.y - u.y, -r.z - u.z},
                               {-r.x + u.x, -r.y + u.y, -r.z + u.z},
                               {r.x + u.x, r.y + u.y, r.z + u.z},
                               {r.x - u.x, r.y - u.y, r.z - u.z}};
  // Only the centre goes through the world matrix, so turning or scaling the node moves its
  // particles but neither turns nor resizes their quads.
  const cVector3 centre = mWorld.transformPoint(p.mPosition);
  const cParticleTextureSet::cFrame f = frameOf(p);
  const float uv[4][2] = {{f.mLeft, f.mTop}, {f.mLeft, f.mBottom}, {f.mRight, f.mBottom}, {f.mRight, f.mTop}};
  const cVector4& m = mColourMultiplier;
  // Packed as alpha, red, green, blue from the top byte down: d is alpha, and a, b and c are red,
  // green and blue.
  const uint32_t colour = colourByte(p.mColour.d * m.d) << 24 | colourByte(p.mColour.a * m.a) << 16 |
                          colourByte(p.mColour.b * m.b) << 8 | colourByte(p.mColour.c * m.c);
  cParticleVertex* out = batch().data() + static_cast<size_t>(mQuadCount) * kVerticesPerQuad;
  // The triangles 0-1-2 and 0-2-3 share the diagonal from corner 0 to corner 2.
  for (int corner : {0, 1, 2, 0, 2, 3}) {
    const cVector3 position = plus(centre, corners[corner]);
    *out++ = {position.x, position.y, position.z, uv[corner][0], uv[corner][1], colour, {0, 0}};
  }
  ++mQuadCount;
}

// The count is cleared before the device check, so without a device the quads are dropped and
// addQuad starts again at the front of the batch.
void Quads_RenderPolicy::flush() {
  const int count = mQuadCount;
  mQuadCount = 0;
  if (count == 0 || !device()) return;
  const cParticleVertex* vertices = batch().data();
  static std::vector<cParticleVertex> sorted;
  if (mDoSort) {
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // A quad's depth is that of its first vertex, a corner and not the centre.
    const auto depth = [&](int quad) {
      const cParticleVertex& first = vertices[static_cast<size_t>(quad) * kVerticesPerQuad];
      return dot({first.x, first.y, first.z}, mViewDirection);
    };
    // Depths 10, 30, 20 give the order 1, 2, 0. Being stable, the sort leaves quads of equal depth
    // in the order they were added. It covers this batch only.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return depth(a) > depth(b); });
    sorted.resize(static_cast<size_t>(count) * kVerticesPerQuad);
    for (size_t i = 0; i < order.size(); ++i)
      std::memcpy(&sorted[i * kVerticesPerQuad], &vertices[static_cast<size_t>(order[i]) * kVerticesPerQuad],
                  sizeof(cParticleVertex) * kVerticesPerQuad);
    vertices = sorted.data();
  }
  device()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(2 * count), vertices,
                            sizeof(cParticleVertex));
  // DrawPrimitiveUP resets stream 0 on the device behind the cache's back, so the cache has to set
  // its bindings again.
  kRenderStateCache.forceStreamSource(0);
  kRenderStateCache.forceVertexDeclaration();
}

// Undoes what would leak into later draws: z-writes go back on whatever the blend type, and the
// bias returns to 0.
void Quads_RenderPolicy::end() {
  kRenderStateCache.setZWriteEnable(1);
  if (mBiasSet && device()) device()->SetRenderState(D3DRS_DEPTHBIAS, 0);
  mBiasSet = false;
}

// With 1500 live particles, addQuad draws the first 1023 when the next one arrives, and the flush
// here draws the other 477.
void cParticleSystem::render(const cMatrix4& world) {
  mRender.begin(world);
  for (const cParticleSystem_particle* particle : mEmitter.mLive) mRender.addQuad(*particle);
  mRender.flush();
  mRender.end();
}
