// World and entity command handlers: entering the world and zones, entities entering and
// leaving the area of interest, movement, flags, descriptive texts, the game clock, treasure boxes.
// Task handlers run on the main thread from the task queue with a copy of the body.
// The inline ones run inside the dispatcher and return their body length.
#pragma once

#include <cstdint>

void net_enteraoi(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_move(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_position(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_halt(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_heading(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_animation(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_setentityflags(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_setentityflagsa(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_setentityflagsb(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_entityinfo(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_findentity(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_gametime(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_spawntb(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_unspawntb(const uint8_t* body, uint32_t size, uint32_t sequence);

// 'epch': the player enters the world; 461 bytes.
uint32_t net_enterworld(const uint8_t* body);
// 'usqh': an entity leaves the area of interest; 4 bytes.
uint32_t net_unspawncharacter(const uint8_t* body);
// 'wdlv': the player moves to another zone; 20 bytes.
uint32_t net_changezone(const uint8_t* body);
