// Every global object of the net, defined here in one file; its place in the construction order is its mark
// (core/construction_order.h).
#include "core/construction_order.h"
#include "net/command_dispatcher.h"
#include "net/network_manager.h"

cNetworkManager kNetworkManager CONSTRUCTED_AS(kNetworkManager);
