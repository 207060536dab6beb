// The grid path finder: A* over the eight neighbours of each cell of a walk mask, then the route shortened by
// line of sight. The game loop builds one per click-to-walk request over the current zone's mask.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <unordered_map>
#include <vector>

struct cPathPoint {
  float x, z;
};

class cPathFinder {
 public:
  enum : int { kFound = 0, kFailed = 1, kSameCell = 2, kStartBlocked = 3, kGoalBlocked = 4 };
  static constexpr int kMaxIterations = 1000;

  // grid: width x height bytes, row by row (0 blocked, 1-255 walkable, 255 the cheapest); a cell is
  // round(world / cellSize + offset).
  cPathFinder(const uint8_t* grid, int width, int height, float cellSize, float offset);
  ~cPathFinder();
  cPathFinder(const cPathFinder&) = delete;
  cPathFinder& operator=(const cPathFinder&) = delete;

  // A route from one world point to the other: the cells' centres start first, and its line-of-sight
  // shortening. Both outputs are cleared first. A point outside the grid counts as blocked.
  int findPath(float fromX, float fromZ, float toX, float toZ, std::vector<cPathPoint>& path,
               std::vector<cPathPoint>& smoothed);
  // Greedy: from each kept point the farthest later point in sight is kept next.
  void smoothPath(const std::vector<cPathPoint>& path, std::vector<cPathPoint>& smoothed) const;
  // Every cell sampled along the line (in cell units, one sample per cell of its longer axis) is walkable.
  bool hasLineOfSight(const cPathPoint& a, const cPathPoint& b) const;

 private:
  struct cNode;
  struct cByF {
    bool operator()(const cNode* a, const cNode* b) const;
  };
  using cOpenSet = std::multiset<cNode*, cByF>;

  struct cNode {
    cNode* parent = nullptr;
    float f = 0.0f, g = 0.0f, h = 0.0f;
    int x = 0, z = 0;
    bool open = false, closed = false;
    cOpenSet::iterator openPosition;
    std::list<cNode*>::iterator closedPosition;
  };

  bool cellOf(float x, float z, int& cellX, int& cellZ) const;
  bool walkable(int cellX, int cellZ) const;
  void relax(cNode* from, int nx, int nz, int goalX, int goalZ);
  void freeNodes();

  const uint8_t* mGrid;
  int mWidth;
  int mHeight;
  float mCellSize;
  float mOffset;
  // Equal f keeps insertion order (a multiset inserts after its equals).
  cOpenSet mOpenSet;
  std::list<cNode*> mClosedList;
  // Every node of the request by cell, so open and closed are searched without walking them.
  std::unordered_map<int64_t, cNode*> mNodes;
};
