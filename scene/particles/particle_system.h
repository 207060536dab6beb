// The particle-system engine: particles born by an emitter from shape generators, moved by a step policy and
// drawn as camera-facing (or fixed-heading) textured quads by a render policy. One class puts the three
// policies together; scene nodes (particle_node.h) carry its systems. Main thread only.
#pragma once

#include <boost/pool/pool.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math.h"
#include "graphics/texture_ref.h"

class cParticleSystemGeneratorBase;

// A value range; draw() is min + (max - min) * rand() / 32767, or min without a draw when both ends agree.
struct cParticleRange {
  float mMin = 0.0f;
  float mMax = 0.0f;
  float draw() const;
};

// Two vectors; one draw serves all three components.
struct cVectorRange {
  cVector3 mMin{0.0f, 0.0f, 0.0f};
  cVector3 mMax{0.0f, 0.0f, 0.0f};
  cVector3 draw() const;
};

// Two RGBA colours (a, b, c, d = red, green, blue, alpha); one draw serves all four channels.
struct cColourRange {
  cVector4 mMin{0.0f, 0.0f, 0.0f, 0.0f};
  cVector4 mMax{0.0f, 0.0f, 0.0f, 0.0f};
  cVector4 draw() const;
};

// Frames of a texture atlas a particle steps through.
struct cParticleTextureSet {
  // A frame is {left u, bottom v, right u, top v}.
  struct cFrame {
    float mLeft, mBottom, mRight, mTop;
  };
  // Milliseconds per frame; -1 spreads the frames over the particle's life.
  int32_t mFPms = -1;
  std::vector<cFrame> mFrames;
};

struct cParticleSystem_particle {
  cVector3 mPosition;
  cVector3 mVelocity;
  cVector4 mColour;  // red, green, blue, alpha; 0..1 nominal
  float mSize;       // half the quad's edge
  float mLife;       // seconds left
  float mStartLife;
  float mSpin;  // radians
  uint32_t mBirthTime;
  const cParticleTextureSet* mTextureSet;
};

struct cParticleBounds {
  cVector3 mMin;
  cVector3 mMax;
};

class cParticleSystemBase {
 public:
  virtual ~cParticleSystemBase() = default;
  virtual void render(const cMatrix4& world) = 0;
  virtual void update(float dt) = 0;
  virtual bool isFinished() const = 0;
  virtual void stopEmitting() = 0;
  // True unless the blend type is "blend".
  virtual bool isNonAlphaBlend() const = 0;
  virtual bool isAfterHDR() const = 0;
  virtual int getParticleCount() const = 0;
  // The live particles' positions grown by the largest start size on every side.
  virtual cParticleBounds getBounds() const = 0;
};

// How live particles move, change colour, size and spin, per second (gravity once per step).
struct Default_StepPolicy {
  void step(cParticleSystem_particle& particle, float dt) const;

  cVectorRange mGravity;
  cParticleRange mSizeStep;
  cColourRange mColourStep;
  cParticleRange mSpinStep;
  bool mDieTransparent = false;
};

// One quad's six vertices: position, texture coordinates, ARGB colour, 8 bytes unused.
struct cParticleVertex {
  float x, y, z;
  float u, v;
  uint32_t colour;
  uint32_t unused[2];
};
static_assert(sizeof(cParticleVertex) == 32);

enum class eParticleBlend : int { kAdditive = 0, kBlend = 1, kSubtract = 2, kMin = 3, kMax = 4 };
// "blend", "subtract", "min", "max" without regard to case; anything else is additive.
eParticleBlend particleBlendFromText(const char* text);

// Quads built on the processor into one batch and drawn from memory, at most 1023 in one call.
class Quads_RenderPolicy {
 public:
  static constexpr int kBatchQuads = 1024;

  void begin(const cMatrix4& world);
  void addQuad(const cParticleSystem_particle& particle);
  void flush();
  void end();

  int mQuadCount = 0;
  eParticleBlend mBlendType = eParticleBlend::kAdditive;
  bool mDoSort = false;
  bool mAfterHDR = false;
  float mDepthBias = 0.0f;
  // The alpha test reference / 255; -1 turns the test off for blended systems.
  float mAlphaMaskValue = 0.5f;
  cTextureRef mTexture;
  bool mNoSpin = true;
  cVector4 mColourMultiplier{1.0f, 1.0f, 1.0f, 1.0f};
  // Camera-facing: R, U and the spin axis follow the camera at every draw.
  bool mHeadingCamera = true;
  cVector3 mSpinAxis{0.0f, 0.0f, -1.0f};
  cVector3 mRight{1.0f, 0.0f, 0.0f};
  cVector3 mUp{0.0f, 1.0f, 0.0f};
  cMatrix4 mWorld{};

 private:
  void setStates();
  cVector3 mViewDirection{0.0f, 0.0f, -1.0f};
  cVector3 mUnitSpinAxis{0.0f, 0.0f, -1.0f};
  bool mBiasSet = false;
};

// Births: a pool of particles, the live list, the emission clock and limits, generators and start ranges.
class Default_EmiterPolicy2 {
 public:
  struct cWeightedSet {
    float mChance = 0.0f;
    cParticleTextureSet mSet;
  };

  Default_EmiterPolicy2();
  ~Default_EmiterPolicy2();
  Default_EmiterPolicy2(const Default_EmiterPolicy2&) = delete;
  Default_EmiterPolicy2& operator=(const Default_EmiterPolicy2&) = delete;

  // Dead particles leave the live list (order kept) and go back to the pool.
  void removeDead();
  void emit(float dt);
  bool emissionOver() const { return mStop || mRemaining == 0; }

  boost::pool<> mPool;
  std::vector<cParticleSystem_particle*> mLive;
  float mAccumulator = 0.0f;
  float mInterval = 0.0f;
  bool mStop = false;
  int32_t mMaxParticles = 0;
  // -1: unlimited.
  int32_t mRemaining = 0;
  bool mDieAtDestination = true;
  std::vector<cWeightedSet> mTextureSets;
  std::unique_ptr<cParticleSystemGeneratorBase> mPositionGenerator;
  std::unique_ptr<cParticleSystemGeneratorBase> mVelocityGenerator;
  std::unique_ptr<cParticleSystemGeneratorBase> mDestinationGenerator;
  cParticleRange mLifeRange;
  cParticleRange mSizeRange;
  cParticleRange mSpinRange;
  cColourRange mStartColourRange;
  cParticleRange mIntervalRange;

 private:
  void setUp(cParticleSystem_particle& particle) const;
  const cParticleTextureSet* chooseTextureSet() const;
};

class cParticleSystem final : public cParticleSystemBase {
 public:
  // Data can ask for any maximum; no system holds more live particles than this.
  static constexpr int32_t kParticleLimit = 65536;

  void render(const cMatrix4& world) override;
  void update(float dt) override;
  bool isFinished() const override;
  void stopEmitting() override { mEmitter.mStop = true; }
  bool isNonAlphaBlend() const override { return mRender.mBlendType != eParticleBlend::kBlend; }
  bool isAfterHDR() const override { return mRender.mAfterHDR; }
  int getParticleCount() const override { return static_cast<int>(mEmitter.mLive.size()); }
  cParticleBounds getBounds() const override;

  Default_StepPolicy mStep;
  Quads_RenderPolicy mRender;
  Default_EmiterPolicy2 mEmitter;
};
