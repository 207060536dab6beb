// Scaffold: collision queries are not built yet; these entry points do nothing and report success.
#include "scene/physics.h"

#include "core/scaffold_trace.h"

bool cPhysics::init() { return cScaffoldTrace::call("cPhysics::init"); }
void cPhysics::shutdown() { cScaffoldTrace::call("cPhysics::shutdown"); }
