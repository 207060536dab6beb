// Character, chat, group, guild, quest, skill and attribute command handlers.
// Task handlers run on the main thread from the task queue with a copy of the body.
#pragma once

#include <cstdint>
#include <string>

#include "game/protocol/body_reader.h"

void net_characterlist(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_gotochargen(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_contactlist(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_characterok(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_namerefused(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_ability(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_craftlevels(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_chat(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_incomingmessage(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_npcdialog(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_questoffer(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_questadd(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_questremove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_groupremove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_groupleader(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_groupadd(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_guildinvite(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_partyinvite(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_attrset(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_allattrset(const uint8_t* body, uint32_t size, uint32_t sequence);

// The bodies of the character windows' commands, read by pure functions (fields in wire order; false when
// the body ends early or a length runs past it).
struct cQuestPayload;

struct cAbilityMessage {
  uint32_t mEntityId = 0;
  float mValues[30] = {};
};
bool readAbility(cBodyReader& in, cAbilityMessage& out);

struct cCraftLevelsMessage {
  uint32_t mEntityId = 0;
  float mLevels[6] = {};
};
bool readCraftLevels(cBodyReader& in, cCraftLevelsMessage& out);

// 'ibfp' and 'guif': the inviter and its text, kept to `keep` bytes and cut at a NUL.
struct cInviteMessage {
  uint32_t mInviterId = 0;
  std::string mText;
};
bool readInvite(cBodyReader& in, uint32_t keep, cInviteMessage& out);

// 'iufq' and 'adqo': each text is cut at its first NUL.
bool readQuestPayload(cBodyReader& in, cQuestPayload& out);

// The world entry's part in the character windows ('epch'): the new-character flag, the quickbar's layout
// (280 bytes), the skill window built, and the first class's special skill on button 8 for a new character.
void enterWorldWindows(bool newCharacter, const uint8_t* quickBarLayout);
