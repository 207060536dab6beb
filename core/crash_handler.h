// The crash handler: on a crash it logs the call chain, writes "crash.dmp" and tells the player.
#pragma once

class cCrashHandler {
 public:
  // Installs the handler; the first step of the start-up. Returns 1.
  int install();
  // Releases what install loaded (end of the start-up, with the window classes).
  void unload();
};

extern cCrashHandler kCrashHandler;
