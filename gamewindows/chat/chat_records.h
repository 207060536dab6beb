// The chat's records: the channels, a chat line as the wire and the chat carry it, the item link that stands
// in a line's text, and the contact of the friend and ban lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gamewindows/items/item_records.h"

// Channel numbers as the wire carries them.
enum ChatChannel : int32_t {
  CHAT_REGION = 0,
  CHAT_GUILD = 1,
  CHAT_CLAN = 2,
  CHAT_GROUP = 3,
  CHAT_SAY = 4,
  CHAT_ROLEPLAY = 5,
  CHAT_WHISPER = 6,
  CHAT_WHISPER_BY_NAME = 7,
  CHAT_SYSTEM = 8,
  CHAT_ALERT = 9,
};
inline constexpr int kChatChannelCount = 10;

// The two lists of 'cgcl' and of the contacts window.
enum ContactList : int32_t { CONTACTS_FRIENDS = 0, CONTACTS_BANNED = 1 };

// The change a 'ctfr' asks for.
enum ContactChange : int32_t {
  CONTACT_ADD_FRIEND = 0,
  CONTACT_ADD_BANNED = 1,
  CONTACT_REMOVE_FRIEND = 2,
  CONTACT_REMOVE_BANNED = 3,
};

struct cChatChannel {
  int32_t mFilterBit = 0;
  uint32_t mColour = 0;
  // At the head of the input line; empty for the channels nobody types on.
  std::wstring mPrefix;
  // The letter that selects it ("/x "), 0 for none.
  char mLetter = 0;
};

// One chat line: the body of 'retc' and 'cfdc' and what showMessage shows. mText holds the line's n bytes;
// the shown text ends at their first NUL, and an item link's bytes may follow the name's colon.
struct cChatMessage {
  // A line of the program's own or from the server keeps at most this many bytes.
  static constexpr size_t kMaxText = 511;

  int32_t mChannel = 0;
  // The sender on 'retc' (0 without one), the whisper target on 'cfdc'.
  int32_t mCharacterId = 0;
  std::string mText;
};

// The 24 bytes of an item link (the item database's cItemLink) that stand in a chat text right after the
// sender's "name:", as text.
std::string linkBytes(const cItemLink& link);
// A link when at least 24 bytes are there and the first four are the marker.
bool readMarkedLink(const char* bytes, size_t available, cItemLink& link);

// A friend or banned character, kept as 'cgcl' sends it (48 bytes).
struct cContact {
  static constexpr size_t kSize = 48;
  static constexpr size_t kNameSize = 32;

  // The name up to its NUL, never past the field.
  std::string name() const;

  int32_t mId = 0;
  // The character's type code; 0 while it is offline.
  int32_t mTypeCode = 0;
  int32_t mLevel = 0;
  int32_t mZone = 0;
  char mName[kNameSize] = {};
};
