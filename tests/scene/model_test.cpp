// The scene-graph node: the transform rules, the visibility and corpse rules, the dynamic set-up, the
// queries, and its buffers on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/random.h"
#include "scene/actors/animation_manager.h"
#include "scene_fixture.h"

namespace {

// Drives single scene nodes by hand: a test sets positions, flags and clocks, calls
// updateTransform, prepareToRender or render, and compares the matrices, flags, log lines or
// recorded device calls that result. The scene manager, timer, preferences and animation manager
// are shared globals, so a test sets the values its rule depends on before the call. Tests that
// inspect device calls run startScene first and clear the record where earlier calls would blur
// the count. Visibility tests need the camera prepared before their nodes.
class Model : public cSceneTest {
 protected:
  // A camera at the origin looking down -z with a valid frustum.
  static void lookDownMinusZ() {
    cCamera& camera = kSceneManager.mCamera;
    camera.mCameraPosition = {0, 0, 0};
    // A yaw of a quarter turn makes forward (0, 0, -1); yaw 0 would look along +x.
    camera.mOrientation = cQuaternion::fromYawPitch(3.14159265f / 2, 0);
    // Call this before a player is set: the camera follows a player with a body model and would
    // leave the origin.
    camera.prepareToRender();
  }
};

TEST_F(Model, TransformsFollowTheDirtyRuleAndReachStaleChildren) {
  cModel parent;
  auto* child = new cModel;
  parent.addChild(child);
  // Positions are relative to the parent, so the child's world x is 10 + 1 = 11 after the walk
  // from the parent.
  child->setPosition(1, 0, 0);
  parent.setPosition(10, 0, 0);
  parent.updateTransform();
  EXPECT_EQ(child->mWorld.m[12], 11.0f);
  // Nothing dirty: the old matrix stays even when the position changed behind the setter's back.
  parent.mPosition.a = 50;
  parent.updateTransform();
  EXPECT_EQ(parent.mWorld.m[12], 10.0f);
  // A moved parent without keys carries its child along.
  parent.setPosition(20, 0, 0);
  parent.updateTransform();
  EXPECT_EQ(child->mWorld.m[12], 21.0f);
  EXPECT_EQ(parent.mTransformDirty, 0);
  // A walk that starts below a dirty node takes the chain's flag as its own.
  child->mPosition.a = 2;
  parent.mTransformDirty = 1;
  child->updateTransform();
  EXPECT_EQ(child->mWorld.m[12], 22.0f);
  // Leaves the parent with a clear flag. Were it still dirty, the single key below would be taken
  // at once and x would be 5 instead of 20.
  parent.updateTransform();
  // One key: taken only when dirty; two keys: the controller's key every time.
  cKeyFrame first;
  first.mPosition = {5, 0, 0};
  cAnimationTrack track;
  track.append(&first);
  parent.setTrack(&track);
  parent.updateTransform();
  EXPECT_EQ(parent.mWorld.m[12], 20.0f);
  parent.mTransformDirty = 1;
  parent.updateTransform();
  EXPECT_EQ(parent.mWorld.m[12], 5.0f);
  cKeyFrame from, to;
  from.mPosition = {7, 0, 0};
  to.mTime = 1.0f;
  to.mPosition = {9, 0, 0};
  track.assign({&from, &to});
  track.mEndTime = track.mLoopEndTime = 1.0f;
  parent.setTrack(&track);
  // The clock moves half of the one-second track after it was set, so x is midway between 7 and 9.
  // The parent is not marked dirty here, which shows that two keys do not wait for the flag.
  kSceneManager.mLastUpdateTime += 500;
  parent.updateTransform();
  EXPECT_EQ(parent.mWorld.m[12], 8.0f);
  // The track is declared after the parent and is destroyed first, so it is detached before the
  // scope ends.
  parent.setTrack(nullptr);
  // A placeholder recomputes every time and keeps its flag.
  cPlaceholder placeholder;
  placeholder.setPosition(3, 0, 0);
  placeholder.updateTransform();
  placeholder.mPosition.a = 4;
  placeholder.updateTransform();
  EXPECT_EQ(placeholder.mWorld.m[12], 4.0f);
  EXPECT_EQ(placeholder.mTransformDirty, 1);
}

TEST_F(Model, VisibilityFollowsTheFrustumTheViewRangeAndItsCadence) {
  // Done while no player is set, so the camera stays at the origin.
  lookDownMinusZ();
  cEntity player;
  player.mBodyModel = new cModel;
  sceneGame().player = &player;
  const float range = kSceneManager.mViewRange;
  const struct {
    const char* what;
    cVector3 position;
    cVector3 half;
    bool vegetation;
    bool playerBody;
    uint8_t visible;
    uint8_t hiddenNear;
  } cases[] = {
      {"in front, near", {0, 0, -20}, {1, 1, 1}, false, false, 1, 0},
      {"behind the camera", {0, 0, 20}, {1, 1, 1}, false, false, 0, 0},
      {"the player's body behind the camera", {0, 0, 20}, {1, 1, 1}, false, true, 1, 0},
      {"beyond the range, a corner inside", {0, 0, -range - 5}, {1, 1, 10}, false, false, 1, 0},
      {"beyond the range, the player inside the grown box",
       {0, 0, -range - 50},
       {100, 1, 60},
       false,
       false,
       1,
       0},
      {"vegetation at a low detail level", {0, 0, -20}, {1, 1, 1}, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The player's body is exempt from the frustum, so that case must use the very node the player
    // holds; the others get a fresh one, deleted at the end of the pass.
    cModel& model = c.playerBody ? *player.mBodyModel : *new cModel;
    model.mBoxHalfExtents = c.half;
    model.mVegetation = c.vegetation;
    model.setPosition(c.position.x, c.position.y, c.position.z);
    kSceneManager.computeModelBounds(&model);
    gamePrefs().mLevelDetailDistance = c.vegetation ? 0.4f : 1.0f;
    // Starts hidden on a frame that is a multiple of 20, so the visibility test surely runs and a
    // 1 can only come from it.
    model.mVisible = 0;
    kTimer.mFrameCount = 40;
    model.prepareToRender(0);
    EXPECT_EQ(model.mVisible, c.visible);
    EXPECT_EQ(model.mHiddenNear, c.hiddenNear);
    if (!c.playerBody) delete &model;
  }
  // Beyond the range and no corner within it, but closer than 170 to the player: hidden near.
  kSceneManager.setViewDistance(100.0f);
  cModel near;
  near.setPosition(0, 0, -150);
  kSceneManager.computeModelBounds(&near);
  near.prepareToRender(0);
  EXPECT_EQ(near.mVisible, 0);
  EXPECT_EQ(near.mHiddenNear, 1);
  // A visible node is tested again only on multiples of 20.
  cModel cadence;
  cadence.setPosition(0, 0, 20);  // behind: would fail
  kSceneManager.computeModelBounds(&cadence);
  // Claims to be visible although it is behind the camera: frame 21 leaves that claim alone, frame
  // 40 tests it and clears it.
  cadence.mVisible = 1;
  kTimer.mFrameCount = 21;
  cadence.prepareToRender(0);
  EXPECT_EQ(cadence.mVisible, 1);
  kTimer.mFrameCount = 40;
  cadence.prepareToRender(0);
  EXPECT_EQ(cadence.mVisible, 0);
}

TEST_F(Model, ACorpseDisappearsAfterItsRemovalTime) {
  kSceneManager.mVisibilityChecksOff = 0;
  cEntity monster;
  monster.mTypeCode = 9;
  monster.mTimeOfDeath = 100000;
  cModel body;
  // The corpse rule reaches the time of death through this entity.
  body.mPickEntity = &monster;
  const struct {
    float multiplier;
    uint32_t now;
    uint8_t visible;
  } cases[] = {{0.95f, 100000 + 31500, 1}, {0.95f, 100000 + 31501, 0}, {0.98f, 100000 + 900000, 1}};
  // At multiplier 0.95 the body still shows 31500 ms after death and is gone one millisecond
  // later, so the limit itself counts as visible. At 0.98 it stays even after 900000 ms.
  for (const auto& c : cases) {
    gamePrefs().mDeadBodyRemovalTimeMultiplier = c.multiplier;
    kTimer.mNow = c.now;
    kTimer.mFrameCount = 1;  // no visibility test is due
    // Set again for each case, since the second one clears it and the third expects it to have
    // stayed.
    body.mVisible = 1;
    body.prepareToRender(0);
    EXPECT_EQ(body.mVisible, c.visible) << c.multiplier << " " << c.now;
  }
}

TEST_F(Model, ADynamicModelRebuildsItsNormalsAndWeldsItsSeams) {
  cModel model(true);
  model.mDynamic = 1;
  cVertexBuffer& vertices = *model.mVertexBuffer;
  vertices.allocate(4);
  cModelVertex* v = vertices.modelVertices();
  // Two triangles of the quad z = 0 (as stored: clockwise from +z), vertex 3 a seam copy of vertex 1.
  v[0].mPosition = {0, 0, 0};
  v[1].mPosition = {1, 0, 0};
  v[2].mPosition = {0, 1, 0};
  v[3].mPosition = {1, 0, 0};
  v[1].mTexCoord0[0] = 1;
  v[2].mTexCoord0[1] = 1;
  // Vertex 3 takes its position from vertex 1, while in the normal sources each vertex stands for
  // itself.
  vertices.mPositionSources = {0, 1, 2, 1};
  vertices.mNormalSources = {0, 1, 2, 3};
  // Vertex 1 is used only by the first triangle and vertex 3 only by the second. Each triangle
  // adds a z of 1, so both reach 2 only if the seam is welded; vertex 0 is in both triangles and
  // gets 2 anyway. The sums are not normalised.
  model.mIndexBuffer->mIndices = {0, 2, 1, 2, 3, 0};
  // The indices were written straight into the vector, so the count is set by hand.
  model.mIndexBuffer->mCount = 6;
  // Without this the set-up would depend on where the camera looks.
  kSceneManager.mVisibilityChecksOff = 1;
  model.prepareToRender(0);
  EXPECT_EQ(model.mSetUp, 1);
  EXPECT_EQ(model.mUpdateInterval, 1);
  // (p0 - p1) x (p2 - p1) of the first triangle is (0, 0, 1); vertex 3 gets vertex 1's sum.
  EXPECT_FLOAT_EQ(v[0].mNormal.z, 2.0f);
  EXPECT_FLOAT_EQ(v[1].mNormal.z, 2.0f);
  EXPECT_FLOAT_EQ(v[3].mNormal.z, 2.0f);
  EXPECT_FLOAT_EQ(v[1].mTangent.x, 1.0f);
}

TEST_F(Model, QueriesFindTheFirstAndTheLastBranchAndProbeTheLocalBox) {
  cModel root;
  root.mNodeId = 1;
  auto* a = new cModel;
  auto* b = new cModel;
  // The same id on both children tells the two search directions apart.
  a->mNodeId = b->mNodeId = 7;
  root.addChild(a);
  root.addChild(b);
  EXPECT_EQ(root.findNode(7), a);
  EXPECT_EQ(root.findNodeReverse(7), b);
  EXPECT_EQ(root.findNode(1), &root);
  EXPECT_EQ(root.findNode(9), nullptr);
  std::vector<cModel*> nodes;
  root.collectNodes(nodes);
  EXPECT_EQ(nodes, (std::vector<cModel*>{&root, a, b}));
  cModel box;
  box.setPosition(0, 0, -10);
  // The first argument is the direction, the second the origin. From (0, 0, 0) along -z the ray
  // meets the box at z -10; along +z it runs away from it; the last one passes z -10 at x 5, y 5,
  // beside the box.
  EXPECT_TRUE(box.rayProbe({0, 0, -20}, {0, 0, 0}));
  EXPECT_FALSE(box.rayProbe({0, 0, 20}, {0, 0, 0})) << "the box lies behind the ray's origin";
  EXPECT_FALSE(box.rayProbe({10, 0, -20}, {0, 5, 0}));
}

TEST_F(Model, ADeletedChildLeavesItsParentEvenWithNoRoots) {
  // A precondition: with no roots in the scene, the child's removal cannot lean on a walk from
  // them.
  ASSERT_TRUE(kSceneManager.mRoots.empty());
  cModel parent;
  auto* child = new cModel;
  parent.addChild(child);
  // The destructor has to take the child out of mChildren, or the parent would keep a dangling
  // pointer.
  delete child;
  EXPECT_TRUE(parent.mChildren.empty());
}

TEST_F(Model, DynamicBuffersFollowTheDeviceAndStaticOnesRegenerateOnlyOnChange) {
  startScene();
  cModel dynamicModel;
  // Set before the box is built, because the flag decides the usage and pool of the buffer: 24
  // vertices of 64 bytes, dynamic, in the default pool.
  dynamicModel.mDynamic = 1;
  box(&dynamicModel, "c_body", {0, 0, 0}, {1, 1, 1}, solidTexture(0xFFFFFFFF));
  EXPECT_EQ(calls().count("CreateVertexBuffer",
                          {24 * 64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT}),
            1u);
  // Direct3D 9 resources in the default pool must be released before the device is reset, so the
  // lost signal drops the buffer and the reset signal creates it anew. Managed ones survive a
  // reset.
  kGraphicsHardware.mDeviceLostSignal();
  EXPECT_EQ(dynamicModel.mVertexBuffer->mBuffer, nullptr);
  kGraphicsHardware.mDeviceResetSignal();
  EXPECT_NE(dynamicModel.mVertexBuffer->mBuffer, nullptr);
  cModel staticModel;
  box(&staticModel, "rock", {0, 0, 0}, {1, 1, 1}, solidTexture(0xFFFFFFFF));
  staticModel.regenerateHardwareBuffers(true);
  // Forgets the forced creation above, so that the next counts show only what the unforced calls
  // do.
  calls().clear();
  staticModel.regenerateHardwareBuffers(false);
  EXPECT_EQ(calls().count("CreateVertexBuffer"), 0u);
  // A new vertex count is a change, so even the unforced call makes a new buffer, now of 12 * 64 =
  // 768 bytes.
  staticModel.mVertexBuffer->setCount(12);
  staticModel.regenerateHardwareBuffers(false);
  EXPECT_EQ(calls().count("CreateVertexBuffer", {12 * 64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED}), 1u);
}

TEST_F(Model, ADynamicModelIsNotDrawnBeforeItIsSkinned) {
  startScene();
  cModel body;
  body.mDynamic = 1;
  box(&body, "c_body", {0, 0, 0}, {1, 1, 1}, solidTexture(0xFFFFFFFF));
  // Marks the set-up as done but leaves mSkinned clear, so the missing skinning alone holds back
  // the draw. The constant c6 is written all the same.
  body.mSetUp = 1;
  body.render(0);
  EXPECT_EQ(calls().count("DrawIndexedPrimitive"), 0u);
  EXPECT_EQ(calls().count("SetPixelShaderConstantF", {6, 1}), 1u);
  body.mSkinned = 1;
  body.render(0);
  EXPECT_EQ(calls().count("DrawIndexedPrimitive", {D3DPT_TRIANGLELIST, 0, 0, 24, 0, 12}), 1u);
}

// A clip the database lacks is reported in red with the owner entity's name, or the model's own, and the
// clip that plays goes on.
TEST_F(Model, AMissingClipIsLoggedByItsOwnersNameAndThePlayingClipGoesOn) {
  auto idle = std::make_unique<cAnimationClip>();
  idle->mClipId = 2;
  idle->mModelKey = 77;
  idle->mEnd = idle->mLoopEnd = 1.0f;
  // The manager takes ownership of the clip; it is stored under its model key 77, with which the
  // calls below look it up.
  kAnimationManager.mClips.emplace(77, std::move(idle));
  cModel node;
  node.setName("c_govde");
  node.setTrackClip(2, 77);
  const cAnimationClip* playing = node.mAnimController->mCurrentClip;
  ASSERT_NE(playing, nullptr);
  cEntity owner;
  owner.mName = "Gezgin";
  const struct {
    cEntity* owner;
    bool blend;
    const char* line;
  } cases[] = {
      {nullptr, false, "ERROR: CAN NOT SET TRACK CLIP 9 for 'c_govde'"},
      {&owner, false, "ERROR: CAN NOT SET TRACK CLIP 9 for 'Gezgin'"},
      {nullptr, true, "ERROR: CAN NOT BLEND TO TRACK CLIP 9 for 'c_govde'"},
      {&owner, true, "ERROR: CAN NOT BLEND TO TRACK CLIP 9 for 'Gezgin'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Cleared for each case, so exactly one line must come from the failing call.
    mLog.clear();
    node.mOwnerEntity = c.owner;
    if (c.blend)
      node.blendTrackClip(9, 77, 0.25f);
    else
      node.setTrackClip(9, 77);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog.lines()[0], (cLoggedLine{kLogError, c.line}));
    EXPECT_EQ(node.mAnimController->mCurrentClip, playing);
    // A failed blend must not leave a half-started one behind.
    EXPECT_EQ(node.mAnimController->mBlendClip, nullptr);
  }
  // The owner is declared after the node and dies first, so the node lets go of it here.
  node.mOwnerEntity = nullptr;
  // The clip database is global; an entry left in it could be found by a later test.
  kAnimationManager.mClips.clear();
}

// The water's four scroll speeds take a bounded random step each render, and their offsets grow by the time
// since the last render; the offsets go to c40.
TEST_F(Model, TheOceanScrollsByBoundedRandomStepsOverTheTimeBetweenRenders) {
  startScene();
  cOcean ocean;
  // The speeds cover the three branches of the step: above 0.5, below -0.5, and twice the middle,
  // since -0.5 itself is not below -0.5.
  const float start[4] = {0.6f, -0.6f, 0.2f, -0.5f};
  std::copy(std::begin(start), std::end(start), ocean.mScrollSpeeds);
  crtSrand(1234);
  int r[8];
  // Draws the eight numbers that two renders of four speeds use. Seeding again with the same value
  // makes the ocean draw them in the same order, so another draw in between would break the
  // comparison.
  for (int& value : r) value = crtRand() % 1000;
  crtSrand(1234);
  float speed[4], offset[4] = {0, 0, 0, 0};
  std::copy(std::begin(start), std::end(start), speed);
  const auto step = [&](int first, float elapsed) {
    for (int i = 0; i < 4; ++i) {
      const float random = static_cast<float>(r[first + i]);
      // Beyond 0.5 either way the step only leads back, by at most 999 * 0.00005 = 0.04995;
      // between the limits it goes either way by up to 0.025. A speed therefore overshoots 0.5
      // only slightly.
      if (speed[i] > 0.5f)
        speed[i] -= random * 0.00005f;
      else if (speed[i] < -0.5f)
        speed[i] += random * 0.00005f;
      else
        speed[i] += (random - 500.0f) * 0.00005f;
      // Uses the speed after its step. A speed of 0.6 over 250 ms would move the offset by 0.015.
      offset[i] += speed[i] * elapsed * 0.0001f;
    }
  };
  kSceneManager.mLastUpdateTime = 50000;
  // The speeds step even now, so the expected values must use up the first four numbers although
  // the offsets stay 0.
  ocean.render(0);  // the first render: no time has passed
  step(0, 0.0f);
  kSceneManager.mLastUpdateTime = 50250;
  ocean.render(0);
  step(4, 250.0f);
  const auto set = calls().find("SetVertexShaderConstantF", {40, 1});
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0]->floats, (std::vector<float>{0, 0, 0, 0}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ocean.mScrollSpeeds[i], speed[i], 1e-6f) << i;
    EXPECT_NEAR(set[1]->floats[size_t(i)], offset[i], 1e-9f) << i;
  }
  // Guards against both sides agreeing merely because nothing moved.
  EXPECT_NE(set[1]->floats[0], 0.0f);
}

TEST_F(Model, TheSkyTurnsSlowlyAroundTheCamera) {
  startScene();
  cSkyBox sky;
  box(&sky, "skydome", {0, 0, 0}, {100, 100, 100}, solidTexture(0xFFFFFFFF));
  // Differs from the sky's own position of 0, so the translation found below can only come from
  // the camera.
  kSceneManager.mCamera.mCameraPosition = {5, 6, 7};
  kSceneManager.mLastUpdateTime = 100000;
  sky.render(0);
  const auto set = calls().find("SetVertexShaderConstantF", {4, 4});
  ASSERT_FALSE(set.empty());
  const std::vector<float>& c = set.back()->floats;  // the transposed world: rows are its columns
  // 5e-6 radians per millisecond gives 0.5 radians here, large enough for sine and cosine to
  // differ clearly from those of an unturned sky.
  const float angle = 100000 * 5e-6f;
  EXPECT_NEAR(c[0], std::cos(angle), 1e-6f);
  EXPECT_NEAR(c[2], std::sin(angle), 1e-6f);
  EXPECT_NEAR(c[3], 5.0f, 1e-6f);
  EXPECT_NEAR(c[7], 6.0f, 1e-6f);
  EXPECT_NEAR(c[11], 7.0f, 1e-6f);
  // With depth writes off the sky leaves no depth behind that could hide what is drawn after it.
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_ZWRITEENABLE, FALSE}), 1u);
  EXPECT_EQ(calls().count("SetVertexShader", {d3dArg(kSceneManager.mShaders.vertex(kVsSkyDifLit))}), 1u);
}

}  // namespace
