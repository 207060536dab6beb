// The dispatch table: for each of the server's commands its size rule and handler, or its inline handling.
#pragma once

#include <cstdint>
#include <span>

#include "core/timer.h"
#include "game/body_size_rules.h"
#include "net/command_id.h"

// Runs inside the dispatcher with at least mInlineSize body bytes; returns the body length it used.
using InlineHandler = uint32_t (*)(const uint8_t* body);

struct cServerCommand {
  CommandId mId;
  const char* mConstant;
  // Task kind: the body's length and the handler the task queue runs.
  BodySizeRule mSizeRule;
  TaskHandler mHandler;
  // Inline kind: the body length it needs, and the handler.
  uint32_t mInlineSize;
  InlineHandler mInline;
};

// The 58 server commands, in the order the dispatcher tests them.
std::span<const cServerCommand> serverCommands();
// The entry of an id, or null for an id the client does not know.
const cServerCommand* findServerCommand(CommandId id);

// 'ping': nothing to do.
void net_ping(const uint8_t* body, uint32_t size, uint32_t sequence);
