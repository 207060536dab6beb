// The scene manager's model and entity sets: the name rules of added models, the render tables of the
// preparation, occlusion, clearing, and the filter levels chosen at the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene_fixture.h"
#include "tests/scene/particle_templates.h"

namespace {

// Counts the nodes alive, so leaks and double deletes show.
class cCountedModel : public cModel {
 public:
  // The destructor is virtual, so a node freed through a plain cModel pointer is counted too.
  cCountedModel() { ++sAlive; }
  ~cCountedModel() override { --sAlive; }
  // One counter is shared with the types derived from this one and lives on between tests, so a
  // test that reads it sets it to 0 before making its nodes.
  static inline int sAlive = 0;
};

class SceneManager : public cSceneTest {
 protected:
  static bool isRoot(const cModel* model) { return kSceneManager.mRoots.contains(model); }
  static bool inTable(const std::vector<cModel*>& table, const cModel* model) {
    return std::find(table.begin(), table.end(), model) != table.end();
  }
  // The box is named before it is added, because addModel() decides by the name where a model
  // goes. The solid texture is made on the device, so startScene() has to run first.
  cModel* added(cModel* model, const std::string& name) {
    box(model, name, {0, 0, -20}, {1, 1, 1}, solidTexture(0xFFFFFFFF));
    kSceneManager.addModel(model);
    return model;
  }
};

// Each case adds one box under a name and checks whether it became a root; the lines after the
// loop check what else the prefix changed. The models are picked by their index in the case table,
// so a new case belongs at the table's end.
TEST_F(SceneManager, NamePrefixesDecideWhereAModelGoes) {
  startScene();
  const struct {
    const char* name;
    // True builds the node as a cOcean. The glow_x case needs it, since that model is cast to
    // cOcean further down.
    bool ocean;
    bool root;
  } cases[] = {{"walkset_1", false, false}, {"nocamera_x", false, false}, {"skydome_a", false, true},
               {"sky_box", false, false},   {"ev_house", false, true},    {"agac_cali_1", false, true},
               {"glow_x", true, true},      {"Ocean", false, true},       {"ocean_1", false, true}};
  std::vector<cModel*> models;
  for (const auto& c : cases) {
    cModel* model = c.ocean ? new cOcean : new cModel;
    models.push_back(added(model, c.name));
    EXPECT_EQ(isRoot(model), c.root) << c.name;
  }
  const cMaterial& sky = models[2]->mBatches.mBatches[0].mMaterial;
  EXPECT_EQ(sky.mDiffuseMap.getName(), L"");  // no clouds.dds in this folder: a handle without a name
  EXPECT_FALSE(sky.mLightMap);
  EXPECT_EQ(models[4]->mOccluder, 1);
  // The box is 2 wide and 2 high (half extents of 1). The occluder keeps the full height of 2.0
  // but is narrowed in x to 0.8 of the width, 1.6. Corners 0 and 6 differ in both axes, so their
  // difference gives the size.
  EXPECT_NEAR(models[4]->mOccluderCorners[6].x - models[4]->mOccluderCorners[0].x, 1.6f, 1e-5f);
  EXPECT_NEAR(models[4]->mOccluderCorners[6].y - models[4]->mOccluderCorners[0].y, 2.0f, 1e-5f);
  EXPECT_EQ(models[5]->mTransparent, 1);
  EXPECT_EQ(models[5]->mVegetation, 1);
  EXPECT_EQ(models[5]->mBatches.mBatches[0].mMaterial.mAlphaTest, 1);
  auto* glow = static_cast<cOcean*>(models[6]);
  EXPECT_EQ(glow->mFarOcean, 0);
  EXPECT_EQ(glow->mBatches.mBatches[0].mMaterial.mSrcBlend, static_cast<uint32_t>(D3DBLEND_ONE));
  EXPECT_EQ(glow->mBatches.mBatches[0].mMaterial.mPixelShader, kSceneManager.mShaders.pixel(kPsGlow));
  EXPECT_EQ(models[7]->mBatches.mBatches[0].mMaterial.mPixelShader, kSceneManager.mShaders.pixel(kPsDifLit))
      << "prefixes are case-sensitive";
  EXPECT_EQ(models[8]->mBatches.mBatches[0].mMaterial.mPixelShader, kSceneManager.mShaders.pixel(kPsOcean));
  // These are the three cases expected not to be roots: walkset_1, nocamera_x and sky_box.
  EXPECT_EQ(kSceneManager.mUndrawnModels.size(), 3u);
  // The zone's sky replaces the clouds when there is a zone.
  sceneGame().zoneTimeOfDay = 600.0f;
  sceneGame().zoneSkyTexture = L"textures\\sky_dusk.dds";
  // The zone is set before the second dome is added, because the sky picture is chosen while
  // addModel() runs.
  sceneGame().currentZone = 0;
  mDir.write("base/textures/sky_dusk.dds", "not read before it is drawn");
  cModel* zoneSky = added(new cModel, "skydome_b");
  EXPECT_EQ(zoneSky->mBatches.mBatches[0].mMaterial.mDiffuseMap.getName(), L"textures\\sky_dusk.dds");
}

TEST_F(SceneManager, ALoaderNodeUnderItsParentIsNotRootedTwice) {
  auto* parent = new cModel;
  auto* child = new cModel;
  parent->addChild(child);
  kSceneManager.addModel(parent);
  // The parent already lists this child, so adding it makes no second root; adding the parent
  // again changes nothing either.
  kSceneManager.addModel(child);
  kSceneManager.addModel(parent);
  EXPECT_EQ(kSceneManager.mRoots.size(), 1u);
  // A node that only names a parent (a particle node) is a root of its own.
  auto* particle = new cModel;
  // Only the upward link is set: the parent's children do not include this node, so nothing would
  // reach it if it were not a root itself.
  particle->mParent = parent;
  kSceneManager.addModel(particle);
  EXPECT_TRUE(isRoot(particle));
  // The link was made by hand, without addChild(), so it is undone by hand.
  particle->mParent = nullptr;
}

TEST_F(SceneManager, PreparedTablesAreSortedAndSkipInvisibleRoots) {
  startScene();
  kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(3.14159265f / 2, 0);  // down -z
  kSceneManager.mVisibilityChecksOff = 1;
  std::vector<cModel*> opaque;
  // Added far, near, middle on purpose: the expected table is by distance from the camera, -10,
  // -20, -30, which is neither this order nor its reverse.
  for (float z : {-30.0f, -10.0f, -20.0f}) {
    cModel* model = added(new cModel, "rock");
    model->setPosition(0, 0, z);
    opaque.push_back(model);
  }
  // The lender is never added to the scene, so it is drawn only through its borrower and the test
  // deletes it at the end.
  cModel* lender = box(new cModel, "lender", {0, 0, 0}, {1, 1, 1}, solidTexture(0xFFFFFFFF));
  lender->mTransparent = 1;
  cModel* borrower = added(new cModel, "water");
  borrower->setMeshSource(lender);
  kSceneManager.prepare();
  EXPECT_EQ(kSceneManager.mOpaqueTable, (std::vector<cModel*>{opaque[1], opaque[2], opaque[0]}));
  EXPECT_TRUE(inTable(kSceneManager.mTransparentTable, borrower)) << "its mesh source is transparent";
  // Descendants of an invisible root are not classified.
  kSceneManager.mVisibilityChecksOff = 0;
  cModel* hiddenRoot = opaque[0];
  // The child is neither moved nor hidden itself; it must stay out of the table because of its
  // root.
  auto* child = new cModel;
  hiddenRoot->addChild(child);
  hiddenRoot->setPosition(0, 0, 50);  // behind the camera
  hiddenRoot->updateTransform();
  hiddenRoot->mVisible = 0;
  kTimer.mFrameCount = 4;
  kSceneManager.prepare();
  EXPECT_FALSE(inTable(kSceneManager.mOpaqueTable, hiddenRoot));
  EXPECT_FALSE(inTable(kSceneManager.mOpaqueTable, child));
  delete lender;
}

TEST_F(SceneManager, OcclusionHidesOnlyWithAPlayerAndItsSwitchesOnAndNeverThePlayersBody) {
  kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(3.14159265f / 2, 0);
  kSceneManager.mCamera.mCameraPosition = {0, 2, 0};
  kSceneManager.mVisibilityChecksOff = 0;
  kTimer.mFrameCount = 20;
  cModel* house = new cModel;
  // The ev_ prefix makes the house an occluder. Its name and half extents are set before
  // addModel(), which works out the occluder's corners from them.
  house->setName("ev_house");
  house->setPosition(0, 0, -20);
  house->mBoxHalfExtents = {12, 5, 2};
  kSceneManager.addModel(house);
  cModel* behind = new cModel;
  // The line from the camera at height 2 to this point, 40 away, passes the house at 20 away at
  // height 1, well inside its half height of 5 and half width of 12.
  behind->setPosition(0, 0, -40);
  kSceneManager.addModel(behind);
  cEntity player;
  player.mPosition = {0, 0, 0, 1};
  player.mBodyModel = new cModel;
  // The body stands exactly where the hidden model does, so what keeps it visible is that it
  // belongs to the player.
  player.mBodyModel->setPosition(0, 0, -40);
  kSceneManager.addModel(player.mBodyModel);
  // Each of the first three cases lacks one condition and hides nothing; only the last has a
  // player, occlusion on and the checks not switched off.
  const struct {
    bool player, occlusion, checksOff;
    uint8_t hidden;
  } cases[] = {
      {false, true, false, 0}, {true, false, false, 0}, {true, true, true, 0}, {true, true, false, 1}};
  for (const auto& c : cases) {
    sceneGame().player = c.player ? &player : nullptr;
    kSceneManager.mOcclusionEnabled = c.occlusion;
    kSceneManager.mVisibilityChecksOff = c.checksOff;
    kSceneManager.prepare();
    EXPECT_EQ(behind->mVisible, c.hidden ? 0 : 1) << c.player << c.occlusion << c.checksOff;
    EXPECT_EQ(player.mBodyModel->mVisible, 1);
  }
  // The player is a local of this test, so the game's pointer and the scene's root are taken back
  // before it goes out of scope.
  sceneGame().player = nullptr;
  kSceneManager.removeModel(player.mBodyModel);
}

TEST_F(SceneManager, ClearKeepsThePlayerWithItsModelsAndFreesTheRest) {
  startScene();
  cCountedModel::sAlive = 0;
  kSceneManager.clear();
  ASSERT_NE(lineIndex("Scenegraph count : 0"), -1);
  EXPECT_TRUE(logged("Scenegraph count : 0", kLogNetTrace));
  // The template has to be held before createSystem() can build the shadow from it by name.
  holdParticleTemplates({"golge"});
  auto* player = new cEntity;
  player->mBodyModel = new cCountedModel;
  player->mShadowSystem = cSG_ParticleSystem::create(kParticleSystemLibrary.createSystem("golge"), true);
  // The casts give the list one element type. These three models are the three roots expected
  // after the clearing.
  for (cModel* model : {static_cast<cModel*>(player->mRootModel), player->mBodyModel,
                        static_cast<cModel*>(player->mShadowSystem)})
    kSceneManager.addModel(model);
  kSceneManager.mEntities.push_back(player);
  sceneGame().player = player;
  auto* other = new cEntity;
  kSceneManager.mEntities.push_back(other);
  for (const char* name : {"walkset_a", "nocamera_b", "sky_c", "tree"}) added(new cCountedModel, name);
  // The player's body and the four named boxes; the root model and the shadow are not of the
  // counted type. After clear() just the body is left.
  EXPECT_EQ(cCountedModel::sAlive, 5);
  kSceneManager.clear();
  EXPECT_EQ(cCountedModel::sAlive, 1) << "the walk, camera and sky meshes are freed with the zone";
  EXPECT_EQ(kSceneManager.mEntities, std::vector<cEntity*>{player});
  EXPECT_EQ(kSceneManager.mRoots.size(), 3u);
  EXPECT_TRUE(isRoot(player->mRootModel));
  EXPECT_TRUE(kSceneManager.mUndrawnModels.empty());
  // The game and the scene hold plain pointers to the player and its models, so these are emptied
  // before the player is deleted. The templates go last, after the shadow built from them.
  sceneGame().player = nullptr;
  kSceneManager.mEntities.clear();
  kSceneManager.mRoots.clear();
  delete player;
  kParticleSystemLibrary.mTemplates.clear();
}

// A root whose preparation throws leaves the roots for good, with its line; it is not deleted, and the other
// roots are prepared and drawn as before.
TEST_F(SceneManager, ARootWhosePreparationThrowsLeavesTheRootsWithItsLineAndStaysAllocated) {
  // Derived from the counted model, so a deletion by the scene would show in sAlive.
  class cThrowingModel : public cCountedModel {
   public:
    void prepareToRender(int) override { throw std::runtime_error("broken"); }
  };
  startScene();
  kSceneManager.mVisibilityChecksOff = 1;
  cCountedModel::sAlive = 0;
  auto* broken = new cThrowingModel;
  cModel* rock = added(new cCountedModel, "rock");
  kSceneManager.addModel(broken);
  // Drops the lines logged so far, so that the count below covers the preparation alone.
  mLog.clear();
  kSceneManager.prepare();
  EXPECT_FALSE(isRoot(broken));
  EXPECT_TRUE(isRoot(rock));
  EXPECT_TRUE(inTable(kSceneManager.mOpaqueTable, rock));
  EXPECT_EQ(cCountedModel::sAlive, 2);
  ASSERT_EQ(mLog.size(), 1u);
  EXPECT_EQ(mLog.lines()[0],
            (cLoggedLine{kLogWarning, "MODEL with exception added to removelist. prepareToRender"}));
  kSceneManager.prepare();
  EXPECT_EQ(mLog.size(), 1u) << "once: it is no root any more";
  // Having left the roots, the model is no longer the scene's to free.
  delete broken;
}

TEST_F(SceneManager, EntitiesAreFoundByIdAndAnAbsentOneIsNotRemoved) {
  cEntity* entity = kSceneManager.createEntity(nullptr, nullptr, {10, 0, 20}, "Gezgin", 3);
  EXPECT_EQ(kSceneManager.findEntity(entity->mId), entity);
  // With a single entity in the scene, the next id belongs to nobody.
  EXPECT_EQ(kSceneManager.findEntity(entity->mId + 1), nullptr);
  EXPECT_EQ(entity->mRootModel->mPosition.a, 10.0f);
  EXPECT_EQ(entity->mBodyModel, nullptr) << "no body mesh, no body";
  cEntity stranger;
  EXPECT_FALSE(kSceneManager.removeEntity(&stranger));
  EXPECT_EQ(kSceneManager.mEntities.size(), 1u);
  EXPECT_TRUE(kSceneManager.removeEntity(entity));
  EXPECT_TRUE(kSceneManager.mEntities.empty());
  // removeEntity() takes the entity out of the list without deleting it, so the caller still owns
  // it.
  delete entity;
}

TEST_F(SceneManager, RootsKeepTheOrderTheyWereAddedIn) {
  std::vector<cModel*> models;
  for (int i = 0; i < 20; ++i) {
    models.push_back(new cModel);
    kSceneManager.addModel(models.back());
  }
  // Roots can be looked up like a set's members, yet must be walked in the order of adding; a set
  // sorted by address or hash would not promise that.
  EXPECT_EQ(std::vector<cModel*>(kSceneManager.mRoots.begin(), kSceneManager.mRoots.end()), models);
}

// A preference steps down until the device offers it: 5 falls to 4 where pyramidal is there and
// gaussian is not, and 3 falls to 1 where only point is. With no magnifying filter offered at all,
// 2 stays 2 and gives linear.
TEST_F(SceneManager, FilterPreferencesAreLoweredToWhatTheDeviceOffers) {
  const struct {
    int mag;
    DWORD caps;
    int lowered;
    DWORD filter;
  } cases[] = {{5, D3DPTFILTERCAPS_MAGFPYRAMIDALQUAD | D3DPTFILTERCAPS_MAGFLINEAR, 4, D3DTEXF_PYRAMIDALQUAD},
               {5, D3DPTFILTERCAPS_MAGFGAUSSIANQUAD, 5, D3DTEXF_GAUSSIANQUAD},
               {3, D3DPTFILTERCAPS_MAGFPOINT, 1, D3DTEXF_POINT},
               {2, 0, 2, D3DTEXF_LINEAR},
               {0, D3DPTFILTERCAPS_MAGFLINEAR, 0, D3DTEXF_NONE}};
  for (const auto& c : cases) {
    // Set before the device starts, so that init() sees these capabilities. The case is captured
    // by value because the callback is kept beyond this statement.
    d3d9TestControl().editCaps = [c](D3DCAPS9& caps) {
      // The capabilities are replaced, not added to: point is the one mipmap filter left, so the
      // preference of 2 is lowered to 1.
      caps.TextureFilterCaps = c.caps | D3DPTFILTERCAPS_MIPFPOINT;
    };
    // init() writes the lowered levels back into the preferences, so every round sets them afresh.
    gamePrefs().mTextureFilteringMag = c.mag;
    gamePrefs().mTextureMipmap = 2;
    startDevice();
    kSceneManager.init();
    EXPECT_EQ(gamePrefs().mTextureFilteringMag, c.lowered) << c.mag << " " << c.caps;
    EXPECT_EQ(kSceneManager.mMagFilter, c.filter) << c.mag << " " << c.caps;
    EXPECT_EQ(gamePrefs().mTextureMipmap, 1);
    EXPECT_EQ(kSceneManager.mMipFilter, static_cast<DWORD>(D3DTEXF_POINT));
    // Each round needs a device with its own capabilities, so the shaders and then the device are
    // released before the next one.
    kSceneManager.releaseShaders();
    kGraphicsHardware.release();
  }
}

}  // namespace
