// Scaffold: firewall registration is not built yet; the step does nothing.
#include "core/firewall.h"

#include "core/scaffold_trace.h"

void cFirewall::registerApplication() { cScaffoldTrace::call("cFirewall::registerApplication"); }
