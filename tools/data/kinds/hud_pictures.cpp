// The game loop's display: its pieces of the interface atlases (six window buttons with their hot-key letter
// and a symbol, the camera-lock padlock, the help question mark, the minimap's bronze frame), the minimap's
// view cone "ui\eye.dds" (128 x 128) and the nine help pages "ui\Help_<key>.dds" (1024 x 1024, the page in
// the top-left 942 x 660).
#include "hud_pictures.h"

#include <cmath>
#include <string>

#include "data_kinds.h"
#include "data_set.h"
#include "help_pictures.h"
#include "painter.h"

namespace {

using imagewriters::cRgbaImage;
using imagewriters::DdsFormat;

constexpr float kPi = 3.14159265f;
constexpr cColour kBronze{156, 114, 56, 255};
constexpr cColour kBronzeLight{224, 186, 112, 255};
constexpr cColour kBronzeDark{64, 44, 20, 255};
constexpr cColour kSlate{38, 41, 50, 236};
constexpr cColour kParchment{222, 206, 160, 255};
constexpr cColour kInk{52, 38, 24, 255};
constexpr cColour kWhite{255, 255, 255, 255};
constexpr cColour kClear{0, 0, 0, 0};

// A square bronze-rimmed button on slate.
void buttonFace(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kClear);
  c.fill(x + 1, y + 1, w - 2, h - 2, kSlate);
  c.frame(x + 1, y + 1, w - 2, h - 2, 2, kBronze);
  c.bevel(x + 1, y + 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
}

// Each window button: its symbol, then its key letter in the bottom-right corner.
void symbol(cCanvas& c, int k, float x, float y) {
  const cColour ink = kParchment;
  switch (k) {
    case 0:  // character: a head and shoulders
      c.disc(x + 16, y + 11, 4.5f, ink);
      c.polygon({{x + 7, y + 27}, {x + 10, y + 18}, {x + 22, y + 18}, {x + 25, y + 27}}, ink);
      break;
    case 1:  // bag: a sack with a tie
      c.disc(x + 16, y + 19, 7.5f, ink);
      c.fill(static_cast<int>(x) + 13, static_cast<int>(y) + 7, 6, 5, ink);
      c.line(x + 12, y + 11, x + 20, y + 11, 1.5f, kBronzeDark);
      break;
    case 2:  // skills: a star
      for (int i = 0; i < 5; ++i) {
        const float a = -kPi / 2 + 2 * kPi * static_cast<float>(i) / 5;
        c.line(x + 16, y + 16, x + 16 + 10 * std::cos(a), y + 16 + 10 * std::sin(a), 2.5f, ink);
      }
      break;
    case 3:  // crafting: a hammer
      c.line(x + 9, y + 24, x + 20, y + 13, 2.5f, kBronzeLight);
      c.line(x + 15, y + 8, x + 25, y + 18, 5.0f, ink);
      break;
    case 4:  // map: a folded sheet
      c.polygon({{x + 7, y + 9},
                 {x + 13, y + 7},
                 {x + 19, y + 9},
                 {x + 25, y + 7},
                 {x + 25, y + 23},
                 {x + 19, y + 25},
                 {x + 13, y + 23},
                 {x + 7, y + 25}},
                ink);
      c.line(x + 13, y + 7, x + 13, y + 23, 1.0f, kBronzeDark);
      c.line(x + 19, y + 9, x + 19, y + 25, 1.0f, kBronzeDark);
      break;
    default:  // quests: an exclamation mark
      c.fill(static_cast<int>(x) + 14, static_cast<int>(y) + 7, 4, 12, ink);
      c.disc(x + 16, y + 23, 2.2f, ink);
      break;
  }
}

const char kButtonKeys[] = "KCYUHG";

void windowButton(cCanvas& c, int x, int y, int w, int h, int k) {
  buttonFace(c, x, y, w, h);
  symbol(c, k, static_cast<float>(x), static_cast<float>(y));
  c.text(x + w - 10, y + h - 3, std::string(1, kButtonKeys[k]), 9, kWhite, true);
}

// ---- the minimap frame: bronze ring round the map window, a title strip with the two hot spots

void miniMapFrame(cCanvas& c, int x, int y, int w, int h) {
  c.set(x, y, w, h, kClear);
  c.fill(x + 4, y + 4, w - 8, h - 8, kSlate);
  c.frame(x + 4, y + 4, w - 8, h - 8, 3, kBronze);
  c.bevel(x + 4, y + 4, w - 8, h - 8, kBronzeLight, kBronzeDark);
  // The title strip and its two buttons at (154, 9) and (172, 9).
  c.fill(x + 10, y + 8, w - 20, 18, kBronzeDark.withAlpha(230));
  c.text(x + 16, y + 21, "Harita", 11, kBronzeLight, true);
  c.disc(x + 162, y + 17, 7.0f, kBronze);
  c.text(x + 159, y + 21, "?", 10, kWhite, true);
  c.disc(x + 180, y + 17, 7.0f, {128, 30, 32, 245});
  c.line(x + 177, y + 14, x + 183, y + 20, 1.5f, kWhite);
  c.line(x + 183, y + 14, x + 177, y + 20, 1.5f, kWhite);
  // The map window (22, 32, 160, 159) with a parchment bed under it, and the clock's plate below.
  c.fill(x + 20, y + 30, 164, 163, kBronzeDark);
  c.fill(x + 22, y + 32, 160, 159, kParchment);
  c.fill(x + 20, y + 171, 110, 22, kParchment.shade(0.9f));
  c.frame(x + 20, y + 171, 110, 22, 1, kBronze);
}

// ---- the camera lock (a padlock) and the help window (a question mark), 26 x 22

void cameraLock(cCanvas& c, int x, int y, int w, int h) {
  buttonFace(c, x, y, w, h);
  c.ring(static_cast<float>(x) + 13, static_cast<float>(y) + 9, 3.0f, 5.0f, kParchment);
  c.fill(x + 7, y + 9, 12, 9, kParchment);
  c.disc(static_cast<float>(x) + 13, static_cast<float>(y) + 13, 1.5f, kInk);
}

void helpMark(cCanvas& c, int x, int y, int w, int h) {
  buttonFace(c, x, y, w, h);
  c.text(x + 9, y + 17, "?", 14, kParchment, true);
}

// ---- the view cone: a pale wedge opening upwards from the centre

cRgbaImage viewCone() {
  cRgbaImage image(128, 128);
  cCanvas c(image);
  c.set(0, 0, 128, 128, kClear);
  c.polygon({{64, 64}, {30, 8}, {98, 8}}, {255, 255, 230, 110});
  c.line(64, 64, 30, 8, 1.5f, {255, 255, 255, 200});
  c.line(64, 64, 98, 8, 1.5f, {255, 255, 255, 200});
  return image;
}

// ---- the help pages: a parchment page with its title, a few lines of text and the page's picture

struct cHelpPage {
  const char* key;
  const char* title;
  const char* lines[4];
};
const cHelpPage kHelpPages[] = {
    {"CharacterSelection",
     "Yeni Karakter",
     {"Karakter seçim ekranında bir karakter seç ve BAŞLAT'a bas.",
      "Yeni karakter için YENİ KARAKTER düğmesine bas.",
      "Adın 4 ile 16 harf arasında olmalı, yalnız harflerden.", "İlk harfi büyük, kalanı küçük yazılır."}},
    {"Userinterface",
     "Arabirim",
     {"Alttaki düğmeler pencereleri açar: K, C, Y, U, H, G.", "Sağ altta harita, sol altta sohbet durur.",
      "F1 bu yardımı, F4 kamera kilidini açıp kapar.", ""}},
    {"Movement",
     "Hareket",
     {"Yere sol tıkla: karakterin oraya yürür.", "Shift basılıyken tıklarsan yürür, koşmaz.",
      "A ve D kamerayı döndürür, W ve S eğer.", "Sayı takımındaki + ve - yakınlaştırır."}},
    {"Battle",
     "Savaş",
     {"Bir düşmana sağ tıkla: saldırırsın.", "Tab en yakın düşmanı seçer.",
      "Boşluk tuşu seçili düşmana saldırır.", ""}},
    {"Trade",
     "Alış Veriş",
     {"Bir oyuncuya sağ tıklayıp alışveriş iste.", "Eşyaları alışveriş penceresine sürükle.", "", ""}},
    {"Bank", "Banka", {"Bankacıyla konuşup bankanı aç.", "Eşyalarını banka gözlerine sürükle.", "", ""}},
    {"Quest", "Görev", {"Sarı işaretli kişiler görev verir.", "G tuşu görev listesini açar.", "", ""}},
    {"Clan",
     "Klan",
     {"Klanına katılanlarla ortak sohbet kanalın olur.", "Klan parası klanın işleri içindir.", "", ""}},
    {"Chat",
     "Mesajlaşma",
     {"Enter sohbet satırını açar.", "Backspace grup kanalını seçer.",
      "Sohbetteki bir ada tıkla: fısılda ya da gruba çağır.", ""}},
};

cRgbaImage helpPage(const cHelpPage& page, int index) {
  cRgbaImage image(1024, 1024);
  cCanvas c(image);
  c.set(0, 0, 1024, 1024, {0, 0, 0, 255});
  c.verticalGradient(0, 0, 942, 660, kParchment, kParchment.shade(0.85f));
  c.frame(0, 0, 942, 660, 6, kBronze);
  c.text(40, 70, page.title, 40, kInk, true);
  c.fill(40, 84, 862, 3, kBronze);
  for (int i = 0; i < 4; ++i)
    if (page.lines[i][0]) c.text(60, 130 + 40 * i, page.lines[i], 24, kInk);
  // The page's picture in a bronze frame below its text, clear of the tabs that cover the page's last rows.
  c.fill(36, 292, 870, 338, kBronzeDark);
  c.frame(37, 293, 868, 336, 2, kBronze);
  paintHelpIllustration(c, index, 40, 296, 862, 330);
  return image;
}

}  // namespace

void paintHudWindowButton(cCanvas& c, int x, int y, int w, int h, int k) { windowButton(c, x, y, w, h, k); }
void paintCameraLockButton(cCanvas& c, int x, int y, int w, int h) { cameraLock(c, x, y, w, h); }
void paintHelpToggleButton(cCanvas& c, int x, int y, int w, int h) { helpMark(c, x, y, w, h); }
void paintMiniMapFrame(cCanvas& c, int x, int y, int w, int h) { miniMapFrame(c, x, y, w, h); }

void addHudPictures(cDataSet& data) {
  data.writeFile("ui\\eye.dds", imagewriters::encodeDds(viewCone(), DdsFormat::A8R8G8B8));
  int index = 0;
  for (const cHelpPage& page : kHelpPages) {
    data.writeFile(std::string("ui\\Help_") + page.key + ".dds",
                   imagewriters::encodeDds(helpPage(page, index++), DdsFormat::A8R8G8B8));
  }
}
