// Zone 1's pictures: its textures (flagstones, limestone, plaster, the painted vaults and dome, the striped
// ribs, wood, the shops' signs, jars, doors, windows, brass and lantern glass, sacking, five spices and
// lokum), the light maps of the floor and the hall with the lanterns' light, the light set and the minimap.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "data_set.h"
#include "misir_layout.h"
#include "painter.h"
#include "tools/imagewriters/image_writers.h"
#include "zone_misir.h"
#include "zone_painting.h"

namespace {

using imagewriters::cRgbaImage;
using imagewriters::DdsFormat;
using namespace misir;
using namespace zonepainting;

// ---- textures

// Worn flagstones of unequal length in rows, with dark joints.
void flagstones(int x, int y, int size, uint8_t* p) {
  const int row = y / 32;
  const int shift = static_cast<int>(hash(row, 0, 31) * 40);
  const int run = (x + shift) % size;
  // Slabs 24 to 56 pixels long along the row.
  int start = 0, slab = 0;
  for (int k = 0; start + 24 <= run; ++k) {
    const int length = 24 + static_cast<int>(hash(k, row, 32) * 32);
    if (start + length > run) break;
    start += length, slab = k + 1;
  }
  const int sx = run - start, sy = y % 32;
  const float edge = std::min({sx, sy, 31 - sy}) / 2.5f;
  const float tone = hash(slab, row, 33);
  const float n = noise(x, y, 8, 34, size) * 0.6f + noise(x, y, 2, 35, size) * 0.4f;
  const float worn = noise(x, y, 32, 36, size);
  const cRgb stone = mixed({168, 160, 144}, {196, 184, 160}, tone);
  const float shade = 0.84f + 0.22f * n + 0.08f * worn;
  if (edge < 1.0f)
    set(p, mixed({86, 80, 70}, {stone.r * shade, stone.g * shade, stone.b * shade}, edge));
  else
    set(p, stone, shade);
}

// Courses of dressed limestone.
void limestone(int x, int y, int size, uint8_t* p) {
  const int row = y / 16, shift = (row % 2) * 16;
  const bool mortar = y % 16 == 0 || (x + shift) % 32 == 0;
  const float n = noise(x, y, 6, 41, size) * 0.7f + noise(x, y, 2, 42, size) * 0.3f;
  const float block = hash((x + shift) / 32, row, 43);
  if (mortar) {
    set(p, 142, 130, 108);
    return;
  }
  set(p, mixed({196, 174, 136}, {218, 198, 160}, block), 0.88f + 0.2f * n);
}

void plaster(int x, int y, int size, uint8_t* p) {
  const float n = noise(x, y, 24, 51, size) * 0.7f + noise(x, y, 3, 52, size) * 0.3f;
  set(p, 226 + 18 * n, 212 + 16 * n, 182 + 14 * n);
}

// The vaults' painted plaster: a lattice of red-brown lozenges with blue rosettes where they meet.
void paintedVault(int x, int y, int size, uint8_t* p) {
  plaster(x, y, size, p);
  const float period = size / 2.0f;
  const float u = std::fmod(x + 0.5f, period) / period, v = std::fmod(y + 0.5f, period) / period;
  const float d = std::fabs(u - 0.5f) + std::fabs(v - 0.5f);  // a lozenge's outline at 0.5
  const float ring = std::hypot(u - 0.5f, v - 0.5f);
  const float corner =
      std::min({std::hypot(u, v), std::hypot(1 - u, v), std::hypot(u, 1 - v), std::hypot(1 - u, 1 - v)});
  if (std::fabs(d - 0.5f) < 0.035f)
    set(p, 150, 62, 40);
  else if (corner < 0.09f)
    set(p, 52, 82, 140);
  else if (ring < 0.12f && ring > 0.07f)
    set(p, 170, 120, 50);
}

// Voussoirs of the ribs in red and cream stone, as the arches of the old markets are striped.
void ablaq(int x, int y, int size, uint8_t* p) {
  const bool red = (y / (size / 4)) % 2 == 0;
  const float n = noise(x, y, 6, 61, size);
  const bool joint = y % (size / 4) == 0;
  if (joint)
    set(p, 110, 90, 70);
  else if (red)
    set(p, 158 + 24 * n, 66 + 14 * n, 48 + 10 * n);
  else
    set(p, 222 + 16 * n, 206 + 14 * n, 174 + 12 * n);
}

void wood(int x, int y, int size, uint8_t* p) {
  const int plank = x / 16;
  const float grain = noise(x * 0.5f + plank * 13, y * 3.0f, 6, 71, size * 3);
  const float tone = hash(plank, 0, 72);
  const bool gap = x % 16 == 0;
  if (gap) {
    set(p, 52, 32, 18);
    return;
  }
  set(p, mixed({108, 66, 34}, {140, 90, 48}, tone), 0.8f + 0.35f * grain);
}

void brass(int x, int y, int size, uint8_t* p) {
  const float n = noise(x, y, 8, 81, size) * 0.6f + noise(x, y, 2, 82, size) * 0.4f;
  set(p, 176 + 50 * n, 134 + 40 * n, 56 + 20 * n);
}

// Lantern glass alight: warm yellow with panes of red, green and blue.
void lanternGlass(int x, int y, int size, uint8_t* p) {
  const int pane = ((x / (size / 4)) + (y / (size / 4))) % 4;
  const bool lead = x % (size / 4) < 2 || y % (size / 4) < 2;
  const cRgb panes[4] = {{255, 214, 120}, {235, 90, 60}, {255, 214, 120}, {120, 190, 110}};
  if (lead)
    set(p, 90, 70, 40);
  else
    set(p, panes[pane], 0.92f + 0.08f * noise(x, y, 4, 91, size));
}

void sacking(int x, int y, int size, uint8_t* p) {
  const bool warp = (x / 2) % 2 == 0, weft = (y / 2) % 2 == 0;
  const float n = noise(x, y, 5, 101, size);
  const float over = warp != weft ? 1.0f : 0.82f;
  set(p, (170 + 24 * n) * over, (140 + 20 * n) * over, (94 + 14 * n) * over);
}

// Heaped ground spice: grains of the colour, some darker, some lighter.
cPainter spice(const cRgb& colour, int seed) {
  return [colour, seed](int x, int y, int size, uint8_t* p) {
    const float grain = hash(x, y, seed);
    const float n = noise(x, y, 6, seed + 1, size);
    const float shade = 0.78f + 0.3f * n + (grain > 0.9f ? 0.22f : grain < 0.1f ? -0.2f : 0.0f);
    set(p, colour, shade);
  };
}

// Cubes of lokum in rows, rose and white, dusted with sugar.
void lokum(int x, int y, int size, uint8_t* p) {
  const int cube = size / 8;
  const bool rose = ((x / cube) + (y / cube)) % 3 == 0;
  const bool edge = x % cube < 1 || y % cube < 1;
  const float sugar = hash(x, y, 111) > 0.7f ? 18.0f : 0.0f;
  if (edge) {
    set(p, 190, 170, 160);
    return;
  }
  if (rose)
    set(p, 226 + sugar, 140 + sugar, 162 + sugar);
  else
    set(p, 236 + sugar * 0.5f, 230 + sugar * 0.5f, 214 + sugar * 0.5f);
}

// Four shelves of glass jars of spices, herbs and teas: round-shouldered, a brass lid, a paper label, the
// dark back of the shelf between them.
void jars(int x, int y, int size, uint8_t* p) {
  const int shelf = size / 4, jar = size / 8;
  const int sy = y % shelf, row = y / shelf, column = x / jar;
  const float jx = (x % jar + 0.5f) / jar - 0.5f;  // -0.5 .. 0.5 across the jar's place
  if (sy >= shelf - 3) {
    set(p, 104, 66, 34);  // the shelf's board
    return;
  }
  const cRgb contents[7] = {{172, 38, 24}, {226, 172, 30}, {134, 78, 42},  {104, 124, 62},
                            {206, 84, 30}, {92, 58, 88},   {190, 150, 110}};
  const cRgb fill = contents[static_cast<size_t>(hash(column, row, 121) * 7) % 7];
  // From the shelf up: the body to 60% of the shelf, the shoulders, the neck and the lid.
  const float up = float(shelf - 3 - sy) / (shelf - 3);
  float half = 0.0f;
  if (up < 0.58f)
    half = 0.36f;
  else if (up < 0.68f)
    half = 0.36f - (up - 0.58f) * 1.8f;
  else if (up < 0.8f)
    half = 0.2f;
  const bool lid = up >= 0.68f && up < 0.8f;
  if (std::fabs(jx) > half) {
    set(p, 62, 40, 22);  // the back of the shelf
    return;
  }
  if (lid) {
    set(p, 196, 156, 76);
    return;
  }
  const bool label = up > 0.22f && up < 0.4f && std::fabs(jx) < 0.26f;
  const float glint = jx < -0.2f && jx > -0.28f ? 1.35f : 1.0f;
  if (label)
    set(p, 236, 226, 200);
  else
    set(p, fill, glint * (0.8f + 0.2f * noise(x, y, 3, 122, size)));
}

// The doors: two leaves of boards with iron bands and studs.
void doors(int x, int y, int size, uint8_t* p) {
  wood(x, y, size, p);
  const bool band = (y % (size / 4)) < 4;
  const bool middle = std::abs(x - size / 2) < 2;
  const bool stud = band && (x % 12) < 3 && (y % (size / 4)) >= 1 && (y % (size / 4)) < 3;
  if (middle)
    set(p, 30, 20, 12);
  else if (stud)
    set(p, 120, 116, 110);
  else if (band)
    set(p, 60, 58, 56);
}

// An arched window: its glass bright with the day, a lattice over it, plaster round its arched head.
void window(int x, int y, int size, uint8_t* p) {
  const float u = (x + 0.5f) / size, v = 1.0f - (y + 0.5f) / size;  // v up
  const bool head = v > 0.72f && std::hypot((u - 0.5f) / 0.5f, (v - 0.72f) / 0.28f) > 1.0f;
  if (head) {
    plaster(x, y, size, p);
    return;
  }
  const bool frame = u < 0.08f || u > 0.92f || v < 0.06f;
  const bool lattice = x % (size / 8) < 2 || y % (size / 8) < 2;
  if (frame)
    set(p, 200, 182, 146);
  else if (lattice)
    set(p, 76, 60, 44);
  else
    set(p, 255, 246, 222);
}

// The sail dome seen from below: a medallion at the crown, a band of tiles, the four pendentives.
void domePainting(int x, int y, int size, uint8_t* p) {
  const float u = (x + 0.5f) / size - 0.5f, v = (y + 0.5f) / size - 0.5f;
  const float r = std::hypot(u, v) * 2.0f;  // 1 at the edges' midpoints
  const float a = std::atan2(v, u);
  plaster(x, y, size, p);
  if (r < 0.16f) {
    set(p, 250, 236, 190);  // the crown's opening
  } else if (r < 0.3f) {
    const bool petal = std::fabs(std::sin(a * 8)) > 0.5f;
    if (petal)
      set(p, 40, 78, 150);
    else
      set(p, 214, 176, 80);
  } else if (r > 0.62f && r < 0.74f) {
    // The tile band: blue and white with red flowers.
    const float t = std::fmod(a * 24 / 6.2831853f + 24, 1.0f);
    const float flower = std::hypot(t - 0.5f, (r - 0.68f) / 0.12f * 0.5f);
    if (flower < 0.18f)
      set(p, 190, 50, 40);
    else if (std::fabs(r - 0.62f) < 0.012f || std::fabs(r - 0.74f) < 0.012f)
      set(p, 30, 50, 110);
    else
      set(p, 236, 240, 246);
  } else if (r >= 0.74f) {
    paintedVault(x, y, size, p);  // the pendentives
  }
}

// The shops' signs: a green board with a gold rim and the word in gold.
cRgbaImage signs() {
  cRgbaImage image(256, 64);
  cCanvas canvas(image);
  canvas.fill(0, 0, 256, 64, {32, 72, 52, 255});
  canvas.frame(2, 2, 252, 60, 4, {206, 164, 72, 255});
  const std::string word = "BAHARATÇI";
  const int width = cCanvas::textWidth(word, 30, true);
  canvas.text((256 - width) / 2, 44, word, 30, {226, 186, 92, 255}, true);
  return image;
}

std::vector<cZoneTexture> textures() {
  return {
      {"misir_tas.dds", DdsFormat::DXT1, 128, 128, flagstones},
      {"misir_duvar.dds", DdsFormat::DXT1, 128, 128, limestone},
      {"misir_siva.dds", DdsFormat::DXT1, 128, 128, plaster},
      {"misir_tavan.dds", DdsFormat::DXT1, 128, 128, paintedVault},
      {"misir_kemer.dds", DdsFormat::DXT1, 64, 64, ablaq},
      {"misir_ahsap.dds", DdsFormat::DXT1, 64, 64, wood},
      {"misir_pencere.dds", DdsFormat::DXT1, 64, 64, window},
      {"misir_kavanoz.dds", DdsFormat::DXT1, 128, 128, jars},
      {"misir_kapi.dds", DdsFormat::DXT1, 128, 128, doors},
      {"misir_kubbe.dds", DdsFormat::DXT1, 256, 256, domePainting},
      {"misir_pirinc.dds", DdsFormat::DXT1, 64, 64, brass},
      {"misir_cam.dds", DdsFormat::DXT1, 64, 64, lanternGlass},
      {"misir_cuval.dds", DdsFormat::DXT1, 64, 64, sacking},
      {"misir_pulbiber.dds", DdsFormat::DXT1, 64, 64, spice({172, 38, 24}, 131)},
      {"misir_zerdecal.dds", DdsFormat::DXT1, 64, 64, spice({226, 172, 30}, 133)},
      {"misir_kirmizibiber.dds", DdsFormat::DXT1, 64, 64, spice({206, 84, 30}, 135)},
      {"misir_tarcin.dds", DdsFormat::DXT1, 64, 64, spice({134, 78, 42}, 137)},
      {"misir_nane.dds", DdsFormat::DXT1, 64, 64, spice({104, 124, 62}, 139)},
      {"misir_lokum.dds", DdsFormat::DXT1, 64, 64, lokum},
  };
}

// ---- light: the lanterns along the aisles, the dome's opening, the shops darker toward their backs

float lanternLight(float x, float z, const std::vector<cPlacement>& lanterns) {
  float light = 0.0f;
  for (const cPlacement& at : lanterns) {
    const float d2 = (x - at.x) * (x - at.x) + (z - at.z) * (z - at.z);
    light += std::exp(-d2 / (2 * 7.0f * 7.0f));
  }
  const float dome =
      std::exp(-((x - kSquare.midX()) * (x - kSquare.midX()) + (z - kSquare.midZ()) * (z - kSquare.midZ())) /
               (2 * 9.0f * 9.0f));
  return std::min(light, 1.0f) * 0.8f + dome * 0.6f;
}

// 0..1: how deep into a shop (0 in the aisles), and whether a counter stands there.
float shopShade(float x, float z) {
  const cShop* shop = shopAt(x, z);
  if (shop == nullptr) return 0.0f;
  const float d = std::fabs((shop->opensAlongZ ? z : x) - shop->front()) / kShopDepth;
  const cBox counter = counterOf(*shop);
  const bool behind =
      x > counter.x0 - 0.6f && x < counter.x1 + 0.6f && z > counter.z0 - 0.6f && z < counter.z1 + 0.6f;
  return std::clamp(0.25f + 0.6f * d + (behind ? 0.25f : 0.0f), 0.0f, 1.0f);
}

// At twice its value the light map leaves the texture as it is; the lanterns' pools come out lighter.
cRgbaImage floorLightMap() {
  const std::vector<cPlacement> lanterns = lanternPlaces();
  constexpr int kSize = 512;
  return paint(kSize, kSize, [&](int x, int y, int, uint8_t* p) {
    const float wx = kFloorX0 + (x + 0.5f) / kSize * (kFloorX1 - kFloorX0);
    const float wz = kFloorZ0 + (1.0f - (y + 0.5f) / kSize) * (kFloorZ1 - kFloorZ0);
    const float v = 104 + 62 * lanternLight(wx, wz, lanterns) - 40 * shopShade(wx, wz);
    set(p, v * 1.06f, v, v * 0.86f);
  });
}

// The hall's faces: u how far into a shop, v how high; lighter where the lanterns hang, the vault's crown
// in their shadow.
cRgbaImage hallLightMap() {
  return paint(64, 64, [](int x, int y, int size, uint8_t* p) {
    const float depth = (x + 0.5f) / size, up = 1.0f - (y + 0.5f) / size;
    const float height = up * (kSpring + kAisle / 2 + 5.0f);
    const float lamps = std::exp(-(height - 19.5f) * (height - 19.5f) / (2 * 7.0f * 7.0f));
    const float v = (112 + 44 * lamps - 42 * depth) * (height > 30.0f ? 0.9f : 1.0f);
    set(p, v * 1.05f, v, v * 0.88f);
  });
}

void addLightMaps(cDataSet& data) {
  cRgbaImage floor = floorLightMap(), hall = hallLightMap();
  for (int level = 0; level < 3; ++level) {
    if (level > 0)
      for (cRgbaImage* image : {&floor, &hall}) *image = imagewriters::halveImage(*image);
    data.lightmaps(level).addFile("misir\\zemin.dds", imagewriters::encodeDds(floor, DdsFormat::DXT1));
    data.lightmaps(level).addFile("misir\\carsi.dds", imagewriters::encodeDds(hall, DdsFormat::DXT1));
  }
}

// Pixel (row R, column C) of the light set is the world place ((C - 1024) * 1.5, (R - 1024) * 1.5): warm
// lantern light in the aisles, dimmer in the shops.
void addLightSet(cDataSet& data) {
  const std::vector<cPlacement> lanterns = lanternPlaces();
  const cRgbaImage image = paint(2048, 2048, [&](int x, int y, int, uint8_t* p) {
    const float wx = (x - 1024) * 1.5f, wz = (y - 1024) * 1.5f;
    if (!inHall(wx, wz)) {
      set(p, 128, 128, 128);
      return;
    }
    const float light = lanternLight(wx, wz, lanterns), shade = shopShade(wx, wz);
    set(p, 220 + 35 * light - 30 * shade, 188 + 40 * light - 40 * shade, 140 + 30 * light - 40 * shade);
  });
  data.writeFile("zone01_ls.jpg", imagewriters::encodeJpeg(image, 88));
}

// ---- the minimap: texel (u, v) shows the world at ((1024 - 2u) * 1.5, (1024 - 2v) * 1.5), mirrored

cRgb spiceColour(int index) {
  const cRgb colours[5] = {{172, 38, 24}, {226, 172, 30}, {206, 84, 30}, {134, 78, 42}, {104, 124, 62}};
  return colours[index % 5];
}

void addMinimap(cDataSet& data) {
  const cRgbaImage image = paint(1024, 1024, [&](int u, int v, int, uint8_t* p) {
    const float wx = (1024.0f - 2.0f * (u + 0.5f)) * 1.5f, wz = (1024.0f - 2.0f * (v + 0.5f)) * 1.5f;
    if (!inHall(wx, wz)) {
      set(p, 24, 20, 16);
      return;
    }
    // The outer walls a little inside the blocks' edges, the piers between shops.
    const auto nearEdge = [&](const cArea& a) {
      return a.contains(wx, wz) && std::min({wx - a.x0, a.x1 - wx, wz - a.z0, a.z1 - wz}) < 3.0f;
    };
    const bool inLong = kLongBlock.contains(wx, wz), inNorth = kNorthBlock.contains(wx, wz);
    // Where the two blocks meet there is no wall.
    const bool outer =
        (inLong && nearEdge(kLongBlock) && !(wz > kLongBlock.z1 - 3.0f && wx > kJunctionWest - kShopDepth)) ||
        (inNorth && nearEdge(kNorthBlock) && wz > kNorthBlock.z0 + 3.0f);
    const bool gate =
        (std::fabs(wx - kWestGate) < 2.0f && wz > kLongSouth + 4 && wz < kLongNorth - 4) ||
        (std::fabs(wz - kNorthGate) < 2.0f && wx > kJunctionWest + 4 && wx < kJunctionEast - 4) ||
        (std::fabs(wz - kSouthGate) < 2.0f && wx > kJunctionWest + 4 && wx < kJunctionEast - 4);
    if (gate) {
      set(p, 120, 72, 36);
      return;
    }
    if (outer) {
      set(p, 92, 74, 56);
      return;
    }
    if (walkable(wx, wz)) {
      const float dome = std::hypot(wx - kSquare.midX(), wz - kSquare.midZ());
      if (dome > 8.2f && dome < 9.4f)
        set(p, 150, 104, 64);
      else
        set(p, 204, 186, 150);
      return;
    }
    const cShop* shop = shopAt(wx, wz);
    if (shop == nullptr) {
      set(p, 92, 74, 56);
      return;
    }
    const float along = shop->opensAlongZ ? wx : wz;
    const float l0 = shop->opensAlongZ ? shop->area.x0 : shop->area.z0;
    const float l1 = shop->opensAlongZ ? shop->area.x1 : shop->area.z1;
    if (along - l0 < kWall / 2 || l1 - along < kWall / 2) {
      set(p, 92, 74, 56);
      return;
    }
    // The wares before and on the counter in the shop's spices; a texel is 3 units, so a band of them.
    const float depth = std::fabs((shop->opensAlongZ ? wz : wx) - shop->front());
    if (depth < 5.0f) {
      const int k = static_cast<int>((along - l0) / (l1 - l0) * 4);
      set(p, spiceColour(shop->index % 5 + k * 2));
      return;
    }
    set(p, 156, 118, 80);
  });
  data.writeFile("ui\\zone01.dds", imagewriters::encodeDds(image, DdsFormat::DXT1));
}

}  // namespace

void addMisirPictures(cDataSet& data) {
  addTextures(data, textures());
  addTexture(data, "misir_tabela.dds", signs(), DdsFormat::DXT1);
  addLightMaps(data);
  addLightSet(data);
  addMinimap(data);
}
