// Every global object of the user interface, defined here in one file; its place in the construction order is
// its mark (core/construction_order.h); and the user interface's part in the reset of the globals.
#include "ui/ui_globals.h"
#include "audio/audio_globals.h"
#include "core/construction_order.h"
#include "core/core_globals.h"
#include "core/global_reset.h"
#include "graphics/graphics_globals.h"
#include "scene/scene_globals.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

cInputManager kInputManager CONSTRUCTED_AS(kInputManager);
cUIManager kUIManager CONSTRUCTED_AS(kUIManager);

namespace {

void release() {
  kUIManager.reset();
  kInputManager.shutdown();
}

constexpr cRenewal kRenewals[] = {RENEW(kInputManager), RENEW(kUIManager)};

}  // namespace

cLibraryReset uiReset() { return {nullptr, release, kRenewals}; }

void resetUiGlobals() {
  resetLibraries({uiReset(), sceneReset(), audioReset(), graphicsReset(), coreReset()});
}
