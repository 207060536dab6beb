// The interface's own pictures: the seven hardware cursors (32 x 32, the hot spot at the top-left), the
// twelve loading backdrops (landscapes at different times of day), the 40 frames of the loading animation
// (a rune wheel turning once), the game's logo, the gamma test picture and the dimmer's pattern.
#include <cmath>
#include <functional>
#include <string>

#include "data_kinds.h"
#include "data_set.h"
#include "painter.h"

namespace {

using imagewriters::cRgbaImage;
using imagewriters::DdsFormat;

constexpr float kPi = 3.14159265f;
constexpr cColour kBlack{0, 0, 0, 255};
constexpr cColour kWhite{255, 255, 255, 255};
constexpr cColour kGold{238, 196, 72, 255};
constexpr cColour kBronzeDark{64, 44, 20, 255};

// ---- cursors

// A shape with a one-pixel black outline.
void outlined(cCanvas& c, const cCanvas::Points& points, cColour colour) {
  // Stamps nine black copies of the shape, shifted by -1, 0 and 1 on each axis, then lays the
  // coloured one on top. The coloured polygon must come last or the black would cover it. The
  // outline grows outward, so a shape needs a spare pixel on each side to keep its rim inside the
  // canvas.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      // A fresh copy for each offset keeps the shifts from adding up.
      cCanvas::Points moved = points;
      for (auto& [x, y] : moved) x += float(dx), y += float(dy);
      c.polygon(moved, kBlack);
    }
  c.polygon(points, colour);
}

// Scaling is about the canvas origin, so the tip stays at the top-left hot spot: at 0.55 it moves
// from (0.5, 0.5) to (0.275, 0.275), while the lowest point rises from y 25 to 13.75 and leaves
// room for a second picture.
void arrow(cCanvas& c, float scale) {
  cCanvas::Points points = {{0.5f, 0.5f},   {0.5f, 21}, {5.5f, 16.5f}, {9, 25},
                            {12.5f, 23.5f}, {9, 15.5f}, {15.5f, 15.5f}};
  for (auto& [x, y] : points) x *= scale, y *= scale;
  outlined(c, points, kWhite);
}

void pointCursor(cCanvas& c) { arrow(c, 1.0f); }

void attackCursor(cCanvas& c) {
  // The blade is three strokes of falling width, 5, 3 and 1, so the black one shows as a one-pixel
  // rim on both sides. Guard, grip and pommel follow, each covering the end of what was painted
  // before it.
  c.line(1, 1, 21, 21, 5.0f, kBlack);
  c.line(1, 1, 21, 21, 3.0f, {214, 222, 232, 255});
  c.line(2, 2, 20, 20, 1.0f, kWhite);
  c.line(16, 25, 25, 16, 5.0f, kBlack);
  c.line(16, 25, 25, 16, 3.0f, kGold);
  c.line(21, 21, 28, 28, 4.0f, {110, 62, 30, 255});
  c.disc(29, 29, 2.5f, kGold);
}

// A small arrow at the hot spot and a picture beside it.
void markedCursor(cCanvas& c, const std::function<void(cCanvas&)>& picture) {
  // The arrow goes first, so a picture that reaches into its area covers it.
  arrow(c, 0.55f);
  picture(c);
}

void interactCursor(cCanvas& c) {
  markedCursor(c, [](cCanvas& canvas) {
    cCanvas::Points star;
    for (int i = 0; i < 8; ++i) {
      // Even points lie at radius 10 and odd ones at 3.5, 45 degrees apart, which makes a
      // four-pointed star. With its outline it reaches 19 + 10 + 1 = 30, inside the 32 pixels.
      const float angle = i * kPi / 4, radius = i % 2 ? 3.5f : 10.0f;
      star.push_back({19 + radius * std::cos(angle), 19 + radius * std::sin(angle)});
    }
    outlined(canvas, star, {255, 232, 120, 255});
  });
}

void grabCursor(cCanvas& c) {
  markedCursor(c, [](cCanvas& canvas) {
    const cColour skin{226, 180, 140, 255};
    canvas.disc(19, 20, 9.5f, kBlack);
    canvas.disc(19, 20, 8.5f, skin);
    for (int finger = 0; finger < 4; ++finger)
      canvas.line(13.0f + finger * 4, 14, 13.0f + finger * 4, 19, 1.0f, skin.shade(0.6f));
  });
}

void talkCursor(cCanvas& c) {
  markedCursor(c, [](cCanvas& canvas) {
    // The order joins the tail to the bubble: both black shapes first, then the white disc, and
    // the white tail last, which wipes out the black rim where the two meet.
    canvas.polygon({{10, 21}, {13, 28}, {17, 21}}, kBlack);
    canvas.disc(19, 15, 11.0f, kBlack);
    canvas.disc(19, 15, 10.0f, kWhite);
    canvas.polygon({{11, 20}, {13, 26}, {16, 20}}, kWhite);
    for (int dot = 0; dot < 3; ++dot) canvas.disc(14.0f + dot * 5, 15, 1.6f, {60, 60, 70, 255});
  });
}

void friendCursor(cCanvas& c) {
  markedCursor(c, [](cCanvas& canvas) {
    const cColour heart{222, 60, 90, 255};
    cCanvas::Points shape;
    for (int i = 0; i < 32; ++i) {
      const float t = i * 2 * kPi / 32;
      // The sine is negative for half of the curve. The power accepts that because 3 is a whole
      // number; a fractional exponent would give NaN there.
      const float x = 16 * std::pow(std::sin(t), 3.0f);
      // Negated because y grows downward. At t = 0 the sum gives y = -5, the notch at 18 - 3 = 15;
      // at t = pi it gives 17, the tip at 18 + 10.2 = 28.2.
      const float y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
      shape.push_back({19 + x * 0.6f, 18 + y * 0.6f});
    }
    outlined(canvas, shape, heart);
  });
}

void useableCursor(cCanvas& c) {
  markedCursor(c, [](cCanvas& canvas) {
    cCanvas::Points cog;
    for (int i = 0; i < 32; ++i) {
      // Halving i makes the points share a radius in pairs: 0 and 1 at 11, 2 and 3 at 8, and so
      // on. The 32 points thus form eight flat-topped teeth.
      const float angle = i * 2 * kPi / 32, radius = (i / 2) % 2 ? 8.0f : 11.0f;
      cog.push_back({19 + radius * std::cos(angle), 19 + radius * std::sin(angle)});
    }
    outlined(canvas, cog, {170, 176, 186, 255});
    canvas.disc(19, 19, 3.5f, {60, 62, 70, 255});
  });
}

struct cCursorPicture {
  const char* file;
  void (*paint)(cCanvas&);
};

constexpr cCursorPicture kCursors[] = {
    {"ui\\cursor_attack.dds", attackCursor},     {"ui\\cursor_point.dds", pointCursor},
    {"ui\\cursor_interact.dds", interactCursor}, {"ui\\cursor_grab.dds", grabCursor},
    {"ui\\cursor_talk.dds", talkCursor},         {"ui\\cursor_friend.dds", friendCursor},
    {"ui\\cursor_useable.dds", useableCursor},
};

// ---- loading backdrops

struct cSky {
  // The sun's place is a fraction of the picture's width and height, with y counted from the top.
  // The land colour is a base that each ridge shades differently.
  cColour top, horizon, sun, land;
  float sunX, sunY;
};

// Twelve times of day and seasons.
constexpr cSky kSkies[12] = {
    {{22, 40, 96, 255}, {246, 162, 96, 255}, {255, 236, 170, 255}, {44, 40, 52, 255}, 0.72f, 0.55f},
    {{60, 120, 200, 255}, {180, 214, 240, 255}, {255, 252, 230, 255}, {50, 88, 52, 255}, 0.30f, 0.20f},
    {{70, 24, 60, 255}, {240, 110, 70, 255}, {255, 210, 130, 255}, {40, 26, 36, 255}, 0.50f, 0.62f},
    {{6, 8, 28, 255}, {34, 48, 90, 255}, {230, 236, 255, 255}, {14, 18, 30, 255}, 0.80f, 0.18f},
    {{90, 150, 210, 255}, {230, 236, 220, 255}, {255, 255, 240, 255}, {120, 110, 80, 255}, 0.15f, 0.25f},
    {{40, 70, 110, 255}, {170, 180, 180, 255}, {240, 240, 230, 255}, {70, 80, 86, 255}, 0.60f, 0.30f},
    {{120, 60, 30, 255}, {250, 190, 90, 255}, {255, 240, 180, 255}, {80, 50, 30, 255}, 0.40f, 0.50f},
    {{30, 60, 70, 255}, {120, 190, 170, 255}, {230, 255, 240, 255}, {30, 70, 50, 255}, 0.25f, 0.35f},
    {{16, 20, 50, 255}, {120, 70, 120, 255}, {255, 200, 220, 255}, {30, 24, 40, 255}, 0.65f, 0.58f},
    {{100, 160, 230, 255}, {250, 250, 255, 255}, {255, 255, 255, 255}, {200, 206, 216, 255}, 0.55f, 0.15f},
    {{60, 40, 20, 255}, {200, 150, 90, 255}, {255, 230, 170, 255}, {110, 80, 50, 255}, 0.35f, 0.45f},
    {{10, 30, 40, 255}, {60, 120, 130, 255}, {200, 240, 255, 255}, {20, 40, 44, 255}, 0.85f, 0.40f},
};

// Height of a ridge (0 top, 1 bottom) at x, from a few sines with the picture's own phases.
float ridge(float x, float base, float amplitude, int seed) {
  // The four waves have amplitudes a, a/2, a/3 and a/4, so the result stays within about 2.08 a of
  // the base: 0.52 with 0.06 gives 0.395 to 0.645. The seed only shifts the phases, so the same
  // seed repeats the same ridge.
  float h = base;
  for (int k = 1; k <= 4; ++k)
    h += amplitude / k * std::sin(x * 6.2832f * (k * 1.7f) + seed * 1.3f + k * 0.7f);
  return h;
}

// The index goes straight into the table, so it must be 0 to 11.
cRgbaImage backdrop(int index) {
  const cSky& sky = kSkies[index];
  cRgbaImage image(1024, 768);
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      const float u = x / 1023.0f, v = y / 767.0f;
      // The gradient reaches the horizon colour at 70 % of the height and is held there. The power
      // keeps the top colour longer: at v = 0.35 the weight is about 0.38 instead of 0.5.
      cColour colour = mix(sky.top, sky.horizon, std::pow(v / 0.7f > 1 ? 1.0f : v / 0.7f, 1.4f));
      // The horizontal distance is stretched by 4:3, the picture's aspect, so that the sun comes
      // out round. Its glow then falls from half strength at 0.05 to nothing at 0.2.
      const float sunDistance = std::hypot((u - sky.sunX) * 1.333f, v - sky.sunY);
      if (sunDistance < 0.05f)
        colour = sky.sun;
      else if (sunDistance < 0.2f)
        colour = mix(colour, sky.sun, (0.2f - sunDistance) / 0.15f * 0.5f);
      // Three ridges, the nearest darkest.
      for (int layer = 0; layer < 3; ++layer) {
        const float top = ridge(u, 0.52f + layer * 0.1f, 0.06f - layer * 0.012f, index * 3 + layer);
        // Each ridge replaces the colour below its edge, so the later, nearer ones hide the
        // farther ones and the sun. The shade falls 1.5, 1.15, 0.8 and the horizon haze 0.35,
        // 0.23, 0.11.
        if (v > top) colour = mix(sky.land.shade(1.5f - layer * 0.35f), sky.horizon, 0.35f - layer * 0.12f);
      }
      uint8_t* p = image.pixel(x, y);
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
    }
  return image;
}

// ---- the rest

cRgbaImage animationFrame(int frame) {
  cRgbaImage image(128, 128);
  cCanvas c(image);
  // The wider dark ring shows as a two-pixel rim on both sides of the lighter one. Radius 49, used
  // for the runes and the comet, is the middle of the band.
  c.ring(64, 64, 44, 54, kBronzeDark.withAlpha(220));
  c.ring(64, 64, 46, 52, {120, 86, 40, 230});
  for (int rune = 0; rune < 12; ++rune) {
    const float angle = rune * kPi / 6;
    c.disc(64 + 49 * std::cos(angle), 64 + 49 * std::sin(angle), 2.2f, {255, 220, 140, 200});
  }
  // A bright comet runs once round the wheel over the 40 frames.
  const float head = frame * 2 * kPi / 40;
  for (int tail = 0; tail < 14; ++tail) {
    const float angle = head - tail * 0.09f;
    // Along the 14 discs the radius shrinks from 5.5 to 1.6 and the alpha falls from 240 to 32.
    // More than 16 discs would take the alpha below zero and wrap it round to bright.
    c.disc(64 + 49 * std::cos(angle), 64 + 49 * std::sin(angle), 5.5f - tail * 0.3f,
           cColour{255, 240, 190, uint8_t(240 - tail * 16)});
  }
  c.disc(64, 64, 20, {30, 26, 40, 200});
  c.ring(64, 64, 17, 20, kGold.withAlpha(200));
  return image;
}

// The loading screen shows the logo from x = -32: its first 32 columns stay clear, and the name is centred
// in the 224 that show, with a margin round its outline.
cRgbaImage logo() {
  constexpr int kWidth = 256, kHidden = 32, kMargin = 10, kBaseline = 48;
  cRgbaImage image(kWidth, 64);
  cCanvas c(image);
  const std::string name = "ZENTHARA";
  // The size drops from 40 until the name fits in 256 - 32 - 20 = 204 pixels, and stops at 24
  // whatever the width.
  int size = 40;
  while (size > 24 && cCanvas::textWidth(name, size, true) > kWidth - kHidden - 2 * kMargin) --size;
  const int width = cCanvas::textWidth(name, size, true);
  // A name 200 wide, for example, starts at 32 + (224 - 200) / 2 = 44.
  const int x = kHidden + (kWidth - kHidden - width) / 2;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      c.text(x + dx, kBaseline + dy, name, size, kBronzeDark.withAlpha(200), true);
  // Gold, lighter at the top: the text twice, the second clipped to the upper half of the capitals.
  c.text(x, kBaseline, name, size, {200, 140, 40, 255}, true);
  // The light text gets an image of its own so that only its upper rows are copied over.
  cRgbaImage upper(kWidth, 64);
  cCanvas top(upper);
  top.text(x, kBaseline, name, size, {255, 232, 150, 255}, true);
  // At size 40 this is 48 - 14 = 34, so rows 0 to 33 take the lighter gold.
  const auto upperEnd = static_cast<uint32_t>(kBaseline - size * 0.35f);
  for (uint32_t y = 0; y < upperEnd; ++y)
    for (uint32_t px = 0; px < kWidth; ++px) {
      const uint8_t* p = upper.pixel(px, y);
      // The text's alpha serves as the blend weight while the colour is passed opaque, which keeps
      // the letters' soft edges.
      if (p[3]) c.blend(int(px), int(y), {p[0], p[1], p[2], 255}, p[3] / 255.0f);
    }
  return image;
}

// Grey steps from black to white, a 50 % line pattern beside the solid greys that match it at gamma 1.8 to
// 2.6, and the darkest and lightest steps that show brightness and contrast.
cRgbaImage gammaPicture() {
  cRgbaImage image(256, 256);
  cCanvas c(image);
  c.set(0, 0, 256, 256, {40, 40, 40, 255});
  for (int step = 0; step < 16; ++step) {
    // 17 spreads the 16 steps over the whole range: 15 * 17 = 255.
    const uint8_t v = uint8_t(step * 17);
    c.set(step * 16, 0, 16, 64, {v, v, v, 255});
  }
  constexpr float kGammas[] = {1.8f, 2.0f, 2.2f, 2.4f, 2.6f};
  for (int i = 0; i < 5; ++i) {
    const int x = 8 + i * 49;
    // Alternate white and black rows give half the light of full white when seen from a distance.
    for (int y = 72; y < 160; ++y) c.set(x, y, 20, 1, y % 2 ? kBlack : kWhite);
    // Solves (v / 255) ^ gamma = 0.5 for v and rounds it: gamma 2.2 gives 186.
    const auto v = uint8_t(255.0f * std::pow(0.5f, 1.0f / kGammas[i]) + 0.5f);
    c.set(x + 20, 72, 20, 88, {v, v, v, 255});
    c.text(x + 4, 176,
           std::to_string(static_cast<int>(kGammas[i] * 10) / 10) + "." +
               std::to_string(static_cast<int>(kGammas[i] * 10) % 10),
           11, kWhite);
  }
  for (int step = 0; step < 8; ++step) {
    // The dark steps run from 0 to 28 and the light ones from 227 to 255, four apart.
    const auto dark = uint8_t(step * 4), light = uint8_t(255 - (7 - step) * 4);
    c.set(step * 32, 192, 32, 32, {dark, dark, dark, 255});
    c.set(step * 32, 224, 32, 32, {light, light, light, 255});
  }
  return image;
}

cRgbaImage dimPattern() {
  cRgbaImage image(64, 64);
  cCanvas c(image);
  c.set(0, 0, 64, 64, {20, 22, 30, 255});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if ((x + y) % 8 < 2) c.set(x, y, 1, 1, {56, 60, 76, 255});
  return image;
}

}  // namespace

void addInterfacePictures(cDataSet& data) {
  for (const cCursorPicture& cursor : kCursors) {
    // A new image for each cursor, so nothing of the previous one remains.
    cRgbaImage image(32, 32);
    cCanvas canvas(image);
    cursor.paint(canvas);
    data.writeFile(cursor.file, imagewriters::encodeDds(image, DdsFormat::A8R8G8B8));
  }
  for (int i = 0; i < 12; ++i)
    data.writeFile("ui\\loading" + std::to_string(i + 1) + ".jpg", imagewriters::encodeJpeg(backdrop(i), 85));
  for (int frame = 0; frame < 40; ++frame) {
    // The names run from gobi0535 to gobi0574. The zero is part of the fixed text, which works
    // because the number keeps three digits.
    data.writeFile("ui\\load_anim\\gobi0" + std::to_string(535 + frame) + ".dds",
                   imagewriters::encodeDds(animationFrame(frame), DdsFormat::A8R8G8B8));
  }
  data.writeFile("ui\\xqtlogo.dds", imagewriters::encodeDds(logo(), DdsFormat::A8R8G8B8));
  data.writeFile("ui\\gamma1.dds", imagewriters::encodeDds(gammaPicture(), DdsFormat::A8R8G8B8));
  data.writeFile("ui\\pattern1.dds", imagewriters::encodeDds(dimPattern(), DdsFormat::A8R8G8B8));
  // The game loop display's own pictures (kinds/hud_pictures.cpp).
  addHudPictures(data);
}
