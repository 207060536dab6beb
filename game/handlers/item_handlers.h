// Item, trade, loot and bank command handlers.
// Task handlers run on the main thread from the task queue with a copy of the body.
#pragma once

#include <cstdint>

void net_wear(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_recipes(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_tradestate(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_tradeitemmove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_trademoney(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemremove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemmove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemwear(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_lootremove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_openbank(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemcount(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemunusable(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_itemadd(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_loottaken(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_lootlist(const uint8_t* body, uint32_t size, uint32_t sequence);
