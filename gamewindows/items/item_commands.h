// The codes of the commands the item windows send (the game's catalogue holds the same values; the game
// windows do not include the game, so the codes they send stand here, and a test holds the two together).
#pragma once

#include "net/command_id.h"

namespace item_commands {

inline constexpr CommandId DI_CCMD_CHAT = commandCode("cfdc");
inline constexpr CommandId DI_CCMD_MOVEITEM = commandCode("movx");
inline constexpr CommandId DI_CCMD_SPLITITEM = commandCode("setm");
inline constexpr CommandId DI_CCMD_USEITEM = commandCode("usti");
inline constexpr CommandId DI_CCMD_DESTROYITEM = commandCode("orps");
inline constexpr CommandId DI_CCMD_BUYITEM = commandCode("bufi");
inline constexpr CommandId DI_CCMD_SELLITEM = commandCode("spll");
inline constexpr CommandId DI_CCMD_CANCELTRADE = commandCode("trqF");
inline constexpr CommandId DI_CCMD_TRADEITEMMOVE = commandCode("tdmv");
inline constexpr CommandId DI_CCMD_TRADEMONEY = commandCode("trmm");
inline constexpr CommandId DI_CCMD_TRADEACCEPT = commandCode("treq");

}  // namespace item_commands
