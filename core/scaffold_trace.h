// A call trace for the entry points of subsystems that are not built yet (the *_scaffold.cpp files). Each
// scaffold entry reports itself here, so tests can check the order in which the engine and the start-up call
// into those subsystems, and can make an entry report failure. Outside a test nothing records and nothing
// fails. When a subsystem's real code replaces its scaffold, the engine's and the start-up's tests
// (tests/core/engine_test.cpp, startup_test.cpp) drop its entries from their expected traces, or observe it
// through the subsystem's own test backend.
#pragma once

#include <string>
#include <vector>

class cScaffoldTrace {
 public:
  // Called by every scaffold entry with its name ("cPhysics::init", "stepParticleSystems(0.08)"). Returns
  // false when a test asked this entry to fail, else true.
  static bool call(const std::string& entry);

  // Test controls.
  static void startRecording();
  static std::vector<std::string> stopRecording();
  static const std::vector<std::string>& calls();
  static void failEntry(const std::string& entry);
  static void reset();
};
