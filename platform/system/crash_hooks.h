// The operating system's side of a crash report: fatal signals caught on an alternate stack (so that a stack
// overflow is caught too), the call chain walked with libunwind, addresses mapped to their modules with
// dladdr, memory read without faulting, and this executable run again for what a signal handler cannot do.
// Everything but install and uninstall is safe in a signal handler: fixed buffers and system calls only.
#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>

struct cCrashSignal {
  int signal;
  int code;  // si_code
  uintptr_t faultAddress;
  const ucontext_t* context;  // the registers at the fault
};

struct cStackFrame {
  int index;     // 0 for the first frame walked
  uintptr_t ip;  // the faulting instruction for a crash's first frame, return addresses after it
  uintptr_t sp;
};

class cCrashHooks {
 public:
  using Reporter = void (*)(const cCrashSignal& crash);
  // Returns false to end the walk.
  using FrameVisitor = bool (*)(void* user, const cStackFrame& frame);

  // SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
  static constexpr int kSignalCount = 5;
#if defined(__x86_64__)
  // The general registers of a fault, in <sys/ucontext.h> order (REG_R8 to REG_CR2).
  static constexpr int kRegisterCount = NGREG;
#else
  static constexpr int kRegisterCount = 0;
#endif

  // Catches the fatal signals. The first crash is handed to reporter on the crashing thread; a crash of
  // another thread meanwhile waits for it. When reporter returns, or faults itself, the process ends by the
  // signal.
  void install(Reporter reporter);
  // Puts back the signal actions and the alternate stack that install replaced.
  void uninstall();
  bool isInstalled() const { return mInstalled; }

  // Walks the call chain from a crash's context, or without one from the caller of the function that calls
  // this, skipping skipFrames more; at most maxFrames frames.
  void walkStack(const ucontext_t* context, int skipFrames, int maxFrames, FrameVisitor visit,
                 void* user) const;
  // The loaded module (the executable or a shared library) that holds address: its path, cut to capacity,
  // and its base address. False when no module holds it.
  bool findModule(uintptr_t address, char* path, size_t capacity, uintptr_t* base) const;
  // Runs this executable with the one argument and waits for it; true when it exited with 0.
  bool runExecutable(const char* argument) const;

  // Copies memory that may not be mapped; false, not a fault, when it is not.
  static bool readMemory(uintptr_t address, void* out, size_t size);
  // As much of [address, address + size) as is readable from its start; returns the bytes copied.
  static size_t readMemoryPrefix(uintptr_t address, unsigned char* out, size_t size);
  // A general register at the fault (0 without a context), and the stack pointer.
  static uint64_t registerAt(const ucontext_t* context, int index);
  static uint64_t stackPointer(const ucontext_t* context);
  static uint32_t processId();
  static uint32_t threadId();
  // Writes all of data, going on after interruptions.
  static void writeAll(int fd, const void* data, size_t size);
  // Copies the process's memory map, as /proc/self/maps gives it, to fd through buffer.
  static void writeMemoryMap(int fd, unsigned char* buffer, size_t size);

 private:
  bool mInstalled = false;
  void* mAltStack = nullptr;
  size_t mAltStackSize = 0;
  stack_t mPreviousAltStack{};
  struct sigaction mPreviousActions[kSignalCount] {};
  // Module paths of the executable itself come from here (the loader knows it only by its command name).
  uintptr_t mExecutableBase = 0;
  char mExecutablePath[4096] = {};
};
