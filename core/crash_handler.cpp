// The crash handler: the client's side of a crash report (the log lines, the dump's content and the box).
// Everything from the signal on runs in a signal handler, where the heap, stdio and most locks may be in any
// state: it uses only fixed buffers, the crash hooks, and the log's crash path, which waits for the log lock
// only for a while. The box cannot be shown from here, so a separate process of our own executable shows it.
#include "core/crash_handler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fixed_text.h"
#include "core/platform.h"
#include "core/text.h"
#include "platform/window/message_box.h"
#include "zenthara_settings.h"

namespace {

constexpr int kMaxFrames = 64;
// Long enough for any line another thread is writing; short enough that a thread stopped inside a log call
// only delays the report.
constexpr int32_t kLogLockWaitMs = 1000;
constexpr size_t kDumpStackBytes = 64 * 1024;
constexpr size_t kModulePathCapacity = 4096;

std::wstring crashBoxText() {
  return L"Oyunda kritik bir hata oluştu!\nLütfen " + toWide(settings::kSupportHost) +
         L" Destek sayfası üzerinden Oyun Hatası olarak bildirin.";
}

void writeStderr(const char* text) { cCrashHooks::writeAll(STDERR_FILENO, text, std::strlen(text)); }

// A line of the report: into the log and onto standard error.
void reportLine(const char* text) {
  cThisPlatform::crashLogLine(kLogNote, text);
  writeStderr(text);
  writeStderr("\n");
}

void putLE(unsigned char* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// What the call chain's lines need from one frame to the next.
struct cChainLines {
  const cCrashHooks* hooks = nullptr;
  bool fromCrash = false;
  uintptr_t previousBase = 0;
  char path[kModulePathCapacity];
  cFixedText<kModulePathCapacity + 64> line;
};

// Addresses and stack words are 64-bit here, so they print with 16 digits where the lines' classic form has
// 8; offsets within a module keep 8.
bool logFrame(void* user, const cStackFrame& frame) {
  auto& chain = *static_cast<cChainLines*>(user);
  auto& line = chain.line;
  uintptr_t base = 0;
  if (!chain.hooks->findModule(frame.ip, chain.path, sizeof(chain.path), &base)) {
    line.clear();
    line.hex(frame.ip, 16);
    reportLine(line.c_str());
    return true;
  }
  if (base != chain.previousBase) {
    line.clear();
    line.hex(base, 16).add("  ").add(chain.path);
    reportLine(line.c_str());
    chain.previousBase = base;
  }
  line.clear();
  line.add("  +").hex(frame.ip - base, 8);
  reportLine(line.c_str());
  uint64_t words[5];
  if (frame.index == 0 && chain.fromCrash) {
    reportLine("  Exception Offset");
  } else if (cCrashHooks::readMemory(frame.sp, words, sizeof(words))) {
    // The five stack words above the return address: the caller's outgoing arguments and locals.
    line.clear();
    line.add("  (");
    for (int i = 0; i < 5; ++i) line.add(i > 0 ? ", " : "").hex(words[i], 16);
    line.add(")");
    reportLine(line.c_str());
  }
  return true;
}

// Not on the stack: a signal handler's stack is small, and one report runs at a time.
cChainLines gChain;

}  // namespace

int cCrashHandler::install() {
  if (mHooks.isInstalled()) return 1;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  mBoxProcess = (display != nullptr && *display != 0) || (wayland != nullptr && *wayland != 0);
  const std::string boxText = "HATA: " + wideToUtf8(crashBoxText()) + "\n";
  mBoxStderrText[boxText.copy(mBoxStderrText, sizeof(mBoxStderrText) - 1)] = 0;
  mHooks.install(&cCrashHandler::onCrash);
  return 1;
}

void cCrashHandler::unload() { mHooks.uninstall(); }

void cCrashHandler::onCrash(const cCrashSignal& crash) {
  kCrashHandler.logStack(crash.context);
  kCrashHandler.writeDump(crash);
  kCrashHandler.tellPlayer();
}

void cCrashHandler::logStack(const ucontext_t* context) {
  gChain.hooks = &mHooks;
  gChain.fromCrash = context != nullptr;
  gChain.previousBase = 0;
  const bool locked = cThisPlatform::beginCrashLog(kLogLockWaitMs);
  mHooks.walkStack(context, 0, kMaxFrames, &logFrame, &gChain);
  cThisPlatform::endCrashLog(locked);
}

bool cCrashHandler::findModule(uintptr_t address, char* path, size_t capacity, uintptr_t* base) const {
  return mHooks.findModule(address, path, capacity, base);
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
void cCrashHandler::writeDump(const cCrashSignal& crash) {
  const int fd = ::open("crash.dmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;

  constexpr int kRegisters = cCrashHooks::kRegisterCount;
  static unsigned char buffer[52 + 8 * kRegisters];
  static unsigned char stack[kDumpStackBytes];
  std::memcpy(buffer, "ZNTHDUMP", 8);
  putLE(buffer + 8, 1, 4);
  putLE(buffer + 12, static_cast<uint32_t>(crash.signal), 4);
  putLE(buffer + 16, static_cast<uint32_t>(crash.code), 4);
  putLE(buffer + 20, cCrashHooks::processId(), 4);
  putLE(buffer + 24, cCrashHooks::threadId(), 4);
  putLE(buffer + 28, kRegisters, 4);
  putLE(buffer + 32, crash.faultAddress, 8);
  for (int i = 0; i < kRegisters; ++i)
    putLE(buffer + 40 + 8 * i, cCrashHooks::registerAt(crash.context, i), 8);
  const uint64_t stackPointer = cCrashHooks::stackPointer(crash.context);
  const size_t stackBytes =
      stackPointer != 0 ? cCrashHooks::readMemoryPrefix(stackPointer, stack, sizeof(stack)) : 0;
  putLE(buffer + 40 + 8 * kRegisters, stackPointer, 8);
  putLE(buffer + 48 + 8 * kRegisters, stackBytes, 4);
  cCrashHooks::writeAll(fd, buffer, sizeof(buffer));
  cCrashHooks::writeAll(fd, stack, stackBytes);
  cCrashHooks::writeMemoryMap(fd, stack, sizeof(stack));
  ::close(fd);
}

void cCrashHandler::tellPlayer() {
  // Like the box it stands for, the report waits until the player has closed it.
  if (mBoxProcess && mHooks.runExecutable(kCrashBoxFlag)) return;
  writeStderr(mBoxStderrText);
}

int cCrashHandler::showCrashBox() {
  MessageBoxW(nullptr, crashBoxText().c_str(), L"HATA", MB_OK | MB_ICONERROR);
  return 0;
}
