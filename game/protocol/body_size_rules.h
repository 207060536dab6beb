// Body-size rules of the server's commands: a server command carries no length of its own, so the dispatcher
// learns where the next command starts from the rule of this one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/server_command.h"

template <uint32_t kSize>
uint64_t bodySizeFixed(const uint8_t*, size_t) {
  return kSize;
}

inline constexpr BodySizeRule bodySize4 = &bodySizeFixed<4>;
inline constexpr BodySizeRule bodySize8 = &bodySizeFixed<8>;
inline constexpr BodySizeRule bodySize12 = &bodySizeFixed<12>;
inline constexpr BodySizeRule bodySize16 = &bodySizeFixed<16>;
inline constexpr BodySizeRule bodySize20 = &bodySizeFixed<20>;
inline constexpr BodySizeRule bodySize28 = &bodySizeFixed<28>;
inline constexpr BodySizeRule bodySize30 = &bodySizeFixed<30>;
inline constexpr BodySizeRule bodySize32 = &bodySizeFixed<32>;
inline constexpr BodySizeRule bodySize40 = &bodySizeFixed<40>;
inline constexpr BodySizeRule bodySize48 = &bodySizeFixed<48>;
inline constexpr BodySizeRule bodySize64 = &bodySizeFixed<64>;
inline constexpr BodySizeRule bodySize72 = &bodySizeFixed<72>;
inline constexpr BodySizeRule bodySize124 = &bodySizeFixed<124>;
inline constexpr BodySizeRule bodySize328 = &bodySizeFixed<328>;
inline constexpr BodySizeRule bodySize552 = &bodySizeFixed<552>;

// 8 + for each of the n (u32 at 4) entries: NUL-terminated name, 12 bytes, 40-byte records up to a u32 -1.
uint64_t bodySizeCharacterList(const uint8_t* body, size_t available);
// 8 + 48 x (u32 at 4).
uint64_t bodySizeContactList(const uint8_t* body, size_t available);
// 4 + 8 x (u32 at 0).
uint64_t bodySizeCharacterOk(const uint8_t* body, size_t available);
// 36-byte records from offset 8 up to a u32 -1: 12 + 36 x k.
uint64_t bodySizeWear(const uint8_t* body, size_t available);
// 12 + the low 16 bits of the u32 at 8.
uint64_t bodySizeChat(const uint8_t* body, size_t available);
// 12 + (u32 at 8).
uint64_t bodySizeIncomingMessage(const uint8_t* body, size_t available);
// 8 + 16 x (u32 at 4).
uint64_t bodySizeRecipes(const uint8_t* body, size_t available);
// n = u32 at 42, L1 = byte at 51 + n, L2 = byte at 52 + n + L1: 53 + n + L1 + L2.
uint64_t bodySizeEnterAoi(const uint8_t* body, size_t available);
// 8 + (u32 at 4).
uint64_t bodySizeNpcDialog(const uint8_t* body, size_t available);
// L1 = u32 at 8, L2 = u32 at 12 + L1, L3 = u32 at 16 + L1 + L2: 20 + L1 + L2 + L3.
uint64_t bodySizeQuest(const uint8_t* body, size_t available);
// L1 = byte at 9, L2 = byte at 10 + L1: 11 + L1 + L2.
uint64_t bodySizeEntityInfo(const uint8_t* body, size_t available);
// 5 + (byte at 4).
uint64_t bodySizeInvite(const uint8_t* body, size_t available);
// 12 + 40 x (u32 at 8).
uint64_t bodySizeTradeState(const uint8_t* body, size_t available);
