// "music%.2d.raw" and "sound%.2d.raw": the region grids of the zones without a layout of their own (zone 0's
// follow its streets, in zone00_regions.cpp; zone 1's its hall, in zone_misir.cpp), 2048 x 2048 cells of 1.5
// world units (index z * 2048 + x) holding a music or ambience playlist entry, 0 for silence and 255 for
// "keep what plays". Painted as rectangles of world coordinates.
#include <cmath>
#include <cstdio>
#include <vector>

#include "data_kinds.h"
#include "data_set.h"
#include "playlist_entries.h"

namespace {

constexpr int kCells = 2048;

// A world rectangle [x0, x1) × [z0, z1) and the value its cells get.
struct cArea {
  float x0, z0, x1, z1;
  uint8_t value;
};

using namespace playlist;

constexpr float kEdge = 1536.0f;  // the grid covers -1536..1536 on both axes

// Yeraltı (file 7): underground throughout.
constexpr cArea kUndergroundMusic[] = {{-kEdge, -kEdge, kEdge, kEdge, kMusicUnderground}};
constexpr cArea kUndergroundAmbience[] = {{-kEdge, -kEdge, kEdge, kEdge, kCave}};

struct cZoneRegions {
  int file;
  const cArea* music;
  size_t musicAreas;
  const cArea* ambience;
  size_t ambienceAreas;
};

template <size_t M, size_t A>
constexpr cZoneRegions zone(int file, const cArea (&music)[M], const cArea (&ambience)[A]) {
  return {file, music, M, ambience, A};
}

constexpr cZoneRegions kZones[] = {
    zone(7, kUndergroundMusic, kUndergroundAmbience),
};

int cellOf(float world) {
  const int cell = static_cast<int>(std::lround(world * 2.0f / 3.0f)) + kCells / 2;
  return cell < 0 ? 0 : cell > kCells ? kCells : cell;
}

// Later areas paint over earlier ones.
ByteVector paint(const cArea* areas, size_t count) {
  ByteVector grid(size_t{kCells} * kCells, kStop);
  for (const cArea* area = areas; area != areas + count; ++area)
    for (int z = cellOf(area->z0); z < cellOf(area->z1); ++z)
      for (int x = cellOf(area->x0); x < cellOf(area->x1); ++x)
        grid[size_t(z) * kCells + size_t(x)] = area->value;
  return grid;
}

}  // namespace

void addRegionData(cDataSet& data) {
  for (const cZoneRegions& regions : kZones) {
    char music[16];
    char sound[16];
    std::snprintf(music, sizeof music, "music%.2d.raw", regions.file);
    std::snprintf(sound, sizeof sound, "sound%.2d.raw", regions.file);
    data.writeFile(music, paint(regions.music, regions.musicAreas));
    data.writeFile(sound, paint(regions.ambience, regions.ambienceAreas));
  }
}
