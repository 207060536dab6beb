// The game logic start: particle and effect definitions, the module registry, the zones, the switch to the
// start-up module, the in-game windows and the region grids.
#include <cstdio>

#include "core/platform.h"
#include "game/game.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_editor.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_offline.h"
#include "game/modules/module_startup.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "zenthara_settings.h"

namespace {

constexpr const char* kParticleFile = "base\\particle_effects\\systems\\particle_systems.xml";
constexpr const char* kEffectFile = "base\\particle_effects\\effects\\effects.xml";

// A load that fails is only logged, the particles as a warning and the effects as an error, and
// the start goes on.
void loadDefinitions() {
  if (!kParticleSystemLibrary.load(kParticleFile))
    cThisPlatform::log(kLogWarning, "Can't load particle file completely.");
  if (!kEffectManager.load(kEffectFile))
    cThisPlatform::log(kLogError, "Can't load effect file completely: '%s'", kEffectFile);
}

}  // namespace

int cGame::init() {
  // Bounded by the size of the destination: a longer token is cut, and the text always ends in a
  // NUL.
  std::snprintf(kThisPlatform.mClientToken, sizeof kThisPlatform.mClientToken, "%s", settings::kClientToken);
  loadDefinitions();
  // Filled before the switch below, which picks its module by name.
  mModules = {&kModuleStartup, &kModuleChargen,  &kModuleCharsel,
              &kModuleEditor,  &kModuleGameLoop, &kModuleOffline};
  registerZones();
  mCurrentZone = -1;
  switchGameModule("startup");
  // The pointers in mMenus are null up to here, so nothing that runs earlier in the start may
  // count on a menu window.
  mMenus.build();
  // Frees the old grids before the pointers are overwritten, so a repeated start does not leak
  // them.
  freeRegionGrids();
  // The empty parentheses zero every byte; without them the grid would hold whatever was in the
  // memory.
  mMusicRegionGrid = new uint8_t[kRegionGridBytes]();
  mSoundRegionGrid = new uint8_t[kRegionGridBytes]();
  return 1;
}
