// The reference counting of the COM-shaped objects of every platform layer: a count that starts at 1, an
// AddRef that adds one, and a Release that takes one and ends the object at the last one.
#pragma once

#include "platform/win32_types.h"

// One reference fewer; lastRelease (deleting the object, or whatever ends it) runs when none is left. A
// release beyond the count leaves the object as it is and gives 0, so a caller's extra Release cannot end an
// object twice.
template <class LastRelease>
ULONG releaseReference(ULONG& count, LastRelease lastRelease) {
  if (count == 0) return 0;
  if (--count > 0) return count;
  lastRelease();
  return 0;
}
