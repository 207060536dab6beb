/*
 * Keeps the walk mask and heights of a zone, answers lookups by world position, and tints
 * positions from an image laid over the same cells. Coordinates are scaled to cells, made whole
 * and combined into a row-by-row index, but the lookups differ in rounding and in what they give
 * outside the grid, so they are not interchangeable. generate fills the grids by probing kPhysics,
 * whose walk meshes must already be built, and writes the two files that load reads back. The
 * grids keep their full size throughout, while the light image is replaced as a whole after a
 * successful read.
 */
#include "scene/world/zone_map.h"

#include <sched.h>

#include <bit>
#include <cstdio>
#include <cwchar>

#include "core/file.h"
#include "core/platform.h"
#include "core/program_hooks.h"
#include "core/text.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3dx/d3dx9tex.h"
#include "scene/game_view.h"
#include "scene/render/scene_manager.h"
#include "scene/world/grid_math.h"
#include "scene/world/physics.h"

static_assert(std::endian::native == std::endian::little, "the height files are read straight into place");

namespace {

// The precision pads to two digits, so file number 7 gives "zone07.bin" and 123 gives
// "zone123.bin".
std::wstring zoneFileName(const wchar_t* format, int fileNumber) {
  wchar_t name[64];
  std::swprintf(name, 64, format, fileNumber);
  return name;
}

// Reads as much of the file as fits; false when it cannot be opened.
bool readInto(const std::wstring& name, void* buffer, uint32_t size) {
  cFile file;
  if (!file.openForRead(name.c_str())) return false;
  file.read(buffer, size);
  file.close();
  return true;
}

// A failure is logged and not reported to the caller, so generate still tries its second file
// after the first one fails.
void writeFrom(const std::wstring& name, const void* buffer, uint32_t size) {
  cFile file;
  if (!file.create(name.c_str()) || !file.openForWrite()) {
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' dosyası yazılamadı", toNarrow(name).c_str());
    return;
  }
  file.write(buffer, size);
  file.flush();
  file.close();
}

}  // namespace

// ---- grids

cZoneMap::cZoneMap() : mMask(kCells, 0), mHeights(kCells, 0.0f) {}

int cZoneMap::load() { return load(game_view::zoneFileNumber()); }

int cZoneMap::load(int fileNumber) {
  // Cleared first, so every early return below leaves the zone marked as not fully read.
  mLoaded = 0;
  if (fileNumber < 0) return 0;
  if (!readInto(zoneFileName(L"zone%.2d.bin", fileNumber), mMask.data(), kCells)) return 0;
  if (!readInto(zoneFileName(L"zone%.2d_height.bin", fileNumber), mHeights.data(), kCells * sizeof(float)))
    return 0;
  mLoaded = 1;
  return 1;
}

float cZoneMap::getHeight(float x, float z) const {
  if (mHeights.empty()) return 0.0f;
  int64_t column = 0, row = 0;
  if (!grid::roundHalfAway(grid::toCells(x), column) || !grid::roundHalfAway(grid::toCells(z), row))
    return mHeights.back();
  const int64_t index = row * kSize + column + kOriginCell;
  if (index < 0 || index >= static_cast<int64_t>(mHeights.size())) return mHeights.back();
  return mHeights[static_cast<size_t>(index)];
}

float cZoneMap::getTerrainHeight(float x, float z) const {
  int64_t column = 0, row = 0;
  if (!grid::roundHalfAway(grid::toCells(x) + 1024.0f, column) ||
      !grid::roundHalfAway(grid::toCells(z) + 1024.0f, row))
    return 0.0f;
  // The column is not checked on its own: a column past the edge reads a cell of the next row.
  const int64_t index = column + row * kSize;
  if (index < 0 || index >= static_cast<int64_t>(mHeights.size())) return 0.0f;
  return mHeights[static_cast<size_t>(index)];
}

// Column and row are checked separately, so a position past one edge cannot wrap into the
// neighbouring row. x = -1536 is column 0, while x = 1536 would be 2048 and is refused. The
// out-values are written only on success.
bool cZoneMap::cellOf(float x, float z, int& column, int& row) {
  int64_t c = 0, r = 0;
  if (!grid::roundHalfAway(grid::toCells(x) + 1024.0f, c) ||
      !grid::roundHalfAway(grid::toCells(z) + 1024.0f, r))
    return false;
  if (c < 0 || r < 0 || c >= kSize || r >= kSize) return false;
  column = static_cast<int>(c);
  row = static_cast<int>(r);
  return true;
}

float getTerrainHeight(const cGroundPosition& position, float& x, float& z, float& w) {
  x = position.x;
  z = position.z;
  w = position.w;
  return kSceneManager.mZoneMap->getTerrainHeight(position.x, position.z);
}

// ---- walk-grid generation

namespace {

float roundedCoordinate(float v) {
  int64_t rounded = 0;
  grid::roundHalfAway(v, rounded);
  return static_cast<float>(rounded);
}

// The four probes of a cell; the last one's hit height is the cell's.
bool probeCell(int column, int row, float& height) {
  // x is rounded to whole world units after scaling, whereas z1 is rounded in cells before
  // scaling. Column 2 probes x = 3 and 4; row 2 probes z = 3 and, with 2.5 rounded up, 4.5.
  // Changing either rule moves the probes and so changes the generated files.
  const float x0 = roundedCoordinate(column * 1.5f), x1 = roundedCoordinate((column + 0.5f) * 1.5f);
  const float z0 = row * 1.5f, z1 = roundedCoordinate(row + 0.5f) * 1.5f;
  const float points[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
  for (const auto& point : points) {
    // setRay negates the vector, so this points down from y = 2500. Anything higher is not seen.
    kPhysics.setRay({point[0], 2500.0f, point[1]}, {0.0f, 1.0f, 0.0f});
    cVector3 hit{}, normal{};
    // One miss blocks the whole cell. height may already hold an earlier probe's value by then, so
    // the caller must ignore it.
    if (!kPhysics.castRay(hit, normal)) return false;
    height = hit.y;
  }
  return true;
}

}  // namespace

void cZoneMap::generate() {
  if (mMask.empty() || mHeights.empty()) return;
  // Read before the loop, so both files go to the zone that was current at the start, whatever
  // happens while frames are pumped.
  const int fileNumber = game_view::zoneFileNumber();
  showLoadingScreen(true);
  // Runs on across the rows in storage order: row -1024, column -1024 is cell 0, and row 0, column
  // 0 is 1024 * 2048 + 1024, which equals kOriginCell.
  size_t cell = 0;
  for (int row = -kSize / 2; row < kSize / 2; ++row) {
    // Stopping here leaves the finished rows in memory over the old grid.
    if (!pumpLoading()) return;
    setLoadingProgress(0.0f, static_cast<float>(kSize), 0.0f);
    for (int column = -kSize / 2; column < kSize / 2; ++column, ++cell) {
      float height = 0.0f;
      const bool walkable = probeCell(column, row, height);
      mMask[cell] = walkable ? kWalkable : 0;
      mHeights[cell] = walkable ? height : 0.0f;
    }
    sched_yield();
  }
  showLoadingScreen(false);
  // The new grids stay usable in memory; only the file names need a zone.
  if (fileNumber < 0) {
    cThisPlatform::log(kLogWarning, "walk grid generated without a zone; nothing is written");
    return;
  }
  writeFrom(zoneFileName(L"zone%.2d.bin", fileNumber), mMask.data(), kCells);
  writeFrom(zoneFileName(L"zone%.2d_height.bin", fileNumber), mHeights.data(), kCells * sizeof(float));
}

// ---- light set

bool cLightSet::load(const wchar_t* fileName) {
  const auto fail = [fileName] {
    cThisPlatform::log(kLogWarning, "Can't load lightset '%s'", toNarrow(fileName).c_str());
    return false;
  };
  D3DXIMAGE_INFO info{};
  if (FAILED(D3DXGetImageInfoFromFileW(fileName, &info)) || info.Width == 0 || info.Height == 0)
    return fail();
  // The file's own size: a power-of-two rounding would scale the picture under the copy below. One level is
  // all that is read.
  IDirect3DTexture9* texture = nullptr;
  // The format is forced to four bytes a pixel, which the copy below relies on, and the scratch
  // pool keeps the texture in lockable system memory.
  if (FAILED(D3DXCreateTextureFromFileExW(kGraphicsHardware.mDevice, fileName, D3DX_DEFAULT_NONPOW2,
                                          D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                          D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture)) ||
      !texture)
    return fail();
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
    texture->Release();
    return fail();
  }
  const auto width = static_cast<int32_t>(info.Width), height = static_cast<int32_t>(info.Height);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  uint8_t* out = pixels.data();
  for (int32_t y = 0; y < height; ++y) {
    // A8R8G8B8 lies in memory as blue, green, red, alpha.
    const uint8_t* in = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
    for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  texture->UnlockRect(0);
  texture->Release();
  mPixels.swap(pixels);
  mWidth = width;
  mHeight = height;
  return true;
}

bool cLightSet::loadForZone() { return loadForZone(game_view::zoneFileNumber()); }

bool cLightSet::loadForZone(int fileNumber) {
  return load(zoneFileName(L"base\\zone%.2d_ls.jpg", fileNumber).c_str());
}

// Rounds up where the height lookups round to nearest, so x = 0.3 (0.2 cells) reads column 1 here
// and column 0 there.
cVector3 cLightSet::getLight(float x, float z) const {
  const float s = kSceneManager.mLightSetStrength;
  int64_t column = 0, row = 0;
  if (grid::ceilOf(grid::toCells(x), column) && grid::ceilOf(grid::toCells(z), row)) {
    // The unsigned cast turns a negative index into a huge one, so the single comparison below
    // rejects both ends. An unloaded set has size 0 and always takes the neutral path.
    const auto index = static_cast<uint64_t>(row * cZoneMap::kSize + column + cZoneMap::kOriginCell);
    if (index < static_cast<uint64_t>(mWidth) * static_cast<uint64_t>(mHeight)) {
      const uint8_t* p = &mPixels[index * 3];
      // The strength blends between white and the image: byte 51 is 0.2, and with s = 0.5 the
      // channel is 0.2 * 0.5 + 0.5 = 0.6. At s = 0 every place is white.
      return {p[0] / 255.0f * s + (1.0f - s), p[1] / 255.0f * s + (1.0f - s), p[2] / 255.0f * s + (1.0f - s)};
    }
  }
  const float neutral = 0.5f * s + (1.0f - s);
  return {neutral, neutral, neutral};
}

cVector3 cLightSet::getSmoothedLight(const cVector3& position) const {
  const float x = position.x, z = position.z;
  const cVector3 samples[4] = {getLight(x - 1.5f, z), getLight(x + 1.5f, z), getLight(x, z - 1.5f),
                               getLight(x, z + 1.5f)};
  const cVector3 centre = getLight(x, z);
  // The weights add up to 6.5 (four neighbours and 2.5), so even light keeps its level until the
  // squaring, which darkens values below 1: 0.8 becomes 0.64.
  const auto channel = [&](float cVector3::*part) {
    float sum = 2.5f * (centre.*part);
    for (const cVector3& sample : samples) sum += sample.*part;
    const float smooth = sum / 6.5f;
    return smooth * smooth;
  };
  return {channel(&cVector3::x), channel(&cVector3::y), channel(&cVector3::z)};
}
