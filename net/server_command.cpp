/*
 * Sorts pointers to the caller's rows once, then finds ids by binary search; the rows must outlive
 * the index.
 */
#include "net/server_command.h"

#include <algorithm>

cCommandIndex::cCommandIndex(ServerCommands commands) {
  mById.reserve(commands.size());
  for (const cServerCommand& command : commands) mById.push_back(&command);
  std::sort(mById.begin(), mById.end(), [](auto* a, auto* b) { return a->mId < b->mId; });
}

const cServerCommand* cCommandIndex::find(CommandId id) const {
  const auto it =
      std::lower_bound(mById.begin(), mById.end(), id,
                       [](const cServerCommand* entry, CommandId key) { return entry->mId < key; });
  // With ids 3 and 7, a search for 5 stops at 7, hence the equality check.
  return it != mById.end() && (*it)->mId == id ? *it : nullptr;
}
