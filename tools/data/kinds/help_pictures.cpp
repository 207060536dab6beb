// The help pages' illustrations: small scenes of the game in the interface's colours (slate panels framed in
// bronze, red caption bars, parchment and gold), each showing what its page explains: the selection screen,
// the display, walking, a fight, a trade, the bank, a quest giver, a clan and the chat.
#include "help_pictures.h"

#include <cmath>
#include <string>
#include <vector>

#include "hud_pictures.h"
#include "painter.h"

namespace {

// Paints the picture shown on each help page as one fixed scene, built up from back to front.
// paintHelpIllustration wraps the canvas in a cSketch, which shifts local coordinates to the
// picture's corner, and picks the scene from kPages by page index. Each scene first lays scenery
// over the whole picture, then adds figures, panels and labels through the shared helpers, so
// later calls cover earlier ones. Coordinates are plain pixels laid out for the 862 x 330 area
// that helpPage passes; nothing is scaled to another size.
constexpr float kPi = 3.14159265f;
// The slate, bronze, parchment and ink values are repeated in hud_pictures.cpp, whose buttons
// appear inside display(), so a change here has to be made there too or the two styles drift
// apart.
constexpr cColour kSlate{38, 41, 50, 236};
constexpr cColour kBronze{156, 114, 56, 255};
constexpr cColour kBronzeLight{224, 186, 112, 255};
constexpr cColour kBronzeDark{64, 44, 20, 255};
constexpr cColour kCaptionRed{128, 30, 32, 245};
constexpr cColour kNight{14, 15, 20, 235};
constexpr cColour kGold{238, 196, 72, 255};
constexpr cColour kParchment{222, 206, 160, 255};
constexpr cColour kInk{52, 38, 24, 255};
constexpr cColour kWhite{255, 255, 255, 255};
constexpr cColour kSky{150, 190, 226, 255};
constexpr cColour kSkyHigh{96, 142, 200, 255};
constexpr cColour kGrass{92, 134, 64, 255};
constexpr cColour kPaving{150, 140, 124, 255};
constexpr cColour kSkin{214, 168, 132, 255};
constexpr cColour kWolf{120, 112, 104, 255};

// The canvas seen from the illustration's top-left corner.
class cSketch {
 public:
  // Keeps only a reference to the canvas, so the canvas must outlive the sketch;
  // paintHelpIllustration builds one on the stack for a single call.
  cSketch(cCanvas& c, int x, int y, int w, int h) : mC(c), mX(x), mY(y), mW(w), mH(h) {}
  int w() const { return mW; }
  int h() const { return mH; }

  // The position is rounded but the size is cut down to whole pixels: x 10.6 with width 10.6
  // starts at 11 and is 10 wide. gradient, frame and bevel convert the same way, so shapes given
  // the same numbers line up exactly.
  void fill(float x, float y, float w, float h, cColour colour) {
    mC.fill(ix(x), iy(y), int(w), int(h), colour);
  }
  void gradient(float x, float y, float w, float h, cColour top, cColour bottom) {
    mC.verticalGradient(ix(x), iy(y), int(w), int(h), top, bottom);
  }
  void frame(float x, float y, float w, float h, int thickness, cColour colour) {
    mC.frame(ix(x), iy(y), int(w), int(h), thickness, colour);
  }
  void bevel(float x, float y, float w, float h, cColour light, cColour dark) {
    mC.bevel(ix(x), iy(y), int(w), int(h), light, dark);
  }
  // Discs, lines and polygons keep their fractions and are only shifted by the corner, unlike the
  // rectangles above.
  void disc(float x, float y, float r, cColour colour) { mC.disc(mX + x, mY + y, r, colour); }
  void line(float x0, float y0, float x1, float y1, float width, cColour colour) {
    mC.line(mX + x0, mY + y0, mX + x1, mY + y1, width, colour);
  }
  // The points come in by value, so shifting them here leaves the caller's list as it was.
  void polygon(cCanvas::Points points, cColour colour) {
    for (auto& [px, py] : points) px += float(mX), py += float(mY);
    mC.polygon(points, colour);
  }
  // Hands back what the canvas's text call returns; chat() uses it as the width of the typed line
  // to place the cursor.
  int text(float x, float y, const std::string& s, int pixels, cColour colour, bool bold = false) {
    return mC.text(ix(x), iy(y), s, pixels, colour, bold);
  }
  // Text centred on x.
  void centred(float x, float y, const std::string& s, int pixels, cColour colour, bool bold = false) {
    text(x - cCanvas::textWidth(s, pixels, bold) / 2.0f, y, s, pixels, colour, bold);
  }
  // For painters that take the canvas itself. They know nothing of the picture's corner, so their
  // positions must go through ix() and iy() first.
  cCanvas& canvas() { return mC; }
  int ix(float x) const { return mX + static_cast<int>(std::lround(x)); }
  int iy(float y) const { return mY + static_cast<int>(std::lround(y)); }

  // Filled and outlined ellipses, as polygons and runs of short lines.
  void ellipse(float cx, float cy, float rx, float ry, cColour colour) {
    cCanvas::Points points;
    for (int i = 0; i < 48; ++i) {
      const float a = 2 * kPi * i / 48;
      points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    polygon(points, colour);
  }
  // Each piece runs from step i to step i + 1, so the last one ends at the full turn, back at the
  // start, and the outline closes.
  void ellipseLine(float cx, float cy, float rx, float ry, float width, cColour colour) {
    for (int i = 0; i < 48; ++i) {
      const float a0 = 2 * kPi * i / 48, a1 = 2 * kPi * (i + 1) / 48;
      line(cx + rx * std::cos(a0), cy + ry * std::sin(a0), cx + rx * std::cos(a1), cy + ry * std::sin(a1),
           width, colour);
    }
  }

 private:
  cCanvas& mC;
  int mX, mY, mW, mH;
};

// ---- pieces of the scenes

// Sky over ground, the horizon at y.
void scenery(cSketch& s, float horizon, cColour ground) {
  s.gradient(0, 0, float(s.w()), horizon, kSkyHigh, kSky);
  s.gradient(0, horizon, float(s.w()), float(s.h()) - horizon, ground.shade(0.85f), ground.shade(1.08f));
}

// A slate panel framed in bronze with an optional red caption strip.
void panel(cSketch& s, float x, float y, float w, float h, const std::string& caption = "") {
  s.fill(x, y, w, h, kSlate);
  s.frame(x, y, w, h, 1, kBronzeDark);
  s.frame(x + 1, y + 1, w - 2, h - 2, 2, kBronze);
  s.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
  if (caption.empty()) return;
  const float cw = float(cCanvas::textWidth(caption, 13, true)) + 24;
  s.gradient(x + 4, y + 4, cw, 18, kCaptionRed.shade(1.3f), kCaptionRed.shade(0.75f));
  s.text(x + 12, y + 18, caption, 13, kWhite, true);
}

// A framed button with its caption.
void button(cSketch& s, float x, float y, float w, float h, const std::string& caption, int pixels = 13) {
  panel(s, x, y, w, h);
  s.centred(x + w / 2, y + h / 2 + pixels * 0.38f, caption, pixels, kWhite);
}

// A socket for an item.
void cell(cSketch& s, float x, float y, float size = 34) {
  s.fill(x, y, size, size, kNight);
  s.frame(x, y, size, size, 1, kBronzeDark);
  s.frame(x + 1, y + 1, size - 2, size - 2, 1, kBronze.shade(0.8f));
}

enum class eThing { kCoin, kPotion, kSword, kShield, kGem, kScroll };

// Draws an item around its centre (cx, cy), every offset multiplied by scale. At scale 1 no offset
// goes beyond 13 pixels, so an item fits a 34-pixel cell with a little margin.
void thing(cSketch& s, eThing kind, float cx, float cy, float scale = 1.0f) {
  switch (kind) {
    case eThing::kCoin:
      // The dark disc is one unit larger than the gold one laid over it, and what remains visible
      // is the rim.
      s.disc(cx, cy, 10 * scale, kBronzeDark);
      s.disc(cx, cy, 9 * scale, kGold);
      s.disc(cx - 2 * scale, cy - 2 * scale, 4 * scale, kGold.shade(1.3f));
      break;
    case eThing::kPotion:
      s.fill(cx - 3 * scale, cy - 12 * scale, 6 * scale, 6 * scale, kParchment.shade(0.8f));
      s.disc(cx, cy + 2 * scale, 9 * scale, {60, 20, 24, 255});
      s.disc(cx, cy + 2 * scale, 8 * scale, {200, 36, 44, 255});
      s.disc(cx - 3 * scale, cy - 1 * scale, 2.5f * scale, {255, 160, 160, 220});
      break;
    case eThing::kSword:
      s.line(cx - 10 * scale, cy + 10 * scale, cx + 11 * scale, cy - 11 * scale, 4 * scale,
             {214, 220, 230, 255});
      // The guard crosses the blade at a right angle, at (-6, 6) from the centre. The grip comes
      // last so that it covers the blade's lower end.
      s.line(cx - 9 * scale, cy + 3 * scale, cx - 3 * scale, cy + 9 * scale, 3 * scale, kGold);
      s.line(cx - 13 * scale, cy + 13 * scale, cx - 8 * scale, cy + 8 * scale, 3 * scale, {110, 62, 30, 255});
      break;
    case eThing::kShield:
      s.polygon({{cx - 11 * scale, cy - 11 * scale},
                 {cx + 11 * scale, cy - 11 * scale},
                 {cx + 10 * scale, cy + 2 * scale},
                 {cx, cy + 13 * scale},
                 {cx - 10 * scale, cy + 2 * scale}},
                {60, 90, 170, 255});
      s.line(cx, cy - 9 * scale, cx, cy + 9 * scale, 3 * scale, kWhite);
      s.line(cx - 8 * scale, cy - 3 * scale, cx + 8 * scale, cy - 3 * scale, 3 * scale, kWhite);
      break;
    case eThing::kGem:
      s.polygon({{cx, cy - 11 * scale},
                 {cx + 9 * scale, cy - 2 * scale},
                 {cx, cy + 11 * scale},
                 {cx - 9 * scale, cy - 2 * scale}},
                {40, 170, 90, 255});
      // The lighter triangle lies over the upper right of the stone as a lit facet, so it has to
      // follow the full shape.
      s.polygon({{cx, cy - 11 * scale}, {cx + 9 * scale, cy - 2 * scale}, {cx, cy - 2 * scale}},
                {150, 240, 180, 255});
      break;
    case eThing::kScroll:
      s.fill(cx - 10 * scale, cy - 8 * scale, 20 * scale, 16 * scale, kParchment);
      s.fill(cx - 12 * scale, cy - 10 * scale, 4 * scale, 20 * scale, kParchment.shade(0.75f));
      s.fill(cx + 8 * scale, cy - 10 * scale, 4 * scale, 20 * scale, kParchment.shade(0.75f));
      for (int i = 0; i < 3; ++i)
        s.fill(cx - 6 * scale, cy + (i * 4 - 5) * scale, 12 * scale, 1.5f * scale, kInk);
      break;
  }
}

// With dress set, figure() draws a skirt in the shirt's colour, bare lower legs and a lock of hair
// at one side, and does not read trousers.
struct cLook {
  cColour shirt, trousers, hair;
  bool dress = false;
};
constexpr cLook kAli{{70, 96, 150, 255}, {96, 74, 52, 255}, {62, 42, 26, 255}};
constexpr cLook kAyse{{168, 36, 48, 255}, {168, 36, 48, 255}, {30, 22, 20, 255}, true};
constexpr cLook kWarrior{{150, 38, 34, 255}, {70, 56, 44, 255}, {40, 30, 24, 255}};
constexpr cLook kBanker{{36, 96, 64, 255}, {30, 30, 36, 255}, {40, 30, 24, 255}};
constexpr cLook kSage{{88, 48, 124, 255}, {88, 48, 124, 255}, {226, 224, 220, 255}, true};

// A standing figure seen from the front, its feet at (x, y), tall pixels high; its arms hang or, with reach,
// the right one is raised toward the side (positive to the right).
void figure(cSketch& s, float x, float y, float tall, const cLook& look, float reach = 0.0f) {
  const float u = tall / 5.8f;
  const cColour shade = look.shirt.shade(0.7f);
  // Legs, or the dress's skirt.
  if (look.dress) {
    s.polygon({{x - 0.45f * u, y - 3.2f * u},
               {x + 0.45f * u, y - 3.2f * u},
               {x + 0.8f * u, y - 1.3f * u},
               {x - 0.8f * u, y - 1.3f * u}},
              look.shirt);
    for (float side : {-1.0f, 1.0f})
      s.line(x + side * 0.3f * u, y - 1.4f * u, x + side * 0.3f * u, y, 0.24f * u, kSkin);
  } else {
    for (float side : {-1.0f, 1.0f})
      s.line(x + side * 0.3f * u, y - 2.9f * u, x + side * 0.32f * u, y - 0.2f * u, 0.4f * u, look.trousers);
  }
  // A fill starts at its left edge, so the left shoe is moved back by its own width of 0.4 u. Both
  // shoes then point outward from the legs.
  for (float side : {-1.0f, 1.0f})
    s.fill(x + side * 0.32f * u - (side < 0 ? 0.4f * u : 0.0f), y - 0.3f * u, 0.4f * u, 0.3f * u,
           {50, 34, 24, 255});
  // The torso, lit from the left.
  s.polygon({{x - 0.45f * u, y - 2.8f * u},
             {x + 0.45f * u, y - 2.8f * u},
             {x + 0.62f * u, y - 4.8f * u},
             {x - 0.62f * u, y - 4.8f * u}},
            look.shirt);
  // A translucent darker strip over the right part of the torso, which must follow the torso to
  // shade it.
  s.polygon({{x + 0.1f * u, y - 2.8f * u},
             {x + 0.45f * u, y - 2.8f * u},
             {x + 0.62f * u, y - 4.8f * u},
             {x + 0.15f * u, y - 4.8f * u}},
            shade.withAlpha(110));
  // Arms.
  s.line(x - 0.72f * u, y - 4.7f * u, x - 0.85f * u, y - 2.9f * u, 0.3f * u, look.shirt.shade(0.9f));
  s.disc(x - 0.86f * u, y - 2.75f * u, 0.15f * u, kSkin);
  // Exactly zero, the default, means a hanging arm. Otherwise the hand ends 0.72 u + reach * 1.7 u
  // to the side of x, at 4.05 u above the feet.
  if (reach == 0.0f) {
    s.line(x + 0.72f * u, y - 4.7f * u, x + 0.85f * u, y - 2.9f * u, 0.3f * u, look.shirt.shade(0.9f));
    s.disc(x + 0.86f * u, y - 2.75f * u, 0.15f * u, kSkin);
  } else {
    s.line(x + 0.72f * u, y - 4.7f * u, x + 0.72f * u + reach * 1.6f * u, y - 4.1f * u, 0.3f * u,
           look.shirt.shade(0.9f));
    s.disc(x + 0.72f * u + reach * 1.7f * u, y - 4.05f * u, 0.16f * u, kSkin);
  }
  // Neck, head and hair.
  s.fill(x - 0.12f * u, y - 5.1f * u, 0.24f * u, 0.35f * u, kSkin.shade(0.9f));
  s.ellipse(x, y - 5.45f * u, 0.3f * u, 0.4f * u, kSkin);
  s.ellipse(x, y - 5.72f * u, 0.32f * u, 0.2f * u, look.hair);
  if (look.dress) s.fill(x - 0.32f * u, y - 5.7f * u, 0.14f * u, 0.9f * u, look.hair);
  for (float side : {-1.0f, 1.0f}) s.disc(x + side * 0.11f * u, y - 5.45f * u, 0.04f * u + 0.6f, kInk);
}

// A wolf seen from the side, facing left, its feet at (x, y), tall pixels to its back.
void wolf(cSketch& s, float x, float y, float tall) {
  const float u = tall / 2.0f;
  for (float leg : {-0.9f, -0.6f, 0.6f, 0.9f})
    s.line(x + leg * u, y - 1.1f * u, x + leg * u - 0.05f * u, y, 0.2f * u,
           kWolf.shade(leg < 0 ? 0.8f : 0.7f));
  s.ellipse(x, y - 1.35f * u, 1.15f * u, 0.5f * u, kWolf);
  s.ellipse(x + 0.1f * u, y - 1.15f * u, 0.9f * u, 0.28f * u, kWolf.shade(1.25f));  // the belly
  s.line(x + 1.05f * u, y - 1.5f * u, x + 1.7f * u, y - 1.0f * u, 0.22f * u, kWolf.shade(0.85f));  // the tail
  s.ellipse(x - 1.25f * u, y - 1.8f * u, 0.42f * u, 0.34f * u, kWolf);
  s.polygon({{x - 1.5f * u, y - 1.9f * u},
             {x - 2.1f * u, y - 1.7f * u},
             {x - 2.05f * u, y - 1.5f * u},
             {x - 1.4f * u, y - 1.55f * u}},
            kWolf.shade(0.9f));  // the muzzle
  for (float ear : {-1.4f, -1.12f})
    s.polygon({{x + ear * u, y - 2.05f * u},
               {x + (ear + 0.12f) * u, y - 2.45f * u},
               {x + (ear + 0.24f) * u, y - 2.02f * u}},
              kWolf.shade(0.75f));
  s.disc(x - 1.45f * u, y - 1.88f * u, 0.06f * u, {240, 200, 60, 255});
  s.disc(x - 2.07f * u, y - 1.62f * u, 0.07f * u, kInk);
}

// A key cap with its label.
void key(cSketch& s, float x, float y, const std::string& label, float w = 40) {
  s.fill(x, y + 3, w, 36, kBronzeDark);
  s.gradient(x, y, w, 34, kParchment.shade(1.1f), kParchment.shade(0.82f));
  s.frame(x, y, w, 34, 1, kBronzeDark);
  s.centred(x + w / 2, y + 23, label, 15, kInk, true);
}

// A mouse with its left (-1) or right (1) button lit.
void mouse(cSketch& s, float x, float y, int lit) {
  s.ellipse(x, y + 30, 24, 34, kBronzeDark);
  s.ellipse(x, y + 30, 22, 32, kParchment.shade(0.95f));
  s.polygon({{x - 22, y + 22}, {x - 21, y + 8}, {x - 12, y}, {x - 1, y - 2}, {x - 1, y + 22}},
            lit < 0 ? kGold : kParchment.shade(1.08f));
  s.polygon({{x + 22, y + 22}, {x + 21, y + 8}, {x + 12, y}, {x + 1, y - 2}, {x + 1, y + 22}},
            lit > 0 ? kGold : kParchment.shade(1.08f));
  s.line(x - 22, y + 22, x + 22, y + 22, 1.5f, kBronzeDark);
  s.line(x, y - 2, x, y + 22, 1.5f, kBronzeDark);
}

// An arrow from one point to another, with its head.
void arrow(cSketch& s, float x0, float y0, float x1, float y1, cColour colour, float width = 4) {
  // The length is held at 1 or more so that two equal points do not divide by zero.
  const float dx = x1 - x0, dy = y1 - y0, length = std::max(std::hypot(dx, dy), 1.0f);
  const float ux = dx / length, uy = dy / length;
  // The shaft stops 12 pixels short of the tip while the head's base lies 16 back, so they overlap
  // by 4 and the blunt end never shows at the tip. From (300, 262) to (560, 262) the shaft ends at
  // x = 548 and the head's base runs from (544, 253) to (544, 271). The points should be more than
  // 12 apart, or the shaft turns backwards.
  s.line(x0, y0, x1 - ux * 12, y1 - uy * 12, width, colour);
  s.polygon({{x1, y1},
             {x1 - ux * 16 - uy * 9, y1 - uy * 16 + ux * 9},
             {x1 - ux * 16 + uy * 9, y1 - uy * 16 - ux * 9}},
            colour);
}

// A note in ink on a parchment slip.
void note(cSketch& s, float x, float y, const std::string& text) {
  const int width = cCanvas::textWidth(text, 15, true);
  s.fill(x - 6, y - 17, float(width) + 12, 24, kParchment.withAlpha(235));
  s.frame(x - 6, y - 17, float(width) + 12, 24, 1, kBronze);
  s.text(x, y, text, 15, kInk, true);
}

// A bar of a portrait.
void bar(cSketch& s, float x, float y, float w, float full, cColour colour) {
  s.fill(x, y, w, 8, kNight);
  s.fill(x + 1, y + 1, (w - 2) * full, 6, colour);
}

// ---- the pages

void selectionScreen(cSketch& s) {
  scenery(s, 200, kPaving);
  // The arcade wall with its pillars, the dais before it.
  s.fill(60, 70, 742, 150, {110, 92, 84, 255});
  for (float px : {110.0f, 270.0f, 431.0f, 592.0f, 752.0f}) {
    s.fill(px - 14, 58, 28, 162, {84, 74, 70, 255});
    s.fill(px - 14, 58, 6, 162, {110, 98, 92, 255});
  }
  s.polygon({{90, 300}, {772, 300}, {742, 262}, {120, 262}}, {176, 170, 160, 255});
  s.fill(90, 300, 682, 10, {120, 114, 104, 255});
  // Three characters; the middle one chosen, its ring on the ground and its panel above.
  s.ellipseLine(431, 286, 58, 15, 5, kGold);
  s.ellipseLine(431, 286, 44, 11, 2, kGold.shade(1.2f).withAlpha(180));
  figure(s, 270, 284, 150, kAli);
  figure(s, 431, 286, 150, kAyse);
  figure(s, 592, 284, 150, kWarrior);
  // Centred on the chosen figure, as 361 + 140 / 2 = 431. It ends at row 114, above the hair,
  // which begins near row 133.
  panel(s, 361, 56, 140, 58);
  s.text(373, 78, "İsim: Ayşe", 13, kWhite);
  s.text(373, 98, "Seviye: 12", 13, kWhite);
  // The three buttons along the top and the pointer on the chosen one.
  button(s, 40, 12, 160, 34, "YENİ KARAKTER");
  button(s, 351, 12, 160, 34, "KARAKTERİ SİL");
  button(s, 662, 12, 160, 34, "BAŞLAT");
  s.polygon({{470, 170}, {470, 200}, {478, 193}, {484, 206}, {489, 204}, {483, 191}, {493, 191}}, kWhite);
  s.line(470, 170, 470, 200, 1.2f, kInk);
}

void display(cSketch& s) {
  scenery(s, 150, kGrass);
  figure(s, 430, 250, 120, kWarrior);
  // The portrait at the top left.
  panel(s, 14, 12, 190, 62);
  s.disc(46, 43, 20, kSkin.shade(0.8f));
  s.text(74, 34, "Ali  (7)", 14, kWhite, true);
  bar(s, 74, 42, 118, 0.8f, {200, 36, 30, 255});
  bar(s, 74, 54, 118, 0.55f, {40, 90, 210, 255});
  // The corner buttons, the chat at the bottom left, the map at the bottom right, the window buttons.
  paintCameraLockButton(s.canvas(), s.ix(float(s.w()) - 60), s.iy(10), 26, 22);
  paintHelpToggleButton(s.canvas(), s.ix(float(s.w()) - 32), s.iy(10), 26, 22);
  panel(s, 14, 196, 250, 124);
  const struct {
    cColour colour;
    const char* text;
  } lines[] = {{{255, 255, 255, 255}, "Selin: Merhaba!"},
               {{255, 128, 51, 255}, "[Bölge] Çarşı açıldı."},
               {{51, 255, 51, 255}, "[Lonca] Akşam toplanıyoruz."}};
  // The loop count and the array above must agree; a fourth line would stand at row 288 and run
  // into the input strip, which begins at 290.
  for (int i = 0; i < 3; ++i) s.text(26, 222 + 22 * float(i), lines[i].text, 13, lines[i].colour);
  s.fill(24, 290, 230, 20, kNight);
  panel(s, float(s.w()) - 184, 176, 170, 144);
  s.fill(float(s.w()) - 170, 190, 142, 116, kParchment);
  s.line(float(s.w()) - 160, 290, float(s.w()) - 60, 210, 6, {120, 150, 200, 255});  // a river
  s.disc(float(s.w()) - 99, 248, 5, {230, 40, 40, 255});
  // k selects both the symbol and the key letter from hud_pictures.cpp, which has letters for 0 to
  // 5. The note below spells the same letters in the same order by hand, so the two must change
  // together.
  for (int k = 0; k < 6; ++k) paintHudWindowButton(s.canvas(), s.ix(328 + 36.0f * k), s.iy(282), 32, 32, k);
  note(s, 300, 268, "Pencereler: K C Y U H G");
  note(s, float(s.w()) - 300, 40, "Kamera kilidi, Yardım");
  arrow(s, float(s.w()) - 110, 34, float(s.w()) - 66, 26, kGold, 3);
  note(s, float(s.w()) - 300, 230, "Harita");
  arrow(s, float(s.w()) - 228, 222, float(s.w()) - 190, 222, kGold, 3);
  note(s, 320, 214, "Sohbet");
  arrow(s, 312, 206, 272, 206, kGold, 3);
}

void movement(cSketch& s) {
  scenery(s, 110, kGrass);
  // The walker, its path of steps and the marker where the ground was clicked.
  figure(s, 170, 250, 140, kAli);
  // Running i from 1 to 8 over 9 leaves out both ends, so no step falls under the walker or on the
  // marker. The odd steps sit 6 pixels lower, like left and right feet: the first is near (227,
  // 256), the second near (263, 248).
  for (int i = 1; i < 9; ++i) {
    const float t = i / 9.0f;
    s.ellipse(190 + 330 * t, 252 - 20 * t + 6 * (i % 2), 7, 3.5f, kGrass.shade(0.6f));
  }
  // The rings widen and fade, with alpha 230, 170 and 110. The value must stay at zero or above
  // for the cast: a fourth ring would get 50, but a fifth would give -10 and wrap round to a
  // nearly solid one.
  for (int r = 0; r < 3; ++r)
    s.ellipseLine(540, 232, 18.0f + 12 * r, 6.0f + 4 * r, 3, kGold.withAlpha(uint8_t(230 - 60 * r)));
  mouse(s, 620, 150, -1);
  note(s, 560, 130, "Sol tık: yürü");
  // The camera keys.
  key(s, 40, 30, "A");
  key(s, 88, 30, "D");
  note(s, 140, 54, "kamerayı döndürür");
  key(s, 330, 30, "W");
  key(s, 378, 30, "S");
  note(s, 430, 54, "kamerayı eğer");
  key(s, 680, 260, "+");
  key(s, 728, 260, "-");
  note(s, 680, 250, "yakınlaştır");
}

void battle(cSketch& s) {
  scenery(s, 120, kGrass);
  // With reach 1 and a height of 160 the hand lands near (317, 158). The sword below is placed by
  // hand so that the upper end of its grip, near (314, 161), meets it; moving or resizing the
  // warrior means moving the sword too.
  figure(s, 250, 270, 160, kWarrior, 1.0f);
  thing(s, eThing::kSword, 332, 143, 2.2f);
  // The wolf, its target ring and its energy bar.
  s.ellipseLine(520, 268, 90, 16, 5, {230, 50, 40, 255});
  wolf(s, 520, 266, 90);
  panel(s, 440, 110, 170, 40);
  s.text(452, 130, "Kurt", 13, kWhite, true);
  bar(s, 452, 136, 146, 0.6f, {200, 36, 30, 255});
  for (int i = 0; i < 3; ++i) s.line(375 + 12.0f * i, 180, 400 + 12.0f * i, 150, 3, kWhite.withAlpha(200));
  mouse(s, 740, 40, 1);
  note(s, 640, 140, "Sağ tık: saldır");
  key(s, 40, 24, "Tab", 64);
  note(s, 116, 48, "en yakın düşmanı seçer");
  key(s, 40, 74, "Boşluk", 110);
  note(s, 162, 98, "seçili düşmana saldırır");
}

void trade(cSketch& s) {
  scenery(s, 130, kPaving);
  figure(s, 90, 300, 170, kAli, 0.6f);
  figure(s, 772, 300, 170, kAyse);
  // The two offers side by side, each accepted.
  for (int side = 0; side < 2; ++side) {
    // The left offer starts at x = 190 and the right one at 440. Everything in the loop hangs on
    // x, so both windows keep the same layout, and only the texts and items depend on side.
    const float x = 190 + 250.0f * side;
    panel(s, x, 40, 230, 190, side == 0 ? "Senin teklifin" : "Ayşe'nin teklifi");
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 5; ++col) cell(s, x + 14 + 41.0f * col, 64 + 41.0f * r);
    const eThing mine[3] = {eThing::kSword, eThing::kPotion, eThing::kPotion};
    const eThing theirs[3] = {eThing::kShield, eThing::kGem, eThing::kCoin};
    // Item centres are the cell corners plus half a cell: 14 + 17 = 31 across and 64 + 17 = 81
    // down, with the same step of 41 as the cells.
    for (int i = 0; i < 3; ++i) thing(s, side == 0 ? mine[i] : theirs[i], x + 31 + 41.0f * i, 81);
    s.text(x + 14, 170, side == 0 ? "Altın: 0" : "Altın: 250", 13, kGold, true);
    s.disc(x + 200, 200, 13, {40, 170, 60, 255});
    s.line(x + 193, 200, x + 198, 206, 3, kWhite);
    s.line(x + 198, 206, x + 207, 193, 3, kWhite);
  }
  arrow(s, 300, 262, 560, 262, kGold);
  arrow(s, 560, 292, 300, 292, kGold);
}

void bank(cSketch& s) {
  scenery(s, 90, kPaving);
  // The banker behind his counter, the strongbox beside him.
  figure(s, 150, 250, 170, kBanker);
  s.fill(40, 200, 230, 100, {110, 72, 40, 255});
  s.fill(40, 200, 230, 10, {150, 102, 58, 255});
  s.fill(200, 150, 60, 50, {96, 64, 36, 255});
  s.fill(200, 150, 60, 14, {120, 82, 46, 255});
  for (float bx : {212.0f, 242.0f}) s.fill(bx, 150, 6, 50, kGold);
  // The bank window with its cells, and an item carried in from the bag.
  panel(s, 330, 24, 300, 250, "Banka");
  for (int r = 0; r < 5; ++r)
    for (int col = 0; col < 7; ++col) cell(s, 346 + 40.0f * col, 54 + 40.0f * r);
  const struct {
    eThing kind;
    int col, row;
  } kept[] = {{eThing::kGem, 0, 0}, {eThing::kCoin, 1, 0}, {eThing::kScroll, 2, 0}, {eThing::kShield, 0, 1}};
  // The column and row are turned into a cell's centre, 346 + 17 and 54 + 17, plus 40 for each
  // step. The coin at column 1, row 0 lands at (403, 71).
  for (const auto& k : kept) thing(s, k.kind, 363 + 40.0f * k.col, 71 + 40.0f * k.row);
  panel(s, 690, 100, 140, 130, "Çanta");
  for (int r = 0; r < 2; ++r)
    for (int col = 0; col < 3; ++col) cell(s, 702 + 40.0f * col, 130 + 40.0f * r);
  thing(s, eThing::kPotion, 719, 187);
  // The tip falls in the bank cell at column 5, row 1, which spans x 546 to 580 and y 94 to 128
  // and is left empty by the list above.
  arrow(s, 700, 190, 560, 120, kGold);
  note(s, 660, 270, "Sürükle ve bırak");
}

void quest(cSketch& s) {
  scenery(s, 120, kGrass);
  // The quest giver with the yellow mark over his head.
  figure(s, 170, 290, 180, kSage);
  // The bar and the dot form an exclamation mark centred on the figure's x. The dot ends at row
  // 96, about 10 pixels above the hair, so a taller figure would need the mark moved up.
  s.fill(161, 28, 18, 44, kGold);
  s.frame(161, 28, 18, 44, 1, kBronzeDark);
  s.disc(170, 86, 10, kGold);
  // The quest window: the offer and its reward.
  panel(s, 330, 30, 320, 250, "Görev");
  s.fill(344, 58, 292, 150, kNight);
  s.text(356, 84, "Kurtları Kov", 15, kGold, true);
  s.text(356, 110, "Çarşının yolunda kurtlar", 13, kWhite);
  s.text(356, 130, "dolaşıyor. Beş kurdu kov", 13, kWhite);
  s.text(356, 150, "ve bana dön.", 13, kWhite);
  s.text(356, 184, "Ödül: 50 altın", 13, {156, 224, 156, 255}, true);
  thing(s, eThing::kCoin, 500, 179);
  button(s, 344, 222, 130, 40, "KABUL ET");
  button(s, 492, 222, 130, 40, "REDDET");
  key(s, 720, 60, "G");
  note(s, 700, 130, "görev listesi");
}

void clan(cSketch& s) {
  scenery(s, 140, kGrass);
  // The clan's banner on its pole with the shield of its sign.
  s.fill(96, 20, 8, 280, {96, 64, 36, 255});
  s.polygon({{104, 30}, {260, 30}, {260, 170}, {182, 200}, {104, 170}}, {150, 30, 34, 255});
  s.frame(104, 30, 156, 8, 4, kGold);
  // Centred between the cloth's edges, (104 + 260) / 2 = 182, and at scale 3 it covers 33 pixels
  // to each side.
  thing(s, eThing::kShield, 182, 105, 3.0f);
  figure(s, 330, 300, 150, kWarrior);
  figure(s, 420, 300, 150, kAyse);
  figure(s, 510, 300, 150, kAli);
  // The clan's chat line and its purse.
  panel(s, 580, 40, 262, 120, "Klan");
  s.text(594, 86, "[Klan] Selin: Toplanın!", 13, {51, 255, 255, 255});
  s.text(594, 108, "[Klan] Ali: Geliyorum.", 13, {51, 255, 255, 255});
  s.text(594, 140, "Klan Parası: 1200", 13, kGold, true);
  // Each coin lies 18 pixels to the right and 6 above the last. That is less than a coin's width
  // of 28, so they overlap into a rising row.
  for (int i = 0; i < 4; ++i) thing(s, eThing::kCoin, 690 + 18.0f * i, 232 - 6.0f * i, 1.4f);
}

void chat(cSketch& s) {
  scenery(s, 110, kPaving);
  panel(s, 40, 20, 520, 290);
  const struct {
    cColour colour;
    const char* text;
  } lines[] = {{{255, 255, 255, 255}, "Ali: Merhaba!"},
               {{255, 128, 51, 255}, "[Bölge] Kurtlar çarşının yolunda."},
               {{51, 255, 51, 255}, "[Lonca] Akşam camide buluşalım."},
               {{51, 255, 255, 255}, "[Klan] Klan parası toplandı."},
               {{255, 51, 51, 255}, "[Grup] Ben önden gidiyorum."},
               {{96, 160, 255, 255}, "[Rol] Yaşlı bilge sakalını sıvazlar."},
               {{255, 51, 255, 255}, "Selin fısıldıyor: Neredesin?"}};
  // Seven lines at a step of 30 end at row 232, clear of the input box at 266; the count must
  // match the array. The colours for [Bölge] and [Lonca] are the ones in display(), and the one
  // for [Klan] is that in clan(), so a channel looks the same on every page.
  for (int i = 0; i < 7; ++i) s.text(58, 52 + 30 * float(i), lines[i].text, 15, lines[i].colour);
  s.fill(54, 266, 492, 30, kNight);
  s.frame(54, 266, 492, 30, 1, kBronze);
  const int typed = s.text(64, 287, "/f Selin Çarşıdayım, geliyorum.", 15, kWhite);
  // The text starts at 64, so adding its width to 68 puts the cursor 4 pixels after the last
  // letter.
  s.fill(68 + float(typed), 272, 2, 18, kWhite);
  key(s, 620, 40, "Enter", 90);
  note(s, 720, 64, "yaz ve gönder");
  key(s, 620, 110, "Backspace", 120);
  note(s, 750, 134, "grup kanalı");
  note(s, 600, 210, "/b /l /k /g /s /r /f");
  note(s, 600, 250, "Ada tıkla: fısılda");
}

using cPage = void (*)(cSketch&);
// The order is the page index and must match both the list in the header and kHelpPages in
// hud_pictures.cpp, since addHudPictures counts through that table and passes the count on.
// Swapping two entries in only one place would put a picture under another page's text.
constexpr cPage kPages[] = {selectionScreen, display, movement, battle, trade, bank, quest, clan, chat};

}  // namespace

// page indexes the table directly, so it must be 0 to 8. The size reaches the scenes as s.w() and
// s.h(), which fit the scenery and the right-hand items of display(); the other positions are
// fixed.
void paintHelpIllustration(cCanvas& c, int page, int x, int y, int w, int h) {
  cSketch s(c, x, y, w, h);
  kPages[page](s);
}
