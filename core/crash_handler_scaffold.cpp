// Scaffold: the crash handler is not built yet; a crash ends the process without a report.
#include "core/crash_handler.h"

#include "core/scaffold_trace.h"

int cCrashHandler::install() { return cScaffoldTrace::call("cCrashHandler::install") ? 1 : 0; }
void cCrashHandler::unload() { cScaffoldTrace::call("cCrashHandler::unload"); }
