// Roundings of world coordinates to grid cells. Coordinates come from the server and from data files, so a
// value that is not finite or lies far beyond any grid is refused before it meets an integer conversion.
#pragma once

#include <cmath>
#include <cstdint>

namespace grid {

inline constexpr float kLargest = 1.0e9f;

// Half away from zero, in float as the client computes it.
inline bool roundHalfAway(float v, int64_t& out) {
  if (!(std::fabs(v) < kLargest)) return false;
  out = static_cast<int64_t>(v >= 0.0f ? std::floor(v + 0.5f) : std::ceil(v - 0.5f));
  return true;
}

inline bool ceilOf(float v, int64_t& out) {
  if (!(std::fabs(v) < kLargest)) return false;
  out = static_cast<int64_t>(std::ceil(v));
  return true;
}

// x * 2/3 as the client writes it: the product first, so 0.75 gives exactly 0.5.
inline float toCells(float v) { return v * 2.0f / 3.0f; }

}  // namespace grid
