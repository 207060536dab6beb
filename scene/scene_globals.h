// The scene's part in the reset of the client's globals (scene/scene_globals.cpp).
#pragma once

#include "core/global_reset.h"

// The scene's part in a reset: its models and shaders released, and the scene's globals (the entity hooks
// and the view of the game empty: the program installs them again).
cLibraryReset sceneReset();
// Puts the globals of the scene and of the libraries below it back as the program's start made them.
void resetSceneGlobals();
