// The effect manager: the definitions file and its required attributes, and each kind launched on entities of
// the scene and stepped with a fake clock (the updates' time steps), the thrown flight, finishing and what a
// missing entity does.
#include <gtest/gtest.h>

#include <cmath>

#include "particle_fixture.h"
#include "scene/particles/generators.h"

namespace {

// Drives the global effect manager through a small scene. A definition is registered or read from
// a file, an effect is created from it by name and id, launched with a source, a target and a
// place, then stepped with chosen time steps. The checks read the effect's nodes by slot, the
// manager's list and the particle systems left over. Templates, definitions and effects sit in
// globals, which the fixture fills before a test and clears of effects after it. An update or an
// entity's removal can end an effect, and its pointer must then go to nothing but live().
constexpr char kFile[] = "base\\particle_effects\\effects\\effects.xml";

class Effects : public cParticleTest {
 protected:
  // Some kinds find their template without a system name in the definition: heal, aura, level_up
  // and kan effects are launched below with just a name and a kind. Those templates have to be in
  // the library before a launch, or the node checks fail.
  void SetUp() override {
    cParticleTest::SetUp();
    const cParticleSystemTemplate endless = visibleTemplate();
    for (const char* name : {"spark", "Heal", "aura", "level_up", "kan", "psystem_attached_tex", "glow"})
      kParticleSystemLibrary.mTemplates.insert_or_assign(name, endless);
    // Three particles of half a second each, so a burst runs out by itself, whereas the endless
    // templates keep an effect's node busy until it is stopped.
    cParticleSystemTemplate burst = visibleTemplate();
    burst.mParticleCount = 3;
    burst.mCreationRate = {0.0f, 0.0f};
    burst.mStartLifeRange = {0.5f, 0.5f};
    kParticleSystemLibrary.mTemplates.insert_or_assign("burst", burst);
  }
  // Effects hold nodes that hang on entities and scene roots, so they are ended before the base
  // fixture takes down its part, in the reverse order of SetUp.
  void TearDown() override {
    kEffectManager.clear();
    cParticleTest::TearDown();
  }

  // The kind goes into mGroupName, which decides how the effect behaves; the name is just the key
  // it is looked up by. Fields a test does not set keep their defaults.
  static cEffectDefinition definition(const char* name, const char* kind) {
    cEffectDefinition d;
    d.mName = name;
    d.mGroupName = kind;
    return d;
  }
  // The effect of the definition launched between the two entities, at a place on the ground.
  static cEffectSystem* launch(const cEffectDefinition& d, cEntity* source, cEntity* target,
                               const cVector3& at = {0, 0, 0}, int32_t id = 1) {
    // createEffect finds the definition by its name, so it has to be registered first. The result
    // is used without a null check, which holds because the name was defined on this line.
    define(d);
    cEffectSystem* effect = kEffectManager.createEffect(d.mName, id);
    cEffectLaunchParams params = cEffectLaunchParams::between(source, target);
    // The place is given apart from the entities: area and delayed effects stand here even when
    // source and target are both null.
    params.mX = at.x, params.mY = at.y, params.mZ = at.z;
    effect->launch(params);
    return effect;
  }
  // Compares addresses and never reads through the pointer, so it may be asked about an effect
  // that has already been deleted.
  static bool live(const cEffectSystem* effect) {
    const auto& list = kEffectManager.mEffects;
    return std::find(list.begin(), list.end(), effect) != list.end();
  }
  // Updates of dt until the effect is gone; the seconds it took (capped).
  static float lifetime(const cEffectSystem* effect, float dt) {
    // Liveness is checked before each step, so the result is a whole number of steps and can
    // exceed the true end by about one dt. The cap of 100 seconds keeps an effect that never ends
    // from hanging the test.
    float seconds = 0.0f;
    while (live(effect) && seconds < 100.0f) {
      kEffectManager.update(dt);
      seconds += dt;
    }
    return seconds;
  }
  // Reads the node's own position without applying a parent's. A null node fails here and returns
  // from this helper alone; the calling test goes on.
  static void expectAt(const cModel* node, const cVector3& at) {
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->mPosition.a, at.x, 1e-4f);
    EXPECT_NEAR(node->mPosition.b, at.y, 1e-4f);
    EXPECT_NEAR(node->mPosition.c, at.z, 1e-4f);
  }
  // Writes the file and loads it under the same path, returning the manager's verdict. The
  // argument is everything after the XML declaration, root element included.
  bool load(const std::string& effects) {
    writeFile(kFile, "<?xml version=\"1.0\"?>\n" + effects);
    return kEffectManager.load(kFile);
  }
  // The four attributes a definition cannot do without, with a leading space so that they can
  // follow another attribute directly.
  static std::string numbers() {
    return " time_limit=\"1\" y_shift=\"0\" travel_speed=\"10\" max_time_limit=\"2\"";
  }
};

// ---- the file

TEST_F(Effects, ADefinitionReadsItsSeventeenAttributes) {
  // Each attribute gets a value of its own, so two fields swapped by the reader would show. The
  // second element repeats the name with another kind to test duplicates.
  ASSERT_TRUE(
      load("<Effects><Effect name=\"buz_oku\" groupname=\"thrown_psystem\" psystem_name=\"buz\" "
           "texture_name=\"fx\\ice.dds\" "
           "blend_type=\"blend\" psystem2_name=\"p2\" time_limit=\"1.5\" y_shift=\"0.25\" "
           "psystem_name_trails=\"trail\" "
           "psystem_name_hit=\"hit\" hasPositionShift=\"1\" psystem_name_head=\"head\" travel_speed=\"30\" "
           "max_time_limit=\"4\" psystem_name_hit_2=\"hit2\" psystem_name_hit_3=\"hit3\" attached=\"2\"/>"
           "<Effect name=\"buz_oku\" groupname=\"heal\"" +
           numbers() + "/></Effects>"));
  const cEffectDefinition* d = kEffectManager.findDefinition("buz_oku");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mGroupName, "thrown_psystem");  // the first definition of a name stays
  EXPECT_EQ(d->mPsystemName, "buz");
  EXPECT_EQ(d->mTextureName, "fx\\ice.dds");
  EXPECT_EQ(d->mBlendType, "blend");
  EXPECT_EQ(d->mPsystem2Name, "p2");
  EXPECT_FLOAT_EQ(d->mTimeLimit, 1.5f);
  EXPECT_FLOAT_EQ(d->mYShift, 0.25f);
  EXPECT_EQ(d->mPsystemNameTrails, "trail");
  EXPECT_EQ(d->mPsystemNameHit, "hit");
  EXPECT_EQ(d->mHasPositionShift, 1);
  EXPECT_EQ(d->mPsystemNameHead, "head");
  EXPECT_FLOAT_EQ(d->mTravelSpeed, 30.0f);
  EXPECT_FLOAT_EQ(d->mMaxTimeLimit, 4.0f);
  EXPECT_EQ(d->mPsystemNameHit2, "hit2");
  EXPECT_EQ(d->mPsystemNameHit3, "hit3");
  EXPECT_EQ(d->mAttached, 2);
  // The repeated name adds no second entry, and the duplicate is no fault either, as the load
  // returned true.
  EXPECT_EQ(kEffectManager.mDefinitions.size(), 1u);
}

TEST_F(Effects, AFaultEndsTheLoadAndKeepsTheDefinitionsBeforeIt) {
  // A valid definition put ahead of each fault. Finding it afterwards shows that a failed load
  // does not roll back what it had already read.
  const std::string good = "<Effect name=\"heal\" groupname=\"heal\"" + numbers() + "/>";
  const struct {
    const char* what;
    std::string file;
    std::string message;
  } cases[] = {
      {"another root", "<effects>" + good + "</effects>", "Node Name 'Effects' doesn't exist."},
      {"another child", "<Effects>" + good + "<Efect name=\"x\"/></Effects>", "Cannot parse Efect node"},
      {"an empty required number",
       "<Effects>" + good +
           "<Effect name=\"x\" time_limit=\"\" y_shift=\"0\" travel_speed=\"0\" max_time_limit=\"0\"/>" +
           "<Effect name=\"y\"" + numbers() + "/></Effects>",
       "bad lexical cast: source type value could not be interpreted as target"},
      {"a missing required number", "<Effects>" + good + "<Effect name=\"x\" time_limit=\"1\"/></Effects>",
       "bad lexical cast"},
      {"a decimal comma",
       "<Effects>" + good +
           "<Effect name=\"x\" time_limit=\"1,5\" y_shift=\"0\" "
           "travel_speed=\"0\" max_time_limit=\"0\"/></Effects>",
       "bad lexical cast"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Definitions outlive a load, so without this clear the heal entry of an earlier case would
    // satisfy the check for a later one. The log is emptied for the same reason.
    kEffectManager.mDefinitions.clear();
    mLog.clear();
    EXPECT_FALSE(load(c.file));
    EXPECT_TRUE(mLog.contains(kLogError, c.message)) << dumpLog();
    // With the wrong root, <effects> in lower case, no child is read at all, so heal is expected
    // in every case but that one.
    EXPECT_EQ(kEffectManager.findDefinition("heal") != nullptr, std::string(c.what) != "another root");
    EXPECT_EQ(kEffectManager.findDefinition("x"), nullptr);
    // In the third case y is valid but stands after the faulty x, so its absence shows that
    // reading stops at the fault instead of skipping the bad element.
    EXPECT_EQ(kEffectManager.findDefinition("y"), nullptr);
  }
  // A file that cannot be found is a failure, while an Effects root with no children is a success
  // with nothing to add.
  EXPECT_FALSE(kEffectManager.load("base\\nowhere.xml"));
  EXPECT_TRUE(load("<Effects/>"));
}

TEST_F(Effects, AnUnknownNameMakesNoEffect) {
  EXPECT_EQ(kEffectManager.createEffect("nothing", 1), nullptr);
  EXPECT_TRUE(mLog.contains(kLogError, "Cannot find effect system 'nothing'"));
  EXPECT_EQ(kEffectManager.getLiveCount(), 0);
}

// ---- kinds

TEST_F(Effects, AnAttachedSystemHangsOnTheTargetAndItsHitStandsFree) {
  cEntity* target = entityAt(5, {10, 0, 0});
  cEffectDefinition d = definition("vurus", "attached_psystem");
  d.mPsystemName = "spark";
  d.mPsystemNameHit = "burst";
  // No source is given: the attached kind needs the target alone.
  cEffectSystem* effect = launch(d, nullptr, target);
  cSG_ParticleSystem* main = effect->node(eEffectSlot::kMain);
  ASSERT_NE(main, nullptr);
  // The main node is a child of the target's root model and moves with it. Its mEffect link leads
  // back to the effect.
  EXPECT_EQ(main->mParent, target->mRootModel);
  EXPECT_EQ(main->mKeep, 1);
  EXPECT_EQ(main->mEffect, effect);
  cSG_ParticleSystem* hit = effect->node(eEffectSlot::kHit);
  expectAt(hit, {10, 0, 0});
  // The hit is a scene root placed where the target stood at launch, and has no link back to the
  // effect. It must still vanish with the effect, which the empty particle list at the end
  // confirms.
  EXPECT_TRUE(kSceneManager.mRoots.contains(hit));
  EXPECT_EQ(hit->mEffect, nullptr);
  EXPECT_EQ(hit->mKeep, 1);
  // The target leaves the world: its root takes the main node, and the effect goes with it.
  removeEntity(target);
  // The test steps no update between the removal and this check, so the effect may not wait for
  // the next update to notice that its node is gone.
  EXPECT_FALSE(live(effect));
  EXPECT_TRUE(kParticleSystems.empty());
}

TEST_F(Effects, AnAttachedTextureSystemTakesTheTextureAndBlendOfItsDefinition) {
  // The texture file has to exist before the launch, since the definition refers to it by its path
  // below base.
  writeFile("base\\fx\\ring.dds", solidDds(255, 255, 255));
  cEntity* target = entityAt(5, {0, 0, 0});
  cEffectDefinition d = definition("buz_bilgisi", "attached_psystem_tex");
  d.mTextureName = "fx\\ring.dds";
  // The blend name is written with a capital here and in lower case in the file test; it must come
  // out as kSubtract.
  d.mBlendType = "Subtract";
  cSG_ParticleSystem* main = launch(d, nullptr, target)->node(eEffectSlot::kMain);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->mParent, target->mRootModel);
  EXPECT_EQ(main->mSystem->mRender.mBlendType, eParticleBlend::kSubtract);
  EXPECT_EQ(main->mSystem->mRender.mTexture.getName(), L"fx\\ring.dds");
}

TEST_F(Effects, AnAreaSkillPlacesItsSystemsOnTheGround) {
  cEffectDefinition d = definition("ates_cemberi", "area_skill_1");
  d.mPsystemName = "spark";
  d.mPsystemNameHit = "burst";
  // A name with no template behind it leaves its slot empty and does not stop the other systems.
  // kSecond is empty for another reason: the definition gives it no name. Two nodes remain in all.
  d.mPsystemNameHit2 = "missing template";
  cEffectSystem* effect = launch(d, nullptr, nullptr, {4, 1, 2});
  expectAt(effect->node(eEffectSlot::kMain), {4, 1, 2});
  expectAt(effect->node(eEffectSlot::kHit), {4, 1, 2});
  EXPECT_EQ(effect->node(eEffectSlot::kSecond), nullptr);
  EXPECT_EQ(effect->node(eEffectSlot::kHit2), nullptr);
  EXPECT_EQ(kParticleSystems.size(), 2u);
}

TEST_F(Effects, HealRisesAroundItsTargetForSevenFourPointTwoThsOfASecond) {
  cEntity* target = entityAt(5, {3, 0, 0});
  cEffectSystem* effect = launch(definition("heal", "heal"), nullptr, target);
  cSG_ParticleSystem* main = effect->node(eEffectSlot::kMain);
  expectAt(main, {3, 0, 0});
  // The target moves after the launch, and the node must follow it at the next update.
  target->mPosition = {6, 0, 0, 1};
  kEffectManager.update(0.25f);
  expectAt(main, {6, 0, 0});
  // The rise is kept in the emitter's offset and not in the node's position. It starts at 1 and
  // grows by 4.2 a second: after 0.25 s it is 1 + 1.05 = 2.05.
  EXPECT_FLOAT_EQ(main->mSystem->mEmitter.mPositionGenerator->mOffset.y, 1.0f + 0.25f * 4.2f);
  // The quarter second already stepped is added back. A rise of 7 units at 4.2 a second takes
  // about 1.67 s, and steps of 0.01 s keep the overshoot within the tolerance.
  const float lived = 0.25f + lifetime(effect, 0.01f);
  EXPECT_NEAR(lived, 7.0f / 4.2f, 0.03f);
}

TEST_F(Effects, EntityBoundKindsEndWhenTheirEntityLeaves) {
  // bySource tells which entity the kind is bound to: the aura belongs to the caster, the other
  // three to the target.
  const struct {
    const char* kind;
    bool bySource;
  } cases[] = {{"heal", false}, {"aura", true}, {"zehirleme", false}, {"generator_gfx_psystem", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    cEntity* entity = entityAt(5, {0, 0, 0});
    entity->mBodyModel = new cModel;
    cEffectDefinition d = definition("glow", c.kind);
    d.mPsystemName = d.mPsystem2Name = "spark";
    // Just 0.2 s pass in each case, far below this limit and below the lifetimes of heal (about
    // 1.67 s) and aura (10 s), so the end can come from the removal alone.
    d.mTimeLimit = 100.0f;
    cEffectSystem* effect = c.bySource ? launch(d, entity, nullptr) : launch(d, nullptr, entity);
    kEffectManager.update(0.1f);
    ASSERT_TRUE(live(effect));
    removeEntity(entity);
    kEffectManager.update(0.1f);
    EXPECT_FALSE(live(effect));
    EXPECT_TRUE(kParticleSystems.empty());
  }
}

TEST_F(Effects, AuraLevelUpBloodAndPoisonStandAtTheirEntities) {
  cEntity* caster = entityAt(1, {0, 0, 0});
  cEntity* target = entityAt(2, {10, 0, 0});
  cEffectSystem* aura = launch(definition("savasnarasi", "aura"), caster, target);
  // Each kind has its own height above its entity: the aura 4.5 above the caster, level_up 3 and
  // kan 4 above the target. Poison stands at the target's own position.
  expectAt(aura->node(eEffectSlot::kMain), {0, 4.5f, 0});
  expectAt(launch(definition("level_up", "level_up"), caster, target)->node(eEffectSlot::kMain), {10, 3, 0});
  expectAt(launch(definition("kan", "kan"), caster, target)->node(eEffectSlot::kMain), {10, 4, 0});
  cEffectDefinition poison = definition("zehirleme", "zehirleme");
  poison.mPsystemName = "spark";
  poison.mPsystem2Name = "spark";
  poison.mTimeLimit = 2.0f;
  cEffectSystem* poisoned = launch(poison, caster, target);
  expectAt(poisoned->node(eEffectSlot::kSecond), {10, 0, 0});
  caster->mPosition = {1, 0, 0, 1};
  target->mPosition = {12, 0, 0, 1};
  // One update moves all live effects, so this half second counts towards the lifetimes of both
  // the poison and the aura measured below.
  kEffectManager.update(0.5f);
  expectAt(aura->node(eEffectSlot::kMain), {1, 4.5f, 0});
  expectAt(poisoned->node(eEffectSlot::kMain), {12, 0, 0});
  EXPECT_NEAR(lifetime(poisoned, 0.1f), 1.6f, 0.11f);  // past 2 s in all
  // The aura has aged about 2 s by now, 0.5 s above and some 1.6 s while the poison ran out, which
  // leaves 8 of its 10 s. The tolerance is one step of 0.5 s.
  EXPECT_NEAR(lifetime(aura, 0.5f), 10.0f - 2.0f, 0.51f);
}

TEST_F(Effects, AThrownProjectileFliesForItsFlightTimeAndHitsAtTheEnd) {
  // The distance of 20 at speed 10 takes 2 s. With a maximum of 3 s that time is used; with a
  // maximum of 1 s it is too long, and the definition's time limit of 5 s becomes the flight time
  // instead.
  const struct {
    float maxTime;
    float flight;
  } cases[] = {{3.0f, 2.0f}, {1.0f, 5.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxTime);
    // Head height 5.5 above the caster, 3 above the target: 20 units apart.
    cEntity* caster = entityAt(1, {0, 0, 0});
    cEntity* target = entityAt(2, {20, 2.5f, 0});
    cEffectDefinition d = definition("buz_oku", "thrown_psystem");
    d.mPsystemNameTrails = "spark";
    d.mPsystemNameHead = "spark";
    d.mPsystemNameHit = "burst";
    d.mPsystemNameHit2 = "burst";
    d.mTravelSpeed = 10.0f;
    d.mTimeLimit = 5.0f;
    d.mMaxTimeLimit = c.maxTime;
    cEffectSystem* effect = launch(d, caster, target);
    EXPECT_FLOAT_EQ(effect->mFlightTime, c.flight);
    cSG_ParticleSystem* head = effect->node(eEffectSlot::kMain);
    cSG_ParticleSystem* trail = effect->node(eEffectSlot::kSecond);
    expectAt(head, {0, 5.5f, 0});
    // The head moves as a node, but the trail moves through its emitter's offset, so the two are
    // checked in different places.
    EXPECT_FLOAT_EQ(trail->mSystem->mEmitter.mPositionGenerator->mOffset.y, 5.5f);
    kEffectManager.update(c.flight / 2);
    expectAt(head, {10, 5.5f, 0});
    EXPECT_FLOAT_EQ(trail->mSystem->mEmitter.mPositionGenerator->mOffset.x, 10.0f);
    // The extra 0.01 s carries the flight past its end, so that rounding in the two halves cannot
    // leave it just short of arrival.
    kEffectManager.update(c.flight / 2 + 0.01f);
    EXPECT_EQ(effect->mActive, 0);
    EXPECT_TRUE(trail->mSystem->mEmitter.mStop);
    // The head is hidden at once by an alpha multiplier of 0 as well as stopped, while the trail
    // is only stopped and its last particles may fade.
    EXPECT_EQ(head->mSystem->mRender.mColourMultiplier.d, 0.0f);
    EXPECT_TRUE(head->mSystem->mEmitter.mStop);
    expectAt(effect->node(eEffectSlot::kHit), {20, 5.5f, 0});
    expectAt(effect->node(eEffectSlot::kHit2), {20, 5.5f, 0});
    // After the hit the effect is inactive but still in the list. Finishing it by its id and
    // stepping by zero time sweeps it out before the entities are removed and the next case reuses
    // their ids.
    kEffectManager.finishEffect(1);
    kEffectManager.update(0.0f);
    removeEntity(caster);
    removeEntity(target);
  }
}

TEST_F(Effects, TheFlightsEndFollowsTheTargetOrItsOwnPath) {
  const struct {
    const char* psystem;
    // The target stood at x 20 at launch and moves to 24. Only the first case follows it, to 3
    // above its new place; the two named systems keep x at 20 and change the height. In the last,
    // 10 is half the distance and 4.25 the mean of the heights 5.5 and 3, giving 0.7 * 10.87,
    // about 7.6.
    cVector3 startAt, endAfterHalf;
  } cases[] = {{"", {0, 5.5f, 0}, {24, 3, 0}},
               {"yerden_effect", {0, 0, 0}, {20, 0.8f, 0}},
               {"gercek_elbombasi", {0, 5.5f, 0}, {20, 0.7f * std::hypot(10.0f, 4.25f), 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.psystem);
    cEntity* caster = entityAt(1, {0, 0, 0});
    cEntity* target = entityAt(2, {20, 0, 0});
    cEffectDefinition d = definition("atis", "thrown_psystem");
    d.mPsystemName = c.psystem;
    d.mPsystemNameHead = "spark";
    d.mTimeLimit = 2.0f;
    cEffectSystem* effect = launch(d, caster, target);
    expectAt(effect->node(eEffectSlot::kMain), c.startAt);
    target->mPosition = {24, 0, 0, 1};
    kEffectManager.update(1.0f);
    EXPECT_NEAR(effect->mFlightEnd.x, c.endAfterHalf.x, 1e-3f);
    EXPECT_NEAR(effect->mFlightEnd.y, c.endAfterHalf.y, 1e-3f);
    // Only 1 s of the 2 s flight has passed, so the projectile is still on its way when it loses
    // its target.
    removeEntity(target);
    kEffectManager.update(0.1f);  // the target is gone before arrival
    EXPECT_FALSE(live(effect));
    removeEntity(caster);
  }
}

TEST_F(Effects, ABodyGlowDrawsFromTheTargetsBodyAndADelayedEffectFiresAfterItsTime) {
  cEntity* target = entityAt(5, {0, 0, 0});
  // This kind draws from the body model, so the entity needs one before the launch.
  target->mBodyModel = new cModel;
  cEffectDefinition glow = definition("glow", "generator_gfx_psystem");
  glow.mPsystem2Name = "burst";
  cEffectSystem* glowing = launch(glow, nullptr, target, {1, 0, 1});
  cSG_ParticleSystem* main = glowing->node(eEffectSlot::kMain);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->mParent, target->mBodyModel);
  // The emitter's generator is replaced by one that picks points on the body's triangles. Its
  // mModel is a plain pointer to the target's model, and the model transform puts the points where
  // the body stands.
  auto* onBody =
      dynamic_cast<cParticleSystem_Generator_MeshTri*>(main->mSystem->mEmitter.mPositionGenerator.get());
  ASSERT_NE(onBody, nullptr);
  EXPECT_EQ(onBody->mModel, target->mBodyModel);
  EXPECT_TRUE(onBody->mUseModelTransform);
  // The second system ignores the target and stands at the launch place.
  expectAt(glowing->node(eEffectSlot::kSecond), {1, 0, 1});

  cEffectDefinition later = definition("meteor_yagmur", "delayed_effect");
  later.mPsystemName = "spark";
  later.mPsystem2Name = later.mPsystemNameHit = later.mPsystemNameHit3 = "burst";
  later.mTimeLimit = 1.0f;
  cEffectSystem* delayed = launch(later, nullptr, nullptr, {7, 0, 7});
  // Two steps of 0.6 s straddle the limit of 1 s: nothing has fired at 0.6, everything has at 1.2.
  kEffectManager.update(0.6f);
  EXPECT_EQ(delayed->node(eEffectSlot::kHit), nullptr);
  kEffectManager.update(0.6f);
  EXPECT_EQ(delayed->mActive, 0);
  for (eEffectSlot slot : {eEffectSlot::kSecond, eEffectSlot::kHit, eEffectSlot::kHit3})
    expectAt(delayed->node(slot), {7, 0, 7});
  EXPECT_EQ(delayed->node(eEffectSlot::kHit2), nullptr);
  // Inactive, it waits for its systems: the main one runs on, so it stays until finished from outside.
  stepParticleSystems(1.0f);
  // The bursts live half a second and are spent after the step of 1 s. The endless main system is
  // what holds the effect in the list.
  kEffectManager.update(0.1f);
  EXPECT_TRUE(live(delayed));
  removeEntity(target);
}

TEST_F(Effects, FinishEffectEndsEveryEffectOfTheIdAndUnknownKindsGoAtTheNextUpdate) {
  cEffectDefinition area = definition("supurme", "area_skill_1");
  area.mPsystemName = "spark";
  cEffectSystem* a = launch(area, nullptr, nullptr, {}, 7);
  // Shares the id 7 with the effect before it, although kind and target differ: an id names a
  // group of effects, not a single one.
  cEffectSystem* b = launch(definition("kan", "kan"), nullptr, entityAt(3, {0, 0, 0}), {}, 7);
  cEffectSystem* other = launch(area, nullptr, nullptr, {}, 8);
  cEffectSystem* strange = launch(definition("garip", "no such kind"), nullptr, nullptr, {}, 9);
  EXPECT_EQ(kEffectManager.getLiveCount(), 4);
  // The effect of unknown kind is in the list but not active, hence 4 live and 3 active. It is
  // swept by the next update without being finished.
  EXPECT_EQ(kEffectManager.getActiveCount(), 3);
  kEffectManager.finishEffect(7);
  kEffectManager.update(0.05f);
  EXPECT_FALSE(live(a));
  EXPECT_FALSE(live(b));
  EXPECT_FALSE(live(strange));
  EXPECT_TRUE(live(other));
  // A launch of another kind than 1 does nothing.
  cEffectSystem* idle = kEffectManager.createEffect("supurme", 10);
  cEffectLaunchParams params = cEffectLaunchParams::between(nullptr, nullptr);
  // The definition is valid and the kind of effect known, so only the launch parameter can explain
  // the empty slot.
  params.mKind = 2;
  idle->launch(params);
  EXPECT_EQ(idle->node(eEffectSlot::kMain), nullptr);
}

TEST_F(Effects, KindsThatNeedAMissingEntityMakeNothingAndEndAtOnce) {
  // An entity whose id is 0 stands in the scene; a launch without entities must not find it.
  entityAt(0, {0, 0, 0});
  const char* kinds[] = {"attached_psystem",
                         "attached_psystem_tex",
                         "thrown_psystem",
                         "heal",
                         "aura",
                         "level_up",
                         "zehirleme",
                         "kan",
                         "generator_gfx_psystem"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    cEffectDefinition d = definition("bos", kind);
    d.mPsystemName = d.mPsystemNameHit = d.mPsystemNameHead = d.mPsystemNameTrails = "spark";
    // With 5 s allowed, an end after 0.1 s cannot be a timeout.
    d.mTimeLimit = 5.0f;
    cEffectSystem* effect = launch(d, nullptr, nullptr);
    kEffectManager.update(0.1f);
    EXPECT_FALSE(live(effect));
    EXPECT_TRUE(kParticleSystems.empty());
  }
  cEffectDefinition glow = definition("glow", "generator_gfx_psystem");
  glow.mPsystem2Name = "spark";
  cEffectSystem* ground = launch(glow, nullptr, nullptr);
  // The ground system needs no entity and is made all the same, yet the effect still ends at the
  // first update because the body it belongs to is missing.
  EXPECT_NE(ground->node(eEffectSlot::kSecond), nullptr);
  kEffectManager.update(0.1f);
  EXPECT_FALSE(live(ground));
}

TEST_F(Effects, AWeaponGlowOnATargetWithoutAWeaponShowsNothing) {
  cEntity* target = entityAt(5, {0, 0, 0});
  // The target has a body but no weapon, which shows that the weapon kind does not fall back on
  // the body model.
  target->mBodyModel = new cModel;
  cEffectSystem* effect = launch(definition("glow", "weapon_gfx_psystem"), nullptr, target);
  EXPECT_EQ(effect->node(eEffectSlot::kMain), nullptr);
  kEffectManager.update(0.1f);
  EXPECT_FALSE(live(effect));
}

TEST_F(Effects, TheSceneClearEndsEveryEffectBeforeItsModels) {
  cEntity* target = entityAt(5, {0, 0, 0});
  cEffectDefinition d = definition("vurus", "attached_psystem");
  d.mPsystemName = "spark";
  d.mPsystemNameHit = "spark";
  launch(d, nullptr, target);
  launch(definition("kan", "kan"), nullptr, target);
  // Both sorts of node are present: one attached to the target's root and others standing free. No
  // update follows, so the clear itself has to end the effects.
  kSceneManager.clear();
  EXPECT_EQ(kEffectManager.getLiveCount(), 0);
  EXPECT_TRUE(kParticleSystems.empty());
}

}  // namespace
