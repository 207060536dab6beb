// Every global object of the audio, defined here in one file; its place in the construction order is its mark
// (core/construction_order.h).
#include "audio/game_view.h"
#include "audio/sound_manager.h"
#include "core/construction_order.h"

cSoundManager kSoundManager CONSTRUCTED_AS(kSoundManager);
cAudioGameView kAudioGameView CONSTRUCTED_AS(kAudioGameView);
