// The chat and the help book beside the item windows; until the character sheet stands it has nothing to
// build.
#include "gamewindows/items/neighbours.h"

#include "core/text.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/chat/chat.h"

void itemMessage(int channel, const std::wstring& text) { kChat.addMessage(toNarrow(text), channel); }

int chatInputChannel() { return kChat.mCurrentChannel; }

void sendChatText(const uint8_t* text, uint32_t length, int channel) {
  kChat.send(reinterpret_cast<const char*>(text), length, channel);
}

void openHelpBook(const char* name) { kHelpWindow.openBook(name); }

void createCharacterSheet() {}

void refreshCharacterSheet() {}
