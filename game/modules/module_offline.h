// The offline viewer ("offline"): one zone without a server, named by "map_id.txt" in the working folder,
// seen from a camera the arrow keys fly, with K and J moving the lighting towards night and back. The launch
// preference "OfflineMode 1" starts the client in it.
#pragma once

#include <string>

#include "game/game_module.h"

// "map_id.txt": zone index, fog start and view distance. Reading stops at the first value that is missing
// or unreadable, and that value and those after it keep their defaults.
struct cMapId {
  int zone = 0;
  int fogStart = 500;
  int viewDistance = 600;
};
cMapId readMapId(const std::string& path);

class cModuleOffline : public cGameModule {
 public:
  static constexpr float kSpeed = 1.15f;
  static constexpr float kFastSpeed = 4.15f;
  static constexpr float kBlendStep = 0.02f;

  cModuleOffline() : cGameModule("offline") {}
  // Empties the scene, enters the zone of "map_id.txt" and sets its fog start and view distance.
  int activate(int argument) override;
  // The arrow keys fly the camera (faster with Shift); K and J move the day-night blend.
  int update(uint32_t timeMs) override;
  int deactivate(cGameModule* next) override;
};

extern cModuleOffline kModuleOffline;
