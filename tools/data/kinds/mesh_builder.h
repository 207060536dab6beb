// A small mesh builder for the generator's models: faces given in scene units, written as pack records.
// Every face's corners run so that (b - a) x (c - a) points out of the face, the order a downward probe and
// the renderer's culling both expect.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "pack_chunks.h"

namespace meshbuilder {

struct cV3 {
  float x, y, z;
};

inline cV3 operator-(const cV3& a, const cV3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline cV3 cross(const cV3& a, const cV3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline cV3 normalised(const cV3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? cV3{v.x / length, v.y / length, v.z / length} : cV3{0.0f, 1.0f, 0.0f};
}

// Texture and light-map coordinates of a corner; v runs bottom-up as stored.
struct cUv {
  float u, v, lu, lv;
};

class cMeshBuilder {
 public:
  // A vertex at a scene position; returns its index.
  uint32_t vertex(const cV3& position, const cV3& normal) {
    packchunks::cVertex v;
    v.position = packchunks::packLength({position.x, position.y, position.z});
    v.normal = {normal.x, normal.y, normal.z};
    mVertices.push_back(v);
    return static_cast<uint32_t>(mVertices.size() - 1);
  }

  void triangle(uint32_t a, uint32_t b, uint32_t c, const cUv& ua, const cUv& ub, const cUv& uc,
                uint32_t material) {
    packchunks::cTriangle t;
    t.corners = {a, b, c};
    const cUv* uvs[3] = {&ua, &ub, &uc};
    for (int k = 0; k < 3; ++k) {
      t.attributes[k].u = uvs[k]->u;
      t.attributes[k].v = uvs[k]->v;
      t.attributes[k].lu = uvs[k]->lu;
      t.attributes[k].lv = uvs[k]->lv;
    }
    t.material = material;
    mTriangles.push_back(t);
  }

  // A flat quad of its own four vertices, split along p0-p2.
  void quad(const cV3 (&p)[4], const cUv (&uv)[4], uint32_t material) {
    const cV3 normal = normalised(cross(p[1] - p[0], p[2] - p[0]));
    uint32_t index[4];
    for (int k = 0; k < 4; ++k) index[k] = vertex(p[k], normal);
    triangle(index[0], index[1], index[2], uv[0], uv[1], uv[2], material);
    triangle(index[0], index[2], index[3], uv[0], uv[2], uv[3], material);
  }

  void flatTriangle(const cV3 (&p)[3], const cUv (&uv)[3], uint32_t material) {
    const cV3 normal = normalised(cross(p[1] - p[0], p[2] - p[0]));
    const uint32_t a = vertex(p[0], normal), b = vertex(p[1], normal), c = vertex(p[2], normal);
    triangle(a, b, c, uv[0], uv[1], uv[2], material);
  }

  // A wall standing on the segment from a to b (x, z), facing to the right of a -> b seen from above with
  // z to the north: a footprint walked round from east to north has its walls facing out.
  void wall(float ax, float az, float bx, float bz, float y0a, float y1a, float y0b, float y1b,
            uint32_t material, float tile, float lu0 = 0.0f, float lu1 = 1.0f) {
    const float length = std::hypot(bx - ax, bz - az);
    const cV3 p[4] = {{ax, y0a, az}, {ax, y1a, az}, {bx, y1b, bz}, {bx, y0b, bz}};
    const float h = y1a - y0a;
    const cUv uv[4] = {{0, 0, lu0, 0},
                       {0, h / tile, lu0, 1},
                       {length / tile, (y1b - y0b) / tile, lu1, 1},
                       {length / tile, 0, lu1, 0}};
    quad(p, uv, material);
  }

  // An upright n-sided prism around the y axis at (x, z), with a cap on top.
  void prism(float x, float z, float radius, float y0, float y1, int sides, uint32_t material, float tile) {
    for (int k = 0; k < sides; ++k) {
      const float a0 = 6.2831853f * k / sides, a1 = 6.2831853f * (k + 1) / sides;
      // Round with growing angle (east to north), so each side faces outward.
      wall(x + radius * std::cos(a0), z + radius * std::sin(a0), x + radius * std::cos(a1),
           z + radius * std::sin(a1), y0, y1, y0, y1, material, tile, float(k) / sides, float(k + 1) / sides);
      const cV3 cap[3] = {{x, y1, z},
                          {x + radius * std::cos(a0), y1, z + radius * std::sin(a0)},
                          {x + radius * std::cos(a1), y1, z + radius * std::sin(a1)}};
      const cUv capUv[3] = {{0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0}, {1, 0, 1, 0}};
      flatTriangle({cap[0], cap[2], cap[1]}, capUv, material);
    }
  }

  // An axis-aligned box from lo to hi, every face outward.
  void box(const cV3& lo, const cV3& hi, uint32_t material, float tile) {
    wall(lo.x, lo.z, hi.x, lo.z, lo.y, hi.y, lo.y, hi.y, material, tile);
    wall(hi.x, lo.z, hi.x, hi.z, lo.y, hi.y, lo.y, hi.y, material, tile);
    wall(hi.x, hi.z, lo.x, hi.z, lo.y, hi.y, lo.y, hi.y, material, tile);
    wall(lo.x, hi.z, lo.x, lo.z, lo.y, hi.y, lo.y, hi.y, material, tile);
    const cUv uv[4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {1, 0, 1, 0}};
    quad({{lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}}, uv, material);
    quad({{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}, uv, material);
  }

  // A vertical card through the axis at angle a, for leaves (two-sided materials).
  void card(float width, float y0, float y1, float angle, uint32_t material) {
    const float dx = std::cos(angle) * width / 2, dz = std::sin(angle) * width / 2;
    const cV3 p[4] = {{-dx, y0, -dz}, {-dx, y1, -dz}, {dx, y1, dz}, {dx, y0, dz}};
    const cUv uv[4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {1, 0, 1, 0}};
    quad(p, uv, material);
  }

  std::vector<packchunks::cVertex> mVertices;
  std::vector<packchunks::cTriangle> mTriangles;
};

}  // namespace meshbuilder
