// Zone 0's region grids: "music00.raw" and "sound00.raw", one byte per cell of the world grid (index
// row * 2048 + column, the cell of (x, z) at column x / 1.5 + 1024, row z / 1.5 + 1024). 0 stops the stream,
// 255 keeps what plays, other values name a playlist entry. The town plays its own music over the wind; the
// harbour and the market have their own music and ambience; the park is quiet.
#include "data_kinds.h"
#include "data_set.h"
#include "eminonu_layout.h"
#include "playlist_entries.h"

namespace {

using namespace playlist;

constexpr int kGrid = 2048;

template <typename Value>
ByteVector regionGrid(Value value) {
  ByteVector grid(size_t{kGrid} * kGrid, kStop);
  for (int row = 0; row < kGrid; ++row)
    for (int column = 0; column < kGrid; ++column)
      grid[size_t{static_cast<size_t>(row)} * kGrid + column] =
          value((column - 1024) * 1.5f, (row - 1024) * 1.5f);
  return grid;
}

}  // namespace

void addZoneRegionData(cDataSet& data) {
  using namespace eminonu;
  data.writeFile("music00.raw", regionGrid([](float x, float z) {
                   if (inHarbour(x, z)) return kMusicHarbour;
                   if (inMarket(x, z)) return kMusicMarket;
                   return inPark(x, z) ? kStop : kMusicTown;
                 }));
  data.writeFile("sound00.raw", regionGrid([](float x, float z) {
                   if (inHarbour(x, z)) return kSea;
                   return inMarket(x, z) ? kCrowd : kWind;
                 }));
}
