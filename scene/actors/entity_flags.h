// The bits of cEntity::mFlags, as the server sets them in the entity's appearance.
#pragma once

#include <cstdint>

namespace entity_flag {

// Bits 0-3: the kind of entity.
inline constexpr int32_t kKindMask = 0xF;
inline constexpr int32_t kKindPlayer = 1;  // a character that shows a name tag
inline constexpr int32_t kKindNpc = 2;
inline constexpr int32_t kKindUsable = 3;  // used with a right click, never targeted
// Bit 0 alone: no interaction menu opens on the entity; a dimmer dot on the mini-map.
inline constexpr int32_t kNoMenu = 0x1;
// Both low bits: a left click passes through the entity to the ground.
inline constexpr int32_t kUnclickable = 0x3;
// The NPC talks (either bit), keeps a shop.
inline constexpr int32_t kTalker = 0x10;
inline constexpr int32_t kTalkFlags = kTalker | 0x40;
inline constexpr int32_t kShop = 0x20;
// The entity can be hovered, clicked and targeted, and shows on the mini-map.
inline constexpr int32_t kClickable = 0x80;
// Bits 8-11: the team (clan); the two clans one may join.
inline constexpr int32_t kTeamMask = 0xF00;
inline constexpr int32_t kFirstTeam = 0x100;
inline constexpr int32_t kSecondTeam = 0x200;
inline constexpr int32_t kBank = 0x1000;
// The relation bits: bully mode, the two sides, and peace.
inline constexpr int32_t kBully = 0x2000;
inline constexpr int32_t kSideA = 0x4000;
inline constexpr int32_t kSideB = 0x8000;
inline constexpr int32_t kPeaceful = 0x10000;
// The NPC takes clan members in and lets them go.
inline constexpr int32_t kClanKeeper = 0x20000;
// The shopkeeper buys nothing from the player.
inline constexpr int32_t kBuysNothing = 0x400000;

// The low four bits as a kind.
constexpr int32_t kindOf(int32_t flags) { return flags & kKindMask; }

}  // namespace entity_flag
