// The zone change of the game object: the scene emptied but for the player, the zone's game packs, light
// set, minimap, grids and region grids read, the lighting constants set and the light maps near the camera
// loaded before the loading screen goes; the memory freed on the way goes back to the system.
#include <malloc.h>

#include <cstdio>
#include <cwchar>
#include <utility>

#include "core/platform.h"
#include "game/game.h"
#include "game/handlers/world_handlers.h"
#include "game/modules/module_charsel.h"
#include "graphics/texture_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "scene/world/game_pack_loader.h"
#include "ui/ui_manager.h"

namespace {

constexpr int kDarkZone = 26;
constexpr uint32_t kDefaultClearColour = 0x252525;
constexpr float kEntryZoom = 10.0f;

// The lighting constants of a zone: the two zone colours and the light set's strength.
struct cZoneLighting {
  cVector3 colours[2];
  float strength;
};
constexpr cZoneLighting kFirstZoneLighting{{{0.784f, 0.616f, 0.556f}, {0.496f, 0.412f, 0.432f}}, 0.304f};
constexpr cZoneLighting kZoneLighting{{{0.8f, 0.74f, 0.6f}, {0.0f, 0.0f, 0.0f}}, 0.5f};

void loadPacks(const std::vector<std::wstring>& packs) {
  for (const std::wstring& pack : packs) {
    cGamePackLoadJob* job = cGamePackLoader::startLoad(pack, false, true, true);
    job->mEvent.wait();
    cGamePackLoadJob::destroy(job);
  }
}

cTextureRef minimapOf(int fileNumber) {
  if (fileNumber < 0) return {};
  wchar_t name[32];
  std::swprintf(name, 32, L"ui\\zone%.2d.dds", fileNumber);
  return kTextureManager.getTexture(name, 0, D3DFMT_UNKNOWN);
}

void setLighting(int index) {
  const cZoneLighting& lighting = index == 0 ? kFirstZoneLighting : kZoneLighting;
  kSceneManager.mZoneAmbientColours[0] = lighting.colours[0];
  kSceneManager.mZoneAmbientColours[1] = lighting.colours[1];
  kSceneManager.mLightSetStrength = lighting.strength;
}

void updatePlayer(cEntity* player) {
  if (!player) return;
  player->update();
  if (player->mBodyModel) player->mBodyModel->updateTransform();
  if (player->mRootModel) player->mRootModel->updateTransform();
}

// The light maps of the roots the camera will see first, loaded now; returns how many roots asked.
int preloadLightMaps() {
  const cVector3 eye = kSceneManager.mCamera.mCameraPosition;
  int count = 0;
  for (cModel* root : kSceneManager.mRoots) {
    root->updateTransform();
    const cVector3 p = root->getWorldPosition();
    const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
    if (dx * dx + dy * dy + dz * dz >= kSceneManager.mFogEndSq) continue;
    root->requestTextures(kTextureLoadNow, true);
    ++count;
  }
  return count;
}

// The heap never gives memory back by itself (the thresholds main sets, for the renderer's sake): what the
// old zone held and what the load used for a while go back to the system here, behind the loading screen.
void returnFreedMemory() { malloc_trim(0); }

}  // namespace

void cGame::enterZone(int index) {
  if (mEnteringZone) {
    // Inside the outer change's loading pump: it runs once that one has ended.
    mZonePending = 1;
    mPendingZone = index;
    return;
  }
  mEnteringZone = 1;
  for (bool again = true; again;) {
    kSceneManager.mClearColour = index == kDarkZone ? 0 : kDefaultClearColour;
    kSceneManager.mCamera.mFollowDistance = kEntryZoom;
    // The scene is emptied but for the player: the selection, the group and the boxes let go of the rest.
    if (cEntity* target = targetEntity(); target && target != mPlayer) clearTarget(target);
    mTargetModel = nullptr;
    removeGroupMember(mPlayer);
    mGroupMembers.clear();
    if (mGroupLeader != mPlayer) mGroupLeader = nullptr;
    kTreasureBoxes.clear();
    // A world entry while the selection is up: its characters go now, not as pointers into the emptied scene.
    kModuleCharsel.clearCharacters();
    kSceneManager.clear();
    kModuleCharsel.forgetScene();
    returnFreedMemory();
    mCurrentZone = index;
    kUIManager.showLoadingScreen(true);
    if (index >= 0 && index < kZoneCount) loadPacks(mZonePackFiles[static_cast<size_t>(index)]);
    kSceneManager.mLightSet.loadForZone();
    mZoneMapTexture = minimapOf(getZoneFileNumber(index));
    kSceneManager.mZoneMap->load();
    loadRegionGrids();
    setLighting(index);
    updatePlayer(mPlayer);
    kSceneManager.mCamera.prepareToRender();
    cThisPlatform::log(kLogInfo, "#Cached lightmaps: %d", preloadLightMaps());
    returnFreedMemory();
    kUIManager.showLoadingScreen(false);

    again = std::exchange(mZonePending, 0) != 0;
    index = mPendingZone;
  }
  mEnteringZone = 0;
}
