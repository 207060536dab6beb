// The particle-system templates and the effect definitions built from them, as written in
// data/particle_effects, and the particle pictures under fx\: soft blobs, sparks, rings, smoke puffs, stars,
// drops, shadows, a gull, a shield and a snowflake. The pictures are white (the particles tint them) with
// the shape in the alpha channel; the shadows are black.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "data_kinds.h"
#include "data_set.h"
#include "embedded_files.h"
#include "tools/imagewriters/image_writers.h"

namespace {

constexpr uint32_t kSize = 64;
constexpr double kPi = 3.14159265358979;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smooth(double edge0, double edge1, double v) {
  const double t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// A deterministic value noise in 0..1 over a grid of the given number of cells.
double noise(double x, double y, int cells) {
  const auto hash = [](int i, int j) {
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
  };
  const double fx = (x + 1) / 2 * cells, fy = (y + 1) / 2 * cells;
  const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fy));
  const double u = smooth(0, 1, fx - i), v = smooth(0, 1, fy - j);
  const double top = hash(i, j) + (hash(i + 1, j) - hash(i, j)) * u;
  const double bottom = hash(i, j + 1) + (hash(i + 1, j + 1) - hash(i, j + 1)) * u;
  return top + (bottom - top) * v;
}

// The colour of a point of the picture: x and y run from -1 to 1 across it (y downwards).
struct cShade {
  double r, g, b, a;
};
using Shader = cShade (*)(double x, double y);

cShade white(double alpha) { return {1, 1, 1, clamp01(alpha)}; }

cShade softBlob(double x, double y) {
  const double r2 = x * x + y * y;
  return white(std::pow(clamp01(1 - r2), 2.0) + 0.3 * std::exp(-r2 * 40));
}

cShade spark(double x, double y) {
  const double r2 = x * x + y * y;
  const double core = std::exp(-r2 * 25);
  const double streaks = std::exp(-std::fabs(x) * 22) * clamp01(1 - std::fabs(y)) +
                         std::exp(-std::fabs(y) * 22) * clamp01(1 - std::fabs(x));
  return white(core + 0.8 * streaks * clamp01(1 - r2));
}

cShade ring(double x, double y) {
  const double d = (std::sqrt(x * x + y * y) - 0.72) / 0.12;
  return white(std::exp(-d * d));
}

cShade smokePuff(double x, double y) {
  const double r2 = x * x + y * y;
  const double lumps = 0.55 * noise(x, y, 4) + 0.3 * noise(x, y, 8) + 0.15 * noise(x, y, 16);
  const double alpha = std::pow(clamp01(1 - r2), 1.5) * (0.35 + 0.75 * lumps);
  const double shade = 0.75 + 0.25 * lumps;
  return {shade, shade, shade, clamp01(alpha)};
}

cShade star(double x, double y) {
  const double r = std::sqrt(x * x + y * y), angle = std::atan2(y, x) + kPi / 2;
  const double reach = 0.38 + 0.55 * std::pow(std::fabs(std::cos(2.5 * angle)), 3.0);
  return white(smooth(reach, reach - 0.08, r) + 0.4 * std::exp(-r * r * 20));
}

cShade drop(double x, double y) {
  // An upright oval, brighter towards one side.
  const double d = (x * x) / 0.16 + (y * y) / 0.64;
  const double highlight = 0.35 * std::exp(-((x + 0.15) * (x + 0.15) + (y + 0.3) * (y + 0.3)) * 30);
  return {1, 1, 1, clamp01(smooth(1.0, 0.75, d) * 0.85 + highlight)};
}

cShade shadow(double x, double y) {
  const double r2 = x * x + y * y;
  return {0, 0, 0, clamp01(std::pow(clamp01(1 - r2), 1.5))};
}

cShade gull(double x, double y) {
  // Two wings bending up from the body to their tips, thinning out.
  const double ax = std::fabs(x);
  if (ax > 0.95) return white(0);
  const double wingLine = -0.35 * std::pow(ax, 0.6) + 0.25 * ax * ax;
  const double thickness = 0.09 * (1 - ax) + 0.015;
  const double body = std::exp(-(x * x) * 60 - (y - 0.05) * (y - 0.05) * 40);
  return white(smooth(thickness, thickness * 0.5, std::fabs(y - wingLine)) + body);
}

cShade shield(double x, double y) {
  // The outline of a hexagon, glowing inwards.
  double edge = 0;
  for (int side = 0; side < 6; ++side) {
    const double a = side * kPi / 3;
    edge = std::max(edge, x * std::cos(a) + y * std::sin(a));
  }
  const double d = (edge - 0.78) / 0.07;
  return white(std::exp(-d * d) + 0.25 * smooth(0.8, 0.2, edge) * smooth(0.0, 0.78, edge));
}

cShade snowflake(double x, double y) {
  // Six arms, each with two pairs of side branches.
  const double r = std::sqrt(x * x + y * y), angle = std::atan2(y, x);
  double alpha = 0;
  for (int arm = 0; arm < 6; ++arm) {
    const double a = arm * kPi / 3, along = r * std::cos(angle - a), across = r * std::sin(angle - a);
    if (along < 0 || along > 0.9) continue;
    alpha = std::max(alpha, smooth(0.06, 0.02, std::fabs(across)));
    for (double at : {0.4, 0.65}) {
      const double bx = along - at, by = std::fabs(across);
      if (bx < 0 || bx > 0.25) continue;
      alpha = std::max(alpha, smooth(0.05, 0.015, std::fabs(by - bx)));
    }
  }
  return white(alpha);
}

struct cParticlePicture {
  const char* path;
  Shader shader;
};

constexpr cParticlePicture kPictures[] = {
    {"fx\\particle01.dds", softBlob},  {"fx\\particle02.dds", spark}, {"fx\\particle03.dds", ring},
    {"fx\\particle04.dds", smokePuff}, {"fx\\star.dds", star},        {"fx\\drop.dds", drop},
    {"fx\\shadow.dds", shadow},        {"fx\\bird.dds", gull},        {"fx\\shield.dds", shield},
    {"fx\\snowflake.dds", snowflake},
};

ByteVector paint(Shader shader) {
  imagewriters::cRgbaImage image(kSize, kSize);
  for (uint32_t py = 0; py < kSize; ++py)
    for (uint32_t px = 0; px < kSize; ++px) {
      const double x = (px + 0.5) / kSize * 2 - 1, y = (py + 0.5) / kSize * 2 - 1;
      const cShade s = shader(x, y);
      uint8_t* p = image.pixel(px, py);
      p[0] = static_cast<uint8_t>(std::lround(clamp01(s.r) * 255));
      p[1] = static_cast<uint8_t>(std::lround(clamp01(s.g) * 255));
      p[2] = static_cast<uint8_t>(std::lround(clamp01(s.b) * 255));
      p[3] = static_cast<uint8_t>(std::lround(clamp01(s.a) * 255));
    }
  return imagewriters::encodeDds(image, imagewriters::DdsFormat::A8R8G8B8, 0);
}

}  // namespace

void addParticleData(cDataSet& data) {
  for (const cEmbeddedFile& file : particleSources()) {
    const std::string name = file.name;
    const std::string folder = name == "effects.xml" ? "effects" : "systems";
    data.writeFile("particle_effects\\" + folder + "\\" + name,
                   ByteVector(file.bytes, file.bytes + file.size));
  }
  for (const cParticlePicture& picture : kPictures) data.writeFile(picture.path, paint(picture.shader));
}
