// The resets of the globals by what a test program links; the build defines ZENTHARA_TESTS_<LAYER> of the one
// a program links.
#include "tests/support/tested_globals.h"

#if defined(ZENTHARA_TESTS_CLIENT)
#include "app/globals.h"
void resetTestedGlobals() { resetClientGlobals(); }
#elif defined(ZENTHARA_TESTS_CORE)
#include "core/core_globals.h"
void resetTestedGlobals() { resetCoreGlobals(); }
#elif defined(ZENTHARA_TESTS_GRAPHICS)
#include "graphics/graphics_globals.h"
void resetTestedGlobals() { resetGraphicsGlobals(); }
#elif defined(ZENTHARA_TESTS_NET)
#include "net/net_globals.h"
void resetTestedGlobals() { resetNetGlobals(); }
#elif defined(ZENTHARA_TESTS_AUDIO)
#include "audio/audio_globals.h"
void resetTestedGlobals() { resetAudioGlobals(); }
#elif defined(ZENTHARA_TESTS_SCENE)
#include "scene/scene_globals.h"
#include "tests/support/scene_stand_in.h"
// Without the game the scene reads the tests' stand-in.
void resetTestedGlobals() {
  cSceneStandIn::forgetScenePlayer();
  resetSceneGlobals();
  cSceneStandIn::install();
}
#elif defined(ZENTHARA_TESTS_UI)
#include "tests/support/scene_stand_in.h"
#include "ui/ui_globals.h"
void resetTestedGlobals() {
  cSceneStandIn::forgetScenePlayer();
  resetUiGlobals();
  cSceneStandIn::install();
}
#else
#error "a test program is linked at no layer the tests reset"
#endif
