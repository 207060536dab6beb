// Every global object of the graphics, defined here in one file; its place in the construction order is its
// mark (core/construction_order.h); and the graphics' part in the reset of the globals.
#include "graphics/graphics_globals.h"
#include "core/construction_order.h"
#include "core/core_globals.h"
#include "core/global_reset.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_resources.h"
#include "graphics/render_state_cache.h"
#include "graphics/screen_batch.h"
#include "graphics/texture_manager.h"

cTextureManager kTextureManager CONSTRUCTED_AS(kTextureManager);
cGraphicsHardware kGraphicsHardware CONSTRUCTED_AS(kGraphicsHardware);
cRenderStateCache kRenderStateCache CONSTRUCTED_AS(kRenderStateCache);
cRenderResources kRenderResources CONSTRUCTED_AS(kRenderResources);
cScreenBatch kScreenBatch CONSTRUCTED_AS(kScreenBatch);
cFontManager kFontManager CONSTRUCTED_AS(kFontManager);

namespace {

// The texture loader runs on its own thread: it stops before anything it may reach goes.
void stop() { kTextureManager.stop(); }

void release() {
  kFontManager.shutdown();
  kGraphicsHardware.release();
}

constexpr cRenewal kRenewals[] = {
    RENEW(kTextureManager),  RENEW(kGraphicsHardware), RENEW(kRenderStateCache),
    RENEW(kRenderResources), RENEW(kScreenBatch),      RENEW(kFontManager),
};

}  // namespace

cLibraryReset graphicsReset() { return {stop, release, kRenewals}; }

void resetGraphicsGlobals() { resetLibraries({graphicsReset(), coreReset()}); }
