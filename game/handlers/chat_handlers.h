// The chat's server commands: a chat line ('retc'), a stored message ('rofr') and a contact list ('cgcl'),
// their bodies read by pure functions. Task handlers run on the main thread from the task queue with a copy
// of the body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamewindows/chat/chat_records.h"

class cBodyReader;

void net_chat(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_incomingmessage(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_contactlist(const uint8_t* body, uint32_t size, uint32_t sequence);

struct cContactListBody {
  int32_t mKind = 0;
  std::vector<cContact> mContacts;
};

struct cStoredMessage {
  uint32_t mSenderId = 0;
  std::string mText;
};

// Channel, sender, length n and the text: the text is the bytes the body holds of the n (n counts only as
// far as the body goes), at most cChatMessage::kMaxText of them. False for a body shorter than 12 bytes.
bool readChatLine(cBodyReader& in, cChatMessage& line);
// Kind, count and that many 48-byte records; false when the body holds fewer.
bool readContactList(cBodyReader& in, cContactListBody& list);
// Sender, 4 bytes not read, length L and the text: up to its first NUL within L and within the body.
bool readStoredMessage(cBodyReader& in, cStoredMessage& message);
