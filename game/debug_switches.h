// The developer switches, held by the game object (cGame::mDebugSwitches) and flipped by function keys in
// its update; other subsystems read them here.
#pragma once

// Each switch by the key that flips it, in the order of cGame::mDebugSwitches.
enum class eDebugSwitch { kF5, kF6, kF7, kF8, kF9, kF2 };
inline constexpr int kDebugSwitchCount = 6;

// True while the switch is on.
bool debugSwitchOn(eDebugSwitch which);
