// The world, entity, skill-effect, attribute, group and invitation handlers over any body: the first byte
// chooses the handler, the rest is its body (padded to their fixed size for the three that run inside the
// dispatcher, which checks that size first). The sample world stands around them: entities spawn from the
// item database's classes, walk zone 0's walkable ground, and the cast of ids 1-4 is found by the bodies.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/platform.h"
#include "core/timer.h"
#include "fuzz_sample_world.h"
#include "game/game.h"
#include "game/handlers/group_handlers.h"
#include "game/handlers/skill_effect_handlers.h"
#include "game/handlers/world_handlers.h"
#include "gamewindows/chat/chat.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"

namespace {

constexpr TaskHandler kTaskHandlers[] = {
    net_enteraoi,        net_move,        net_position,       net_halt,
    net_heading,         net_animation,   net_setentityflags, net_setentityflagsa,
    net_setentityflagsb, net_entityinfo,  net_findentity,     net_gametime,
    net_spawntb,         net_unspawntb,   net_skilleffect,    net_setattribute,
    net_groupadd,        net_groupremove, net_groupleader,    net_partyinvite,
    net_guildinvite,
};
constexpr uint32_t kTaskCount = sizeof kTaskHandlers / sizeof kTaskHandlers[0];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  absoluteFuzzerPaths(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cFuzzSampleWorld world;
  if (size == 0) return 0;
  // The question dialogs are the message dialog's; the invitations' bodies are still read.
  kChat.mInvitesAllowed = false;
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
  world.reset();
  cThisPlatform::resetLog();
  return 0;
}
