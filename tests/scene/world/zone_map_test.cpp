// The zone grids and their lookups, the light set, the region grids and the zone registry.
#include "scene/world/zone_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "app/engine.h"
#include "game/game.h"
#include "tests/scene/world/world_fixture.h"
#include "tools/imagewriters/image_writers.h"

namespace world_test {
namespace {

using ZoneMapTest = WorldTest;

// Checks how world positions become flat cell indexes and how zone files reach the grids, mostly
// by writing small files into the base folder, loading them and reading the global managers'
// members. Heights and light pixels share one addressing: 1.5 units to a cell, 2048 cells to a
// row, and the world origin at row 1024, column 1024, which is 1024 * 2048 + 1024 = 0x200400. The
// lookups differ in how they round and in what they give outside the grid. Tests that depend on a
// zone's file number call registerZones first, then set mCurrentZone.
cZoneMap& zoneMap() { return *kSceneManager.mZoneMap; }

// Every cell's height is its index, so a lookup names the cell it read.
void numberCells() {
  // A float holds whole numbers exactly up to 2^24 = 16777216, so an index such as 0x200400 =
  // 2098176 compares equal without a tolerance.
  for (uint32_t i = 0; i < cZoneMap::kCells; ++i) zoneMap().mHeights[i] = static_cast<float>(i);
}

TEST_F(ZoneMapTest, HeightLookupsRoundByTheirOwnRules) {
  numberCells();
  // For a row past the grid and for NAN, getHeight falls back to the last cell while
  // getTerrainHeight gives 0, so numbering the last cell tells the two apart.
  const float last = static_cast<float>(cZoneMap::kCells - 1);
  struct cCase {
    float x, z;
    float height, terrain;
  } const cases[] = {
      {0.0f, 0.0f, 0x200400, 0x200400},
      {0.75f, 0.0f, 0x200401, 0x200401},   // round(0.5) = 1
      {-0.75f, 0.0f, 0x2003FF, 0x200400},  // round(-0.5) = -1, but round(1023.5) = 1024
      {0.0f, 1.5f, 0x200C00, 0x200C00},
      {4000.0f, 0.0f, 0x200400 + 2667, 0x200400 + 2667},  // column 3691 reads into the next row
      {0.0f, 2000.0f, last, 0.0f},                        // row 2357 is past the grid
      {-1536.0f, -1536.0f, 0.0f, 0.0f},
      {NAN, 0.0f, last, 0.0f},
      {1e30f, 0.0f, last, 0.0f},
  };
  for (const cCase& c : cases) {
    EXPECT_EQ(zoneMap().getHeight(c.x, c.z), c.height) << c.x << ", " << c.z;
    EXPECT_EQ(zoneMap().getTerrainHeight(c.x, c.z), c.terrain) << c.x << ", " << c.z;
  }
  float x = 0, z = 0, w = 0;
  // One column on and one row back from the origin cell: +1 - 2048. The vector's second component
  // is z here, and the outputs start at 0 so the checks below show they were written.
  EXPECT_EQ(getTerrainHeight({1.5f, -1.5f, 2.0f}, x, z, w), static_cast<float>(0x200400 + 1 - 2048));
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(z, -1.5f);
  EXPECT_EQ(w, 2.0f);
}

TEST_F(ZoneMapTest, GridsLoadAsFarAsTheirFilesGoAndKeepTheOldOnesWhenMissing) {
  std::vector<uint8_t> mask(cZoneMap::kCells, 255);
  writeBase("zone03.bin", mask);
  std::vector<uint8_t> heights(8);
  const float values[2] = {1.25f, -7.5f};
  std::memcpy(heights.data(), values, sizeof values);
  writeBase("zone03_height.bin", heights);
  zoneMap().mHeights[5] = 9.0f;
  EXPECT_EQ(zoneMap().load(3), 1);
  // A short file still counts as read: the height file holds only 8 bytes, two floats.
  EXPECT_TRUE(zoneMap().readBothFiles());
  EXPECT_EQ(zoneMap().mMask[0x200400], 255);
  EXPECT_EQ(zoneMap().mHeights[0], 1.25f);
  EXPECT_EQ(zoneMap().mHeights[1], -7.5f);
  EXPECT_EQ(zoneMap().mHeights[5], 9.0f) << "past a short file the grid keeps what it held";

  // A mask without its height file: read, but the load reports the missing file.
  writeBase("zone04.bin", std::vector<uint8_t>(16, 7));
  EXPECT_EQ(zoneMap().load(4), 0);
  EXPECT_FALSE(zoneMap().readBothFiles());
  EXPECT_EQ(zoneMap().mMask[0], 7);
  // Cell 16 is the first past the 16-byte mask and still holds zone 3's 255.
  EXPECT_EQ(zoneMap().mMask[16], 255);
  EXPECT_EQ(zoneMap().load(5), 0);
  EXPECT_EQ(zoneMap().mMask[0], 7);
  EXPECT_EQ(zoneMap().load(-1), 0);

  // A FIFO where a grid should be is no file: the load goes on without it instead of waiting for a writer.
  ASSERT_EQ(mkfifo("base/zone06.bin", 0600), 0);
  writeBase("zone06_height.bin", heights);
  EXPECT_EQ(zoneMap().load(6), 0);
  EXPECT_EQ(zoneMap().mMask[0], 7);
  EXPECT_EQ(zoneMap().mHeights[1], -7.5f);
}

// A light-set image of width x height whose pixels are all grey 0x40 but for those given.
struct cPixel {
  // Flat position in the image, row * width + column. It must be below width * height, which
  // lightSetImage does not check.
  uint32_t index;
  uint8_t r, g, b;
};
// Starts from opaque grey and overwrites only the colour of the given pixels, so alpha stays 0xFF;
// a repeated index takes its last colour. A8R8G8B8 keeps eight bits a channel, so encoding loses
// nothing.
std::vector<uint8_t> lightSetImage(uint32_t width, uint32_t height, const std::vector<cPixel>& pixels) {
  imagewriters::cRgbaImage image(width, height);
  for (uint32_t i = 0; i < width * height; ++i)
    std::memcpy(&image.rgba[size_t{i} * 4], "\x40\x40\x40\xFF", 4);
  for (const cPixel& p : pixels) {
    uint8_t* rgba = &image.rgba[size_t{p.index} * 4];
    rgba[0] = p.r, rgba[1] = p.g, rgba[2] = p.b;
  }
  return imagewriters::encodeDds(image, imagewriters::DdsFormat::A8R8G8B8);
}

void expectLight(const cVector3& light, float r, float g, float b, const char* what) {
  // At strength 0.5 one colour level is 1 / 510, about 0.002, so this tolerance still catches a
  // channel that is off by one.
  EXPECT_NEAR(light.x, r, 1e-5) << what;
  EXPECT_NEAR(light.y, g, 1e-5) << what;
  EXPECT_NEAR(light.z, b, 1e-5) << what;
}

TEST_F(ZoneMapTest, TheLightSetIsAddressedWithA2048Stride) {
  // A channel c becomes c / 255 * s + (1 - s), so strength 0.5 maps 0..255 onto 0.5..1.
  kSceneManager.mLightSetStrength = 0.5f;
  // DDS bytes under the ".jpg" name: the loader goes by content, so the pixels are exact.
  writeBase("zone00_ls.jpg", lightSetImage(2048, 1032, {{0x200400, 255, 0, 128}, {0x200401, 10, 20, 30}}));
  ASSERT_TRUE(kSceneManager.mLightSet.loadForZone(0));
  EXPECT_EQ(kSceneManager.mLightSet.mWidth, 2048);
  EXPECT_EQ(kSceneManager.mLightSet.mHeight, 1032);
  const cLightSet& set = kSceneManager.mLightSet;
  expectLight(set.getLight(0.0f, 0.0f), 1.0f, 0.5f, 128 / 255.0f * 0.5f + 0.5f, "origin: 255 -> 1, 0 -> 0.5");
  expectLight(set.getLight(0.1f, -1.4f), 10 / 510.0f + 0.5f, 20 / 510.0f + 0.5f, 30 / 510.0f + 0.5f,
              "ceil takes 0.1 to the next column and -1.4 to row 0");
  const float grey = 0x40 / 510.0f + 0.5f;
  expectLight(set.getLight(-3.0f, 0.0f), grey, grey, grey, "inside the image");
  // 20 / 1.5 = 13.3 rounds up to 14, so the row is 1038, past the image's last row 1031.
  expectLight(set.getLight(0.0f, 20.0f), 0.75f, 0.75f, 0.75f, "past the image: 0.5 s + (1 - s)");

  // Smoothing: four neighbours 1.5 units away plus 2.5 times the centre, over 6.5, squared.
  const cVector3 smooth = set.getSmoothedLight({0.0f, 7.0f, 0.0f});
  // The neighbour at x + 1.5 is pixel 0x200401 with red 10, the other three are grey and the
  // centre is 1: (1.876 + 0.520 + 2.5) / 6.5 = 0.753, squared 0.567. The height of 7 plays no
  // part.
  const float red = (3 * grey + 10 / 510.0f + 0.5f + 2.5f * 1.0f) / 6.5f;
  EXPECT_NEAR(smooth.x, red * red, 1e-5);
}

TEST_F(ZoneMapTest, ASmallerLightSetCoversOnlyItsOwnPixels) {
  kSceneManager.mLightSetStrength = 0.304f;
  // Outside the image a lookup acts as if the channel were 0.5: 0.152 + 0.696 = 0.848.
  const float neutral = 0.5f * 0.304f + (1 - 0.304f);
  writeBase("zone01_ls.jpg", lightSetImage(1024, 1024, {}));
  ASSERT_TRUE(kSceneManager.mLightSet.loadForZone(1));
  expectLight(kSceneManager.mLightSet.getLight(0.0f, 0.0f), neutral, neutral, neutral,
              "pixel 0x200400 is past 1024^2");
  // Not a power of two: read at its own size, not scaled. Flat pixel 50176 is row -1000, column 0 of the
  // 2048-wide addressing (z = -1500).
  writeBase("zone02_ls.jpg", lightSetImage(1000, 600, {{50176, 0, 255, 0}}));
  ASSERT_TRUE(kSceneManager.mLightSet.loadForZone(2));
  EXPECT_EQ(kSceneManager.mLightSet.mWidth, 1000);
  const float lit = 1.0f, dark = 1 - 0.304f;
  // Row 1024 - 1000 = 24 gives 24 * 2048 + 1024 = 50176. Addressing by the image's own width would
  // give 24 * 1000 + 1024 = 25024, a grey pixel, and fail here.
  expectLight(kSceneManager.mLightSet.getLight(0.0f, -1500.0f), dark, lit, dark, "flat pixel 50176");
}

TEST_F(ZoneMapTest, AMissingLightSetKeepsTheOldOne) {
  writeBase("zone00_ls.jpg", lightSetImage(4, 4, {}));
  ASSERT_TRUE(kSceneManager.mLightSet.loadForZone(0));
  EXPECT_FALSE(kSceneManager.mLightSet.loadForZone(9));
  EXPECT_TRUE(mLog.contains(kLogWarning, "Can't load lightset 'base\\zone09_ls.jpg'"));
  writeBase("zone08_ls.jpg", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  EXPECT_FALSE(kSceneManager.mLightSet.loadForZone(8));
  EXPECT_EQ(kSceneManager.mLightSet.mWidth, 4);
  // 4 * 4 pixels at three channels each; alpha is not kept.
  EXPECT_EQ(kSceneManager.mLightSet.mPixels.size(), 48u);
}

TEST_F(ZoneMapTest, RegionGridsAreZerosWhereTheirFilesAreMissing) {
  kGame.registerZones();
  kGame.mCurrentZone = 1;  // file number 1
  writeBase("music01.raw", std::vector<uint8_t>(100, 3));
  kGame.loadRegionGrids();
  ASSERT_NE(kGame.mMusicRegionGrid, nullptr);
  ASSERT_NE(kGame.mSoundRegionGrid, nullptr);
  // Byte 99 is the last in the 100-byte file and byte 100 the first past it, which reads as zero.
  // Unlike the zone map's grids, these do not keep older content.
  EXPECT_EQ(kGame.mMusicRegionGrid[99], 3);
  EXPECT_EQ(kGame.mMusicRegionGrid[100], 0);
  EXPECT_EQ(kGame.mSoundRegionGrid[0], 0);
  kGame.mCurrentZone = 2;
  kGame.loadRegionGrids();
  EXPECT_EQ(kGame.mMusicRegionGrid[99], 0) << "nothing of the last zone stays";
}

TEST_F(ZoneMapTest, TheRegistryHoldsTheSeventyOneZonesInIndexOrder) {
  kGame.registerZones();
  ASSERT_EQ(kGame.mZoneNames.size(), 71u);
  for (auto* list : {&kGame.mZoneDisplayNames, &kGame.mZoneGroupNames, &kGame.mZoneSkyTextures})
    EXPECT_EQ(list->size(), 71u);
  EXPECT_EQ(kGame.mZoneFileNumbers.size(), 71u);
  using Packs = std::vector<std::wstring>;
  struct cRow {
    int index;
    const wchar_t* name;
    const wchar_t* display;
    const wchar_t* group;
    int file;
    float time;
    Packs packs;
  };
  // The rows take the first and last index and zones whose file number differs from their index: 6
  // and 25 both use file 6, with the same packs under separate names.
  const cRow rows[] = {
      {0,
       L"eminonu",
       L"Eminönü",
       L"eminonu",
       0,
       749.0f,
       {L"objects\\maps\\eminonu.adf", L"objects\\maps\\sky_box.adf",
        L"objects\\maps\\eminonu_particles.adf"}},
      {1,
       L"misir",
       L"Mısır Çarşısı",
       L"misir",
       1,
       749.0f,
       {L"objects\\maps\\misir.adf", L"objects\\maps\\misir_particles.adf"}},
      {5,
       L"ada",
       L"Sivri Ada",
       L"ada",
       5,
       590.0f,
       {L"objects\\maps\\ada.adf", L"objects\\maps\\ada_particles.adf"}},
      {6,
       L"savas1",
       L"Er Meydanı 1",
       L"savas",
       6,
       749.0f,
       {L"objects\\maps\\savas.adf", L"objects\\maps\\sky_box.ADF"}},
      {25,
       L"savas20",
       L"Er Meydanı 20",
       L"savas",
       6,
       749.0f,
       {L"objects\\maps\\savas.adf", L"objects\\maps\\sky_box.ADF"}},
      {26,
       L"yeralti",
       L"Yeraltı",
       L"yeralti",
       7,
       749.0f,
       {L"objects\\maps\\yeralti.adf", L"objects\\maps\\yeralti_particles.adf"}},
      {36,
       L"migratzone",
       L"Migrat",
       L"migrat",
       14,
       749.0f,
       {L"objects\\maps\\migrat.adf", L"objects\\maps\\migrat_particles.adf"}},
      {45,
       L"siginak9",
       L"Sığınaklar 9",
       L"siginak",
       9,
       749.0f,
       {L"objects\\maps\\siginak.adf", L"objects\\maps\\siginak_particles.adf"}},
      {65,
       L"cemberli19",
       L"Çemberlitaş 19",
       L"cemberli",
       10,
       749.0f,
       {L"objects\\maps\\cemberli.adf", L"objects\\maps\\cemberli_particles.adf"}},
      {70,
       L"karakoyic",
       L"Karakoy İç Mekan",
       L"karakoyic",
       17,
       749.0f,
       {L"objects\\maps\\karakoyic.adf", L"objects\\maps\\sky_box.adf",
        L"objects\\maps\\karakoyic_particles.adf"}},
  };
  for (const cRow& row : rows) {
    const auto i = static_cast<size_t>(row.index);
    EXPECT_EQ(kGame.mZoneNames[i], row.name) << row.index;
    EXPECT_EQ(kGame.mZoneDisplayNames[i], row.display) << row.index;
    EXPECT_EQ(kGame.getZoneGroupName(row.index), row.group) << row.index;
    EXPECT_EQ(kGame.getZoneFileNumber(row.index), row.file) << row.index;
    EXPECT_EQ(kGame.mZoneTimesOfDay[i], row.time) << row.index;
    EXPECT_EQ(kGame.mZonePackFiles[i], row.packs) << row.index;
  }
  EXPECT_EQ(kGame.mZoneSkyTextures[47], L"textures\\cemberli_sky.dds");
  EXPECT_EQ(kGame.mZoneSkyTextures[26], L"textures\\pureblack.dds");
  EXPECT_EQ(kGame.getZoneGroupName(71), L"");
  // An index outside the registry gives file number -1.
  EXPECT_EQ(kGame.getZoneFileNumber(-1), -1);
  // A zone registered with an empty second pack has a one-file list.
  kGame.addZone(3, L"x", L"X", 30, 1.0f, L"x", L"objects\\maps\\x.adf", L"", L"", L"sky");
  // Zone 3 was registered already and keeps its two earlier packs: the new one is appended, so it
  // is the last of three.
  EXPECT_EQ(kGame.mZonePackFiles[3].back(), L"objects\\maps\\x.adf");
  EXPECT_EQ(kGame.mZonePackFiles[3].size(), 3u);
}

TEST_F(ZoneMapTest, AGenerationInterruptedByAQuitWritesNothing) {
  kGame.registerZones();
  kGame.mCurrentZone = 0;
  // Set before generate starts, so the run stops short of writing. load accepts files shorter than
  // the grid, so a half-written one would pass for complete.
  kEngine.mQuit = 1;
  zoneMap().generate();
  EXPECT_FALSE(mDir.exists("base/zone00.bin"));
  EXPECT_FALSE(mDir.exists("base/zone00_height.bin"));
}

}  // namespace
}  // namespace world_test
