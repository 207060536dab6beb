// The check value of "data\classes.dat": every class record with a mesh id carries "itemc", written by the
// data tool and verified by the item database, so a hand-edited or damaged record stops the client at start.
// The value is the CRC-32 of the mesh id text, one 0x1F byte and the record's class id text (its uid text
// when it has no class id), exclusive-or this salt, written as an unsigned decimal. Both sides take the salt
// from here; each computes the CRC with its own code.
#pragma once

#include <cstdint>

inline constexpr uint32_t kItemCheckSalt = 0x5A7E1C3Bu;
inline constexpr char kItemCheckSeparator = '\x1F';
