// Bones: the skinning of a two-bone strip against positions worked out by hand, the frames it runs on, the
// cloned skeletons of entities, the binding of item skins, and the template pool.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actor_fixture.h"
#include "scene/graph/skin_plan.h"

namespace {

cBoneWeight weight(uint32_t vertex, float w, cVector3 position) {
  return {vertex, w, {position.x, position.y, position.z}, {0, 0, 0}};
}

void expectAt(const cModelVertex& vertex, cVector3 expected) {
  EXPECT_NEAR(vertex.mPosition.x, expected.x, 1e-5);
  EXPECT_NEAR(vertex.mPosition.y, expected.y, 1e-5);
  EXPECT_NEAR(vertex.mPosition.z, expected.z, 1e-5);
}

// A three-vertex strip skinned by bone A (at x = 1) and its child B (2 up, turned 90 degrees about y) under a
// root bone; the world matrices are then A = T(1, 0, 0) and B = R(90) T(1, 2, 0), where R(90) takes local z
// to -x and local x to +z.
class SkinningTest : public cActorTest {
 protected:
  void SetUp() override {
    cActorTest::SetUp();
    mOwner.mVertexBuffer->allocate(4);
    mOwner.mUpdateInterval = 3;
    mRootBone = bone("root", &mRoot, &mOwner);
    mRootBone->mFirstBone = 1;
    mA = bone("a", mRootBone, &mOwner);
    mB = bone("b", mA, &mOwner);
    mA->setTrack(track({key(0.0f, {1, 0, 0})}));
    mB->setTrack(track({key(0.0f, {0, 2, 0}, cQuaternion::fromAxisAngle({0, 1, 0}, 1.5707964f))}));
    const cBoneWeight onA[] = {weight(0, 1.0f, {0, 0, 0}), weight(1, 0.5f, {1, 0, 0}),
                               weight(2, 0.0f, {100, 100, 100})};
    const cBoneWeight onB[] = {weight(1, 0.5f, {1, 0, 0}), weight(2, 1.0f, {0, 0, 1})};
    mA->appendWeights(onA, 3);
    mB->appendWeights(onB, 2);
  }
  void TearDown() override {
    delete mRootBone;
    cActorTest::TearDown();
  }
  cModelVertex* vertices() { return mOwner.mVertexBuffer->modelVertices(); }
  // One frame of the skeleton: transforms, then skinning.
  void frame(uint32_t number) {
    kTimer.mFrameCount = number;
    mRoot.updateTransform();
    mRoot.prepareToRender(0);
  }
  void scatter() {
    for (int i = 0; i < 4; ++i) {
      vertices()[i].mPosition = {7, 7, 7};
      vertices()[i].mNormal = vertices()[i].mTangent = {1, 1, 1};
    }
  }

  cModel mOwner;
  cPlaceholder mRoot;  // stands for the entity's root; never deletes the skeleton
  cBone* mRootBone = nullptr;
  cBone* mA = nullptr;
  cBone* mB = nullptr;
};

TEST_F(SkinningTest, WeightedBonePositionsAddUpAfterTheRootBoneZeroedTheOwner) {
  scatter();
  frame(3);
  expectAt(vertices()[0], {1, 0, 0});
  expectAt(vertices()[1], {0.5f * 2 + 0.5f * 1, 0.5f * 0 + 0.5f * 2, 0.5f * 0 + 0.5f * 1});
  expectAt(vertices()[2], {0, 2, 0});  // the weight-0 record at (100, 100, 100) added nothing
  expectAt(vertices()[3], {0, 0, 0});  // no weights: only zeroed, normal and tangent too
  EXPECT_EQ(vertices()[3].mNormal.x, 0.0f);
  EXPECT_EQ(vertices()[3].mTangent.y, 0.0f);
  EXPECT_EQ(mOwner.mSkinned, 1);
}

TEST_F(SkinningTest, AnInvisibleOwnerIsSkinnedOnlyOnceAndAVisibleOneOnMultiplesOfItsInterval) {
  ASSERT_EQ(mOwner.mVisible, 0);
  frame(3);  // invisible, but the owner's first skinning: every bone of the skeleton takes part
  expectAt(vertices()[2], {0, 2, 0});
  scatter();
  frame(6);
  expectAt(vertices()[0], {7, 7, 7});
  mOwner.mVisible = 1;
  frame(7);
  expectAt(vertices()[0], {7, 7, 7});
  frame(9);
  expectAt(vertices()[0], {1, 0, 0});
  expectAt(vertices()[2], {0, 2, 0});
}

TEST_F(SkinningTest, WeightsOfVerticesTheOwnerDoesNotHaveAreLeftOut) {
  const cBoneWeight beyond[] = {weight(4, 1.0f, {1, 1, 1}), weight(0xFFFFFFFF, 1.0f, {1, 1, 1})};
  mA->appendWeights(beyond, 2);
  frame(3);
  expectAt(vertices()[0], {1, 0, 0});
  expectAt(vertices()[3], {0, 0, 0});
}

TEST_F(SkinningTest, BonesKeepTheirMatricesBetweenMultiplesOfTheOwnersInterval) {
  frame(3);
  mA->setTrack(track({key(0.0f, {5, 0, 0})}));
  frame(4);
  EXPECT_EQ(mA->mWorld.m[12], 1.0f);
  frame(6);
  EXPECT_EQ(mA->mWorld.m[12], 5.0f);
  EXPECT_EQ(mB->mWorld.m[12], 5.0f);
}

// A mesh of six vertices on the strip's bones, turning: a triangle that moves with B alone, one across A and
// B, one with the unweighted vertex 3, and vertex 5 a seam copy of vertex 4. Frame after frame, skinned or
// (between multiples of the interval) not, with a triangle and a weight added on the way, the owner's
// positions are the bones' weighted sums and its normals and tangents the sums the triangle rule gives from
// the positions as they stand, also when the owner is prepared before its skeleton, from the positions of
// the last frame's skinning.
TEST_F(SkinningTest, TheOwnersPositionsNormalsAndTangentsAreTheSumsOfTheirRules) {
  kSceneManager.mVisibilityChecksOff = 1;
  mOwner.mDynamic = 1;
  cVertexBuffer& list = *mOwner.mVertexBuffer;
  list.allocate(6);
  for (int i = 0; i < 6; ++i) {
    vertices()[i].mTexCoord0[0] = 0.1f * static_cast<float>(i);
    vertices()[i].mTexCoord0[1] = 0.05f * static_cast<float>(i * i);
  }
  list.mPositionSources = {0, 1, 2, 3, 4, 4};
  list.mNormalSources = {0, 1, 2, 3, 4, 5};
  mOwner.mIndexBuffer->mIndices = {2, 4, 5, 0, 1, 2, 3, 4, 5};
  mOwner.mIndexBuffer->mCount = 9;
  const cBoneWeight onB[] = {weight(4, 1.0f, {1, 0, 2}), weight(5, 1.0f, {0, 1, 2})};
  mB->appendWeights(onB, 2);
  mB->setTrack(
      track({key(0.0f, {0, 2, 0}), key(1.0f, {0, 2, 0}, cQuaternion::fromAxisAngle({0, 1, 0}, 1.5f))}));

  const auto step = [&](uint32_t number, bool ownerFirst = false) {
    at(100 * number);
    kTimer.mFrameCount = number;
    mRoot.updateTransform();
    if (!ownerFirst) mRoot.prepareToRender(0);
    if (!ownerFirst && number % mOwner.mUpdateInterval == 0) expectSkinnedPositions(mOwner, *mRootBone);
    const std::vector<cModelVertex> skinned = vertexCopy(mOwner);
    mOwner.prepareToRender(0);
    expectTriangleSums(mOwner, skinned);
    if (ownerFirst) mRoot.prepareToRender(0);
  };
  for (uint32_t number = 1; number <= 4; ++number) step(number);
  ASSERT_NE(mOwner.skinPlan(), nullptr);
  EXPECT_TRUE(mOwner.skinPlan()->skinnedByRoot());
  EXPECT_EQ(mOwner.skinPlan()->rigidVertexCount(), 3u) << "the corners of the triangle that moves with B";
  // Between multiples of the interval nothing is skinned, and the sums are added again to the last ones.
  mOwner.mUpdateInterval = 3;
  step(5);
  mOwner.mIndexBuffer->mIndices.insert(mOwner.mIndexBuffer->mIndices.end(), {4, 2, 0});
  mOwner.mIndexBuffer->mCount = 12;
  step(6);
  step(7);
  const cBoneWeight onA = weight(3, 1.0f, {0, 0, 3});
  mA->appendWeights(&onA, 1);
  step(8);
  step(9);
  step(10, true);
  step(11, true);
}

// ---- entity skeletons

class SkeletonTest : public cActorTest {};

TEST_F(SkeletonTest, AClonedSkeletonKeepsTheTemplatesOrderNamesAndTracksWithIdsByDepth) {
  std::unique_ptr<cBone> root(bone("root", nullptr));
  root->mFirstBone = 1;
  cBone* a = bone("a", root.get());
  bone("a1", a);
  bone("b", root.get());
  a->setTrack(track({key(0.0f, {1, 0, 0}), key(1.0f, {2, 0, 0})}));
  cEntity entity;
  cModel* body = mesh("body", 3, 1);
  entity.mBodyModel = body;
  cloneSkeleton(&entity, root.get());

  EXPECT_EQ(body->mPositionSource, entity.mRootModel);
  EXPECT_EQ(entity.mRootModel->mOwnerEntity, &entity);
  ASSERT_EQ(entity.mRootModel->mChildren.size(), 1u);
  auto* clone = dynamic_cast<cBone*>(entity.mRootModel->mChildren[0]);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->mName, "root");
  EXPECT_EQ(clone->mNodeId, 39);
  EXPECT_EQ(clone->mFirstBone, 1);
  EXPECT_EQ(clone->mMeshSource, body);
  EXPECT_TRUE(clone->mWeights.empty());
  ASSERT_EQ(clone->mChildren.size(), 2u);
  cModel* ca = clone->mChildren[0];
  EXPECT_EQ(ca->mName, "a");
  EXPECT_EQ(ca->mNodeId, 40);
  EXPECT_EQ(ca->mTrack, a->mTrack);
  EXPECT_EQ(clone->mChildren[1]->mName, "b");
  EXPECT_EQ(clone->mChildren[1]->mNodeId, 40);
  ASSERT_EQ(ca->mChildren.size(), 1u);
  EXPECT_EQ(ca->mChildren[0]->mName, "a1");
  EXPECT_EQ(ca->mChildren[0]->mNodeId, 41);
  EXPECT_EQ(dynamic_cast<cBone*>(ca)->mFirstBone, 0);
}

TEST_F(SkeletonTest, AnItemSkinOfAnotherBoneCountIsRefusedWithTheWarningAndAMatchingOneIsOffset) {
  cEntity entity;
  entity.mBodyModel = mesh("body", 8, 1);
  std::unique_ptr<cBone> entityTemplate(humanoidTemplate());
  cloneSkeleton(&entity, entityTemplate.get());
  std::unique_ptr<cBone> armour(humanoidTemplate());
  armour->setName("zirh");
  const cBoneWeight onSpine[] = {weight(0, 1.0f, {1, 2, 3}), weight(2, 0.5f, {0, 1, 0})};
  cBone* spine = dynamic_cast<cBone*>(armour->mChildren[1]->mChildren[0]);
  spine->appendWeights(onSpine, 2);

  // One bone more on the item, plus a held item under the hand, which is not a bone.
  bone("tail", armour.get());
  armour->mChildren[0]->addChild(mesh("kilic", 3, 1));
  EXPECT_EQ(attachSkin(&entity, armour.get(), 5), 0);
  const int warning = lineEnding("UYARI: kemik sayısı uyuşmazlığı! (zirh.22 != root.21)");
  ASSERT_GE(warning, 0) << dumpLog();
  EXPECT_EQ(mLog.lines()[static_cast<size_t>(warning)].colour, kLogNote);
  cModel* entitySpine = entity.mRootModel->mChildren[0]->mChildren[1]->mChildren[0];
  EXPECT_TRUE(dynamic_cast<cBone*>(entitySpine)->mWeights.empty());

  delete armour->mChildren.back();  // the tail
  EXPECT_EQ(attachSkin(&entity, armour.get(), 5), 1);
  const auto& weights = dynamic_cast<cBone*>(entitySpine)->mWeights;
  ASSERT_EQ(weights.size(), 2u);
  EXPECT_EQ(weights[0].mVertex, 5u);
  EXPECT_EQ(weights[1].mVertex, 7u);
  EXPECT_EQ(weights[0].mPosition[2], 3.0f);
  EXPECT_EQ(dynamic_cast<cBone*>(entitySpine)->mWeightCount, 2u);
}

TEST_F(SkeletonTest, PoolBonesGoBackToTheirBlockWhenDeletedWithTheirModel) {
  const size_t live = kBonePool.liveCount();
  auto* owner = new cModel;
  for (size_t i = 0; i < cBonePool::kBlockSize + 1; ++i) owner->addChild(kBonePool.allocate());
  EXPECT_GE(kBonePool.blockCount(), 2u);
  EXPECT_EQ(kBonePool.liveCount(), live + cBonePool::kBlockSize + 1);
  const size_t grown = kBonePool.blockCount();
  delete owner;
  EXPECT_EQ(kBonePool.liveCount(), live);
  // Freed slots serve the next bones; singly allocated bones are not the pool's.
  std::vector<cBone*> again;
  for (size_t i = 0; i < cBonePool::kBlockSize; ++i) again.push_back(kBonePool.allocate());
  EXPECT_EQ(kBonePool.blockCount(), grown);
  for (cBone* b : again) delete b;
  delete new cBone;
  EXPECT_EQ(kBonePool.liveCount(), live);
}

}  // namespace
