// Scaffold: the sound manager is not built yet; these entry points do nothing and report success.
#include "audio/sound_manager.h"

#include "core/scaffold_trace.h"

int cSoundManager::init() { return cScaffoldTrace::call("cSoundManager::init") ? 1 : 0; }
void cSoundManager::update() { cScaffoldTrace::call("cSoundManager::update"); }
void cSoundManager::updateListener() { cScaffoldTrace::call("cSoundManager::updateListener"); }
void cSoundManager::clearSampleCache() { cScaffoldTrace::call("cSoundManager::clearSampleCache"); }
