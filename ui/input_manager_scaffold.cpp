// Scaffold: input is not built yet; these entry points do nothing and report success.
#include "ui/input_manager.h"

#include "core/scaffold_trace.h"

bool cInputManager::init() { return cScaffoldTrace::call("cInputManager::init"); }
void cInputManager::update() { cScaffoldTrace::call("cInputManager::update"); }
void cInputManager::acquire() { cScaffoldTrace::call("cInputManager::acquire"); }
void cInputManager::unacquire() { cScaffoldTrace::call("cInputManager::unacquire"); }
void cInputManager::shutdown() { cScaffoldTrace::call("cInputManager::shutdown"); }
