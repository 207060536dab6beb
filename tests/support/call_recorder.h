// A record of calls for tests: hooks that a test installs (window slots, device and sound calls, tasks)
// report here, so the test can check the order in which the engine and the start-up reached them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class cCallRecorder {
 public:
  // Records the call ("device.Present", "sleep(100)") while a recording runs.
  static void call(const std::string& entry) {
    cState& s = state();
    std::lock_guard guard(s.lock);
    if (s.recording) s.calls.push_back(entry);
  }

  static void startRecording() {
    cState& s = state();
    std::lock_guard guard(s.lock);
    s.calls.clear();
    s.recording = true;
  }

  static std::vector<std::string> stopRecording() {
    cState& s = state();
    std::lock_guard guard(s.lock);
    s.recording = false;
    return std::move(s.calls);
  }

  static const std::vector<std::string>& calls() { return state().calls; }

  // What every fixture that records calls at its start and its end.
  static void reset() {
    cState& s = state();
    std::lock_guard guard(s.lock);
    s.recording = false;
    s.calls.clear();
  }

 private:
  struct cState {
    std::mutex lock;  // hooks may be called from the network and task threads
    bool recording = false;
    std::vector<std::string> calls;
  };

  // Never destroyed, so a hook reached from a global destructor still finds it.
  static cState& state() {
    static cState* s = new cState;
    return *s;
  }
};
