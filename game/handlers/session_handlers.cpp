/*
 * Answers the session commands that end the run or start play. A refusal looks its reason up in a
 * table and shows it in a dialog whose OK ends the run, while a kick ends it at once. World entry
 * first lets net_enterworld read the body, then switches to the game loop. Each of these three
 * returns the bytes it used, which the dispatcher needs because they get no size.
 */
#include "game/handlers/session_handlers.h"

#include "core/little_endian.h"
#include "core/platform.h"
#include "core/text.h"
#include "game/handlers/world_handlers.h"
#include "game/module_switch.h"
#include "game/modules/module_startup.h"
#include "platform/window/message_box.h"

namespace {

// The position is the index sent by the server, 0 to 12, so entries must not be reordered.
const char* const kRefusalReasons[] = {
    "kullanıcı isminiz ya da şifreniz onaylanmadı.",
    "hesabınız bloklanmış.",
    "aynı hesapla başka bir kullanıcı bağlı.",
    "yazılımın bu sürümü çok eski. Lütfen güncelleyerek tekrar deneyiniz.",
    "sunucu dolu! (Vemra üyeler beklemeden girebilir.)",
    "sunucu dolu. (Vemra üyeler beklemeden girebilir.)",
    "giriş sorgulaması yapılamadı.",
    "bu karakter yasaklanmış.",
    "tanımsız bir hata oluştu. Lütfen tekrar deneyiniz.",
    "sunucu yalnızca Vemra üyeler içindir. Başka sunucu deneyin.",
    "girişe geçici olarak kapalı.",
    "karakteriniz kaydediliyor. Az sonra tekrar deneyin.",
    "sunucu kapasitesi tamamen dolu! (Vemra + Standart) Başka sunucu deneyiniz.",
};
// Must keep pointing at the undefined-error text when the table changes.
constexpr uint32_t kUnknownErrorReason = 8;

const wchar_t* const kKickText = L"Bu sürüm, sunucu tarafından reddedildi. Güncelleştirilmesi gerekebilir.";

}  // namespace

// The index is unsigned, so one comparison covers every bad value: 13 gives the text of entry 8.
std::wstring refusalReason(uint32_t index) {
  constexpr uint32_t count = sizeof kRefusalReasons / sizeof kRefusalReasons[0];
  return toWide(kRefusalReasons[index < count ? index : kUnknownErrorReason]);
}

void okfunc_quitengine(cWindow*, int) {
  cThisPlatform::log(kLogInfo, "Closing because of okfunc_quitengine.");
  switchGameModule(nullptr);
}

// Reads 4 bytes unchecked, so the caller must have that many ready.
uint32_t net_refuse(const uint8_t* body) {
  const uint32_t index = readU32(body);
  kModuleStartup.showMessage(true, okfunc_quitengine, 0, nullptr, 0, L"Bağlantınız kesildi çünkü %ls",
                             refusalReason(index).c_str());
  return 4;
}

uint32_t net_kick(const uint8_t*) {
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"%ls", kKickText);
  cThisPlatform::log(kLogInfo, "Closing because of DI_SCMD_KICK.");
  // The switch to none ends the main loop before the dialog is ever drawn, so the player reads the reason
  // in a box of its own.
  MessageBoxW(nullptr, kKickText, L"Hata", MB_ICONERROR);
  switchGameModule(nullptr);
  return 0;
}

uint32_t net_enterworldandplay(const uint8_t* body) {
  // Runs before the switch, so the world data is handled before the game loop is asked for.
  const uint32_t size = net_enterworld(body);
  switchGameModule("gameloop");
  return size;
}

void net_ping(const uint8_t*, uint32_t, uint32_t) {}
