// The command dispatcher's statistics, the last command and command names.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "net/command_id.h"

// CommandId (as a signed key) to a count or a byte total; kept for the whole run. Every id the command table
// does not know is counted under the one key kUnknownCommandKey, so a server's garbage cannot grow them.
using CommandStatistics = std::map<int32_t, int32_t>;
inline constexpr int32_t kUnknownCommandKey = 0x3F3F3F3F;  // "????"
extern CommandStatistics gCommandFrequency;
extern CommandStatistics gCommandTotalSize;
// The same, counted only while gStatLoggingActive is set (the start-up module's five-second statistics).
extern CommandStatistics gStatFrequency;
extern CommandStatistics gStatTotalSize;
extern uint8_t gStatLoggingActive;
extern CommandId gLastCommandId;

// The four characters of the id, most significant first.
std::string commandName(CommandId id);
