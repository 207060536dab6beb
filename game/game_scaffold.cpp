// Scaffold: the game start and the per-frame game update are not built yet. The start loads the particle
// templates and the effect definitions, registers the zones and only the start-up module and makes it
// current, so the main loop runs until the player closes the client. Of the update, only the music volume and
// the Print Screen key are handled.
#include "game/game.h"
#include "audio/audio_stream.h"
#include "audio/sound_manager.h"
#include "core/platform.h"
#include "core/scaffold_trace.h"
#include "game/module_startup.h"
#include "graphics/graphics_hardware.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "ui/input_manager.h"

namespace {
constexpr int kKeyPrintScreen = 0xB7;  // DirectInput's SYSRQ
constexpr char kParticleFile[] = "base\\particle_effects\\systems\\particle_systems.xml";
constexpr char kEffectFile[] = "base\\particle_effects\\effects\\effects.xml";
}  // namespace

int cGame::init() {
  if (!cScaffoldTrace::call("cGame::init")) return 0;
  // What was read before a fault stays; the game goes on with it.
  if (!kParticleSystemLibrary.load(kParticleFile))
    cThisPlatform::log(kLogWarning, "Can't load particle file completely.");
  if (!kEffectManager.load(kEffectFile))
    cThisPlatform::log(kLogError, "Can't load effect file completely: '%s'", kEffectFile);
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
