// The crash handler: on a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) it logs the call chain,
// writes "crash.dmp", tells the player, and lets the process end by that signal. The operating system's
// side (the signals, the stack walk, the module lookup) is platform/system's crash hooks.
#pragma once

#include <ucontext.h>

#include <cstddef>
#include <cstdint>

#include "platform/system/crash_hooks.h"

class cCrashHandler {
 public:
  // Installs the handler, running on an alternate stack so that a stack overflow is reported too. The first
  // step of the start-up; returns 1.
  int install();
  // Puts back the signal actions and the alternate stack that install replaced (end of the start-up).
  void unload();
  bool isInstalled() const { return mHooks.isInstalled(); }
  // Logs the call chain, at most 64 frames, in the note colour: from a crash's context (its first frame is
  // the faulting instruction), or from the caller when there is none. Safe in a signal handler.
  void logStack(const ucontext_t* context);
  // The loaded module (the executable or a shared library) that holds address: its path, cut to capacity,
  // and its base address. False when no module holds it.
  bool findModule(uintptr_t address, char* path, size_t capacity, uintptr_t* base) const;

  // The client's executable started with this one argument only shows the crash box: the crash report starts
  // it so, as a box cannot be shown from inside a signal handler. Returns the process's exit code.
  static constexpr const char* kCrashBoxFlag = "--crash-box";
  static int showCrashBox();

 private:
  static void onCrash(const cCrashSignal& crash);
  void writeDump(const cCrashSignal& crash);
  void tellPlayer();

  cCrashHooks mHooks;
  // With a display the box is shown by a process of its own; without one it goes to standard error.
  bool mBoxProcess = false;
  char mBoxStderrText[1024] = {};
};

extern cCrashHandler kCrashHandler;
