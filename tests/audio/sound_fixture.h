// A fixture for the audio tests: a temporary working folder with "base\", the sound manager started and
// enabled on the recording sound backend (or the loopback device), a clock driven by the test, rand seeded,
// the preferences at their defaults, the log captured, and the game the audio reads standing still: the
// camera at the origin looking along -z as the scene's starts, no player and no region grids.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_globals.h"
#include "audio/audio_sample.h"
#include "audio/audio_source.h"
#include "audio/audio_stream.h"
#include "audio/game_view.h"
#include "audio/sound_manager.h"
#include "core/client_state.h"
#include "core/random.h"
#include "core/timer.h"
#include "platform/dsound/test_control.h"
#include "platform/system/system_facts.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

class cSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAudioGlobals();
    sCamera = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};
    sRegion = {};
    kAudioGameView.camera = [] { return sCamera; };
    kAudioGameView.regionInputs = [] { return sRegion; };
    mLog.start();
    sTicks = 5000;
    systemFacts().counter = [] { return sTicks; };
    systemFacts().counterFrequency = [] { return int64_t{1000}; };
    kTimer.init();
    crtSrand(1);
    resetDSoundTestControl();
    dsoundTestControl().backend = backend();
  }
  void TearDown() override {
    resetAudioGlobals();
    resetDSoundTestControl();
  }
  virtual eDSoundBackend backend() const { return eDSoundBackend::kRecording; }

  // Starts the manager on the files written so far and enables it, as the engine start does.
  void start() {
    ASSERT_EQ(kSoundManager.init(), 1);
    kSoundManager.mEnabled = 1;
  }
  static void advance(uint32_t ms) { sTicks += ms; }
  static cRecordedVoice& recorded(IDirectSoundBuffer8* buffer) {
    cRecordedVoice* voice = dsoundRecordedVoice(buffer);
    EXPECT_NE(voice, nullptr);
    return *voice;
  }

  cTempWorkingDir mFolder;
  cSystemFactsOverride mFacts;
  cLogCapture mLog;
  static inline int64_t sTicks = 0;
  // What the game shows the audio: where the camera stands and looks, and what the region choice reads.
  static inline game_view::cCameraPose sCamera;
  static inline game_view::cRegionInputs sRegion;
};

// Raw 16-bit mono samples as the file's bytes.
inline std::string rawBytes(const std::vector<int16_t>& samples) {
  return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}
