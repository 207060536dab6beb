// The current zone's grids as the scene reads them: the 2048 x 2048 walk mask and height field, and the light
// set whose colours light dynamic models. The zone loader fills them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math.h"

class cZoneMap {
 public:
  static constexpr int kSize = 2048;
  static constexpr uint32_t kCells = kSize * kSize;
  static constexpr uint8_t kWalkable = 255;

  // Both grid files of the current zone; 1 when both were opened.
  int load();
  bool isLoaded() const { return mMask.size() == kCells && mHeights.size() == kCells; }
  // The cell at round(x * 2/3) + 1024, round(z * 2/3) + 1024; an index outside the grid reads the last cell.
  float getHeight(float x, float z) const;
  // The cell at round(x * 2/3 + 1024), round(z * 2/3 + 1024); 0 outside the grid.
  float getTerrainHeight(float x, float z) const;
  // The cell of the camera and path rules, round(v * 2/3 + 1024); false outside the grid.
  static bool cellOf(float x, float z, int& column, int& row);

  std::vector<uint8_t> mMask;
  std::vector<float> mHeights;
};

class cLightSet {
 public:
  // The light set's colour around a world point, 0..1.
  cVector3 getSmoothedLight(const cVector3& position) const;

  int32_t mWidth = 0;
  int32_t mHeight = 0;
  std::vector<uint8_t> mPixels;
};
