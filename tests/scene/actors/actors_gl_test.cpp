// The sample data set's characters on Mesa's software renderer: a skinned figure in two poses of its clips,
// and the man, the woman and the wolf walking up Eminönü's market street with sword and shield, the picture
// kept under the build folder's artefacts/.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/pack_archive.h"
#include "game/game.h"
#include "gamewindows/items/equipment.h"
#include "gamewindows/items/item.h"
#include "graphics/texture_manager.h"
#include "platform/d3dx/d3dx9tex.h"
#include "scene/actors/animation_manager.h"
#include "scene/graph/bone.h"
#include "scene/world/game_pack_loader.h"
#include "scene/world/physics.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/sample_data.h"

namespace {

constexpr UINT kWidth = 640;
constexpr UINT kHeight = 480;
constexpr uint32_t kFrameMs = 33;

struct cClassInfo {
  const char* meshId;
  const char* classId;
  int typeCode;
  cVector3 bounds;  // the body box the item database registers for the type code
};
constexpr cClassInfo kMan{"erkek", "3", 3, {0.8f, 3.0f, 0.6f}};
constexpr cClassInfo kWoman{"kadin", "2", 2, {0.8f, 2.8f, 0.6f}};
constexpr cClassInfo kWolf{"kurt", "300", 300, {0.7f, 1.6f, 2.2f}};

cVector3 operator+(const cVector3& a, const cVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

constexpr int kAttack = 7, kWalk = 5, kRun = 6, kAttackFrame = 191;

class ActorsGl : public cSceneTest {
 protected:
  void SetUp() override {
    cSceneTest::SetUp();
    ASSERT_TRUE(linkSampleData(mDir.path()));
    ASSERT_NO_FATAL_FAILURE(startWorldSceneOnGl(kWidth, kHeight));
    ASSERT_EQ(kAnimationManager.load(), 1);
    kSceneManager.mClearColour = 0xFF000000;
    kTimer.mNow = kSceneManager.mLastUpdateTime = mNow;
  }
  void TearDown() override {
    kSceneManager.clear();
    for (cModel* model : mLoaded) {
      std::erase(kSceneManager.mLooseModels, model);
      delete model;
    }
    kAnimationManager.clear();
    kTextureManager.stop();
    cSceneTest::TearDown();
    kPackArchive.clear();
  }

  // A model pack of the item cache: the model it holds.
  cModel* load(const std::wstring& path) {
    cGamePackLoadJob* job = cGamePackLoader::startLoad(path, true, false, false);
    job->mEvent.wait();
    cGamePackLoadJob::destroy(job);
    EXPECT_NE(gPackCurrentModel, nullptr) << toNarrow(path);
    if (gPackCurrentModel) mLoaded.push_back(gPackCurrentModel);
    return gPackCurrentModel;
  }

  // An entity of a class as the spawn makes one: from the class model's skeleton and mesh, its body's
  // buffers made and both its models in the scene.
  cEntity* spawn(const cClassInfo& info, const cVector3& at, const char* name) {
    cModel* model = load(L"objects\\characters\\" + toWide(info.meshId) + L".adf");
    if (!model || model->mChildren.empty()) return nullptr;
    kGame.mClassBoxes[info.typeCode][0] = info.bounds.x;
    kGame.mClassBoxes[info.typeCode][1] = info.bounds.y;
    kGame.mClassBoxes[info.typeCode][2] = info.bounds.z;
    cItem classRecord;
    classRecord.mShadowType = "none";
    classRecord.mModelVariantId = cThisPlatform::stringCrc((std::string(info.meshId) + info.classId).c_str());
    cEntity* entity = kSceneManager.createEntity(model->mChildren[0], model, at, name, info.typeCode);
    applyClassRecord(entity, &classRecord);
    cModel* body = entity->mBodyModel;
    body->regenerateHardwareBuffers(false);
    body->uploadBuffers(0);
    body->requestTextures(kTextureLoadNow, false);
    kSceneManager.addModel(entity->mRootModel);
    kSceneManager.addModel(body);
    entity->mClipDuration = cEntity::kLoopingClipDuration;
    return entity;
  }

  void hold(cEntity* entity, const wchar_t* path, int slot) {
    cItem item;
    item.mSuitableSlot = slot;
    item.mModel = load(path);
    ASSERT_NE(item.mModel, nullptr);
    item.mModel->requestTextures(kTextureLoadNow, false);
    dressEntity(entity, &item);
  }

  // Every bone of the entity on the clip, frames into it (the first step lands on that frame).
  void pose(cEntity* entity, int clip, int frame) {
    entity->mRootModel->setTrackClip(clip, entity->mAnimModelKey);
    entity->mRootModel->setAnimationTimeRecursive(static_cast<float>(frame) / 30.0f - kFrameMs * 0.001f);
  }

  void lookAt(const cVector3& eye, const cVector3& target) {
    const float dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
    const float yaw = std::atan2(-dz, dx), pitch = -std::atan2(dy, std::sqrt(dx * dx + dz * dz));
    kSceneManager.mCamera.mCameraPosition = eye;
    kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(yaw, pitch);
  }

  // One whole frame as the engine runs it, 33 ms after the last.
  void frame() {
    mNow += kFrameMs;
    kTimer.mNow = mNow;
    ++kTimer.mFrameCount;
    kGraphicsHardware.mBackgroundColour = mBackground;
    kGraphicsHardware.prepare();
    kSceneManager.update();
    drawAgain();
  }
  // The same moment drawn once more.
  void drawAgain() {
    kGraphicsHardware.prepare();
    kSceneManager.prepare();
    kSceneManager.render();
    kGraphicsHardware.endScene();
    readBack();
  }

  void readBack() { readRenderTarget(kWidth, kHeight, mPixels); }

  // The brightness (r + g + b) where a world point lands.
  int brightnessAt(const cVector3& point) const {
    const cVector4 screen = kSceneManager.worldToScreen(point);
    const int x = static_cast<int>(screen.a / screen.c), y = static_cast<int>(screen.b / screen.c);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < static_cast<int>(kWidth) && y < static_cast<int>(kHeight));
    const uint32_t p = mPixels[static_cast<size_t>(std::clamp<int>(y, 0, kHeight - 1)) * kWidth +
                               static_cast<size_t>(std::clamp<int>(x, 0, kWidth - 1))];
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
  }

  static cVector3 boneAt(const cEntity* entity, const char* name) {
    std::vector<cModel*> nodes;
    entity->mRootModel->collectNodes(nodes);
    for (const cModel* node : nodes)
      if (node->mName == name) return {node->mWorld.m[12], node->mWorld.m[13], node->mWorld.m[14]};
    ADD_FAILURE() << "no bone " << name;
    return {0, 0, 0};
  }

  // How many pixels of the picture differ between the two, inside the screen box of the body's vertices.
  static int changedPixels(cModel& body, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    const cModelVertex* v = body.mVertexBuffer->modelVertices();
    for (uint32_t i = 0; i < body.mVertexBuffer->mCount; ++i) {
      const cVector4 s = kSceneManager.worldToScreen(v[i].mPosition);
      const int x = static_cast<int>(s.a / s.c), y = static_cast<int>(s.b / s.c);
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
      bottom = std::max(bottom, y);
    }
    const auto brightness = [](uint32_t p) {
      return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    };
    int changed = 0;
    for (int y = std::max(top, 0); y <= std::min<int>(bottom, kHeight - 1); ++y)
      for (int x = std::max(left, 0); x <= std::min<int>(right, kWidth - 1); ++x) {
        const size_t at = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
        if (std::abs(brightness(a[at]) - brightness(b[at])) > 30) ++changed;
      }
    return changed;
  }

  // The highest skinned vertex of the body.
  static float topOf(const cEntity* entity) {
    const cVertexBuffer& vertices = *entity->mBodyModel->mVertexBuffer;
    float top = -1e9f;
    for (uint32_t i = 0; i < vertices.mCount; ++i)
      top = std::max(top, const_cast<cVertexBuffer&>(vertices).modelVertices()[i].mPosition.y);
    return top;
  }

  std::vector<cModel*> mLoaded;
  std::vector<uint32_t> mPixels;
  uint8_t mBackground[3] = {0, 0, 0};
  uint32_t mNow = 1000;
};

TEST_F(ActorsGl, TheSkinFollowsTheRaisedSwordArmOfTheAttack) {
  kSceneManager.mVisibilityChecksOff = 1;
  cEntity* man = spawn(kMan, {0, 0, 0}, "asker");
  ASSERT_NE(man, nullptr);
  // Facing the camera, which looks at his chest from the front (-z).
  lookAt({0, 4.2f, -16}, {0, 3.8f, 0});
  pose(man, 2, 0);  // idle: the arms hang
  frame();
  frame();
  const cVector3 hangingHand = boneAt(man, "bip_hand_r");
  const float restingTop = topOf(man);
  const int handDown = brightnessAt(hangingHand + cVector3{0.05f, -0.25f, 0});
  saveArtefact("actors_pose_idle");

  pose(man, kAttack, kAttackFrame);  // the sword arm raised over the head
  frame();
  frame();
  const cVector3 raisedHand = boneAt(man, "bip_hand_r");
  EXPECT_GT(raisedHand.y, 6.0f);
  EXPECT_GT(topOf(man), restingTop + 0.5f) << "the skinned hand rises with its bone";
  const int handUp = brightnessAt(raisedHand);
  const int whereTheHandHung = brightnessAt(hangingHand + cVector3{0.05f, -0.25f, 0});
  saveArtefact("actors_pose_attack");

  pose(man, 2, 0);
  frame();
  frame();
  const int aboveTheHeadAtRest = brightnessAt(raisedHand);
  EXPECT_GT(handDown, 60) << "the hanging hand is drawn";
  EXPECT_LT(whereTheHandHung, 20) << "and gone when raised";
  EXPECT_GT(handUp, 60) << "the raised hand is drawn";
  EXPECT_LT(aboveTheHeadAtRest, 20) << "and nothing is there at rest";
}

// Three walkers up the market street, their clips on, every frame as the engine runs it.
TEST_F(ActorsGl, TheCharactersWalkUpTheMarketStreet) {
  kGame.registerZones();
  kGame.enterZone(0);
  cZoneMap& map = *kSceneManager.mZoneMap;
  ASSERT_TRUE(map.isLoaded());
  struct cWalker {
    const cClassInfo& info;
    float x;
    int clip;
    cEntity* entity = nullptr;
    cVector3 start{};
  } walkers[] = {{kMan, -8.0f, kWalk}, {kWoman, -4.5f, kWalk}, {kWolf, -1.5f, kRun}};
  const float fromZ = -78.0f, toZ = -52.0f;
  for (cWalker& w : walkers) {
    w.entity = spawn(w.info, {w.x, 0.0f, fromZ}, w.info.meshId);
    ASSERT_NE(w.entity, nullptr);
    w.start = w.entity->getPosition();
  }
  hold(walkers[0].entity, L"objects\\items\\kilic.adf", SLOT_MAIN_HAND);
  hold(walkers[1].entity, L"objects\\items\\kalkan.adf", SLOT_OFF_HAND);
  for (cWalker& w : walkers) {
    cEntity* e = w.entity;
    e->mLastUpdate = mNow;
    e->setAnimation(w.clip);
    ASSERT_NE(e->mCurrentClip, nullptr);
    cVector4 target{w.x, 0.0f, toZ, 1.0f};
    const float duration = sampleWalkPath(0, e->mForwardSpeed, e->getPosition(), target, e->mWayPoints);
    ASSERT_GT(duration, 0.0f);
    e->mMoveStart = e->mPosition;
    e->mMoveTarget = target;
    e->mMoveDuration = static_cast<uint32_t>(duration);
    e->mMoveElapsed = 0;
  }
  const float ground = map.getTerrainHeight(-5.0f, -68.0f);
  lookAt({12.0f, ground + 6.0f, -80.0f}, {-5.0f, ground + 2.5f, -67.0f});
  const cEntity* man = walkers[0].entity;
  float stride = 0.0f;  // the widest the man's feet came apart along the street
  for (int i = 0; i < 45; ++i) {
    frame();
    stride = std::max(stride, std::fabs(boneAt(man, "bip_foot_l").z - boneAt(man, "bip_foot_r").z));
  }
  saveArtefact("actors_walking");
  const std::vector<uint32_t> withWalkers = mPixels;
  lookAt({-22.0f, ground + 6.0f, -80.0f}, {-5.0f, ground + 2.5f, -67.0f});
  drawAgain();
  saveArtefact("actors_walking_west");
  lookAt({12.0f, ground + 6.0f, -80.0f}, {-5.0f, ground + 2.5f, -67.0f});
  for (const cWalker& w : walkers) w.entity->mBodyModel->mHidden = 1;
  drawAgain();
  const std::vector<uint32_t> withoutWalkers = mPixels;
  mPixels = withWalkers;

  for (const cWalker& w : walkers) {
    SCOPED_TRACE(w.info.meshId);
    const cEntity* e = w.entity;
    const float walked = e->getPosition().z - w.start.z;
    EXPECT_NEAR(walked, e->mForwardSpeed * 45 * kFrameMs * 0.001f, 1.0f);
    EXPECT_NEAR(e->getPosition().y, map.getTerrainHeight(e->getPosition().x, e->getPosition().z), 0.5f);
    // Facing up the street, and the skin went along with the root.
    EXPECT_NEAR(std::fabs(e->mRootModel->mRotation.toEulerAngles().first), 3.14159f, 0.05f);
    const cVector3 pelvis = boneAt(e, "bip_pelvis");
    EXPECT_NEAR(pelvis.z, e->getPosition().z, 1.6f);
    // The body is drawn where it walks: hidden, the street shows there instead.
    EXPECT_GT(changedPixels(*e->mBodyModel, withWalkers, withoutWalkers), 400);
  }
  EXPECT_GT(stride, 1.0f) << "the legs swing";
}

// The second zone, the spice bazaar, with two shoppers in its long arm and then under its dome: the covered
// hall closes every view (nothing of the clear colour shows), the spices lie red and yellow on the counters
// and the lanterns glow under the vault.
TEST_F(ActorsGl, TwoShoppersInTheSpiceBazaar) {
  kGame.registerZones();
  kGame.enterZone(1);
  ASSERT_TRUE(kSceneManager.mZoneMap->isLoaded());
  // The frame is cleared to magenta, which no picture of the hall holds.
  constexpr uint32_t kMagenta = 0xFF00FF;
  mBackground[0] = 255, mBackground[1] = 0, mBackground[2] = 255;
  cEntity* man = spawn(kMan, {-62.0f, 0.0f, -3.0f}, "erkek");
  cEntity* woman = spawn(kWoman, {-66.0f, 0.0f, 4.5f}, "kadin");
  ASSERT_NE(man, nullptr);
  ASSERT_NE(woman, nullptr);
  for (cEntity* e : {man, woman}) {
    e->mLastUpdate = mNow;
    e->setAnimation(2);
  }
  const auto count = [this](auto&& test, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < static_cast<int>(kWidth); ++x) {
        const uint32_t p = mPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
        n += test(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), p & 0xFFFFFF) ? 1 : 0;
      }
    return n;
  };
  const auto clear = [](int, int, int, uint32_t p) { return p == kMagenta; };
  const auto red = [](int r, int g, int b, uint32_t) { return r > 120 && g < r / 2 && b < r / 2; };
  const auto yellow = [](int r, int g, int b, uint32_t) { return r > 150 && g > 110 && b < g / 2; };
  const auto glow = [](int r, int g, int b, uint32_t) { return r > 225 && g > 180 && b > 90; };

  // Down the long arm to the west, at a shopper's eye.
  lookAt({-30.0f, 6.5f, 3.0f}, {-80.0f, 6.0f, 0.0f});
  for (int i = 0; i < 3; ++i) frame();
  saveArtefact("misir_long_arm");
  EXPECT_EQ(count(clear, 0, kHeight), 0) << "the hall is closed";
  EXPECT_GT(count(red, kHeight / 2, kHeight), 50) << "red pepper on the counters";
  EXPECT_GT(count(yellow, kHeight / 2, kHeight), 50) << "turmeric on the counters";
  EXPECT_GT(count(glow, 0, kHeight / 2), 20) << "lanterns alight under the vault";
  // The shoppers stand in the aisle: hidden, the hall shows where they were.
  const std::vector<uint32_t> withShoppers = mPixels;
  for (cEntity* e : {man, woman}) e->mBodyModel->mHidden = 1;
  drawAgain();
  for (cEntity* e : {man, woman}) EXPECT_GT(changedPixels(*e->mBodyModel, withShoppers, mPixels), 300);
  for (cEntity* e : {man, woman}) e->mBodyModel->mHidden = 0;

  // Up into the dome over the square from its north-west corner.
  lookAt({3.0f, 6.0f, 8.0f}, {14.0f, 24.0f, -4.0f});
  for (int i = 0; i < 3; ++i) frame();
  saveArtefact("misir_dome");
  EXPECT_EQ(count(clear, 0, kHeight), 0) << "the dome closes the square";
}

}  // namespace
