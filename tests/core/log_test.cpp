/*
 * Checks the exact bytes of the HTML log file, when that file is created, and what the mirror
 * callback receives. The log's state is static and shared by the process, so the fixture resets it
 * around each test and fixes the clock and time zone to make whole lines comparable. Lines logged
 * before openLogFile are held and written when it opens the file. The crash calls run as begin,
 * line, end, and must work even when another thread is stuck inside an ordinary log call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/client_state.h"
#include "core/platform.h"
#include "core/threads.h"
#include "platform/system/system_facts.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kLogPath = "base/zenthara_oyun.html";

// Every test works in its own folder, with the wall clock at 2023-11-14 22:13:20 UTC.
class LogTest : public cTempDirTest {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer getenv returned. The flag beside it
    // keeps an unset TZ apart from an empty one, so that TearDown restores the right state.
    mOldTz = tz ? tz : "";
    mHadTz = tz != nullptr;
    setenv("TZ", "UTC", 1);
    systemFacts().wallClock = [] { return int64_t{1700000000}; };
    kClientState.mBasePath = L"base\\";
    cThisPlatform::resetLog();
  }
  void TearDown() override {
    cThisPlatform::resetLog();
    if (mHadTz) {
      setenv("TZ", mOldTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }

  std::string logFile() const { return mDir.read(kLogPath); }

  cSystemFactsOverride mRestore;
  std::string mOldTz;
  bool mHadTz = false;
};

}  // namespace

TEST_F(LogTest, LineBytesAndColours) {
  cThisPlatform::openLogFile();
  // The last case shows that only the low 24 bits of the colour are printed: 0x12ABCDEF loses its
  // top byte and becomes ABCDEF.
  struct Case {
    uint32_t colour;
    const char* hex;
  } cases[] = {{kLogInfo, "000000"},     {kLogError, "FF0000"}, {kLogWarning, "000090"},
               {kLogNetTrace, "0F1402"}, {kLogNote, "FF00FF"},  {0x12ABCDEF, "ABCDEF"}};
  std::string expected;
  for (const Case& c : cases) {
    cThisPlatform::log(c.colour, "value %d, %s", 5, "ok");
    expected += std::string("<font color=") + c.hex + ">11/14/23 22:13:20: value 5, ok</font><br>\r\n";
  }
  EXPECT_EQ(logFile(), expected);
}

TEST_F(LogTest, LongMessagesAreCutButTheLineStaysWhole) {
  cThisPlatform::openLogFile();
  const std::string message(5000, 'x');
  cThisPlatform::log(kLogInfo, "%s", message.c_str());
  const std::string prefix = "<font color=000000>11/14/23 22:13:20: ";
  const std::string suffix = "</font><br>\r\n";
  const std::string text = logFile();
  // The date and time with their separators, "11/14/23 22:13:20: ", take 19 characters, so 4095 -
  // 19 = 4076 of the 5000 x's remain. The closing tags and the line end are not subject to the
  // cut.
  ASSERT_EQ(text.size(), prefix.size() + (4095 - 19) + suffix.size());
  EXPECT_EQ(text.substr(0, prefix.size()), prefix);
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
}

TEST_F(LogTest, LinesAreHeldUntilTheFileIsOpened) {
  mDir.write(kLogPath, "the running client's log\n");
  cThisPlatform::log(kLogInfo, "first");
  cThisPlatform::log(kLogError, "second");
  // A start that ends before the single-instance check passes leaves an existing log untouched.
  EXPECT_EQ(logFile(), "the running client's log\n");

  cThisPlatform::openLogFile();
  const std::string held =
      "<font color=000000>11/14/23 22:13:20: first</font><br>\r\n"
      "<font color=FF0000>11/14/23 22:13:20: second</font><br>\r\n";
  // Opening discards the old contents, then writes the held lines in order, each with its own
  // colour.
  EXPECT_EQ(logFile(), held);
  cThisPlatform::log(kLogInfo, "third");
  cThisPlatform::openLogFile();  // only the first call creates the file
  EXPECT_EQ(logFile(), held + "<font color=000000>11/14/23 22:13:20: third</font><br>\r\n");
}

TEST_F(LogTest, NoFileWithoutOpeningAndNoFolderDropsLinesFromTheFileAndSaysSoOnce) {
  // "base" missing, or a file where the folder should be (permissions do not stop a test run as root).
  for (bool folderIsAFile : {false, true}) {
    SCOPED_TRACE(folderIsAFile ? "base is a file" : "base is missing");
    cThisPlatform::resetLog();
    // The folder exists at first, so the missing file below is due to the log not being opened,
    // not to a missing folder.
    std::filesystem::create_directories(mDir.path() / "base");
    cThisPlatform::log(kLogInfo, "held");
    EXPECT_FALSE(mDir.exists(kLogPath));

    std::vector<std::wstring> mirrored;
    cThisPlatform::setLogMirror([&](uint32_t, const wchar_t* line) { mirrored.push_back(line); });
    std::filesystem::remove_all(mDir.path() / "base");
    if (folderIsAFile) mDir.write("base", "not a folder");
    testing::internal::CaptureStderr();
    cThisPlatform::openLogFile();
    cThisPlatform::log(kLogInfo, "after");
    cThisPlatform::openLogFile();
    cThisPlatform::log(kLogError, "and after");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(mDir.exists(kLogPath));
    // "held" was logged before the mirror was set and is not replayed to it, so only the two later
    // lines count.
    ASSERT_EQ(mirrored.size(), 2u);  // the window still gets the lines
    EXPECT_EQ(mirrored[0], L"11/14/23 22:13:20: after");

    const std::string said = "zenthara: cannot write the log base/zenthara_oyun.html (";
    // The notice must be the very first output; searching again from offset 1 finds a repeat, and
    // the single line feed checked below rules out any other line.
    EXPECT_EQ(err.find(said), 0u) << err;
    EXPECT_EQ(err.find(said, 1), std::string::npos) << "once";
    // These are the system's texts for ENOTDIR and ENOENT, so the notice carries the real cause of
    // the failure.
    EXPECT_NE(err.find(folderIsAFile ? "Not a directory" : "No such file or directory"), std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    std::filesystem::remove_all(mDir.path() / "base");
  }
}

TEST_F(LogTest, FileCopyEscapesMarkupAndTheMirrorGetsRawText) {
  cThisPlatform::openLogFile();
  std::vector<std::pair<uint32_t, std::wstring>> mirrored;
  cThisPlatform::setLogMirror(
      [&](uint32_t colour, const wchar_t* line) { mirrored.emplace_back(colour, line); });
  cThisPlatform::log(kLogWarning, "ENTERAOI: entity %d(%s) already exists", 7, "<b>Tom & Jerry</b>");
  // The percent sign is in an argument, not in the format, so it must pass through unchanged. The
  // file gets ş as the Windows-1254 byte FE, while the mirror gets the wide character.
  cThisPlatform::log(kLogInfo, "%s", "100% ş");
  cThisPlatform::log(kLogInfo, nullptr);  // does nothing

  EXPECT_EQ(
      logFile(),
      "<font color=000090>11/14/23 22:13:20: ENTERAOI: entity 7(&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;) already "
      "exists</font><br>\r\n"
      "<font color=000000>11/14/23 22:13:20: 100% \xFE</font><br>\r\n");
  ASSERT_EQ(mirrored.size(), 2u);
  EXPECT_EQ(mirrored[0].first, kLogWarning);
  EXPECT_EQ(mirrored[0].second, L"11/14/23 22:13:20: ENTERAOI: entity 7(<b>Tom & Jerry</b>) already exists");
  EXPECT_EQ(mirrored[1].second, L"11/14/23 22:13:20: 100% ş");
}

TEST_F(LogTest, ConcurrentLinesStayIntact) {
  cThisPlatform::openLogFile();
  constexpr int kThreads = 8;
  constexpr int kLines = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) cThisPlatform::log(kLogInfo, "thread %d line %d end", t, i);
    });
  }
  for (auto& thread : threads) thread.join();

  std::istringstream lines(logFile());
  // getline removes only the line feed, so the pattern has to match the carriage return. One digit
  // is enough for thread numbers 0 to 7.
  const std::regex shape(R"(<font color=000000>11/14/23 22:13:20: thread (\d) line (\d+) end</font><br>\r)");
  std::vector<int> next(kThreads, 0);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
    const int thread = std::stoi(match[1]);
    // Threads may interleave freely, but each one's numbers must run 0, 1, 2 and so on. Together
    // with the total of 16000 this shows that no line was lost, doubled or mixed with another.
    EXPECT_EQ(std::stoi(match[2]), next[thread]++);  // each thread's lines in its own order
    count += 1;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogTest, CrashLinesAreWrittenEvenWhileTheLockIsHeld) {
  cThisPlatform::log(kLogInfo, "held");
  // The result says whether the lock was obtained and has to be handed on to endCrashLog.
  const bool early = cThisPlatform::beginCrashLog(0);
  cThisPlatform::crashLogLine(kLogNote, "before the file");  // no file yet: the held lines stay as they are
  cThisPlatform::endCrashLog(early);
  cThisPlatform::openLogFile();

  cEvent inside(true, false);
  cEvent release(true, false);
  // The mirror runs inside the log call while its lock is held, so blocking here keeps the holder
  // thread in possession of the lock. The waits are bounded, so a missing signal cannot hang the
  // test.
  cThisPlatform::setLogMirror([&](uint32_t, const wchar_t*) {
    inside.set();
    release.wait(5000);
  });
  std::thread holder([] { cThisPlatform::log(kLogInfo, "stuck"); });
  ASSERT_TRUE(inside.wait(5000));

  const bool locked = cThisPlatform::beginCrashLog(50);
  // False is the expected result: the other thread still holds the lock, and the crash line has to
  // be written regardless.
  EXPECT_FALSE(locked);
  cThisPlatform::crashLogLine(kLogNote, "  +0000ABCD <module>");
  cThisPlatform::endCrashLog(locked);
  // The callback refers to both local events, so the holder is let go and joined, and the mirror
  // removed, before they go out of scope.
  release.set();
  holder.join();
  cThisPlatform::setLogMirror(nullptr);

  // The crash path makes the same line bytes, escaping included, without the C library's time zone code.
  EXPECT_EQ(logFile(),
            "<font color=000000>11/14/23 22:13:20: held</font><br>\r\n"
            "<font color=000000>11/14/23 22:13:20: stuck</font><br>\r\n"
            "<font color=FF00FF>11/14/23 22:13:20:   +0000ABCD &lt;module&gt;</font><br>\r\n");
}

TEST_F(LogTest, CrashLinesUseTheLocalTimeOfTheLastLine) {
  cThisPlatform::openLogFile();
  setenv("TZ", "TRT-3", 1);
  // This ordinary line has to come after the zone change, as the crash line takes its local time
  // from it. 22:13:20 UTC plus three hours passes midnight, so the date must move to 11/15/23 as
  // well.
  cThisPlatform::log(kLogInfo, "local");
  const bool locked = cThisPlatform::beginCrashLog(50);
  EXPECT_TRUE(locked);
  cThisPlatform::crashLogLine(kLogNote, "crash");
  cThisPlatform::endCrashLog(locked);
  EXPECT_EQ(logFile(),
            "<font color=000000>11/15/23 01:13:20: local</font><br>\r\n"
            "<font color=FF00FF>11/15/23 01:13:20: crash</font><br>\r\n");
}

TEST_F(LogTest, DateAndTimeFollowTheTimeZone) {
  // Eight characters and the terminating null fill each buffer exactly.
  char date[9];
  char time[9];
  cThisPlatform::getDateTime(date, time);
  EXPECT_STREQ(date, "11/14/23");
  EXPECT_STREQ(time, "22:13:20");
  setenv("TZ", "TRT-3", 1);  // three hours east of UTC; read afresh by every call
  cThisPlatform::getDateTime(date, time);
  EXPECT_STREQ(date, "11/15/23");
  EXPECT_STREQ(time, "01:13:20");
}
