// The zone registry of the game object: the 71 zones as one table, their registration into the parallel
// lists, and the region grids of music and ambience read on zone entry.
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

#include "core/file.h"
#include "game/game.h"

namespace {

// Chooses how registerZones expands a row. The two numbered kinds add 1, 2, 3 and so on to both
// names, while the other two use the names as they stand, so a count above 1 there would register
// the same zone twice.
enum class eZoneRow {
  kPlain,   // the group's pack and its particle pack
  kSkyBox,  // the sky box pack between them
  kFamily,  // numbered zones, each through addZone
  kArena,   // numbered arenas, each through addArenaZone
};

// An arena row's groupName and skyTexture are not read: addArenaZone supplies its own.
struct cZoneInfo {
  const wchar_t* internalName;
  const wchar_t* displayName;
  const wchar_t* groupName;
  int fileNumber;
  const wchar_t* skyTexture;
  eZoneRow kind;
  int count;  // rows of a family (internal and display names numbered from 1)
  float timeOfDay;
};

constexpr const wchar_t* kClouds = L"textures\\clouds.dds";
constexpr const wchar_t* kBlack = L"textures\\pureblack.dds";
constexpr float kDay = 749.0f;

// The order fixes the zone index, which runs on through the counts: the rows before savas take 0
// to 5, the arenas 6 to 25, yeralti 26, the migrat family 27 to 35, and karakoyic ends at 70. A
// row inserted in the middle shifts the index of every later zone. The file number is separate
// from the index and is shared by a whole family.
constexpr cZoneInfo kZoneTable[] = {
    {L"eminonu", L"Eminönü", L"eminonu", 0, kClouds, eZoneRow::kSkyBox, 1, kDay},
    {L"misir", L"Mısır Çarşısı", L"misir", 1, kClouds, eZoneRow::kPlain, 1, kDay},
    {L"antrepo", L"Antrepo", L"antrepo", 2, kClouds, eZoneRow::kPlain, 1, kDay},
    {L"labirent", L"Labirent", L"labirent", 3, kClouds, eZoneRow::kPlain, 1, kDay},
    {L"meteor", L"Meteor Bölgesi", L"meteor", 4, kClouds, eZoneRow::kSkyBox, 1, 590.0f},
    {L"ada", L"Sivri Ada", L"ada", 5, kClouds, eZoneRow::kPlain, 1, 590.0f},
    {L"savas", L"Er Meydanı", L"savas", 6, kClouds, eZoneRow::kArena, 20, kDay},
    {L"yeralti", L"Yeraltı", L"yeralti", 7, kBlack, eZoneRow::kPlain, 1, kDay},
    {L"migrat", L"Migrat", L"migrat", 8, kBlack, eZoneRow::kFamily, 9, kDay},
    {L"migratzone", L"Migrat", L"migrat", 14, kBlack, eZoneRow::kPlain, 1, kDay},
    {L"siginak", L"Sığınaklar", L"siginak", 9, kBlack, eZoneRow::kFamily, 9, kDay},
    {L"siginakzone", L"Sığınaklar", L"siginak", 15, kBlack, eZoneRow::kPlain, 1, kDay},
    {L"cemberli", L"Çemberlitaş", L"cemberli", 10, L"textures\\cemberli_sky.dds", eZoneRow::kFamily, 19,
     kDay},
    {L"cemberlizone", L"Çemberlitaş", L"cemberli", 16, kBlack, eZoneRow::kPlain, 1, kDay},
    {L"topkapi", L"Topkapı", L"topkapi", 11, kClouds, eZoneRow::kSkyBox, 1, kDay},
    {L"buyukhol", L"Büyük Hol", L"buyukhol", 12, kBlack, eZoneRow::kPlain, 1, kDay},
    {L"karakoy", L"Karakoy", L"karakoy", 13, kClouds, eZoneRow::kSkyBox, 1, kDay},
    {L"karakoyic", L"Karakoy İç Mekan", L"karakoyic", 17, kClouds, eZoneRow::kSkyBox, 1, kDay},
};

std::wstring mapsPack(const std::wstring& name) { return L"objects\\maps\\" + name + L".adf"; }

// The precision in the formats pads to two digits, so file number 7 gives music07.raw and 14 gives
// music14.raw.
std::wstring zoneFileName(const wchar_t* format, int fileNumber) {
  wchar_t name[64];
  std::swprintf(name, 64, format, fileNumber);
  return name;
}

// The grid read as far as the file goes over zeros; all zeros when the file is missing.
void readRegionGrid(uint8_t*& grid, const std::wstring& name) {
  constexpr uint32_t kCells = 2048 * 2048;
  // Allocated on the first call and kept through the reference, so on later calls it still holds
  // the previous zone's cells until the fill below.
  if (!grid) grid = new uint8_t[kCells];
  std::fill(grid, grid + kCells, 0);
  cFile file;
  if (!name.empty() && file.openForRead(name.c_str())) file.read(grid, kCells);
}

}  // namespace

// The index places the packs alone; the other values go to the end of their lists. The lists line
// up with the index just as long as zones are added in index order, starting from empty lists.
void cGame::addZone(int index, const std::wstring& internalName, const std::wstring& displayName,
                    int fileNumber, float timeOfDay, const std::wstring& groupName,
                    const std::wstring& firstPack, const std::wstring& secondPack, const std::wstring&,
                    const std::wstring& skyTexture) {
  if (index >= 0 && index < kZoneCount) {
    mZonePackFiles[index].push_back(firstPack);
    // Left out when empty, which lets registerZones append further packs in its own order.
    if (!secondPack.empty()) mZonePackFiles[index].push_back(secondPack);
  }
  mZoneDisplayNames.push_back(displayName);
  mZoneNames.push_back(internalName);
  mZoneGroupNames.push_back(groupName);
  mZoneSkyTextures.push_back(skyTexture);
  mZoneFileNumbers.push_back(fileNumber);
  mZoneTimesOfDay.push_back(timeOfDay);
}

void cGame::addArenaZone(int index, const std::wstring& internalName, const std::wstring& displayName,
                         int fileNumber, float timeOfDay) {
  // All arenas share one group and the same two packs. The second is the sky box, where a family
  // has its particle pack.
  addZone(index, internalName, displayName, fileNumber, timeOfDay, L"savas", mapsPack(L"savas"),
          L"objects\\maps\\sky_box.ADF", L"", kClouds);
}

void cGame::registerZones() {
  // Sized before the loop because packs are stored by index. Emptying all the lists lets a
  // repeated call rebuild the registry instead of doubling it.
  mZonePackFiles.assign(kZoneCount, {});
  for (auto* list : {&mZoneDisplayNames, &mZoneNames, &mZoneGroupNames, &mZoneSkyTextures}) list->clear();
  mZoneFileNumbers.clear();
  mZoneTimesOfDay.clear();
  int index = 0;
  for (const cZoneInfo& row : kZoneTable) {
    const std::wstring group = row.groupName;
    for (int k = 1; k <= row.count; ++k, ++index) {
      const std::wstring number = std::to_wstring(k);
      switch (row.kind) {
        case eZoneRow::kArena:
          addArenaZone(index, row.internalName + number, row.displayName + (L" " + number), row.fileNumber,
                       row.timeOfDay);
          break;
        case eZoneRow::kFamily:
          addZone(index, row.internalName + number, row.displayName + (L" " + number), row.fileNumber,
                  row.timeOfDay, group, mapsPack(group), mapsPack(group + L"_particles"), L"",
                  row.skyTexture);
          break;
        case eZoneRow::kPlain:
        case eZoneRow::kSkyBox:
          // Rows of their own are appended directly, the sky box pack between the two.
          addZone(index, row.internalName, row.displayName, row.fileNumber, row.timeOfDay, group,
                  mapsPack(group), L"", L"", row.skyTexture);
          // These pushes use the index without addZone's range check, so the counts in the table
          // must not add up to more than kZoneCount. For eminonu the order becomes eminonu.adf,
          // sky_box.adf, eminonu_particles.adf.
          if (row.kind == eZoneRow::kSkyBox) mZonePackFiles[index].push_back(mapsPack(L"sky_box"));
          mZonePackFiles[index].push_back(mapsPack(group + L"_particles"));
          break;
      }
    }
  }
}

std::wstring cGame::getZoneGroupName(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mZoneGroupNames.size()) return {};
  return mZoneGroupNames[static_cast<size_t>(index)];
}

int cGame::getZoneFileNumber(int index) const {
  // File number 0 belongs to a real zone, so an unknown index is reported as -1.
  if (index < 0 || static_cast<size_t>(index) >= mZoneFileNumbers.size()) return -1;
  return mZoneFileNumbers[static_cast<size_t>(index)];
}

void cGame::loadRegionGrids() {
  // The grids go by file number, not by zone index: zones 27 to 35 all read music08.raw and
  // sound08.raw. An unknown zone passes an empty name, which leaves both grids zeroed.
  const int fileNumber = getZoneFileNumber(mCurrentZone);
  readRegionGrid(mMusicRegionGrid,
                 fileNumber < 0 ? std::wstring() : zoneFileName(L"music%.2d.raw", fileNumber));
  readRegionGrid(mSoundRegionGrid,
                 fileNumber < 0 ? std::wstring() : zoneFileName(L"sound%.2d.raw", fileNumber));
}
