// Every global object of the audio, defined here in one file; its place in the construction order is its mark
// (core/construction_order.h); and the audio's part in the reset of the globals.
#include "audio/audio_globals.h"
#include "audio/game_view.h"
#include "audio/sound_manager.h"
#include "core/construction_order.h"
#include "core/core_globals.h"
#include "core/global_reset.h"

cSoundManager kSoundManager CONSTRUCTED_AS(kSoundManager);
cAudioGameView kAudioGameView CONSTRUCTED_AS(kAudioGameView);

namespace {

void release() { kSoundManager.release(); }

constexpr cRenewal kRenewals[] = {RENEW(kSoundManager), RENEW(kAudioGameView)};

}  // namespace

cLibraryReset audioReset() { return {nullptr, release, kRenewals}; }

void resetAudioGlobals() { resetLibraries({audioReset(), coreReset()}); }
