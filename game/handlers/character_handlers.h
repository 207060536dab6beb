// The character handlers: quest offers, adds and removals, skill values and craft levels, and the world
// entry's part in the character windows. Task handlers run on the main thread from the task queue with a copy
// of the body.
#pragma once

#include <cstdint>

#include "game/protocol/body_reader.h"

void net_ability(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_craftlevels(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_questoffer(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_questadd(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_questremove(const uint8_t* body, uint32_t size, uint32_t sequence);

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

// 'iufq' and 'adqo': each text is cut at its first NUL.
bool readQuestPayload(cBodyReader& in, cQuestPayload& out);

// The world entry's part in the character windows ('epch'): the new-character flag, the quickbar's layout
// (280 bytes), the skill window built, and the first class's special skill on button 8 for a new character.
void enterWorldWindows(bool newCharacter, const uint8_t* quickBarLayout);
