// The character selection's commands: the character list, the way to the character creation, the new
// character's confirmation and the refused name; their bodies read by pure functions (fields in wire order;
// false when the body ends early). Task handlers run on the main thread from the task queue with a copy of
// the body.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/protocol/body_reader.h"

void net_characterlist(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_gotochargen(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_characterok(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_namerefused(const uint8_t* body, uint32_t size, uint32_t sequence);

// One item of a character list entry (40 bytes).
struct cListedItem {
  int32_t slot = 0, suid = 0, classUid = 0, count = 0, prefix1 = 0, prefix2 = 0, product = 0, useable = 0;
  uint32_t objectType = 0;
  float durability = 0.0f;
};
struct cListedCharacter {
  std::string name;
  uint32_t classId = 0;
  float level = 0.0f;
  uint32_t zone = 0;
  std::vector<cListedItem> items;
};
// 'imgf'
struct cCharacterListMessage {
  uint32_t privilege = 0;
  uint32_t count = 0;
  std::vector<cListedCharacter> characters;
};
bool readCharacterList(cBodyReader& in, cCharacterListMessage& out);

// 'cntk': (slot, suid) pairs.
struct cCharacterOkMessage {
  std::vector<std::pair<int32_t, int32_t>> items;
};
bool readCharacterOk(cBodyReader& in, cCharacterOkMessage& out);
