// The particle engine: the step policy, emission and its limits, the end of a system, and the quads, states
// and batches its render sends to the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/timer.h"
#include "particle_fixture.h"
#include "scene/particles/generators.h"

namespace {

// Tests the engine without a node: a system comes from a template, update gives birth to, moves
// and ends its particles, and render turns the live ones into quads. Births happen in update, so
// it has to run before a particle is read or drawn; a step of 0 gives birth without passing time.
// The tests own their systems through unique_ptr and reach into mEmitter to read or overwrite
// particles. The derived ParticleRender starts a scene and reads vertices and states back from the
// recorded device calls, while the clock, camera and state cache are globals set by each test.
class ParticleSystem : public cParticleTest {
 protected:
  // One particle born at the origin, its properties set by the template.
  std::unique_ptr<cParticleSystem> oneParticle(cParticleSystemTemplate t) {
    // Count and maximum are both forced to 1, so no second birth can disturb the values a test
    // reads.
    t.mMaxParticles = 1;
    t.mParticleCount = 1;
    std::unique_ptr<cParticleSystem> system(systemOf(t));
    system->update(0.0f);
    EXPECT_EQ(system->getParticleCount(), 1);
    return system;
  }
  // Needs a live particle, and the reference is good only while that particle lives.
  static cParticleSystem_particle& first(cParticleSystem& system) { return *system.mEmitter.mLive.front(); }
};

// Steps of 0.5 and 0.25 separate what scales with time from what does not. Colour, size and spin
// change by their rate x 0.75 in total, while gravity adds its full -1 at each step and so reaches
// -2.
TEST_F(ParticleSystem, AStepMovesAddsGravityOnceAndScalesColourSizeAndSpinByTheStep) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mStartLifeRange = {10.0f, 10.0f};
  t.mStartColorRange = {{0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}};
  t.mVelocityGenerator = {"box", "0 0 0 2 0 0"};
  t.mStep.mGravity = {{0, -1, 0}, {0, -1, 0}};
  t.mStep.mColourStep = {{0.2f, 0, -0.2f, 0}, {0.2f, 0, -0.2f, 0}};
  t.mStep.mSizeStep = {2.0f, 2.0f};
  t.mStep.mSpinStep = {3.0f, 3.0f};
  auto system = oneParticle(t);
  system->update(0.5f);
  const cParticleSystem_particle& p = first(*system);
  EXPECT_FLOAT_EQ(p.mPosition.x, 1.0f);  // moved before gravity changes the velocity
  EXPECT_FLOAT_EQ(p.mVelocity.y, -1.0f);
  system->update(0.25f);
  // Moved with the velocity left by the first step: -1 x 0.25. The second gravity change affects
  // only the next move.
  EXPECT_FLOAT_EQ(p.mPosition.y, -0.25f);
  EXPECT_FLOAT_EQ(p.mVelocity.y, -2.0f);  // once per step, whatever its length
  EXPECT_FLOAT_EQ(p.mColour.a, 0.5f + 0.2f * 0.75f);
  EXPECT_FLOAT_EQ(p.mColour.c, 0.5f - 0.2f * 0.75f);
  EXPECT_FLOAT_EQ(p.mSize, 1.0f + 2.0f * 0.75f);
  EXPECT_FLOAT_EQ(p.mSpin, 3.0f * 0.75f);
  EXPECT_FLOAT_EQ(p.mLife, 9.25f);
}

TEST_F(ParticleSystem, DieTransparentFadesWithTheLifeLeft) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mStartLifeRange = {2.0f, 2.0f};
  t.mStep.mDieTransparent = true;
  auto system = oneParticle(t);
  system->update(1.0f);  // alpha from the life before this step
  // Life is 2 at birth and 1 after the first step. This step takes alpha as 1 / 2 = 0.5 before it
  // lowers the life to 0.5; using the life after the step would give 0.25.
  system->update(0.5f);
  EXPECT_FLOAT_EQ(first(*system).mColour.d, 0.5f);
}

TEST_F(ParticleSystem, BirthsFollowTheAccumulatorCountAndMaximum) {
  // With an interval of 0.25, a first step of 0.5 yields one birth at once and two more. Two steps
  // of 0.125 then add up to a single birth, so the remainder must be carried over. A count of -1
  // means no limit on births, and an interval of 0 fills the system to its maximum rather than
  // looping for ever.
  const struct {
    const char* what;
    int32_t count, maximum;
    float interval;
    std::vector<float> steps;
    std::vector<int> live;  // after each step
    bool finished;
  } cases[] = {
      {"interval 0.25: the remainder carries",
       -1,
       100,
       0.25f,
       {0.5f, 0.125f, 0.125f, 0.25f},
       {3, 3, 4, 5},
       false},
      {"three births in all", 3, 100, 0.25f, {0.5f, 0.5f, 0.6f, 0.6f}, {3, 3, 0, 0}, true},
      {"at most 50 alive", -1, 50, 0.0f, {0.1f, 0.1f}, {50, 50}, false},
      {"a count of 0 never emits", 0, 100, 0.0f, {0.1f}, {0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cParticleSystemTemplate t = visibleTemplate();
    t.mParticleCount = c.count;
    t.mMaxParticles = c.maximum;
    t.mCreationRate = {c.interval, c.interval};
    t.mStartLifeRange = {1.0f, 1.0f};
    std::unique_ptr<cParticleSystem> system(systemOf(t));
    for (size_t i = 0; i < c.steps.size(); ++i) {
      system->update(c.steps[i]);
      EXPECT_EQ(system->getParticleCount(), c.live[i]) << "step " << i;
    }
    // Finished needs both no births to come and nobody alive: the count of 3 is used up and its
    // particles have outlived their life of 1, while the systems with a count of -1 can still
    // emit.
    EXPECT_EQ(system->isFinished(), c.finished);
  }
}

TEST_F(ParticleSystem, ACountOfZeroIsFinishedAtOnceAndAnUnlimitedOneOnlyAfterStopAndTheLastDeath) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mParticleCount = 0;
  // No update has run yet: a count of 0 is finished from the start.
  EXPECT_TRUE(std::unique_ptr<cParticleSystem>(systemOf(t))->isFinished());

  t.mParticleCount = -1;
  std::unique_ptr<cParticleSystem> endless(systemOf(t));
  endless->update(0.0f);
  // Three seconds of steps, to show that running on does not finish an unlimited system.
  for (int i = 0; i < 30; ++i) endless->update(0.1f);
  EXPECT_FALSE(endless->isFinished());
  endless->stopEmitting();
  // Stopping only ends the births; particles still alive keep the system going.
  EXPECT_FALSE(endless->isFinished());
  // Long enough to outlast the particles left, and with emission stopped none replace them.
  endless->update(1.0f);
  EXPECT_EQ(endless->getParticleCount(), 0);
  EXPECT_TRUE(endless->isFinished());
}

TEST_F(ParticleSystem, TheDeadLeaveAndTheOthersKeepTheirOrder) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mCreationRate = {0.0f, 0.0f};
  t.mMaxParticles = 5;
  std::unique_ptr<cParticleSystem> system(systemOf(t));
  system->update(0.0f);
  ASSERT_EQ(system->getParticleCount(), 5);
  const float lives[5] = {1.0f, 0.1f, 1.0f, 0.2f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    system->mEmitter.mLive[static_cast<size_t>(i)]->mLife = lives[i];
    // The size serves as a label, so the survivors can be told apart after the removal.
    system->mEmitter.mLive[static_cast<size_t>(i)]->mSize = static_cast<float>(i);
  }
  // Without this the freed places would be filled again and the count of 3 would not hold.
  system->stopEmitting();
  system->update(0.5f);
  ASSERT_EQ(system->getParticleCount(), 3);
  // Survivors 0, 2 and 4 must come in that order. Filling each gap with the last particle would
  // leave 0, 4, 2.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(system->mEmitter.mLive[i]->mSize, 2.0f * static_cast<float>(i));
}

TEST_F(ParticleSystem, ABirthFliesToItsDestinationInItsLifeOrAlongItsDirection) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mStartLifeRange = {2.0f, 2.0f};
  // A box is written as its full extents, then its centre; zero extents make it the point (6, 0,
  // 8), 10 units from the origin.
  t.mDestinationGenerator = {"box", "0 0 0 6 0 8"};
  // To arrive as its life ends the particle covers 8 in z over 2 seconds: a speed of 4.
  EXPECT_FLOAT_EQ(first(*oneParticle(t)).mVelocity.z, 4.0f);
  t.mDieAtDestination = false;
  // Copied by value, because the system and its particle are gone at the end of this statement.
  // Without a timed arrival the velocity is the unit direction: 6 / 10 and 8 / 10.
  const cVector3 v = first(*oneParticle(t)).mVelocity;
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST_F(ParticleSystem, WithoutGeneratorsAParticleIsBornStillAtTheOrigin) {
  cParticleSystemTemplate t = visibleTemplate();
  // A generator without a name is reported as unknown, yet the system still emits, with zero in
  // its place.
  t.mPositionGenerator = {};
  auto system = oneParticle(t);
  EXPECT_TRUE(mLog.contains(kLogWarning, "unknown generator ''"));
  const cParticleSystem_particle& p = first(*system);
  EXPECT_EQ(p.mPosition.x, 0.0f);
  EXPECT_EQ(p.mVelocity.y, 0.0f);
}

TEST_F(ParticleSystem, TextureSetsAreChosenByTheirChances) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mTextureSets.resize(2);
  t.mTextureSets[0].mChance = 1.0f;
  t.mTextureSets[1].mChance = 3.0f;
  t.mMaxParticles = 4000;
  t.mCreationRate = {0.0f, 0.0f};
  std::unique_ptr<cParticleSystem> system(systemOf(t));
  system->update(0.0f);
  int second = 0;
  // The particles point into the emitter's own sets, not the template's, so the address is
  // compared there.
  for (const cParticleSystem_particle* p : system->mEmitter.mLive)
    if (p->mTextureSet == &system->mEmitter.mTextureSets[1].mSet) ++second;
  // Chances are weights: 3 / (1 + 3) = 0.75. With 4000 draws the standard deviation is about
  // 0.007, so 0.03 leaves ample room for chance.
  EXPECT_NEAR(second / 4000.0, 0.75, 0.03);
}

TEST_F(ParticleSystem, BoundsSpanTheParticlesGrownByTheLargestSize) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mStartSizeRange = {0.5f, 2.0f};
  t.mPositionGenerator = {"box", "4 2 6 10 0 0"};
  t.mMaxParticles = 200;
  t.mCreationRate = {0.0f, 0.0f};
  std::unique_ptr<cParticleSystem> system(systemOf(t));
  system->update(0.0f);
  const cParticleBounds bounds = system->getBounds();
  // The box spans 10 ± 2 in x and ± 3 in z, and each side is grown by the largest size, 2. The
  // positions are random, so 200 particles come close to the edges without reaching them; hence
  // the tolerance of 0.2.
  EXPECT_NEAR(bounds.mMin.x, 8.0f - 2.0f, 0.2f);
  EXPECT_NEAR(bounds.mMax.x, 12.0f + 2.0f, 0.2f);
  EXPECT_NEAR(bounds.mMax.z, 3.0f + 2.0f, 0.2f);
}

// ---- render

class ParticleRender : public ParticleSystem {
 protected:
  void SetUp() override {
    // The base fixture has to be in place before the scene is started on it.
    ParticleSystem::SetUp();
    startScene();
  }
  void draw(cParticleSystem& system, const cMatrix4* world = nullptr) {
    cMatrix4 identity;
    identity.setIdentity();
    // Only this draw's calls stay in the log, so indices and counts need no offset for earlier
    // work.
    calls().clear();
    system.render(world ? *world : identity);
  }
  // n particles alive at once.
  std::unique_ptr<cParticleSystem> crowd(int n, cParticleSystemTemplate t = visibleTemplate()) {
    t.mMaxParticles = n;
    // With an interval of 0 one update gives birth to as many as the maximum allows, here exactly
    // n.
    t.mCreationRate = {0.0f, 0.0f};
    std::unique_ptr<cParticleSystem> system(systemOf(t));
    system->update(0.0f);
    EXPECT_EQ(system->getParticleCount(), n);
    return system;
  }
};

TEST_F(ParticleRender, QuadsGoOutAtMost1023ToADraw) {
  auto system = crowd(2500);
  draw(*system);
  std::vector<uint64_t> primitives;
  for (size_t index : drawsFromMemory()) {
    const cD3DCall& call = calls().calls()[index];
    EXPECT_EQ(call.args[0], D3DPT_TRIANGLELIST);
    // The fourth argument is the stride: 32 bytes to a vertex.
    EXPECT_EQ(call.args[3], 32u);
    primitives.push_back(call.args[1]);
  }
  // Two triangles to a quad: 1023 x 2 = 2046 twice, then the 454 quads left over make 908.
  EXPECT_EQ(primitives, (std::vector<uint64_t>{2046, 2046, 908}));
}

TEST_F(ParticleRender, EachBlendTypeDrawsWithItsStates) {
  // The mixed case of the names shows that they are read without regard to case, and an unknown
  // one falls back to adding. Only Blend keeps z-writes and the alpha test; its mask of 0.5 gives
  // 0.5 x 255 = 127.5, cut to 127.
  const struct {
    const char* type;
    DWORD destination, operation;
    uint64_t alphaTest, alphaRef, zWrites;
  } cases[] = {
      {"other", D3DBLEND_ONE, D3DBLENDOP_ADD, 0, 0, 0},
      {"Blend", D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 1, 127, 1},
      {"subtract", D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0, 0, 0},
      {"min", D3DBLEND_ONE, D3DBLENDOP_MIN, 0, 0, 0},
      {"MAX", D3DBLEND_ONE, D3DBLENDOP_MAX, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    kRenderStateCache.reapply();
    // A known start for each row: z-writes on and alpha test off, whatever the row before left.
    kRenderStateCache.setZWriteEnable(1);
    kRenderStateCache.setAlphaTest(0, 0);
    cParticleSystemTemplate t = visibleTemplate();
    t.mBlendType = particleBlendFromText(c.type);
    t.mAlphaMaskValue = 0.5f;
    auto system = crowd(1, t);
    draw(*system);
    const std::vector<size_t> draws = drawsFromMemory();
    ASSERT_EQ(draws.size(), 1u);
    std::map<uint64_t, uint64_t> states = statesAt(draws[0]);
    EXPECT_EQ(states[D3DRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(states[D3DRS_SRCBLEND], D3DBLEND_SRCALPHA);
    EXPECT_EQ(states[D3DRS_DESTBLEND], c.destination);
    EXPECT_EQ(states[D3DRS_BLENDOP], c.operation);
    EXPECT_EQ(states[D3DRS_CULLMODE], D3DCULL_NONE);
    EXPECT_EQ(states[D3DRS_FOGENABLE], 0u);
    // A state absent from the log was not changed by this draw and still has the value set above,
    // so the fallbacks are 1 for z-writes and 0 for the alpha test.
    EXPECT_EQ(states.count(D3DRS_ZWRITEENABLE) ? states[D3DRS_ZWRITEENABLE] : 1u, c.zWrites);
    EXPECT_EQ(states.count(D3DRS_ALPHATESTENABLE) ? states[D3DRS_ALPHATESTENABLE] : 0u, c.alphaTest);
    if (c.alphaTest) {
      EXPECT_EQ(states[D3DRS_ALPHAREF], c.alphaRef);
    }
    // z-writes come back on at the end.
    std::map<uint64_t, uint64_t> after = statesAt(calls().calls().size());
    EXPECT_EQ(after.count(D3DRS_ZWRITEENABLE) ? after[D3DRS_ZWRITEENABLE] : 1u, 1u);
    EXPECT_EQ(system->isNonAlphaBlend(), t.mBlendType != eParticleBlend::kBlend);
  }
}

TEST_F(ParticleRender, AMaskOfMinusOneDrawsBlendedWithoutTheAlphaTest) {
  // Turned on beforehand, so that the draw has a test to switch off.
  kRenderStateCache.setAlphaTest(1, 79);
  cParticleSystemTemplate t = visibleTemplate();
  t.mBlendType = eParticleBlend::kBlend;
  t.mAlphaMaskValue = -1.0f;
  auto system = crowd(1, t);
  draw(*system);
  EXPECT_EQ(statesAt(drawsFromMemory().at(0))[D3DRS_ALPHATESTENABLE], 0u);
}

TEST_F(ParticleRender, ADepthBiasIsSetForTheDrawAndPutBackAfterIt) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mDepthBias = -0.002f;
  auto system = crowd(1, t);
  draw(*system);
  const size_t drawn = drawsFromMemory().at(0);
  // The device takes the bias as the bits of the float, not as a converted number, so d3dArg is
  // used to compare.
  EXPECT_EQ(statesAt(drawn)[D3DRS_DEPTHBIAS], d3dArg(-0.002f));
  EXPECT_EQ(statesAt(calls().calls().size())[D3DRS_DEPTHBIAS], 0u);
  // Without a bias the state is never touched.
  auto plain = crowd(1);
  draw(*plain);
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_DEPTHBIAS}), 0u);
}

TEST_F(ParticleRender, ColoursAreClampedAndRoundedIntoArgbTimesTheMultiplier) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mStartColorRange = {{1.2f, 0.5f, -0.1f, 1.0f}, {1.2f, 0.5f, -0.1f, 1.0f}};
  auto system = crowd(1, t);
  draw(*system);
  // 1.2 is clamped to FF, 0.5 x 255 = 127.5 rounds to 80 in hex, and -0.1 is clamped to 00.
  EXPECT_EQ(verticesOf(drawsFromMemory().at(0))[0].colour, 0xFFFF8000u);
  system->mRender.mColourMultiplier = {0.5f, 1.0f, 1.0f, 0.0f};
  draw(*system);
  // The multiplier comes before the clamp: 1.2 x 0.5 = 0.6, which is 99 in hex. Clamping first
  // would have given 80.
  EXPECT_EQ(verticesOf(drawsFromMemory().at(0))[0].colour, 0x00998000u);
}

TEST_F(ParticleRender, FramesStepByTimeOrSpreadOverTheLife) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mStartLifeRange = {4.0f, 4.0f};
  Default_EmiterPolicy2::cWeightedSet set;
  set.mChance = 1.0f;
  for (int i = 0; i < 4; ++i) {
    const float left = 0.25f * static_cast<float>(i);
    set.mSet.mFrames.push_back({left, 1.0f, left + 0.25f, 0.0f});
  }
  // A positive mFPms is milliseconds to a frame: 250 / 100 picks frame 2, and 450 / 100 picks 4,
  // which wraps to 0. With -1 the four frames spread over the life: 1.5 of 4 seconds picks frame
  // 1, 3.9 picks frame 3. With 0 the first frame stays.
  const struct {
    int32_t fpms;
    uint32_t age;
    float lived;
    float left;
  } cases[] = {{100, 250, 0.0f, 0.5f},
               {100, 450, 0.0f, 0.0f},
               {-1, 0, 1.5f, 0.25f},
               {-1, 0, 3.9f, 0.75f},
               {0, 5000, 1.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fpms << " " << c.age << " " << c.lived);
    set.mSet.mFPms = c.fpms;
    t.mTextureSets = {set};
    // The clock is set before the birth so that the age counts from here. It moves apart from the
    // update steps, so each row drives either the clock or the life.
    kTimer.mNow = 1000;
    auto system = oneParticle(t);
    system->stopEmitting();
    system->update(c.lived);
    kTimer.mNow = 1000 + c.age;
    draw(*system);
    const std::vector<cParticleVertex> v = verticesOf(drawsFromMemory().at(0));
    // Q1 takes (left, top), Q2 (left, bottom), Q3 (right, bottom).
    EXPECT_FLOAT_EQ(v[0].u, c.left);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[1].v, 1.0f);
    EXPECT_FLOAT_EQ(v[2].u, c.left + 0.25f);
  }
}

TEST_F(ParticleRender, WithoutASetTheQuadShowsTheWholeTexture) {
  auto system = crowd(1);
  draw(*system);
  const std::vector<cParticleVertex> v = verticesOf(drawsFromMemory().at(0));
  ASSERT_EQ(v.size(), 6u);
  // Two triangles share the diagonal: Q1 Q2 Q3, then Q1 Q3 Q4.
  const float expected[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].u, expected[i][0]) << i;
    EXPECT_EQ(v[i].v, expected[i][1]) << i;
  }
}

TEST_F(ParticleRender, QuadsFaceTheCameraOrKeepAFixedHeadingAndTurnWithTheirSpin) {
  // The camera looks along +x, so a facing quad lies in the plane x = 5 and its corners differ
  // from those of the fixed pair below.
  kSceneManager.mCamera.mRight = {0, 0, 1};
  kSceneManager.mCamera.mUp = {0, 1, 0};
  kSceneManager.mCamera.mForward = {1, 0, 0};
  cMatrix4 world;
  world.setIdentity();
  world.m[12] = 5.0f;  // the node's place
  const auto corners = [&](cParticleSystemTemplate t) {
    // The size is the distance from the centre along each axis, so the quad is 4 units across: Q1
    // is (5, 0, 0) - 2R - 2U = (5, -2, -2).
    t.mStartSizeRange = {2.0f, 2.0f};
    auto system = crowd(1, t);
    draw(*system, &world);
    const std::vector<cParticleVertex> v = verticesOf(drawsFromMemory().at(0));
    return std::vector<cVector3>{
        {v[0].x, v[0].y, v[0].z}, {v[1].x, v[1].y, v[1].z}, {v[2].x, v[2].y, v[2].z}};
  };
  const auto expectCorners = [](const std::vector<cVector3>& got, const std::vector<cVector3>& want) {
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << i;
      EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << i;
      EXPECT_NEAR(got[i].z, want[i].z, 1e-4f) << i;
    }
  };
  // Q1 = -R - U, Q2 = -R + U, Q3 = R + U around the centre.
  expectCorners(corners(visibleTemplate()), {{5, -2, -2}, {5, 2, -2}, {5, 2, 2}});
  cParticleSystemTemplate fixed = visibleTemplate();
  fixed.mHeadingCamera = false;  // the template's fallback pair: R = (0, 0, -1), U = (1, 0, 0)
  expectCorners(corners(fixed), {{3, 0, 2}, {7, 0, 2}, {7, 0, -2}});
  // A quarter turn about the view direction takes each corner to the next one.
  cParticleSystemTemplate spun = visibleTemplate();
  // The template's spin counts only with this flag off.
  spun.mNoSpin = false;
  spun.mStartSpinRange = {1.5707963f, 1.5707963f};
  expectCorners(corners(spun), {{5, 2, -2}, {5, 2, 2}, {5, -2, 2}});
}

TEST_F(ParticleRender, DoSortDrawsFarToNearAndKeepsTheOrderOfEqualDepths) {
  kSceneManager.mCamera.mForward = {0, 0, -1};
  cParticleSystemTemplate t = visibleTemplate();
  t.mDoSort = true;
  auto system = crowd(4, t);
  // Looking down -z, these lie 5, 20, 5 and 10 away. Far to near gives 1, 3 and then the equal
  // pair 0 and 2, which has to keep its order of birth.
  const float depths[4] = {-5.0f, -20.0f, -5.0f, -10.0f};
  for (size_t i = 0; i < 4; ++i) {
    system->mEmitter.mLive[i]->mPosition.z = depths[i];
    // x has no part in the depth here, so it can carry the particle's index through to the
    // vertices.
    system->mEmitter.mLive[i]->mPosition.x = static_cast<float>(i);
  }
  draw(*system);
  const std::vector<cParticleVertex> v = verticesOf(drawsFromMemory().at(0));
  std::vector<float> order;
  for (size_t quad = 0; quad < 4; ++quad) order.push_back(v[quad * 6].x + 1.0f);  // x of Q1 is the index - 1
  EXPECT_EQ(order, (std::vector<float>{1, 3, 0, 2}));
}

TEST_F(ParticleRender, TheTextureIsLoadedAtOnceAndAMissingOneDrawsThePlaceholder) {
  writeFile("base\\fx\\error.dds", solidDds(255, 0, 255));
  writeFile("base\\fx\\blob.dds", solidDds(255, 255, 255));
  kRenderStateCache.reapply();
  // Loaded at once, so that there is a placeholder pointer to compare with before the first draw.
  kRenderStateCache.mPlaceholderTexture.request(kTextureLoadNow, kKeepAliveForever);
  IDirect3DTexture9* placeholder = kRenderStateCache.mPlaceholderTexture.getTexture();
  ASSERT_NE(placeholder, nullptr);
  for (const char* name : {"fx\\nowhere.dds", "fx\\blob.dds"}) {
    SCOPED_TRACE(name);
    cParticleSystemTemplate t = visibleTemplate();
    t.mParticleTexture = name;
    auto system = crowd(1, t);
    draw(*system);
    const auto textures = calls().find("SetTexture", {0});
    ASSERT_FALSE(textures.empty());
    // Null for the missing file, which is how the test tells which of the two textures the draw
    // must have bound.
    IDirect3DTexture9* own = system->mRender.mTexture.getTexture();
    EXPECT_EQ(textures.back()->args[1], d3dArg(own ? own : placeholder));
    EXPECT_EQ(own != nullptr, std::string(name) == "fx\\blob.dds");
  }
}

}  // namespace
