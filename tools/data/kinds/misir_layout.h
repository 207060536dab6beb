// The layout of zone 1, Mısır Çarşısı: the spice bazaar, an L-shaped covered market hall. Its long arm runs
// west to east from the west gate to a square under a sail dome, where the north arm turns off to the north
// gate and a short passage leads south to the south gate. Each aisle is 20 units wide under a barrel vault
// of stone ribs; on both sides shops 13 units deep open onto it behind their counters, with trays and sacks
// of spices, jars on their shelves and lanterns hanging from the vault. Everything the zone's files show
// (packs, walk grid, light maps, light set, minimap, region grids) is drawn from this one description.
//
// The edges sit 0.37 and 0.63 units off the world's axes, so none lies on the lattice the walk-grid rule
// samples (integer x, z in steps of 1.5). A unit is about a third of a metre: a man is 5.8 units tall.
#pragma once

#include <cstdint>
#include <vector>

namespace misir {

// A rectangle of the floor: [x0, x1) x [z0, z1).
struct cArea {
  float x0, z0, x1, z1;
  bool contains(float x, float z) const { return x >= x0 && x < x1 && z >= z0 && z < z1; }
  float midX() const { return (x0 + x1) / 2; }
  float midZ() const { return (z0 + z1) / 2; }
};

inline constexpr float kAisle = 20.0f;       // the aisles' width
inline constexpr float kShopDepth = 13.0f;   // from the aisle to the outer wall
inline constexpr float kShopHeight = 14.0f;  // the shops' ceilings
inline constexpr float kSpring = 23.0f;      // where the vaults spring; they rise half the aisle's width
inline constexpr float kWall = 1.4f;         // the piers between shops

inline constexpr float kWestGate = -229.63f;
inline constexpr float kJunctionWest = 0.37f;  // the square under the dome, and the north arm's aisle
inline constexpr float kJunctionEast = kJunctionWest + kAisle;
inline constexpr float kLongSouth = -9.63f;  // the long arm's aisle
inline constexpr float kLongNorth = kLongSouth + kAisle;
inline constexpr float kNorthGate = 160.37f;
inline constexpr float kSouthGate = kLongSouth - kShopDepth;

// The aisles along which a vault runs (x: along x, else along z), the square under the dome and the
// passage to the south gate.
struct cAisle {
  cArea area;
  bool alongX;
};
extern const cAisle kLongArm, kNorthArm, kSouthPassage;
inline constexpr cArea kSquare{kJunctionWest, kLongSouth, kJunctionEast, kLongNorth};

// The whole hall inside its outer walls: the long arm's block and the north arm's.
inline constexpr cArea kLongBlock{kWestGate, kSouthGate, kJunctionEast + kShopDepth, kLongNorth + kShopDepth};
inline constexpr cArea kNorthBlock{kJunctionWest - kShopDepth, kLongNorth + kShopDepth,
                                   kJunctionEast + kShopDepth, kNorthGate};

enum class eSpice : uint8_t { kRed, kYellow, kOrange, kBrown, kGreen, kCount };

// A shop: its floor, the side it opens on (the aisle lies that way: +1 or -1 along x or z), what it sells.
struct cShop {
  cArea area;
  bool opensAlongZ;  // its front faces north or south (else east or west)
  int facing;        // +1: the aisle is to the north (or east) of it
  int index;
  // The front's line and the shop's width along it.
  float front() const;
  float width() const;
};
const std::vector<cShop>& shops();

// Every aisle cell: the walk mesh; the rest of the floor lies in shops, under counters and walls.
bool walkable(float x, float z);
bool inHall(float x, float z);
const cShop* shopAt(float x, float z);

// A placed copy of a master model.
struct cPlacement {
  float x, y, z;
  float yaw;
};
struct cMasterUse {
  const char* master;
  std::vector<cPlacement> places;
};
// The lanterns under the vaults, the spice trays on the counters, the sacks before them, the boxes of
// lokum: masters with their places.
std::vector<cMasterUse> masterUses();
// Where the lanterns hang, for the light maps and the light set.
std::vector<cPlacement> lanternPlaces();

// The counter of a shop: its box.
struct cBox {
  float x0, y0, z0, x1, y1, z1;
};
cBox counterOf(const cShop& shop);

}  // namespace misir
