// The network session: one TCP connection to the game server, its sender and receiver threads, the outgoing
// queue any thread fills through sendGameCommand, and the received queue the main thread drains.
#pragma once

#include <cstdint>

// A four-character command code, most significant byte first ('pved' is 0x70766564); little-endian on the wire.
using CommandId = uint32_t;

class cNetworkManager {
 public:
  int start();
  int connectToServer();
  void stop();
  void processReceived();
};

extern cNetworkManager kNetworkManager;

void sendGameCommand(const void* payload, uint32_t length, CommandId id);
