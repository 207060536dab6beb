// The crash handler. Crashes happen in child processes, each in its own working folder with the log file
// open; the parent reads the log, "crash.dmp" and the child's standard error, and waits for the child a
// bounded time, so a report that deadlocks fails the test instead of hanging it.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/client_state.h"
#include "core/crash_handler.h"
#include "core/platform.h"
#include "core/threads.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kLogPath = "base/zenthara_oyun.html";

// The message texts of the log file's lines.
std::vector<std::string> logMessages(const std::string& html) {
  static const std::regex line(R"(<font color=FF00FF>\d\d/\d\d/\d\d \d\d:\d\d:\d\d: (.*?)</font><br>\r\n)");
  std::vector<std::string> texts;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), line); it != std::sregex_iterator(); ++it)
    texts.push_back((*it)[1]);
  return texts;
}

std::string executablePath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

uint32_t u32At(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

uint64_t u64At(const std::string& bytes, size_t offset) {
  return (uint64_t{u32At(bytes, offset + 4)} << 32) | u32At(bytes, offset);
}

// Crashes. Each is kept out of line and opaque to the optimiser, and out of reach of the undefined-behaviour
// sanitizer, so the fault really happens where it is written.
int* volatile gNowhere = nullptr;
volatile int gSeven = 7;
volatile int gZero = 0;
volatile bool gDeeper = true;

__attribute__((noinline, no_sanitize("undefined"))) void writeThroughNull() { *gNowhere = 1; }
__attribute__((noinline, no_sanitize("undefined"))) void divideByZero() { gZero = gSeven / gZero; }
__attribute__((noinline)) void abortProcess() { std::abort(); }
__attribute__((noinline)) int recurseForever(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  return (gDeeper ? recurseForever(depth + 1) : 0) + frame[0];
}
__attribute__((noinline)) void overflowTheStack() { recurseForever(0); }

struct cCrashRun {
  int status = -1;  // the wait status, -1 when the child had to be killed
  std::vector<std::string> log;
  std::string dump;
  std::string standardError;
};

class CrashHandlerTest : public cTempDirTest {
 protected:
  // Runs crash in a child that installed the handler; optionally another thread holds the log lock the
  // whole time (stuck inside a log call).
  cCrashRun crashChild(void (*crash)(), bool logLockHeld = false) {
    const pid_t child = fork();
    if (child == 0) {
      const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, STDERR_FILENO);
      unsetenv("DISPLAY");  // no box process: the box goes to standard error
      unsetenv("WAYLAND_DISPLAY");
      kClientState.mBasePath = L"base\\";
      cThisPlatform::resetLog();
      cThisPlatform::openLogFile();
      kCrashHandler.install();
      if (logLockHeld) {
        static cEvent inside(true, false);
        cThisPlatform::setLogMirror([](uint32_t, const wchar_t*) {
          inside.set();
          for (;;) pause();
        });
        std::thread([] { cThisPlatform::log(kLogInfo, "stuck"); }).detach();
        inside.wait(5000);
      }
      crash();
      _exit(99);
    }
    cCrashRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the crashed child did not end";
        return run;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.status = status;
    run.log = logMessages(mDir.read(kLogPath));
    run.dump = mDir.read("crash.dmp");
    run.standardError = mDir.read("stderr.txt");
    return run;
  }
};

// The call chain's shape: module lines ("<16 digits>  <path>") only where the module changes, each followed
// by offset lines, the first frame marked as the exception, at most 64 frames. Returns the frame count.
int checkCallChain(const std::vector<std::string>& lines, bool fromException) {
  static const std::regex module(R"(([0-9A-F]{16})  (/.+))");
  static const std::regex offset(R"(  \+[0-9A-F]{8,})");
  static const std::regex words(R"(  \(([0-9A-F]{16}, ){4}[0-9A-F]{16}\))");
  static const std::regex unknown(R"([0-9A-F]{16})");
  int frames = 0;
  std::string previousBase;
  bool afterOffset = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::smatch match;
    if (std::regex_match(line, match, module)) {
      EXPECT_NE(match[1].str(), previousBase) << "module line repeated at " << i;
      previousBase = match[1];
      EXPECT_TRUE(i + 1 < lines.size() && std::regex_match(lines[i + 1], offset)) << line;
      afterOffset = false;
    } else if (std::regex_match(line, offset)) {
      frames += 1;
      afterOffset = true;
    } else if (line == "  Exception Offset") {
      EXPECT_TRUE(fromException);
      EXPECT_EQ(frames, 1) << "only the first frame is the exception";
    } else if (std::regex_match(line, words)) {
      EXPECT_TRUE(afterOffset) << line;
    } else if (std::regex_match(line, unknown)) {
      frames += 1;
    } else {
      ADD_FAILURE() << "not a call chain line: " << line;
    }
  }
  EXPECT_GE(frames, 1);
  EXPECT_LE(frames, 64);
  return frames;
}

}  // namespace

TEST_F(CrashHandlerTest, CrashesAreReportedAndEndTheProcessByTheirSignal) {
  struct Case {
    const char* name;
    void (*crash)();
    int signal;
  };
  const Case cases[] = {
      {"null dereference", writeThroughNull, SIGSEGV},
      {"integer division by zero", divideByZero, SIGFPE},
      {"abort", abortProcess, SIGABRT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cCrashRun run = crashChild(c.crash);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), c.signal);

    checkCallChain(run.log, true);
    ASSERT_GE(run.log.size(), 3u);
    EXPECT_EQ(run.log[2], "  Exception Offset");
    // The chain reaches the crashing function in this executable.
    bool inThisExecutable = false;
    for (const std::string& line : run.log) inThisExecutable |= line.ends_with("  " + executablePath());
    EXPECT_TRUE(inThisExecutable);

    ASSERT_GT(run.dump.size(), 52u + 8 * 23);
    EXPECT_EQ(run.dump.substr(0, 8), "ZNTHDUMP");
    EXPECT_EQ(u32At(run.dump, 8), 1u);
    EXPECT_EQ(u32At(run.dump, 12), static_cast<uint32_t>(c.signal));
    EXPECT_EQ(u32At(run.dump, 28), 23u);
    const uint64_t stackPointer = u64At(run.dump, 40 + 8 * 23);
    EXPECT_EQ(stackPointer, u64At(run.dump, 40 + 8 * REG_RSP));
    const uint32_t stackBytes = u32At(run.dump, 48 + 8 * 23);
    EXPECT_GT(stackBytes, 0u);
    EXPECT_LE(stackBytes, 65536u);
    const std::string maps = run.dump.substr(52 + 8 * 23 + stackBytes);
    EXPECT_NE(maps.find(executablePath()), std::string::npos);  // the memory map closes the dump

    // The report also goes to standard error, and without a display so does the box.
    EXPECT_NE(run.standardError.find("  Exception Offset\n"), std::string::npos);
    EXPECT_NE(run.standardError.find(reinterpret_cast<const char*>(
                  u8"HATA: Oyunda kritik bir hata oluştu!\nLütfen localhost Destek "
                  u8"sayfası üzerinden Oyun Hatası olarak bildirin.\n")),
              std::string::npos);
  }
}

TEST_F(CrashHandlerTest, ANullDereferenceFaultsAtAddressZeroInThisExecutable) {
  const cCrashRun run = crashChild(writeThroughNull);
  ASSERT_TRUE(WIFSIGNALED(run.status));
  ASSERT_FALSE(run.log.empty());
  EXPECT_TRUE(run.log[0].ends_with("  " + executablePath())) << run.log[0];
  ASSERT_GT(run.dump.size(), 40u);
  EXPECT_EQ(u64At(run.dump, 32), 0u);  // the fault address
}

TEST_F(CrashHandlerTest, AStackOverflowIsReportedFromTheAlternateStack) {
  const cCrashRun run = crashChild(overflowTheStack);
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
  // Thousands of frames in one module: its line once, and the chain cut at 64 frames.
  EXPECT_EQ(checkCallChain(run.log, true), 64);
  EXPECT_TRUE(run.log[0].ends_with("  " + executablePath()));
}

TEST_F(CrashHandlerTest, AThreadHoldingTheLogLockDoesNotHoldTheReportBack) {
  const cCrashRun run = crashChild(writeThroughNull, true);
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
  checkCallChain(run.log, true);
  EXPECT_EQ(run.dump.substr(0, 8), "ZNTHDUMP");
}

TEST_F(CrashHandlerTest, ASecondCrashWritesTheDumpAnew) {
  mDir.write("crash.dmp", std::string(8 << 20, 'x'));  // larger than any dump
  const cCrashRun run = crashChild(writeThroughNull);
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(run.dump.substr(0, 8), "ZNTHDUMP");
  EXPECT_LT(run.dump.size(), size_t{8} << 20);
  EXPECT_EQ(run.dump.find("xxxxxxxx"), std::string::npos);
}

TEST_F(CrashHandlerTest, TheCallChainOfTheCallerAndItsModules) {
  kClientState.mBasePath = L"base\\";
  cThisPlatform::resetLog();
  cThisPlatform::openLogFile();
  struct sigaction before {};
  sigaction(SIGSEGV, nullptr, &before);
  ASSERT_EQ(kCrashHandler.install(), 1);

  // The lines go to standard error too.
  const int savedStderr = dup(STDERR_FILENO);
  const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(err, STDERR_FILENO);
  close(err);
  kCrashHandler.logStack(nullptr);
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  const std::vector<std::string> lines = logMessages(mDir.read(kLogPath));
  std::string joined;
  for (const std::string& line : lines) joined += line + "\n";
  EXPECT_EQ(mDir.read("stderr.txt"), joined);
  checkCallChain(lines, false);
  EXPECT_TRUE(lines[0].ends_with("  " + executablePath())) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(  \(.*\))")));  // stack words, not an exception

  char path[4096];
  uintptr_t base = 0;
  const auto here = reinterpret_cast<uintptr_t>(&writeThroughNull);
  ASSERT_TRUE(kCrashHandler.findModule(here, path, sizeof(path), &base));
  EXPECT_EQ(path, executablePath());
  EXPECT_LE(base, here);
  const auto inLibc = reinterpret_cast<uintptr_t>(dlsym(RTLD_DEFAULT, "gnu_get_libc_version"));
  ASSERT_TRUE(kCrashHandler.findModule(inLibc, path, sizeof(path), &base));
  EXPECT_NE(std::string(path).find("libc.so"), std::string::npos) << path;
  EXPECT_TRUE(kCrashHandler.findModule(here, path, 5, &base));  // cut to the capacity
  EXPECT_EQ(std::strlen(path), 4u);
  EXPECT_FALSE(kCrashHandler.findModule(0x10, path, sizeof(path), &base));

  // Unloading gives the signals back to their previous handlers.
  struct sigaction current {};
  sigaction(SIGSEGV, nullptr, &current);
  EXPECT_NE(current.sa_sigaction, before.sa_sigaction);
  kCrashHandler.unload();
  sigaction(SIGSEGV, nullptr, &current);
  EXPECT_EQ(current.sa_sigaction, before.sa_sigaction);
  cThisPlatform::resetLog();
}
