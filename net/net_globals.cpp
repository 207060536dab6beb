// Every global object of the net, defined here in one file; its place in the construction order is its mark
// (core/construction_order.h); and the network's part in the reset of the globals.
#include "net/net_globals.h"
#include "core/construction_order.h"
#include "core/core_globals.h"
#include "core/global_reset.h"
#include "net/command_dispatcher.h"
#include "net/network_manager.h"

cNetworkManager kNetworkManager CONSTRUCTED_AS(kNetworkManager);

namespace {

void stop() { kNetworkManager.stop(); }

constexpr cRenewal kRenewals[] = {
    RENEW(kNetworkManager),
    RENEW_VALUE(gCommandFrequency, kNetworkManager),
    RENEW_VALUE(gCommandTotalSize, kNetworkManager),
    RENEW_VALUE(gStatFrequency, kNetworkManager),
    RENEW_VALUE(gStatTotalSize, kNetworkManager),
    RENEW_VALUE(gStatLoggingActive, kNetworkManager),
    RENEW_VALUE(gLastCommandId, kNetworkManager),
};

}  // namespace

cLibraryReset netReset() { return {stop, nullptr, kRenewals}; }

void resetNetGlobals() { resetLibraries({netReset(), coreReset()}); }
