/*
 * Paints the game's interface art, its windows, buttons, slots and highlights, onto a canvas at a
 * given corner. The public paint functions share one signature and combine the same few helpers
 * for panels, recesses, sockets and round buttons, all drawn from one palette. Later strokes lie
 * over earlier ones, so backgrounds come first and marks last. Most offsets are literal pixels
 * from the corner, so a picture keeps its layout only at the size it was laid out for. Lit and
 * unlit buttons share their geometry, so that swapping them moves nothing.
 */
#include "character_skin.h"

#include <cmath>
#include <string>

#include "painter.h"

namespace {

using imagewriters::cRgbaImage;

// Slate, caption red and night have an alpha below 255 and so are slightly see-through; a helper
// that needs a solid colour sets the alpha itself.
constexpr cColour kSlate{38, 41, 50, 236};
constexpr cColour kBronze{156, 114, 56, 255};
constexpr cColour kBronzeLight{224, 186, 112, 255};
constexpr cColour kBronzeDark{64, 44, 20, 255};
constexpr cColour kCaptionRed{128, 30, 32, 245};
constexpr cColour kNight{14, 15, 20, 225};
constexpr cColour kGold{238, 196, 72, 255};
constexpr cColour kParchment{222, 206, 160, 255};
constexpr cColour kWhite{255, 255, 255, 255};
constexpr cColour kClear{0, 0, 0, 0};
constexpr cColour kShadow{0, 0, 0, 120};

// A framed slate panel: dark outer line, bronze band lit from the top left, a light inner line.
void panel(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kSlate);
  // Every second row of dots starts 4 pixels further right, which staggers the weave. The frames
  // come afterwards and cover the dots along the edge.
  for (int j = 0; j < h; j += 8)
    for (int i = (j / 8) % 2 * 4; i < w; i += 8) c.fill(x + i, y + j, 1, 1, kSlate.shade(1.15f));  // weave
  c.frame(x, y, w, h, 1, kBronzeDark);
  // The border takes 4 pixels on each side: the outer line at 0, the band at 1 and 2, the inner
  // line at 3.
  c.frame(x + 1, y + 1, w - 2, h - 2, 2, kBronze);
  c.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
  c.frame(x + 3, y + 3, w - 6, h - 6, 1, kBronzeDark.shade(1.4f));
  for (int corner = 0; corner < 4; ++corner) {
    // The low bit of corner picks left or right and the next one top or bottom, so 2 is the bottom
    // left. The studs' highlights sit up and left, like the light on the band.
    const float cx = corner % 2 ? x + w - 6.5f : x + 6.5f, cy = corner / 2 ? y + h - 6.5f : y + 6.5f;
    c.disc(cx, cy, 2.6f, kBronzeDark);
    c.disc(cx - 0.4f, cy - 0.4f, 1.8f, kBronzeLight);
  }
}

// A dark recess for text.
void inset(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kNight);
  c.fill(x, y, w, 1, kBronzeDark);
  c.fill(x, y, 1, h, kBronzeDark);
  // Dark above and light below, the reverse of a panel's edge, makes the area look sunken.
  c.fill(x, y + h - 1, w, 1, kBronze.shade(0.9f));
  c.fill(x + w - 1, y, 1, h, kBronze.shade(0.9f));
}

// Paints beyond its rectangle: the dark line lies on row y + h and the rounded end reaches h / 2
// past the right edge. On the sheet that ends at about x + 211, just short of the help button.
void captionBar(cCanvas& c, int x, int y, int w, int h) {
  c.verticalGradient(x, y, w, h, kCaptionRed.shade(1.3f), kCaptionRed.shade(0.75f));
  c.fill(x, y + h, w, 1, kBronzeDark);
  c.disc(x + w - 0.5f, y + h / 2.0f, h / 2.0f, kCaptionRed.shade(0.9f));
}

// A light plate under a caption drawn in black.
void captionPlate(cCanvas& c, int x, int y, int w, int h) {
  c.verticalGradient(x, y, w, h, kParchment.shade(1.08f), kParchment.shade(0.82f));
  c.frame(x, y, w, h, 1, kBronzeDark);
  c.fill(x + 1, y + 1, w - 2, 1, kWhite.withAlpha(120));
}

// The body is 1 pixel smaller than the dark disc, which leaves a rim, and the pale spot up and
// left gives the gloss.
void roundButton(cCanvas& c, float cx, float cy, float r, cColour colour) {
  c.disc(cx, cy, r, kBronzeDark);
  c.disc(cx, cy, r - 1.0f, colour);
  c.disc(cx - r * 0.2f, cy - r * 0.3f, r * 0.45f, colour.shade(1.35f).withAlpha(110));
}

// A 16 x 16 button with a mark: '?', 'x', '-' or '+'.
void markButton(cCanvas& c, int x, int y, char mark) {
  const float cx = x + 8.0f, cy = y + 8.0f;
  roundButton(c, cx, cy, 7.5f, mark == 'x' ? kCaptionRed.shade(1.2f) : kBronze.shade(0.85f));
  switch (mark) {
    case 'x':
      c.line(cx - 3, cy - 3, cx + 3, cy + 3, 1.8f, kWhite);
      c.line(cx + 3, cy - 3, cx - 3, cy + 3, 1.8f, kWhite);
      break;
    case '-': c.line(cx - 3.5f, cy, cx + 3.5f, cy, 2.0f, kWhite); break;
    case '+':
      c.line(cx - 3.5f, cy, cx + 3.5f, cy, 2.0f, kWhite);
      c.line(cx, cy - 3.5f, cx, cy + 3.5f, 2.0f, kWhite);
      break;
    // Any other mark is drawn as a question mark, centred by its measured width.
    default: {
      const int width = cCanvas::textWidth("?", 11, true);
      c.text(x + (16 - width) / 2, y + 12, "?", 11, kWhite, true);
    }
  }
}

void arrowButton(cCanvas& c, int x, int y, bool up) {
  // The slate's own alpha is replaced, since this button must be solid.
  roundButton(c, x + 8.0f, y + 8.0f, 7.5f, kSlate.shade(1.6f).withAlpha(255));
  const float cx = x + 8.0f, cy = y + 8.0f;
  if (up)
    c.polygon({{cx, cy - 3.5f}, {cx + 4, cy + 2.5f}, {cx - 4, cy + 2.5f}}, kGold);
  else
    c.polygon({{cx - 4, cy - 2.5f}, {cx + 4, cy - 2.5f}, {cx, cy + 3.5f}}, kGold);
}

// Takes two rows, y and y + 1, so whatever follows should start at y + 2 or below.
void divider(cCanvas& c, int x, int y, int w) {
  c.fill(x, y, w, 1, kBronzeDark);
  c.fill(x, y + 1, w, 1, kBronze.shade(0.9f));
}

// A socket for a 32 x 32 icon.
void socket(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kNight.shade(0.8f).withAlpha(240));
  c.frame(x, y, w, h, 1, kBronzeDark);
  c.frame(x + 1, y + 1, w - 2, h - 2, 1, kBronze.shade(0.8f));
  // The shadow goes directly under the two frame lines, so the icon's place looks set back.
  c.fill(x + 2, y + 2, w - 4, 1, kShadow);
}

// ---- the character sheet

struct cRowButtons {
  int base;  // y of the first line's buttons
  int count;
};

// The whole sheet is 250 x 580 with literal offsets, and lit changes nothing but the seal in the
// lower right. applyRegion relies on that to cut its picture from the same drawing.
void drawSheet(cCanvas& c, int x, int y, bool lit) {
  panel(c, x, y, 250, 580);
  captionBar(c, x + 5, y + 5, 196, 22);
  markButton(c, x + 211, y + 7, '?');
  markButton(c, x + 228, y + 7, 'x');
  inset(c, x + 6, y + 35, 238, 22);
  // The sections: character, statistics, weapon and spell enchantments, resistances, crafts.
  for (int line : {126, 231, 355, 448}) divider(c, x + 6, y + line, 238);
  // Each band starts 3 or 4 pixels below its divider, clear of the divider's two rows.
  for (int header : {130, 235, 358, 451})
    c.fill(x + 6, y + header, 238, 18, kBronze.shade(0.45f).withAlpha(120));
  c.fill(x + 120, y + 150, 1, 75, kBronze.shade(0.6f));
  c.fill(x + 120, y + 255, 1, 92, kBronze.shade(0.6f));
  c.fill(x + 120, y + 470, 1, 75, kBronze.shade(0.6f));
  // The lower and raise buttons of each point row, and the pools' plates.
  for (const cRowButtons& group : {cRowButtons{379, 5}, cRowButtons{470, 6}})
    for (int r = 0; r < group.count; ++r) {
      // Three rows go in the left column, the rest 121 pixels to the right. In the first group r =
      // 4 lands at x + 121 and y + 379 + 22 = y + 401.
      const int bx = x + r / 3 * 121, by = y + r % 3 * 22 + group.base;
      markButton(c, bx + 11, by, '-');
      markButton(c, bx + 29, by, '+');
    }
  // Under the third line's buttons.
  inset(c, x + 6, y + 440, 80, 15);
  // The third row's buttons start at 470 + 44 = 514 and are 16 high, so this plate begins one
  // pixel below them.
  inset(c, x + 6, y + 531, 80, 15);
  // The apply seal in the lower right.
  const float cx = x + 228.0f, cy = y + 556.0f;
  // The halo is painted from the widest disc inward, from radius 23 with alpha 18 to radius 18
  // with alpha 108, so it grows stronger toward the seal.
  if (lit) {
    for (int glow = 6; glow >= 1; --glow)
      c.disc(cx, cy, 17.0f + glow, cColour{120, 255, 120, 0}.withAlpha(uint8_t(18 * (7 - glow))));
    roundButton(c, cx, cy, 17.0f, {40, 170, 60, 255});
    c.ring(cx, cy, 15.0f, 16.5f, kGold);
  } else {
    roundButton(c, cx, cy, 17.0f, {70, 78, 70, 255});
    c.ring(cx, cy, 15.0f, 16.5f, kBronze.shade(0.8f));
  }
  const cColour mark = lit ? kWhite : cColour{150, 160, 150, 255};
  c.line(cx - 8, cy + 1, cx - 2, cy + 7, 3.0f, mark);
  c.line(cx - 2, cy + 7, cx + 9, cy - 7, 3.0f, mark);
}

// The region of the sheet under the apply window, from a sheet painted apart.
void applyRegion(cCanvas& c, int x, int y, int w, int h, bool lit) {
  // Painting the full sheet and copying a part makes the button match the sheet beneath it pixel
  // for pixel; a change to drawSheet reaches both. The part starts at (92, 469), so w may be at
  // most 158 and h at most 111.
  cRgbaImage sheet(250, 580);
  cCanvas apart(sheet);
  drawSheet(apart, 0, 0, lit);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const uint8_t* p = sheet.pixel(static_cast<uint32_t>(92 + i), static_cast<uint32_t>(469 + j));
      c.set(x + i, y + j, 1, 1, {p[0], p[1], p[2], p[3]});
    }
}

// A golden glow ring along a rounded rectangle, everything else clear.
void glowFrame(cCanvas& c, int x, int y, int w, int h, int fx, int fy, int fw, int fh) {
  // fx and fy count from x and y. The area is cleared first, then five outlines grow outward by a
  // pixel each: alpha 230 on the rectangle itself, then 160, 120, 80 and 40.
  c.set(x, y, w, h, kClear);
  for (int spread = 4; spread >= 0; --spread)
    c.frame(x + fx - spread, y + fy - spread, fw + 2 * spread, fh + 2 * spread, 1,
            kGold.withAlpha(static_cast<uint8_t>(spread == 0 ? 230 : 40 * (5 - spread))));
}

// ---- the skill window

const char* const kTierNumerals[] = {"I", "II", "III", "IV", "V"};

}  // namespace

void paintQuickBarHandle(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kClear);
  c.fill(x + 6, y + 2, w - 12, h - 4, kBronze.shade(0.7f));
  c.bevel(x + 6, y + 2, w - 12, h - 4, kBronzeLight, kBronzeDark);
  // Each ridge is a dark row with a light one below it. The last ends at y + 24 whatever h is, so
  // the plate stays whole around them only from h = 27 on.
  for (int ridge = 0; ridge < 5; ++ridge) {
    c.fill(x + 10, y + 7 + ridge * 4, w - 20, 1, kBronzeDark);
    c.fill(x + 10, y + 8 + ridge * 4, w - 20, 1, kBronzeLight.withAlpha(180));
  }
}

// The size is ignored: the mark buttons are always 16 x 16.
void paintHelpButton(cCanvas& c, int x, int y, int, int) { markButton(c, x, y, '?'); }

void paintQuickBarSlot(cCanvas& c, int x, int y, int w, int h) { socket(c, x, y, w, h); }

// The height is left unnamed because only the first 28 rows may be written, whatever size is asked
// for.
void paintEmptySlot(cCanvas& c, int x, int y, int w, int) {
  // A faint shade over the socket; the 4 rows under these belong to the panel's top-left tile.
  c.set(x, y, w, 28, kClear);
  c.fill(x + 3, y + 3, w - 6, 25, {0, 0, 0, 50});
}

void paintCooldownOverlay(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kWhite);
  c.frame(x, y, w, h, 1, kWhite.withAlpha(160));
}

void paintScrollUp(cCanvas& c, int x, int y, int, int) { arrowButton(c, x, y, true); }
void paintScrollDown(cCanvas& c, int x, int y, int, int) { arrowButton(c, x, y, false); }

void paintCommitButton(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kClear);
  roundButton(c, x + w / 2.0f, y + h / 2.0f, 13.5f, {70, 78, 70, 255});
  // The tick's points are literal and centre near (15, 15.5), while the disc follows w and h; the
  // two line up at a size of about 30 x 31.
  c.line(x + 8.0f, y + 16.0f, x + 13.0f, y + 21.0f, 2.4f, {150, 160, 150, 255});
  c.line(x + 13.0f, y + 21.0f, x + 22.0f, y + 10.0f, 2.4f, {150, 160, 150, 255});
}

void paintCommitButtonLit(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kClear);
  // The halo reaches 1.5 pixels past the button and must come first, or it would tint the button
  // too.
  c.disc(x + w / 2.0f, y + h / 2.0f, 15.0f, cColour{120, 255, 120, 90});
  roundButton(c, x + w / 2.0f, y + h / 2.0f, 13.5f, {40, 170, 60, 255});
  c.ring(x + w / 2.0f, y + h / 2.0f, 12.0f, 13.5f, kGold);
  c.line(x + 8.0f, y + 16.0f, x + 13.0f, y + 21.0f, 2.4f, kWhite);
  c.line(x + 13.0f, y + 21.0f, x + 22.0f, y + 10.0f, 2.4f, kWhite);
}

void paintCharacterSheet(cCanvas& c, int x, int y, int, int) { drawSheet(c, x, y, false); }
// Both states come from the sheet's own drawing, so w and h choose how much of it is copied and do
// not scale it.
void paintApplyButton(cCanvas& c, int x, int y, int w, int h) { applyRegion(c, x, y, w, h, false); }
void paintApplyButtonLit(cCanvas& c, int x, int y, int w, int h) { applyRegion(c, x, y, w, h, true); }

void paintPointsHighlight(cCanvas& c, int x, int y, int w, int h) {
  // Around the craft rows' buttons and their pool, where points wait to be placed.
  glowFrame(c, x, y, w, h, 8, 2, 84, 100);
}

// Two text recesses, each with its scroll arrows below. The frame and dividers follow w and h, but
// the recesses, 202 wide at x + 14, have even margins only at a width of 230.
void paintQuestWindow(cCanvas& c, int x, int y, int w, int h) {
  panel(c, x, y, w, h);
  captionPlate(c, x + 12, y + 6, 120, 19);
  markButton(c, x + 189, y + 7, '?');
  markButton(c, x + 207, y + 7, 'x');
  inset(c, x + 14, y + 30, 202, 94);
  divider(c, x + 8, y + 129, w - 16);
  arrowButton(c, x + 22, y + 137, true);
  arrowButton(c, x + 39, y + 137, false);
  // The delete button: a red plate with a cross.
  c.fill(x + 182, y + 135, 21, 21, kCaptionRed.shade(1.1f));
  c.bevel(x + 182, y + 135, 21, 21, kCaptionRed.shade(1.7f), kBronzeDark);
  // The cross stays 5 pixels inside the plate, clear of its bevel.
  c.line(x + 187.0f, y + 140.0f, x + 198.0f, y + 151.0f, 2.2f, kWhite);
  c.line(x + 198.0f, y + 140.0f, x + 187.0f, y + 151.0f, 2.2f, kWhite);
  divider(c, x + 8, y + 160, w - 16);
  inset(c, x + 14, y + 165, 202, 204);
  arrowButton(c, x + 21, y + 378, true);
  arrowButton(c, x + 39, y + 378, false);
}

void paintSkillWindow(cCanvas& c, int x, int y, int w, int h) {
  panel(c, x, y, w, h);
  captionPlate(c, x + 8, y + 4, 72, 18);
  markButton(c, x + 82, y + 4, '?');
  markButton(c, x + 100, y + 4, 'x');
  for (int tier = 0; tier < 5; ++tier) {
    // Rows lie 33 apart for sockets of 32, leaving a one-pixel gap; the fifth starts at y + 185
    // and ends above the divider at y + 220.
    const int ty = y + 53 + 33 * tier;
    const std::string numeral = kTierNumerals[tier];
    c.text(x + 8 - cCanvas::textWidth(numeral, 8, true) / 2, ty + 20, numeral, 8, kGold, true);
    // The columns start at 15, 47 and 79, so the sockets of a row touch.
    for (int column = 0; column < 3; ++column) socket(c, x + 32 * (column + 1) - 17, ty, 32, 32);
  }
  divider(c, x + 6, y + 220, w - 12);
  inset(c, x + 30, y + 225, 76, 17);
  markButton(c, x + 48, y + 243, '-');
  markButton(c, x + 67, y + 243, '+');
  socket(c, x + 88, y + 241, 30, 31);
}

void paintSkillCrest(cCanvas& c, int x, int y, int w, int h) {
  // A gold rule under the caption with a star at its end, clear over the caption and the skills.
  c.set(x, y, w, h, kClear);
  c.fill(x + 2, y + 26, w - 12, 1, kGold.withAlpha(200));
  c.fill(x + 2, y + 27, w - 12, 1, kBronzeDark.withAlpha(200));
  cCanvas::Points star;
  const float cx = x + w - 8.0f, cy = y + 27.0f;
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, beginning straight up, alternate between radius 5 and 2 and so
    // make a five-pointed star.
    const float angle = -1.5708f + i * 0.6283f, radius = i % 2 ? 2.0f : 5.0f;
    star.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
  c.polygon(star, kGold);
}

void paintFreePointsHighlight(cCanvas& c, int x, int y, int w, int h) {
  // Around the points left and the lower and raise buttons (the window's (28, 222) to (86, 262)).
  glowFrame(c, x, y, w, h, 28, 47, 56, 40);
}
