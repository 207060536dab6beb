// The client as a process: started without the launcher, twice, and through the launcher until a close
// request ends it, logging in on the test web site's page in the login window (WebKitGTK on an Xvfb of the
// test's own) or by the account name of its launch preferences. Each test runs in a fresh working folder with
// its own runtime folder, so the single-instance lock and the launcher event of parallel tests do not meet;
// WebKit's processes are told apart by it too. Only the tests of the login page (StartupSiteProcessTest) need
// the web site, whose port is fixed; the others can run beside each other.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
    mFolder = makeTestFolder();
    ASSERT_FALSE(mFolder.empty());
    // The client runs on the sample data set, as in play.sh.
    ASSERT_TRUE(copyDataSet(ZENTHARA_SAMPLE_DIR, mFolder));
    mRuntime = "XDG_RUNTIME_DIR=" + mFolder + "/run";
    // No display unless the test gives one (a bare name removes the variable). Sound is mixed by OpenAL
    // Soft's null output, which needs no sound device.
    mEnv = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", mRuntime, "DISPLAY", "WAYLAND_DISPLAY"};
  }
  void TearDown() override {
    // WebKit's processes end with the client.
    std::vector<int> left = processesOf("WebKit", mRuntime);
    for (int i = 0; i < 500 && !left.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      left = processesOf("WebKit", mRuntime);
    }
    EXPECT_TRUE(left.empty()) << left.size() << " WebKit processes outlived the client";
    for (int pid : left) kill(pid, SIGKILL);
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }

  // A display for the login window, and what WebKit needs on a machine without a GPU. Its files stay in the
  // test's folder.
  void useDisplay() {
    ASSERT_TRUE(mDisplay.start(mFolder)) << readFile(mFolder + "/xvfb.err");
    mEnv = displayEnvironment(mFolder, mDisplay.name(), "offscreen");
  }

  std::string logPath() const { return mFolder + "/base/zenthara_oyun.html"; }

  // The client logs in as "e2e" without the login page.
  void logInByName() { std::ofstream(mFolder + "/base/pref_launch.prefs") << "UserName e2e\n"; }

  // The test server on a free loopback port, running the start-up scenario; returns the port, or "" when it
  // did not start. With mSite it serves the web site whose login page logs in by itself as "e2e" and the
  // scenario expects the site's ticket; the site's port is fixed, so a site of another run is waited for.
  // Without it the scenario expects the account name "e2e" (logInByName).
  std::string startServer(cChildProcess& server) {
    const std::string portFile = mFolder + "/server.port";
    std::vector<std::string> args = {
        "--scenario",
        mSite ? ZENTHARA_SCENARIO_DIR "/startup.txt" : ZENTHARA_SCENARIO_DIR "/startup_account.txt",
        "--port",
        "0",
        "--port-file",
        portFile,
        "--verbose"};
    if (mSite) args.insert(args.end(), {"--site", "--site-wait", "60000", "--site-autologin", "e2e"});
    if (mSiteDetour) args.push_back("--site-detour");
    if (!server.start(ZENTHARA_TESTSERVER_PATH, args, mFolder, mEnv, "server")) return "";
    for (int i = 0; i < 7000 && !fileExists(portFile) && server.running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string port = readFile(portFile);
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
    return port;
  }

  // The client through a launcher, against the test server (started with the first launcher).
  bool startThroughLauncher(cChildProcess& launcher, const std::string& name, const char* mode = "2") {
    if (mPort.empty()) mPort = startServer(mServer);
    return !mPort.empty() &&
           launcher.start(ZENTHARA_LAUNCHER_PATH,
                          {"--client", ZENTHARA_CLIENT_PATH, "127.0.0.1", mPort, mode}, mFolder, mEnv, name);
  }

  std::string mFolder;
  std::string mRuntime;
  std::vector<std::string> mEnv;
  cVirtualDisplay mDisplay;
  bool mSite = false;
  bool mSiteDetour = false;
  cChildProcess mServer;
  std::string mPort;
};

// The tests of the login page, against the test web site.
class StartupSiteProcessTest : public StartupProcessTest {
 protected:
  void SetUp() override {
    StartupProcessTest::SetUp();
    mSite = true;
  }
};

struct cLogLine {
  std::string colour;
  std::string text;
};

// "<font color=RRGGBB>MM/DD/YY HH:MM:SS: text</font><br>\r\n" per line.
std::vector<cLogLine> parseLog(const std::string& html) {
  static const std::regex line(
      R"(<font color=([0-9A-F]{6})>\d\d/\d\d/\d\d \d\d:\d\d:\d\d: (.*?)</font><br>\r\n)");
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

TEST_F(StartupSiteProcessTest, ThroughTheLauncherTheClientStartsRunsAndQuitsInOrderOnAClose) {
  useDisplay();
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 60000)) << launcher.standardError();
  // The main loop keeps running until the close request (the log's WM_CLOSE below says it took it).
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

// With "OfflineMode 1" and an account name the client needs neither the login page nor a server: it shows the
// zone of map_id.txt in the offline viewer and quits in order on a close.
TEST_F(StartupProcessTest, OfflineTheClientShowsTheZoneWithoutAServerAndQuitsInOrder) {
  std::ofstream(mFolder + "/base/pref_launch.prefs") << "Fullscreen 0\nOfflineMode 1\nUserName t\n";
  std::ofstream(mFolder + "/map_id.txt") << "0 500 600\n";
  cChildProcess launcher;
  ASSERT_TRUE(
      launcher.start(ZENTHARA_LAUNCHER_PATH, {"--client", ZENTHARA_CLIENT_PATH}, mFolder, mEnv, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "#Cached lightmaps", 60000)) << launcher.standardError();
  ASSERT_TRUE(launcher.running());
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(20000), 0) << launcher.standardError();
  const std::string info = "000000", trace = "0F1402";
  const std::vector<cLogLine> log = parseLog(readFile(logPath()));
  expectLinesInOrder(log, {{info, " setting pref: OfflineMode '1'"},
                           {info, "loging in with username: t"},
                           {info, "Login is valid"},
                           {info, "----- oyun modülü 'startup' aktifleştiriliyor -----"},
                           {info, "VORAN başarı ile başlatıldı"},
                           {info, "----- oyun modülü 'offline' aktifleştiriliyor -----"},
                           {info, "WM_CLOSE"},
                           {info, "WM_QUIT received"},
                           {trace, "Switching GameModule to NULL"}});
  for (const cLogLine& line : log) {
    EXPECT_EQ(line.text.find("giriş sayfası"), std::string::npos) << "no login page";
    EXPECT_EQ(line.text.find("Connecting to server"), std::string::npos) << "no server";
  }
  EXPECT_EQ(readFile(mFolder + "/base/pref.prefs").substr(0, 14), "MusicVolume 1\n");
}

TEST_F(StartupProcessTest, OnTheSampleDataTheLoginMusicPlaysThroughTheMixer) {
  useDisplay();
  // OpenAL Soft's wave output records what the mixer plays.
  const std::string sound = mFolder + "/sound.wav";
  std::ofstream(mFolder + "/alsoft.conf") << "[general]\ndrivers = wave\n[wave]\nfile = " << sound << "\n";
  std::erase(mEnv, std::string("ALSOFT_DRIVERS=null"));
  mEnv.push_back("ALSOFT_CONF=" + mFolder + "/alsoft.conf");
  logInByName();
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "bg music", 60000)) << launcher.standardError();
  // More than a second of 16-bit stereo at 44100 Hz, written as it is mixed.
  const size_t secondAndMore = 44 + 176400 + 17640;
  for (int waited = 0; fs::exists(sound) && fs::file_size(sound) < secondAndMore && waited < 20000;
       waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(sound) && fs::file_size(sound) >= secondAndMore)
      << "the mixer did not write more than a second of sound within 20 s";
  // The music starts before the engine's start is through; a close request inside the start ends it early.
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 60000)) << launcher.standardError();
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(20000), 0) << launcher.standardError();
  const std::vector<cLogLine> log = parseLog(readFile(logPath()));
  expectLinesInOrder(
      log, {{"000000", "ses modülü aktif"}, {"000000", "'music\\giris.ogg' (44100 KHz stereo) bg music"}});
  for (const cLogLine& line : log) EXPECT_NE(line.colour, "FF0000") << line.text;
  // More than a second of 16-bit stereo, and not silence.
  const std::string wave = readFile(sound);
  ASSERT_GT(wave.size(), 44u + 176400u);
  size_t loud = 0;
  for (size_t i = 44; i + 1 < wave.size(); i += 2) {
    const int16_t sample =
        static_cast<int16_t>(static_cast<uint8_t>(wave[i]) | (static_cast<uint8_t>(wave[i + 1]) << 8));
    if (sample > 3000 || sample < -3000) ++loud;
  }
  EXPECT_GT(loud, 10000u);
}

TEST_F(StartupProcessTest, WithoutASoundDeviceTheClientRunsSilent) {
  useDisplay();
  // A driver list OpenAL Soft has none of: no device can be opened.
  std::erase(mEnv, std::string("ALSOFT_DRIVERS=null"));
  mEnv.push_back("ALSOFT_DRIVERS=nosuch");
  logInByName();
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 60000)) << launcher.standardError();
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(20000), 0) << launcher.standardError();
  const std::vector<cLogLine> log = parseLog(readFile(logPath()));
  // It ran on until the close request.
  expectLinesInOrder(log, {{"FF0000", "Hata: ses modülü başlatılamadı"},
                           {"000000", "fizik modülü aktif"},
                           {"000000", "VORAN başarı ile başlatıldı"},
                           {"000000", "WM_CLOSE"}});
  EXPECT_EQ(readFile(logPath()).find("bg music"), std::string::npos);
}

TEST_F(StartupSiteProcessTest, TheSitesLoginPageInTheLoginWindowGivesTheTicketAndTheClientConnectsWithIt) {
  useDisplay();
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  // The page loads in the real browser, submits its form, and the answer's body text is the ticket.
  ASSERT_TRUE(waitForText(logPath(), "Login is valid", 60000))
      << launcher.standardError() << readFile(mFolder + "/server.out");
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 60000)) << launcher.standardError();
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(20000), 0) << launcher.standardError();
  // The scenario checked the connection's first command, 'pved' with 8.
  EXPECT_EQ(mServer.wait(20000), 0) << readFile(mFolder + "/server.out");

  const std::string site = readFile(mFolder + "/server.out");
  const size_t page = site.find("site: GET /logingame.aspx 200");
  const size_t form = site.find("site: POST /login.aspx 200");
  ASSERT_NE(page, std::string::npos) << site;
  ASSERT_NE(form, std::string::npos) << site;
  EXPECT_LT(page, form);
  EXPECT_NE(site.find("site: ticket issued for e2e"), std::string::npos) << site;
  EXPECT_LT(form, site.find("received 'pved', 4 bytes: 08 00 00 00")) << site;
  // The ticket is a secret: not in the log, nor on the client's outputs.
  for (const std::string& output :
       {readFile(logPath()), launcher.standardError(), readFile(mFolder + "/launcher.out")}) {
    EXPECT_EQ(output.find("user=e2e"), std::string::npos);
    EXPECT_EQ(output.find("ticket="), std::string::npos);
  }
}

TEST_F(StartupSiteProcessTest, APageOfAForeignHostIsReplacedByTheLoginPage) {
  useDisplay();
  mSiteDetour = true;
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "Login is valid", 60000))
      << launcher.standardError() << readFile(mFolder + "/server.out");
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(20000), 0);
  // The foreign page (127.0.0.1, not the site's name) loaded, and the login page came back before the form.
  const std::string site = readFile(mFolder + "/server.out");
  size_t at = 0;
  for (const char* request : {"site: GET /logingame.aspx 200", "site: GET /disari.aspx 200",
                              "site: GET /logingame.aspx 200", "site: POST /login.aspx 200"}) {
    at = site.find(request, at);
    ASSERT_NE(at, std::string::npos) << request << "\n" << site;
    ++at;
  }
}

TEST_F(StartupSiteProcessTest, TheAccountTransferPageTakesNoTicketAndClosingItsWindowRefusesTheLogin) {
  useDisplay();
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher", "0"));
  // The transfer page submits its form too, and the answer holds "user=", but not in this mode.
  ASSERT_TRUE(waitForText(mFolder + "/server.out", "site: POST /login.aspx 200", 60000))
      << launcher.standardError();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(launcher.running());
  EXPECT_FALSE(processesOf("WebKit", mRuntime).empty());  // the page's browser is up
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(20000), 0);
  EXPECT_NE(launcher.standardError().find(utf8(u8"Login Hatası")), std::string::npos)
      << launcher.standardError();
  EXPECT_EQ(readFile(logPath()).find("Login is valid"), std::string::npos);
}

TEST_F(StartupProcessTest, WithoutADisplayTheLoginPageCannotBeShownAndTheLoginIsRefused) {
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  EXPECT_EQ(launcher.wait(30000), 0);
  const std::string err = launcher.standardError();
  EXPECT_NE(err.find(utf8(u8"Login Hatası")), std::string::npos) << err;
  const auto log = parseLog(readFile(logPath()));
  expectLinesInOrder(log, {{"000000", "giriş sayfası açılıyor..."}, {"000000", "loging in with username: "}});
  expectLinesInOrder(log, {{"FF00FF", "Internet Explorer modülünde hata"}});
  EXPECT_EQ(readFile(logPath()).find("Login is valid"), std::string::npos);
}

TEST_F(StartupProcessTest, WithoutTheDataFolderTheClientSaysOnceThatItCannotLogAndGoesOn) {
  fs::remove_all(mFolder + "/base");
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  EXPECT_EQ(launcher.wait(30000), 0);
  const std::string err = launcher.standardError();
  const std::string said =
      "zenthara: cannot write the log base/zenthara_oyun.html (No such file or directory)";
  const size_t first = err.find(said);
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(said, first + 1), std::string::npos) << err;
  // It went on as far as the missing display lets it: to the refused login.
  EXPECT_NE(err.find(utf8(u8"Login Hatası")), std::string::npos) << err;
  EXPECT_FALSE(fileExists(mFolder + "/base"));
}

TEST_F(StartupProcessTest, ALoginModeWithoutAPageWaitsForTheLoginWindowAndThenRefusesTheLogin) {
  useDisplay();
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

TEST_F(StartupProcessTest, AClientWhoseLauncherIsKilledClosesInOrderAndALaterStartAloneIsRefused) {
  useDisplay();
  logInByName();
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 60000)) << launcher.standardError();
  launcher.signal(SIGKILL);
  EXPECT_EQ(launcher.wait(20000), 128 + SIGKILL);
  EXPECT_TRUE(waitForText(logPath(), "Switching GameModule to NULL", 20000));
  const std::string logBefore = readFile(logPath());

  // The killed launcher had no chance to clean up, yet its event went with it.
  cChildProcess alone;
  ASSERT_TRUE(alone.start(ZENTHARA_CLIENT_PATH, {}, mFolder, mEnv, "alone"));
  EXPECT_EQ(alone.wait(20000), 0);
  const std::string err = alone.standardError();
  EXPECT_NE(err.find("UYARI"), std::string::npos) << err;
  EXPECT_NE(err.find(utf8(u8"Ombravel : Zenthara oyununu çalıştırmak için launcher.exe'yi kullanınız.")),
            std::string::npos)
      << err;
  EXPECT_EQ(readFile(logPath()), logBefore);
}

TEST_F(StartupProcessTest, ASecondInstanceShowsItsBoxAndEndsWhileTheFirstKeepsRunningAndItsLog) {
  useDisplay();
  logInByName();
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "first"));
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 60000)) << launcher.standardError();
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
  // The display makes the report start the box process; SDL's offscreen driver sends
  // that box to standard error.
  useDisplay();
  logInByName();
  cChildProcess launcher;
  ASSERT_TRUE(startThroughLauncher(launcher, "launcher"));
  ASSERT_TRUE(waitForText(logPath(), "VORAN başarı ile başlatıldı", 60000)) << launcher.standardError();
  const std::vector<pid_t> clients = childrenOf(launcher.pid());
  ASSERT_EQ(clients.size(), 1u);
  kill(clients[0], SIGSEGV);
  EXPECT_EQ(launcher.wait(20000), 128 + SIGSEGV) << launcher.standardError();

  const std::string log = readFile(logPath());
  EXPECT_NE(log.find("  " + fs::canonical(ZENTHARA_CLIENT_PATH).string() + "</font>"), std::string::npos)
      << log;
  EXPECT_NE(log.find(":   Exception Offset</font>"), std::string::npos);
  EXPECT_EQ(readFile(mFolder + "/crash.dmp").substr(0, 8), "ZNTHDUMP");
  const std::string err = launcher.standardError();
  const std::string box = utf8(
      u8"HATA: Oyunda kritik bir hata oluştu!\nLütfen localhost Destek sayfası üzerinden "
      u8"Oyun Hatası olarak bildirin.");
  const size_t first = err.find(box);
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(box, first + 1), std::string::npos) << "the box once";
}

}  // namespace
