// Zone 0's pictures: its textures (grass, earth, cobbles, plaster, roof tiles, stone, water, bark, leaves,
// windows and the sky's clouds), its light maps with the houses' shadows, the light set laid over the map,
// and the minimap drawn from the layout.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "data_set.h"
#include "eminonu_layout.h"
#include "tools/imagewriters/image_writers.h"
#include "zone_eminonu.h"
#include "zone_painting.h"

namespace {

using imagewriters::cRgbaImage;
using imagewriters::DdsFormat;
using namespace eminonu;
using namespace zonepainting;

// ---- textures

void grass(int x, int y, int size, uint8_t* p) {
  const float n = noise(x, y, 16, 1, size) * 0.6f + noise(x, y, 4, 2, size) * 0.4f;
  const float dry = noise(x, y, 32, 18, size);
  const float blade = hash(x, y, 3) > 0.8f ? 16.0f : 0.0f;
  set(p, 52 + 34 * n + 22 * dry + blade * 0.5f, 92 + 42 * n + 8 * dry + blade, 34 + 16 * n);
}

// Bare brown earth with small stones.
void earth(int x, int y, int size, uint8_t* p) {
  const float n = noise(x, y, 12, 24, size) * 0.6f + noise(x, y, 3, 25, size) * 0.4f;
  float r = 112 + 34 * n, g = 88 + 26 * n, b = 62 + 18 * n;
  const float pebble = hash(x / 3, y / 3, 26);
  if (pebble > 0.93f) {
    const float light = 30 + 40 * hash(x / 3, y / 3, 27);
    r += light, g += light, b += light;
  } else if (pebble < 0.04f) {
    r -= 28, g -= 24, b -= 18;
  }
  set(p, r, g, b);
}

void cobble(int x, int y, int size, uint8_t* p) {
  const int row = y / 16, shift = (row % 2) * 8;
  const int sx = (x + shift) % 16, sy = y % 16;
  const int stone = ((x + shift) / 16) * 7 + row;
  const float edge = std::min({sx, 15 - sx, sy, 15 - sy}) / 3.0f;
  const float shade = 125 + 45 * hash(stone, row, 4) + 12 * noise(x, y, 4, 5, size);
  const float k = std::min(edge, 1.0f);
  set(p, 70 + (shade - 70) * k, 68 + (shade - 4 - 68) * k, 64 + (shade - 12 - 64) * k);
}

void plaster(int x, int y, int size, uint8_t* p) {
  const float n = noise(x, y, 32, 6, size) * 0.7f + noise(x, y, 3, 7, size) * 0.3f;
  const float stain = noise(x, y, 64, 8, size) > 0.72f ? -18.0f : 0.0f;
  set(p, 212 + 24 * n + stain, 200 + 22 * n + stain, 176 + 20 * n + stain);
}

void roofTiles(int x, int y, int, uint8_t* p, float r, float g, float b) {
  const int row = y / 16, shift = (row % 2) * 8;
  const float down = (y % 16) / 15.0f, across = ((x + shift) % 16) / 15.0f;
  const float shade =
      1.0f - 0.35f * down * down - 0.15f * std::fabs(across - 0.5f) + 0.08f * hash((x + shift) / 16, row, 9);
  set(p, r * shade, g * shade, b * shade);
}

void stone(int x, int y, int size, uint8_t* p) {
  const int row = y / 16, shift = (row % 2) * 16;
  const bool mortar = y % 16 == 0 || (x + shift) % 32 == 0;
  const float n = noise(x, y, 8, 10, size);
  if (mortar)
    set(p, 90, 88, 82);
  else
    set(p, 150 + 30 * n, 145 + 28 * n, 130 + 25 * n);
}

void water(int x, int y, int size, uint8_t* p) {
  const float wave = std::sin((x + 2.0f * y) * 6.2831853f / size * 3) * 0.5f + 0.5f;
  const float n = noise(x, y, 16, 11, size);
  set(p, 30 + 20 * n, 85 + 25 * wave, 110 + 30 * n + 15 * wave);
}

void bark(int x, int y, int size, uint8_t* p) {
  const float streak = noise(x * 4.0f, y * 0.5f, 8, 12, size * 4);
  set(p, 70 + 40 * streak, 50 + 28 * streak, 34 + 18 * streak);
}

void leaves(int x, int y, int size, uint8_t* p) {
  const float cluster = noise(x, y, 12, 13, size) * 0.7f + noise(x, y, 4, 14, size) * 0.3f;
  // Round crowns: none near the card's edges and bottom.
  const float dx = (x - size / 2.0f) / (size / 2.0f), dy = (y - size * 0.45f) / (size * 0.5f);
  const bool inside = dx * dx + dy * dy < 1.0f && cluster > 0.38f;
  set(p, 40 + 50 * cluster, 95 + 70 * cluster, 30 + 25 * cluster, inside ? 255 : 0);
}

void window(int x, int y, int size, uint8_t* p) {
  const int frame = size / 10;
  if (x < frame || y < frame || x >= size - frame || y >= size - frame ||
      std::abs(x - size / 2) < frame / 2) {
    set(p, 235, 230, 220);
    return;
  }
  const float glint = (x + y) % size < size / 5 ? 30.0f : 0.0f;
  set(p, 45 + glint, 60 + glint, 80 + glint);
}

// The dome's card: its bottom row stands on the horizon and its top row at the zenith. Pale haze low down,
// deep blue overhead, and fair-weather clouds that thin out towards the horizon.
void clouds(int x, int y, int size, uint8_t* p) {
  const float up = 1.0f - static_cast<float>(y) / (size / 2);  // the card is twice as wide as high
  // A texel spans half the angle across that it spans upwards: the noise is stretched across to match.
  const float across = x * 0.5f;
  const int period = size / 2;
  const float cover = noise(across, y, 48, 15, period) * 0.55f + noise(across, y, 16, 16, period) * 0.3f +
                      noise(across, y, 6, 17, period) * 0.15f;
  const float cloud = std::clamp((cover - 0.44f) * 3.0f, 0.0f, 1.0f) * std::clamp(up * 4.0f, 0.0f, 1.0f);
  const float r = 196 - 150 * up, g = 220 - 112 * up, b = 245 - 20 * up;
  const float lit = 248 - 28 * (1.0f - cloud);  // the clouds' bellies a little grey
  set(p, r + (lit - r) * cloud, g + (lit - g) * cloud, b + (lit + 4 - b) * cloud);
}

// The night the dome fades to, laid out as the day's card: a deep blue darkening upwards, stars, and a few
// thin clouds caught in the town's light low over the horizon.
void nightClouds(int x, int y, int size, uint8_t* p) {
  const float up = 1.0f - static_cast<float>(y) / (size / 2);
  const float across = x * 0.5f;
  const int period = size / 2;
  const float cover = noise(across, y, 40, 21, period) * 0.7f + noise(across, y, 12, 22, period) * 0.3f;
  const float cloud = std::clamp((cover - 0.55f) * 2.5f, 0.0f, 1.0f) * (1.0f - up * 0.8f);
  float r = 22 - 14 * up, g = 26 - 16 * up, b = 58 - 26 * up;
  const float star = hash(x, y, 23);
  if (star > 0.996f && up > 0.15f) r = g = b = 150 + 100 * (star - 0.996f) / 0.004f;
  set(p, r + (70 - r) * cloud, g + (62 - g) * cloud, b + (80 - b) * cloud);
}

const cZoneTexture kTextures[] = {
    {"eminonu_grass.dds", DdsFormat::DXT1, 128, 128, grass},
    {"eminonu_earth.dds", DdsFormat::DXT1, 128, 128, earth},
    {"eminonu_cobble.dds", DdsFormat::DXT1, 128, 128, cobble},
    {"eminonu_plaster.dds", DdsFormat::DXT1, 128, 128, plaster},
    {"eminonu_roof.dds", DdsFormat::DXT1, 128, 128,
     [](int x, int y, int size, uint8_t* p) { roofTiles(x, y, size, p, 182, 82, 50); }},
    {"eminonu_roof_dark.dds", DdsFormat::DXT1, 128, 128,
     [](int x, int y, int size, uint8_t* p) { roofTiles(x, y, size, p, 120, 76, 60); }},
    {"eminonu_stone.dds", DdsFormat::DXT1, 128, 128, stone},
    {"eminonu_water.dds", DdsFormat::DXT1, 128, 128, water},
    {"eminonu_bark.dds", DdsFormat::DXT1, 64, 64, bark},
    {"eminonu_leaves.dds", DdsFormat::DXT5, 128, 128, leaves},
    {"eminonu_window.dds", DdsFormat::DXT1, 64, 64, window},
    {"clouds.dds", DdsFormat::X8R8G8B8, 512, 256, clouds},
    {"clouds_night.dds", DdsFormat::X8R8G8B8, 512, 256, nightClouds},
};

// ---- light maps and the light set: the houses' shadows with the sun low in the south-west

constexpr float kSunStep = 0.7071f;

bool inHouseShadow(float x, float z) {
  for (const cHouse& house : kHouses) {
    const float x0 = cornerX(house.footprint.i0), x1 = cornerX(house.footprint.i1);
    const float z0 = cornerZ(house.footprint.j0), z1 = cornerZ(house.footprint.j1);
    const float reach = house.height + 3.0f;
    if (x < x0 || z < z0 || x > x1 + reach || z > z1 + reach) continue;
    for (float s = 0.0f; s <= reach; s += 0.75f) {
      const float sx = x - s * kSunStep, sz = z - s * kSunStep;
      if (sx >= x0 && sx <= x1 && sz >= z0 && sz <= z1) return true;
    }
  }
  return false;
}

std::vector<cPlacement> treePlaces() {
  for (const cMasterUse& use : masterUses())
    if (std::string(use.master) == "agac_cinar") return use.places;
  return {};
}

// 0..1: how much sun reaches the ground at (x, z).
float sunlight(float x, float z, const std::vector<cPlacement>& trees) {
  if (inHouseShadow(x, z)) return 0.0f;
  float light = 1.0f;
  for (const cPlacement& tree : trees) {
    const float dx = x - tree.x - 3.0f, dz = z - tree.z - 3.0f;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d < 4.0f) light = std::min(light, 0.35f + 0.65f * d / 4.0f);
  }
  return light;
}

// The sun of the light maps, low in the south-west as the houses' shadows fall, against the slope of the
// ground at (x, z): 1 on level ground.
float slopeLight(float x, float z) {
  float height = 0.0f, east = 0.0f, west = 0.0f, north = 0.0f, south = 0.0f;
  if (!groundHeight(x, z, height)) return 1.0f;
  east = west = north = south = height;
  groundHeight(x + 1.5f, z, east);
  groundHeight(x - 1.5f, z, west);
  groundHeight(x, z + 1.5f, north);
  groundHeight(x, z - 1.5f, south);
  const float dx = (east - west) / 3.0f, dz = (north - south) / 3.0f;
  // The ground's normal (-dx, 1, -dz) against the sun's direction (-0.5, 0.7071, -0.5), over the level's.
  const float facing = (0.5f * dx + 0.7071f + 0.5f * dz) / std::sqrt(dx * dx + 1.0f + dz * dz);
  return std::clamp(facing / 0.7071f, 0.45f, 1.35f);
}

cRgbaImage groundLightMap() {
  const std::vector<cPlacement> trees = treePlaces();
  constexpr int kSize = 256;
  return paint(kSize, kSize, [&](int x, int y, int, uint8_t* p) {
    // Texture rows run top-down, the stored light-map v bottom-up.
    const float wx = kWestEdge + (x + 0.5f) / kSize * kColumns * kCell;
    const float wz = kQuayEdge + (1.0f - (y + 0.5f) / kSize) * kRows * kCell;
    // At twice its value the light map leaves level sunlit ground as its texture and darkens the shade to
    // 0.55; slopes facing the sun are lighter and those turned away darker, so the hills show at any hour,
    // and broad, soft patches of lusher and drier grass tint it, so the ground is not one lawn.
    const float v = 70 + 58 * sunlight(wx, wz, trees) * slopeLight(wx, wz);
    const float lush = 0.5f + 0.28f * std::sin(wx / 29.0f + 0.4f) * std::sin(wz / 31.0f - 1.1f) +
                       0.22f * std::sin((wx * 0.7f - wz) / 17.0f + 2.0f);
    const float shade = v * (0.86f + 0.14f * lush);
    set(p, shade * (1.05f - 0.1f * lush), shade, shade * (0.92f + 0.06f * lush));
  });
}

// Walls darker toward their feet and on the sides away from the sun; the roof strip (u from 0.75) bright.
cRgbaImage houseLightMap() {
  constexpr float kWallSun[4] = {1.0f, 0.8f, 0.62f, 0.9f};
  return paint(64, 64, [&](int x, int y, int size, uint8_t* p) {
    const float u = (x + 0.5f) / size, up = 1.0f - (y + 0.5f) / size;
    if (u >= 0.75f) {
      set(p, 132, 130, 126);
      return;
    }
    const float v = (70 + 62 * std::sqrt(up)) * kWallSun[std::min(3, static_cast<int>(u / 0.1875f))];
    set(p, v, v, v);
  });
}

cRgbaImage quayLightMap() {
  return paint(64, 64, [](int, int y, int size, uint8_t* p) {
    const float up = 1.0f - (y + 0.5f) / size;
    set(p, 60 + 70 * up, 62 + 70 * up, 66 + 66 * up);
  });
}

void addLightMaps(cDataSet& data) {
  cRgbaImage ground = groundLightMap(), house = houseLightMap(), quay = quayLightMap();
  for (int level = 0; level < 3; ++level) {
    if (level > 0)
      for (cRgbaImage* image : {&ground, &house, &quay}) *image = imagewriters::halveImage(*image);
    const auto add = [&](const std::string& name, const cRgbaImage& image) {
      data.lightmaps(level).addFile("eminonu\\" + name, imagewriters::encodeDds(image, DdsFormat::DXT1));
    };
    add("zemin.dds", ground);
    add("rihtim.dds", quay);
    for (const cHouse& h : kHouses) add(std::string(h.name) + ".dds", house);
  }
}

// Pixel (row R, column C) of the light set is the world place ((C - 1024) * 1.5, (R - 1024) * 1.5).
void addLightSet(cDataSet& data) {
  const std::vector<cPlacement> trees = treePlaces();
  const cRgbaImage image = paint(2048, 2048, [&](int x, int y, int, uint8_t* p) {
    const float wx = (x - 1024) * 1.5f, wz = (y - 1024) * 1.5f;
    float height = 0.0f;
    if (!groundHeight(wx, wz, height)) {
      if (wz < kQuayEdge && wz > -400.0f && std::fabs(wx) < 400.0f)
        set(p, 190, 205, 225);
      else
        set(p, 128, 128, 128);
      return;
    }
    const float sun = sunlight(wx, wz, trees);
    const bool park = inPark(wx, wz);
    set(p, 140 + (park ? 70 : 95) * sun, 145 + (park ? 90 : 75) * sun, 170 + (park ? 30 : 25) * sun);
  });
  data.writeFile("zone00_ls.jpg", imagewriters::encodeJpeg(image, 88));
}

// ---- the minimap: texel (u, v) shows the world at ((1024 - 2u) * 1.5, (1024 - 2v) * 1.5), mirrored

void addMinimap(cDataSet& data) {
  const std::vector<cPlacement> trees = treePlaces();
  const cRgbaImage image = paint(1024, 1024, [&](int u, int v, int, uint8_t* p) {
    const float wx = (1024.0f - 2.0f * (u + 0.5f)) * 1.5f, wz = (1024.0f - 2.0f * (v + 0.5f)) * 1.5f;
    if (wz < kQuayEdge) {
      set(p, 38, 88, 140);
      return;
    }
    const int i = static_cast<int>(std::floor((wx - kWestEdge) / kCell)),
              j = static_cast<int>(std::floor((wz - kQuayEdge) / kCell));
    float height = 0.0f;
    if (!groundHeight(wx, wz, height) || height < kWaterLevel) {
      set(p, 38, 88, 140);
      return;
    }
    if (wz < kQuayEdge + 1.5f) {
      set(p, 150, 148, 138);
      return;
    }
    for (const cPlacement& tree : trees)
      if (std::hypot(wx - tree.x, wz - tree.z) < 3.2f) {
        set(p, 35, 85, 35);
        return;
      }
    // Relief: the ground lit from the north-east, the slopes turned away from it shaded.
    float east = height, north = height;
    groundHeight(wx + 1.5f, wz, east);
    groundHeight(wx, wz + 1.5f, north);
    const float relief = std::clamp(1.0f + (east - height + north - height) * -0.25f, 0.7f, 1.3f);
    float r = 92, g = 140, b = 70;
    switch (groundOf(i, j)) {
      case eGround::kHouse:
        if (houseOn(i, j)->roof == 0)
          r = 172, g = 82, b = 56;
        else
          r = 112, g = 76, b = 62;
        break;
      case eGround::kStreet: r = 202, g = 188, b = 152; break;
      case eGround::kPark: r = 112, g = 166, b = 86; break;
      case eGround::kEarth: r = 150, g = 120, b = 86; break;
      case eGround::kGrass: break;
    }
    set(p, r * relief, g * relief, b * relief);
  });
  data.writeFile("ui\\zone00.dds", imagewriters::encodeDds(image, DdsFormat::DXT1));
}

}  // namespace

void addEminonuPictures(cDataSet& data) {
  addTextures(data, kTextures);
  addLightMaps(data);
  addLightSet(data);
  addMinimap(data);
}
