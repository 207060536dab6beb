// The two interface atlases "ui\userinterface.dds" and "ui\userinterface2.dds" (1024 x 1024): every piece
// the windows cut out of them, from one table of named rectangles, in one style: dark slate panels framed in
// bronze, red caption bars, gold and coloured details. Later windows add their rows to the table.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ui_skin.h"

#include "character_skin.h"
#include "data_kinds.h"
#include "data_set.h"
#include "hud_pictures.h"
#include "item_classes.h"
#include "painter.h"
#include "skills.h"

namespace {

using imagewriters::cRgbaImage;

constexpr cColour kSlate{38, 41, 50, 236};
constexpr cColour kBronze{156, 114, 56, 255};
constexpr cColour kBronzeLight{224, 186, 112, 255};
constexpr cColour kBronzeDark{64, 44, 20, 255};
constexpr cColour kCaptionRed{128, 30, 32, 245};
constexpr cColour kNight{14, 15, 20, 225};
constexpr cColour kSilver{190, 196, 206, 255};
constexpr cColour kGold{238, 196, 72, 255};
constexpr cColour kWhite{255, 255, 255, 255};

enum class eAtlas { kFirst, kSecond };

using Painter = std::function<void(cCanvas& canvas, int x, int y, int w, int h)>;

struct cSkinPiece {
  const char* name;
  eAtlas atlas;
  int x, y, w, h;
  Painter paint;
};

// Which sides of a 16 x 16 tile are the panel's outside, by its place in a 3 x 3 panel.
struct cSides {
  bool left, top, right, bottom;
};
cSides sidesOf(int column, int row) { return {column == 0, row == 0, column == 2, row == 2}; }

// One tile of a framed panel: a dark outer line, a bronze band lit from the top left, a light inner line, the
// panel colour inside; corners get a rivet. Edges look the same all along, so tiles repeat seamlessly.
void panelTile(cCanvas& c, int x, int y, int w, int h, cSides sides, cColour inside, cColour band,
               int thickness) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int d = 1000;
      bool lit = false;
      if (sides.left && i < d) d = i, lit = true;
      if (sides.top && j < d) d = j, lit = true;
      if (sides.right && w - 1 - i < d) d = w - 1 - i, lit = false;
      if (sides.bottom && h - 1 - j < d) d = h - 1 - j, lit = false;
      cColour colour = inside;
      if (d == 0)
        colour = kBronzeDark;
      else if (d < thickness - 1)
        colour = lit ? band.shade(1.15f) : band.shade(0.8f);
      else if (d == thickness - 1)
        colour = lit ? kBronzeLight : kBronzeDark.shade(1.4f);
      else if ((i + j) % 8 == 0)
        colour = inside.shade(1.12f);  // a faint weave that repeats every 8 pixels
      c.set(x + i, y + j, 1, 1, colour);
    }
  const bool corner = (sides.left || sides.right) && (sides.top || sides.bottom);
  if (corner) {
    const float cx = x + (sides.left ? 5.5f : w - 5.5f), cy = y + (sides.top ? 5.5f : h - 5.5f);
    c.disc(cx, cy, 2.6f, kBronzeDark);
    c.disc(cx - 0.4f, cy - 0.4f, 1.8f, kBronzeLight);
  }
}

Painter gridTile(int column, int row) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    panelTile(c, x, y, w, h, sidesOf(column, row), kSlate, kBronze, 4);
  };
}

Painter tooltipTile(int column, int row) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    panelTile(c, x, y, w, h, sidesOf(column, row), kNight, kBronze.shade(0.9f), 3);
  };
}

// The caption bar under the top border: from the panel's left corner, along the top, and its rounded end.
enum class eCaption { kStart, kBar, kEnd };
Painter captionTile(eCaption part) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    panelTile(c, x, y, w, h, {part == eCaption::kStart, true, false, false}, kSlate, kBronze, 4);
    const int left = part == eCaption::kStart ? 4 : 0;
    const int right = part == eCaption::kEnd ? w - 6 : w;
    c.verticalGradient(x + left, y + 4, right - left, h - 5, kCaptionRed.shade(1.3f),
                       kCaptionRed.shade(0.75f));
    if (part == eCaption::kEnd) c.disc(x + right - 0.5f, y + 9.5f, 5.5f, kCaptionRed.shade(0.9f));
    c.fill(x + left, y + h - 1, right - left, 1, kBronzeDark);
  };
}

// The top-right corner with its close button: 16 pixels of top edge, then the corner holding a red X button.
void closeBox(cCanvas& c, int x, int y, int w, int h) {
  panelTile(c, x, y, 16, h, {false, true, false, false}, kSlate, kBronze, 4);
  panelTile(c, x + 16, y, w - 16, h, {false, true, true, false}, kSlate, kBronze, 4);
  const int bx = x + w - 15, by = y + 3;
  c.fill(bx, by, 11, 11, kCaptionRed);
  c.bevel(bx, by, 11, 11, kCaptionRed.shade(1.6f), kBronzeDark);
  c.line(bx + 3, by + 3, bx + 8, by + 8, 1.6f, kWhite);
  c.line(bx + 8, by + 3, bx + 3, by + 8, 1.6f, kWhite);
}

// The edit field: a dark recess with a lit lower edge; 6-pixel caps at both ends of its 32 pixels.
void textField(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kNight);
  c.fill(x + 1, y, w - 2, 1, kBronzeDark);
  c.fill(x + 1, y + h - 1, w - 2, 1, kBronze);
  c.fill(x, y + 1, 1, h - 2, kBronzeDark);
  c.fill(x + w - 1, y + 1, 1, h - 2, kBronze);
  c.fill(x + 1, y + 1, w - 2, 1, kNight.shade(0.5f));
}

void roundButton(cCanvas& c, int x, int y, int w, int h, cColour colour) {
  c.disc(x + w / 2.0f, y + h / 2.0f, w / 2.0f - 0.5f, kBronzeDark);
  c.disc(x + w / 2.0f, y + h / 2.0f, w / 2.0f - 1.5f, colour);
  c.disc(x + w / 2.0f - 1.5f, y + h / 2.0f - 2.0f, w / 4.0f, colour.shade(1.35f).withAlpha(120));
}

void okButton(cCanvas& c, int x, int y, int w, int h) {
  roundButton(c, x, y, w, h, {44, 140, 56, 255});
  c.line(x + 4.0f, y + 8.5f, x + 7.0f, y + 11.5f, 1.8f, kWhite);
  c.line(x + 7.0f, y + 11.5f, x + 12.0f, y + 4.5f, 1.8f, kWhite);
}

void cancelButton(cCanvas& c, int x, int y, int w, int h) {
  roundButton(c, x, y, w, h, kCaptionRed.shade(1.2f));
  c.line(x + 5.0f, y + 5.0f, x + 11.0f, y + 11.0f, 1.8f, kWhite);
  c.line(x + 11.0f, y + 5.0f, x + 5.0f, y + 11.0f, 1.8f, kWhite);
}

// Character creation's choices: a bronze-rimmed tile, bright and gold-edged when chosen, with its emblem.
enum class eEmblem { kMale, kFemale, kWarrior, kMage, kHealer };
void choiceTile(cCanvas& c, int x, int y, int w, int h, eEmblem emblem, bool chosen) {
  const cColour face = chosen ? cColour{70, 82, 110, 255} : cColour{40, 44, 56, 255};
  c.fill(x, y, w, h, chosen ? kGold : kBronzeDark);
  c.verticalGradient(x + 2, y + 2, w - 4, h - 4, face.shade(1.3f), face.shade(0.8f));
  const cColour ink = chosen ? kWhite : kSilver.shade(0.8f);
  const float cx = x + w / 2.0f, cy = y + h / 2.0f;
  switch (emblem) {
    case eEmblem::kMale:  // a ring with its arrow to the upper right
      c.disc(cx - 3, cy + 3, 10, ink);
      c.disc(cx - 3, cy + 3, 7, face);
      c.line(cx + 4, cy - 4, cx + 13, cy - 13, 2.5f, ink);
      c.line(cx + 13, cy - 13, cx + 6, cy - 13, 2.5f, ink);
      c.line(cx + 13, cy - 13, cx + 13, cy - 6, 2.5f, ink);
      break;
    case eEmblem::kFemale:  // a ring over its cross
      c.disc(cx, cy - 5, 10, ink);
      c.disc(cx, cy - 5, 7, face);
      c.line(cx, cy + 5, cx, cy + 17, 2.5f, ink);
      c.line(cx - 6, cy + 11, cx + 6, cy + 11, 2.5f, ink);
      break;
    case eEmblem::kWarrior:  // a sword, point up
      c.line(cx, cy - 17, cx, cy + 8, 4.0f, ink);
      c.line(cx - 8, cy + 8, cx + 8, cy + 8, 3.0f, kGold);
      c.line(cx, cy + 8, cx, cy + 16, 3.0f, kBronze);
      break;
    case eEmblem::kMage:  // a four-pointed star
      c.line(cx, cy - 16, cx, cy + 16, 3.0f, ink);
      c.line(cx - 16, cy, cx + 16, cy, 3.0f, ink);
      c.disc(cx, cy, 6, {150, 120, 230, 255});
      break;
    case eEmblem::kHealer:  // a green cross
      c.fill(static_cast<int>(cx) - 4, static_cast<int>(cy) - 14, 8, 28, {70, 190, 90, 255});
      c.fill(static_cast<int>(cx) - 14, static_cast<int>(cy) - 4, 28, 8, {70, 190, 90, 255});
      break;
  }
}
cSkinPiece choicePiece(const char* name, int x, int y, eEmblem emblem, bool chosen) {
  return {name, eAtlas::kFirst, x, y, 48, 48, [emblem, chosen](cCanvas& c, int px, int py, int w, int h) {
            choiceTile(c, px, py, w, h, emblem, chosen);
          }};
}
// A small bronze arrow on slate, pointing left (previous) or right (next).
void arrowButton(cCanvas& c, int x, int y, int w, int h, bool next) {
  c.fill(x, y, w, h, kBronzeDark);
  c.fill(x + 1, y + 1, w - 2, h - 2, {40, 44, 56, 255});
  const float tip = next ? x + 12.0f : x + 4.0f, back = next ? x + 5.0f : x + 11.0f;
  c.line(back, y + 4.0f, tip, y + 8.0f, 2.0f, kGold);
  c.line(tip, y + 8.0f, back, y + 12.0f, 2.0f, kGold);
}

void envelope(cCanvas& c, int x, int y, int w, int h) {
  c.fill(x + 1, y + 3, w - 2, h - 6, {236, 226, 196, 255});
  c.frame(x + 1, y + 3, w - 2, h - 6, 1, kBronzeDark);
  c.line(x + 1.5f, y + 3.5f, x + w / 2.0f, y + h / 2.0f + 1.0f, 1.0f, kBronzeDark);
  c.line(x + w - 1.5f, y + 3.5f, x + w / 2.0f, y + h / 2.0f + 1.0f, 1.0f, kBronzeDark);
  c.disc(x + w - 3.0f, y + 3.0f, 2.5f, kCaptionRed.shade(1.4f));
}

void loadingLabel(cCanvas& c, int x, int y, int w, int h) {
  const std::string text = "Yükleniyor...";
  const int width = cCanvas::textWidth(text, 12, true);
  c.text(x + (w - width) / 2 + 1, y + h - 3, text, 12, {0, 0, 0, 160}, true);
  c.text(x + (w - width) / 2, y + h - 4, text, 12, kGold, true);
}

void loadingBar(cCanvas& c, int x, int y, int w, int h) {
  for (int i = 0; i < w; ++i) {
    const float t = i / float(w - 1);
    c.verticalGradient(x + i, y, 1, h, mix({255, 224, 120, 255}, {255, 150, 40, 255}, t),
                       mix({176, 96, 20, 255}, {120, 50, 10, 255}, t));
  }
  c.fill(x, y + 2, w, 1, {255, 246, 200, 150});
}

void loadingBarFrame(cCanvas& c, int x, int y, int w, int h) {
  c.fill(x + 2, y + 2, w - 4, h - 4, kSlate);
  c.frame(x, y, w, h, 1, kBronzeDark);
  c.frame(x + 1, y + 1, w - 2, h - 2, 2, kBronze);
  c.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
  // The trough the bar fills, where the bar window lies over the frame.
  c.set(x + 22, y + 4, 276, 19, kNight);
  c.frame(x + 22, y + 4, 276, 19, 1, kBronzeDark.shade(1.5f));
  for (int side = 0; side < 2; ++side) {
    const float cx = side ? x + w - 11.0f : x + 11.0f;
    c.disc(cx, y + h / 2.0f, 5.0f, kBronzeDark);
    c.disc(cx - 0.5f, y + h / 2.0f - 0.5f, 3.5f, kGold);
  }
}

// The slider's track, two rows: a bronze upper edge over a lit gold lower one, bright on the slate panels.
void sliderGroove(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h / 2, kBronze);
  c.set(x, y + h / 2, w, h - h / 2, kBronzeLight);
}

// ---- atlas 2: portraits

struct cSlot {
  int x, y, w;
};

// A portrait panel with the dark slots its bars fill.
Painter portraitFrame(std::vector<cSlot> slots) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    c.set(x, y, w, h, kSlate);
    c.frame(x, y, w, h, 1, kBronzeDark);
    c.frame(x + 1, y + 1, w - 2, h - 2, 2, kBronze);
    c.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
    c.fill(x + 10, y + 6, w - 20, 14, kNight.withAlpha(150));  // the name plate
    for (const cSlot& slot : slots) {
      c.set(x + slot.x - 1, y + slot.y - 1, slot.w + 2, 10, kNight);
      c.fill(x + slot.x - 1, y + slot.y + 8, slot.w + 2, 1, kBronze.shade(0.8f));
    }
    c.disc(x + 6.5f, y + 6.5f, 2.5f, kGold);
    c.disc(x + w - 6.5f, y + 6.5f, 2.5f, kGold);
  };
}

Painter barFill(cColour colour) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    c.verticalGradient(x, y, w, h, colour.shade(1.45f), colour.shade(0.6f));
    c.fill(x, y + 1, w, 1, colour.shade(1.8f).withAlpha(200));
  };
}

void barFrame(cCanvas& c, int x, int y, int w, int h) {
  c.frame(x, y, w, h, 1, kBronzeDark);
  c.frame(x + 1, y + 1, w - 2, h - 2, 1, kBronzeLight.withAlpha(200));
}

// A ribbon in the top 14 rows of the piece: the mark stands in the band under the portrait's last bar, and a
// creature's short frame ends 16 rows below that band's top.
Painter selectionMark(cColour colour) {
  return [=](cCanvas& c, int x, int y, int w, int) {
    const float mid = float(y) + 7.0f, left = float(x) + 3.0f, right = float(x + w) - 3.0f;
    for (int glow = 3; glow >= 1; --glow)
      c.line(left, mid, right, mid, 2.0f + 2.0f * float(glow), colour.withAlpha(uint8_t(50 / glow)));
    c.line(left, mid, right, mid, 2.0f, colour);
    for (float end : {left, right}) c.line(end, mid - 5.0f, end, mid + 5.0f, 2.0f, colour.shade(1.3f));
    const float cx = float(x) + float(w) / 2.0f;
    c.polygon({{cx, mid - 5.0f}, {cx + 6.0f, mid}, {cx, mid + 5.0f}, {cx - 6.0f, mid}}, colour.shade(1.3f));
  };
}

constexpr cColour kClassColours[] = {
    {168, 40, 40, 255},  {40, 90, 170, 255},   {40, 140, 70, 255}, {150, 70, 170, 255}, {190, 140, 40, 255},
    {60, 150, 160, 255}, {120, 120, 120, 255}, {180, 90, 50, 255}, {90, 60, 140, 255},  {60, 110, 60, 255}};

Painter classIcon(int index) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    const cCanvas::Points shield = {{fx + 1, fy + 1},
                                    {fx + fw - 1, fy + 1},
                                    {fx + fw - 1, fy + fh * 0.55f},
                                    {fx + fw / 2, fy + fh - 1},
                                    {fx + 1, fy + fh * 0.55f}};
    c.polygon(shield, kBronzeDark);
    const cCanvas::Points inner = {{fx + 3, fy + 3},
                                   {fx + fw - 3, fy + 3},
                                   {fx + fw - 3, fy + fh * 0.53f},
                                   {fx + fw / 2, fy + fh - 4},
                                   {fx + 3, fy + fh * 0.53f}};
    c.polygon(inner, kClassColours[index % 10]);
    const float cx = fx + fw / 2, cy = fy + fh * 0.4f;
    switch (index % 3) {
      case 0:
        c.line(cx, cy - 7, cx, cy + 7, 2.0f, kSilver), c.line(cx - 4, cy + 3, cx + 4, cy + 3, 1.5f, kGold);
        break;
      case 1: c.disc(cx, cy, 4.5f, kGold), c.disc(cx, cy, 2.0f, kClassColours[index % 10]); break;
      default: c.polygon({{cx, cy - 6}, {cx + 5, cy}, {cx, cy + 6}, {cx - 5, cy}}, kSilver); break;
    }
  };
}

// Ranks by rows of four: bronze, silver, gold, then blue, red and purple plates; one to four pips.
Painter rankIcon(int rank) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    constexpr cColour kTiers[] = {{150, 100, 50, 255}, {170, 176, 186, 255}, {226, 186, 64, 255},
                                  {70, 110, 200, 255}, {190, 50, 50, 255},   {150, 70, 190, 255}};
    const cColour plate = kTiers[(rank - 1) / 4 % 6];
    c.fill(x + 1, y + 1, w - 2, h - 2, plate.shade(0.55f));
    c.frame(x, y, w, h, 1, plate);
    const int pips = (rank - 1) % 4 + 1;
    for (int i = 0; i < pips; ++i) {
      const float px = x + w / 2.0f + (i - (pips - 1) / 2.0f) * 7.0f;
      c.polygon({{px, y + 3.0f}, {px + 3.0f, y + h / 2.0f}, {px, y + h - 3.0f}, {px - 3.0f, y + h / 2.0f}},
                plate.shade(1.4f));
    }
  };
}

void topRank(cCanvas& c, int x, int y, int w, int h) {
  c.fill(x + 1, y + 1, w - 2, h - 2, kGold.shade(0.5f));
  c.frame(x, y, w, h, 1, kGold);
  const float cx = x + w / 2.0f, cy = y + h / 2.0f;
  cCanvas::Points star;
  for (int i = 0; i < 10; ++i) {
    const float angle = -1.5708f + i * 0.6283f, radius = i % 2 ? 2.8f : 6.5f;
    star.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
  c.polygon(star, kGold.shade(1.4f));
}

void noClassPlate(cCanvas& c, int x, int y, int w, int h) {
  c.fill(x + 1, y + 1, w - 2, h - 2, {70, 72, 78, 255});
  c.frame(x, y, w, h, 1, kSilver.shade(0.7f));
  c.fill(x + w / 2 - 6, y + h / 2, 12, 2, kSilver);
}

void leaderMark(cCanvas& c, int x, int y, int w, int h) {
  c.polygon({{x + 0.5f, y + h - 1.0f},
             {x + 0.5f, y + 2.0f},
             {x + w / 4.0f, y + 4.5f},
             {x + w / 2.0f, y + 0.5f},
             {x + w * 0.75f, y + 4.5f},
             {x + w - 0.5f, y + 2.0f},
             {x + w - 0.5f, y + h - 1.0f}},
            kGold);
}

Painter teamFlag(cColour colour) {
  return [=](cCanvas& c, int x, int y, int, int h) {
    c.fill(x + 1, y, 1, h, kSilver);
    c.polygon({{x + 2.0f, y + 0.5f}, {x + 7.0f, y + 2.5f}, {x + 2.0f, y + 5.0f}}, colour);
  };
}

// ---- the item windows

// A recess a cell's icon sits in: dark, lit on its lower and right edges.
void cellRecess(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kNight);
  c.fill(x, y, w, 1, kBronzeDark);
  c.fill(x, y, 1, h, kBronzeDark);
  c.fill(x, y + h - 1, w, 1, kBronze.shade(0.9f));
  c.fill(x + w - 1, y, 1, h, kBronze.shade(0.9f));
}

// The inventory: a framed slate panel with its title bar and the help and close marks, a figure behind
// the worn cells, the money area, and the bag's 4 x 6 recesses. The cell places are the window's.
void inventoryFrame(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kSlate);
  for (int j = 0; j < h; j += 8)
    for (int i = (j / 8) % 2 * 4; i < w; i += 8) c.fill(x + i, y + j, 1, 1, kSlate.shade(1.15f));
  c.frame(x, y, w, h, 1, kBronzeDark);
  c.frame(x + 1, y + 1, w - 2, h - 2, 2, kBronze);
  c.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
  c.verticalGradient(x + 4, y + 4, w - 8, 17, kCaptionRed.shade(1.3f), kCaptionRed.shade(0.75f));
  c.fill(x + 4, y + 21, w - 8, 1, kBronzeDark);
  // Help "?" at (113, 7) and close "X" at (129, 7), 16 x 16 each.
  roundButton(c, x + 113, y + 6, 16, 16, {60, 90, 160, 255});
  c.text(x + 117, y + 19, "?", 12, kWhite, true);
  roundButton(c, x + 129, y + 6, 16, 16, kCaptionRed.shade(1.2f));
  c.line(x + 134.0f, y + 11.0f, x + 140.0f, y + 17.0f, 1.8f, kWhite);
  c.line(x + 140.0f, y + 11.0f, x + 134.0f, y + 17.0f, 1.8f, kWhite);
  // A figure behind the worn cells: head, body, arms and legs in a faint bronze.
  const cColour shadow = kBronze.withAlpha(70);
  c.disc(x + 58.0f, y + 45.0f, 11.0f, shadow);
  c.polygon(
      {{x + 44.0f, y + 60.0f}, {x + 72.0f, y + 60.0f}, {x + 68.0f, y + 110.0f}, {x + 48.0f, y + 110.0f}},
      shadow);
  c.line(x + 44.0f, y + 64.0f, x + 26.0f, y + 100.0f, 6.0f, shadow);
  c.line(x + 72.0f, y + 64.0f, x + 90.0f, y + 92.0f, 6.0f, shadow);
  c.line(x + 52.0f, y + 110.0f, x + 50.0f, y + 150.0f, 7.0f, shadow);
  c.line(x + 64.0f, y + 110.0f, x + 66.0f, y + 150.0f, 7.0f, shadow);
  struct cSpot {
    int x, y, w, h;
  };
  constexpr cSpot kWorn[] = {{42, 61, 32, 30}, {42, 93, 32, 32}, {8, 61, 32, 32},  {42, 126, 32, 32},
                             {42, 29, 32, 32}, {11, 95, 14, 16}, {25, 94, 16, 16}, {25, 43, 16, 16},
                             {76, 44, 32, 32}, {75, 77, 32, 32}};
  for (const cSpot& s : kWorn) cellRecess(c, x + s.x, y + s.y, s.w, s.h);
  // The bag below the money lines.
  c.fill(x + 4, y + 182, w - 8, 1, kBronzeDark);
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 4; ++column) cellRecess(c, x + 9 + 33 * column, y + 185 + 33 * row, 32, 32);
}

void recess(cCanvas& c, int x, int y, int w, int h);
void arrowGlyph(cCanvas& c, float cx, float cy, float size, bool up, cColour colour);

// A slate panel with its bronze frame and a caption bar of that height, as the inventory's.
void itemPanel(cCanvas& c, int x, int y, int w, int h, int caption) {
  c.set(x, y, w, h, kSlate);
  for (int j = 0; j < h; j += 8)
    for (int i = (j / 8) % 2 * 4; i < w; i += 8) c.fill(x + i, y + j, 1, 1, kSlate.shade(1.15f));
  c.frame(x, y, w, h, 1, kBronzeDark);
  c.frame(x + 1, y + 1, w - 2, h - 2, 2, kBronze);
  c.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
  c.verticalGradient(x + 4, y + 3, w - 8, caption, kCaptionRed.shade(1.3f), kCaptionRed.shade(0.75f));
  c.fill(x + 4, y + 3 + caption, w - 8, 1, kBronzeDark);
}

void closeMark(cCanvas& c, int x, int y) {
  roundButton(c, x, y, 16, 16, kCaptionRed.shade(1.2f));
  c.line(x + 5.0f, y + 5.0f, x + 11.0f, y + 11.0f, 1.8f, kWhite);
  c.line(x + 11.0f, y + 5.0f, x + 5.0f, y + 11.0f, 1.8f, kWhite);
}

void helpMark(cCanvas& c, int x, int y) {
  roundButton(c, x, y, 16, 16, {60, 90, 160, 255});
  c.text(x + 4, y + 13, "?", 12, kWhite, true);
}

// A round bronze button with an arrow pointing left or right.
void sideArrow(cCanvas& c, int x, int y, bool right) {
  roundButton(c, x, y, 16, 16, kBronze.shade(0.8f));
  const float cx = x + 8.0f, cy = y + 8.0f, d = right ? 3.5f : -3.5f;
  c.polygon({{cx - d, cy - 4.5f}, {cx + d, cy}, {cx - d, cy + 4.5f}}, kGold);
}

// The bank: a vault panel with the page arrows at (95, 4) and (112, 4), the close mark at (269, 4) and
// the 8 x 8 recesses a page's cells sit in.
void bankWindow(cCanvas& c, int x, int y, int w, int h) {
  itemPanel(c, x, y, w, h, 16);
  sideArrow(c, x + 95, y + 4, false);
  sideArrow(c, x + 112, y + 4, true);
  closeMark(c, x + 269, y + 4);
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      const int cx = x + static_cast<int>(column * 33.3f + 12), cy = y + static_cast<int>(row * 33.3f + 24);
      cellRecess(c, cx, cy, 32, 32);
    }
}

// The loot window: a small chest-brown panel, the close mark at (102, 4) and the 3 x 3 recesses.
void lootWindow(cCanvas& c, int x, int y, int w, int h) {
  itemPanel(c, x, y, w, h, 17);
  closeMark(c, x + 102, y + 4);
  c.fill(x + 6, y + 23, w - 12, 1, kGold.withAlpha(160));
  for (int i = 0; i < 9; ++i) cellRecess(c, x + i % 3 * 33 + 9, y + i / 3 * 33 + 26, 32, 32);
}

// The crafting window: help and close at (189, 7) and (206, 7), the kind arrows at (17, 31) and (35, 31)
// beside the title, the recipe list's recess, the scroll arrows at (17, 312) and (35, 312), the forget
// plate (a red cross) at (147, 314) and the craft plate (a hammer) at (186, 314).
void craftWindow(cCanvas& c, int x, int y, int w, int h) {
  itemPanel(c, x, y, w, h, 22);
  helpMark(c, x + 189, y + 6);
  closeMark(c, x + 206, y + 6);
  sideArrow(c, x + 17, y + 31, false);
  sideArrow(c, x + 35, y + 31, true);
  recess(c, x + 52, y + 31, 80, 16);
  recess(c, x + 16, y + 62, 197, 247);
  roundButton(c, x + 17, y + 312, 16, 16, kBronze.shade(0.8f));
  arrowGlyph(c, x + 25.0f, y + 320.0f, 5.0f, true, kGold);
  roundButton(c, x + 35, y + 312, 16, 16, kBronze.shade(0.8f));
  arrowGlyph(c, x + 43.0f, y + 320.0f, 5.0f, false, kGold);
  c.fill(x + 147, y + 314, 21, 21, kCaptionRed.shade(1.1f));
  c.bevel(x + 147, y + 314, 21, 21, kCaptionRed.shade(1.7f), kBronzeDark);
  c.line(x + 152.0f, y + 319.0f, x + 163.0f, y + 330.0f, 2.2f, kWhite);
  c.line(x + 163.0f, y + 319.0f, x + 152.0f, y + 330.0f, 2.2f, kWhite);
  c.fill(x + 186, y + 314, 21, 21, kBronze);
  c.bevel(x + 186, y + 314, 21, 21, kBronzeLight, kBronzeDark);
  c.line(x + 190.0f, y + 331.0f, x + 200.0f, y + 321.0f, 2.4f, {110, 70, 30, 255});
  c.fill(x + 196, y + 316, 9, 6, kSilver);
}

// A slate panel framed in bronze, its dotted texture and, with a title, the red title bar.
void slatePanel(cCanvas& c, int x, int y, int w, int h, bool titleBar) {
  c.set(x, y, w, h, kSlate);
  for (int j = 0; j < h; j += 8)
    for (int i = (j / 8) % 2 * 4; i < w; i += 8) c.fill(x + i, y + j, 1, 1, kSlate.shade(1.15f));
  c.frame(x, y, w, h, 1, kBronzeDark);
  c.frame(x + 1, y + 1, w - 2, h - 2, 2, kBronze);
  c.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
  if (!titleBar) return;
  c.verticalGradient(x + 4, y + 4, w - 8, 17, kCaptionRed.shade(1.3f), kCaptionRed.shade(0.75f));
  c.fill(x + 4, y + 21, w - 8, 1, kBronzeDark);
}

// The shop: a slate panel with the close mark at (210, 10) and 6 x 10 stock recesses at the cells' places.
void shopFrame(cCanvas& c, int x, int y, int w, int h) {
  slatePanel(c, x, y, w, h, false);
  c.verticalGradient(x + 4, y + 8, w - 8, 18, kBronze.shade(0.8f), kBronze.shade(0.45f));
  c.text(x + 14, y + 22, "Dükkan", 12, kWhite, true);
  closeMark(c, x + 210, y + 10);
  for (int p = 0; p < 60; ++p)
    cellRecess(c, x + p % 6 * 33 + 16, y + static_cast<int>(p / 6 * 33.5f) + 31, 32, 32);
}

// The tab strip: three tabs of 55 x 16 from x 7, 76 and 143 with their names; the tab in front is lit.
Painter shopTabStrip(int front) {
  return [=](cCanvas& c, int x, int y, int, int) {
    constexpr int kTabX[3] = {7, 76, 143};
    constexpr const char* kNames[3] = {"Silah", "Zırh", "Diğer"};
    for (int t = 0; t < 3; ++t) {
      const bool lit = t == front;
      const cColour top = lit ? kBronzeLight : kSlate.shade(1.4f), bottom = lit ? kBronze : kSlate;
      c.verticalGradient(x + kTabX[t] - 5, y + (lit ? 2 : 5), 55, lit ? 18 : 15, top, bottom);
      c.frame(x + kTabX[t] - 5, y + (lit ? 2 : 5), 55, lit ? 18 : 15, 1, kBronzeDark);
      c.text(x + kTabX[t] + 6, y + 16, kNames[t], 10, lit ? kWhite : kSilver, lit);
    }
  };
}

// The trade: the title bar, my six and the partner's six recesses, the money lines' fields with the down
// and up marks, and at its bottom the accept button and the partner's waiting plate.
void acceptButton(cCanvas& c, int x, int y, bool accepted) {
  const cColour base = accepted ? cColour{40, 130, 60, 255} : cColour{150, 110, 40, 255};
  c.verticalGradient(x + 6, y + 8, 118, 34, base.shade(1.35f), base.shade(0.7f));
  c.frame(x + 6, y + 8, 118, 34, 1, kBronzeDark);
  c.text(x + 24, y + 30, accepted ? "Kabul edildi" : "Kabul et", 12, kWhite, true);
}

void partnerPlate(cCanvas& c, int x, int y, bool accepted) {
  const cColour base = accepted ? cColour{40, 130, 60, 255} : cColour{70, 70, 80, 255};
  c.verticalGradient(x + 6, y + 8, 78, 34, base.shade(1.3f), base.shade(0.7f));
  c.frame(x + 6, y + 8, 78, 34, 1, kBronzeDark);
  c.text(x + 14, y + 30, accepted ? "Kabul" : "Bekliyor", 10, kWhite, true);
}

void tradeFrame(cCanvas& c, int x, int y, int w, int h) {
  slatePanel(c, x, y, w, h, true);
  closeMark(c, x + 219, y + 6);
  for (int i = 0; i < 6; ++i) {
    cellRecess(c, x + i % 3 * 34 + 16, y + i / 3 * 34 + 27, 32, 32);
    cellRecess(c, x + i % 3 * 34 + 128, y + i / 3 * 34 + 27, 32, 32);
  }
  c.fill(x + 120, y + 24, 1, 118, kBronzeDark);
  roundButton(c, x + 17, y + 117, 16, 16, {60, 90, 160, 255});
  c.text(x + 22, y + 129, "-", 12, kWhite, true);
  roundButton(c, x + 34, y + 117, 16, 16, {60, 90, 160, 255});
  c.text(x + 38, y + 129, "+", 12, kWhite, true);
  acceptButton(c, x, y + 143, false);
  partnerPlate(c, x + 130, y + 143, false);
}

void tradeAccepted(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kSlate);
  acceptButton(c, x, y, true);
}

void tradePartnerAccepted(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kSlate);
  partnerPlate(c, x, y, true);
}

// The cooldown label: white with softened corners, so the label's red colour shows over the cell.
void cooldownLabel(cCanvas& c, int x, int y, int w, int h) {
  c.fill(x + 1, y, w - 2, h, kWhite);
  c.fill(x, y + 1, w, h - 2, kWhite);
}

// ---- the chat and the help book

// A dark recess: the night colour with a shadowed top and left and a lit lower edge.
void recess(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kNight);
  c.fill(x, y, w, 1, kBronzeDark);
  c.fill(x, y, 1, h, kBronzeDark);
  c.fill(x + 1, y + 1, w - 1, 1, kNight.shade(0.5f));
  c.fill(x, y + h - 1, w, 1, kBronze.shade(0.8f));
  c.fill(x + w - 1, y, 1, h, kBronze.shade(0.8f));
}

// The sides of a chat panel: the slate with its weave between bronze bands on the left and right.
void chatPanel(cCanvas& c, int x, int y, int w, int h, bool top, bool bottom) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int dLeft = i, dRight = w - 1 - i, dTop = top ? j : 1000, dBottom = bottom ? h - 1 - j : 1000;
      const int d = std::min(std::min(dLeft, dRight), std::min(dTop, dBottom));
      const bool lit = d == dLeft || d == dTop;
      cColour colour = (i + j) % 8 == 0 ? kSlate.shade(1.12f) : kSlate;
      if (d == 0)
        colour = kBronzeDark;
      else if (d < 3)
        colour = lit ? kBronze.shade(1.15f) : kBronze.shade(0.8f);
      else if (d == 3)
        colour = lit ? kBronzeLight : kBronzeDark.shade(1.4f);
      c.set(x + i, y + j, 1, 1, colour);
    }
}

// A small bronze plate of a frame button.
void buttonPlate(cCanvas& c, int x, int y, int w, int h) {
  c.fill(x, y, w, h, kBronzeDark);
  c.verticalGradient(x + 1, y + 1, w - 2, h - 2, kBronze.shade(1.2f), kBronze.shade(0.7f));
  c.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
}

void arrowGlyph(cCanvas& c, float cx, float cy, float size, bool up, cColour colour) {
  const float s = up ? -1.0f : 1.0f;
  c.polygon(
      {{cx - size, cy - s * size * 0.6f}, {cx + size, cy - s * size * 0.6f}, {cx, cy + s * size * 0.7f}},
      colour);
}

// The chat frame: caption bar, the buttons the frame's hotspots lie over (contacts, help, filter, shrink,
// grow), the place of the two switches, and the pane's recess running to the bottom, however tall the frame
// is shown.
void chatFrame(cCanvas& c, int x, int y, int w, int h) {
  chatPanel(c, x, y, w, h, true, false);
  c.verticalGradient(x + 4, y + 4, 104, 26, kCaptionRed.shade(1.3f), kCaptionRed.shade(0.75f));
  c.fill(x + 4, y + 30, 104, 1, kBronzeDark);
  // The switches' sockets.
  c.set(x + 110, y + 1, 62, 43, kNight.shade(1.3f));
  c.frame(x + 110, y + 1, 62, 43, 1, kBronzeDark);
  // Contacts: two heads and shoulders.
  buttonPlate(c, x + 174, y + 6, 58, 22);
  for (int person = 0; person < 2; ++person) {
    const float px = x + 190.0f + 13.0f * person, py = y + 12.0f;
    c.disc(px, py, 3.2f, kSilver);
    c.polygon({{px - 6, py + 13}, {px - 4.5f, py + 5}, {px + 4.5f, py + 5}, {px + 6, py + 13}}, kSilver);
  }
  c.text(x + 218, y + 23, "B", 10, kGold, true);
  // Help, filter, shrink, grow.
  const int buttons[4] = {236, 254, 271, 289};
  for (int b : buttons) buttonPlate(c, x + b, y + 6, 16, 16);
  c.text(x + 240, y + 19, "?", 11, kGold, true);
  c.polygon({{x + 257.0f, y + 9.5f},
             {x + 267.0f, y + 9.5f},
             {x + 263.0f, y + 15.0f},
             {x + 263.0f, y + 19.5f},
             {x + 261.0f, y + 19.5f},
             {x + 261.0f, y + 15.0f}},
            kGold);
  arrowGlyph(c, x + 279.0f, y + 14.0f, 4.5f, false, kGold);
  arrowGlyph(c, x + 297.0f, y + 14.0f, 4.5f, true, kGold);
  recess(c, x + 16, y + 48, w - 32, h - 48);
}

// The bottom strip: the input line's recess, the typing light's socket, the scroll buttons.
void chatStrip(cCanvas& c, int x, int y, int w, int h) {
  chatPanel(c, x, y, w, h, false, true);
  // The strip's top five rows lie over the frame's bottom: clear between the side bands, so the pane's last
  // row shows through.
  c.set(x + 4, y, w - 8, 5, {0, 0, 0, 0});
  c.fill(x + 4, y + 5, w - 8, 1, kBronzeLight);
  c.fill(x + 4, y + 6, w - 8, 1, kBronzeDark);
  recess(c, x + 12, y + 18, 262, 20);
  c.disc(x + 294.0f, y + 30.0f, 15.0f, kBronzeDark);
  c.disc(x + 294.0f, y + 30.0f, 13.0f, kNight);
  c.ring(x + 294.0f, y + 30.0f, 10.0f, 11.5f, kBronze.shade(0.8f));
  buttonPlate(c, x + 15, y + 42, 16, 16);
  arrowGlyph(c, x + 23.0f, y + 50.0f, 4.5f, true, kGold);
  buttonPlate(c, x + 32, y + 42, 16, 16);
  arrowGlyph(c, x + 40.0f, y + 50.0f, 4.5f, false, kGold);
  buttonPlate(c, x + 50, y + 42, 16, 16);
  arrowGlyph(c, x + 58.0f, y + 49.0f, 4.5f, false, kGold);
  c.fill(x + 53, y + 54, 10, 2, kGold);
}

// The typing light: a lamp in the strip's socket that glows while the input line has the keyboard.
void typingLight(cCanvas& c, int x, int y, int w, int h) {
  const float cx = x + w / 2.0f, cy = y + h / 2.0f;
  for (int glow = 4; glow >= 1; --glow)
    c.disc(cx, cy, 8.0f + 2.5f * glow, cColour{120, 230, 110, uint8_t(28 * (5 - glow))});
  c.disc(cx, cy, 8.0f, {90, 210, 90, 255});
  c.disc(cx - 2.0f, cy - 2.5f, 3.5f, {220, 255, 210, 230});
}

// New lines below: a gold arrow with a bar.
void newLinesMarker(cCanvas& c, int x, int y, int w, int h) {
  c.disc(x + w / 2.0f, y + h / 2.0f, 7.5f, kCaptionRed.shade(1.2f).withAlpha(220));
  arrowGlyph(c, x + w / 2.0f, y + h / 2.0f - 1.0f, 4.5f, false, kGold.shade(1.2f));
  c.fill(x + 5, y + h - 4, w - 10, 2, kGold.shade(1.2f));
}

void filterPopup(cCanvas& c, int x, int y, int w, int h) {
  chatPanel(c, x, y, w, h, true, true);
  for (int i = 0; i < 7; ++i) c.fill(x + 6, y + 32 * i + 45, w - 12, 1, kBronzeDark.shade(1.3f));
}

// A channel toggle: a bronze socket holding a green gem (on) or a dark one crossed in red (off).
Painter filterToggle(bool on) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    const float cx = x + w / 2.0f, cy = y + h / 2.0f;
    c.disc(cx, cy, 13.0f, kBronzeDark);
    c.disc(cx, cy, 11.5f, kBronze);
    c.disc(cx, cy, 9.0f, kNight);
    if (on) {
      c.disc(cx, cy, 7.0f, {50, 170, 70, 255});
      c.disc(cx - 2.0f, cy - 2.5f, 2.8f, {200, 255, 200, 220});
    } else {
      c.disc(cx, cy, 7.0f, {60, 40, 40, 255});
      c.line(cx - 4.0f, cy - 4.0f, cx + 4.0f, cy + 4.0f, 2.0f, kCaptionRed.shade(1.6f));
      c.line(cx + 4.0f, cy - 4.0f, cx - 4.0f, cy + 4.0f, 2.0f, kCaptionRed.shade(1.6f));
    }
  };
}

// The blocking switches: coins for trade, a banner for invitations, struck through in red when blocked.
Painter blockingSwitch(bool trade, bool allowed) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    c.fill(x, y, w, h, kBronzeDark);
    c.verticalGradient(x + 1, y + 1, w - 2, h - 2, kSlate.shade(1.4f), kSlate.shade(0.8f));
    c.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
    const float cx = x + w / 2.0f, cy = y + h / 2.0f;
    if (trade) {
      for (int coin = 0; coin < 3; ++coin) {
        c.disc(cx - 3.0f + coin * 3.0f, cy + 6.0f - coin * 5.0f, 6.0f, kBronzeDark);
        c.disc(cx - 3.0f + coin * 3.0f, cy + 6.0f - coin * 5.0f, 5.0f, kGold);
      }
    } else {
      c.fill(x + 8, y + 7, 2, h - 14, kSilver);
      c.polygon({{x + 10.0f, y + 8.0f}, {x + w - 6.0f, y + 12.0f}, {x + 10.0f, y + 20.0f}},
                {70, 110, 220, 255});
    }
    c.disc(x + w / 2.0f, y + h - 5.0f, 2.5f, allowed ? cColour{80, 220, 90, 255} : kCaptionRed.shade(1.5f));
    if (!allowed) c.line(x + 4.0f, y + h - 9.0f, x + w - 4.0f, y + 6.0f, 2.5f, kCaptionRed.shade(1.6f));
  };
}

// The help book's page arrows, painted pointing down (next) and up (previous): the book turns them a quarter
// turn, to the right and to the left.
Painter pageArrow(bool next) {
  return [=](cCanvas& c, int x, int y, int w, int h) {
    c.disc(x + w / 2.0f, y + h / 2.0f, w / 2.0f, kBronzeDark);
    c.disc(x + w / 2.0f, y + h / 2.0f, w / 2.0f - 1.0f, kBronze.shade(0.9f));
    arrowGlyph(c, x + w / 2.0f, y + h / 2.0f, 4.0f, !next, kGold.shade(1.2f));
  };
}

// The contacts window: a panel with the close button, the three columns' heads and their recess.
void contactsWindow(cCanvas& c, int x, int y, int w, int h) {
  chatPanel(c, x, y, w, h, true, true);
  c.fill(x + 192, y + 4, 16, 16, kCaptionRed);
  c.bevel(x + 192, y + 4, 16, 16, kCaptionRed.shade(1.6f), kBronzeDark);
  c.line(x + 196.0f, y + 8.0f, x + 204.0f, y + 16.0f, 1.8f, kWhite);
  c.line(x + 204.0f, y + 8.0f, x + 196.0f, y + 16.0f, 1.8f, kWhite);
  c.text(x + 24, y + 16, "İsim", 9, kGold, true);
  c.text(x + 102, y + 16, "Sv.", 9, kGold, true);
  c.text(x + 124, y + 16, "Bölge", 9, kGold, true);
  recess(c, x + 14, y + 21, w - 28, h - 29);
}

// The tab strip above the contacts window, with the friends tab or the ban list's tab in front.
Painter contactTabs(bool friendsInFront) {
  return [=](cCanvas& c, int x, int y, int, int h) {
    const struct {
      int left;
      const char* label;
      bool front;
    } tabs[2] = {{8, "Arkadaşlar", friendsInFront}, {77, "Yasaklılar", !friendsInFront}};
    for (const auto& tab : tabs) {
      const int top = tab.front ? 0 : 3;
      const cColour face = tab.front ? kSlate.shade(1.5f) : kSlate.shade(0.9f);
      c.fill(x + tab.left, y + top, 55, h - top, kBronzeDark);
      c.verticalGradient(x + tab.left + 1, y + top + 1, 53, h - top - 1, face, kSlate);
      c.fill(x + tab.left + 1, y + top + 1, 53, 1, tab.front ? kBronzeLight : kBronze.shade(0.7f));
      const int width = cCanvas::textWidth(tab.label, 9, tab.front);
      c.text(x + tab.left + (55 - width) / 2, y + h - 6, tab.label, 9,
             tab.front ? kGold : kSilver.shade(0.8f), tab.front);
    }
  };
}

std::vector<cSkinPiece> skinPieces() {
  std::vector<cSkinPiece> pieces = {
      // Framed panels (16 x 16 tiles), the caption bar and the close box.
      {"panel top-left", eAtlas::kFirst, 16, 576, 16, 16, gridTile(0, 0)},
      {"panel top edge", eAtlas::kFirst, 32, 576, 16, 16, gridTile(1, 0)},
      {"panel top-right", eAtlas::kFirst, 48, 576, 16, 16, gridTile(2, 0)},
      {"panel left edge", eAtlas::kFirst, 16, 592, 16, 16, gridTile(0, 1)},
      {"panel inside", eAtlas::kFirst, 32, 592, 16, 16, gridTile(1, 1)},
      {"panel right edge", eAtlas::kFirst, 48, 592, 16, 16, gridTile(2, 1)},
      {"panel bottom-left", eAtlas::kFirst, 16, 608, 16, 16, gridTile(0, 2)},
      {"panel bottom edge", eAtlas::kFirst, 32, 608, 16, 16, gridTile(1, 2)},
      {"panel bottom-right", eAtlas::kFirst, 48, 608, 16, 16, gridTile(2, 2)},
      {"caption start", eAtlas::kFirst, 128, 576, 16, 16, captionTile(eCaption::kStart)},
      {"caption bar", eAtlas::kFirst, 144, 576, 16, 16, captionTile(eCaption::kBar)},
      {"caption end", eAtlas::kFirst, 160, 576, 16, 16, captionTile(eCaption::kEnd)},
      {"close box", eAtlas::kFirst, 128, 592, 32, 16, closeBox},
      // The tooltip's frame.
      {"tooltip top-left", eAtlas::kFirst, 192, 736, 16, 16, tooltipTile(0, 0)},
      {"tooltip top edge", eAtlas::kFirst, 208, 736, 16, 16, tooltipTile(1, 0)},
      {"tooltip top-right", eAtlas::kFirst, 224, 736, 16, 16, tooltipTile(2, 0)},
      {"tooltip left edge", eAtlas::kFirst, 192, 752, 16, 16, tooltipTile(0, 1)},
      {"tooltip inside", eAtlas::kFirst, 208, 752, 16, 16, tooltipTile(1, 1)},
      {"tooltip right edge", eAtlas::kFirst, 224, 752, 16, 16, tooltipTile(2, 1)},
      {"tooltip bottom-left", eAtlas::kFirst, 192, 768, 16, 16, tooltipTile(0, 2)},
      {"tooltip bottom edge", eAtlas::kFirst, 208, 768, 16, 16, tooltipTile(1, 2)},
      {"tooltip bottom-right", eAtlas::kFirst, 224, 768, 16, 16, tooltipTile(2, 2)},
      // Controls.
      {"edit field", eAtlas::kFirst, 192, 672, 32, 16, textField},
      {"OK button", eAtlas::kFirst, 64, 704, 16, 16, okButton},
      choicePiece("male chosen", 0, 720, eEmblem::kMale, true),
      choicePiece("male", 48, 720, eEmblem::kMale, false),
      choicePiece("female chosen", 0, 768, eEmblem::kFemale, true),
      choicePiece("female", 48, 768, eEmblem::kFemale, false),
      choicePiece("warrior chosen", 96, 768, eEmblem::kWarrior, true),
      choicePiece("warrior", 144, 768, eEmblem::kWarrior, false),
      choicePiece("mage chosen", 0, 816, eEmblem::kMage, true),
      choicePiece("mage", 48, 816, eEmblem::kMage, false),
      choicePiece("healer chosen", 96, 816, eEmblem::kHealer, true),
      choicePiece("healer", 144, 816, eEmblem::kHealer, false),
      {"arrow previous", eAtlas::kFirst, 96, 752, 16, 16,
       [](cCanvas& c, int x, int y, int w, int h) { arrowButton(c, x, y, w, h, false); }},
      {"arrow next", eAtlas::kFirst, 112, 752, 16, 16,
       [](cCanvas& c, int x, int y, int w, int h) { arrowButton(c, x, y, w, h, true); }},
      {"Cancel button", eAtlas::kFirst, 80, 704, 16, 16, cancelButton},
      {"offline message icon", eAtlas::kFirst, 468, 224, 16, 16, envelope},
      // The loading screen.
      {"loading label", eAtlas::kFirst, 0, 952, 100, 16, loadingLabel},
      {"loading bar", eAtlas::kFirst, 5, 972, 274, 17, loadingBar},
      {"loading bar frame", eAtlas::kFirst, 0, 988, 320, 34, loadingBarFrame},
      {"slider groove", eAtlas::kFirst, 400, 600, 64, 2, sliderGroove},
      // Portraits.
      {"portrait of the player", eAtlas::kSecond, 0, 0, 166, 111,
       portraitFrame({{16, 29, 138}, {16, 47, 138}, {16, 65, 138}})},
      {"portrait of a player", eAtlas::kSecond, 0, 112, 168, 74, portraitFrame({{16, 27, 59}, {95, 27, 59}})},
      {"portrait of a creature", eAtlas::kSecond, 0, 554, 168, 59, portraitFrame({{16, 27, 138}})},
      {"energy bar", eAtlas::kSecond, 153, 189, 2, 8, barFill({200, 36, 30, 255})},
      {"might bar", eAtlas::kSecond, 156, 189, 2, 8, barFill({40, 90, 210, 255})},
      {"experience bar", eAtlas::kSecond, 159, 189, 2, 8, barFill({214, 180, 40, 255})},
      {"long bar frame", eAtlas::kSecond, 168, 39, 143, 11, barFrame},
      {"short bar frame", eAtlas::kSecond, 169, 51, 62, 11, barFrame},
      {"selection mark", eAtlas::kSecond, 168, 67, 97, 36, selectionMark({200, 200, 210, 255})},
      {"friendly selection mark", eAtlas::kSecond, 168, 104, 97, 36, selectionMark({70, 200, 90, 255})},
      {"target mark", eAtlas::kSecond, 170, 140, 97, 36, selectionMark({230, 50, 40, 255})},
      {"no class", eAtlas::kSecond, 75, 282, 38, 17, noClassPlate},
      {"group leader", eAtlas::kSecond, 177, 189, 9, 9, leaderMark},
      {"first team", eAtlas::kSecond, 170, 189, 7, 9, teamFlag({60, 110, 220, 255})},
      {"second team", eAtlas::kSecond, 163, 189, 7, 9, teamFlag({210, 50, 40, 255})},
  };
  for (int i = 0; i < 10; ++i)
    pieces.push_back({"class icon", eAtlas::kSecond, 192 + 24 * i, 6, 23, 31, classIcon(i)});
  for (int rank = 1; rank <= 24; ++rank) {
    const int column = (rank - 1) % 4, row = (rank - 1) / 4;
    pieces.push_back({"rank", eAtlas::kSecond, 3 + 37 * column, 187 + 16 * row, 36, 16, rankIcon(rank)});
  }
  // Its top row is shared with the last rank's bottom row.
  pieces.push_back({"top rank", eAtlas::kSecond, 114, 282, 36, 16, topRank});
  // The item windows: the inventory's frame, the cooldown label and one icon per item look, 32 x 32 by
  // icon index (0-271 sixteen to a row from the top left, 272-447 twenty-two to a row from (320, 768)).
  pieces.push_back({"inventory frame", eAtlas::kSecond, 242, 177, 150, 395, inventoryFrame});
  pieces.push_back({"cooldown label", eAtlas::kFirst, 480, 480, 32, 32, cooldownLabel});
  pieces.push_back({"shop frame", eAtlas::kSecond, 538, 0, 232, 374, shopFrame});
  for (int tab = 0; tab < 3; ++tab)
    pieces.push_back({tab == 0   ? "shop tab strip 0"
                      : tab == 1 ? "shop tab strip 1"
                                 : "shop tab strip 2",
                      eAtlas::kSecond, 598,
                      tab == 0   ? 727
                      : tab == 1 ? 751
                                 : 773,
                      200, 20, shopTabStrip(tab)});
  pieces.push_back({"trade frame", eAtlas::kSecond, 0, 304, 240, 196, tradeFrame});
  pieces.push_back({"trade accepted", eAtlas::kSecond, 0, 503, 130, 50, tradeAccepted});
  pieces.push_back({"trade partner accepted", eAtlas::kSecond, 130, 503, 90, 50, tradePartnerAccepted});
  pieces.push_back({"bank window", eAtlas::kSecond, 233, 720, 300, 300, bankWindow});
  pieces.push_back({"loot window", eAtlas::kSecond, 235, 580, 120, 134, lootWindow});
  pieces.push_back({"craft window", eAtlas::kSecond, 542, 375, 225, 347, craftWindow});
  for (const auto& [index, look] : itemdata::iconSheet()) {
    const int x = index < 272 ? index % 16 * 32 : (index - 272) % 22 * 32 + 320;
    const int y = index < 272 ? index / 16 * 32 : (index - 272) / 22 * 32 + 768;
    pieces.push_back(
        {"item icon", eAtlas::kFirst, x, y, 32, 32,
         [look = look](cCanvas& c, int px, int py, int, int) { itemdata::paintIcon(c, px, py, look); }});
  }
  // The chat and the help book.
  for (const cSkinPiece& piece : std::vector<cSkinPiece>{
           {"chat frame", eAtlas::kFirst, 709, 7, 314, 537, chatFrame},
           {"chat strip", eAtlas::kFirst, 709, 695, 314, 63, chatStrip},
           {"chat typing light", eAtlas::kFirst, 520, 9, 40, 46, typingLight},
           {"chat new lines", eAtlas::kFirst, 537, 57, 18, 16, newLinesMarker},
           {"chat filter popup", eAtlas::kFirst, 629, 10, 79, 250, filterPopup},
           {"trade allowed", eAtlas::kFirst, 584, 267, 30, 41, blockingSwitch(true, true)},
           {"invitations allowed", eAtlas::kFirst, 614, 267, 30, 41, blockingSwitch(false, true)},
           {"trade blocked", eAtlas::kFirst, 647, 267, 30, 41, blockingSwitch(true, false)},
           {"invitations blocked", eAtlas::kFirst, 677, 267, 30, 41, blockingSwitch(false, false)},
           {"help previous arrow", eAtlas::kFirst, 160, 688, 15, 15, pageArrow(false)},
           {"help next arrow", eAtlas::kFirst, 176, 688, 15, 15, pageArrow(true)},
           {"contacts window", eAtlas::kSecond, 802, 698, 215, 319, contactsWindow},
           {"friends tab in front", eAtlas::kSecond, 392, 675, 142, 20, contactTabs(true)},
           {"banned tab in front", eAtlas::kSecond, 392, 696, 142, 20, contactTabs(false)},
       })
    pieces.push_back(piece);
  static const char* const kToggleNames[2][7] = {
      {"chat filter off 0", "chat filter off 1", "chat filter off 2", "chat filter off 3",
       "chat filter off 4", "chat filter off 5", "chat filter off 6"},
      {"chat filter on 0", "chat filter on 1", "chat filter on 2", "chat filter on 3", "chat filter on 4",
       "chat filter on 5", "chat filter on 6"}};
  for (int channel = 0; channel < 7; ++channel)
    for (const bool on : {true, false})
      pieces.push_back({kToggleNames[on][channel], eAtlas::kFirst, on ? 564 : 596, 32 * channel + 36, 30, 29,
                        filterToggle(on)});

  // The character windows. The empty slot shares its last 4 rows with the panel's top-left tile (it paints
  // the 28 above them); the apply buttons lie inside the character sheet, the lit one beside the points
  // highlight, so they come after them. The commit buttons cover icon cells 14, 15, 30 and 31, the cooldown
  // overlay is icon cell 255. The skills' icons take the lower grid's cells 272-287, 294-308 and 322-336.
  const std::vector<cSkinPiece> character = {
      {"quickbar handle", eAtlas::kFirst, 224, 592, 32, 32, paintQuickBarHandle},
      {"help button", eAtlas::kFirst, 96, 736, 16, 16, paintHelpButton},
      {"quickbar slot", eAtlas::kFirst, 96, 576, 32, 32, paintQuickBarSlot},
      {"empty slot", eAtlas::kFirst, 0, 548, 32, 32, paintEmptySlot},
      {"cooldown overlay", eAtlas::kFirst, 480, 480, 32, 32, paintCooldownOverlay},
      {"scroll up", eAtlas::kFirst, 160, 688, 16, 16, paintScrollUp},
      {"scroll down", eAtlas::kFirst, 176, 688, 16, 16, paintScrollDown},
      {"commit button", eAtlas::kFirst, 473, 9, 30, 31, paintCommitButton},
      {"commit button lit", eAtlas::kFirst, 505, 9, 30, 31, paintCommitButtonLit},
      {"character sheet", eAtlas::kSecond, 770, 3, 250, 580, paintCharacterSheet},
      {"points highlight", eAtlas::kSecond, 770, 583, 96, 107, paintPointsHighlight},
      {"apply button", eAtlas::kSecond, 862, 472, 156, 107, paintApplyButton},
      {"apply button lit", eAtlas::kSecond, 862, 583, 156, 107, paintApplyButtonLit},
      {"quest window", eAtlas::kSecond, 0, 615, 230, 409, paintQuestWindow},
      {"skill window", eAtlas::kSecond, 399, 46, 130, 274, paintSkillWindow},
      {"skill window crest", eAtlas::kSecond, 287, 53, 106, 110, paintSkillCrest},
      {"free points highlight", eAtlas::kSecond, 153, 203, 86, 96, paintFreePointsHighlight},
  };
  pieces.insert(pieces.end(), character.begin(), character.end());
  // The game loop's display.
  static const char* const kWindowButtonNames[] = {"character window button", "bag window button",
                                                   "skills window button",    "crafting window button",
                                                   "map window button",       "quests window button"};
  for (int k = 0; k < 6; ++k)
    pieces.push_back(
        {kWindowButtonNames[k], eAtlas::kFirst, 16 + 32 * k, 640, 32, 32,
         [k](cCanvas& c, int x, int y, int w, int h) { paintHudWindowButton(c, x, y, w, h, k); }});
  pieces.push_back({"camera lock button", eAtlas::kFirst, 320, 626, 26, 22, paintCameraLockButton});
  pieces.push_back({"help window button", eAtlas::kFirst, 292, 626, 26, 22, paintHelpToggleButton});
  pieces.push_back({"minimap frame", eAtlas::kSecond, 603, 799, 196, 204, paintMiniMapFrame});
  for (const cSampleSkill& skill : sampleSkills()) {
    const int cell = skill.mIcon - 272;
    pieces.push_back({"skill icon", eAtlas::kFirst, cell % 22 * 32 + 320, cell / 22 * 32 + 768, 32, 32,
                      [&skill](cCanvas& c, int x, int y, int, int) { paintSkillIcon(c, x, y, skill); }});
  }
  return pieces;
}

}  // namespace

std::vector<cSkinPieceSpot> interfaceSkinSpots() {
  std::vector<cSkinPieceSpot> spots;
  for (const cSkinPiece& piece : skinPieces())
    spots.push_back({piece.name, static_cast<int>(piece.atlas), piece.x, piece.y, piece.w, piece.h});
  return spots;
}

void addInterfaceSkin(cDataSet& data) {
  cRgbaImage atlases[2] = {cRgbaImage(1024, 1024), cRgbaImage(1024, 1024)};
  cCanvas canvases[2] = {cCanvas(atlases[0]), cCanvas(atlases[1])};
  for (const cSkinPiece& piece : skinPieces())
    piece.paint(canvases[static_cast<int>(piece.atlas)], piece.x, piece.y, piece.w, piece.h);
  data.writeFile("ui\\userinterface.dds",
                 imagewriters::encodeDds(atlases[0], imagewriters::DdsFormat::A8R8G8B8));
  data.writeFile("ui\\userinterface2.dds",
                 imagewriters::encodeDds(atlases[1], imagewriters::DdsFormat::A8R8G8B8));
}
