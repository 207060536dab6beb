// Scaffold: textures are not built yet; these entry points do nothing.
#include "graphics/texture_manager.h"

#include "core/scaffold_trace.h"

void cTextureManager::start() { cScaffoldTrace::call("cTextureManager::start"); }
void cTextureManager::update() { cScaffoldTrace::call("cTextureManager::update"); }
void cTextureManager::stop() { cScaffoldTrace::call("cTextureManager::stop"); }
