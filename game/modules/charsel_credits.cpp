// The credits of the character selection: sections, each with its title and team, then its roles with the
// names under them; a "." line is a spacer that is not drawn.
#include "game/modules/module_charsel.h"

namespace {

using K = eCreditsLine;

constexpr const wchar_t* kTeam = L"Zenthara istemci ekibi";

// A section: its title, then its roles.
struct cSection {
  const wchar_t* title;
  std::vector<const wchar_t*> roles;
};

const cSection kSections[] = {
    {L"ZENTHARA", {L"Proje Yönetimi", L"Tasarım ve Belirtim"}},
    {L"OYUN İSTEMCİSİ",
     {L"Oyun Mantığı ve Modüller", L"Ağ ve Protokol", L"Sahne ve Grafik", L"Kullanıcı Arayüzü",
      L"Ses ve Müzik", L"Eşyalar ve Karakter Pencereleri", L"Sohbet ve Arkadaşlar"}},
    {L"ÖRNEK DÜNYA",
     {L"Eminönü ve Mısır Çarşısı", L"Karakterler ve Canlandırma", L"Dokular ve Işık Haritaları",
      L"Müzik ve Ortam Sesleri"}},
    {L"ARAÇLAR", {L"Veri Üreteci", L"Deneme Sunucusu", L"Başlatıcı"}},
    {L"DENEME VE KALİTE", {L"Birim ve Uçtan Uca Denemeler", L"Piksel Denemeleri", L"Hız Ölçümleri"}},
    {L"TEŞEKKÜRLER", {L"Sabırla oynayan herkese"}},
};

std::vector<cCreditsLine> makeLines() {
  std::vector<cCreditsLine> lines;
  const auto spacer = [&lines](int count) {
    for (int i = 0; i < count; ++i) lines.push_back({K::kSpacer, L"."});
  };
  for (const cSection& section : kSections) {
    lines.push_back({K::kSection, section.title});
    lines.push_back({K::kTeam, kTeam});
    spacer(1);
    for (const wchar_t* role : section.roles) {
      lines.push_back({K::kRole, role});
      lines.push_back({K::kName, kTeam});
      spacer(1);
    }
    spacer(3);
  }
  return lines;
}

}  // namespace

const std::vector<cCreditsLine>& creditsLines() {
  static const std::vector<cCreditsLine> lines = makeLines();
  return lines;
}

uint32_t creditsColour(eCreditsLine kind) {
  switch (kind) {
    case K::kSection: return 0xFF22DD22;
    case K::kTeam: return 0xFFFFFF11;
    case K::kRole: return 0xFFFF77AA;
    case K::kName: return 0xFFFFFFFF;
    case K::kSpacer: return 0x00000000;
  }
  return 0xFFFFFFFF;
}
