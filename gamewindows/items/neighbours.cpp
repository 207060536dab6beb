// The chat and the character sheet beside the item windows.
#include "gamewindows/items/neighbours.h"

#include "core/text.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/chat/chat.h"

// Passes requests of the item windows straight on to the chat and the character sheet; the only
// work done here is narrowing a message's text and casting the bytes of a chat text.
void itemMessage(int channel, const std::wstring& text) { kChat.addMessage(toNarrow(text), channel); }

int chatInputChannel() { return kChat.mCurrentChannel; }

void sendChatText(const uint8_t* text, uint32_t length, int channel) {
  kChat.send(reinterpret_cast<const char*>(text), length, channel);
}

void createCharacterSheet() { kCharacterWindow.create(); }

void refreshCharacterSheet() { kCharacterWindow.refresh(); }
