// The client as a process: started without the launcher, twice, and through the launcher until a close
// request ends it. Each test runs in a fresh working folder with its own runtime folder, so the
// single-instance lock and the launcher event of parallel tests do not meet.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/named_objects.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// Test sources compile narrow literals to Windows-1254 (the log's bytes); standard error is UTF-8.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class StartupProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zenthara-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mFolder = pattern;
    fs::create_directories(mFolder + "/base");
    fs::create_directories(mFolder + "/run");
    fs::permissions(mFolder + "/run", fs::perms::owner_all, fs::perm_options::replace);
    mEnv = {"SDL_VIDEODRIVER=offscreen", "XDG_RUNTIME_DIR=" + mFolder + "/run"};
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }

  std::string logPath() const { return mFolder + "/base/zenthara_oyun.html"; }

  // The test server on a free loopback port, running the start-up scenario; returns the port, or "" when it
  // did not start.
  std::string startServer(cChildProcess& server) {
    const std::string portFile = mFolder + "/server.port";
    if (!server.start(ZENTHARA_TESTSERVER_PATH,
                      {"--scenario", ZENTHARA_SCENARIO_DIR "/startup.txt", "--port", "0", "--port-file", portFile},
                      mFolder, mEnv, "server"))
      return "";
    for (int i = 0; i < 500 && !fileExists(portFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string port = readFile(portFile);
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
    return port;
  }

  // The client through a launcher, against the test server (started with the first launcher).
  bool startThroughLauncher(cChildProcess& launcher, const std::string& name, const char* mode = "2") {
    if (mPort.empty()) mPort = startServer(mServer);
    return !mPort.empty() &&
           launcher.start(ZENTHARA_LAUNCHER_PATH, {"--client", ZENTHARA_CLIENT_PATH, "127.0.0.1", mPort, mode},
                          mFolder, mEnv, name);
  }

  std::string mFolder;
  std::vector<std::string> mEnv;
  cChildProcess mServer;
  std::string mPort;
};

struct cLogLine {
  std::string colour;
  std::string text;
};

// "<font color=RRGGBB>MM/DD/YY HH:MM:SS: text</font><br>\r\n" per line.
std::vector<cLogLine> parseLog(const std::string& html) {
  static const std::regex line(R"(<font color=([0-9A-F]{6})>\d\d/\d\d/\d\d \d\d:\d\d:\d\d: (.*?)</font><br>\r\n)");
  std::vector<cLogLine> lines;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), line); it != std::sregex_iterator(); ++it)
    lines.push_back({(*it)[1].str(), (*it)[2].str()});
  return lines;
}

// Where the expected lines appear, in order, as a subsequence of the log; reports the first one missing.
void expectLinesInOrder(const std::vector<cLogLine>& log, const std::vector<cLogLine>& expected) {
  size_t at = 0;
  for (const auto& want : expected) {
    while (at < log.size() && log[at].text != want.text) ++at;
    ASSERT_LT(at, log.size()) << "missing or out of order: " << want.text;
    EXPECT_EQ(log[at].colour, want.colour) << want.text;
    ++at;
  }
}

TEST_F(StartupProcessTest, WithoutTheLauncherOnlyTheBoxAppearsAndNoLogIsWritten) {
  cChildProcess client;
  ASSERT_TRUE(client.start(ZENTHARA_CLIENT_PATH, {}, mFolder, mEnv, "client"));
  EXPECT_EQ(client.wait(20000), 0);
  const std::string err = client.standardError();
  EXPECT_NE(err.find("UYARI"), std::string::npos) << err;
  EXPECT_NE(err.find(utf8(u8"Ombravel : Zenthara oyununu çalıştırmak için launcher.exe'yi kullanınız.")),
            std::string::npos)
      << err;
  EXPECT_FALSE(fileExists(logPath()));
}

TEST_F(StartupProcessTest, ThroughTheLauncherTheClientStartsRunsAndQuitsInOrderOnAClose) {
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 20000)) << launcher.standardError();
  // The main loop keeps running until the close request.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(launcher.running());
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(20000), 0) << launcher.standardError();
  // The server saw the version command first and the connection closed at the quit.
  EXPECT_EQ(mServer.wait(20000), 0) << readFile(mFolder + "/server.out");

  const std::string info = "000000", trace = "0F1402";
  expectLinesInOrder(parseLog(readFile(logPath())),
                     {{info, "zamanlama modülü aktif"},
                      {info, "işlem yöneticisi aktif"},
                      {info, "XML işleyici aktif"},
                      {info, "server: 127.0.0.1 : " + mPort},
                      {info, "giriş sayfası açılıyor..."},
                      {info, "loging in with username: "},
                      {info, "ağ modülü aktif"},
                      {info, "veri sıkıştırma modülü aktif"},
                      {info, "Login is valid"},
                      {info, "sunucu ile bağlantı kuruldu"},
                      {info, "Showing window."},
                      {info, "Initing engine."},
                      {info, "ses modülü aktif"},
                      {info, "fizik modülü aktif"},
                      {info, "grafik modülü aktif"},
                      {info, "yazı modülü aktif"},
                      {info, "sahne yönetim modülü aktif"},
                      {info, "kullanıcı arabirimi modülü aktif"},
                      {info, "tuş veri giriş modülü aktif"},
                      {info, "animasyon yöneticisi aktif"},
                      {trace, "Switching GameModule to startup"},
                      {info, "----- oyun modülü 'startup' aktifleştiriliyor -----"},
                      {info, "oyun mantığı modülü aktif"},
                      {info, "VORAN(tm) karakter animasyon, grafik, fizik ve ağ alt sistemleri"},
                      {info, "VORAN başarı ile başlatıldı"},
                      {info, "WM_CLOSE"},
                      {info, "WM_QUIT received"},
                      {trace, "Switching GameModule to NULL"}});
  // Written at the start (there was none) and again at the quit.
  EXPECT_EQ(readFile(mFolder + "/base/pref.prefs").substr(0, 14), "MusicVolume 1\n");
}

TEST_F(StartupProcessTest, ALoginModeWithoutAPageWaitsForTheLoginWindowAndThenRefusesTheLogin) {
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher", "3"));
  ASSERT_TRUE(waitForText(logPath(), "giriş sayfası açılıyor...", 20000)) << launcher.standardError();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(launcher.running());
  // The close request goes to the login window, which ends the login loop without a ticket.
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(20000), 0);
  const std::string err = launcher.standardError();
  EXPECT_NE(err.find(utf8(u8"Login Hatası")), std::string::npos) << err;
  EXPECT_NE(err.find(utf8(u8"Kullanıcı adınız sorgulanırken bir hata oluştu!")), std::string::npos) << err;
  const std::string log = readFile(logPath());
  EXPECT_EQ(log.find("Login is valid"), std::string::npos);
  EXPECT_EQ(log.find("Initing engine."), std::string::npos);
}

TEST_F(StartupProcessTest, AClientWhoseLauncherDiesStillClosesInOrder) {
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 20000)) << launcher.standardError();
  launcher.signal(SIGKILL);
  EXPECT_EQ(launcher.wait(20000), 128 + SIGKILL);
  EXPECT_TRUE(waitForText(logPath(), "Switching GameModule to NULL", 20000));
  // The launcher had no chance to remove its event.
  const char* saved = getenv("XDG_RUNTIME_DIR");
  const std::string previous = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", (mFolder + "/run").c_str(), 1);
  EXPECT_TRUE(cNamedEvent::unlink("svcessw"));
  if (saved)
    setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(StartupProcessTest, ASecondInstanceShowsItsBoxAndEndsWhileTheFirstKeepsRunningAndItsLog) {
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "first"));
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 20000)) << launcher.standardError();
  const std::string logBefore = readFile(logPath());

  // The second start, through a launcher of its own, passes the hand-off and stops at the instance lock;
  // the launcher hands its exit code on.
  cChildProcess second;
  ASSERT_TRUE(startThroughLauncher(second, "second"));
  EXPECT_EQ(second.wait(20000), 255);
  const std::string err = second.standardError();
  EXPECT_NE(err.find(utf8(u8"Uyarı!")), std::string::npos) << err;
  EXPECT_NE(err.find(utf8(u8"zenthara.exe açık kalmış!")), std::string::npos) << err;

  EXPECT_TRUE(launcher.running());
  EXPECT_EQ(readFile(logPath()), logBefore);
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(20000), 0);
}

TEST_F(StartupProcessTest, AFatalSignalIsReportedAndEndsTheClientByIt) {
  // A display name makes the report start the box process; the offscreen driver sends its box to standard
  // error.
  mEnv.push_back("DISPLAY=:zenthara-e2e-none");
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 20000)) << launcher.standardError();
  const std::vector<pid_t> clients = childrenOf(launcher.pid());
  ASSERT_EQ(clients.size(), 1u);
  kill(clients[0], SIGSEGV);
  EXPECT_EQ(launcher.wait(20000), 128 + SIGSEGV) << launcher.standardError();

  const std::string log = readFile(logPath());
  EXPECT_NE(log.find("  " + fs::canonical(ZENTHARA_CLIENT_PATH).string() + "</font>"), std::string::npos) << log;
  EXPECT_NE(log.find(":   Exception Offset</font>"), std::string::npos);
  EXPECT_EQ(readFile(mFolder + "/crash.dmp").substr(0, 8), "ZNTHDUMP");
  const std::string err = launcher.standardError();
  const std::string box = utf8(u8"HATA: Oyunda kritik bir hata oluştu!\nLütfen localhost Destek sayfası üzerinden "
                               u8"Oyun Hatası olarak bildirin.");
  const size_t first = err.find(box);
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(box, first + 1), std::string::npos) << "the box once";
}

}  // namespace
