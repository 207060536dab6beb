// The one reset point of the client's globals, beside the program's own globals (app/globals.cpp).
#pragma once

#include <string>
#include <vector>

// Puts every global of the client back as the program's start made it, for tests that share them: threads
// are stopped and the user interface, the sound, the input devices, the login page, the scene's models and
// shaders, the fonts, the device and the crash handler released first, then every global is destroyed and
// made again in its construction order, and the log (nothing held, no file, no mirror) starts afresh. A
// program of a lower library resets through that library's own reset instead (core/core_globals.h, ...).
void resetClientGlobals();

// The names of the globals the reset puts back, and of those it leaves alone on purpose; together they are
// every global the client declares.
std::vector<std::string> resetGlobalNames();
std::vector<std::string> keptGlobalNames();

// The views the program gives the layers below of the game (app/*_game_view.cpp).
struct cAudioGameView;
cAudioGameView installedAudioGameView();
struct cSceneGameView;
cSceneGameView installedSceneGameView();
struct cGameWindowsGameView;
cGameWindowsGameView installedGameWindowsGameView();
