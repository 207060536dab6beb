// The crash handler. Everything from the signal on runs in a signal handler, where the heap, stdio and most
// locks may be in any state (a crash inside malloc is the common case): it uses only fixed buffers and
// system calls, libunwind (with its caching off) and dladdr, and the log's crash path, which waits for the
// log lock only for a while. The box cannot be shown from here, so a separate process of our own executable
// shows it.
#define UNW_LOCAL_ONLY
#include "core/crash_handler.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <libunwind.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fixed_text.h"
#include "core/platform.h"
#include "core/text.h"
#include "platform/window/message_box.h"
#include "zenthara_settings.h"

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;
// Long enough for any line another thread is writing; short enough that a thread stopped inside a log call
// only delays the report.
constexpr int32_t kLogLockWaitMs = 1000;
constexpr size_t kAltStackSize = 256 * 1024;
constexpr size_t kDumpStackBytes = 64 * 1024;

// The thread that is reporting, 0 before the first crash.
std::atomic<pid_t> gReportingThread{0};

std::wstring crashBoxText() {
  return L"Oyunda kritik bir hata oluştu!\nLütfen " + toWide(settings::kSupportHost) +
         L" Destek sayfası üzerinden Oyun Hatası olarak bildirin.";
}

void writeAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

void writeStderr(const char* text) { writeAll(STDERR_FILENO, text, std::strlen(text)); }

// A line of the report: into the log and onto standard error.
void reportLine(const char* text) {
  cThisPlatform::crashLogLine(kLogNote, text);
  writeStderr(text);
  writeStderr("\n");
}

// Copies memory that may not be mapped: the kernel checks the address, so a bad one is an error, not a fault.
bool readMemory(uintptr_t address, void* out, size_t size) {
  iovec local{out, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// As much of [address, address + size) as is readable from its start.
size_t readMemoryPrefix(uintptr_t address, unsigned char* out, size_t size) {
  constexpr size_t kPage = 4096;
  size_t done = 0;
  while (done < size) {
    const size_t toPageEnd = kPage - ((address + done) % kPage);
    const size_t piece = std::min(size - done, toPageEnd);
    if (!readMemory(address + done, out + done, piece)) break;
    done += piece;
  }
  return done;
}

void putLE(unsigned char* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The signal's default action ends the process once the handler returns: a pending re-raise for signals
// that were sent, the faulting instruction running again for those that were not.
void endWithSignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

}  // namespace

static_assert(std::size(kFatalSignals) == cCrashHandler::kSignalCount);

int cCrashHandler::install() {
  if (mInstalled) return 1;

  const ssize_t length = readlink("/proc/self/exe", mExecutablePath, sizeof(mExecutablePath) - 1);
  mExecutablePath[length > 0 ? length : 0] = 0;
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&cCrashHandler::onFatalSignal), &self) != 0)
    mExecutableBase = reinterpret_cast<uintptr_t>(self.dli_fbase);

  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  mBoxProcess = (display != nullptr && *display != 0) || (wayland != nullptr && *wayland != 0);
  const std::string boxText = "HATA: " + wideToUtf8(crashBoxText()) + "\n";
  mBoxStderrText[boxText.copy(mBoxStderrText, sizeof(mBoxStderrText) - 1)] = 0;

  // libunwind's global cache takes a lock the crash may hold; a first walk here does its one-time setup.
  unw_set_caching_policy(unw_local_addr_space, UNW_CACHE_NONE);
  unw_context_t context;
  unw_cursor_t cursor;
  if (unw_getcontext(&context) == 0 && unw_init_local(&cursor, &context) == 0) {
    for (int i = 0; i < 4 && unw_step(&cursor) > 0; ++i) {
    }
  }

  void* stack =
      mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack != MAP_FAILED) {
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = kAltStackSize;
    if (sigaltstack(&alternate, &mPreviousAltStack) == 0) {
      mAltStack = stack;
      mAltStackSize = kAltStackSize;
    } else {
      munmap(stack, kAltStackSize);
    }
  }

  struct sigaction action {};
  action.sa_sigaction = &cCrashHandler::onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &action, &mPreviousActions[i]);
  mInstalled = true;
  return 1;
}

void cCrashHandler::unload() {
  if (!mInstalled) return;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &mPreviousActions[i], nullptr);
  if (mAltStack != nullptr) {
    stack_t previous = mPreviousAltStack;
    previous.ss_flags &= SS_DISABLE;
    sigaltstack(&previous, nullptr);
    munmap(mAltStack, mAltStackSize);
    mAltStack = nullptr;
    mAltStackSize = 0;
  }
  mInstalled = false;
}

void cCrashHandler::onFatalSignal(int signal, siginfo_t* info, void* context) {
  const pid_t self = gettid();
  pid_t reporting = 0;
  if (gReportingThread.compare_exchange_strong(reporting, self)) {
    kCrashHandler.report(signal, info, static_cast<const ucontext_t*>(context));
  } else if (reporting != self) {
    // Another thread is reporting and ends the process when it is done.
    for (;;) pause();
  }
  // A fault inside the report itself ends the process at once.
  endWithSignal(signal);
}

void cCrashHandler::report(int signal, const siginfo_t* info, const ucontext_t* context) {
  logStack(context);
  writeDump(signal, info, context);
  tellPlayer();
}

void cCrashHandler::logStack(const ucontext_t* context) {
  unw_context_t here;
  unw_cursor_t cursor;
  if (context != nullptr) {
    auto* start = const_cast<unw_context_t*>(reinterpret_cast<const unw_context_t*>(context));
    if (unw_init_local2(&cursor, start, UNW_INIT_SIGNAL_FRAME) != 0) return;
  } else {
    // The chain starts at the caller.
    if (unw_getcontext(&here) != 0 || unw_init_local(&cursor, &here) != 0 || unw_step(&cursor) <= 0) return;
  }

  const bool locked = cThisPlatform::beginCrashLog(kLogLockWaitMs);
  // Addresses and stack words are 64-bit here, so they print with 16 digits where the lines' classic form
  // has 8; offsets within a module keep 8.
  char path[4096];
  cFixedText<sizeof(path) + 64> line;
  uintptr_t previousBase = 0;
  for (int frame = 0; frame < kMaxFrames; ++frame) {
    unw_word_t ip = 0;
    unw_word_t sp = 0;
    if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || unw_get_reg(&cursor, UNW_REG_SP, &sp) != 0) break;
    uintptr_t base = 0;
    if (findModule(ip, path, sizeof(path), &base)) {
      if (base != previousBase) {
        line.clear();
        line.hex(base, 16).add("  ").add(path);
        reportLine(line.c_str());
        previousBase = base;
      }
      line.clear();
      line.add("  +").hex(ip - base, 8);
      reportLine(line.c_str());
      uint64_t words[5];
      if (frame == 0 && context != nullptr) {
        reportLine("  Exception Offset");
      } else if (readMemory(sp, words, sizeof(words))) {
        // The five stack words above the return address: the caller's outgoing arguments and locals.
        line.clear();
        line.add("  (");
        for (int i = 0; i < 5; ++i) line.add(i > 0 ? ", " : "").hex(words[i], 16);
        line.add(")");
        reportLine(line.c_str());
      }
    } else {
      line.clear();
      line.hex(ip, 16);
      reportLine(line.c_str());
    }
    if (unw_step(&cursor) <= 0) break;
  }
  cThisPlatform::endCrashLog(locked);
}

bool cCrashHandler::findModule(uintptr_t address, char* path, size_t capacity, uintptr_t* base) const {
  Dl_info info{};
  if (capacity == 0 || dladdr(reinterpret_cast<void*>(address), &info) == 0 || info.dli_fbase == nullptr)
    return false;
  const auto moduleBase = reinterpret_cast<uintptr_t>(info.dli_fbase);
  const char* name = info.dli_fname;
  if ((moduleBase == mExecutableBase && mExecutablePath[0] != 0) || name == nullptr) name = mExecutablePath;
  size_t length = 0;
  while (name[length] != 0 && length + 1 < capacity) {
    path[length] = name[length];
    ++length;
  }
  path[length] = 0;
  *base = moduleBase;
  return length > 0;
}

// "crash.dmp" in the working folder, always created anew. Little-endian; every field up to the stack
// bytes has a fixed place:
//   offset   size   field
//   0        8      "ZNTHDUMP"
//   8        4      layout version, 1
//   12       4      signal number
//   16       4      signal code (si_code)
//   20       4      process id
//   24       4      id of the crashing thread
//   28       4      register count R: 23 on x86-64 (<sys/ucontext.h> order, REG_R8 to REG_CR2), else 0
//   32       8      fault address (si_addr)
//   40       8 × R  the general registers at the fault
//   40+8R    8      stack pointer at the fault
//   48+8R    4      stack byte count S
//   52+8R    S      the stack from the stack pointer up: at most 64 KB, less where its mapping ends
//   52+8R+S  …      the process's memory map as /proc/self/maps gives it, to the end of the file
void cCrashHandler::writeDump(int signal, const siginfo_t* info, const ucontext_t* context) {
  const int fd = ::open("crash.dmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;

#if defined(__x86_64__)
  constexpr int kRegisters = NGREG;
  const auto registerAt = [context](int i) {
    return context != nullptr ? static_cast<uint64_t>(context->uc_mcontext.gregs[i]) : 0;
  };
  const uint64_t stackPointer = registerAt(REG_RSP);
#else
  constexpr int kRegisters = 0;
  const auto registerAt = [](int) { return uint64_t{0}; };
  const uint64_t stackPointer = 0;
#endif

  static unsigned char buffer[52 + 8 * kRegisters];
  static unsigned char stack[kDumpStackBytes];
  std::memcpy(buffer, "ZNTHDUMP", 8);
  putLE(buffer + 8, 1, 4);
  putLE(buffer + 12, static_cast<uint32_t>(signal), 4);
  putLE(buffer + 16, static_cast<uint32_t>(info != nullptr ? info->si_code : 0), 4);
  putLE(buffer + 20, static_cast<uint32_t>(getpid()), 4);
  putLE(buffer + 24, static_cast<uint32_t>(gettid()), 4);
  putLE(buffer + 28, kRegisters, 4);
  putLE(buffer + 32, info != nullptr ? reinterpret_cast<uintptr_t>(info->si_addr) : 0, 8);
  for (int i = 0; i < kRegisters; ++i) putLE(buffer + 40 + 8 * i, registerAt(i), 8);
  const size_t stackBytes = stackPointer != 0 ? readMemoryPrefix(stackPointer, stack, sizeof(stack)) : 0;
  putLE(buffer + 40 + 8 * kRegisters, stackPointer, 8);
  putLE(buffer + 48 + 8 * kRegisters, stackBytes, 4);
  writeAll(fd, buffer, sizeof(buffer));
  writeAll(fd, stack, stackBytes);

  const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps >= 0) {
    for (;;) {
      const ssize_t got = ::read(maps, stack, sizeof(stack));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      writeAll(fd, stack, static_cast<size_t>(got));
    }
    ::close(maps);
  }
  ::close(fd);
}

void cCrashHandler::tellPlayer() {
  if (mBoxProcess && mExecutablePath[0] != 0) {
    // _Fork, unlike fork, runs no fork handlers, so it is safe here; the child only replaces itself.
    const pid_t child = _Fork();
    if (child == 0) {
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      char* const argv[] = {mExecutablePath, const_cast<char*>(kCrashBoxFlag), nullptr};
      execve(mExecutablePath, argv, environ);
      _exit(127);
    }
    if (child > 0) {
      // Like the box it stands for, the report waits until the player has closed it.
      int status = 0;
      pid_t ended;
      do {
        ended = waitpid(child, &status, 0);
      } while (ended < 0 && errno == EINTR);
      if (ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    }
  }
  writeStderr(mBoxStderrText);
}

int cCrashHandler::showCrashBox() {
  MessageBoxW(nullptr, crashBoxText().c_str(), L"HATA", MB_OK | MB_ICONERROR);
  return 0;
}
