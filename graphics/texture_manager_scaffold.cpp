// Scaffold: textures are not built yet. No name resolves to a source and nothing is loaded; a request only
// stamps the handle and reports the queueing.
#include <string>

#include "core/scaffold_trace.h"
#include "core/text.h"
#include "core/timer.h"
#include "graphics/texture_manager.h"

void cTextureManager::start() { cScaffoldTrace::call("cTextureManager::start"); }
void cTextureManager::update() { cScaffoldTrace::call("cTextureManager::update"); }
void cTextureManager::stop() { cScaffoldTrace::call("cTextureManager::stop"); }

cTextureRef cTextureManager::getTexture(const wchar_t*, uint8_t, D3DFORMAT) { return cTextureRef(); }

void cTextureManager::queueRequest(cTextureEntry* entry) {
  if (!entry || entry->mRequestedName.empty()) return;
  cScaffoldTrace::call("cTextureManager::queueRequest(" + toNarrow(entry->mRequestedName) + ")");
}

uint32_t cTextureRef::request(int mode, int keepAlive) const {
  cTextureEntry* entry = this->entry();
  if (!entry) return 0;
  if (!entry->mResident && mode != kTextureLoadNow) kTextureManager.queueRequest(entry);
  if (keepAlive != kKeepAliveUnchanged) entry->mKeepAlive = keepAlive;
  entry->mLastUse = kTimer.mNow;
  return entry->mLastUse;
}
