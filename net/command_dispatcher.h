// The command dispatcher's state and helpers: statistics, the last command, names and the inline handling of
// the login refusal, the kick and the world entry.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "net/command_id.h"

class cWindow;

// CommandId (as a signed key) to a count or a byte total; kept for the whole run.
using CommandStatistics = std::map<int32_t, int32_t>;
extern CommandStatistics gCommandFrequency;
extern CommandStatistics gCommandTotalSize;
// The same, counted only while gStatLoggingActive is set (the start-up module's five-second statistics).
extern CommandStatistics gStatFrequency;
extern CommandStatistics gStatTotalSize;
extern uint8_t gStatLoggingActive;
extern CommandId gLastCommandId;

// The four characters of the id, most significant first.
std::string commandName(CommandId id);

// The refusal reason of 'rfjs' for an index; an index outside the table gets the text of the unknown error.
std::wstring refusalReason(uint32_t index);

// OK of the refusal dialog: ends the run.
void okfunc_quitengine(cWindow* window, int userData);

// Inline commands: each runs at once with its whole body and returns the body length.
uint32_t net_refuse(const uint8_t* body);
uint32_t net_kick(const uint8_t* body);
uint32_t net_enterworldandplay(const uint8_t* body);
