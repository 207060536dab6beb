// The group and invitation commands: members joining and leaving the player's group, its leader, and the
// party and guild invitations. Task handlers run on the main thread from the task queue with a copy of the
// body.
#pragma once

#include <cstdint>
#include <string>

#include "game/protocol/body_reader.h"

void net_groupremove(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_groupleader(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_groupadd(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_guildinvite(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_partyinvite(const uint8_t* body, uint32_t size, uint32_t sequence);

// 'ibfp' and 'guif': the inviter and its text, kept to `keep` bytes and cut at a NUL.
struct cInviteMessage {
  uint32_t mInviterId = 0;
  std::string mText;
};
bool readInvite(cBodyReader& in, uint32_t keep, cInviteMessage& out);
