#include "misir_layout.h"

#include <algorithm>
#include <cmath>

namespace misir {

const cAisle kLongArm{{kWestGate, kLongSouth, kJunctionWest, kLongNorth}, true};
const cAisle kNorthArm{{kJunctionWest, kLongNorth, kJunctionEast, kNorthGate}, false};
const cAisle kSouthPassage{{kJunctionWest, kSouthGate, kJunctionEast, kLongSouth}, false};

namespace {

// Shops in a row along an aisle's side, as many as fit at about 15 units each.
void row(std::vector<cShop>& out, float from, float to, float inner, float outer, bool opensAlongZ,
         int facing) {
  const int count = std::max(1, static_cast<int>(std::lround((to - from) / 15.0f)));
  const float width = (to - from) / count;
  for (int k = 0; k < count; ++k) {
    const float a = from + width * k, b = a + width;
    const float lo = std::min(inner, outer), hi = std::max(inner, outer);
    cShop shop{opensAlongZ ? cArea{a, lo, b, hi} : cArea{lo, a, hi, b}, opensAlongZ, facing,
               static_cast<int>(out.size())};
    out.push_back(shop);
  }
}

std::vector<cShop> makeShops() {
  std::vector<cShop> out;
  // The long arm: north side open to the south, south side open to the north; the corner shops by the
  // square are the long arm's.
  row(out, kWestGate, kJunctionWest, kLongNorth, kLongNorth + kShopDepth, true, -1);
  row(out, kWestGate, kJunctionWest, kLongSouth, kSouthGate, true, 1);
  // The square's east side.
  row(out, kLongSouth, kLongNorth, kJunctionEast, kJunctionEast + kShopDepth, false, -1);
  // The north arm: west side open to the east, east side open to the west.
  row(out, kLongNorth + kShopDepth, kNorthGate, kJunctionWest, kJunctionWest - kShopDepth, false, 1);
  row(out, kLongNorth, kNorthGate, kJunctionEast, kJunctionEast + kShopDepth, false, -1);
  return out;
}

// A small deterministic generator for the wares.
struct cScatter {
  uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

constexpr const char* kTrays[] = {"baharat_kirmizi", "baharat_sari", "baharat_turuncu", "baharat_kahve",
                                  "baharat_yesil"};
constexpr const char* kSacks[] = {"cuval_kirmizi", "cuval_sari", "cuval_turuncu", "cuval_kahve",
                                  "cuval_yesil"};

// A place on the shop's front line at t (0..1 along it), depth units into the shop, height y.
cPlacement along(const cShop& shop, float t, float depth, float y) {
  const float front = shop.front(), into = -static_cast<float>(shop.facing) * depth;
  if (shop.opensAlongZ) return {shop.area.x0 + (shop.area.x1 - shop.area.x0) * t, y, front + into, 0.0f};
  return {front + into, y, shop.area.z0 + (shop.area.z1 - shop.area.z0) * t, 0.0f};
}

}  // namespace

float cShop::front() const {
  if (opensAlongZ) return facing > 0 ? area.z1 : area.z0;
  return facing > 0 ? area.x1 : area.x0;
}

float cShop::width() const { return opensAlongZ ? area.x1 - area.x0 : area.z1 - area.z0; }

const std::vector<cShop>& shops() {
  static const std::vector<cShop> kShops = makeShops();
  return kShops;
}

bool walkable(float x, float z) {
  return kLongArm.area.contains(x, z) || kSquare.contains(x, z) || kNorthArm.area.contains(x, z) ||
         kSouthPassage.area.contains(x, z);
}

bool inHall(float x, float z) { return kLongBlock.contains(x, z) || kNorthBlock.contains(x, z); }

const cShop* shopAt(float x, float z) {
  for (const cShop& shop : shops())
    if (shop.area.contains(x, z)) return &shop;
  return nullptr;
}

cBox counterOf(const cShop& shop) {
  // Set back 2 units from the front, 2.2 deep and 3.2 high, leaving a way in at one end.
  const float a = 0.15f, b = 0.78f;
  const cPlacement p0 = along(shop, a, 2.0f, 0.0f), p1 = along(shop, b, 4.2f, 3.2f);
  return {std::min(p0.x, p1.x), 0.0f, std::min(p0.z, p1.z), std::max(p0.x, p1.x), 3.2f, std::max(p0.z, p1.z)};
}

std::vector<cPlacement> lanternPlaces() {
  std::vector<cPlacement> places;
  const float y = kSpring - 3.5f;
  for (float x = kWestGate + 15.0f; x < kJunctionWest - 5.0f; x += 15.0f)
    places.push_back({x, y, kLongArm.area.midZ(), 0.0f});
  for (float z = kLongNorth + 15.0f; z < kNorthGate - 5.0f; z += 15.0f)
    places.push_back({kNorthArm.area.midX(), y, z, 0.0f});
  // A larger ring of them under the dome.
  for (int k = 0; k < 4; ++k) {
    const float a = 0.7854f + 1.5708f * k;
    places.push_back({kSquare.midX() + 5.5f * std::cos(a), y + 2.0f, kSquare.midZ() + 5.5f * std::sin(a), a});
  }
  return places;
}

std::vector<cMasterUse> masterUses() {
  cScatter scatter{19660101u};
  std::vector<cMasterUse> uses;
  cMasterUse lanterns{"kandil", lanternPlaces()};
  uses.push_back(lanterns);
  std::vector<cMasterUse> trays, sacks;
  for (const char* name : kTrays) trays.push_back({name, {}});
  for (const char* name : kSacks) sacks.push_back({name, {}});
  cMasterUse lokum{"lokum", {}};
  cMasterUse peppers{"biber_dizisi", {}};
  for (const cShop& shop : shops()) {
    // Each shop sells a few spices of its own, the sacks before the counter of its first.
    const int first = shop.index % 5;
    const bool sweets = shop.index % 7 == 3;
    for (int k = 0; k < 4; ++k) {
      const float t = 0.22f + 0.17f * k;
      if (sweets && k % 2 == 1) {
        cPlacement p = along(shop, t, 3.1f, 3.2f);
        p.yaw = scatter.next() * 0.4f;
        lokum.places.push_back(p);
        continue;
      }
      cPlacement p = along(shop, t, 3.1f, 3.2f);
      p.yaw = scatter.next() * 6.2831853f;
      trays[static_cast<size_t>((first + k * 2) % 5)].places.push_back(p);
    }
    // Strings of peppers hang at both ends of the front, just behind the sign.
    for (const float t : {0.05f, 0.95f}) {
      cPlacement p = along(shop, t, 1.2f, kShopHeight - 0.2f - 2.4f);
      p.yaw = scatter.next() * 6.2831853f;
      peppers.places.push_back(p);
    }
    for (int k = 0; k < 2; ++k) {
      cPlacement p = along(shop, 0.3f + 0.35f * k, 0.95f, 0.0f);
      p.yaw = scatter.next() * 6.2831853f;
      sacks[static_cast<size_t>((first + k) % 5)].places.push_back(p);
    }
  }
  uses.insert(uses.end(), trays.begin(), trays.end());
  uses.insert(uses.end(), sacks.begin(), sacks.end());
  uses.push_back(lokum);
  uses.push_back(peppers);
  return uses;
}

}  // namespace misir
