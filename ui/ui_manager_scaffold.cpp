// Scaffold: the user interface is not built yet; these entry points do nothing and report success.
#include "ui/ui_manager.h"

#include <string>

#include "core/scaffold_trace.h"
#include "ui/windows/window.h"

bool cUIManager::init() { return cScaffoldTrace::call("cUIManager::init"); }
void cUIManager::update() { cScaffoldTrace::call("cUIManager::update"); }
void cUIManager::mergeNewWindows() { cScaffoldTrace::call("cUIManager::mergeNewWindows"); }
void cUIManager::render() { cScaffoldTrace::call("cUIManager::render"); }

void cUIManager::showLoadingScreen(bool visible) {
  cScaffoldTrace::call(visible ? "cUIManager::showLoadingScreen(true)"
                               : "cUIManager::showLoadingScreen(false)");
}

void cUIManager::setLoadingProgress(float from, float to, float value) {
  cScaffoldTrace::call("cUIManager::setLoadingProgress(" + std::to_string(static_cast<int>(from)) + "," +
                       std::to_string(static_cast<int>(to)) + "," + std::to_string(static_cast<int>(value)) +
                       ")");
}

// No drawing list yet: the window is only deleted.
void cUIManager::removeWindow(cWindow* window) {
  cScaffoldTrace::call("cUIManager::removeWindow");
  delete window;
}

void cUIManager::advanceLoadingAnimation() { cScaffoldTrace::call("cUIManager::advanceLoadingAnimation"); }

// Scaffold: the batch is not sent to the device yet; flushing only empties it.
void cUIManager::flush_render() {
  mCommandCount = 0;
  mDataCount = 0;
  mBatchTextures.clear();
  mBatchTexture = 0;
}
