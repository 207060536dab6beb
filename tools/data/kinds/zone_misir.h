// The parts of zone 1's data that its packs and its pictures share: the materials and the floor light map's
// place on the floor.
#pragma once

#include <cstdint>
#include <vector>

#include "misir_layout.h"
#include "zone_building.h"

class cDataSet;

enum eMisirMaterial : uint32_t {
  kFloorStone = 1,
  kWallStone,
  kPlaster,
  kVault,
  kRib,
  kWood,
  kSign,
  kWindow,
  kJars,
  kDoor,
  kDome,
  kBrass,
  kGlass,
  kSack,
  kSpiceRed,
  kSpiceYellow,
  kSpiceOrange,
  kSpiceBrown,
  kSpiceGreen,
  kLokum,
};

const std::vector<zonebuilding::cZoneMaterial>& misirMaterials();

// The floor's light map covers the hall's bounding rectangle; v runs north as stored.
inline constexpr float kFloorX0 = misir::kWestGate, kFloorX1 = misir::kJunctionEast + misir::kShopDepth;
inline constexpr float kFloorZ0 = misir::kSouthGate, kFloorZ1 = misir::kNorthGate;
inline float floorLightU(float x) { return (x - kFloorX0) / (kFloorX1 - kFloorX0); }
inline float floorLightV(float z) { return (z - kFloorZ0) / (kFloorZ1 - kFloorZ0); }

// The zone's textures (in the texture packs), light maps (under "misir\"), the light set "zone01_ls.jpg" and
// the minimap "ui\zone01.dds".
void addMisirPictures(cDataSet& data);
