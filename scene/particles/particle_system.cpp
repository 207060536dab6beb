// The particle-system engine without the device: ranges, the step, emission, bounds and the end of a system.
#include "scene/particles/particle_system.h"

#include <algorithm>

#include "core/random.h"
#include "core/timer.h"
#include "scene/particles/generators.h"

namespace {

float unitDraw() { return static_cast<float>(crtRand()) / static_cast<float>(kCrtRandMax); }

cVector3 sub(const cVector3& a, const cVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

// ---- ranges

float cParticleRange::draw() const {
  // A fixed value takes no random number, so it does not advance the shared random sequence.
  if (mMin == mMax) return mMin;
  return mMin + (mMax - mMin) * unitDraw();
}

cVector3 cVectorRange::draw() const {
  if (mMin.x == mMax.x && mMin.y == mMax.y && mMin.z == mMax.z) return mMin;
  // One draw serves all the components, so the result lies on the straight line between the two
  // ends: from {0, 0, 0} to {2, 4, 6}, a draw of 0.5 gives {1, 2, 3}.
  const float r = unitDraw();
  return {mMin.x + (mMax.x - mMin.x) * r, mMin.y + (mMax.y - mMin.y) * r, mMin.z + (mMax.z - mMin.z) * r};
}

cVector4 cColourRange::draw() const {
  if (mMin.a == mMax.a && mMin.b == mMax.b && mMin.c == mMax.c && mMin.d == mMax.d) return mMin;
  const float r = unitDraw();
  return {mMin.a + (mMax.a - mMin.a) * r, mMin.b + (mMax.b - mMin.b) * r, mMin.c + (mMax.c - mMin.c) * r,
          mMin.d + (mMax.d - mMin.d) * r};
}

// ---- step

void Default_StepPolicy::step(cParticleSystem_particle& p, float dt) const {
  // Moves by the velocity from before this step's gravity, which therefore shows in the position
  // one step later.
  p.mPosition = {p.mPosition.x + p.mVelocity.x * dt, p.mPosition.y + p.mVelocity.y * dt,
                 p.mPosition.z + p.mVelocity.z * dt};
  // Gravity is added once per step, not scaled by the step's length.
  const cVector3 gravity = mGravity.draw();
  p.mVelocity = {p.mVelocity.x + gravity.x, p.mVelocity.y + gravity.y, p.mVelocity.z + gravity.z};
  const cVector4 colour = mColourStep.draw();
  p.mColour = {p.mColour.a + colour.a * dt, p.mColour.b + colour.b * dt, p.mColour.c + colour.c * dt,
               p.mColour.d + colour.d * dt};
  p.mSpin += mSpinStep.draw() * dt;
  p.mSize += mSizeStep.draw() * dt;
  // Replaces the alpha that the colour step has just produced: with 0.5 s left of 2 s it is 0.25.
  // It uses the life before this step's dt is taken off.
  if (mDieTransparent) p.mColour.d = p.mStartLife > 0.0f ? p.mLife / p.mStartLife : 0.0f;
  p.mLife -= dt;
}

// ---- emitter

Default_EmiterPolicy2::Default_EmiterPolicy2() : mPool(sizeof(cParticleSystem_particle), 32) {}

// The pool's blocks go with it.
Default_EmiterPolicy2::~Default_EmiterPolicy2() = default;

// Compacts the list in place and keeps its order. Writing at kept is harmless because kept never
// passes the particle being read. Dead particles go back to the pool.
void Default_EmiterPolicy2::removeDead() {
  size_t kept = 0;
  for (cParticleSystem_particle* particle : mLive) {
    if (particle->mLife > 0.0f)
      mLive[kept++] = particle;
    else
      mPool.free(particle);
  }
  mLive.resize(kept);
}

// Subtracting the interval instead of clearing the accumulator carries the remainder over: with a
// steady interval of 0.1 and 0.25 saved up, two particles appear and 0.05 is kept. A zero interval
// is ended by the limit or by mRemaining, which stays at -1 when unlimited.
void Default_EmiterPolicy2::emit(float dt) {
  mAccumulator += dt;
  const size_t limit = static_cast<size_t>(std::clamp(mMaxParticles, 0, cParticleSystem::kParticleLimit));
  while ((mRemaining == -1 || mRemaining > 0) && mLive.size() < limit && mAccumulator >= mInterval &&
         !mStop) {
    mAccumulator -= mInterval;
    mInterval = mIntervalRange.draw();
    if (mRemaining > 0) --mRemaining;
    auto* particle = static_cast<cParticleSystem_particle*>(mPool.malloc());
    if (!particle) return;
    setUp(*particle);
    mLive.push_back(particle);
  }
}

// The position has to be set first and the life drawn before the velocity, because a particle with
// a destination gets its velocity from both. A destination generator takes precedence over the
// velocity generator.
void Default_EmiterPolicy2::setUp(cParticleSystem_particle& p) const {
  p.mPosition = {0.0f, 0.0f, 0.0f};
  if (mPositionGenerator) mPositionGenerator->generate(p.mPosition);
  p.mVelocity = {0.0f, 0.0f, 0.0f};
  if (mDestinationGenerator) {
    cVector3 destination;
    mDestinationGenerator->generate(destination);
    p.mLife = p.mStartLife = mLifeRange.draw();
    cVector3 way = sub(destination, p.mPosition);
    // Without mDieAtDestination the particle only heads that way, at unit speed. Otherwise it
    // covers the distance in its lifetime: 10 units in 5 s is a speed of 2. A life of zero leaves
    // the velocity at zero and avoids the division.
    if (!mDieAtDestination)
      p.mVelocity = way.normalize();
    else if (p.mLife > 0.0f)
      p.mVelocity = {way.x / p.mLife, way.y / p.mLife, way.z / p.mLife};
  } else {
    p.mLife = p.mStartLife = mLifeRange.draw();
    if (mVelocityGenerator) mVelocityGenerator->generate(p.mVelocity);
  }
  p.mSpin = mSpinRange.draw();
  p.mColour = mStartColourRange.draw();
  p.mSize = mSizeRange.draw();
  p.mBirthTime = kTimer.mNow;
  p.mTextureSet = chooseTextureSet();
}

// The particle keeps a pointer into mTextureSets, so that vector must not change while particles
// are alive.
const cParticleTextureSet* Default_EmiterPolicy2::chooseTextureSet() const {
  if (mTextureSets.empty()) return nullptr;
  float total = 0.0f;
  for (const cWeightedSet& set : mTextureSets) total += set.mChance;
  const float x = cParticleRange{0.0f, total}.draw();
  float running = 0.0f;
  // Chances of 1 and 3 total 4: a draw of 2.5 is not below the running 1 but is below 4, so the
  // second set is chosen. A draw equal to the total, as when all chances are 0, passes the loop
  // and takes the last set.
  for (const cWeightedSet& set : mTextureSets) {
    running += set.mChance;
    if (running > x) return &set.mSet;
  }
  return &mTextureSets.back().mSet;
}

// ---- the system

void cParticleSystem::update(float dt) {
  // New particles are emitted after the step, so they are first drawn where setUp placed them, and
  // after removeDead, so the places of the dead count as free under the limit.
  for (cParticleSystem_particle* particle : mEmitter.mLive) mStep.step(*particle, dt);
  mEmitter.removeDead();
  mEmitter.emit(dt);
}

// Both parts are needed: emission may be over while the last particles still live, and the list
// may be empty between two emissions.
bool cParticleSystem::isFinished() const { return mEmitter.emissionOver() && mEmitter.mLive.empty(); }

cParticleBounds cParticleSystem::getBounds() const {
  const auto& live = mEmitter.mLive;
  // With no particles the box is a point at the node's origin, and front() is not called on an
  // empty list.
  if (live.empty()) return {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  cVector3 low = live.front()->mPosition, high = low;
  for (const cParticleSystem_particle* p : live) {
    low = {std::min(low.x, p->mPosition.x), std::min(low.y, p->mPosition.y), std::min(low.z, p->mPosition.z)};
    high = {std::max(high.x, p->mPosition.x), std::max(high.y, p->mPosition.y),
            std::max(high.z, p->mPosition.z)};
  }
  // The margin is the largest starting size: particles from 1 to 5 on x with a maximum of 2 give a
  // box from -1 to 7.
  const float grow = mEmitter.mSizeRange.mMax;
  return {{low.x - grow, low.y - grow, low.z - grow}, {high.x + grow, high.y + grow, high.z + grow}};
}
