// The commands the client queued for the server, taken off the network manager's send queue, for tests that
// check what was sent; and the other way, commands from the server received as one message.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/timer.h"
#include "net/network_manager.h"

// The commands queued since the last call, each as its id and body; the queue is left empty.
inline std::vector<std::pair<CommandId, std::vector<uint8_t>>> takeSentCommands() {
  std::vector<std::pair<CommandId, std::vector<uint8_t>>> out;
  for (const auto& message : kNetworkManager.mSendQueue) {
    CommandId id = 0;
    std::memcpy(&id, message->mData, 4);
    out.emplace_back(id, std::vector<uint8_t>(message->mData + 4, message->mData + message->mLength));
  }
  kNetworkManager.mSendQueue.clear();
  return out;
}

// Commands back to back in one received message, through the dispatcher, then the tasks they queued.
inline void receiveCommands(const std::vector<uint8_t>& bytes) {
  auto message = std::make_unique<cNetMessage>(static_cast<uint32_t>(bytes.size()), 0);
  if (!bytes.empty()) std::memcpy(message->mData, bytes.data(), bytes.size());
  kNetworkManager.dispatchCommands(*message);
  kTaskQueue.runTasks();
}
