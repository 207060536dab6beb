// Skill-effect and attribute-change command handlers.
// Task handlers run on the main thread from the task queue with a copy of the body.
#pragma once

#include <cstdint>

void net_skilleffect(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_setattribute(const uint8_t* body, uint32_t size, uint32_t sequence);
