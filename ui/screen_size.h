// The screen the user interface lays itself out on: the preferences' screen size, in pixels.
#pragma once

#include "core/client_state.h"

inline float screenWidth() { return static_cast<float>(gamePrefs().mScreenWidth); }
inline float screenHeight() { return static_cast<float>(gamePrefs().mScreenHeight); }
