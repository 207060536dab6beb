// Scaffold: the game start and the per-frame game update are not built yet. The start registers the zones
// and only the start-up module and makes it current, so the main loop runs until the player closes the
// client. Of the update, only the music volume and the Print Screen key are handled.
#include "game/game.h"
#include "audio/audio_stream.h"
#include "audio/sound_manager.h"
#include "core/scaffold_trace.h"
#include "game/module_startup.h"
#include "graphics/graphics_hardware.h"
#include "ui/input_manager.h"

namespace {
constexpr int kKeyPrintScreen = 0xB7;  // DirectInput's SYSRQ
}  // namespace

int cGame::init() {
  if (!cScaffoldTrace::call("cGame::init")) return 0;
  registerZones();
  mModules.push_back(&kModuleStartup);
  switchGameModule("startup");
  return 1;
}

void cGame::update() {
  cScaffoldTrace::call("cGame::update");
  for (cAudioStream* stream : {kSoundManager.mMusicStream, kSoundManager.mAmbienceStream})
    if (stream) stream->setVolume(mPrefs.mMusicVolume);
  if (!mCurrentModule || mSwitching) return;
  if (kInputManager.wasKeyReleased(kKeyPrintScreen)) kGraphicsHardware.saveScreenshot();
}
