// The world, entity, skill-effect, attribute, group and invitation handlers over any body: the first byte
// chooses the handler, the rest is its body (padded to their fixed size for the three that run inside the
// dispatcher, which checks that size first). A few entities stand in the scene, so the ids the bodies name
// find some of them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/platform.h"
#include "core/timer.h"
#include "fuzz_temp_file.h"
#include "game/game.h"
#include "game/handlers/character_handlers.h"
#include "game/handlers/skill_effect_handlers.h"
#include "game/handlers/world_handlers.h"
#include "gamewindows/chat/chat.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"

namespace {

constexpr TaskHandler kTaskHandlers[] = {
    net_enteraoi,    net_move,           net_position,        net_halt,           net_heading,
    net_animation,   net_setentityflags, net_setentityflagsa, net_setentityflagsb, net_entityinfo,
    net_findentity,  net_gametime,       net_spawntb,         net_unspawntb,      net_skilleffect,
    net_setattribute, net_groupadd,      net_groupremove,     net_groupleader,    net_partyinvite,
    net_guildinvite,
};
constexpr uint32_t kTaskCount = sizeof kTaskHandlers / sizeof kTaskHandlers[0];

// The player (id 1) and two others (2 and 3), made again when a body took them away.
void standEntities() {
  for (uint32_t id = 1; id <= 3; ++id) {
    if (kSceneManager.findEntity(id)) continue;
    auto* entity = new cEntity;
    entity->mId = id;
    entity->mTypeCode = id == 1 ? 3 : 300;
    entity->mFlags = id == 1 ? 0x81 : 0x82;
    entity->mBodyModel = new cModel;
    entity->mBodyModel->mOwnerEntity = entity;
    kSceneManager.mEntities.push_back(entity);
    if (id == 1) kGame.mPlayer = entity;
  }
  if (kGame.mPlayer) kGame.mOwnServerId = kGame.mPlayer->mId;
}

// At the end of the run the scene's entities go, before the scene itself does.
struct cSceneCleanup {
  ~cSceneCleanup() {
    kGame.mGroupMembers.clear();
    kGame.mGroupLeader = nullptr;
    kGame.mTargetModel = nullptr;
    kGame.mPlayer = nullptr;
    kSceneManager.clear();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzWorkingFolder folder;
  static const cSceneCleanup cleanup;
  if (size == 0) return 0;
  // The question dialogs are the message dialog's; the invitations' bodies are still read.
  kChat.mInvitesAllowed = false;
  standEntities();
  const uint8_t* body = data + 1;
  const auto length = static_cast<uint32_t>(size - 1);
  const uint32_t choice = data[0] % (kTaskCount + 3);
  if (choice < kTaskCount) {
    kTaskHandlers[choice](body, length, 0);
  } else {
    static const uint32_t kInlineSizes[3] = {461, 4, 20};
    std::vector<uint8_t> padded(body, body + length);
    padded.resize(std::max<size_t>(padded.size(), kInlineSizes[choice - kTaskCount]), 0);
    if (choice == kTaskCount) net_enterworld(padded.data());
    if (choice == kTaskCount + 1) net_unspawncharacter(padded.data());
    if (choice == kTaskCount + 2) net_changezone(padded.data());
  }
  kTaskQueue.runTasks();
  for (cEntity* entity : kSceneManager.mEntities) entity->update();
  cThisPlatform::resetLog();
  return 0;
}
