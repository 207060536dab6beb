// The offline viewer: the zone of "map_id.txt" entered without a server, flown with the arrow keys.
#include "game/modules/module_offline.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform.h"
#include "game/game.h"
#include "platform/dinput/dinput.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"
#include "scene/render/scene_manager.h"
#include "ui/input_manager.h"

namespace {

// Flies a camera through one zone with no server behind it. Activation reads three integers from a
// text file, checks the zone index and passes the values to the game and the scene manager. Each
// update then turns the keyboard state straight into changes of the scene camera's position and
// the day-night blend, so the module keeps no state of its own between frames.
bool held(int key) { return (kInputManager.mKeys[key] & 0x80) != 0; }

}  // namespace

cMapId readMapId(const std::string& path) {
  cMapId id;
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes)) return id;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  // The classic locale keeps number parsing the same whatever global locale is set.
  in.imbue(std::locale::classic());
  // Read into a temporary: a failed read would write 0 over the default.
  for (int* value : {&id.zone, &id.fogStart, &id.viewDistance}) {
    int read = 0;
    if (!(in >> read)) break;
    *value = read;
  }
  return id;
}

int cModuleOffline::activate(int) {
  kSceneManager.clear();
  cMapId id = readMapId(resolvePath(L"map_id.txt"));
  // The index comes from a hand-editable file, so anything outside 0 to kZoneCount - 1 falls back
  // to zone 0 before enterZone sees it.
  if (id.zone < 0 || id.zone >= cGame::kZoneCount) {
    cThisPlatform::log(kLogWarning, "map_id.txt: no zone %d; zone 0 is shown", id.zone);
    id.zone = 0;
  }
  kGame.enterZone(id.zone);
  kSceneManager.setFogStart(static_cast<float>(id.fogStart));
  kSceneManager.setViewDistance(static_cast<float>(id.viewDistance));
  return 0;
}

int cModuleOffline::update(uint32_t) {
  cCamera& camera = kSceneManager.mCamera;
  // The speed is a distance per update, not per second, since the time argument is ignored.
  const float speed = held(DIK_LSHIFT) || held(DIK_RSHIFT) ? kFastSpeed : kSpeed;
  const cVector3 forward = camera.mForward, right = camera.mRight;
  cVector3& position = camera.mCameraPosition;
  // Opposite keys held together cancel to 0.
  const float along = (held(DIK_UP) ? speed : 0.0f) - (held(DIK_DOWN) ? speed : 0.0f);
  const float aside = (held(DIK_RIGHT) ? speed : 0.0f) - (held(DIK_LEFT) ? speed : 0.0f);
  // Only the forward vector changes the height: with forward.y at -0.5, Up lowers the camera by
  // 0.575 per update, while Left and Right leave y alone.
  position = {position.x + forward.x * along + right.x * aside, position.y + forward.y * along,
              position.z + forward.z * along + right.z * aside};
  float& blend = kSceneManager.mDayNightBlend;
  if (held(DIK_K)) blend = std::min(1.0f, blend + kBlendStep);
  if (held(DIK_J)) blend = std::max(0.0f, blend - kBlendStep);
  return 0;
}

int cModuleOffline::deactivate(cGameModule*) { return 0; }
