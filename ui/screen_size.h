// The screen the user interface lays itself out on: the preferences' screen size, in pixels.
#pragma once

#include "game/game.h"

inline float screenWidth() { return static_cast<float>(kGame.mPrefs.mScreenWidth); }
inline float screenHeight() { return static_cast<float>(kGame.mPrefs.mScreenHeight); }
