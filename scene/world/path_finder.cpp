/*
 * Searches a byte mask for a route between two world points and then straightens it. findPath
 * turns both points into cells, takes the node with the lowest f from the open set, and lets relax
 * offer a cheaper way to each neighbour until the goal is taken or the iterations run out. The
 * nodes live in mNodes, which owns them; the open set and closed list only point at them, so every
 * exit after the first node is made must empty all three. The finished route goes through
 * smoothPath, which relies on hasLineOfSight.
 */
#include "scene/world/path_finder.h"

#include <algorithm>
#include <cmath>

#include "core/platform.h"
#include "scene/world/grid_math.h"

namespace {

// The neighbours in the order they are relaxed.
constexpr int kNeighbours[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// z fills the high 32 bits and x the low ones. x goes through uint32_t because a negative value
// would otherwise spread its sign over z.
int64_t keyOf(int x, int z) { return static_cast<int64_t>(z) << 32 | static_cast<uint32_t>(x); }

float squared(int d) { return static_cast<float>(d) * static_cast<float>(d); }

}  // namespace

bool cPathFinder::cByF::operator()(const cNode* a, const cNode* b) const { return a->f < b->f; }

cPathFinder::cPathFinder(const uint8_t* grid, int width, int height, float cellSize, float offset)
    : mGrid(grid), mWidth(width), mHeight(height), mCellSize(cellSize), mOffset(offset) {}

cPathFinder::~cPathFinder() { freeNodes(); }

void cPathFinder::freeNodes() {
  // Only mNodes deletes, so each node is freed once though several containers may hold it.
  mOpenSet.clear();
  mClosedList.clear();
  for (auto& [key, node] : mNodes) delete node;
  mNodes.clear();
}

// On false the outputs are left untouched.
bool cPathFinder::cellOf(float x, float z, int& cellX, int& cellZ) const {
  int64_t cx = 0, cz = 0;
  if (!grid::roundHalfAway(x / mCellSize + mOffset, cx) || !grid::roundHalfAway(z / mCellSize + mOffset, cz))
    return false;
  if (cx < 0 || cz < 0 || cx >= mWidth || cz >= mHeight) return false;
  cellX = static_cast<int>(cx);
  cellZ = static_cast<int>(cz);
  return true;
}

bool cPathFinder::walkable(int cellX, int cellZ) const {
  return cellX >= 0 && cellZ >= 0 && cellX < mWidth && cellZ < mHeight &&
         mGrid[static_cast<size_t>(cellZ) * mWidth + cellX] != 0;
}

int cPathFinder::findPath(float fromX, float fromZ, float toX, float toZ, std::vector<cPathPoint>& path,
                          std::vector<cPathPoint>& smoothed) {
  path.clear();
  smoothed.clear();
  int sx = 0, sz = 0, gx = 0, gz = 0;
  if (!cellOf(fromX, fromZ, sx, sz) || !walkable(sx, sz)) return kStartBlocked;
  if (!cellOf(toX, toZ, gx, gz) || !walkable(gx, gz)) return kGoalBlocked;
  if (sx == gx && sz == gz) return kSameCell;

  auto* start = new cNode;
  start->x = sx;
  start->z = sz;
  // h is the squared cell distance, here and in relax: 3 cells across and 4 down give 25.
  start->h = start->f = squared(gx - sx) + squared(gz - sz);
  mNodes[keyOf(sx, sz)] = start;
  start->openPosition = mOpenSet.insert(start);
  start->open = true;

  int iterations = 0;
  // Ends in kFailed both when the goal can't be reached and when kMaxIterations nodes have been
  // taken.
  while (iterations < kMaxIterations && !mOpenSet.empty()) {
    ++iterations;
    cNode* node = *mOpenSet.begin();
    mOpenSet.erase(mOpenSet.begin());
    node->open = false;
    if (node->x == gx && node->z == gz) {
      // The parents lead from goal to start, hence the reverse. The points are cell centres, so
      // the route begins at the start cell's centre and not at fromX, fromZ.
      for (const cNode* step = node; step; step = step->parent)
        path.push_back({(step->x - mOffset) * mCellSize, (step->z - mOffset) * mCellSize});
      std::reverse(path.begin(), path.end());
      smoothPath(path, smoothed);
      freeNodes();
      return kFound;
    }
    for (const auto& [dx, dz] : kNeighbours) relax(node, node->x + dx, node->z + dz, gx, gz);
    node->closed = true;
    node->closedPosition = mClosedList.insert(mClosedList.end(), node);
  }
  freeNodes();
  cThisPlatform::log(0xFFFF77FF, "Iterations: %d", iterations);
  return kFailed;
}

void cPathFinder::relax(cNode* from, int nx, int nz, int goalX, int goalZ) {
  if (!walkable(nx, nz)) return;
  // The byte 255 gives 1 and 254 gives 2; walkable has ruled out 0. The fourth power makes poor
  // cells costly: entering a 254 cell costs 16 straight and 32 diagonally, where the squared step
  // is 2.
  const float value = static_cast<float>(256 - mGrid[static_cast<size_t>(nz) * mWidth + nx]);
  const float cost = value * value * value * value * (squared(nx - from->x) + squared(nz - from->z));
  const float g = from->g + cost;
  cNode*& slot = mNodes[keyOf(nx, nz)];
  // An equal cost is refused too, so the first way found stays.
  if (slot && slot->g <= g) return;
  if (!slot) {
    slot = new cNode;
    slot->x = nx;
    slot->z = nz;
  }
  cNode* node = slot;
  node->parent = from;
  node->g = g;
  node->h = squared(goalX - nx) + squared(goalZ - nz);
  // A closed node reached more cheaply is opened again, so that its neighbours get the lower cost
  // as well.
  if (node->closed) {
    mClosedList.erase(node->closedPosition);
    node->closed = false;
  }
  // Out of the set by its own position before its key changes, then in again after its equals.
  if (node->open) mOpenSet.erase(node->openPosition);
  node->f = node->g + node->h;
  node->openPosition = mOpenSet.insert(node);
  node->open = true;
}

void cPathFinder::smoothPath(const std::vector<cPathPoint>& path, std::vector<cPathPoint>& smoothed) const {
  smoothed.clear();
  if (path.empty()) return;
  smoothed.push_back(path.front());
  const size_t last = path.size() - 1;
  size_t a = 0;
  while (a < last) {
    // The next point is the fallback when nothing is in sight, so the loop always moves on.
    size_t next = a + 1;
    for (size_t i = last; i > a; --i) {
      if (hasLineOfSight(path[a], path[i])) {
        next = i;
        break;
      }
    }
    smoothed.push_back(path[next]);
    a = next;
  }
}

bool cPathFinder::hasLineOfSight(const cPathPoint& a, const cPathPoint& b) const {
  const float ax = a.x / mCellSize + mOffset, az = a.z / mCellSize + mOffset;
  const float bx = b.x / mCellSize + mOffset, bz = b.z / mCellSize + mOffset;
  // The longer axis sets the number of samples. The negated test that follows also refuses NaN,
  // before the conversion to int.
  const float e = std::max(std::fabs(bx - ax), std::fabs(bz - az));
  // No line inside the grid is longer than its sides together.
  if (!(e <= static_cast<float>(mWidth + mHeight))) return false;
  const int steps = static_cast<int>(std::floor(e));
  for (int i = 0; i <= steps; ++i) {
    // In cell units, (0,0) to (4,2) samples t = 0, 0.25 and so on up to 1, which gives the cells
    // (0,0), (1,1), (2,1), (3,2) and (4,2). Equal points have e = 0 and get one sample without a
    // division.
    const float t = e > 0.0f ? std::min(i / e, 1.0f) : 0.0f;
    int64_t cx = 0, cz = 0;
    if (!grid::roundHalfAway((1.0f - t) * ax + t * bx, cx) ||
        !grid::roundHalfAway((1.0f - t) * az + t * bz, cz))
      return false;
    if (cx < 0 || cz < 0 || cx >= mWidth || cz >= mHeight) return false;
    if (!walkable(static_cast<int>(cx), static_cast<int>(cz))) return false;
  }
  return true;
}
