// The client's crash report as a player meets it: a running client that gets a fatal signal writes the call
// chain into its log and "crash.dmp" into its working folder, shows the box through a process of its own,
// and ends by that signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class CrashProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zenthara-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mFolder = pattern;
    fs::create_directories(mFolder + "/base");
    fs::create_directories(mFolder + "/run");
    fs::permissions(mFolder + "/run", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }

  std::string mFolder;
};

}  // namespace

TEST_F(CrashProcessTest, AFatalSignalIsReportedAndEndsTheClient) {
  // A display name makes the report start the box process; the offscreen driver then sends the box to
  // standard error.
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "XDG_RUNTIME_DIR=" + mFolder + "/run",
                                        "DISPLAY=:zenthara-e2e-none"};
  cChildProcess launcher;
  ASSERT_TRUE(launcher.start(ZENTHARA_LAUNCHER_PATH, {"--client", ZENTHARA_CLIENT_PATH, "127.0.0.1", "27001", "2"},
                             mFolder, env, "launcher"));
  const std::string logPath = mFolder + "/base/zenthara_oyun.html";
  ASSERT_TRUE(waitForText(logPath, "VORAN başarı ile başlatıldı", 20000)) << launcher.standardError();
  const std::vector<pid_t> clients = childrenOf(launcher.pid());
  ASSERT_EQ(clients.size(), 1u);
  kill(clients[0], SIGSEGV);
  EXPECT_EQ(launcher.wait(20000), 128 + SIGSEGV) << launcher.standardError();

  const std::string log = readFile(logPath);
  const std::string client = fs::canonical(ZENTHARA_CLIENT_PATH).string();
  EXPECT_NE(log.find("  " + client + "</font>"), std::string::npos) << log;
  EXPECT_NE(log.find(":   Exception Offset</font>"), std::string::npos);
  EXPECT_EQ(readFile(mFolder + "/crash.dmp").substr(0, 8), "ZNTHDUMP");
  const std::string err = launcher.standardError();
  EXPECT_EQ(countOf(err, reinterpret_cast<const char*>(u8"HATA: Oyunda kritik bir hata oluştu!\nLütfen localhost "
                                                      u8"Destek sayfası üzerinden Oyun Hatası olarak bildirin.")),
            1u)
      << err;
}
