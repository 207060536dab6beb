// The preference values: data of the client's plain state that the game object reads, writes and refers to.
#pragma once

#include <cstdint>

// The preference values. "base\pref.prefs" holds the seven of the settings window (volumes, distances,
// particle visibilities, dead-body removal); "base\pref_launch.prefs" the display and texture values.
struct cPreferences {
  float mMusicVolume = 1.0f;
  float mEffectVolume = 1.0f;
  // Copies taken when the settings window opens, written back by its cancel.
  float mSavedMusicVolume = 0.0f;
  float mSavedEffectVolume = 0.0f;
  float mSavedDetailDistance = 0.0f;
  float mSavedLevelDetailDistance = 0.0f;
  int32_t mScreenWidth = 1024;
  int32_t mScreenHeight = 768;
  int32_t mTextureFilteringMin = 0;
  int32_t mTextureFilteringMag = 0;
  int32_t mTextureMipmap = 0;
  int32_t mTextureAnisotropy = 1;
  // 0 window, 1 full screen, 2 ask.
  int32_t mFullscreen = 1;
  int32_t mTextureDetail = 1;
  int32_t mLightmapDetail = 0;
  float mDetailDistance = 1.0f;
  float mLevelDetailDistance = 1.0f;
  float mSavedEnvironmentParticleVisibility = 0.0f;
  float mSavedCharacterParticleVisibility = 0.0f;
  float mSavedDeadBodyRemovalTimeMultiplier = 0.0f;
  float mEnvironmentParticleVisibility = 1.0f;
  float mCharacterParticleVisibility = 1.0f;
  float mDeadBodyRemovalTimeMultiplier = 0.95f;
};
