// Zone 0's region grids: "music00.raw" and "sound00.raw", one byte per cell of the world grid (index
// row * 2048 + column, the cell of (x, z) at column x / 1.5 + 1024, row z / 1.5 + 1024). 0 stops the stream,
// 255 keeps what plays, other values name a playlist entry. The harbour and the market have their own music
// and ambience; the park is quiet.
#include "data_kinds.h"
#include "data_set.h"
#include "eminonu_layout.h"

namespace {

constexpr int kGrid = 2048;
constexpr uint8_t kKeep = 255;
constexpr uint8_t kStop = 0;
constexpr uint8_t kHarbour = 1;
constexpr uint8_t kMarket = 2;

template <typename Value>
ByteVector regionGrid(Value value) {
  ByteVector grid(size_t{kGrid} * kGrid, kKeep);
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
                   if (inHarbour(x, z)) return kHarbour;
                   if (inMarket(x, z)) return kMarket;
                   return inPark(x, z) ? kStop : kKeep;
                 }));
  data.writeFile("sound00.raw", regionGrid([](float x, float z) {
                   if (inHarbour(x, z)) return kHarbour;
                   return inMarket(x, z) ? kMarket : kKeep;
                 }));
}
