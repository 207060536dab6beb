// Scaffold: the quickbar is not built yet; there is no layout to send.
#include "gamewindows/quickbar.h"

#include "core/scaffold_trace.h"

void cQuickBar::saveLayout() { cScaffoldTrace::call("cQuickBar::saveLayout"); }
