// One row of the table of the server's commands, which the game hands the dispatcher at start: a command
// carries no length of its own, so its size rule tells where the next one starts; its handler runs from the
// task queue with a copy of the body, or at once inside the dispatcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/timer.h"
#include "net/command_id.h"

// A rule that would have to read past the available bytes to find the length.
inline constexpr uint64_t kBodyIncomplete = UINT64_MAX;

// Given the bytes left in the message, reads nothing beyond them; sizes are 64-bit so no count can wrap.
using BodySizeRule = uint64_t (*)(const uint8_t* body, size_t available);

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

using ServerCommands = std::span<const cServerCommand>;

// The rows of a table ordered by id, for the dispatcher's lookup.
class cCommandIndex {
 public:
  cCommandIndex() = default;
  explicit cCommandIndex(ServerCommands commands);
  // The row of an id, or null for an id the table does not hold.
  const cServerCommand* find(CommandId id) const;
  bool empty() const { return mById.empty(); }

 private:
  std::vector<const cServerCommand*> mById;
};
