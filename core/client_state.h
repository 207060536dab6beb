// The client's plain state: data the start-up, the engine and the game object hold, kept here so that every
// subsystem reads it without reaching up. The engine and the game object refer to their parts
// (cEngine::mBasePath, cGame::mPrefs, ...); the program (app/) defines the globals.
#pragma once

#include <cstdint>
#include <string>

#include "core/preferences.h"

// The developer switches by the key that flips each, in the order of cGame::mDebugSwitches.
enum class eDebugSwitch { kF5, kF6, kF7, kF8, kF9, kF2 };
inline constexpr int kDebugSwitchCount = 6;

// The particle modifiers by what each scales, in the order of cGame::mParticleMods.
enum class eParticleMod { kMaxParticles, kCreationRate, kParticleCount };
inline constexpr int kParticleModCount = 3;

struct cClientState {
  // cEngine::mBasePath: the data folder every name opened through the file object is relative to.
  std::wstring mBasePath = L"base\\";
  // cEngine::mQuit: set by WM_QUIT or the main loop; ends the main loop and every load.
  uint8_t mQuit = 0;
  // cGame::mPrefs.
  cPreferences mPrefs;
  // cGame::mDebugSwitches, flipped by F5, F6, F7, F8, F9 and F2.
  uint8_t mDebugSwitches[kDebugSwitchCount] = {};
  // cGame::mUserName: Windows-1254, at most 511 bytes; empty until an account name is known.
  std::string mUserName;
  // cGame::mParticleMods: the scale of maximum particles, rate and births of every new particle system.
  float mParticleMods[kParticleModCount] = {1.0f, 1.0f, 1.0f};
  // cGraphicsHardware::mDebugTrace: the developer "DEBUG" switch of the trace lines.
  int32_t mDebugTrace = 0;
};

extern cClientState kClientState;

// The start-up's state: the game server's address, the login loop and check, the offline switch, and the
// ticket the login page delivered (a secret: never logged).
extern wchar_t gServerHost[100];
extern int32_t gServerPort;
extern int32_t gLoginLoopRunning;
extern int32_t gLoginValid;
extern int32_t gOfflineMode;
extern char gLoginTicket[2048];

inline cPreferences& gamePrefs() { return kClientState.mPrefs; }
inline bool debugSwitchOn(eDebugSwitch which) {
  return kClientState.mDebugSwitches[static_cast<int>(which)] != 0;
}
inline const std::string& gameUserName() { return kClientState.mUserName; }
inline float& gameParticleMod(eParticleMod which) {
  return kClientState.mParticleMods[static_cast<int>(which)];
}
