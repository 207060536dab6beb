// The scene manager's entities: made from a class record, a skeleton template and a body mesh, found,
// removed, updated and dressed when near the player, and cleared except the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "actor_fixture.h"
#include "gamewindows/items/equipment.h"
#include "gamewindows/items/item.h"

namespace {

// Takes entities through the scene manager's life cycle: creation, lookup, update, dressing,
// removal and clearing. SetUp() prepares one class record and one class model per test. create()
// hands the model's skeleton child and mesh to the manager, then applies the record, so its names
// can be read from the entity afterwards. The tests set the clock with at(), run update() and read
// the entity and the global lists of roots and particle systems.
class EntitySceneTest : public cActorTest {
 protected:
  void SetUp() override {
    cActorTest::SetUp();
    // The update makes shadow and effect nodes from templates looked up by name, so both names the
    // class record gives must be held here.
    holdParticleTemplates({"golge_buyuk", "aura"});
    mClass.mShadowType = "golge_buyuk";
    mClass.mEffectType = "aura";
    mClass.mDetail = "Bir asker";
    mClass.mModelVariantId = cThisPlatform::stringCrc("erkek1");
    // The class model: its mesh, with the skeleton whose weights skin it as its first child.
    mClassModel.reset(mesh("erkek", 6, 2, true));
    cBone* skeleton = humanoidTemplate();
    mClassModel->addChild(skeleton);
    // Vertex 5 is the last of the mesh's six, tied wholly to this bone by a weight of 1.0. The
    // first test looks for this single weight on the new entity's own skeleton.
    const cBoneWeight onPelvis = {5, 1.0f, {0, 1, 0}, {0, 0, 0}};
    dynamic_cast<cBone*>(skeleton->mChildren[1])->appendWeights(&onPelvis, 1);
  }
  cEntity* create(const char* name, int typeCode, bool withBody = true) {
    cModel* skeleton = mClassModel->mChildren[0];
    // The height passed is 5, but a new entity is set on the ground, so the first test expects its
    // root at height 0.
    cEntity* entity = kSceneManager.createEntity(skeleton, withBody ? mClassModel.get() : nullptr,
                                                 {10.0f, 5.0f, -4.0f}, name, typeCode);
    applyClassRecord(entity, &mClass);
    return entity;
  }
  cItem mClass;
  std::unique_ptr<cModel> mClassModel;
};

TEST_F(EntitySceneTest, ANewEntityHasTheClassesKindsABodySkinnedByItsOwnSkeletonAndStandsWhereItWasMade) {
  at(4000);
  cEntity* entity = create("asker", 3);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(kSceneManager.findEntity(cThisPlatform::stringCrc("asker")), entity);
  EXPECT_EQ(entity->mTypeCode, 3);
  EXPECT_EQ(entity->mShadowType, "golge_buyuk");
  EXPECT_EQ(entity->mEffectType, "aura");
  EXPECT_EQ(entity->mDetail, "Bir asker");
  EXPECT_EQ(entity->mAnimModelKey, static_cast<int>(cThisPlatform::stringCrc("erkek1")));
  cModel* body = entity->mBodyModel;
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->mVertexBuffer->getCount(), 6u);
  EXPECT_EQ(body->mHiliteColour.x, 1.0f);
  EXPECT_EQ(body->mHiliteColour.y, 0.0f);
  EXPECT_EQ(body->mPickEntity, entity);
  EXPECT_EQ(body->mPositionSource, entity->mRootModel);
  // The skeleton is the entity's own, with the class skin's weights.
  cModel* rootBone = entity->mRootModel->mChildren.at(0);
  EXPECT_NE(rootBone, mClassModel->mChildren[0]);
  EXPECT_EQ(dynamic_cast<cBone*>(rootBone->mChildren.at(1))->mWeights.size(), 1u);
  EXPECT_EQ(entity->mRootModel->mPosition.a, 10.0f);
  EXPECT_EQ(entity->mRootModel->mPosition.b, 0.0f);  // the ground of the zone grid, none loaded
  EXPECT_EQ(entity->mRootModel->mPosition.c, -4.0f);

  at(5000);
  kSceneManager.update();
  EXPECT_EQ(entity->getPosition().x, 10.0f);
  EXPECT_EQ(entity->getPosition().z, -4.0f);
  EXPECT_EQ(entity->mMoveElapsed, 1000u);  // its clocks started when it was made
}

TEST_F(EntitySceneTest, AnEntityWithoutABodyMeshHasNoBodyAndStillUpdates) {
  cEntity* entity = create("hayalet", 300, false);
  EXPECT_EQ(entity->mBodyModel, nullptr);
  EXPECT_FALSE(entity->mRootModel->mChildren.empty());
  at(100);
  kSceneManager.update();
  kSceneManager.prepare();
  EXPECT_NE(entity->mEffectSystem, nullptr);
}

TEST_F(EntitySceneTest, RemovingFindsTheEntityOnceAndLeavesItToTheCaller) {
  cEntity* entity = create("asker", 300);
  cEntity stranger;
  EXPECT_FALSE(kSceneManager.removeEntity(&stranger));
  EXPECT_EQ(kSceneManager.mEntities.size(), 1u);
  // Removal must also drop a target that points at the entity's body, or the game would go on
  // aiming at something that has left the scene.
  kGame.mTargetModel = entity->mBodyModel;
  EXPECT_TRUE(kSceneManager.removeEntity(entity));
  EXPECT_EQ(kGame.mTargetModel, nullptr);
  EXPECT_FALSE(kSceneManager.removeEntity(entity));
  EXPECT_EQ(kSceneManager.findEntity(entity->mId), nullptr);
  delete entity;
}

TEST_F(EntitySceneTest, ACharacterWaitingForItsClothesIsDressedOnceItComesNearThePlayer) {
  cEntity* player = create("oyuncu", 3);
  kGame.mPlayer = player;
  cEntity* near = create("yakin", 2);
  cEntity* far = create("uzak", 2);
  cEntity* monster = create("kurt", 300);
  for (cEntity* entity : {player, near, far, monster}) entity->mDressPending = 1;
  // Without way-points the update puts the entity at its move target. The player stands at x 10
  // and this target at 10 + range + 1, one unit beyond the view range.
  far->mMoveTarget = {10.0f + kSceneManager.mViewRange + 1.0f, 0.0f, -4.0f, 1.0f};
  kSceneManager.update();
  EXPECT_EQ(near->mDressPending, 0);
  EXPECT_EQ(far->mDressPending, 1);
  // The wolf stands where the player does, so distance does not hold it back; its type code 300
  // does, while code 2 is dressed.
  EXPECT_EQ(monster->mDressPending, 1);
  EXPECT_EQ(player->mDressPending, 1);
}

TEST_F(EntitySceneTest, ClearingKeepsThePlayerWithItsModelsAndDeletesEveryOtherEntity) {
  cEntity* player = create("oyuncu", 3);
  kGame.mPlayer = player;
  for (const char* name : {"bir", "iki"}) create(name, 300);
  for (cEntity* entity : kSceneManager.mEntities) {
    kSceneManager.addModel(entity->mRootModel);
    kSceneManager.addModel(entity->mBodyModel);
  }
  kSceneManager.update();  // the attached particle nodes
  ASSERT_NE(player->mShadowSystem, nullptr);
  // Three entities with a shadow and an effect node each give 3 x 2 = 6 systems; after clear() the
  // player's two are left.
  EXPECT_EQ(kParticleSystems.size(), 6u);
  kSceneManager.clear();
  ASSERT_EQ(kSceneManager.mEntities.size(), 1u);
  EXPECT_EQ(kSceneManager.mEntities[0], player);
  EXPECT_EQ(kSceneManager.mRoots.size(), 4u);
  for (cModel* model :
       {static_cast<cModel*>(player->mRootModel), player->mBodyModel,
        static_cast<cModel*>(player->mShadowSystem), static_cast<cModel*>(player->mEffectSystem)})
    EXPECT_TRUE(kSceneManager.mRoots.contains(model));
  EXPECT_EQ(kParticleSystems.size(), 2u);
}

}  // namespace
