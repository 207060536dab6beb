// The crash handler: on a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) it logs the call chain,
// writes "crash.dmp", tells the player, and lets the process end by that signal.
#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>

class cCrashHandler {
 public:
  // Installs the handler, running on an alternate stack so that a stack overflow is reported too. The first
  // step of the start-up; returns 1.
  int install();
  // Puts back the signal actions and the alternate stack that install replaced (end of the start-up).
  void unload();
  bool isInstalled() const { return mInstalled; }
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

  // SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
  static constexpr int kSignalCount = 5;

 private:
  static void onFatalSignal(int signal, siginfo_t* info, void* context);
  void report(int signal, const siginfo_t* info, const ucontext_t* context);
  void writeDump(int signal, const siginfo_t* info, const ucontext_t* context);
  void tellPlayer();

  bool mInstalled = false;
  void* mAltStack = nullptr;
  size_t mAltStackSize = 0;
  stack_t mPreviousAltStack{};
  struct sigaction mPreviousActions[kSignalCount] {};
  // Module paths of the executable itself come from here (the loader knows it only by its command name).
  uintptr_t mExecutableBase = 0;
  char mExecutablePath[4096] = {};
  // With a display the box is shown by a process of its own; without one it goes to standard error.
  bool mBoxProcess = false;
  char mBoxStderrText[1024] = {};
};

extern cCrashHandler kCrashHandler;
