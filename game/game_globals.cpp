// Every global object of the game, defined here in one file; its place in the construction order is its mark
// (core/construction_order.h); and the game's part in the reset of the globals.
#include "game/game_globals.h"
#include "core/construction_order.h"
#include "core/global_reset.h"
#include "game/game.h"
#include "game/handlers/skill_effect_handlers.h"
#include "game/handlers/world_handlers.h"
#include "game/interaction_menu.h"
#include "game/module_switch.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_editor.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_offline.h"
#include "game/modules/module_startup.h"

cGame kGame CONSTRUCTED_AS(kGame);
cModuleChargen kModuleChargen CONSTRUCTED_AS(kModuleChargen);
cModuleCharsel kModuleCharsel CONSTRUCTED_AS(kModuleCharsel);
cModuleEditor kModuleEditor CONSTRUCTED_AS(kModuleEditor);
cModuleGameLoop kModuleGameLoop CONSTRUCTED_AS(kModuleGameLoop);
cModuleOffline kModuleOffline CONSTRUCTED_AS(kModuleOffline);
cModuleStartup kModuleStartup CONSTRUCTED_AS(kModuleStartup);
std::vector<cTreasureBox> kTreasureBoxes CONSTRUCTED_AS(kTreasureBoxes);
std::string gClockText CONSTRUCTED_AS(gClockText);

namespace {

constexpr cRenewal kRenewals[] = {
    RENEW(kGame),           RENEW(kModuleChargen),
    RENEW(kModuleCharsel),  RENEW(kModuleEditor),
    RENEW(kModuleGameLoop), RENEW(kModuleOffline),
    RENEW(kModuleStartup),  RENEW(kTreasureBoxes),
    RENEW(gClockText),      RENEW_VALUE(gStatLoggingStart, gClockText),
};

}  // namespace

cRenewals gameRenewals() { return kRenewals; }
