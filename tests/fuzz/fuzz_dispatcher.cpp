// The command walk over any message: every size rule, the table and the inline commands meet outside input
// here, and the posted bodies then run through their handlers in the sample world, so entities spawn, walk,
// wear the database's items, and shops and trades fill with its classes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/platform.h"
#include "core/timer.h"
#include "fuzz_sample_world.h"
#include "game/handlers/command_table.h"
#include "net/network_manager.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  absoluteFuzzerPaths(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Message boxes of the kick go to standard error instead of a display.
  static const int headless = setenv("SDL_VIDEODRIVER", "dummy", 1);
  (void)headless;
  if (size > 1024000) return 0;
  static const bool table = (kNetworkManager.setCommandTable(serverCommands()), true);
  (void)table;
  static cFuzzSampleWorld world;
  auto message = std::make_unique<cNetMessage>(uint32_t(size), 0);
  if (size != 0) std::memcpy(message->mData, data, size);
  kNetworkManager.dispatchCommands(*message);
  kTaskQueue.runTasks();
  world.reset();
  // Log lines wait in memory until a log file is opened; a fuzzing run never opens one.
  cThisPlatform::resetLog();
  return 0;
}
