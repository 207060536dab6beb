// The trade's, the NPC dialogue's and the attribute sets' outside input: each body through its handler with
// a shop keeper, a trading partner and the player in the scene, so the trade states open, change and end the
// windows with whatever records arrive. The first byte chooses the handler (and the trade's partner).
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/little_endian.h"
#include "core/platform.h"
#include "game/game.h"
#include "game/handlers/dialog_attribute_handlers.h"
#include "game/handlers/item_handlers.h"
#include "game/handlers/trade_handlers.h"
#include "gamewindows/items/item_manager.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"

namespace {

constexpr uint32_t kPartners[3] = {5301, 6001, 42};

struct cScene {
  cScene() {
    player.mId = kGame.mOwnServerId = 1001;
    player.mTypeCode = 3;
    player.setBaseAttribute(ATTR_ENERGY, 10);
    shop.mId = kPartners[0];
    shop.mTypeCode = 10;
    partner.mId = kPartners[1];
    partner.mTypeCode = 2;
    kGame.mPlayer = &player;
    for (cEntity* entity : {&player, &shop, &partner}) kSceneManager.mEntities.push_back(entity);
  }
  cEntity player, shop, partner;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cScene& scene = *new cScene;  // kept to the end: the scene lists its entities
  (void)scene;
  if (size == 0) return 0;
  std::vector<uint8_t> body(data + 1, data + size);
  const auto length = static_cast<uint32_t>(body.size());
  switch (data[0] % 6) {
    case 0:
      if (body.size() >= 4) writeU32(body.data(), kPartners[data[0] / 6 % 3]);
      net_tradestate(body.data(), length, 0);
      break;
    case 1: net_tradeitemmove(body.data(), length, 0); break;
    case 2:
      if (body.size() >= 4) writeU32(body.data(), kPartners[data[0] / 6 % 3]);
      net_trademoney(body.data(), length, 0);
      break;
    case 3:
      if (body.size() >= 4) writeU32(body.data(), kPartners[data[0] / 6 % 3]);
      net_npcdialog(body.data(), length, 0);
      break;
    case 4: net_attrset(body.data(), length, 0); break;
    default: net_allattrset(body.data(), length, 0); break;
  }
  cThisPlatform::resetLog();
  return 0;
}
