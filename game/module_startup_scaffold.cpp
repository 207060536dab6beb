// Scaffold: the start-up module's message dialog, developer bar and login command are not built yet; the
// module only stays current, so the client runs until the player closes it.
#include "game/module_startup.h"
#include "core/scaffold_trace.h"

int cModuleStartup::activate(int) {
  cScaffoldTrace::call("cModuleStartup::activate");
  return 0;
}

int cModuleStartup::update(uint32_t) { return 0; }

int cModuleStartup::deactivate(cGameModule*) {
  cScaffoldTrace::call("cModuleStartup::deactivate");
  return 0;
}
