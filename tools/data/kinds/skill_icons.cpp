// The skills' icons: a 32 x 32 medallion in the class's colour (the warrior's red, the mage's blue, the
// healer's green), framed in bronze, with a picture of what the skill does.
#include <cmath>

#include "painter.h"
#include "skills.h"

namespace {

// Components run red, green, blue, alpha. The palette entries are opaque, and drawings that need a
// lighter touch derive one with withAlpha or shade at the point of use.
constexpr cColour kWhite{255, 255, 255, 255};
constexpr cColour kSilver{206, 212, 222, 255};
constexpr cColour kSteel{150, 160, 176, 255};
constexpr cColour kGold{240, 200, 70, 255};
constexpr cColour kBronze{156, 114, 56, 255};
constexpr cColour kBronzeDark{64, 44, 20, 255};
constexpr cColour kWood{140, 92, 48, 255};
constexpr cColour kBlood{200, 20, 24, 255};
constexpr cColour kFlame{255, 140, 30, 255};
constexpr cColour kFlameCore{255, 230, 110, 255};
constexpr cColour kIce{170, 236, 255, 255};
constexpr cColour kSpark{255, 246, 140, 255};
constexpr cColour kVenom{120, 230, 60, 255};
constexpr cColour kMind{210, 120, 255, 255};
constexpr cColour kHeal{120, 255, 140, 255};
constexpr cColour kPaper{236, 226, 196, 255};

// Indexed directly by the skill's class index without a range check, so the index has to be 0, 1
// or 2 (red, blue, green).
constexpr cColour kClassColours[3] = {{150, 36, 30, 255}, {36, 64, 160, 255}, {30, 120, 64, 255}};

// The canvas with the icon's top left as its origin.
struct cIcon {
  // Held by reference, so the canvas must outlive the icon. The member order c, x, y matters
  // because paintSkillIcon fills the struct by position.
  cCanvas& c;
  float x, y;
  // Like the other wrappers, this takes coordinates relative to the icon and adds the origin once.
  // Shapes built from these methods must therefore pass relative coordinates on, or the offset
  // would be counted twice.
  void disc(float cx, float cy, float r, cColour colour) { c.disc(x + cx, y + cy, r, colour); }
  void ring(float cx, float cy, float inner, float outer, cColour colour) {
    c.ring(x + cx, y + cy, inner, outer, colour);
  }
  void line(float x0, float y0, float x1, float y1, float width, cColour colour) {
    c.line(x + x0, y + y0, x + x1, y + y1, width, colour);
  }
  // The points come in by value, so shifting them leaves the caller's list in icon coordinates.
  // The kStopHand motif relies on this: it draws its octagon, shrinks the same points and draws
  // them again.
  void polygon(cCanvas::Points points, cColour colour) {
    for (auto& point : points) point.first += x, point.second += y;
    c.polygon(points, colour);
  }
  // An arc from angle a0 to a1 (radians, 0 to the right, clockwise as y grows down).
  void arc(float cx, float cy, float r, float a0, float a1, float width, cColour colour) {
    const int steps = 16;
    for (int i = 0; i < steps; ++i) {
      // Multiplying by i before dividing keeps the arithmetic in floating point; i / steps on its
      // own would be an integer division giving 0. A segment's end uses the same formula as the
      // next one's start, so the pieces join up.
      const float t0 = a0 + (a1 - a0) * i / steps, t1 = a0 + (a1 - a0) * (i + 1) / steps;
      line(cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1), width,
           colour);
    }
  }
  // Walks round the centre with alternating outer and inner corners, starting at -1.5708, which is
  // straight up as y grows down. With 5 points that makes 10 corners 36 degrees apart, the even
  // ones on the outer radius. The turn is in radians and rotates the whole shape.
  void star(float cx, float cy, float outer, float inner, int points, cColour colour, float turn = 0) {
    cCanvas::Points shape;
    for (int i = 0; i < points * 2; ++i) {
      const float angle = turn - 1.5708f + i * 3.14159f / points, r = i % 2 ? inner : outer;
      shape.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    polygon(shape, colour);
  }
  // A sword from the hilt (hx, hy) toward the point (px, py).
  void sword(float hx, float hy, float px, float py, cColour blade = kSilver) {
    // The hilt and the point must differ, since the direction is divided by their distance. (ux,
    // uy) is the unit vector along the blade and (-uy, ux) the one across it, so the sword keeps
    // its proportions at any slant.
    const float dx = px - hx, dy = py - hy, length = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / length, uy = dy / length;
    line(hx + ux * 3, hy + uy * 3, px, py, 2.6f, blade);
    line(hx + ux * 4, hy + uy * 4, px - ux * 2, py - uy * 2, 0.8f, kWhite.withAlpha(180));
    // The guard lies across the blade, 4 units to either side and 3 units up from the hilt. For a
    // sword from (16, 28) to (16, 4) the direction is (0, -1), which puts the guard from (20, 25)
    // to (12, 25). It is drawn after the blade to cover its lower end.
    line(hx + ux * 3 - uy * 4, hy + uy * 3 + ux * 4, hx + ux * 3 + uy * 4, hy + uy * 3 - ux * 4, 2.0f, kGold);
    line(hx - ux * 2, hy - uy * 2, hx + ux * 3, hy + uy * 3, 2.2f, kWood);
    disc(hx - ux * 2.5f, hy - uy * 2.5f, 1.6f, kGold);
  }
  // Paints the whole outline in the rim colour and then a smaller one over it, so the rim is what
  // stays uncovered. At cx 16, top 5, w 20, h 24 the rim spans x 6 to 26 and y 5 to 29, the field
  // x 8 to 24 and y 7 to 26.
  void shield(float cx, float top, float w, float h, cColour rim, cColour field) {
    polygon({{cx - w / 2, top},
             {cx + w / 2, top},
             {cx + w / 2, top + h * 0.5f},
             {cx, top + h},
             {cx - w / 2, top + h * 0.5f}},
            rim);
    polygon({{cx - w / 2 + 2, top + 2},
             {cx + w / 2 - 2, top + 2},
             {cx + w / 2 - 2, top + h * 0.5f},
             {cx, top + h - 3},
             {cx - w / 2 + 2, top + h * 0.5f}},
            field);
  }
  // Placed at fixed icon coordinates, so the emblem that a book motif adds has to fit these pages
  // and be drawn afterwards. The pages stop at x 15.5 and 16.5, leaving the gap where the spine
  // runs.
  void book(cColour cover) {
    polygon({{6, 10}, {16, 12}, {26, 10}, {26, 25}, {16, 27}, {6, 25}}, cover);
    polygon({{8, 11}, {15.5f, 13}, {15.5f, 25}, {8, 23.5f}}, kPaper);
    polygon({{16.5f, 13}, {24, 11}, {24, 23.5f}, {16.5f, 25}}, kPaper);
    line(16, 12.5f, 16, 26, 1.0f, kBronzeDark);
  }
  void cross(float cx, float cy, float arm, float width, cColour colour) {
    line(cx - arm, cy, cx + arm, cy, width, colour);
    line(cx, cy - arm, cx, cy + arm, width, colour);
  }
  void snowflake(float cx, float cy, float r, cColour colour) {
    // Each line is a full diameter, so three of them at 60 degree steps (1.0472 radians) give six
    // arms.
    for (int i = 0; i < 3; ++i) {
      const float a = i * 1.0472f;
      line(cx - r * std::cos(a), cy - r * std::sin(a), cx + r * std::cos(a), cy + r * std::sin(a), 1.4f,
           colour);
    }
    disc(cx, cy, 1.4f, colour);
  }
  // All measures are fractions of h, counted upwards from the bottom edge, so a flame scales as a
  // whole. With h 11 and bottom 24 the outer tip is at y 13 and the inner one, at 0.6 of the
  // height, at y 17.4.
  void flame(float cx, float bottom, float h, cColour outer, cColour inner) {
    polygon({{cx - h * 0.32f, bottom},
             {cx - h * 0.36f, bottom - h * 0.45f},
             {cx - h * 0.1f, bottom - h * 0.7f},
             {cx, bottom - h},
             {cx + h * 0.12f, bottom - h * 0.62f},
             {cx + h * 0.36f, bottom - h * 0.45f},
             {cx + h * 0.32f, bottom}},
            outer);
    polygon({{cx - h * 0.16f, bottom},
             {cx - h * 0.14f, bottom - h * 0.35f},
             {cx, bottom - h * 0.6f},
             {cx + h * 0.14f, bottom - h * 0.35f},
             {cx + h * 0.16f, bottom}},
            inner);
  }
  void bolt(float scale, float ox, float oy, cColour colour) {
    cCanvas::Points points = {{17, 3}, {8, 17}, {14, 17}, {11, 29}, {23, 13}, {17, 13}, {21, 3}};
    // Scales about the icon's centre (16, 16) and then moves by (ox, oy). At scale 0.5 with an
    // offset of (0, 3) the lower tip (11, 29) lands on (13.5, 25.5).
    for (auto& p : points) p = {ox + (p.first - 16) * scale + 16, oy + (p.second - 16) * scale + 16};
    polygon(points, colour);
  }
  void drop(float cx, float cy, float r, cColour colour) {
    // The tip's base corners lie about 0.9 r from the centre, inside the disc drawn next, so the
    // two shapes merge without a notch. The tip rises 1.9 r above the centre, which callers must
    // leave room for.
    polygon({{cx, cy - r * 1.9f}, {cx + r * 0.75f, cy - r * 0.5f}, {cx - r * 0.75f, cy - r * 0.5f}}, colour);
    disc(cx, cy, r, colour);
    disc(cx - r * 0.35f, cy - r * 0.3f, r * 0.3f, kWhite.withAlpha(170));
  }
  // The point (cx, cy) is in the body, not at the feet: the head reaches up to cy - 10 and the
  // legs down to cy + 11. With cy 20 the figure therefore fills y 10 to 31.
  void figure(float cx, float cy, cColour colour) {
    disc(cx, cy - 7, 3.0f, colour);
    polygon({{cx - 4, cy - 3},
             {cx + 4, cy - 3},
             {cx + 3, cy + 5},
             {cx + 5, cy + 11},
             {cx + 2, cy + 11},
             {cx, cy + 6},
             {cx - 2, cy + 11},
             {cx - 5, cy + 11},
             {cx - 3, cy + 5}},
            colour);
  }
};

void medallion(cIcon& icon, int classIndex, bool special) {
  // A special skill has the same base colour whatever its class, and the class index is not read
  // for it.
  const cColour base = special ? cColour{120, 96, 40, 255} : kClassColours[classIndex];
  cCanvas& c = icon.c;
  // The canvas calls below take whole canvas pixels and bypass the icon's wrappers, so the origin
  // is added by hand. The conversion is exact because paintSkillIcon made these floats from
  // integers.
  const int x = static_cast<int>(icon.x), y = static_cast<int>(icon.y);
  // The steps build up from the back: clear the square, fill the 30 x 30 inside the outer frame,
  // add the light, then draw the frames over the edges. Clearing later would wipe out what is
  // already there.
  c.set(x, y, 32, 32, {0, 0, 0, 0});
  c.verticalGradient(x + 1, y + 1, 30, 30, base.shade(1.35f), base.shade(0.45f));
  icon.disc(16, 14, 11, base.shade(1.6f).withAlpha(36));  // the light behind the picture
  c.frame(x, y, 32, 32, 1, kBronzeDark);
  c.frame(x + 1, y + 1, 30, 30, 1, kBronze);
  // The two frames take up pixels 0 and 1 on each side, so the highlight is the first inner row,
  // 28 pixels wide.
  c.fill(x + 2, y + 2, 28, 1, kBronze.shade(1.5f).withAlpha(150));
}

void paintMotif(cIcon& i, eSkillMotif motif) {
  using M = eSkillMotif;
  // Within a case, later shapes cover earlier ones, so the order of the calls is the layering.
  // There is no default: a motif added to the enum without a case here would show an empty
  // medallion.
  switch (motif) {
    case M::kSprint:
      for (int k = 0; k < 3; ++k) {
        // The chevrons start at x 6, 13 and 20 and are 11 wide, so the last one ends at 31; a
        // wider step would push it out of the icon. They go from faint white (alpha 120, then 180)
        // to gold.
        const float ox = 6.0f + k * 7.0f;
        i.polygon({{ox, 8}, {ox + 4, 8}, {ox + 11, 16}, {ox + 4, 24}, {ox, 24}, {ox + 7, 16}},
                  k == 2 ? kGold : kWhite.withAlpha(static_cast<uint8_t>(120 + 60 * k)));
      }
      break;
    case M::kCrossedSwords:
      i.sword(8, 24, 26, 6);
      i.sword(24, 24, 6, 6);
      break;
    case M::kFistImpact:
      i.star(19, 13, 11, 5, 8, kFlame);
      i.star(19, 13, 7, 3, 8, kSpark);
      i.polygon({{4, 20}, {14, 16}, {17, 22}, {15, 27}, {6, 28}}, kSteel);
      i.line(8, 21, 13, 19, 1.0f, kBronzeDark);
      break;
    case M::kShield:
      i.shield(16, 5, 20, 24, kSilver, {170, 30, 30, 255});
      i.cross(16, 15, 6, 2.2f, kGold);
      break;
    case M::kAxe:
      i.line(8, 28, 21, 6, 2.6f, kWood);
      // The dark head is slightly larger than the steel one painted over it, which leaves a thin
      // outline.
      i.polygon({{15, 8}, {23, 2}, {30, 9}, {29, 20}, {19, 14}}, kBronzeDark);
      i.polygon({{16, 8.5f}, {23, 3.5f}, {28.5f, 9.5f}, {27.5f, 18}, {19.5f, 13}}, kSteel);
      i.line(23.5f, 4, 28.5f, 9.5f, 1.4f, kWhite);
      i.line(28.5f, 9.5f, 27.5f, 17.5f, 1.4f, kWhite);
      break;
    case M::kDizzy:
      i.arc(16, 16, 9, 0.0f, 6.2f, 1.2f, kWhite.withAlpha(130));
      for (int k = 0; k < 4; ++k) {
        const float a = k * 1.5708f + 0.4f;
        // The stars follow a flattened ellipse, 9 wide and 5 high about (16, 17), so they seem to
        // circle in perspective. The first, at 0.4 radians, is near (24.3, 18.9).
        i.star(16 + 9 * std::cos(a), 16 + 5 * std::sin(a) + 1, 4.2f, 1.8f, 5, kSpark);
      }
      i.arc(16, 16, 4, 0.0f, 4.7f, 1.5f, kWhite);
      break;
    case M::kStopHand: {
      cCanvas::Points octagon;
      for (int k = 0; k < 8; ++k) {
        // Starting at 22.5 degrees (0.3927) instead of 0 turns flat sides, not corners, to the
        // top, bottom, left and right.
        const float a = 0.3927f + k * 0.7854f;
        octagon.push_back({16 + 12 * std::cos(a), 16 + 12 * std::sin(a)});
      }
      i.polygon(octagon, kWhite);
      // Shrinks the octagon about its centre in place, from a radius of 12 to 9.84, so that the
      // red one leaves a white border.
      for (auto& p : octagon) p = {16 + (p.first - 16) * 0.82f, 16 + (p.second - 16) * 0.82f};
      i.polygon(octagon, {210, 30, 30, 255});
      i.line(9, 16, 23, 16, 3.2f, kWhite);
      break;
    }
    case M::kDodge:
      i.figure(11, 15, kWhite.withAlpha(60));
      i.figure(15, 15, kWhite.withAlpha(110));
      i.figure(21, 15, kWhite);
      break;
    case M::kBloodBlade:
      i.sword(7, 25, 24, 8);
      i.drop(24, 21, 2.6f, kBlood);
      i.drop(18, 26, 1.8f, kBlood);
      break;
    case M::kHorn:
      i.polygon({{5, 24}, {9, 27}, {20, 17}, {25, 9}, {22, 7}, {16, 15}}, {236, 222, 188, 255});
      i.line(21, 8.5f, 24.5f, 10.5f, 2.0f, kGold);
      for (int k = 0; k < 3; ++k)
        i.arc(24, 8, 4.0f + 3.5f * k, -0.5f, 1.0f, 1.2f, kWhite.withAlpha(200 - 50 * k));
      break;
    case M::kThirdEye:
      // The rays come first so that the white of the eye hides the inner ends of those it reaches.
      for (int k = 0; k < 8; ++k) {
        const float a = k * 0.7854f;
        i.line(16 + 8 * std::cos(a), 16 + 8 * std::sin(a), 16 + 13 * std::cos(a), 16 + 13 * std::sin(a), 1.2f,
               kSpark.withAlpha(160));
      }
      i.polygon({{5, 16}, {10, 11}, {16, 9.5f}, {22, 11}, {27, 16}, {22, 21}, {16, 22.5f}, {10, 21}}, kWhite);
      i.disc(16, 16, 4.5f, {60, 170, 220, 255});
      i.disc(16, 16, 2.0f, {10, 10, 20, 255});
      break;
    case M::kMountain:
      i.polygon({{2, 28}, {13, 8}, {24, 28}}, kSteel);
      i.polygon({{13, 28}, {21, 13}, {30, 28}}, kSteel.shade(0.75f));
      // The lower corners of the snow caps follow the slopes. At y 14.5 the first mountain's left
      // slope is at 13 - 11 * 6.5 / 20, about 9.4, and its cap begins at 9.5.
      i.polygon({{9.5f, 14.5f}, {13, 8}, {16.5f, 14.5f}, {13, 13}}, kWhite);
      i.polygon({{18.5f, 17.5f}, {21, 13}, {23.5f, 17.5f}, {21, 16.5f}}, kWhite);
      break;
    case M::kSweep:
      // Angles between 3.14 and 6.28 lie in the upper half, as y grows down, so both trails arch
      // over the top.
      i.arc(16, 20, 11, 3.4f, 6.0f, 3.0f, kWhite.withAlpha(110));
      i.arc(16, 20, 8, 3.6f, 5.8f, 1.5f, kWhite.withAlpha(70));
      i.sword(20, 26, 26, 12);
      break;
    case M::kDeflect:
      i.ring(13, 18, 7.5f, 10.0f, {220, 40, 40, 255});
      i.ring(13, 18, 3.5f, 6.0f, kWhite);
      i.disc(13, 18, 2.0f, {220, 40, 40, 255});
      i.line(4, 4, 12, 12, 1.8f, kGold);
      i.line(12, 12, 26, 6, 1.8f, kGold);
      i.polygon({{28, 5}, {23, 4}, {25, 9}}, kGold);
      break;
    case M::kSparkBlade:
      i.sword(16, 28, 16, 4);
      // Two rows of three: k % 3 picks the column, the integer division k / 3 the row, and odd
      // sparks sit 3 lower. So k = 1 is at (16, 10) and k = 3 at (9, 19).
      for (int k = 0; k < 6; ++k)
        i.disc(9.0f + (k % 3) * 7.0f, 7.0f + (k / 3) * 9.0f + (k % 2) * 3, 1.4f, kSpark);
      i.star(23, 10, 4, 1.5f, 4, kFlame);
      break;
    case M::kTrainingSword:
      i.line(9, 25, 24, 8, 3.4f, kWood.shade(1.3f));
      i.line(7, 19, 15, 27, 2.4f, kWood.shade(0.8f));
      i.star(24, 23, 5, 2, 5, kGold);
      break;
    // The trails end inside the disc of radius 7 that is drawn next, which hides their ends.
    case M::kMeteor:
      for (int k = 0; k < 3; ++k)
        i.line(4.0f + k * 4, 6.0f - k, 17.0f + k * 2, 19.0f - k * 2, 2.4f - k * 0.5f, kFlame.withAlpha(150));
      i.disc(20, 20, 7, kFlame);
      i.disc(21, 19, 4, kFlameCore);
      break;
    case M::kFocusEye:
      i.ring(16, 16, 10.5f, 12.0f, kMind.withAlpha(150));
      i.ring(16, 16, 6.5f, 8.0f, kMind);
      i.ring(16, 16, 2.8f, 4.0f, kWhite);
      i.disc(16, 16, 1.6f, kSpark);
      break;
    case M::kMagicArmour:
      i.disc(16, 16, 12, kIce.withAlpha(50));
      i.polygon(
          {{8, 7}, {13, 9}, {19, 9}, {24, 7}, {26, 14}, {22, 16}, {22, 27}, {10, 27}, {10, 16}, {6, 14}},
          kIce);
      i.line(16, 10, 16, 26, 1.0f, {40, 80, 160, 255});
      break;
    case M::kIceArrow:
      i.line(6, 26, 22, 10, 2.2f, kIce);
      i.polygon({{27, 5}, {19, 8}, {24, 13}}, kWhite);
      i.line(6, 26, 4, 21, 1.4f, kIce), i.line(6, 26, 11, 28, 1.4f, kIce);
      i.snowflake(10, 10, 4, kWhite.withAlpha(200));
      break;
    case M::kBrokenShield:
      i.shield(16, 5, 20, 24, kSilver, {90, 90, 130, 255});
      // The three segments share their end points and run from above the rim down to the tip, so
      // the crack crosses both rim and field.
      i.line(18, 4, 13, 12, 2.2f, {20, 20, 40, 255});
      i.line(13, 12, 19, 18, 2.2f, {20, 20, 40, 255});
      i.line(19, 18, 14, 29, 2.2f, {20, 20, 40, 255});
      break;
    case M::kBookSnowflake:
      i.book({40, 80, 170, 255});
      i.snowflake(16, 18.5f, 5, {60, 140, 230, 255});
      break;
    case M::kFireRing:
      for (int k = 0; k < 8; ++k) {
        const float a = k * 0.7854f;
        // The angle only places the flame's foot on the circle; the flame itself points upwards
        // everywhere. The ring is drawn last, over the feet.
        i.flame(16 + 10 * std::cos(a), 17 + 10 * std::sin(a), 8, kFlame, kFlameCore);
      }
      i.ring(16, 16, 7.0f, 9.0f, kFlame);
      break;
    case M::kManaDrop:
      i.drop(16, 19, 7, {60, 130, 255, 255});
      i.star(24, 8, 3.5f, 1.2f, 4, kWhite);
      break;
    case M::kBookFlame:
      i.book({150, 40, 30, 255});
      i.flame(16, 24, 11, kFlame, kFlameCore);
      break;
    case M::kLightning: i.bolt(1.0f, 0, 0, kSpark); break;
    case M::kDispel:
      i.ring(16, 16, 8, 10.5f, kMind);
      i.star(16, 16, 5, 2, 6, kMind.shade(1.2f));
      i.line(6, 26, 26, 6, 3.0f, {230, 40, 40, 255});
      break;
    case M::kBookLightning:
      i.book({70, 50, 130, 255});
      i.bolt(0.5f, 0, 3, {230, 190, 20, 255});
      break;
    case M::kWand:
      i.line(7, 26, 20, 13, 2.6f, kWood);
      // Retraces the last stretch of the wooden line at the same width, turning the wand's tip
      // gold.
      i.line(18, 15, 20, 13, 2.6f, kGold);
      i.star(23, 9, 7, 2.5f, 5, kSpark);
      break;
    case M::kPolarWind:
      // Centre and radius both grow by 3 a step, so the right edges lie at x 17, 23 and 29, 6
      // apart, while the alpha falls from 255 to 200 and 145.
      for (int k = 0; k < 3; ++k)
        i.arc(12.0f + k * 3, 16, 5.0f + k * 3, -1.8f, 1.0f, 1.6f, kIce.withAlpha(255 - 55 * k));
      i.snowflake(23, 23, 4.5f, kWhite);
      break;
    case M::kMindStrike:
      i.disc(12, 16, 8, {40, 20, 60, 255});
      i.polygon({{12, 8}, {20, 12}, {21, 17}, {17, 21}, {14, 26}, {6, 24}}, {40, 20, 60, 255});
      // The waves share one centre and open to the right, reaching x 22, 26 and 30 as they fade.
      for (int k = 0; k < 3; ++k)
        i.arc(12, 15, 10.0f + k * 4, -0.8f, 0.8f, 1.6f, kMind.withAlpha(255 - 60 * k));
      break;
    case M::kHealCross:
      i.disc(16, 16, 11, kHeal.withAlpha(60));
      i.cross(16, 16, 9, 6, kWhite);
      // The narrower, shorter cross leaves a white edge 1.25 wide along its sides.
      i.cross(16, 16, 7.5f, 3.5f, {40, 200, 80, 255});
      break;
    case M::kPoisonSkull:
      i.disc(16, 13, 8, {200, 240, 180, 255});
      i.polygon({{11, 18}, {21, 18}, {20, 24}, {12, 24}}, {200, 240, 180, 255});
      i.disc(13, 13, 2.2f, {30, 60, 20, 255});
      i.disc(19, 13, 2.2f, {30, 60, 20, 255});
      i.drop(24, 26, 2.2f, kVenom);
      break;
    case M::kGroupHeal:
      i.cross(10, 19, 5, 3, kWhite);
      i.cross(22, 19, 5, 3, kWhite);
      i.cross(16, 10, 5.5f, 3.4f, kHeal);
      break;
    case M::kReturnArrow:
      i.arc(16, 16, 8, -3.1f, 1.2f, 2.8f, kGold);
      // The arc begins at about (8, 15.7), so the head is centred on x 8 and points down, against
      // the direction in which the arc is drawn.
      i.polygon({{3, 16}, {13, 16}, {8, 22}}, kGold);
      i.line(26, 5, 20, 11, 1.6f, kBlood);
      i.line(20, 5, 26, 11, 1.6f, kBlood);
      break;
    case M::kSpiritShield:
      i.disc(16, 16, 13, kWhite.withAlpha(40));
      i.shield(16, 5, 20, 24, kWhite.withAlpha(200), {120, 220, 255, 130});
      i.star(16, 14, 4, 1.6f, 4, kWhite);
      break;
    case M::kSprout:
      i.line(16, 28, 16, 14, 2.0f, {60, 150, 40, 255});
      i.polygon({{16, 16}, {8, 10}, {6, 16}, {12, 19}}, kHeal);
      i.polygon({{16, 13}, {24, 6}, {27, 12}, {20, 16}}, kHeal.shade(0.8f));
      break;
    case M::kAcidFlask:
      i.line(16, 5, 16, 13, 5.0f, kSilver);
      i.disc(16, 20, 8, kSilver);
      // The contents are 1.5 smaller in radius than the flask, and what remains of the silver is
      // its wall.
      i.disc(16, 20, 6.5f, kVenom);
      i.disc(13, 18, 1.4f, kWhite), i.disc(18, 22, 1.0f, kWhite), i.disc(21, 9, 1.5f, kVenom);
      break;
    case M::kAntidote:
      i.polygon({{12, 9}, {20, 9}, {23, 14}, {23, 27}, {9, 27}, {9, 14}}, {200, 230, 255, 220});
      i.line(16, 4, 16, 9, 4.0f, kWood);
      i.cross(16, 19, 4.5f, 2.6f, {210, 40, 40, 255});
      break;
    case M::kAnkh:
      i.ring(16, 10, 3.0f, 5.2f, kGold);
      // The stem starts at y 14, within the loop's band (13 to 15.2), so that no gap shows between
      // them.
      i.line(16, 14, 16, 28, 3.0f, kGold);
      i.line(9, 16, 23, 16, 3.0f, kGold);
      break;
    case M::kBreastplate:
      i.polygon({{7, 7}, {12, 9}, {20, 9}, {25, 7}, {27, 14}, {23, 17}, {23, 27}, {9, 27}, {9, 17}, {5, 14}},
                kSteel);
      i.line(16, 10, 16, 26, 1.2f, kSteel.shade(0.6f));
      i.line(10, 19, 22, 19, 1.0f, kSteel.shade(0.6f));
      break;
    case M::kElementShield:
      i.shield(16, 4, 22, 25, kSilver, {60, 60, 80, 255});
      i.disc(11, 11, 3, kFlame);
      i.disc(21, 11, 3, kIce);
      i.disc(16, 19, 3, kSpark);
      break;
    case M::kWrath:
      for (int k = 0; k < 12; ++k) {
        const float a = k * 0.5236f;
        // Twelve rays at 30 degree steps, thick and thin in turn. They start at radius 5, exactly
        // the edge of the disc drawn afterwards.
        i.line(16 + 5 * std::cos(a), 16 + 5 * std::sin(a), 16 + 13 * std::cos(a), 16 + 13 * std::sin(a),
               k % 2 ? 1.2f : 2.2f, kSpark);
      }
      i.disc(16, 16, 5, kWhite);
      break;
    case M::kHalo:
      // The figure's head reaches up to y 10 and is drawn second, so it covers the lower part of
      // the halo.
      i.ring(16, 8, 4.5f, 6.5f, kGold);
      i.figure(16, 20, kWhite);
      break;
    case M::kBookDrop:
      i.book({40, 110, 50, 255});
      i.drop(16, 20, 3.5f, kVenom.shade(0.8f));
      break;
    case M::kBookCross:
      i.book({30, 130, 70, 255});
      i.cross(16, 18.5f, 4.5f, 2.4f, {210, 40, 40, 255});
      break;
  }
}

}  // namespace

// The position is the icon's top left pixel, and the icon takes up the 32 x 32 pixels from there.
void paintSkillIcon(cCanvas& canvas, int x, int y, const cSampleSkill& skill) {
  cIcon icon{canvas, static_cast<float>(x), static_cast<float>(y)};
  // The medallion has to come before the motif because it clears and repaints the whole square.
  // Skill number 15 gets the special base; other numbers need a class index from 0 to 2.
  medallion(icon, skill.mClassIndex, skill.mSkillNumber == 15);
  paintMotif(icon, skill.mMotif);
}
