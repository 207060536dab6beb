// The data files' byte scrambling (its constants are shared with the client's reader). Scrambling twice
// gives the plain bytes back.
#pragma once

#include "byte_writer.h"

void scrambleBytes(ByteVector& bytes);
