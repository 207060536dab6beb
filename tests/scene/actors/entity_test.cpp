// The entity: attributes from the server, the relation to the player, the body built from meshes, dressed and
// held items on skeletons of the right and of another shape, clips and their ends on a driven clock,
// movement along way-points and turning to a heading, revival, floating texts, attribute changes, status
// icons and the attached particle nodes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "actor_fixture.h"
#include "gamewindows/character/status_icons.h"
#include "gamewindows/items/equipment.h"
#include "gamewindows/items/item.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace {

// Exercises single entities outside the normal game loop, with small meshes and a humanoid
// skeleton in place of loaded models. The base fixture supplies a player registered with the game
// and an entity that has a body and a cloned skeleton; two derived fixtures add animation clips
// and a path of way-points. Most tests set fields or call one method, move the clock with at(),
// run update() and then read the entity's fields, its bones' animation controllers or the global
// particle and scene lists. Globals such as kGame.mPlayer decide results like the relation, so a
// test sets them before it asks.
class EntityTest : public cActorTest {
 protected:
  // The player, registered with the game object (deleted by the scene's reset).
  cEntity* makePlayer(int flags = 0) {
    auto* player = new cEntity;
    player->setName("oyuncu");
    player->mFlags = flags;
    player->mTypeCode = 3;
    kGame.mPlayer = player;
    kSceneManager.mEntities.push_back(player);
    return player;
  }
  // An entity with a clone of the humanoid skeleton and a body of eight vertices.
  std::unique_ptr<cEntity> skeletonEntity() {
    // The name is set before the body is built because the body model takes its own name and node
    // id from the entity's name.
    auto entity = std::make_unique<cEntity>();
    entity->setName("asker");
    entity->buildBodyModel(mBodyMesh.get());
    cloneSkeleton(entity.get(), mTemplate.get());
    return entity;
  }
  static cModel* child(cModel* node, size_t k) { return node->mChildren.at(k); }

  // The class model's skeleton lives as long as the entities cloned from it share its tracks.
  std::unique_ptr<cBone> mTemplate{humanoidTemplate()};
  std::unique_ptr<cModel> mBodyMesh{mesh("govde", 8, 2, true)};
};

// ---- identity and attributes

TEST_F(EntityTest, AttributeIdsOutsideTheTableAreIgnoredAndReadAsZero) {
  cEntity entity;
  entity.setBaseAttribute(ATTR_LP, 5.0f);
  entity.setBonusAttribute(ATTR_LP, 2.0f);
  EXPECT_EQ(entity.getAttribute(ATTR_LP), 7.0f);
  EXPECT_EQ(entity.getBaseAttribute(ATTR_LP), 5.0f);
  // Id 68 and the far larger 1000 lie past the table, and the last value is the lowest int, so a
  // check of the upper bound alone would let the negative ids through.
  for (int id : {68, -1, 1000, static_cast<int>(0x80000000)}) {
    entity.setBaseAttribute(id, 9.0f);
    entity.setBonusAttribute(id, 9.0f);
    EXPECT_EQ(entity.getAttribute(id), 0.0f) << id;
    entity.showAttributeChange(id, 3.0f);
  }
  EXPECT_TRUE(entity.mFloatingTexts.empty());
  EXPECT_TRUE(logged("attribute id 68 is not one of the entity's; ignored", kLogNetTrace));
  // Being dead depends on energy alone here: the entity has LP of 7 but no energy yet, and one
  // point of energy brings it to life.
  EXPECT_TRUE(entity.isDead());
  entity.setBaseAttribute(ATTR_ENERGY, 1.0f);
  EXPECT_FALSE(entity.isDead());
}

TEST_F(EntityTest, TheNameGivesTheIdAndNullKeepsTheName) {
  cEntity entity;
  entity.setName("Ayşe");
  EXPECT_EQ(entity.mId, cThisPlatform::stringCrc("Ayşe"));
  entity.setName(nullptr);
  EXPECT_EQ(entity.mName, "Ayşe");
  // A null name keeps the old text but still replaces the id, so afterwards the name and the id no
  // longer belong together.
  EXPECT_EQ(entity.mId, 0xFFFFFFFFu);
  // A missing entity counts as very far away instead of at distance 0, so a range check against
  // null fails rather than succeeds.
  EXPECT_EQ(entity.distanceTo(nullptr), 1000000.0f);
}

struct cRelationCase {
  int player;
  int entity;
  int relation;
};

// The order of the rules matters where a pair fits more than one. In the first case both sides
// have 0x8000, which makes them friendly although their team bits 0x100 and 0x200 differ; the same
// team bits without 0x8000 are hostile. The 0x2000 flag on both sides is hostile, but on the
// player alone it is neutral.
TEST_F(EntityTest, TheRelationToThePlayerFollowsTheFirstMatchingRule) {
  const cRelationCase cases[] = {
      {0x8000 | 0x100, 0x8000 | 0x200, RELATION_FRIENDLY},  // both 0x8000, different teams
      {0x10000, 0x2000, RELATION_NEUTRAL},
      {0, 0x10000, RELATION_NEUTRAL},
      {0x4000, 0x8000, RELATION_HOSTILE},
      {0x8000, 0x4000, RELATION_HOSTILE},
      {0x100, 0x200, RELATION_HOSTILE},  // other team
      {0x2000, 0x2000, RELATION_HOSTILE},
      {0x2000, 0, RELATION_NEUTRAL},
      {0, 0x100, RELATION_NEUTRAL},  // only the entity has a team
      {0x300, 0x300, RELATION_FRIENDLY},
      {0, 0, RELATION_FRIENDLY},
  };
  cEntity* player = makePlayer();
  cEntity entity;
  for (const cRelationCase& c : cases) {
    player->mFlags = c.player;
    entity.mFlags = c.entity;
    EXPECT_EQ(entity.getRelation(), c.relation) << std::hex << c.player << " " << c.entity;
  }
  // Only the game's pointer is cleared; the player stays in the scene's list, which still owns it.
  // Without a player the relation is neutral whatever the entity's flags are.
  kGame.mPlayer = nullptr;
  entity.mFlags = 0x2000;
  EXPECT_EQ(entity.getRelation(), RELATION_NEUTRAL);
}

// ---- the body

TEST_F(EntityTest, MeshesAppendToTheBodyWithTheirIndicesAndBatchesMoved) {
  // The class box holds half extents, indexed by type code. The box centre is raised by the same
  // 1.8 as the half height, so the box stands on the entity's origin instead of being cut in half
  // by it.
  kGame.mClassBoxes[5][0] = 0.5f;
  kGame.mClassBoxes[5][1] = 1.8f;
  kGame.mClassBoxes[5][2] = 0.4f;
  cEntity entity;
  entity.setName("kadin");
  entity.mTypeCode = 5;
  std::unique_ptr<cModel> head(mesh("bas", 3, 1)), torso(mesh("govde", 4, 2));
  // The return value is the base vertex of the appended mesh, that is the body's vertex count
  // before the call: 0 for the head, then 3 for the torso. Skin weights need it to find their
  // moved vertices.
  EXPECT_EQ(entity.buildBodyModel(head.get()), 0);
  EXPECT_EQ(entity.buildBodyModel(torso.get()), 3);
  cModel* body = entity.mBodyModel;
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->mName, "c_kadin");
  EXPECT_EQ(body->mNodeId, static_cast<int>(entity.mId));
  EXPECT_EQ(body->mDynamic, 1);
  EXPECT_EQ(body->mUpdateInterval, 3);
  EXPECT_EQ(body->mVertexBuffer->getStride(), 64u);
  EXPECT_EQ(body->mBoxHalfExtents.y, 1.8f);
  EXPECT_EQ(body->mBoxCenter.y, 1.8f);
  EXPECT_EQ(entity.mRootModel->mBoxHalfExtents.x, 0.5f);
  EXPECT_EQ(entity.mRootModel->mBoxCenter.y, 1.8f);
  EXPECT_EQ(body->mVertexBuffer->getCount(), 7u);
  EXPECT_EQ(body->mVertexBuffer->modelVertices()[4].mPosition.x, 1.0f);  // the torso's second vertex
  // The torso's two triangles both use its own vertices 0, 1 and 2, which become 3, 4 and 5 behind
  // the head's three vertices.
  const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5, 3, 4, 5};
  // Only the first mCount entries are compared, since the index vector may be longer than its used
  // part.
  EXPECT_EQ(std::vector<uint16_t>(body->mIndexBuffer->mIndices.begin(),
                                  body->mIndexBuffer->mIndices.begin() + body->mIndexBuffer->mCount),
            indices);
  ASSERT_EQ(body->mBatches.mBatches.size(), 2u);
  // The head's single triangle comes first, so the torso's batch starts at triangle 1 and its
  // lowest vertex is 3, the same base as its indices.
  EXPECT_EQ(body->mBatches.mBatches[1].mFirstTriangle, 1u);
  EXPECT_EQ(body->mBatches.mBatches[1].mTriangleCount, 2u);
  EXPECT_EQ(body->mBatches.mBatches[1].mLowestVertex, 3u);
  // A null mesh adds nothing.
  EXPECT_EQ(entity.buildBodyModel(nullptr), 7);
}

// The item only points at the model; the tests own the meshes through unique_ptr and may give one
// mesh to several items.
cItem itemIn(int slot, cModel* model, const char* name = "esya") {
  cItem item;
  item.mName = name;
  item.mSuitableSlot = slot;
  item.mModel = model;
  item.mUid = 4711;
  return item;
}

TEST_F(EntityTest, RigidItemsHangAsCopiesOnTheBonesOfTheirSlots) {
  std::unique_ptr<cEntity> entity = skeletonEntity();
  std::unique_ptr<cModel> sword(mesh("kilic", 3, 1)), shield(mesh("kalkan", 3, 1)),
      helmet(mesh("migfer", 3, 1)), quiver(mesh("sadak", 3, 1));
  struct {
    int slot;
    cModel* model;
    const char* bone;
  } const cases[] = {{SLOT_MAIN_HAND, sword.get(), "hand_r"},
                     {SLOT_OFF_HAND, shield.get(), "hand_l"},
                     {7, helmet.get(), "head"},
                     {2, quiver.get(), "spine1"}};
  for (const auto& c : cases) {
    cItem item = itemIn(c.slot, c.model);
    dressEntity(entity.get(), &item);
    cModel* bone = entity->holdingBone(c.slot);
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->mName, c.bone);
    ASSERT_EQ(bone->mChildren.size(), c.slot == 2 ? 2u : 1u) << c.bone;  // the back also carries the neck
    cModel* held = bone->mChildren.back();
    // What hangs on the bone is a new node that refers back to the item's model through
    // mMeshSource, so one mesh can be held by many entities at once.
    EXPECT_NE(held, c.model);
    EXPECT_EQ(held->mMeshSource, c.model);
    EXPECT_EQ(held->mName, c.model->mName);
    EXPECT_EQ(held->mPickEntity, entity.get());
    // The item's own model stays the item's (it may be a class model every entity shares).
    EXPECT_EQ(c.model->mParent, nullptr);
  }
  // Slot 9 is none of the slots in the table above. The check of the sword's instances at the end
  // covers this call as well.
  cItem ring = itemIn(9, sword.get());
  holdRigidItem(entity.get(), &ring);
  // Locals are destroyed in reverse order, so without this reset the meshes would go before the
  // entity whose held copies refer to them. The checks below then show that the source mesh
  // outlives its copies unchanged.
  entity.reset();
  EXPECT_EQ(sword->mName, "kilic");
  EXPECT_EQ(sword->mInstances.size(), 1u);
}

TEST_F(EntityTest, ASkeletonOfAnotherShapeHoldsNothingAndSaysSo) {
  std::unique_ptr<cModel> sword(mesh("kilic", 3, 1));
  cItem item = itemIn(SLOT_MAIN_HAND, sword.get());
  cEntity bare;  // no skeleton at all
  holdRigidItem(&bare, &item);
  EXPECT_TRUE(logged("Error in cEntity::holdRigidItem()", kLogWarning));

  // A creature whose neck has one child: no hands where the humanoid has them.
  cEntity wolf;
  std::unique_ptr<cBone> creature(bone("root", nullptr));
  // The innermost call runs first, so this builds one chain from root through pelvis, spine,
  // spine1 and neck to head. The tail becomes the root's second child.
  bone("head", bone("neck", bone("spine1", bone("spine", bone("pelvis", creature.get())))));
  bone("tail", creature.get());
  cloneSkeleton(&wolf, creature.get());
  // The skeletonless entity above has already logged the same warning; without the clear the count
  // below would be 5 instead of 4.
  mLog.clear();
  for (int slot : {int{SLOT_MAIN_HAND}, int{SLOT_OFF_HAND}, 7, 2}) {
    cItem held = itemIn(slot, sword.get());
    holdRigidItem(&wolf, &held);
  }
  // Each of the four slots must warn by itself, even the head and back slots, whose bone names
  // this creature does have. A skeleton of another shape is refused as a whole.
  EXPECT_EQ(
      std::count_if(mLog.lines().begin(), mLog.lines().end(),
                    [](const cLoggedLine& line) { return line.text == "Error in cEntity::holdRigidItem()"; }),
      4);
  EXPECT_TRUE(sword->mChildren.empty());
}

TEST_F(EntityTest, AMainHandItemWithoutAModelIsAnErrorOtherSlotsAreQuiet) {
  std::unique_ptr<cEntity> entity = skeletonEntity();
  cItem offHand = itemIn(SLOT_OFF_HAND, nullptr);
  dressEntity(entity.get(), &offHand);
  // An index of -1 means that the line was not logged. This check has to come before the main hand
  // case, which logs that very line.
  EXPECT_EQ(lineIndex("Error in cEntity::holdRigidItem()"), -1);
  cItem mainHand = itemIn(SLOT_MAIN_HAND, nullptr);
  dressEntity(entity.get(), &mainHand);
  EXPECT_TRUE(logged("Error in cEntity::holdRigidItem()", kLogWarning));
  // A null item takes another path from an item with a null model: it is reported with the
  // entity's name and not as a holding error.
  dressEntity(entity.get(), nullptr);
  EXPECT_TRUE(logged("Missing model file while dressing entity 'asker'", kLogWarning));
}

TEST_F(EntityTest, ASkinnedItemMergesIntoTheBodyAndItsWeightsMoveByItsBaseVertex) {
  std::unique_ptr<cEntity> entity = skeletonEntity();
  std::unique_ptr<cModel> armour(mesh("zirh", 4, 2));
  cBone* skin = humanoidTemplate();
  armour->addChild(skin);
  const cBoneWeight onHead = {3, 1.0f, {0, 1, 0}, {0, 0, 0}};
  // The path goes from the root to its second child and then down four first children to the head,
  // the bone that holdingBone(7) finds on the entity's own skeleton below.
  dynamic_cast<cBone*>(skin->mChildren[1]->mChildren[0]->mChildren[0]->mChildren[0]->mChildren[0])
      ->appendWeights(&onHead, 1);
  cItem item = itemIn(1, armour.get());
  dressEntity(entity.get(), &item);
  // The body had 8 vertices and the armour adds 4. The armour's base vertex is therefore 8, and
  // its weight on vertex 3 must arrive as 8 + 3 = 11, or the head would move a vertex of the
  // body's own mesh.
  EXPECT_EQ(entity->mBodyModel->mVertexBuffer->getCount(), 12u);
  auto* head = dynamic_cast<cBone*>(entity->holdingBone(7));
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->mWeights.size(), 1u);
  EXPECT_EQ(head->mWeights[0].mVertex, 8u + 3u);
}

// ---- clips on a driven clock

class EntityClipTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    // The clips are stored under this key and the entity looks them up by the same key, so
    // mAnimModelKey must be set to it before an animation is started.
    mKey = static_cast<int>(cThisPlatform::stringCrc("erkek1"));
    addClip(2, 0, 2, true, 2, 0);     // idle
    // The arguments after the id are start and end in seconds, whether it loops, the clip to jump
    // to and the frame to enter it at. Clip 7 runs from 3 to 4, so it lasts 1000 ms.
    addClip(7, 3, 4, false, 2, 0);    // attack, one second, then idle
    addClip(27, 5, 6, false, 2, 15);  // entering the world, then idle at frame 15
    addClip(30, 6, 7, false, 30, -1, "kivilcim");
    addClip(31, 6, 7, true, 31, -1, "none");
    mEntity = skeletonEntity();
    mEntity->mAnimModelKey = mKey;
  }
  void addClip(int id, float start, float end, bool loops, int jumpTo, int frame, const char* effect = "") {
    auto clip = std::make_unique<cAnimationClip>();
    clip->mClipId = id;
    clip->mModelKey = mKey;
    clip->mStart = start;
    clip->mEnd = clip->mLoopEnd = end;
    clip->mLoopStart = start;
    clip->mLoops = loops ? 1 : 0;
    clip->mJumpToId = jumpTo;
    clip->mJumpToFrame = frame;
    // The speed equals the clip id, so a test can tell from mForwardSpeed which clip the entity
    // took its speed from.
    clip->mForwardSpeed = static_cast<float>(id);
    clip->mVisualEffect = effect;
    // All clips of the fixture share one key, and findClip() tells them apart by id.
    kAnimationManager.mClips.emplace(mKey, std::move(clip));
  }
  const cAnimationClip* clip(int id) const { return kAnimationManager.findClip(id, mKey); }
  cAnimationController& rootController() { return *mEntity->mRootModel->mAnimController; }
  // This is the first bone below the root. Looking at it as well as at the root shows that a clip
  // started on the root reaches down into the skeleton.
  cAnimationController& boneController() { return *child(mEntity->mRootModel, 0)->mAnimController; }
  void updateAt(uint32_t ms) {
    at(ms);
    mEntity->update();
  }

  int mKey = 0;
  // As a member of the derived fixture this is destroyed before the base fixture's mTemplate,
  // whose animation tracks the cloned skeleton shares.
  std::unique_ptr<cEntity> mEntity;
};

TEST_F(EntityClipTest, AnAnimationCrossFadesTheSkeletonIntoItsClipAndTimesItsEnd) {
  mEntity->setAnimation(7);
  EXPECT_EQ(mEntity->mCurrentAnimation, 7);
  EXPECT_EQ(mEntity->mCurrentClip, clip(7));
  EXPECT_EQ(mEntity->mClipDuration, 1000);
  EXPECT_EQ(mEntity->mForwardSpeed, 7.0f);
  EXPECT_EQ(rootController().mBlendClip, clip(7));
  EXPECT_EQ(boneController().mBlendClip, clip(7));
  EXPECT_EQ(boneController().mBlendDuration, 0.25f);
  // A restart would set the elapsed time back to 0, so the 500 shows that asking for the running
  // animation again leaves it alone.
  mEntity->mClipElapsed = 500;
  mEntity->setAnimation(7);  // the same animation: nothing
  EXPECT_EQ(mEntity->mClipElapsed, 500u);

  mEntity->setAnimation(2);
  // A looping clip started this way gets a fixed long duration instead of its own 2000 ms, so the
  // clip's end does not come up after each round.
  EXPECT_EQ(mEntity->mClipDuration, cEntity::kLoopingClipDuration);
  // An animation the class has no clip for leaves the one that plays.
  mEntity->setAnimation(99);
  // The requested id is remembered although no clip was found, so mCurrentAnimation and
  // mCurrentClip can disagree; the skeleton goes on blending to clip 2.
  EXPECT_EQ(mEntity->mCurrentAnimation, 99);
  EXPECT_EQ(mEntity->mCurrentClip, nullptr);
  EXPECT_EQ(mEntity->mClipDuration, cEntity::kLoopingClipDuration);
  EXPECT_EQ(rootController().mBlendClip, clip(2));
}

TEST_F(EntityClipTest, AChatEmoteStopsTheWalkerAndCrossFadesToTheClipAndAnUnknownClipChangesNothing) {
  at(5000);
  mEntity->mPosition = {10, 0, 20, 1};
  mEntity->mMoveTarget = {40, 0, 50, 1};
  mEntity->mWayPoints.push_back({25, 0, 35, 400});
  mEntity->mMoveDuration = 800;
  // The failing call comes first because a successful emote drops the movement. The target and the
  // default animation 2 must both survive it.
  EXPECT_FALSE(mEntity->playEmote(99));
  EXPECT_EQ(mEntity->mMoveTarget.a, 40.0f);
  EXPECT_EQ(mEntity->mCurrentAnimation, 2);

  mEntity->mClipElapsed = 300;
  ASSERT_TRUE(mEntity->playEmote(7));
  // The walker is stopped by making its present position both the start and the target of the
  // movement and by clearing the path. A later update then has nowhere to take it.
  EXPECT_EQ(mEntity->mMoveStart.a, 10.0f);
  EXPECT_EQ(mEntity->mMoveTarget.c, 20.0f);
  EXPECT_TRUE(mEntity->mWayPoints.empty());
  EXPECT_EQ(mEntity->mCurrentAnimation, 7);
  EXPECT_EQ(mEntity->mClipDuration, 1000);
  EXPECT_EQ(mEntity->mClipElapsed, 0u);
  EXPECT_EQ(mEntity->mLastUpdate, 5000u);
  EXPECT_EQ(boneController().mBlendClip, clip(7));
  EXPECT_EQ(boneController().mBlendDuration, 0.25f);
  updateAt(5500);
  EXPECT_EQ(mEntity->mPosition.a, 10.0f) << "it stays where it stood";
  ASSERT_TRUE(mEntity->playEmote(2));
  EXPECT_EQ(mEntity->mClipDuration, cEntity::kLoopingClipDuration);
}

TEST_F(EntityClipTest, AtTheEndOfAFadedInClipTheSkeletonFadesIntoItsJumpClip) {
  // This first update sets the entity's clock to 0, so the following updates count from there: 999
  // ms is one short of the clip's end and 1000 reaches it.
  updateAt(0);
  mEntity->setAnimation(7);
  updateAt(999);
  EXPECT_EQ(mEntity->mCurrentAnimation, 7);
  updateAt(1000);
  EXPECT_EQ(mEntity->mCurrentAnimation, 2);
  EXPECT_EQ(mEntity->mCurrentClip, clip(2));
  EXPECT_EQ(mEntity->mForwardSpeed, 2.0f);
  EXPECT_EQ(mEntity->mClipElapsed, 0u);
  // Entered by a jump, the looping clip is timed by its real length, 2 s from 0 to 2, unlike when
  // setAnimation() starts it.
  EXPECT_EQ(mEntity->mClipDuration, 2000);
  EXPECT_EQ(boneController().mBlendClip, clip(2));
  EXPECT_EQ(boneController().mBlendTime, 0.0f);  // frame 0
  // The idle clip ends on itself: nothing new starts.
  updateAt(3000);
  EXPECT_EQ(mEntity->mCurrentAnimation, 2);
  EXPECT_EQ(boneController().mBlendClip, clip(2));
}

TEST_F(EntityClipTest, AtTheEndOfAClipStartedWithoutAFadeTheJumpClipStartsAtItsFrame) {
  updateAt(0);
  // The clip is put on the tracks directly, without setAnimation() and so without a blend. The
  // entity's own animation id and times must then be set by hand, as the end of the clip is worked
  // out from them.
  mEntity->mRootModel->setTrackClip(27, mKey);
  mEntity->mCurrentAnimation = 27;
  mEntity->mClipDuration = 1000;
  mEntity->mClipElapsed = 0;
  updateAt(1000);
  EXPECT_EQ(mEntity->mCurrentAnimation, 2);
  // With no fade in progress the jump replaces mCurrentClip on the controllers, where the faded
  // case above changes mBlendClip.
  EXPECT_EQ(rootController().mCurrentClip, clip(2));
  EXPECT_EQ(boneController().mCurrentClip, clip(2));
  // Clip 27 names frame 15 of clip 2 as its entry; at 30 frames a second that is 15 / 30 = 0.5 s
  // into the clip.
  EXPECT_FLOAT_EQ(boneController().mCurrentTime, 0.5f);  // frame 15
  EXPECT_EQ(mEntity->mClipDuration, 2000);
}

TEST_F(EntityClipTest, AClipsVisualEffectReplacesTheAnimationNodeAndNoneRemovesIt) {
  holdParticleTemplates({"kivilcim"});
  mEntity->setAnimation(30);
  cSG_ParticleSystem* spark = mEntity->mAnimationSystem;
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->mKeep, 1);
  EXPECT_EQ(spark->mNoDistanceCull, 0);
  EXPECT_TRUE(kSceneManager.mRoots.contains(spark));
  mEntity->setAnimation(2);  // no effect of its own: the node stays
  EXPECT_EQ(mEntity->mAnimationSystem, spark);
  // The effect name "none" is an order to remove the node, while an empty name, as on clip 2,
  // leaves it in place.
  mEntity->setAnimation(31);
  EXPECT_EQ(mEntity->mAnimationSystem, nullptr);
  EXPECT_TRUE(kParticleSystems.empty());
}

// A clip's visual effect whose system cannot be made (here its template's frames need more memory than is
// left) is caught and logged; the entity goes on without the node. In a child process with little address
// space, and not under the sanitizers, whose allocators end the process instead of failing.
TEST_F(EntityClipTest, AnAnimationSystemThatCannotBeMadeIsCaughtAndLogged) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "The sanitizers' allocators end the process on a failed allocation instead of failing it";
#endif
  holdParticleTemplates({"kivilcim"});
  cParticleSystemTemplate& spark = kParticleSystemLibrary.mTemplates.at("kivilcim");
  Default_EmiterPolicy2::cWeightedSet set;
  set.mChance = 1.0f;
  set.mSet.mFPms = 100;
  // The shifts run left to right: 64 << 20 is 67,108,864 bytes, and >> 4 divides by 16 bytes a
  // frame, which gives 4,194,304 frames.
  set.mSet.mFrames.resize(size_t{64} << 20 >> 4);  // 64 MB of frames, copied into every system made
  spark.mTextureSets.push_back(std::move(set));
  const auto withLittleMemory = [this] {
    // The first number in statm is the size of the process's address space in pages, which is what
    // RLIMIT_AS limits.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    // The limit leaves 16 MB above what is already mapped: enough for small allocations and the
    // log, too little for the 64 MB copy of the frames.
    const rlim_t room = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{16} << 20);
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
    mLog.clear();
    mEntity->setAnimation(30);
    return mEntity->mAnimationSystem == nullptr && mEntity->mCurrentAnimation == 30 &&
           logged("Exception at createAnimationParticleSystem", kLogNetTrace);
  };
  // The limit is set only in the child that EXPECT_EXIT starts, so later tests keep their memory.
  // _Exit ends the child without running destructors or exit handlers, which might fail with so
  // little room.
  EXPECT_EXIT(std::_Exit(withLittleMemory() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// ---- movement

class EntityMoveTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    // Each way-point is x, y, z and the time in ms at which it is reached: along x during the
    // first second, then along z during the next.
    mEntity.mWayPoints = {{0, 0, 0, 0}, {10, 0, 0, 1000}, {10, 0, 10, 2000}};
    mEntity.mMoveDuration = 2000;
    mEntity.mMoveTarget = {10, 0, 10, 1};
    // Without a shadow type the update makes no shadow node, for which these tests hold no
    // template.
    mEntity.mShadowType.clear();
  }
  // The position when elapsed ms of the movement have passed (the clocks do not move).
  cVector3 positionAfter(uint32_t elapsed) {
    // The elapsed time is written directly and the clock stands still, so update() adds nothing to
    // it and the position belongs to exactly this time.
    mEntity.mMoveElapsed = elapsed;
    mEntity.update();
    return mEntity.getPosition();
  }
  cEntity mEntity;
};

TEST_F(EntityMoveTest, TheEntityLerpsAlongItsWayPointsTurningTowardEachStretchAndStandsAtTheTargetAfter) {
  cVector3 p = positionAfter(500);
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  EXPECT_EQ(mEntity.mTurning, 1);
  // The heading is 3 pi minus the angle of the stretch, atan2(dx, dz). Walking along +x that is 3
  // pi - pi / 2 = 2.5 pi; along +z the angle is 0 and the heading 3 pi.
  EXPECT_FLOAT_EQ(mEntity.mTargetYaw, 3.0f * std::numbers::pi_v<float> - std::atan2(10.0f, 0.0f));
  EXPECT_FLOAT_EQ(mEntity.mRootModel->mPosition.a, 5.0f);
  // Halfway between the way-points at 1000 and 2000 ms, z is half of 10 while x stays at 10.
  p = positionAfter(1500);
  EXPECT_FLOAT_EQ(p.x, 10.0f);
  EXPECT_FLOAT_EQ(p.z, 5.0f);
  EXPECT_FLOAT_EQ(mEntity.mTargetYaw, 3.0f * std::numbers::pi_v<float>);
  p = positionAfter(2000);
  EXPECT_FLOAT_EQ(p.z, 10.0f);
  mEntity.mMoveTarget = {3, 0, 3, 1};
  // A duration of 0 means that the movement is already over: the entity takes its target and the
  // old path is dropped.
  mEntity.mMoveDuration = 0;
  p = positionAfter(2000);
  EXPECT_FLOAT_EQ(p.x, 3.0f);
  EXPECT_TRUE(mEntity.mWayPoints.empty());
}

// Past its last way-point while the movement's time is not yet up, the entity waits at that way-point
// with its path kept, and takes the target when the time is up; it does not go back to the movement's start
// point with the path dropped, which would jump it back along the path it walked.
TEST_F(EntityMoveTest, PastTheLastWayPointBeforeTheTimeIsUpItWaitsThereNotAtTheStart) {
  mEntity.mMoveDuration = 3000;
  mEntity.mMoveStart = {0, 0, 0, 1};
  // Start, last way-point and target are 0, 10 and 12 on both axes, so the position shows which of
  // the three the entity chose.
  mEntity.mMoveTarget = {12, 0, 12, 1};
  // The times run from the first ms after the last way-point, at 2000, to the last ms before the
  // movement ends, at 3000.
  for (uint32_t elapsed : {2001u, 2500u, 2999u}) {
    SCOPED_TRACE(elapsed);
    const cVector3 p = positionAfter(elapsed);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.z, 10.0f);
    EXPECT_EQ(mEntity.mWayPoints.size(), 3u);
  }
  const cVector3 p = positionAfter(3000);
  EXPECT_FLOAT_EQ(p.x, 12.0f);
  EXPECT_FLOAT_EQ(p.z, 12.0f);
}

TEST_F(EntityMoveTest, TurningEndsOnceTheRootFacesTheWalkingDirection) {
  positionAfter(1500);  // walking along +z: heading 3 pi, that is pi
  int frames = 0;
  while (mEntity.mTurning && frames < 1000) {
    // Without a path the update gives no new heading, so from here on each frame only turns the
    // root toward the one already set. The bound of 1000 frames keeps a turn that does not end
    // from hanging the test.
    mEntity.mWayPoints.clear();
    mEntity.mMoveDuration = 0;
    mEntity.update();
    ++frames;
  }
  EXPECT_EQ(mEntity.mTurning, 0);
  EXPECT_LT(frames, 200);
  const float heading = mEntity.mRootModel->mRotation.toEulerAngles().first;
  // Headings of pi and -pi are the same direction and the Euler angle may come out as either, so
  // the sign is dropped.
  EXPECT_NEAR(std::fabs(heading), std::numbers::pi_v<float>, 2e-3);
}

// A heading the server sends may hold any number of whole turns: the root still comes to face it.
TEST_F(EntityMoveTest, TurnToAHeadingOfManyTurnsFacesItAndTheMovementKeepsIt) {
  mEntity.mWayPoints.clear();
  mEntity.mMoveDuration = 0;
  // The 4 pi are two whole turns on top of 1 radian, so the root must end at an angle of 1.0,
  // while the movement keeps the full value the caller gave.
  const float heading = 1.0f + 4.0f * std::numbers::pi_v<float>;
  mEntity.turnTo(heading);
  EXPECT_EQ(mEntity.mMoveStart.d, heading);
  EXPECT_EQ(mEntity.mMoveTarget.d, heading);
  int frames = 0;
  for (; mEntity.mTurning && frames < 1000; ++frames) mEntity.update();
  EXPECT_EQ(mEntity.mTurning, 0);
  EXPECT_NEAR(mEntity.mRootModel->mRotation.toEulerAngles().first, 1.0f, 2e-3);
}

// ---- life

// Energy again: a monster or object shows its body and forgets its death; a character's body is not its own
// to show here.
TEST_F(EntityTest, ReviveShowsAMonstersBodyAndLeavesACharacterAsItIs) {
  struct cCase {
    const char* name;
    int typeCode;
    uint8_t visible;
    // Every body starts hidden with a time of death of 500. Codes 8 and 10 come back visible with
    // the time at 0; code 7, just below, keeps both as they were.
    uint32_t timeOfDeath;
  } const cases[] = {{"a wolf", 10, 1, 0}, {"an object", 8, 1, 0}, {"a character", 7, 0, 500}};
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.name);
    cEntity entity;
    entity.buildBodyModel(mBodyMesh.get());
    entity.mBodyModel->mVisible = 0;
    entity.mTypeCode = c.typeCode;
    entity.mTimeOfDeath = 500;
    entity.revive();
    EXPECT_EQ(entity.mBodyModel->mVisible, c.visible);
    EXPECT_EQ(entity.mTimeOfDeath, c.timeOfDeath);
  }
}

// ---- texts

TEST_F(EntityTest, NewFloatingTextsStackALineBelowAndGoAfterTwoSeconds) {
  startDevice();
  const std::filesystem::path fonts = mDir.path() / "base" / "fonts";
  std::filesystem::create_directories(fonts);
  // Line heights are measured from real fonts, so the DejaVu faces are put under the names
  // verdana.ttf and verdanab.ttf before init() is called.
  std::filesystem::copy_file(std::filesystem::path(ZENTHARA_FONT_DIR) / "DejaVuSans.ttf",
                             fonts / "verdana.ttf");
  std::filesystem::copy_file(std::filesystem::path(ZENTHARA_FONT_DIR) / "DejaVuSans-Bold.ttf",
                             fonts / "verdanab.ttf");
  ASSERT_TRUE(kFontManager.init());
  cEntity entity;
  at(1000);
  entity.addFloatingText(0xFFFFFFFF, L"%d", 12);
  at(1100);
  entity.addFloatingText(0xFFFFFFFF, L"%d", 34);
  entity.addFloatingText(0xFFFFFFFF, L"%d", 56);
  // Each new text one of its lines (and 2 pixels) below the newest.
  const float second = entity.mFloatingTexts[1].mHeight, third = entity.mFloatingTexts[2].mHeight;
  ASSERT_GT(second, 2.0f);
  EXPECT_EQ(entity.mFloatingTexts[0].mOffset, 0.0f);
  EXPECT_FLOAT_EQ(entity.mFloatingTexts[1].mOffset, -(second + 2.0f));
  // Offsets add up: the third text lies below the second by its own height and 2 pixels, and the
  // second already lies below the first.
  EXPECT_FLOAT_EQ(entity.mFloatingTexts[2].mOffset, -(second + 2.0f) - (third + 2.0f));
  // The first text was added at 1000. At 3000 exactly 2000 ms have passed and it stays; at 3001 it
  // goes. The two from 1100 go the same way at 3101.
  at(3000);
  entity.expireFloatingTexts();
  EXPECT_EQ(entity.mFloatingTexts.size(), 3u);
  at(3001);
  entity.expireFloatingTexts();
  EXPECT_EQ(entity.mFloatingTexts.size(), 2u);
  at(3101);
  entity.expireFloatingTexts();
  EXPECT_TRUE(entity.mFloatingTexts.empty());

  // The text is at most 1024 characters; drawn, it rises by 0.05 x fps every frame.
  entity.addFloatingText(0xFFFFFFFF, L"%ls", std::wstring(3000, L'x').c_str());
  EXPECT_EQ(entity.mFloatingTexts.back().mText.size(), cEntity::kMaxFloatingTextLength);
  entity.mBodyModel = new cModel;
  entity.drawFloatingTexts();
  // The list was empty, so the text started at offset 0; one frame at 60 fps raises it by 0.05 x
  // 60 = 3.
  EXPECT_FLOAT_EQ(entity.mFloatingTexts.back().mOffset, 3.0f);
  EXPECT_GT(kScreenBatch.mCommandCount, 0u);
  // The queued text is drawn out before the font manager shuts down.
  kScreenBatch.flush();
  kFontManager.shutdown();
}

struct cChangeCase {
  const char* what;
  int id;
  float change;
  int who;  // 0 the player, 1 a hostile entity, 2 a neutral one, 3 a group member
  float level;
  const wchar_t* text;  // null: nothing shown
  uint32_t colour;
};

TEST_F(EntityTest, AttributeChangesShowForThePlayerTheGroupAndAHostilesEnergy) {
  fillAttributeDisplayTable();
  // The amount is shown as a whole number, so 120.4 reads +120. Money gains disappear from level
  // 49 on. The same loss of 20 energy has one colour on the player and another on a hostile
  // entity.
  const cChangeCase cases[] = {
      {"money rise", ATTR_MONEY, 120.4f, 0, 10, L"+120 para", 0xFFFFFFFF},
      {"money at level 49", ATTR_MONEY, 120.0f, 0, 49, nullptr, 0},
      {"money at level 48", ATTR_MONEY, 120.0f, 0, 48, L"+120 para", 0xFFFFFFFF},
      {"the player's energy falls", ATTR_ENERGY, -20.0f, 0, 1, L"-20 enerji", 0xFFFF0000},
      {"a hostile's energy falls", ATTR_ENERGY, -20.0f, 1, 1, L"-20 enerji", 0xFFEEEE00},
      {"a hostile's energy rises", ATTR_ENERGY, 5.0f, 1, 1, L"+5 enerji", 0xFF22FF22},
      {"a hostile's experience", ATTR_EXPERIENCE, 50.0f, 1, 1, nullptr, 0},
      {"a neutral's energy", ATTR_ENERGY, -20.0f, 2, 1, nullptr, 0},
      {"a group member's power", ATTR_POWER, 3.0f, 3, 1, L"+3 kudret", 0xFF0000FF},
      {"fame falls", ATTR_FAME, -1.0f, 0, 1, L"-1 şan", 0xFFFFEE00},
      {"an attribute without a name", ATTR_STRENGTH, 1.0f, 0, 1, nullptr, 0},
  };
  // The player's 0x2000 makes an entity that has the same flag hostile and one without flags
  // neutral. The member is told apart by its entry in mGroupMembers.
  cEntity* player = makePlayer(0x2000);
  cEntity hostile, neutral, member;
  hostile.mFlags = 0x2000;
  member.mFlags = 0x2000 | 0x10000;
  kGame.mGroupMembers = {&member};
  for (const cChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    cEntity* target = c.who == 0 ? player : c.who == 1 ? &hostile : c.who == 2 ? &neutral : &member;
    // The same four entities serve all cases, so texts left from an earlier case would spoil the
    // count.
    target->mFloatingTexts.clear();
    target->setBaseAttribute(ATTR_LEVEL, c.level);
    target->showAttributeChange(c.id, c.change);
    if (!c.text) {
      EXPECT_TRUE(target->mFloatingTexts.empty());
      continue;
    }
    ASSERT_EQ(target->mFloatingTexts.size(), 1u);
    EXPECT_EQ(target->mFloatingTexts[0].mText, c.text);
    EXPECT_EQ(target->mFloatingTexts[0].mColour, c.colour);
  }
}

// ---- status effects

struct cIconCase {
  int typeCode;
  int skill;
  int cell;
};

TEST_F(EntityTest, StatusIconCellsByCasterAndSkillWithTheSkillTableOfTheCastersClass) {
  kSkillWindow.mSkills[2][3].mIcon = 77;
  kSkillWindow.mSkills[0][3].mIcon = 55;
  kSkillWindow.mSkills[2][11].mIcon = 66;
  // The last rows read the skill table: codes 6 and 7 use row 2, code 2 uses row 0. The skill id
  // is brought into a range of 15, so 18 becomes 18 - 15 = 3 and -4 becomes -4 + 15 = 11. Codes 1,
  // 0 and -1 have no row and get cell 8.
  const cIconCase cases[] = {
      {2, 45, 109},   {300, 63, 30},  {7, 64, 46},   {400, 65, 8},   {290, 61, 313},
      {459, 61, 313}, {379, 61, 5},   {471, 61, 41}, {524, 61, 36},  {300, 61, 209},
      {460, 62, 7},   {463, 62, 1},   {300, 62, 8},  {523, 79, 211}, {520, 79, 8},
      {300, 53, 213}, {300, 83, 364}, {300, 10, 8},  {7, 3, 77},     {6, 18, 77},
      {2, 3, 55},     {6, -4, 66},    {1, 3, 8},     {-1, 3, 8},     {0, 3, 8},
  };
  for (const cIconCase& c : cases)
    EXPECT_EQ(statusIconCell(c.typeCode, c.skill), c.cell) << c.typeCode << " " << c.skill;
  // Cells are 32 pixels wide. Up to 271 there are 16 in a row: 271 = 16 x 16 + 15 gives x 15 x 32
  // = 480 and y 16 x 32 = 512. From 272 a second block starts at (320, 768) with 22 in a row: 313
  // - 272 = 41 is row 1, column 19, so x is 320 + 19 x 32 = 928 and y is 800.
  struct {
    int cell;
    float x, y;
  } const origins[] = {{313, 928, 800}, {15, 480, 0},    {16, 0, 32},
                       {271, 480, 512}, {272, 320, 768}, {293, 992, 768}};
  for (const auto& o : origins) {
    // Neither output can be -1 for a real cell, so an output that was not written shows up.
    float x = -1, y = -1;
    statusIconOrigin(o.cell, x, y);
    EXPECT_EQ(x, o.x) << o.cell;
    EXPECT_EQ(y, o.y) << o.cell;
  }
}

TEST_F(EntityTest, StatusEffectsGetAnIconWindowOnlyWithAnIconAndSkill41OncePerSource) {
  kSkillWindow.mSkills[0][1].mHasIcon = 1;
  kSkillWindow.mSkills[0][1].mName = L"Kalkan";
  // The bar splits the detail into tooltip lines, which with the name before them make three.
  kSkillWindow.mSkills[0][1].mDetail = L"Korur|10 saniye";
  cEntity entity, caster, other;
  entity.addStatusEffect(2, &caster, 16, 5000, 0);  // class 0, skill 1: has an icon
  entity.addStatusEffect(2, &caster, 17, 5000, 0);  // skill 2: none
  entity.addStatusEffect(300, &caster, 41, 5000, 0);
  entity.addStatusEffect(300, &caster, 41, 6000, 0);
  entity.addStatusEffect(300, &other, 41, 7000, 9);
  // The three are the shield and one skill 41 effect for each of the two sources; the caster's
  // second call adds no further entry. Skill 17 maps to skill 2, which has no icon, and leaves
  // nothing.
  ASSERT_EQ(entity.mStatusEffects.size(), 3u);
  const cStatusEffect& shield = entity.mStatusEffects.front();
  EXPECT_EQ(shield.mIconWindow->mRect.right, 20.0f);
  EXPECT_EQ(shield.mIconWindow->mRect.bottom, 20.0f);
  ASSERT_EQ(shield.mIconWindow->mTooltipLines.size(), 3u);
  EXPECT_EQ(shield.mIconWindow->mTooltipLines[0].mText, L"Kalkan");
  EXPECT_EQ(shield.mIconWindow->mTooltipLines[2].mText, L"10 saniye");
  EXPECT_EQ(entity.findStatusEffect(&other, 41).mValue, 9);
  // A search that finds nothing still gives an effect to read, one with a null icon window, so
  // callers test that field.
  EXPECT_EQ(entity.findStatusEffect(&other, 42).mIconWindow, nullptr);
  entity.removeStatusEffect(&caster, 41);
  EXPECT_EQ(entity.mStatusEffects.size(), 2u);
  // At the clock's 6001 the effect that ended at 5000 goes, the one until 7000 stays.
  at(6001);
  entity.mShadowType.clear();
  entity.update();
  ASSERT_EQ(entity.mStatusEffects.size(), 1u);
  EXPECT_EQ(entity.mStatusEffects.front().mSource, &other);
}

TEST_F(EntityTest, BagItemsInTheFirstTwoCellsAreFoundByClassUid) {
  cEntity entity;
  cItem first, later;
  first.mSlot = 14;
  first.mUid = 100;
  later.mSlot = 15;
  later.mUid = 200;
  // The item in slot 15 is first in the list, so the result must come from the slot number and not
  // from the position in the list.
  entity.mBagItems = {&later, &first};
  EXPECT_TRUE(hasItemInFirstBagCells(entity, 100));
  EXPECT_FALSE(hasItemInFirstBagCells(entity, 200));
  // The items are declared after the entity and so destroyed before it; emptying the list leaves
  // the entity no pointers to them.
  entity.mBagItems.clear();
}

// ---- particle nodes

TEST_F(EntityTest, TheShadowAndEffectNodesAreMadeOnceKeptAndFollowTheEntity) {
  holdParticleTemplates({"golge", "aura", "GroundHilite"});
  std::unique_ptr<cEntity> entity = skeletonEntity();
  entity->mEffectType = "aura";
  entity->mMoveTarget = {4, 1, 6, 1};
  // The effect is raised by a tenth of the root bone's key: 20 gives 2, on top of the entity's
  // height of 1. The shadow stays on the ground at 1.
  child(entity->mRootModel, 0)->mAnimController->mCurrentKey.mPosition.y = 20.0f;
  entity->update();
  entity->update();
  ASSERT_NE(entity->mShadowSystem, nullptr);
  ASSERT_NE(entity->mEffectSystem, nullptr);
  EXPECT_EQ(kParticleSystems.size(), 2u) << "the second update makes no new node";
  EXPECT_EQ(entity->mShadowSystem->mKeep, 1);
  EXPECT_EQ(entity->mShadowSystem->mNoDistanceCull, 1);
  EXPECT_EQ(entity->mEffectSystem->mNoDistanceCull, 0);
  EXPECT_TRUE(kSceneManager.mRoots.contains(entity->mShadowSystem));
  EXPECT_EQ(entity->mShadowSystem->mPosition.b, 1.0f);
  EXPECT_FLOAT_EQ(entity->mEffectSystem->mPosition.b, 1.0f + 2.0f);  // raised by the root bone's key
  entity->setHighlightEffect(true, 1, 0.5f, 0, 1, "GroundHilite");
  ASSERT_NE(entity->mHighlightSystem, nullptr);
  // The pointer is kept across the next call on purpose of the check at the end: the new colour
  // must appear in this same system, which holds only if the node was not made again.
  const cParticleSystem* highlight = entity->mHighlightSystem->mSystem;
  // Both ends of the start colour range get the same value, so the particles start in one colour
  // instead of a mix.
  for (const cVector4& end :
       {highlight->mEmitter.mStartColourRange.mMin, highlight->mEmitter.mStartColourRange.mMax})
    EXPECT_EQ(std::vector<float>({end.a, end.b, end.c, end.d}), std::vector<float>({1.0f, 0.5f, 0.0f, 1.0f}));
  entity->setHighlightEffect(true, 0, 0, 1, 1, "GroundHilite");
  EXPECT_EQ(kParticleSystems.size(), 3u) << "a shown highlight takes the new colour, no new node";
  EXPECT_EQ(highlight->mEmitter.mStartColourRange.mMax.c, 1.0f);
  entity->setHighlightEffect(false, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(entity->mHighlightSystem, nullptr);
  // The entity takes its particle nodes with it, from the list of systems and from the scene's
  // roots alike.
  entity.reset();
  EXPECT_TRUE(kParticleSystems.empty());
  EXPECT_TRUE(kSceneManager.mRoots.empty());
}

TEST_F(EntityTest, AnEntityWithAnEffectButNoSkeletonKeepsItsEffectOnTheGround) {
  holdParticleTemplates({"aura"});
  cEntity entity;
  entity.mEffectType = "aura";
  // A shadow type of "none" makes no node, so no shadow template has to be held here.
  entity.mShadowType = "none";
  entity.mMoveTarget = {1, 2, 3, 1};
  entity.update();
  ASSERT_NE(entity.mEffectSystem, nullptr);
  EXPECT_EQ(entity.mShadowSystem, nullptr);
  // With no root bone there is no key to raise the effect, and it stays at the entity's own height
  // of 2.
  EXPECT_EQ(entity.mEffectSystem->mPosition.b, 2.0f);
}

}  // namespace
