// Character, chat, group, guild, quest, skill and attribute command handlers.
// Task handlers run on the main thread from the task queue with a copy of the body.
#pragma once

#include <cstdint>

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
