// The command walk over any message: every size rule, the table and the inline commands meet outside input
// here, and the posted bodies then run through their handlers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/platform.h"
#include "core/timer.h"
#include "game/protocol/command_table.h"
#include "net/network_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Message boxes of the kick go to standard error instead of a display.
  static const int headless = setenv("SDL_VIDEODRIVER", "dummy", 1);
  (void)headless;
  if (size > 1024000) return 0;
  static const bool table = (kNetworkManager.setCommandTable(serverCommands()), true);
  (void)table;
  auto message = std::make_unique<cNetMessage>(uint32_t(size), 0);
  if (size != 0) std::memcpy(message->mData, data, size);
  kNetworkManager.dispatchCommands(*message);
  kTaskQueue.runTasks();
  // Log lines wait in memory until a log file is opened; a fuzzing run never opens one.
  cThisPlatform::resetLog();
  return 0;
}
