// The user-interface sounds: the manager's fourteen sources, made through the sound manager, played by the
// windows and the game, and kept at the listener's place.
#pragma once

class cAudioSource;

// Plays the source while sound is on; nothing for a source that was not made.
void playUISound(cAudioSource* source);
