// Scaffold: the preference files are not read or written yet; the constructor's defaults stay.
#include "core/scaffold_trace.h"
#include "game/game.h"

void cGame::loadPrefs() { cScaffoldTrace::call("cGame::loadPrefs"); }
void cGame::loadLaunchPrefs() { cScaffoldTrace::call("cGame::loadLaunchPrefs"); }
void cGame::savePrefs() { cScaffoldTrace::call("cGame::savePrefs"); }
