// A call trace for the entry points of subsystems that are not built yet (the *_scaffold.cpp files). Each
// scaffold entry reports itself here, so tests can check the order in which the engine and the start-up call
// into those subsystems, and can make an entry report failure. Outside a test nothing records and nothing
// fails. When a subsystem's real code replaces its scaffold, its tests observe it through its own backends.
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
