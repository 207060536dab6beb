// The group and invitation command handlers: members joining and leaving the player's group, its leader,
// and the party and guild invitations with their questions.
#include "game/handlers/group_handlers.h"

#include <algorithm>
#include <string>

#include "core/platform.h"
#include "core/text.h"
#include "game/game.h"
#include "game/interaction_menu.h"
#include "game/modules/module_startup.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/game_view.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"

namespace {

constexpr uint32_t kPartyInviteBytes = 23;
constexpr uint32_t kGuildInviteBytes = 139;

// The entity the group command names, or null when the body does not read or the entity is not here.
cEntity* groupEntity(const uint8_t* body, uint32_t size, const char* handler) {
  cBodyReader in(body, size);
  uint32_t id = 0;
  if (!in.u32(id)) {
    logBadBody(handler, size);
    return nullptr;
  }
  return kSceneManager.findEntity(id);
}

void invite(const uint8_t* body, uint32_t size, const char* handler, uint32_t keep, const wchar_t* question,
            game_view::MessageCallback onOk) {
  cInviteMessage m;
  cBodyReader in(body, size);
  if (!readInvite(in, keep, m)) return logBadBody(handler, size);
  if (!kChat.mInvitesAllowed) return;
  kModuleStartup.showMessage(false, onOk, static_cast<int>(m.mInviterId), nullptr, 0, question,
                             toWide(m.mText).c_str());
}

}  // namespace

bool readInvite(cBodyReader& in, uint32_t keep, cInviteMessage& out) {
  uint8_t length = 0;
  if (!in.u32(out.mInviterId) || !in.u8(length) || length > in.remaining()) return false;
  const char* text = reinterpret_cast<const char*>(in.current());
  out.mText.assign(text, std::min<uint32_t>(length, keep));
  // A NUL inside ends the name.
  out.mText.resize(std::min(out.mText.size(), out.mText.find('\0')));
  return in.skip(length);
}

void net_groupadd(const uint8_t* body, uint32_t size, uint32_t) {
  cEntity* entity = groupEntity(body, size, "net_groupadd");
  if (entity && entity != kGame.mPlayer) kGame.addGroupMember(entity);
}

void net_groupremove(const uint8_t* body, uint32_t size, uint32_t) {
  if (cEntity* entity = groupEntity(body, size, "net_groupremove")) kGame.removeGroupMember(entity);
}

void net_groupleader(const uint8_t* body, uint32_t size, uint32_t) {
  if (cEntity* entity = groupEntity(body, size, "net_groupleader")) kGame.setGroupLeader(entity);
}

void net_partyinvite(const uint8_t* body, uint32_t size, uint32_t) {
  invite(body, size, "net_partyinvite", kPartyInviteBytes,
         L"%ls sizi grubuna davet ediyor. Kabul ediyor musunuz?", okfunc_acceptpartyinvite);
}

void net_guildinvite(const uint8_t* body, uint32_t size, uint32_t) {
  invite(body, size, "net_guildinvite", kGuildInviteBytes, L"%ls Kabul ediyor musunuz?",
         okfunc_acceptguildinvite);
}
