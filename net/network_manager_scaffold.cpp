// Scaffold: the network session is not built yet. The client runs without a server: start and connection
// report success, and commands are dropped as they are while no connection is established.
#include <cstdio>
#include <string>

#include "core/scaffold_trace.h"
#include "net/network_manager.h"

int cNetworkManager::start() { return cScaffoldTrace::call("cNetworkManager::start") ? 1 : 0; }
int cNetworkManager::connectToServer() { return cScaffoldTrace::call("cNetworkManager::connectToServer") ? 1 : 0; }
void cNetworkManager::stop() { cScaffoldTrace::call("cNetworkManager::stop"); }
void cNetworkManager::processReceived() { cScaffoldTrace::call("cNetworkManager::processReceived"); }

// Traced as "sendGameCommand(pved 08 00 00 00)".
void sendGameCommand(const void* payload, uint32_t length, CommandId id) {
  std::string entry = "sendGameCommand(";
  for (int shift = 24; shift >= 0; shift -= 8) entry += static_cast<char>(id >> shift);
  const auto* bytes = static_cast<const uint8_t*>(payload);
  for (uint32_t i = 0; i < length; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
    entry += hex;
  }
  cScaffoldTrace::call(entry + ")");
}
