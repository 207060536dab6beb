// The codes of the commands the item windows send (the game's catalogue holds the same values; the game
// windows do not include the game, so the codes they send stand here, and a test holds the two together).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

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
inline constexpr CommandId DI_CCMD_CRAFTITEM = commandCode("crbi");
inline constexpr CommandId DI_CCMD_DELETERECIPE = commandCode("crvm");
inline constexpr CommandId DI_CCMD_TAKELOOT = commandCode("lomt");

// The command with its words, each a little-endian 32-bit integer, as the body.
void sendWords(CommandId id, std::span<const int32_t> words);
inline void sendWords(CommandId id, std::initializer_list<int32_t> words) {
  sendWords(id, std::span<const int32_t>(words.begin(), words.size()));
}

}  // namespace item_commands
