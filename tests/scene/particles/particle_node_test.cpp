// The particle-system node: visibility by distance, sort keys and the after-HDR pass, the step's deletions
// and kept nodes, what a node's end takes with it, parent references, transforms and its draw.
#include <gtest/gtest.h>

#include <cmath>

#include "particle_fixture.h"
#include "scene/particles/generators.h"

namespace {

// Drives particle nodes the way the scene does: a system built from a template is wrapped in a
// node, placed, stepped with stepParticleSystems and prepared or drawn, then its fields are read
// back. Order matters, because the step takes the bounds that the sort distance in prepareToRender
// rests on, and world values are current only after updateTransform. The tests share global state:
// the live list kParticleSystems, the scene and effect managers, the preferences and the game's
// player. A test that points a global at a local object clears it before that object goes out of
// scope.
class ParticleNode : public cParticleTest {
 protected:
  // The raw system goes straight into the node; the tests delete the node and never free the
  // system themselves.
  static cSG_ParticleSystem* nodeOf(const cParticleSystemTemplate& t, bool noDistanceCull = false) {
    return cSG_ParticleSystem::create(systemOf(t), noDistanceCull);
  }
  static cSG_ParticleSystem* placed(const cVector3& at,
                                    const cParticleSystemTemplate& t = visibleTemplate()) {
    cSG_ParticleSystem* node = nodeOf(t);
    node->setPosition(at.x, at.y, at.z);
    // A node without a parent has nothing above it to refresh its world matrix, so the helper does
    // it; setPosition alone changes the local place.
    node->updateTransform();
    return node;
  }
};

TEST_F(ParticleNode, ANullSystemMakesNoNodeAndANewNodeJoinsTheLiveList) {
  // Without a system there is nothing to step, so the caller gets null and must check for it.
  EXPECT_EQ(cSG_ParticleSystem::create(nullptr, false), nullptr);
  cSG_ParticleSystem* node = nodeOf(visibleTemplate(), true);
  ASSERT_EQ(kParticleSystems.size(), 1u);
  EXPECT_EQ(kParticleSystems.front(), node);
  EXPECT_EQ(node->mNoDistanceCull, 1);
  EXPECT_EQ(node->mAlive, 1);
  EXPECT_EQ(node->mTransparent, 1);
  EXPECT_EQ(node->mOcclusionCandidate, 0);
  EXPECT_TRUE(node->isParticleSystem());
  delete node;
  EXPECT_TRUE(kParticleSystems.empty());
}

TEST_F(ParticleNode, VisibilityFollowsThePlayersDistanceThePreferencesAndTheViewRange) {
  cEntity player;
  kSceneManager.mViewRangeSq = 1000.0f * 1000.0f;
  // The limits compare squares. At scale 1 an environment node is cut at exactly 400; a character
  // node at scale 0.25 is cut near 200, which fits 400² x 0.25 = 200². Row six, with a view range
  // of 100, stands at 71, just past 70.7, where the square reaches half of 100². The last row sets
  // both scales to 0 to show that the no-cull flag overrides them.
  const struct {
    const char* what;
    bool player, environment, noCull;
    float distance, environmentScale, characterScale, farFactor, viewRange;
    bool visible;
  } cases[] = {
      {"no player", false, false, false, 5000, 1, 1, 1, 1000, true},
      {"environment inside", true, true, false, 399, 1, 0.25f, 1, 1000, true},
      {"environment at the limit", true, true, false, 400, 1, 0.25f, 1, 1000, false},
      {"character inside", true, false, false, 199, 1, 0.25f, 1, 1000, true},
      {"character outside", true, false, false, 201, 1, 0.25f, 1, 1000, false},
      {"past half the view range", true, true, false, 71, 1, 1, 1, 100, false},
      {"a far factor reaches further", true, true, false, 100, 1, 1, 3.05f, 100, true},
      {"never culled", true, false, true, 5000, 0, 0, 1, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sceneGame().player = c.player ? &player : nullptr;
    gamePrefs().mEnvironmentParticleVisibility = c.environmentScale;
    gamePrefs().mCharacterParticleVisibility = c.characterScale;
    kSceneManager.mViewRangeSq = c.viewRange * c.viewRange;
    cSG_ParticleSystem* node = placed({c.distance, 0, 0});
    // These fields are written after create and before prepareToRender, which works out mVisible
    // from them.
    node->mEnvironmentParticle = c.environment ? 1 : 0;
    node->mNoDistanceCull = c.noCull ? 1 : 0;
    node->mFarDistanceFactor = c.farFactor;
    node->prepareToRender(0);
    EXPECT_EQ(node->mVisible, c.visible ? 1 : 0);
    delete node;
  }
  // The player lives on this function's stack, so the global pointer must not outlast it.
  sceneGame().player = nullptr;
}

TEST_F(ParticleNode, AnEffectsNodesAreCulledWhereItsMainNodeIs) {
  cEntity player;
  sceneGame().player = &player;
  // A range of 10000 units, squared. It keeps the view range out of play at 5000, so only the
  // particle visibility limit can hide a node here.
  kSceneManager.mViewRangeSq = 1e8f;
  kParticleSystemLibrary.mTemplates.insert_or_assign("near", visibleTemplate());
  cEffectDefinition area;
  area.mName = "area";
  area.mGroupName = "area_skill_1";
  area.mPsystemName = "near";
  area.mPsystem2Name = "near";
  define(area);
  cEffectLaunchParams params = cEffectLaunchParams::between(nullptr, nullptr);
  params.mX = 50.0f;
  cEffectSystem* effect = kEffectManager.createEffect("area", 1);
  effect->launch(params);
  cSG_ParticleSystem* second = effect->node(eEffectSlot::kSecond);
  ASSERT_NE(second, nullptr);
  second->setPosition(5000, 0, 0);  // far off, but its effect stands near
  second->prepareToRender(0);
  EXPECT_EQ(second->mVisible, 1);
  // The two places are now swapped: the main node is far and the second one near. The second must
  // vanish although it stands 50 from the origin itself.
  effect->node(eEffectSlot::kMain)->setPosition(5000, 0, 0);
  second->setPosition(50, 0, 0);
  second->prepareToRender(0);
  EXPECT_EQ(second->mVisible, 0);
  sceneGame().player = nullptr;
}

TEST_F(ParticleNode, AdditiveSystemsSortLastAndBlendedOnesByTheirPlace) {
  kSceneManager.mCamera.mViewPlane = {0, 0, -1, 0};  // at the origin, looking down -z
  // Additive and max systems get the fixed key -180000, whatever their place. The blended one gets
  // its real depth: z -50 against the plane (0, 0, -1, 0) gives 50. It also asks for the after-HDR
  // pass and is refused, while the additive one is granted it.
  const struct {
    eParticleBlend blend;
    bool afterHdr;
    float distance;
    uint8_t drawnAfterHdr;
  } cases[] = {{eParticleBlend::kAdditive, true, -180000.0f, 1},
               {eParticleBlend::kMax, false, -180000.0f, 0},
               {eParticleBlend::kBlend, true, 50.0f, 0}};
  for (const auto& c : cases) {
    cParticleSystemTemplate t = visibleTemplate();
    t.mBlendType = c.blend;
    t.mAfterHDR = c.afterHdr;
    cSG_ParticleSystem* node = placed({0, 0, -50}, t);
    // Gives the node its particles and bounds before the sort distance is taken from the bounds
    // centre.
    stepParticleSystems(0.05f);
    node->prepareToRender(0);
    EXPECT_NEAR(node->mCameraDistance, c.distance, 0.01f);
    EXPECT_EQ(node->mAfterHDR, c.drawnAfterHdr);
    delete node;
  }
}

// A blended system sorts by its bounds centre taken through the node's whole world transform (its own
// position and rotation and its parents'), not by the centre moved only by the parent's world position:
// systems are placed by their node's position (effects, zone decoration), and would otherwise all sort as
// if they stood at their parent's origin or at the world's.
TEST_F(ParticleNode, TheSortDistanceTakesTheBoundsCentreThroughTheNodesWholeWorldTransform) {
  kSceneManager.mCamera.mViewPlane = {0, 0, -1, 0};  // at the origin, looking down -z
  cParticleSystemTemplate blended = visibleTemplate();
  blended.mBlendType = eParticleBlend::kBlend;
  blended.mPositionGenerator = {"box", "0 0 0 0 0 -4"};  // the particles 4 units along the node's -z
  cModel parent;
  parent.setPosition(0, 0, -30);
  parent.setRotation(cQuaternion::fromAxisAngle({0, 1, 0}, 3.14159265f));  // turned round: its -z is +z
  const struct {
    const char* what;
    bool underParent;
    cVector3 at;
    // First row: 50 + 4 = 54. Second row: the parent's half turn flips z, so the particles at 20 -
    // 4 = 16 in its space land at -30 - 16 = -46 in the world. Adding just the parent's position
    // to the centre would give 34.
    float distance;
  } cases[] = {
      {"a free node placed 50 away", false, {0, 0, -50}, 54.0f},
      {"a node 20 behind its turned parent", true, {0, 0, 20}, 46.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cSG_ParticleSystem* node = nodeOf(blended);
    if (c.underParent) parent.addChild(node);
    node->setPosition(c.at.x, c.at.y, c.at.z);
    // A parented node is refreshed from its parent, whose matrix has to be worked out first.
    if (c.underParent)
      parent.updateTransform();
    else
      node->updateTransform();
    stepParticleSystems(0.05f);
    node->prepareToRender(0);
    EXPECT_NEAR(node->mCameraDistance, c.distance, 0.01f);
    // A model deletes its children, so the node leaves the parent's list before the test deletes
    // it; otherwise the parent would still hold its address at the end of the scope.
    if (c.underParent) std::erase(parent.mChildren, node);
    delete node;
  }
}

TEST_F(ParticleNode, TheStepTakesTheBoundsAndDeletesFinishedNodesUnlessKept) {
  // One particle with a life of 0.1, born at x = 2 with size 0.5: the first step of 0.05 leaves it
  // alive and the next, of 0.1, ends it, and with a count of 1 that finishes the system.
  cParticleSystemTemplate once = visibleTemplate();
  once.mParticleCount = 1;
  once.mStartLifeRange = {0.1f, 0.1f};
  once.mStartSizeRange = {0.5f, 0.5f};
  once.mPositionGenerator = {"box", "0 0 0 2 0 0"};
  cSG_ParticleSystem* dropped = placed({0, 0, 10}, once);
  kSceneManager.addModel(dropped);
  cSG_ParticleSystem* kept = placed({0, 0, 10}, once);
  kept->mKeep = 1;
  stepParticleSystems(0.05f);
  // The box fields are local to the node, the centre and maximum below are in the world: z takes
  // the node's 10, and x reaches 2 + 0.5 = 2.5.
  EXPECT_FLOAT_EQ(kept->mBoxCenter.x, 2.0f);
  EXPECT_FLOAT_EQ(kept->mBoxHalfExtents.y, 0.5f);
  EXPECT_FLOAT_EQ(kept->mBoundsCentre.z, 10.0f);
  EXPECT_FLOAT_EQ(kept->mWorldMax.x, 2.5f);
  stepParticleSystems(0.1f);
  EXPECT_EQ(kParticleSystems.size(), 1u);
  EXPECT_EQ(kParticleSystems.front(), kept);
  // mKeep spares the node from deletion but not from ending: it stays listed, marked dead, until
  // its holder deletes it.
  EXPECT_EQ(kept->mAlive, 0);
  EXPECT_FALSE(kSceneManager.containsModel(dropped));
  delete kept;
}

TEST_F(ParticleNode, AnEntitysNodeLeavesNoPointerBehindWhenItGoes) {
  cParticleSystemTemplate spent = visibleTemplate();
  // A count of 0 is finished before anything is born, so a single step is enough to end both
  // nodes.
  spent.mParticleCount = 0;
  cEntity entity;
  cSG_ParticleSystem* kept = nodeOf(spent);
  cSG_ParticleSystem* dropped = nodeOf(spent);
  // The owner link is what lets a node that goes clear the entity's pointers to it.
  for (cSG_ParticleSystem* node : {kept, dropped}) node->mOwnerEntity = &entity;
  kept->mKeep = 1;
  entity.mShadowSystem = kept;
  entity.mAnimationSystem = dropped;
  stepParticleSystems(0.05f);
  // Ending alone does not clear the entity's pointer; that happens when the node is deleted, as
  // the last lines show.
  EXPECT_EQ(entity.mShadowSystem, kept);
  EXPECT_EQ(kept->mAlive, 0);
  EXPECT_EQ(entity.mAnimationSystem, nullptr);
  delete kept;
  EXPECT_EQ(entity.mShadowSystem, nullptr);
}

TEST_F(ParticleNode, ANodeFinishedWithItsFinishedParentIsDeletedOnce) {
  cParticleSystemTemplate spent = visibleTemplate();
  spent.mParticleCount = 0;
  cSG_ParticleSystem* parent = nodeOf(spent);
  // The child is owned by its parent and listed for the step too, so it could be reached for
  // deletion by both routes. The step has to end with an empty list and one deletion for each.
  parent->addChild(nodeOf(spent));
  kSceneManager.addModel(parent);
  stepParticleSystems(0.05f);
  EXPECT_TRUE(kParticleSystems.empty());
}

TEST_F(ParticleNode, DeletingANodeDeletesItsEffectWithTheEffectsOtherNodes) {
  kParticleSystemLibrary.mTemplates.insert_or_assign("near", visibleTemplate());
  cEffectDefinition area;
  area.mName = "area";
  area.mGroupName = "area_skill_1";
  area.mPsystemName = area.mPsystem2Name = area.mPsystemNameHit = "near";
  define(area);
  cEffectSystem* effect = kEffectManager.createEffect("area", 3);
  effect->launch(cEffectLaunchParams::between(nullptr, nullptr));
  // One node for each of the three template names in the definition: main, second and hit.
  ASSERT_EQ(kParticleSystems.size(), 3u);
  // Deleting any one node pulls down the effect, which deletes the other two; the pointer to the
  // effect is dead from here on.
  delete effect->node(eEffectSlot::kSecond);
  EXPECT_EQ(kEffectManager.getLiveCount(), 0);
  EXPECT_TRUE(kParticleSystems.empty());
  // A node of an effect that is no longer listed deletes nothing else.
  cEffectSystem unlisted(4, "area");
  kEffectManager.removeEffect(&unlisted);
  EXPECT_EQ(kEffectManager.getLiveCount(), 0);
}

TEST_F(ParticleNode, AReferenceToAModelTheSceneNoLongerHoldsIsDroppedAndAnOwningParentStays) {
  auto* body = new cModel;
  kSceneManager.addModel(body);
  cSG_ParticleSystem* glow = nodeOf(visibleTemplate());
  // Makes the body the node's parent by reference only: the body does not own the node, so the
  // node must check that the scene still holds it.
  glow->attachMeshTriGenerator(body, true);
  EXPECT_TRUE(glow->checkAttachedModel());
  kSceneManager.removeModel(body);
  // The check does two things: it reports the loss and clears mParent, so later transforms cannot
  // follow the body.
  EXPECT_FALSE(glow->checkAttachedModel());
  EXPECT_EQ(glow->mParent, nullptr);

  cSG_ParticleSystem* child = nodeOf(visibleTemplate());
  body->addChild(child);  // the body, out of the scene, still owns it
  EXPECT_TRUE(child->checkAttachedModel());
  EXPECT_EQ(child->mParent, body);
  // Takes the child with it, but not the glow, which only referred to the body and is deleted
  // separately.
  delete body;
  EXPECT_FALSE(kParticleSystems.contains(child));
  delete glow;
}

TEST_F(ParticleNode, AModelBeingDestroyedIsForgottenByTheNodesAndGeneratorsThatReferToIt) {
  auto* body = new cModel;
  kSceneManager.addModel(body);
  cSG_ParticleSystem* glow = placed({0, 0, 0});
  glow->attachMeshTriGenerator(body, true);
  // Taken before the body goes, so that the generator's own pointer to the model can be read
  // afterwards.
  auto* generator =
      dynamic_cast<cParticleSystem_Generator_MeshTri*>(glow->mSystem->mEmitter.mPositionGenerator.get());
  ASSERT_NE(generator, nullptr);
  // The body is still in the scene and checkAttachedModel is not called, so it is the model's
  // destruction itself that has to clear both pointers.
  delete body;
  EXPECT_EQ(glow->mParent, nullptr);
  EXPECT_EQ(generator->mModel, nullptr);
  stepParticleSystems(0.05f);  // still emits, from its offset
  glow->updateTransform();
  EXPECT_GT(glow->mSystem->getParticleCount(), 0);
  delete glow;
}

TEST_F(ParticleNode, TheTransformComesFromTheTrackAndTheRemainingParent) {
  auto* root = new cPlaceholder;
  root->setPosition(10, 0, 0);
  cSG_ParticleSystem* node = nodeOf(visibleTemplate());
  root->addChild(node);
  kSceneManager.addModel(root);
  cKeyFrame key;
  key.mPosition = {0, 2, 0};
  cAnimationTrack track{&key};
  node->setTrack(&track);
  root->updateTransform();
  // Translation sits in elements 12 to 14: x = 10 comes from the parent and y = 2 from the track's
  // key. Transposing moves element 13 to element 7.
  EXPECT_FLOAT_EQ(node->mWorld.m[12], 10.0f);
  EXPECT_FLOAT_EQ(node->mWorld.m[13], 2.0f);
  EXPECT_FLOAT_EQ(node->mWorldTransposed.m[7], 2.0f);
  // The track and its key are locals, so the node lets go of them first.
  node->setTrack(nullptr);
  kSceneManager.removeModel(root);
  delete root;
}

TEST_F(ParticleNode, AVisibleNodeDrawsItsParticlesPlacedOnTheProcessor) {
  startScene();
  cSG_ParticleSystem* node = placed({0, 0, -5});
  stepParticleSystems(0.05f);
  // The hidden pass runs first and the log is cleared each time, so the calls examined after the
  // loop belong to the visible pass alone.
  for (uint8_t visible : {0, 1}) {
    node->mVisible = visible;
    calls().clear();
    node->render(0);
    EXPECT_EQ(calls().count("DrawPrimitiveUP"), visible ? 1u : 0u);
  }
  const auto constants = calls().find("SetVertexShaderConstantF", {4});
  ASSERT_EQ(constants.size(), 1u);
  // The vertices already carry the node's place, z = -5, so the world matrix sent at register 4 is
  // the identity; sending the node's own would move them twice.
  EXPECT_EQ(constants[0]->floats, std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(verticesOf(drawsFromMemory().at(0))[0].z, -5.0f);
  delete node;
}

TEST_F(ParticleNode, TheStatisticsCountSystemsAndParticlesAndTheVisibleOnes) {
  cParticleSystemTemplate t = visibleTemplate();
  // An interval of 0 fills a system to its maximum in one step, so each of the two holds exactly 7
  // particles.
  t.mCreationRate = {0.0f, 0.0f};
  t.mMaxParticles = 7;
  cSG_ParticleSystem* shown = nodeOf(t);
  nodeOf(t);
  stepParticleSystems(0.05f);
  // Set by hand because prepareToRender, which would decide it, is not run here.
  shown->mVisible = 1;
  const cParticleStatistics figures = particleStatistics();
  EXPECT_EQ(figures.systems, 2);
  EXPECT_EQ(figures.particles, 14);
  EXPECT_EQ(figures.visibleSystems, 1);
  EXPECT_EQ(figures.visibleParticles, 7);
}

}  // namespace
