// The network drain and the command walk: every received message is split into its commands by their size
// rules, and each body goes to its handler through the task queue (or is handled at once).
#include "net/command_dispatcher.h"

#include "core/platform.h"
#include "core/text.h"
#include "core/timer.h"
#include "game/command_table.h"
#include "game/module_switch.h"
#include "game/modules/module_startup.h"
#include "game/world_handlers.h"
#include "graphics/graphics_hardware.h"
#include "net/network_manager.h"
#include "platform/window/message_box.h"

CommandStatistics gCommandFrequency;
CommandStatistics gCommandTotalSize;
CommandStatistics gStatFrequency;
CommandStatistics gStatTotalSize;
uint8_t gStatLoggingActive = 0;
CommandId gLastCommandId = 0;

namespace {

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
constexpr uint32_t kUnknownErrorReason = 8;

const wchar_t* const kKickText = L"Bu sürüm, sunucu tarafından reddedildi. Güncelleştirilmesi gerekebilir.";

}  // namespace

std::string commandName(CommandId id) { return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)}; }

std::wstring refusalReason(uint32_t index) {
  constexpr uint32_t count = sizeof kRefusalReasons / sizeof kRefusalReasons[0];
  return toWide(kRefusalReasons[index < count ? index : kUnknownErrorReason]);
}

void okfunc_quitengine(cWindow*, int) {
  cThisPlatform::log(kLogInfo, "Closing because of okfunc_quitengine.");
  switchGameModule(nullptr);
}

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
  const uint32_t size = net_enterworld(body);
  switchGameModule("gameloop");
  return size;
}

void cNetworkManager::processReceived() {
  if (!kTimer.mFrameReady) return;
  {
    // The lock is recursive: an inline handler's loading pump comes back here. Each message leaves the
    // queue before its walk, so a nested drain never sees it again.
    cScopedLock lock(mReceiveLock);
    while (!mReceiveQueue.empty()) {
      std::unique_ptr<cNetMessage> message = std::move(mReceiveQueue.front());
      mReceiveQueue.pop_front();
      dispatchCommands(*message);
    }
  }
  reportBreak();
}

namespace {

// Hands one command to its handler and returns its body length; a length beyond the available bytes means the
// body would run past its message, which ends the message's walk.
uint64_t dispatchCommand(CommandId id, const uint8_t* body, uint64_t available, uint64_t length) {
  const cServerCommand* command = findServerCommand(id);
  if (command == nullptr) {
    cThisPlatform::log(kLogError, "UNKNOWN NETWORK COMMAND: %s (%d)   LAST WAS : %s", commandName(id).c_str(),
                       int(length), commandName(gLastCommandId).c_str());
    return 0;
  }
  const uint64_t needed = command->mInline ? command->mInlineSize : command->mSizeRule(body, available);
  if (needed > available) {
    cThisPlatform::log(kLogWarning, "%s body runs past the end of its message (%d bytes), rest dropped",
                       commandName(id).c_str(), int(length));
    return needed;
  }
  if (command->mInline) return command->mInline(body);
  kTaskQueue.addTask(command->mHandler, body, uint32_t(needed));
  return needed;
}

}  // namespace

void cNetworkManager::dispatchCommands(cNetMessage& message) {
  const uint8_t* data = message.mData;
  const uint64_t length = message.mLength;
  uint64_t i = 0;
  while (i < length) {
    if (length - i < 4) {
      cThisPlatform::log(kLogWarning, "%u stray bytes after the last command of a message",
                         unsigned(length - i));
      break;
    }
    const CommandId id = readU32(data + i);
    const uint64_t available = length - i - 4;
    const auto key = int32_t(id);
    if (kGraphicsHardware.mDebugTrace)
      cThisPlatform::log(kLogNetTrace, "command message received: %s (%d) freq:%d ttlsz:%d",
                         commandName(id).c_str(), int(length), gCommandFrequency[key],
                         gCommandTotalSize[key]);
    const uint64_t size = dispatchCommand(id, data + i + 4, available, length);
    // A command that ran past its message is still the last one seen.
    gLastCommandId = id;
    if (size > available) break;
    gCommandFrequency[key] += 1;
    gCommandTotalSize[key] += int32_t(size);
    if (gStatLoggingActive) {
      gStatFrequency[key] += 1;
      gStatTotalSize[key] += int32_t(size);
    }
    i += 4 + size;
  }
  message.mState = cNetMessage::kDispatched;
}
