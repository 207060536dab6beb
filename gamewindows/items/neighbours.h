// What the item windows ask of the game windows beside them (the chat with its channel lines, input channel
// and sending, the character sheet): one function each.
#pragma once

#include <cstdint>
#include <string>

// Chat channel 8 (information) or 9 (alert).
inline constexpr int kChatInformation = 8;
inline constexpr int kChatAlert = 9;

// A line for the player on a chat channel (cChat::addMessage).
void itemMessage(int channel, const std::wstring& text);
// The chat input's current channel (cChat's mCurrentChannel).
int chatInputChannel();
// A chat text of length bytes on the channel (cChat::send).
void sendChatText(const uint8_t* text, uint32_t length, int channel);
// The character sheet built with the inventory, and refreshed with the money lines (cCharacterWindow).
void createCharacterSheet();
void refreshCharacterSheet();
