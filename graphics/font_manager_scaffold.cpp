// Scaffold: fonts are not built yet; these entry points do nothing and report success.
#include "graphics/font_manager.h"

#include "core/scaffold_trace.h"

bool cFontManager::init() { return cScaffoldTrace::call("cFontManager::init"); }
void cFontManager::shutdown() { cScaffoldTrace::call("cFontManager::shutdown"); }
