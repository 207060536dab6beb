// Scaffold: the animation clip database is not built yet; load does nothing and reports success, and no
// clip is found.
#include "scene/animation_manager.h"

#include "core/scaffold_trace.h"

int cAnimationManager::load() { return cScaffoldTrace::call("cAnimationManager::load") ? 1 : 0; }
const cAnimationClip* cAnimationManager::findClip(int, int) { return nullptr; }
