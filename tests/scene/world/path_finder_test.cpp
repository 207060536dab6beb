// The grid path finder on small ASCII grids: '.' is the cheapest walkable value 255, '#' blocked, 'm' a
// walkable value of 128; rows run along z, columns along x, one world unit per cell.
#include "scene/world/path_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

// Turns text rows into one row-major byte array, the layout the finder is given. The width comes
// from the first row alone, so there must be at least one row and all rows must be equally long,
// or later cells shift out of place.
struct cAsciiGrid {
  explicit cAsciiGrid(const std::vector<std::string>& rows)
      : width(static_cast<int>(rows[0].size())), height(static_cast<int>(rows.size())) {
    for (const std::string& row : rows)
      for (char c : row) cells.push_back(c == '#' ? 0 : (c == 'm' ? 128 : 255));
  }
  // Drops the fraction of each coordinate, so it suits points on cell centres inside the grid.
  // With width 10, the point (5, 3) reads index 3 * 10 + 5 = 35.
  uint8_t at(const cPathPoint& p) const {
    return cells[static_cast<size_t>(p.z) * width + static_cast<size_t>(p.x)];
  }

  int width, height;
  std::vector<uint8_t> cells;
};

struct cRoute {
  int result;
  std::vector<cPathPoint> path, smoothed;
};

// Runs one search with a cell size of 1 and an origin of 0, so world coordinates and cell indices
// are the same numbers. The points planted in both lists make a later check for empty lists prove
// that the search cleared them.
cRoute route(const cAsciiGrid& grid, cPathPoint from, cPathPoint to) {
  cPathFinder finder(grid.cells.data(), grid.width, grid.height, 1.0f, 0.0f);
  cRoute r;
  r.path.push_back({-1, -1});  // both outputs are cleared first
  r.smoothed.push_back({-1, -1});
  r.result = finder.findPath(from.x, from.z, to.x, to.z, r.path, r.smoothed);
  return r;
}

// Exact float comparison works here because the expected points are small whole numbers.
bool samePoint(const cPathPoint& a, const cPathPoint& b) { return a.x == b.x && a.z == b.z; }

const std::vector<std::string> kOpen = {
    "........",
    "........",
    "........",
    "........",
};

// The case whose start and goal are the same blocked cell fixes the order: it must report the
// start, not the same cell or the goal. Points off the grid count as blocked, and (1.4, 0.3)
// rounds to cell (1, 0).
TEST(PathFinder, StartAndGoalChecksComeFirstInTheirOrder) {
  const cAsciiGrid grid({
      "..#.",
      "....",
  });
  struct cCase {
    const char* what;
    cPathPoint from, to;
    int result;
  } const cases[] = {
      {"same cell", {1, 0}, {1.4f, 0.3f}, cPathFinder::kSameCell},
      {"blocked start and goal", {2, 0}, {2, 0}, cPathFinder::kStartBlocked},
      {"blocked goal", {0, 0}, {2, 0}, cPathFinder::kGoalBlocked},
      {"start outside", {-3, 0}, {0, 0}, cPathFinder::kStartBlocked},
      {"goal outside", {0, 0}, {0, 9}, cPathFinder::kGoalBlocked},
      {"goal not finite", {0, 0}, {0, NAN}, cPathFinder::kGoalBlocked},
  };
  for (const cCase& c : cases) {
    const cRoute r = route(grid, c.from, c.to);
    EXPECT_EQ(r.result, c.result) << c.what;
    EXPECT_TRUE(r.path.empty() && r.smoothed.empty()) << c.what;
  }
}

TEST(PathFinder, AStraightCorridorSmoothsToItsEnds) {
  const cAsciiGrid grid({
      "##########",
      "..........",
      "##########",
  });
  const cRoute r = route(grid, {0, 1}, {9, 1});
  ASSERT_EQ(r.result, cPathFinder::kFound);
  // Both ends are part of the path: columns 0 to 9 give ten points.
  ASSERT_EQ(r.path.size(), 10u);
  for (size_t i = 0; i < r.path.size(); ++i) EXPECT_TRUE(samePoint(r.path[i], {float(i), 1})) << i;
  ASSERT_EQ(r.smoothed.size(), 2u);
  EXPECT_TRUE(samePoint(r.smoothed[0], {0, 1}));
  EXPECT_TRUE(samePoint(r.smoothed[1], {9, 1}));
}

TEST(PathFinder, AWallIsPassedThroughItsGapAndTheCornersStay) {
  const cAsciiGrid grid({
      ".....#....",
      ".....#....",
      ".....#....",
      "..........",
      ".....#....",
  });
  const cRoute r = route(grid, {1, 0}, {8, 0});
  ASSERT_EQ(r.result, cPathFinder::kFound);
  bool throughGap = false;
  for (size_t i = 0; i < r.path.size(); ++i) {
    EXPECT_NE(grid.at(r.path[i]), 0) << "a blocked cell on the route";
    if (samePoint(r.path[i], {5, 3})) throughGap = true;
    // A step may be diagonal but moves at most one cell on each axis, so a route cannot jump over
    // the one-column wall and must land on its gap at (5, 3).
    if (i > 0) {
      EXPECT_LE(std::abs(r.path[i].x - r.path[i - 1].x), 1.0f);
      EXPECT_LE(std::abs(r.path[i].z - r.path[i - 1].z), 1.0f);
    }
  }
  EXPECT_TRUE(throughGap);
  EXPECT_TRUE(samePoint(r.path.front(), {1, 0}));
  EXPECT_TRUE(samePoint(r.path.back(), {8, 0}));
  // Every kept point sees the next one, and the route needs a turn on each side of the wall.
  cPathFinder finder(grid.cells.data(), grid.width, grid.height, 1.0f, 0.0f);
  ASSERT_GE(r.smoothed.size(), 3u);
  for (size_t i = 1; i < r.smoothed.size(); ++i)
    EXPECT_TRUE(finder.hasLineOfSight(r.smoothed[i - 1], r.smoothed[i])) << i;
  // Row 0 is blocked at column 5, so the two ends alone can never be a valid smoothed route.
  EXPECT_FALSE(finder.hasLineOfSight(r.smoothed.front(), r.smoothed.back()));
}

TEST(PathFinder, DearCellsAreWalkedAroundWhenACheapRouteExists) {
  const cAsciiGrid grid({
      "..........",
      ".########.",
      "mmmmmmmmmm",
  });
  const cRoute r = route(grid, {0, 2}, {9, 2});
  ASSERT_EQ(r.result, cPathFinder::kFound);
  size_t dear = 0;
  // Going straight along the bottom row would count 10 dear cells. The detour over the top row
  // takes more steps but touches only the two that cannot be avoided.
  for (const cPathPoint& p : r.path) dear += grid.at(p) == 128;
  EXPECT_EQ(dear, 2u) << "only the start and the goal";
}

TEST(PathFinder, UnreachableGoalsFailWithTheIterationsDone) {
  cLogCapture log;
  // Walled in: the open set runs dry after the start's side is searched.
  const cAsciiGrid small({
      "...#..",
      "...#..",
      "...#..",
  });
  EXPECT_EQ(route(small, {0, 0}, {5, 0}).result, cPathFinder::kFailed);
  EXPECT_TRUE(log.contains(0xFFFF77FF, "Iterations: "));
  // This must be checked before the far search below, which logs that very text to the same
  // capture. Only nine cells are reachable from the start here.
  EXPECT_FALSE(log.contains(0xFFFF77FF, "Iterations: 1000"));

  // Far: the search gives up after 1000 expanded cells.
  std::vector<std::string> rows(40, std::string(60, '.'));
  // The wall fills column 50 in all 40 rows, leaving 50 * 40 = 2000 open cells on the start's
  // side, so the limit is reached before the open set runs dry.
  for (std::string& row : rows) row[50] = '#';
  const cRoute r = route(cAsciiGrid(rows), {0, 20}, {55, 20});
  EXPECT_EQ(r.result, cPathFinder::kFailed);
  EXPECT_TRUE(r.path.empty());
  EXPECT_TRUE(log.contains(0xFFFF77FF, "Iterations: 1000"));
}

// The number of steps follows the longer axis. From (0, 0) to (3, 2) the samples are (1, 0.67) and
// (2, 1.33), which round to (1, 1) and the blocked (2, 1). The full diagonal only touches that
// cell's corner, which does not block it.
TEST(PathFinder, LineOfSightSamplesOneCellPerStep) {
  const cAsciiGrid grid({
      "....",
      "..#.",
      "....",
      "....",
  });
  cPathFinder finder(grid.cells.data(), grid.width, grid.height, 1.0f, 0.0f);
  EXPECT_TRUE(finder.hasLineOfSight({0, 0}, {3, 3})) << "the diagonal samples (1, 1) and (2, 2)";
  EXPECT_FALSE(finder.hasLineOfSight({0, 0}, {3, 2})) << "its second sample rounds to (2, 1)";
  EXPECT_TRUE(finder.hasLineOfSight({0, 0}, {3, 0}));
  EXPECT_FALSE(finder.hasLineOfSight({0, 1}, {3, 1}));
  EXPECT_TRUE(finder.hasLineOfSight({1, 1}, {1, 1})) << "a point sees its own walkable cell";
  EXPECT_FALSE(finder.hasLineOfSight({2, 1}, {2, 1}));
  EXPECT_FALSE(finder.hasLineOfSight({0, 0}, {9, 0})) << "leaves the grid";
}

TEST(PathFinder, WorldPointsMapToTheZoneGridsCells) {
  // The zone's layout: 1.5 units a cell, the origin in cell 1024; a 2048-wide grid with one open row.
  std::vector<uint8_t> cells(2048 * 2048, 0);
  // Only columns 1000 to 1099 of row 1024 are walkable, so a route has a single way to go and its
  // length is exact.
  for (int c = 1000; c < 1100; ++c) cells[1024 * 2048 + c] = 255;
  cPathFinder finder(cells.data(), 2048, 2048, 1.5f, 1024.0f);
  std::vector<cPathPoint> path, smoothed;
  // x = 0.74 is still cell 1024, 0.76 the next (round(0.507) = 1); z = -0.74 stays in row 1024.
  EXPECT_EQ(finder.findPath(0.0f, 0.0f, 0.74f, -0.74f, path, smoothed), cPathFinder::kSameCell);
  // 30.2 / 1.5 = 20.13 rounds to 20, giving cell 1044, and 0.7 / 1.5 = 0.47 stays in row 1024.
  // Cells 1024 to 1044 make 21 points.
  ASSERT_EQ(finder.findPath(0.0f, 0.0f, 30.2f, 0.7f, path, smoothed), cPathFinder::kFound);
  EXPECT_EQ(path.size(), 21u);
  ASSERT_EQ(smoothed.size(), 2u);
  // The route ends on the centre of the goal's cell, (1044 - 1024) * 1.5 = 30, not on the
  // requested 30.2.
  EXPECT_FLOAT_EQ(smoothed[1].x, 30.0f) << "cell 1044's centre";
  EXPECT_FLOAT_EQ(smoothed[1].z, 0.0f);
  // A z of 1.5 is exactly one cell on, in row 1025, which is blocked.
  EXPECT_EQ(finder.findPath(0.0f, 0.0f, 0.0f, 1.5f, path, smoothed), cPathFinder::kGoalBlocked);
}

}  // namespace
