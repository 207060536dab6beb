// Scaffold: the game start and the per-frame game update are not built yet. The start registers the zones
// and only the start-up module and makes it current, so the main loop runs until the player closes the
// client. Of the update, only the Print Screen key is handled.
#include "game/game.h"
#include "core/scaffold_trace.h"
#include "game/module_startup.h"
#include "graphics/graphics_hardware.h"
#include "ui/input_manager.h"

namespace {
constexpr int kKeyPrintScreen = 0xB7;  // DirectInput's SYSRQ
}  // namespace

int cGame::init() {
  if (!cScaffoldTrace::call("cGame::init")) return 0;
  registerZones();
  mModules.push_back(&kModuleStartup);
  switchGameModule("startup");
  return 1;
}

void cGame::update() {
  cScaffoldTrace::call("cGame::update");
  if (!mCurrentModule || mSwitching) return;
  if (kInputManager.wasKeyReleased(kKeyPrintScreen)) kGraphicsHardware.saveScreenshot();
}
