// The sample data set's characters as the client reads them: the clip database, the class model packs with
// their skeletons, weights and key tracks, and the item packs the characters hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actor_fixture.h"
#include "core/pack_archive.h"
#include "gamewindows/items/equipment.h"
#include "gamewindows/items/item.h"
#include "scene/graph/skin_plan.h"
#include "scene/world/game_pack_loader.h"
#include "tests/support/sample_data.h"

namespace {

struct cSampleClass {
  const char* meshId;
  const char* classId;
  size_t bones;
};
constexpr cSampleClass kSampleClasses[] = {{"erkek", "3", 21}, {"kadin", "2", 21}, {"kurt", "300", 22}};

struct cClipFrames {
  int id;
  int start, end;
  bool loops;
};
// Idle, world entry, walking, running, attacking, dying, sitting.
constexpr cClipFrames kSampleClips[] = {{2, 0, 60, true},    {27, 70, 100, false}, {5, 110, 140, true},
                                        {6, 150, 170, true}, {7, 180, 205, false}, {8, 210, 250, false},
                                        {9, 260, 290, true}};

class SampleCharactersTest : public cActorTest {
 protected:
  void SetUp() override {
    cActorTest::SetUp();
    ASSERT_TRUE(linkSampleData(mDir.path()));
    ASSERT_TRUE(kPackArchive.openObjects());
  }
  void TearDown() override {
    for (cModel* model : mLoaded) {
      std::erase(kSceneManager.mLooseModels, model);
      delete model;
    }
    kPackArchive.clear();
    cActorTest::TearDown();
  }
  cModel* load(const std::wstring& path) {
    cGamePackLoadJob* job = cGamePackLoader::startLoad(path, true, false, false);
    job->mEvent.wait();
    cGamePackLoadJob::destroy(job);
    if (gPackCurrentModel) mLoaded.push_back(gPackCurrentModel);
    return gPackCurrentModel;
  }
  std::vector<cModel*> mLoaded;
};

TEST_F(SampleCharactersTest, EveryClassHasTheClipsTheClientPlaysAt30FramesASecond) {
  ASSERT_EQ(kAnimationManager.load(), 1);
  for (const cSampleClass& c : kSampleClasses) {
    const int key = static_cast<int>(cThisPlatform::stringCrc((std::string(c.meshId) + c.classId).c_str()));
    for (const cClipFrames& frames : kSampleClips) {
      const cAnimationClip* clip = kAnimationManager.findClip(frames.id, key);
      ASSERT_NE(clip, nullptr) << c.meshId << " " << frames.id;
      EXPECT_FLOAT_EQ(clip->mStart, frames.start / 30.0f);
      EXPECT_FLOAT_EQ(clip->mEnd, frames.end / 30.0f);
      EXPECT_EQ(clip->mLoops, frames.loops ? 1 : 0) << frames.id;
      // What does not loop goes on to an existing clip.
      EXPECT_NE(kAnimationManager.findClip(clip->mJumpToId, key), nullptr) << frames.id;
    }
    EXPECT_GT(kAnimationManager.findClip(5, key)->mForwardSpeed, 0.0f);
  }
}

TEST_F(SampleCharactersTest, ClassModelsAreSkinnedMeshesWhoseSkeletonsHoldItemsWhereTheClientLooks) {
  for (const cSampleClass& c : kSampleClasses) {
    SCOPED_TRACE(c.meshId);
    cModel* model = load(L"objects\\characters\\" + toWide(c.meshId) + L".adf");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->mNodeId, static_cast<int>(cThisPlatform::stringCrc(c.meshId)));
    EXPECT_EQ(model->mDynamic, 1);
    ASSERT_FALSE(model->mChildren.empty());
    std::vector<cModel*> nodes;
    model->mChildren[0]->collectNodes(nodes);
    ASSERT_EQ(nodes.size(), c.bones);
    // Every vertex hangs on bones with weights adding up to 1, none on the root bone; every bone's track
    // holds every frame of the clips.
    const uint32_t vertexCount = model->mVertexBuffer->getCount();
    std::vector<float> weights(vertexCount, 0.0f);
    for (cModel* node : nodes) {
      auto* bone = dynamic_cast<cBone*>(node);
      ASSERT_NE(bone, nullptr);
      EXPECT_EQ(bone->mFirstBone, node == nodes[0] ? 1 : 0);
      if (node == nodes[0]) {
        EXPECT_TRUE(bone->mWeights.empty());
      }
      for (const cBoneWeight& w : bone->mWeights) weights.at(w.mVertex) += w.mWeight;
      ASSERT_EQ(bone->mTrack->size(), 291u) << bone->mName;
      EXPECT_FLOAT_EQ(bone->mTrack->back()->mTime, 290 / 30.0f);
    }
    for (uint32_t v = 0; v < vertexCount; ++v) ASSERT_NEAR(weights[v], 1.0f, 1e-4f) << v;

    // An entity of the class holds the main-hand, off-hand, slot-7 and back items on its own bones.
    cEntity entity;
    entity.buildBodyModel(model);
    cloneSkeleton(&entity, model->mChildren[0]);
    EXPECT_EQ(attachSkin(&entity, model->mChildren[0], 0), 1);
    const struct {
      int slot;
      const char* bone;
    } holders[] = {
        {SLOT_MAIN_HAND, "bip_hand_r"}, {SLOT_OFF_HAND, "bip_hand_l"}, {7, "bip_head"}, {2, "bip_spine1"}};
    for (const auto& h : holders) {
      const cModel* bone = entity.holdingBone(h.slot);
      ASSERT_NE(bone, nullptr) << h.slot;
      EXPECT_EQ(bone->mName, h.bone);
    }
  }
}

// A walking character of every class, frame after frame: its body's positions are the bones' weighted sums
// the skinning rule gives, though its root bone adds them all in one pass over the vertices, and its normals
// and tangents are the sums the triangle rule gives from those positions, while the vertices that move with
// one bone alone (about a third of them) take them from that bone's matrix.
TEST_F(SampleCharactersTest, SkinnedPositionsNormalsAndTangentsAreTheSumsOfTheirRules) {
  ASSERT_EQ(kAnimationManager.load(), 1);
  kSceneManager.mVisibilityChecksOff = 1;
  for (const cSampleClass& c : kSampleClasses) {
    SCOPED_TRACE(c.meshId);
    cModel* model = load(L"objects\\characters\\" + toWide(c.meshId) + L".adf");
    ASSERT_NE(model, nullptr);
    cItem record;
    record.mShadowType = "none";
    record.mModelVariantId = cThisPlatform::stringCrc((std::string(c.meshId) + c.classId).c_str());
    cEntity* entity = kSceneManager.createEntity(model->mChildren[0], model, {3.0f, 0.0f, -2.0f}, c.meshId,
                                                 std::stoi(c.classId));
    applyClassRecord(entity, &record);
    entity->setAnimation(5);
    cModel* body = entity->mBodyModel;
    for (uint32_t frame = 1; frame <= 12; ++frame) {
      at(1000 + 40 * frame);
      kTimer.mFrameCount = frame;
      entity->update();
      entity->mRootModel->updateTransform();
      entity->mRootModel->prepareToRender(0);
      expectSkinnedPositions(*body, *entity->mRootModel->mChildren.at(0));
      const std::vector<cModelVertex> skinned = vertexCopy(*body);
      body->prepareToRender(0);
      expectTriangleSums(*body, skinned);
    }
    ASSERT_NE(body->skinPlan(), nullptr);
    EXPECT_TRUE(body->skinPlan()->skinnedByRoot());
    EXPECT_GT(body->skinPlan()->rigidVertexCount(), body->mVertexBuffer->getCount() / 4);
    kSceneManager.removeEntity(entity);
    delete entity;
  }
}

TEST_F(SampleCharactersTest, TheSwordAndShieldAreRigidModelsPlacedByOneKey) {
  for (const char* item : {"kilic", "kalkan"}) {
    cModel* model = load(L"objects\\items\\" + toWide(item) + L".adf");
    ASSERT_NE(model, nullptr) << item;
    EXPECT_EQ(model->mNodeId, static_cast<int>(cThisPlatform::stringCrc(item)));
    EXPECT_TRUE(model->mChildren.empty());
    EXPECT_TRUE(model->hasUsableMesh());
    EXPECT_EQ(model->mTrack->size(), 1u);
    EXPECT_FALSE(model->mBatches.mBatches.empty());
  }
}

}  // namespace
