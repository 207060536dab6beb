// The session's own commands: the login refusal, the kick, the world entry that starts the game loop, and
// the keep-alive. The first three run inside the dispatcher and return their body length.
#pragma once

#include <cstdint>
#include <string>

class cWindow;

// The refusal reason of 'rfjs' for an index; an index outside the table gets the text of the unknown error.
std::wstring refusalReason(uint32_t index);

// OK of the refusal dialog: ends the run.
void okfunc_quitengine(cWindow* window, int userData);

uint32_t net_refuse(const uint8_t* body);
uint32_t net_kick(const uint8_t* body);
uint32_t net_enterworldandplay(const uint8_t* body);
// 'ping': nothing to do.
void net_ping(const uint8_t* body, uint32_t size, uint32_t sequence);
