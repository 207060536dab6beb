// Signal handling, stack walking and module lookup for the crash report. The heap, stdio and most locks may
// be in any state inside the handler (a crash inside malloc is the common case), so libunwind runs with its
// caching off and everything else is system calls on fixed buffers.
#define UNW_LOCAL_ONLY
#include "platform/system/crash_hooks.h"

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
#include <iterator>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kAltStackSize = 256 * 1024;
constexpr size_t kPageSize = 4096;

static_assert(std::size(kFatalSignals) == cCrashHooks::kSignalCount);

// The thread that is reporting, 0 before the first crash; and whom to report to.
std::atomic<pid_t> gReportingThread{0};
std::atomic<cCrashHooks::Reporter> gReporter{nullptr};

// The signal's default action ends the process once the handler returns: a pending re-raise for signals
// that were sent, the faulting instruction running again for those that were not.
void endWithSignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
  const pid_t self = gettid();
  pid_t reporting = 0;
  if (gReportingThread.compare_exchange_strong(reporting, self)) {
    const cCrashHooks::Reporter reporter = gReporter.load();
    if (reporter != nullptr) {
      reporter({signal, info != nullptr ? info->si_code : 0,
                info != nullptr ? reinterpret_cast<uintptr_t>(info->si_addr) : 0,
                static_cast<const ucontext_t*>(context)});
    }
  } else if (reporting != self) {
    // Another thread is reporting and ends the process when it is done.
    for (;;) pause();
  }
  // A fault inside the report itself ends the process at once.
  endWithSignal(signal);
}

}  // namespace

void cCrashHooks::install(Reporter reporter) {
  if (mInstalled) return;
  gReporter = reporter;

  const ssize_t length = readlink("/proc/self/exe", mExecutablePath, sizeof(mExecutablePath) - 1);
  mExecutablePath[length > 0 ? length : 0] = 0;
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&onFatalSignal), &self) != 0)
    mExecutableBase = reinterpret_cast<uintptr_t>(self.dli_fbase);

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
  action.sa_sigaction = &onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &action, &mPreviousActions[i]);
  mInstalled = true;
}

void cCrashHooks::uninstall() {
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

// Out of line, so that "the caller of the function that calls this" is always two steps up.
__attribute__((noinline)) void cCrashHooks::walkStack(const ucontext_t* context, int skipFrames,
                                                      int maxFrames, FrameVisitor visit, void* user) const {
  unw_context_t here;
  unw_cursor_t cursor;
  if (context != nullptr) {
    auto* start = const_cast<unw_context_t*>(reinterpret_cast<const unw_context_t*>(context));
    if (unw_init_local2(&cursor, start, UNW_INIT_SIGNAL_FRAME) != 0) return;
  } else {
    if (unw_getcontext(&here) != 0 || unw_init_local(&cursor, &here) != 0) return;
    for (int i = 0; i < 2 + skipFrames; ++i) {
      if (unw_step(&cursor) <= 0) return;
    }
  }
  for (int index = 0; index < maxFrames; ++index) {
    unw_word_t ip = 0;
    unw_word_t sp = 0;
    if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || unw_get_reg(&cursor, UNW_REG_SP, &sp) != 0) return;
    if (!visit(user, {index, static_cast<uintptr_t>(ip), static_cast<uintptr_t>(sp)})) return;
    if (unw_step(&cursor) <= 0) return;
  }
}

bool cCrashHooks::findModule(uintptr_t address, char* path, size_t capacity, uintptr_t* base) const {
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

bool cCrashHooks::runExecutable(const char* argument) const {
  if (mExecutablePath[0] == 0) return false;
  // _Fork, unlike fork, runs no fork handlers, so it is safe here; the child only replaces itself.
  const pid_t child = _Fork();
  if (child == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const argv[] = {const_cast<char*>(mExecutablePath), const_cast<char*>(argument), nullptr};
    execve(mExecutablePath, argv, environ);
    _exit(127);
  }
  if (child < 0) return false;
  int status = 0;
  pid_t ended;
  do {
    ended = waitpid(child, &status, 0);
  } while (ended < 0 && errno == EINTR);
  return ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool cCrashHooks::readMemory(uintptr_t address, void* out, size_t size) {
  // The kernel checks the address, so a bad one is an error, not a fault.
  iovec local{out, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

size_t cCrashHooks::readMemoryPrefix(uintptr_t address, unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    const size_t toPageEnd = kPageSize - ((address + done) % kPageSize);
    const size_t piece = std::min(size - done, toPageEnd);
    if (!readMemory(address + done, out + done, piece)) break;
    done += piece;
  }
  return done;
}

uint64_t cCrashHooks::registerAt(const ucontext_t* context, int index) {
#if defined(__x86_64__)
  if (context != nullptr && index >= 0 && index < kRegisterCount)
    return static_cast<uint64_t>(context->uc_mcontext.gregs[index]);
#else
  (void)context;
  (void)index;
#endif
  return 0;
}

uint64_t cCrashHooks::stackPointer(const ucontext_t* context) {
#if defined(__x86_64__)
  return registerAt(context, REG_RSP);
#else
  (void)context;
  return 0;
#endif
}

uint32_t cCrashHooks::processId() { return static_cast<uint32_t>(getpid()); }

uint32_t cCrashHooks::threadId() { return static_cast<uint32_t>(gettid()); }

void cCrashHooks::writeAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

void cCrashHooks::writeMemoryMap(int fd, unsigned char* buffer, size_t size) {
  const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  for (;;) {
    const ssize_t got = ::read(maps, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    writeAll(fd, buffer, static_cast<size_t>(got));
  }
  ::close(maps);
}
