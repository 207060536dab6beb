// Entering the sample data set's zones through cGame::enterZone, Eminönü and then the spice bazaar: their
// roots, walk and camera meshes, grids, light sets and region grids as the client sees them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "game/game.h"
#include "scene/graph/model.h"
#include "scene/world/physics.h"
#include "tests/scene/world/sample_zone_fixture.h"

namespace world_test {
namespace {

cModel* findRoot(const std::string& name) {
  for (cModel* model : kSceneManager.mRoots)
    if (model->getName() == name) return model;
  return nullptr;
}

size_t cellOf(float x, float z) {
  int column = 0, row = 0;
  EXPECT_TRUE(cZoneMap::cellOf(x, z, column, row));
  return static_cast<size_t>(row) * cZoneMap::kSize + column;
}

bool probe(float x, float z, float& height) {
  kPhysics.setRay({x, 2500.0f, z}, {0.0f, 1.0f, 0.0f});
  cVector3 hit{}, normal{};
  const bool found = kPhysics.castRay(hit, normal);
  height = hit.y;
  return found;
}

TEST_F(SampleZoneTest, EnteringEminonuBuildsItsSceneGridsAndLightSet) {
  kGame.enterZone(0);
  EXPECT_EQ(kGame.mCurrentZone, 0);

  // Roots: the ground, the sky dome, the harbour, the quay, a dozen houses, trees and props.
  cModel* ground = findRoot("zemin_eminonu");
  ASSERT_NE(ground, nullptr);
  EXPECT_GT(ground->mVertexBuffer->getCount(), 4000u);
  EXPECT_NE(ground->mBatches.mBatches[0].mMaterial.mLightMap.getTexture(), nullptr) << "pre-loaded";
  cModel* sky = findRoot("skydome_eminonu");
  ASSERT_NE(sky, nullptr);
  EXPECT_NE(dynamic_cast<cSkyBox*>(sky), nullptr);
  EXPECT_NE(dynamic_cast<cOcean*>(findRoot("ocean_liman")), nullptr);
  EXPECT_NE(findRoot("rihtim_duvari"), nullptr);
  size_t houses = 0, instances = 0;
  cModel* plane = findRoot("agac_cinar");
  ASSERT_NE(plane, nullptr);
  // The foot of the market street, where the sample world's people stand and its wolves are fought, lies
  // clear of the plane trees' canopies (4 units round their trunks), and so does the street itself.
  const auto clearOfTheStreet = [](cModel* tree) {
    const cVector3 at = tree->getWorldPosition();
    const bool overTheFoot = at.x > -34.0f && at.x < 4.0f && at.z > -92.0f && at.z < -55.0f;
    const bool overTheStreet = at.x > -11.63f - 4.0f && at.x < -5.63f + 4.0f && at.z < 18.6f;
    return !overTheFoot && !overTheStreet;
  };
  for (cModel* root : kSceneManager.mRoots) {
    if (root->getName().rfind("ev_", 0) == 0 && root->mOccluder) ++houses;
    if (root->getName().rfind("agac_cinar", 0) == 0) {
      EXPECT_TRUE(clearOfTheStreet(root))
          << root->getName() << " at " << root->getWorldPosition().x << ", " << root->getWorldPosition().z;
    }
    if (root->getName().rfind("agac_cinar_", 0) == 0) {
      ++instances;
      EXPECT_EQ(root->mMeshSource, plane) << root->getName();
      EXPECT_TRUE(root->mTransparent) << "leaves blend";
    }
  }
  EXPECT_EQ(houses, 12u);
  EXPECT_GE(instances, 10u);
  EXPECT_EQ(findRoot("walkset_eminonu"), nullptr) << "walk and camera meshes are not drawn";
  EXPECT_EQ(findRoot("nocamera_eminonu"), nullptr);

  // Walk mesh: the market street is ground, a house and the harbour are not; the grid agrees with it.
  ASSERT_NE(kPhysics.mWalkMesh, nullptr);
  EXPECT_EQ(kCameraCollisionWorld.mEntries.size(), 1u);
  ASSERT_TRUE(kSceneManager.mZoneMap->readBothFiles());
  const cZoneMap& map = *kSceneManager.mZoneMap;
  float height = 0.0f;
  ASSERT_TRUE(probe(-5.2f, -40.3f, height));
  EXPECT_EQ(map.mMask[cellOf(-5.2f, -40.3f)], 255);
  EXPECT_NEAR(map.mHeights[cellOf(-5.2f, -40.3f)], height, 0.3f);
  EXPECT_NEAR(map.getTerrainHeight(-5.2f, -40.3f), height, 0.3f);
  for (const auto& [x, z] : {std::pair{42.4f, -59.4f}, std::pair{0.0f, -200.0f}}) {
    EXPECT_FALSE(probe(x, z, height)) << x << ", " << z;
    EXPECT_EQ(map.mMask[cellOf(x, z)], 0) << x << ", " << z;
  }
  // The camera behind that house, looking at the quay road, stops 3 units in front of its south wall.
  const float road = map.getTerrainHeight(42.4f, -90.0f);
  const cVector3 camera =
      kPhysics.resolveCameraCollision({42.4f, road + 6.0f, -50.0f}, {42.4f, road + 6.0f, -90.0f});
  EXPECT_NEAR(camera.z, -77.39f - 3.0f, 0.01f);

  // Light set: a 2048-pixel square; a house's shade is darker than the open street.
  EXPECT_EQ(kSceneManager.mLightSet.mWidth, 2048);
  EXPECT_EQ(kSceneManager.mLightSet.mHeight, 2048);
  EXPECT_LT(kSceneManager.mLightSet.getLight(42.4f, -59.4f).x,
            kSceneManager.mLightSet.getLight(-5.2f, -40.3f).x);
  EXPECT_FLOAT_EQ(kSceneManager.mLightSetStrength, 0.304f);

  // Region grids: the harbour's music (entry 4) and sea (2), the market's music (3).
  ASSERT_NE(kGame.mMusicRegionGrid, nullptr);
  EXPECT_EQ(kGame.mMusicRegionGrid[cellOf(0.0f, -100.0f)], 4);
  EXPECT_EQ(kGame.mMusicRegionGrid[cellOf(-5.2f, -40.3f)], 3);
  EXPECT_EQ(kGame.mSoundRegionGrid[cellOf(0.0f, -100.0f)], 2);

  EXPECT_TRUE(kGame.mZoneMapTexture.hasSource());
  EXPECT_FALSE(mLog.contains(kLogWarning, "bulunamadı"));
  EXPECT_FALSE(mLog.contains(kLogWarning, "Can't load lightset"));
  EXPECT_FALSE(mLog.contains(kLogWarning, "ABOUT TO CRASH"));
}

// The ground as the walk mesh gives it: level along the quay, climbing north up the market street to the
// plaza and on to the hills round the park; its west, north and east edges run down under the sea, which
// lies under the whole land. Houses stand on their platforms, trees, bushes, lamps, barrels and benches on
// the ground, and the ground is dressed in grass, earth and cobbles.
TEST_F(SampleZoneTest, EminonusGroundClimbsFromTheQuayToItsHillsAndEverythingStandsOnIt) {
  kGame.enterZone(0);
  const struct {
    const char* where;
    float x, z;
  } climb[] = {{"the quay road", -5.2f, -88.3f},
               {"the market street", -5.2f, -20.3f},
               {"the plaza", 10.3f, 48.3f},
               {"the hill north-west of the park", -204.3f, 184.3f}};
  float previous = -100.0f;
  for (const auto& at : climb) {
    SCOPED_TRACE(at.where);
    float height = 0.0f;
    ASSERT_TRUE(probe(at.x, at.z, height));
    EXPECT_GT(height, previous + 0.3f);
    previous = height;
  }
  float quay = 0.0f, road = 0.0f, hill = 0.0f;
  probe(-5.2f, -112.3f, quay);
  probe(-5.2f, -88.3f, road);
  probe(-204.3f, 184.3f, hill);
  EXPECT_NEAR(quay, 0.6f, 0.05f) << "the quay's top";
  EXPECT_NEAR(road, quay, 0.05f) << "level with the quay";
  EXPECT_GT(hill - quay, 15.0f);
  float unused = 0.0f;
  for (const auto& [x, z] : {std::pair{-238.3f, 60.3f}, std::pair{238.3f, 60.3f}, std::pair{0.3f, 239.3f}}) {
    EXPECT_FALSE(probe(x, z, unused)) << x << ", " << z << ": the beach under the sea";
    EXPECT_EQ(kSceneManager.mZoneMap->mMask[cellOf(x, z)], 0);
  }
  const cModel* ocean = findRoot("ocean_liman");
  ASSERT_NE(ocean, nullptr);
  EXPECT_LT(ocean->mWorldMin.x, -1000.0f);
  EXPECT_GT(ocean->mWorldMax.x, 1000.0f);
  EXPECT_LT(ocean->mWorldMin.z, -1000.0f);
  EXPECT_GT(ocean->mWorldMax.z, 1000.0f);

  size_t houses = 0, standing = 0;
  for (const cModel* root : kSceneManager.mRoots) {
    const std::string& name = root->getName();
    const cVector3 at = root->getWorldPosition();
    const float bottom = at.y - root->mBoxHalfExtents.y;
    float ground = 0.0f;
    if (name.rfind("ev_", 0) == 0) {
      // Just in front of the south wall: the platform, 0.3 above the walls' foot.
      SCOPED_TRACE(name);
      ASSERT_TRUE(probe(at.x, at.z - root->mBoxHalfExtents.z - 0.05f, ground));
      EXPECT_NEAR(bottom, ground - 0.3f, 0.05f);
      ++houses;
    }
    for (const char* prop : {"agac_cinar", "agac_cali", "fener", "fici", "bank"}) {
      if (name.rfind(prop, 0) != 0) continue;
      SCOPED_TRACE(name);
      ASSERT_TRUE(probe(at.x, at.z, ground));
      EXPECT_NEAR(bottom, ground, 0.05f);
      ++standing;
    }
  }
  EXPECT_EQ(houses, 12u);
  EXPECT_GT(standing, 50u);

  std::set<std::wstring> textures;
  for (const cMeshBatch& batch : findRoot("zemin_eminonu")->mBatches.mBatches)
    textures.insert(batch.mMaterial.mDiffuseMap.getName());
  EXPECT_EQ(textures, (std::set<std::wstring>{L"textures\\eminonu_cobble.dds", L"textures\\eminonu_earth.dds",
                                              L"textures\\eminonu_grass.dds"}));
}

// The zone change from Eminönü to the second zone, Mısır Çarşısı: the town goes, the covered market comes
// with its own grids, light set, light maps, minimap and region grids, and the aisles are the only ground.
TEST_F(SampleZoneTest, TheZoneChangeToTheSpiceBazaarReplacesEverythingOfTheTown) {
  kGame.enterZone(0);
  ASSERT_NE(findRoot("zemin_eminonu"), nullptr);
  mLog.clear();
  kGame.enterZone(1);
  EXPECT_EQ(kGame.mCurrentZone, 1);
  EXPECT_EQ(kGame.getZoneGroupName(1), L"misir");

  // The town's roots are gone; the hall's four sections, its floor and its wares are there.
  for (const char* gone : {"zemin_eminonu", "skydome_eminonu", "ocean_liman", "agac_cinar"})
    EXPECT_EQ(findRoot(gone), nullptr) << gone;
  for (const char* section : {"carsi_bati", "carsi_orta", "carsi_meydan", "carsi_kuzey", "zemin_misir"}) {
    const cModel* root = findRoot(section);
    ASSERT_NE(root, nullptr) << section;
    EXPECT_NE(root->mBatches.mBatches[0].mMaterial.mLightMap.getTexture(), nullptr)
        << section << ": pre-loaded";
  }
  EXPECT_EQ(findRoot("zemin_misir")->mBatches.mBatches[0].mMaterial.mLightMap.getName(),
            L"lightmaps\\misir\\zemin.dds");
  size_t trays = 0, lanterns = 0;
  const cModel* pepper = findRoot("baharat_kirmizi");
  ASSERT_NE(pepper, nullptr);
  for (const cModel* root : kSceneManager.mRoots) {
    if (root->getName().rfind("baharat_kirmizi_", 0) == 0) {
      ++trays;
      EXPECT_EQ(root->mMeshSource, pepper) << root->getName();
    }
    lanterns += root->getName().rfind("kandil", 0) == 0 ? 1 : 0;
  }
  EXPECT_GT(trays, 20u);
  EXPECT_GT(lanterns, 20u);
  EXPECT_EQ(findRoot("walkset_misir"), nullptr) << "walk and camera meshes are not drawn";

  // The aisles are level ground at 0; a shop behind its counter, a wall and the world outside are not
  // ground; the zone's own walk grid agrees.
  ASSERT_TRUE(kSceneManager.mZoneMap->readBothFiles());
  const cZoneMap& map = *kSceneManager.mZoneMap;
  const struct {
    const char* where;
    float x, z;
    bool ground;
  } kPlaces[] = {{"the long arm", -100.3f, 0.4f, true},
                 {"the square under the dome", 10.4f, 0.4f, true},
                 {"the north arm by its gate", 10.4f, 155.3f, true},
                 {"the passage to the south gate", 10.4f, -20.3f, true},
                 {"a shop of the long arm", -100.3f, 17.3f, false},
                 {"a shop of the north arm", 27.3f, 80.3f, false},
                 {"the corner by the square", 27.3f, -17.3f, false},
                 {"out in the town", -5.2f, -40.3f, false}};
  for (const auto& at : kPlaces) {
    SCOPED_TRACE(at.where);
    float height = 1.0f;
    EXPECT_EQ(probe(at.x, at.z, height), at.ground);
    EXPECT_EQ(map.mMask[cellOf(at.x, at.z)], at.ground ? 255 : 0);
    if (at.ground) {
      EXPECT_NEAR(height, 0.0f, 0.01f);
    }
    EXPECT_EQ(map.mHeights[cellOf(at.x, at.z)], 0.0f);
  }
  // The vault keeps the camera in: from the long arm's aisle straight up, it stops below the crown.
  EXPECT_EQ(kCameraCollisionWorld.mEntries.size(), 1u);
  const cVector3 camera = kPhysics.resolveCameraCollision({-100.3f, 60.0f, 0.4f}, {-100.3f, 6.0f, 0.4f});
  EXPECT_LT(camera.y, 33.0f);

  // The light set is the hall's: lantern-lit aisles, warmer than they are blue, the shops dimmer.
  EXPECT_EQ(kSceneManager.mLightSet.mWidth, 2048);
  const cVector3 aisle = kSceneManager.mLightSet.getLight(-100.3f, 0.4f);
  EXPECT_GT(aisle.x, aisle.z);
  EXPECT_LT(kSceneManager.mLightSet.getLight(-100.3f, 20.3f).y, aisle.y);
  EXPECT_FLOAT_EQ(kSceneManager.mLightSetStrength, 0.5f);
  EXPECT_FLOAT_EQ(kSceneManager.mZoneAmbientColours[0].x, 0.8f);

  // The market's music (entry 3) and crowd (3) inside the hall, nothing outside it.
  EXPECT_EQ(kGame.mMusicRegionGrid[cellOf(-100.3f, 0.4f)], 3);
  EXPECT_EQ(kGame.mSoundRegionGrid[cellOf(10.4f, 100.3f)], 3);
  EXPECT_EQ(kGame.mMusicRegionGrid[cellOf(-5.2f, -60.3f)], 0);

  EXPECT_EQ(kGame.mZoneMapTexture.getName(), L"ui\\zone01.dds");
  EXPECT_TRUE(kGame.mZoneMapTexture.hasSource());
  EXPECT_FALSE(mLog.contains(kLogWarning, "bulunamadı"));
  EXPECT_FALSE(mLog.contains(kLogWarning, "Can't load lightset"));
  EXPECT_FALSE(mLog.contains(kLogWarning, "ABOUT TO CRASH"));
  EXPECT_FALSE(mLog.contains(kLogWarning, "no usable triangles"));
}

}  // namespace
}  // namespace world_test
