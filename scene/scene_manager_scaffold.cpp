// Scaffold: the scene is not built yet; these entry points do nothing and report success.
#include "scene/scene_manager.h"

#include <string>

#include "core/scaffold_trace.h"

bool cSceneManager::init() { return cScaffoldTrace::call("cSceneManager::init"); }
void cSceneManager::update() { cScaffoldTrace::call("cSceneManager::update"); }
void cSceneManager::prepare() { cScaffoldTrace::call("cSceneManager::prepare"); }
void cSceneManager::render() { cScaffoldTrace::call("cSceneManager::render"); }
void cSceneManager::releaseShaders() { cScaffoldTrace::call("cSceneManager::releaseShaders"); }

void cSceneManager::applyTextureFilters(int sampler) {
  cScaffoldTrace::call("cSceneManager::applyTextureFilters(" + std::to_string(sampler) + ")");
}
