// Particle systems through the scene's real passes on Mesa's software renderer: additive and blended quads
// (and the other blend operations) against hand-worked pixels, the alpha test, a camera-facing and a
// fixed-heading system; and pictures, kept under the build folder's artefacts/, of the sample zone's
// particle places as its particle pack sets them, of the zone decorations and of every effect kind from the
// sample data set.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/pack_archive.h"
#include "game/game.h"
#include "graphics/texture_manager.h"
#include "particle_fixture.h"
#include "tests/scene/scene_gl_fixture.h"
#include "tests/support/sample_data.h"

namespace {

class ParticlesGl : public cParticleTestOn<cSceneGlTest> {
 protected:
  void SetUp() override {
    cParticleTestOn<cSceneGlTest>::SetUp();
    mWhite = solidTexture(0xFFFFFFFF);
  }

  // A node of the template drawing the plain white texture, placed in the scene and stepped once so its
  // particles are born.
  cSG_ParticleSystem* place(cParticleSystemTemplate t, const cVector3& at) {
    cParticleSystem* system = systemOf(t);
    system->mRender.mTexture = mWhite;
    cSG_ParticleSystem* node = cSG_ParticleSystem::create(system, false);
    node->setPosition(at.x, at.y, at.z);
    kSceneManager.addModel(node);
    stepParticleSystems(0.0f);
    return node;
  }
  // One quad of size s at the node's place, of one colour.
  static cParticleSystemTemplate quad(const cVector4& colour, float size = 2.0f) {
    cParticleSystemTemplate t = visibleTemplate();
    t.mMaxParticles = 1;
    t.mStartLifeRange = {100.0f, 100.0f};
    t.mStartSizeRange = {size, size};
    t.mStartColorRange = {colour, colour};
    return t;
  }
  void background(uint8_t r, uint8_t g, uint8_t b) {
    mBackground[0] = r;
    mBackground[1] = g;
    mBackground[2] = b;
  }
  static void expectNear(const cRgb& got, const cRgb& want, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
  }
  // Simulated time: effect and particle steps of dt with the clock moving along.
  static void run(float seconds, float dt = 0.05f) {
    for (float t = 0.0f; t < seconds; t += dt) {
      kTimer.mNow += static_cast<uint32_t>(dt * 1000.0f);
      kEffectManager.update(dt);
      stepParticleSystems(dt);
    }
  }
  // Pixels that differ from a frame drawn before.
  int changedPixels(const std::vector<uint32_t>& before) const {
    int changed = 0;
    for (size_t i = 0; i < mPixels.size(); ++i)
      if (mPixels[i] != before[i]) ++changed;
    return changed;
  }

  cTextureRef mWhite;
};

TEST_F(ParticlesGl, EachBlendTypeMixesItsQuadWithTheFrameBehindIt) {
  const struct {
    eParticleBlend blend;
    cVector4 colour;
    cRgb expected;  // over a grey of 128
  } cases[] = {
      {eParticleBlend::kAdditive, {0.25f, 0.5f, 1.0f, 1.0f}, {192, 255, 255}},
      {eParticleBlend::kAdditive, {1.0f, 1.0f, 1.0f, 0.25f}, {192, 192, 192}},
      {eParticleBlend::kBlend, {1.0f, 0.0f, 0.0f, 0.5f}, {191, 64, 64}},
      {eParticleBlend::kSubtract, {0.25f, 0.5f, 1.0f, 1.0f}, {64, 0, 0}},
      {eParticleBlend::kMin, {0.25f, 0.5f, 1.0f, 1.0f}, {64, 128, 128}},
      {eParticleBlend::kMax, {0.25f, 0.5f, 1.0f, 1.0f}, {128, 128, 255}},
  };
  background(128, 128, 128);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.blend));
    cParticleSystemTemplate t = quad(c.colour);
    t.mBlendType = c.blend;
    t.mAlphaMaskValue = -1.0f;
    cSG_ParticleSystem* node = place(t, {0, 0, -20});
    frame();
    expectNear(at(kWidth / 2, kHeight / 2), c.expected);
    expectNear(at(2, 2), {128, 128, 128}, 0);
    delete node;
  }
}

TEST_F(ParticlesGl, TheAlphaTestDropsWhatLiesUnderTheMask) {
  background(0, 0, 255);
  for (const auto& [mask, expected] :
       {std::pair{0.6f, cRgb{0, 0, 255}}, std::pair{0.4f, cRgb{128, 0, 128}}}) {
    SCOPED_TRACE(mask);
    cParticleSystemTemplate t = quad({1.0f, 0.0f, 0.0f, 0.5f});
    t.mBlendType = eParticleBlend::kBlend;
    t.mAlphaMaskValue = mask;
    cSG_ParticleSystem* node = place(t, {0, 0, -20});
    frame();
    expectNear(at(kWidth / 2, kHeight / 2), expected);
    delete node;
  }
}

TEST_F(ParticlesGl, ACameraFacingQuadFacesTheEyeAndAFixedOneLiesOnTheGround) {
  cParticleSystemTemplate facing = quad({1, 1, 1, 1});
  cParticleSystemTemplate flat = quad({1, 1, 1, 1});
  flat.mHeadingCamera = false;  // the x-z plane
  const cVector3 facingAt{-4, 0, -20}, flatAt{4, 0, -20};
  place(facing, facingAt);
  place(flat, flatAt);
  frame();
  const auto lit = [this](const cVector3& p) {
    const auto [x, y] = pixelOf(p);
    return at(x, y).sum() > 600;
  };
  EXPECT_TRUE(lit(facingAt));
  EXPECT_FALSE(lit(flatAt)) << "seen edge on, the flat quad is a line at most";
  // From above both show; the flat one foreshortened, the facing one square on.
  lookAt({0, 14, -6}, kPi / 2, kPi / 4);
  frame();
  saveArtefact("particles_facing_and_flat");
  EXPECT_TRUE(lit(facingAt));
  EXPECT_TRUE(lit(flatAt));
  const auto extent = [this](const cVector3& p, int dx, int dy) {
    auto [x, y] = pixelOf(p);
    int steps = 0;
    while (at(x, y).sum() > 600 && steps < 200) x += dx, y += dy, ++steps;
    return steps;
  };
  const int flatWide = extent(flatAt, 1, 0) + extent(flatAt, -1, 0);
  const int flatHigh = extent(flatAt, 0, 1) + extent(flatAt, 0, -1);
  const int facingWide = extent(facingAt, 1, 0) + extent(facingAt, -1, 0);
  const int facingHigh = extent(facingAt, 0, 1) + extent(facingAt, 0, -1);
  EXPECT_NEAR(facingHigh, facingWide, 2);
  EXPECT_LT(flatHigh, flatWide * 0.85);
}

TEST_F(ParticlesGl, TheSampleZonesParticlePackSetsItsSmokeFountainGullsAndCloudShadows) {
  ASSERT_TRUE(linkSampleData(mDir.path(), "particle_effects"));
  ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
  gamePrefs().mTextureDetail = 0;
  gamePrefs().mLightmapDetail = 0;
  ASSERT_TRUE(kPackArchive.openObjects());
  kTextureManager.start();
  kGame.registerZones();
  kGame.enterZone(0);
  // Every place of the pack is a node of the scene, placed by its key.
  cSG_ParticleSystem* fountain = nullptr;
  std::set<std::string> places;
  for (cSG_ParticleSystem* node : kParticleSystems) {
    places.insert(node->getName());
    EXPECT_TRUE(kSceneManager.mRoots.contains(node)) << node->getName();
    EXPECT_EQ(node->mEnvironmentParticle, 1);
    if (node->getName() == "particle_fiskiye") fountain = node;
    if (node->getName() == "particle_far_martilar") {
      EXPECT_FLOAT_EQ(node->mFarDistanceFactor, 3.05f);
    }
    if (node->getName() == "particle_golge_bulut") {
      EXPECT_EQ(node->mNoDistanceCull, 1);
    }
  }
  EXPECT_EQ(places, (std::set<std::string>{"particle_duman", "particle_far_martilar", "particle_fiskiye",
                                           "particle_golge_bulut"}));
  ASSERT_NE(fountain, nullptr);
  fountain->updateTransform();
  const cVector3 basin = fountain->getWorldPosition();
  kSceneManager.mVisibilityChecksOff = 0;
  kSceneManager.mTimeOfDay = 1000;
  lookAt({basin.x, basin.y + 6.0f, basin.z + 22.0f}, kPi / 2, 0.12f);
  frame();
  const std::vector<uint32_t> still = mPixels;
  for (int i = 0; i < 100; ++i) {
    kTimer.mNow += 40;
    stepParticleSystems(0.04f);
    kSceneManager.update();
  }
  frame();
  saveArtefact("zone00_particles");
  // Low on the jet, where the plaza lies behind it (higher up the far haze is as pale as the spray).
  const auto [x, y] = pixelOf({basin.x, basin.y + 3.0f, basin.z});
  const cRgb spray = at(x, y), before = {static_cast<int>((still[y * kWidth + x] >> 16) & 0xFF),
                                         static_cast<int>((still[y * kWidth + x] >> 8) & 0xFF),
                                         static_cast<int>(still[y * kWidth + x] & 0xFF)};
  EXPECT_GT(spray.sum(), before.sum() + 60) << "the fountain's jet stands over its basin";
  EXPECT_GT(changedPixels(still), 200);
}

TEST_F(ParticlesGl, TheZoneDecorationsBurnSmokeSprayAndGlow) {
  ASSERT_TRUE(linkSampleData(mDir.path(), "particle_effects"));
  ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
  kSceneManager.mTimeOfDay = 975;  // dusk: halfway from the sunset key to the evening one
  kSceneManager.setFogStart(200.0f);
  kSceneManager.setViewDistance(400.0f);
  background(40, 48, 70);
  lookAt({0, 7, 14}, kPi / 2, 0.22f);
  addBox("ground", {0, -1, -40}, {60, 1, 60}, 0xFF3C6A32);
  addBox("house", {10, 4, -40}, {4, 4, 4}, 0xFFA07850);
  const struct {
    const char* name;
    cVector3 at;
  } decorations[] = {{"ates", {-7, 0, -22}},       {"ates_kivilcim", {-7, 0, -22}}, {"duman", {10, 9, -40}},
                     {"fiskiye", {2, 0, -30}},     {"atesbocegi", {-4, 0, -14}},    {"golge", {-1, 0, -18}},
                     {"GroundHilite", {5, 0, -16}}};
  for (const auto& d : decorations) {
    cSG_ParticleSystem* node = cSG_ParticleSystem::create(kParticleSystemLibrary.createSystem(d.name), false);
    ASSERT_NE(node, nullptr) << d.name;
    node->mEnvironmentParticle = 1;
    node->setPosition(d.at.x, d.at.y, d.at.z);
    kSceneManager.addModel(node);
  }
  run(4.0f);
  frame();
  saveArtefact("particles_zone_decorations");
  const auto pixel = [this](const cVector3& p) {
    const auto [x, y] = pixelOf(p);
    return at(x, y);
  };
  const cRgb fire = pixel({-7, 1.0f, -22}), spray = pixel({2, 5.0f, -30}), ground = pixel({-10, 0, -18});
  const cRgb smoke = pixel({10.5f, 13.0f, -40}), shadow = pixel({-1, 0, -18});
  EXPECT_GT(fire.r, 200) << "the fire glows";
  EXPECT_GT(fire.r, fire.b + 80);
  EXPECT_GT(spray.b, 120) << "the spray is pale blue";
  EXPECT_GE(spray.b, spray.r);
  EXPECT_GT(smoke.sum(), 3 * 60) << "smoke over the chimney against the dusk sky";
  EXPECT_LT(std::abs(smoke.r - smoke.b), 40) << "and grey";
  EXPECT_LT(shadow.sum(), ground.sum() - 20) << "the shadow darkens the ground";
}

TEST_F(ParticlesGl, EveryEffectKindShowsAndLeavesAPicture) {
  ASSERT_TRUE(linkSampleData(mDir.path(), "particle_effects"));
  ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
  ASSERT_TRUE(kEffectManager.load("base\\particle_effects\\effects\\effects.xml"));
  kSceneManager.mTimeOfDay = 555;
  background(60, 70, 90);
  lookAt({0, 5, -6}, kPi / 2, 0.2f);
  addBox("ground", {0, -1, -30}, {40, 1, 40}, 0xFF4A6A3A);
  // The bodies' vertices stand where the entities are, as skinned bodies do.
  const auto character = [this](uint32_t id, const cVector3& at) {
    cEntity* entity = entityAt(id, at);
    cModel* body = box(new cModel, "body", {0, 0, 0}, {0.4f, 3.0f, 0.4f}, solidTexture(0xFF806040));
    for (uint32_t i = 0; i < body->mVertexBuffer->getCount(); ++i) {
      cModelVertex& v = body->mVertexBuffer->modelVertices()[i];
      v.mPosition = {v.mPosition.x + at.x, v.mPosition.y + at.y + 3.0f, v.mPosition.z + at.z};
    }
    body->fillVertexBuffer(0);
    entity->mBodyModel = body;
    kSceneManager.addModel(body);
    return entity;
  };
  cEntity* caster = character(1, {-6, 0, -20});
  cEntity* target = character(2, {6, 0, -20});
  // The first update gives the characters their shadows; the picture to compare with shows them.
  frame();
  run(1.0f);
  frame();
  const std::vector<uint32_t> plain = mPixels;
  const struct {
    const char* kind;
    const char* effect;
    float seconds;  // of simulated time before the picture
  } kinds[] = {{"attached_psystem", "ofansif_dovus", 0.8f},
               {"area_skill_1", "ates_cemberi", 0.5f},
               {"attached_psystem_tex", "defansif_dovus", 0.6f},
               {"thrown_psystem", "kivilcim", 0.15f},
               {"heal", "heal", 0.6f},
               {"aura", "savasnarasi", 1.0f},
               {"level_up", "level_up", 0.5f},
               {"zehirleme", "zehirleme", 1.5f},
               {"kan", "kan", 0.3f},
               {"generator_gfx_psystem", "zihin_toplama", 0.8f},
               {"weapon_gfx_psystem", "hizli_dovus", 0.5f},
               {"delayed_effect", "meteor_yagmur", 1.8f}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    ASSERT_EQ(kEffectManager.findDefinition(k.effect)->mGroupName, k.kind);
    cEffectLaunchParams params = cEffectLaunchParams::between(caster, target);
    params.mX = 0.0f;
    params.mZ = -24.0f;
    kEffectManager.createEffect(k.effect, 1)->launch(params);
    run(k.seconds);
    frame();
    saveArtefact(std::string("effect_") + k.kind);
    // Without an item database nobody wears a weapon, and a weapon glow then shows nothing.
    if (std::string(k.kind) == "weapon_gfx_psystem")
      EXPECT_EQ(changedPixels(plain), 0);
    else
      EXPECT_GT(changedPixels(plain), 40);
    kEffectManager.clear();
  }
}

}  // namespace
