// Until the chat, the help book and the character sheet stand: chat lines go to the log and the user
// interface's chat pane in their channel's colour, the input channel is the chat's starting one (say), a
// chat text goes out as the chat sends the plain channels, the help book's request is logged, and the sheet
// has nothing to build.
#include "gamewindows/items/neighbours.h"

#include <algorithm>
#include <vector>

#include "core/little_endian.h"
#include "core/platform.h"
#include "core/text.h"
#include "gamewindows/items/item_commands.h"
#include "net/network_manager.h"
#include "ui/ui_manager.h"

namespace {

constexpr uint32_t kInformationColour = 0xFFFFFF00;
constexpr uint32_t kAlertColour = 0xFFFF0000;
constexpr int kSayChannel = 4;

}  // namespace

void itemMessage(int channel, const std::wstring& text) {
  const uint32_t colour = channel == kChatAlert ? kAlertColour : kInformationColour;
  cThisPlatform::log(colour, "%s", toNarrow(text).c_str());
  kUIManager.log(colour, text);
}

int chatInputChannel() { return kSayChannel; }

void sendChatText(const uint8_t* text, uint32_t length, int channel) {
  std::vector<uint8_t> body(12 + length);
  writeU32(body.data(), static_cast<uint32_t>(channel));
  writeU32(body.data() + 4, 0);
  writeU32(body.data() + 8, length);
  if (length) std::copy(text, text + length, body.begin() + 12);
  sendGameCommand(body.data(), static_cast<uint32_t>(body.size()), item_commands::DI_CCMD_CHAT);
}

void openHelpBook(const char* name) { cThisPlatform::log(kLogNetTrace, "help book '%s'", name); }

void createCharacterSheet() {}

void refreshCharacterSheet() {}
