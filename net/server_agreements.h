// The choices the client and the server must make alike, in one place: the check value of the class records,
// the account privilege thresholds, and the integrity value of a trade's acceptance. The test server links
// the same library (zwire), so both sides compute them with this code.
#pragma once

#include <cstdint>

#include "zenthara_settings.h"

namespace agreement {

// "itemc" of "data\classes.dat": the CRC-32 of the mesh id text, one separator byte and the record's class id
// text (its uid text when it has none), exclusive-or the salt, as an unsigned decimal. The data tool writes
// it, the item database verifies it.
inline constexpr uint32_t kItemCheckSalt = 0x5A7E1C3Bu;
inline constexpr char kItemCheckSeparator = '\x1F';

// The privilege word of the character list against these (CMake cache variables, so a deployment sets its
// own): the developer rule and threshold of the developer functions (destroying bound items among them), the
// name-copy row of the name menus and the two teleport rows.
using eDeveloperCheck = settings::eDeveloperCheck;
inline constexpr eDeveloperCheck kDeveloperCheck = settings::kDeveloperCheck;
inline constexpr uint32_t kDeveloperPrivilege = settings::kDeveloperPrivilege;
inline constexpr uint32_t kNameEchoPrivilege = settings::kNameEchoPrivilege;
inline constexpr uint32_t kChatTeleportPrivilege = settings::kChatTeleportPrivilege;
inline constexpr uint32_t kContactTeleportPrivilege = settings::kContactTeleportPrivilege;

// The integrity value of 'treq': what the accepting side saw of the other side's offer. FNV-1a (32 bits)
// over 28 bytes: the offered money, then the class uid in each of the six offer cells in cell order (0 for
// an empty cell), each as a little-endian int32. The server refuses an acceptance whose value differs from
// the one of the offer it holds, so an offer changed under the player's eyes is never accepted unseen.
inline constexpr int kTradeOfferCells = 6;
uint32_t tradeIntegrity(int32_t offeredMoney, const int32_t (&classUids)[kTradeOfferCells]);

}  // namespace agreement
