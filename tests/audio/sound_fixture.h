// A fixture for the audio tests: a temporary working folder with "base\", the sound manager started and
// enabled on the recording sound backend (or the loopback device), a clock driven by the test, rand seeded,
// the preferences at their defaults, no player and no region grids, the log captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/engine.h"
#include "app/globals.h"
#include "audio/audio_sample.h"
#include "audio/audio_source.h"
#include "audio/audio_stream.h"
#include "audio/sound_manager.h"
#include "core/random.h"
#include "core/timer.h"
#include "game/game.h"
#include "graphics/graphics_hardware.h"
#include "platform/dsound/test_control.h"
#include "platform/system/system_facts.h"
#include "scene/render/scene_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

class cSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetClientGlobals();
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
    resetClientGlobals();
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
};

// Raw 16-bit mono samples as the file's bytes.
inline std::string rawBytes(const std::vector<int16_t>& samples) {
  return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}
