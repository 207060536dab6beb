// The item icons of the interface atlas: each look drawn into its 32 x 32 cell with a dark outline so it
// reads on the bag's slate, lit from the top left; the potions' fifteen cells by strength and kind.
#include <cmath>
#include <utility>
#include <vector>

#include "item_classes.h"

namespace itemdata {

namespace {

// stroke, dot and solid lay this colour down slightly larger than the figure and then paint the
// figure over it, so a thin edge shows. bow, crossbow, cap and ring build the same edge by hand.
constexpr cColour kOutline{18, 16, 14, 230};
constexpr cColour kShine{255, 255, 255, 150};
constexpr cColour kGlass{200, 230, 240, 150};
constexpr cColour kCork{150, 104, 60, 255};

using Points = cCanvas::Points;

// Points of the cell, given in 0..32 cell coordinates.
struct cCell {
  // The cell holds a reference to the canvas and an offset, so it must not outlive the canvas. It
  // adds the offset without clipping, so a coordinate well outside 0..32, or a wide rim near the
  // border, would land in a neighbouring cell.
  cCanvas& c;
  float x, y;
  std::pair<float, float> at(float u, float v) const { return {x + u, y + v}; }
  Points points(std::initializer_list<std::pair<float, float>> uv) const {
    Points out;
    for (const auto& [u, v] : uv) out.push_back(at(u, v));
    return out;
  }
  void line(float u0, float v0, float u1, float v1, float width, cColour colour) const {
    c.line(x + u0, y + v0, x + u1, y + v1, width, colour);
  }
  // A line with a dark rim around it.
  void stroke(float u0, float v0, float u1, float v1, float width, cColour colour) const {
    // The dark line goes first and is 2 wider, which leaves 1 pixel showing on each side: a grip
    // of width 2.5 lies on a rim of 4.5. In the other order the rim would bury the colour.
    line(u0, v0, u1, v1, width + 2.0f, kOutline);
    line(u0, v0, u1, v1, width, colour);
  }
  void disc(float u, float v, float radius, cColour colour) const { c.disc(x + u, y + v, radius, colour); }
  void dot(float u, float v, float radius, cColour colour) const {
    disc(u, v, radius + 1.0f, kOutline);
    disc(u, v, radius, colour);
  }
  void ring(float u, float v, float inner, float outer, cColour colour) const {
    c.ring(x + u, y + v, inner, outer, colour);
  }
  // Unlike solid, this adds no rim, so it suits details laid inside a figure that already has its
  // outline.
  void shape(std::initializer_list<std::pair<float, float>> uv, cColour colour) const {
    c.polygon(points(uv), colour);
  }
  // A polygon with its outline: drawn once grown by a pixel around its centre in the dark, then in colour.
  void solid(std::initializer_list<std::pair<float, float>> uv, cColour colour) const {
    // The centre is the plain mean of the corners, not the centre of area, so extra corners on one
    // side pull it that way. The list must not be empty, as the sums are divided by its size.
    float cu = 0, cv = 0;
    for (const auto& [u, v] : uv) cu += u, cv += v;
    cu /= uv.size(), cv /= uv.size();
    Points grown;
    for (const auto& [u, v] : uv) {
      // The floor of 0.01 keeps the division below from dividing by zero when a corner falls
      // exactly on the centre; such a corner then simply stays where it is.
      const float du = u - cu, dv = v - cv, length = std::max(0.01f, std::sqrt(du * du + dv * dv));
      // Each corner moves 1.2 pixels straight away from the centre. For the cap's band the centre
      // is (16, 21), so the corner (3, 19) goes to about (1.8, 18.8): on a long flat shape the rim
      // comes out thick at the short ends and thin along the long sides.
      grown.push_back(at(u + du / length * 1.2f, v + dv / length * 1.2f));
    }
    c.polygon(grown, kOutline);
    shape(uv, colour);
  }
};

// ---- weapons (points along the diagonal, the tip at the top right)

void sword(const cCell& c, cColour blade, cColour grip, float length, bool curved) {
  // The curved blade is a fixed outline and takes no notice of length, so the 22 passed for
  // kCurvedSword has no effect.
  if (curved) {
    c.solid({{8, 22}, {11, 18}, {18, 12}, {24, 6}, {29, 3}, {26, 9}, {19, 16}, {11, 24}}, blade);
    c.line(11, 19, 26, 6, 1.0f, kShine);
  } else {
    // Along the diagonal from the guard to the point, 4 pixels wide, narrowing to the point.
    const float d = length * 0.7071f, bu = 10.0f, bv = 22.0f, tu = bu + d, tv = bv - d, n = 1.6f;
    // With length 22, d is about 15.6: the blade runs from (10, 22) to (25.6, 6.4) and the extra
    // 1.5 puts its point at (27.1, 4.9). The dagger's 14 gives a point at about (21.4, 10.6), with
    // the same hilt.
    c.solid({{bu - n, bv - n},
             {tu - n * 0.7f, tv - n * 0.7f},
             {tu + 1.5f, tv - 1.5f},
             {tu + n * 0.7f, tv + n * 0.7f},
             {bu + n, bv + n}},
            blade);
    c.line(bu, bv - 0.5f, tu - 0.5f, tv - 0.5f, 0.8f, kShine);
  }
  // The guard crosses the blade's foot at (10, 22) at a right angle. It comes after the blade, so
  // it covers the blunt end there.
  c.stroke(5, 17, 14, 26, 2.5f, grip.shade(1.2f));  // the guard
  c.stroke(9, 22, 4, 27, 2.5f, grip);               // the grip
  c.dot(3.5f, 28, 1.8f, grip.shade(1.3f));
}

void axe(const cCell& c, cColour head, cColour wood, bool doubled) {
  c.stroke(7, 28, 23, 4, 2.5f, wood);
  // The head follows the haft so that it lies over the wood; the second blade of the great axe
  // starts from the same corner, (18, 6).
  c.solid({{18, 6}, {27, 3}, {30, 12}, {22, 13}}, head);
  c.line(27, 4, 29.5f, 11, 1.0f, kShine);
  if (doubled) c.solid({{18, 6}, {12, 1}, {9, 9}, {15, 11}}, head);
}

void mace(const cCell& c, cColour head, cColour grip) {
  c.stroke(6, 28, 18, 12, 3.0f, grip);
  // The grip ends at (18, 12), inside this disc, so drawing the head afterwards hides the joint.
  c.dot(21, 9, 6.5f, head);
  for (int k = 0; k < 6; ++k) {
    // 1.047 is a sixth of a full turn in radians, which spaces the six studs 60 degrees apart.
    // They start at radius 6, inside the head's 6.5, so no gap shows between stud and head.
    const float a = k * 1.047f;
    c.stroke(21 + 6 * std::cos(a), 9 + 6 * std::sin(a), 21 + 9 * std::cos(a), 9 + 9 * std::sin(a), 1.5f,
             head.shade(1.2f));
  }
  c.disc(19, 7, 2.0f, kShine);
}

void polearm(const cCell& c, cColour head, cColour wood) {
  c.stroke(4, 30, 26, 4, 2.0f, wood);
  c.solid({{20, 6}, {29, 8}, {27, 15}, {21, 11}}, head);
  c.stroke(24, 5, 30, 1, 1.5f, head);
  c.stroke(19, 8, 15, 5, 1.5f, head);
}

void bow(const cCell& c, cColour wood, cColour string) {
  Points arc;
  for (int k = 0; k <= 12; ++k) {
    // t runs from -1 to 1 over 13 points, and the parabola puts the limb tips at (9, 3) and (9,
    // 29) and the belly at (20, 16). The string below uses the same two tips, so change them
    // together.
    const float t = -1.0f + k / 6.0f;
    arc.push_back({c.x + 9 + 11 * (1 - t * t), c.y + 16 + 13 * t});
  }
  // The whole dark arc is drawn before any wood. Calling stroke for each segment instead would lay
  // every new segment's rim over the end of the one before and leave dark joints along the limb.
  for (size_t k = 0; k + 1 < arc.size(); ++k)
    c.c.line(arc[k].first, arc[k].second, arc[k + 1].first, arc[k + 1].second, 4.0f, kOutline);
  for (size_t k = 0; k + 1 < arc.size(); ++k)
    c.c.line(arc[k].first, arc[k].second, arc[k + 1].first, arc[k + 1].second, 2.2f, wood);
  c.line(9, 3, 9, 29, 1.0f, string);
  c.stroke(18, 14, 21, 18, 2.5f, wood.shade(0.6f));  // the grip
}

void crossbow(const cCell& c, cColour wood, cColour metal) {
  c.stroke(16, 6, 16, 29, 3.5f, wood);
  Points arc;
  for (int k = 0; k <= 10; ++k) {
    // The same parabola as the bow's, lying on its side: the tips are at (3, 11) and (29, 11),
    // where the string is tied, and the middle rises to (16, 6), on the front of the stock.
    const float t = -1.0f + k / 5.0f;
    arc.push_back({c.x + 16 + 13 * t, c.y + 11 - 5 * (1 - t * t)});
  }
  for (size_t k = 0; k + 1 < arc.size(); ++k)
    c.c.line(arc[k].first, arc[k].second, arc[k + 1].first, arc[k + 1].second, 3.5f, kOutline);
  for (size_t k = 0; k + 1 < arc.size(); ++k)
    c.c.line(arc[k].first, arc[k].second, arc[k + 1].first, arc[k + 1].second, 2.0f, metal);
  c.line(3, 11, 29, 11, 1.0f, {230, 226, 210, 255});
  c.stroke(16, 4, 16, 9, 1.5f, metal);
}

void staff(const cCell& c, cColour wood, cColour top) {
  c.stroke(8, 30, 21, 8, 2.5f, wood);
  // The haft ends at (21, 8), within this disc, so the top must be drawn after it to cover the
  // end.
  c.dot(23, 6, 4.5f, top);
  c.disc(21.5f, 4.5f, 1.6f, kShine);
}

// ---- armour

void cap(const cCell& c, cColour leather, cColour band, bool helmet) {
  Points dome;
  for (int k = 0; k <= 12; ++k) {
    // The angle sweeps half a turn, from (4, 20) over the crown at (16, 6) to (28, 20). The
    // polygon closes itself along the flat base at 20, which the band from 19 to 23 then covers.
    const float a = 3.14159f * k / 12;
    dome.push_back({c.x + 16 - 12 * std::cos(a), c.y + 20 - 14 * std::sin(a)});
  }
  for (auto& p : dome) p.second += 0;
  Points outline = dome;
  c.c.polygon(outline, kOutline);
  Points inner;
  for (int k = 0; k <= 12; ++k) {
    const float a = 3.14159f * k / 12;
    // Both radii are 1 smaller than the outline's while the base stays at 20, so the dark edge
    // shows round the curve and the band hides the missing edge below.
    inner.push_back({c.x + 16 - 11 * std::cos(a), c.y + 20 - 13 * std::sin(a)});
  }
  c.c.polygon(inner, leather);
  c.solid({{3, 19}, {29, 19}, {29, 23}, {3, 23}}, band);
  c.line(10, 10, 14, 8, 1.2f, kShine);
  // A helmet is the cap's dome with a bar hanging from the band over the face and a spike on the
  // crown; both come last so they lie over the band and the dome.
  if (helmet) {
    c.solid({{14.5f, 19}, {17.5f, 19}, {17.5f, 29}, {14.5f, 29}}, leather);
    c.stroke(16, 6, 16, 2, 1.5f, band);
  }
}

void turban(const cCell& c, cColour cloth, cColour jewel) {
  c.dot(16, 19, 11, cloth.shade(0.85f));
  c.dot(16, 14, 10, cloth);
  // The folds start at 11, 15 and 19 and each drops 4 pixels to the right. The jewel and the plume
  // follow, so the folds do not run across them.
  for (int k = 0; k < 3; ++k) c.line(7, 11 + 4 * k, 25, 15 + 4 * k, 1.0f, cloth.shade(0.75f));
  c.dot(16, 16, 2.5f, jewel);
  c.stroke(16, 13, 18, 5, 1.0f, {250, 250, 250, 255});
}

void torso(const cCell& c, cColour main, cColour accent, int kind) {
  // kind 0 vest (no sleeves), 1 breastplate with pauldrons, 2 robe down to the feet
  if (kind == 2) {
    c.solid({{10, 4}, {22, 4}, {29, 13}, {25, 16}, {23, 13}, {26, 30}, {6, 30}, {9, 13}, {7, 16}, {3, 13}},
            main);
    c.line(9, 17, 23, 17, 2.0f, accent);
    c.line(16, 5, 16, 30, 1.0f, main.shade(0.7f));
    // The robe is complete here; going on would paint the shorter torso over it.
    return;
  }
  c.solid({{9, 4}, {23, 4}, {26, 9}, {25, 28}, {7, 28}, {6, 9}}, main);
  // The neckline is cut by painting a wedge in the outline colour, so it reads as an opening; it
  // must follow the body.
  c.shape({{13, 4}, {19, 4}, {16, 10}}, kOutline);
  if (kind == 1) {
    c.dot(6, 8, 4, accent);
    c.dot(26, 8, 4, accent);
    c.line(8, 16, 24, 16, 1.2f, main.shade(0.7f));
    c.line(8, 22, 24, 22, 1.2f, main.shade(0.7f));
    c.line(11, 9, 13, 20, 1.5f, kShine);
  } else {
    c.line(16, 10, 16, 28, 1.2f, accent);
    // The three buttons sit at heights 13, 18 and 23, just left of the front seam at 16.
    for (int k = 0; k < 3; ++k) c.dot(14, 13 + 5 * k, 0.9f, accent);
  }
}

void trousers(const cCell& c, cColour cloth, cColour belt) {
  c.solid({{7, 4}, {25, 4}, {27, 29}, {19, 29}, {16, 12}, {13, 29}, {5, 29}}, cloth);
  c.solid({{7, 4}, {25, 4}, {25, 7}, {7, 7}}, belt);
  c.line(10, 10, 8, 26, 1.0f, kShine);
}

void gloves(const cCell& c, cColour leather, cColour cuff) {
  c.solid({{9, 14}, {22, 14}, {23, 25}, {10, 27}}, leather);
  // The fingers start at 11, 14.5, 18 and 21.5 along the top of the palm. The outer two stop at
  // height 7 and the middle two reach 4, and each leans half a pixel to the left.
  for (int k = 0; k < 4; ++k)
    c.stroke(11 + 3.5f * k, 14, 11 + 3.5f * k - 0.5f, 4 + (k == 0 || k == 3 ? 3 : 0), 2.6f, leather);
  c.stroke(9, 18, 4, 12, 2.8f, leather);
  c.solid({{10, 25}, {23, 23}, {24, 30}, {11, 31}}, cuff);
}

void boots(const cCell& c, cColour leather, cColour sole) {
  c.solid({{9, 3}, {19, 3}, {19, 20}, {29, 23}, {29, 28}, {8, 28}}, leather);
  // The sole starts 1 pixel above the boot's lower edge, so it covers that edge and its rim.
  c.solid({{8, 27}, {29, 27}, {29, 30}, {8, 30}}, sole);
  c.line(11, 6, 11, 22, 1.0f, kShine);
  c.line(9, 8, 19, 8, 1.0f, sole);
}

void roundShield(const cCell& c, cColour face, cColour rim) {
  // The rim's disc has radius 13 and the face's 11, so a band 2 pixels wide stays in the rim's
  // colour. The boss comes after the two cross lines and hides where they meet.
  c.dot(16, 16, 13, rim);
  c.disc(16, 16, 11, face);
  c.line(16, 5, 16, 27, 1.0f, face.shade(0.7f));
  c.line(5, 16, 27, 16, 1.0f, face.shade(0.7f));
  c.dot(16, 16, 3.5f, rim.shade(1.2f));
  c.disc(12, 11, 2.5f, kShine);
}

void towerShield(const cCell& c, cColour face, cColour mark) {
  c.solid({{6, 3}, {26, 3}, {26, 22}, {16, 30}, {6, 22}}, face);
  c.line(16, 6, 16, 26, 3.0f, mark);
  c.line(9, 13, 23, 13, 3.0f, mark);
  c.line(9, 5, 9, 20, 1.0f, kShine);
}

// ---- jewels

void ring(const cCell& c, cColour metal, cColour gem) {
  // The dark band reaches 1 pixel further than the metal on both the inner and the outer side. The
  // gem is drawn last, over the top of the band.
  c.ring(16, 19, 6.0f, 10.5f, kOutline);
  c.ring(16, 19, 7.0f, 9.5f, metal);
  c.dot(16, 9, 4.0f, gem);
  c.disc(15, 8, 1.3f, kShine);
}

void pendant(const cCell& c, cColour body, cColour stone) {
  for (int k = 0; k < 7; ++k) {
    // The seven beads cover only the middle 80 percent of a half turn, from about (5.5, 10.9) over
    // (16, 4) to (26.5, 10.9).
    const float a = 3.14159f * (0.1f + 0.8f * k / 6);
    c.ring(16 - 11 * std::cos(a), 14 - 10 * std::sin(a), 0.6f, 1.6f, {200, 190, 150, 255});
  }
  c.dot(16, 22, 7, body);
  c.dot(16, 22, 3.5f, stone);
  c.disc(14, 20, 1.5f, kShine);
}

void mould(const cCell& c, cColour block, cColour metal) {
  c.solid({{4, 9}, {28, 9}, {28, 26}, {4, 26}}, block);
  c.ring(16, 17, 3.5f, 6.5f, block.shade(0.5f));
  c.ring(16, 17, 4.5f, 5.5f, metal);
}

// ---- potions and their kin: a round flask, bigger for a stronger one

void potion(const cCell& c, cColour liquid, int size) {
  // cy + r is 29 whatever the size, so the flasks stand on one base line and grow upwards: size 0
  // has radius 6.5 and centre height 22.5, size 4 has 10.9 and 18.1.
  const float r = 6.5f + 1.1f * size, cy = 30.0f - r - 1.0f;
  c.solid({{13.5f, cy - r - 6}, {18.5f, cy - r - 6}, {18.5f, cy - r + 2}, {13.5f, cy - r + 2}}, kGlass);
  c.dot(16, cy, r, kGlass);
  // The liquid is 1.5 smaller in radius and 1 lower than the glass, which leaves half a pixel of
  // glass below it and 2.5 above, like an unfilled top.
  c.disc(16, cy + 1.0f, r - 1.5f, liquid);
  c.solid({{13, cy - r - 9}, {19, cy - r - 9}, {19, cy - r - 5}, {13, cy - r - 5}}, kCork);
  c.disc(16 - r * 0.4f, cy - r * 0.35f, r * 0.25f, kShine);
}

void salve(const cCell& c, cColour balm, cColour lid) {
  c.solid({{7, 13}, {25, 13}, {25, 28}, {7, 28}}, kGlass);
  c.shape({{8, 16}, {24, 16}, {24, 27}, {8, 27}}, balm);
  c.solid({{6, 8}, {26, 8}, {26, 13}, {6, 13}}, lid);
  c.line(9, 17, 9, 26, 1.0f, kShine);
}

void essence(const cCell& c, cColour liquid, cColour glass) {
  c.solid({{13, 8}, {19, 8}, {21, 28}, {11, 28}}, glass.withAlpha(160));
  c.shape({{13, 15}, {19, 15}, {20.5f, 27}, {11.5f, 27}}, liquid);
  c.solid({{12, 4}, {20, 4}, {20, 8}, {12, 8}}, kCork);
}

void bottle(const cCell& c, cColour glass, cColour cork) {
  c.dot(16, 21, 8, glass.withAlpha(140));
  c.solid({{13.5f, 5}, {18.5f, 5}, {18.5f, 14}, {13.5f, 14}}, glass.withAlpha(140));
  c.solid({{13, 2}, {19, 2}, {19, 6}, {13, 6}}, cork);
  c.disc(12, 18, 2.0f, kShine);
}

// ---- materials

void ore(const cCell& c, cColour rock, cColour vein) {
  c.solid({{4, 20}, {9, 9}, {18, 6}, {27, 11}, {29, 22}, {20, 28}, {9, 27}}, rock);
  // The first pair fixes the element type, so the braced points after it need no type of their
  // own; its float literals keep them all float.
  for (const auto& [u, v] : {std::pair{11.0f, 14.0f}, {19.0f, 12.0f}, {22.0f, 20.0f}, {13.0f, 22.0f}})
    c.disc(u, v, 2.2f, vein);
  c.line(10, 11, 17, 8, 1.0f, kShine);
}

void ingot(const cCell& c, cColour metal) {
  c.solid({{3, 24}, {8, 13}, {27, 13}, {29, 24}}, metal.shade(0.8f));
  c.shape({{8, 13}, {27, 13}, {25, 16}, {10, 16}}, metal.shade(1.2f));
  c.line(10, 18, 24, 18, 1.0f, kShine);
}

void leather(const cCell& c, cColour hide, cColour edge) {
  c.solid({{5, 7}, {12, 4}, {20, 6}, {27, 4}, {28, 14}, {26, 27}, {17, 29}, {8, 27}, {4, 18}}, hide);
  c.line(8, 10, 24, 24, 1.0f, edge);
  c.line(24, 9, 10, 24, 1.0f, edge);
}

void cloth(const cCell& c, cColour linen, cColour stripe) {
  c.solid({{4, 8}, {28, 8}, {28, 24}, {4, 24}}, linen);
  // The hanging fold has no rim of its own and is drawn after the linen, so it covers the dark
  // edge along the linen's bottom.
  c.shape({{4, 24}, {28, 24}, {26, 28}, {6, 28}}, linen.shade(0.8f));
  for (int k = 0; k < 3; ++k) c.line(4, 12 + 4 * k, 28, 12 + 4 * k, 1.0f, stripe.shade(0.85f));
}

void log(const cCell& c, cColour bark, cColour wood) {
  c.solid({{4, 12}, {24, 6}, {28, 17}, {8, 23}}, bark);
  // The cut end is centred on the middle of the bark's left edge, from (4, 12) to (8, 23), and
  // with its rim reaches past both corners.
  c.dot(6, 17.5f, 5.5f, wood);
  c.ring(6, 17.5f, 2.0f, 3.0f, bark);
  c.line(12, 13, 24, 9, 1.0f, bark.shade(0.6f));
}

void herb(const cCell& c, cColour leaf, cColour flower) {
  // The stems go first so that the leaves and the flower cover their ends.
  c.stroke(16, 30, 16, 8, 1.5f, leaf.shade(0.6f));
  c.stroke(16, 20, 9, 12, 1.2f, leaf.shade(0.6f));
  c.stroke(16, 17, 24, 10, 1.2f, leaf.shade(0.6f));
  for (const auto& [u, v] : {std::pair{8.0f, 11.0f}, {24.0f, 9.0f}, {13.0f, 24.0f}, {20.0f, 22.0f}})
    c.dot(u, v, 3.2f, leaf);
  c.dot(16, 6, 2.5f, flower);
}

void crystal(const cCell& c, cColour light, cColour shine) {
  c.solid({{16, 2}, {24, 10}, {22, 29}, {10, 29}, {8, 10}}, light);
  // This covers the half left of the middle line at 16 with a darker tone, which makes two facets
  // out of one outline.
  c.shape({{16, 2}, {16, 29}, {10, 29}, {8, 10}}, light.shade(0.75f));
  c.line(12, 10, 13, 24, 1.0f, shine);
}

void fur(const cCell& c, cColour coat, cColour dark) {
  c.solid({{3, 10}, {10, 6}, {16, 8}, {23, 5}, {29, 10}, {27, 20}, {30, 27}, {20, 25}, {12, 28}, {5, 23}},
          coat);
  for (int k = 0; k < 5; ++k) c.line(8 + 4 * k, 12, 6 + 4 * k, 20, 1.0f, dark);
}

void gem(const cCell& c, cColour stone, cColour shine) {
  c.solid({{10, 8}, {22, 8}, {28, 14}, {16, 28}, {4, 14}}, stone);
  c.shape({{10, 8}, {22, 8}, {20, 14}, {12, 14}}, stone.shade(1.3f));
  // The line lies at the stone's widest height, half a pixel short of the corners at 4 and 28 so
  // that it does not cross the rim.
  c.line(4.5f, 14, 27.5f, 14, 1.0f, stone.shade(0.6f));
  c.disc(13, 11, 1.5f, shine);
}

void scroll(const cCell& c, cColour paper, cColour seal, bool sealed) {
  c.solid({{7, 6}, {25, 6}, {25, 26}, {7, 26}}, paper);
  c.dot(7, 16, 3.0f, paper.shade(0.8f));
  c.stroke(7, 6, 7, 26, 3.0f, paper.shade(0.8f));
  c.stroke(25, 6, 25, 26, 3.0f, paper.shade(0.8f));
  for (int k = 0; k < 4; ++k) c.line(11, 10 + 3.5f * k, 21, 10 + 3.5f * k, 1.0f, paper.shade(0.55f));
  // Recipes and parchments differ in this seal alone, so a parchment's accent colour is never
  // drawn.
  if (sealed) {
    c.dot(19, 23, 3.6f, seal);
    c.disc(18, 22, 1.0f, kShine);
  }
}

void glyph(const cCell& c, cColour plate, cColour mark) {
  c.line(16, 1, 16, 6, 1.0f, {210, 200, 160, 255});
  // The plate's top corner is at 5 and the cord runs down to 6, so drawing the plate second hides
  // the cord's end.
  c.solid({{16, 5}, {27, 16}, {16, 30}, {5, 16}}, plate);
  c.shape({{16, 9}, {23, 16}, {16, 25}, {9, 16}}, plate.shade(0.7f));
  c.ring(16, 17, 2.5f, 4.0f, mark);
  c.line(16, 11, 16, 23, 1.2f, mark);
}

void coin(const cCell& c, cColour metal, cColour mark) {
  c.dot(14, 18, 10, metal.shade(0.8f));
  c.dot(18, 14, 10, metal);
  c.ring(18, 14, 7.0f, 8.0f, metal.shade(0.75f));
  c.line(15, 11, 21, 17, 1.5f, mark);
  c.line(21, 11, 15, 17, 1.5f, mark);
}

}  // namespace

void paintIcon(cCanvas& canvas, int x, int y, const cIconLook& look) {
  // The cell is not cleared first: kNone leaves it as it was, and painting a second look would lay
  // it over the first.
  const cCell c{canvas, float(x), float(y)};
  const cColour m = look.main, a = look.accent;
  // There is no default case, so a new eLook value draws nothing until it gets a line here. The
  // potion ignores the accent and takes the size instead; the ingot uses the main colour alone.
  switch (look.shape) {
    case eLook::kNone: break;
    case eLook::kSword: sword(c, m, a, 22, false); break;
    case eLook::kCurvedSword: sword(c, m, a, 22, true); break;
    case eLook::kDagger: sword(c, m, a, 14, false); break;
    case eLook::kAxe: axe(c, m, a, false); break;
    case eLook::kGreatAxe: axe(c, m, a, true); break;
    case eLook::kMace: mace(c, m, a); break;
    case eLook::kPolearm: polearm(c, m, a); break;
    case eLook::kBow: bow(c, m, a); break;
    case eLook::kCrossbow: crossbow(c, m, a); break;
    case eLook::kStaff: staff(c, m, a); break;
    case eLook::kCap: cap(c, m, a, false); break;
    case eLook::kHelmet: cap(c, m, a, true); break;
    case eLook::kTurban: turban(c, m, a); break;
    case eLook::kVest: torso(c, m, a, 0); break;
    case eLook::kCuirass: torso(c, m, a, 1); break;
    case eLook::kRobe: torso(c, m, a, 2); break;
    case eLook::kTrousers: trousers(c, m, a); break;
    case eLook::kGloves: gloves(c, m, a); break;
    case eLook::kBoots: boots(c, m, a); break;
    case eLook::kRoundShield: roundShield(c, m, a); break;
    case eLook::kTowerShield: towerShield(c, m, a); break;
    case eLook::kRing: ring(c, m, a); break;
    case eLook::kPendant: pendant(c, m, a); break;
    case eLook::kMould: mould(c, m, a); break;
    case eLook::kPotion: potion(c, m, look.size); break;
    case eLook::kSalve: salve(c, m, a); break;
    case eLook::kEssence: essence(c, m, a); break;
    case eLook::kOre: ore(c, m, a); break;
    case eLook::kIngot: ingot(c, m); break;
    case eLook::kLeather: leather(c, m, a); break;
    case eLook::kCloth: cloth(c, m, a); break;
    case eLook::kLog: log(c, m, a); break;
    case eLook::kHerb: herb(c, m, a); break;
    case eLook::kCrystal: crystal(c, m, a); break;
    case eLook::kFur: fur(c, m, a); break;
    case eLook::kGem: gem(c, m, a); break;
    case eLook::kBottle: bottle(c, m, a); break;
    case eLook::kRecipe: scroll(c, m, a, true); break;
    case eLook::kParchment: scroll(c, m, a, false); break;
    case eLook::kGlyph: glyph(c, m, a); break;
    case eLook::kCoin: coin(c, m, a); break;
  }
}

std::vector<std::pair<int, cIconLook>> iconSheet() {
  std::vector<std::pair<int, cIconLook>> sheet;
  // The potions' cells by kind (health, might, the others) and strength, as the potion rule picks them.
  constexpr cColour kKinds[3][5] = {
      {{210, 30, 40, 255}, {214, 30, 40, 255}, {220, 30, 40, 255}, {226, 30, 40, 255}, {236, 40, 40, 255}},
      {{40, 70, 220, 255}, {40, 76, 224, 255}, {40, 84, 230, 255}, {40, 96, 236, 255}, {50, 110, 246, 255}},
      {{236, 132, 34, 255},
       {60, 180, 70, 255},
       {140, 130, 110, 255},
       {150, 60, 190, 255},
       {240, 200, 60, 255}}};
  // The cells run from 99 to 113: kind 1 at strength 3 is 99 + 5 + 3 = 107. For the first two
  // kinds the strength also sets the flask's size; in the third row it only picks the colour, and
  // the flask stays at size 2.
  for (int kind = 0; kind < 3; ++kind)
    for (int strength = 0; strength < 5; ++strength)
      sheet.push_back(
          {99 + 5 * kind + strength, {eLook::kPotion, kKinds[kind][strength], {}, kind < 2 ? strength : 2}});
  for (const cClassRow& row : classRows()) {
    if (row.icon < 0 || row.look.shape == eLook::kNone) continue;
    bool painted = false;
    // The first entry for a cell wins. The potions are already in the sheet, so a class whose icon
    // is in 99..113 does not replace them, and of several rows sharing an icon the earliest gives
    // the look, even if a later one differs.
    for (const auto& entry : sheet) painted = painted || entry.first == row.icon;
    if (!painted) sheet.push_back({row.icon, row.look});
  }
  return sheet;
}

}  // namespace itemdata
