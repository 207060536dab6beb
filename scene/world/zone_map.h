// The current zone's grids and light set. The world grid has 2048 x 2048 cells of 1.5 units, cell (1024,
// 1024) holding the origin, stored row by row (index = row * 2048 + column, row from z, column from x): the
// walk mask (255 walkable, 0 blocked; the path finder reads the values between) and the height field. The
// light set is an image laid on the same grid (2048 pixels a row whatever its width) that tints models by
// place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math.h"

class cZoneMap {
 public:
  static constexpr int kSize = 2048;
  static constexpr uint32_t kCells = kSize * kSize;
  static constexpr uint32_t kOriginCell = 0x200400;
  static constexpr uint8_t kWalkable = 255;

  // Both grids are allocated here, zeroed, once for the program's life.
  cZoneMap();

  // Reads "zone%.2d.bin" and "zone%.2d_height.bin" (data folder) of the current zone's file number, each as
  // far as the file goes. 1 when both were opened; 0 as soon as one is missing, the grids keeping what they
  // held (so a missing height file after a read mask leaves that mask).
  int load();
  int load(int fileNumber);
  // The grids exist (they do from construction on), so lookups may read them.
  bool isLoaded() const { return mMask.size() == kCells && mHeights.size() == kCells; }
  // The last load read both files of its zone.
  bool readBothFiles() const { return mLoaded != 0; }
  // The cell at round(z * 2/3) * 2048 + round(x * 2/3) + 0x200400; an index outside the grid reads the last
  // cell.
  float getHeight(float x, float z) const;
  // The cell at round(x * 2/3 + 1024) + round(z * 2/3 + 1024) * 2048; 0 when that index is outside the grid.
  float getTerrainHeight(float x, float z) const;
  // The cell of the camera, walk and path rules, round(v * 2/3 + 1024); false outside the grid.
  static bool cellOf(float x, float z, int& column, int& row);
  // The editor's walk-grid tool: four rays down at each cell against the walk meshes; a cell is walkable
  // when all four hit, at the fourth ray's height. Pumps a frame per row; a quit stops it before anything
  // is written. Then writes both grid files of the current zone.
  void generate();

  std::vector<uint8_t> mMask;
  std::vector<float> mHeights;
  uint8_t mLoaded = 0;
};

// A server position on the ground plane: x, z and a third value (the heading).
struct cGroundPosition {
  float x, z, w;
};

// Copies the position's three values to the out-values and answers the current zone's height at (x, z) by
// the checked rule of cZoneMap::getTerrainHeight (0 outside the grid).
float getTerrainHeight(const cGroundPosition& position, float& x, float& z, float& w);

class cLightSet {
 public:
  // The image's red, green and blue replace the set (its own width and height, rows top to bottom). A file
  // that cannot be read logs "Can't load lightset '%s'" and the old set stays.
  bool load(const wchar_t* fileName);
  // "base\zone%.2d_ls.jpg" of the current zone (relative to the working folder).
  bool loadForZone();
  bool loadForZone(int fileNumber);
  // The colour at the cell ceil(x * 2/3), ceil(z * 2/3) around the origin, each channel byte / 255 * s +
  // (1 - s) with s the scene's light-set strength; 0.5 * s + (1 - s) past the image.
  cVector3 getLight(float x, float z) const;
  // Four neighbours 1.5 units away and 2.5 times the centre, over 6.5, squared.
  cVector3 getSmoothedLight(const cVector3& position) const;

  int32_t mWidth = 0;
  int32_t mHeight = 0;
  std::vector<uint8_t> mPixels;
};
