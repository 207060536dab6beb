// What the chat makes of a line's text before it shows it, and the names it reads back from shown lines:
// pure functions over Windows-1254 text.
#pragma once

#include <cstdint>
#include <string>

#include "gamewindows/chat/chat_records.h"

// A line shaped for the pane.
struct cShapedLine {
  std::string mText;
  // The name before the first ':' (empty without one, and on channel 8).
  std::string mSender;
  bool mHasLink = false;
  cItemLink mLink;
};

// The text a line shows: its bytes up to the first NUL.
std::string shownText(const std::string& bytes);

// Channel 8 lines stand as they are; on the other channels "name:rest" becomes "[name]:rest"
// ("[name:<<<]:rest" for the echo of an own whisper, channel 6 without a sender), and a rest that is an item
// link shows the item's names in brackets (the raw text when the item database does not know the class).
cShapedLine shapeChatLine(int32_t channel, int32_t characterId, const std::string& bytes);

// The sender a left click whispers to: the bracketed name before the first ':', or without a ':' the text
// before the first space; false when there is neither.
bool whisperNameOfLine(const std::string& text, std::string& name);

// The name of the name menu: from position 1 up to the first ':' or ']' (a colour mark-up that ends in '}'
// in front of the name skipped), or without a ':' the text before the first space; false without either.
bool menuNameOfLine(const std::string& text, std::string& name);
