// The audio's part in the reset of the client's globals (audio/audio_globals.cpp).
#pragma once

#include "core/global_reset.h"

// The audio's part in a reset: the sound manager's sources and device released, and the audio's globals (the
// view of the game empty: the program installs it again).
cLibraryReset audioReset();
// Puts the globals of the audio and the core back as the program's start made them.
void resetAudioGlobals();
