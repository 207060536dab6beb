// The game loop's world under the mouse: picking, the ground click walked along the path finder's route, the
// walk-mask test and the walk request.
#include <cmath>
#include <vector>

#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "game/protocol/commands.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_flags.h"
#include "scene/graph/model.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "scene/world/grid_math.h"
#include "scene/world/path_finder.h"
#include "scene/world/physics.h"
#include "scene/world/zone_map.h"
#include "ui/input_manager.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"

namespace {

// Reach of the hover pick in world units: pickUnderMouse probes a segment of this length from the
// ray's origin, so a model farther away is not hovered. The ground click does not use it; its ray
// goes to kPhysics without this limit.
constexpr float kPickLength = 1000.0f;
// Cell size and offset are handed to the path finder, while isWalkable converts through
// grid::toCells. Both read the same mask, so the two conversions have to describe the same grid:
// change one and a click can pass the walk test yet be routed through other cells.
constexpr float kCellSize = 1.5f;
constexpr float kGridOffset = 1024.0f;

// The pick ray through the cursor (the screen's x mirrored, as the camera's ray wants it): its origin and
// the unit direction into the scene.
void pickRay(float cursorX, float cursorY, cVector3& origin, cVector3& inward) {
  // The ray comes back pointing out of the scene, hence the negative scale: an away of (0, 0, 2)
  // has length 2 and scale -0.5, which gives an inward of (0, 0, -1). A zero vector gives a zero
  // direction instead of a division by zero.
  cVector3 away;
  kSceneManager.screenToWorldRay(screenWidth() - cursorX, cursorY, away, origin);
  const float length = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
  const float scale = length > 0.0f ? -1.0f / length : 0.0f;
  inward = {away.x * scale, away.y * scale, away.z * scale};
}

// Borrowed from the loaded zone map and usable only while that map lives, so callers fetch it anew
// and must test for null, which stands for no map or one still loading.
const uint8_t* walkMask() {
  const cZoneMap* map = kSceneManager.mZoneMap.get();
  return map && map->isLoaded() ? map->mMask.data() : nullptr;
}

// Without a loaded map the height is 0, so callers cannot tell a missing map from ground at height
// 0.
float gridHeight(float x, float z) {
  const cZoneMap* map = kSceneManager.mZoneMap.get();
  return map && map->isLoaded() ? map->getHeight(x, z) : 0.0f;
}

}  // namespace

// Both hover fields are cleared first, so when nothing is hit neither keeps the last frame's pick.
// The search ends at the first model hit in root order, not at the one nearest to the camera.
void cModuleGameLoop::pickUnderMouse() {
  kUIManager.mHoverEntity = nullptr;
  kUIManager.mHoverModel = nullptr;
  cVector3 from, inward;
  pickRay(kUIManager.mMouseX, kUIManager.mMouseY, from, inward);
  const cVector3 to(from.x + inward.x * kPickLength, from.y + inward.y * kPickLength,
                    from.z + inward.z * kPickLength);
  const cEntity* player = kGame.mPlayer;
  const bool control = kInputManager.controlHeld();
  // The roots in the order they were added: of two overlapping models the earlier one is picked.
  for (cModel* model : kSceneManager.mRoots) {
    if (!model->mVisible) continue;
    // A treasure box is tested before the control key is looked at, so it can still be picked with
    // control held. It sets only the hover model; the hover entity stays null.
    if (model->mTreasureBox) {
      if (!model->rayProbe(to, from)) continue;
      kUIManager.mHoverModel = model;
      model->mHilite = 1;
      return;
    }
    // Models without a pick entity, the player's own character and entities lacking the clickable
    // flag let the ray through to later roots. Holding control does the same for every entity.
    cEntity* entity = model->mPickEntity;
    if (!entity || entity == player || !entity->mRootModel || !(entity->mFlags & entity_flag::kClickable) ||
        control)
      continue;
    // Only hostile corpses are skipped; a dead entity of another relation can still be hovered.
    if (entity->getRelation() == RELATION_HOSTILE && entity->isDead()) continue;
    if (!entity->mRootModel->rayProbe(to, from)) continue;
    kUIManager.mHoverEntity = entity;
    // The probe runs against the root model but the highlight goes to the body model. An entity
    // without a body therefore still becomes the hover entity, with a null hover model.
    kUIManager.mHoverModel = entity->mBodyModel;
    if (entity->mBodyModel) entity->mBodyModel->mHilite = 1;
    return;
  }
}

// Returns the mask's own byte, where callers take nonzero as walkable. No map, a coordinate that
// does not convert to a cell, and a cell outside the mask all answer 0, so unknown ground counts
// as blocked.
uint8_t cModuleGameLoop::isWalkable(float x, float z) const {
  const uint8_t* mask = walkMask();
  int64_t column = 0, row = 0;
  if (!mask || !grid::roundHalfAway(grid::toCells(x), column) || !grid::roundHalfAway(grid::toCells(z), row))
    return 0;
  // World cell 0 lies in the middle of the mask, so cell -kSize / 2 becomes column 0.
  column += cZoneMap::kSize / 2;
  row += cZoneMap::kSize / 2;
  // Column and row are checked separately because the mask is one flat array: a column of kSize
  // would otherwise read the first cell of the next row.
  if (column < 0 || row < 0 || column >= cZoneMap::kSize || row >= cZoneMap::kSize) return 0;
  return mask[row * cZoneMap::kSize + column];
}

// Turns a click into a route but requests only its first leg; the way points wait in the player's
// queue. With checkWindows false the click counts even when a window is under the cursor.
void cModuleGameLoop::onGroundClick(float cursorX, float cursorY, bool checkWindows) {
  if (checkWindows && kUIManager.mHoverWindow) return;
  cEntity* player = kGame.mPlayer;
  const uint8_t* mask = walkMask();
  if (!player || !mask) return;
  cVector3 from, inward, contact, normal;
  pickRay(cursorX, cursorY, from, inward);
  // The probe runs along the negated vector it is given.
  kPhysics.setRay(from, {-inward.x, -inward.y, -inward.z});
  if (!kPhysics.castRay(contact, normal)) return;
  // The height comes from the zone map rather than from the contact, the same source the way
  // points use below.
  const cVector4 target{contact.x, gridHeight(contact.x, contact.z), contact.z, 1.0f};
  if (!isWalkable(target.a, target.c)) return;
  cPathFinder finder(mask, cZoneMap::kSize, cZoneMap::kSize, kCellSize, kGridOffset);
  std::vector<cPathPoint> path, smoothed;
  if (finder.findPath(player->mPosition.a, player->mPosition.c, target.a, target.c, path, smoothed) !=
      cPathFinder::kFound) {
    moveTo(target, 0.0f, true);
    return;
  }
  // The shortened route: the first point is where the player stands.
  if (smoothed.size() < 2) return;
  // The old route goes before the new one is queued, and the queue is filled before moveTo, which
  // reads its last point for the marker. For a route of P, A, B the queue holds A and B while the
  // request goes to A.
  player->mWayPointQueue.clear();
  for (size_t i = 1; i < smoothed.size(); ++i)
    player->mWayPointQueue.emplace_back(smoothed[i].x, smoothed[i].z);
  const cPathPoint& next = smoothed[1];
  moveTo({next.x, gridHeight(next.x, next.z), next.z, 1.0f}, 0.0f, true);
}

// The move notice and the trade cancel come before any refusal, so even a request that is then
// dropped as too near or too far ends a running trade.
void cModuleGameLoop::moveTo(const cVector4& target, float minDistance, bool marker) {
  mPlayerMoves();
  if (kGame.mIsTrading) {
    const uint32_t partner = kGame.mTradePartnerId;
    sendGameCommand(&partner, sizeof partner, DI_CCMD_CANCELTRADE);
  }
  const cEntity* player = kGame.mPlayer;
  if (!player) return;
  const float dx = target.a - player->mPosition.a, dy = target.b - player->mPosition.b,
              dz = target.c - player->mPosition.c;
  // Height counts in this distance. A target exactly at minDistance or at kMaxWalkDistance is
  // refused, so with a minDistance of 0 a click on the player's own spot sends nothing.
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Also refuses a target that is not a number.
  if (!(distance < kMaxWalkDistance) || distance <= minDistance) return;
  if (marker) {
    float height = target.b;
    if (!player->mWayPointQueue.empty()) {
      const auto& [lastX, lastZ] = player->mWayPointQueue.back();
      height = gridHeight(lastX, lastZ);
    }
    // The marker is only a local effect: when the particle system cannot be created, the request
    // is still sent.
    if (cSG_ParticleSystem* click =
            cSG_ParticleSystem::create(kParticleSystemLibrary.createSystem("Click"), false)) {
      click->setPosition(target.a, height, target.c);
      kSceneManager.addModel(click);
    }
  }
  // The order of these thirteen values is the command's layout: the player's position, the target,
  // then the duration, name checksum, animation, shift flag and time. Shift held sends 0,
  // otherwise 1.
  cCommandBody body;
  body.f32(player->mPosition.a).f32(player->mPosition.b).f32(player->mPosition.c).f32(player->mPosition.d);
  body.f32(target.a).f32(target.b).f32(target.c).f32(target.d);
  body.u32(player->mMoveDuration).u32(kGame.mUserNameCrc).i32(player->mCurrentAnimation);
  body.u32(kInputManager.shiftHeld() ? 0 : 1).u32(gTaskRunTime);
  sendCommand(DI_CCMD_MOVETO, body);
}
