// The start-up sequence run in this process over the test backends and a loopback listener standing for the
// game server: the launcher hand-off, the connection and its first command, the accessibility records in full
// screen and in a window, and the shutdown after a failed engine start. The main loop is ended by a WM_QUIT
// posted once the login is valid.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/browser_host.h"
#include "app/startup.h"
#include "client_fixture.h"
#include "core/crash_handler.h"
#include "net/network_manager.h"
#include "net/wire_frame.h"
#include "platform/browser/scripted_browser.h"
#include "platform/system/accessibility.h"
#include "platform/window/window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_files.h"
#include "zenthara_settings.h"

namespace {

using Trace = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// A listening loopback socket; connections wait in its backlog until the test takes them.
class cLoopbackListener {
 public:
  cLoopbackListener() {
    mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(mSocket, 8) == 0 &&
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      mPort = ntohs(address.sin_port);
  }
  ~cLoopbackListener() { close(); }
  void close() {
    if (mSocket >= 0) ::close(mSocket);
    mSocket = -1;
  }
  std::wstring port() const { return std::to_wstring(mPort); }

  // The command bytes of every frame one connection sent, up to its end.
  std::vector<Bytes> takeCommands() {
    const int peer = ::accept(mSocket, nullptr, nullptr);
    uint8_t key[kSessionKeySize];
    deriveSessionKey(settings::kPassPhrase, key);
    cFrameScanner scanner(key, settings::kFrameCheckWord);
    std::vector<Bytes> commands;
    for (ssize_t got; peer >= 0 && (got = ::recv(peer, scanner.freeSpace(), scanner.freeBytes(), 0)) > 0;) {
      scanner.commit(static_cast<size_t>(got));
      scanner.scan([&](const uint8_t* bytes, uint32_t length, uint32_t) {
        commands.emplace_back(bytes, bytes + length);
      });
    }
    if (peer >= 0) ::close(peer);
    return commands;
  }

 private:
  int mSocket = -1;
  uint16_t mPort = 0;
};

class StartupTest : public cClientTest {
 protected:
  void SetUp() override {
    cClientTest::SetUp();
    writeCursorFiles(mDir);
    writeEmptyClipDatabase();
    resetAccessibilityRecords();
    cSystemFacts& facts = systemFacts();
    facts.postLauncherEvent = [this](const char* name) {
      EXPECT_STREQ(name, "svcessw");
      return mLauncherPresent;
    };
    facts.acquireInstanceLock = [this](const char* name) {
      cCallRecorder::call(std::string("acquire ") + name);
      return mLock;
    };
    facts.releaseInstanceLock = [](const char* name) { cCallRecorder::call(std::string("release ") + name); };
    // Log lines join the trace, so they can be ordered against the calls into the subsystems.
    mLog.start([](const cLoggedLine& line) {
      cCallRecorder::call("log " + line.text);
      // The main loop ends at its first message pump.
      if (line.text == "Login is valid") PostQuitMessage(0);
    });
    kGame.mPrefs.mFullscreen = 0;
    gServerPort = 27001;
    // The site's login pages deliver a ticket at once.
    for (int32_t mode : {1, 2}) scriptedBrowser().addPage(loginPageAddress(mode), kTicket);
  }

  // The reset of the globals also stops what a start-up that returned early left running, and takes away
  // the crash handler it installed.
  void TearDown() override {
    setCloseRequestTarget(nullptr);
    setFullScreenPopups(false);
    resetAccessibilityRecords();
    cClientTest::TearDown();
  }

  static constexpr const wchar_t* kTicket = L"user=oyuncu;anahtar=9c1d";

  // Runs the start-up against the listener (or with the given arguments); the main loop ends at its first
  // message pump.
  int runStartUp(std::vector<std::wstring> args = {}) {
    if (args.empty()) args = {L"127.0.0.1", mServer.port(), L"2"};
    args.insert(args.begin(), L"zenthara");
    std::vector<wchar_t*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    cCallRecorder::startRecording();
    const int result = WinMain(static_cast<int>(argv.size()), argv.data());
    mTrace = cCallRecorder::stopRecording();
    return result;
  }

  size_t position(const std::string& entry) const {
    return static_cast<size_t>(std::find(mTrace.begin(), mTrace.end(), entry) - mTrace.begin());
  }
  bool traced(const std::string& entry) const { return position(entry) < mTrace.size(); }

  cTempWorkingDir mDir;
  cLoopbackListener mServer;
  bool mLauncherPresent = true;
  cInstanceLockResult mLock = kInstanceLockAcquired;
  Trace mTrace;
};

TEST_F(StartupTest, WithoutTheLauncherOnlyTheBoxIsShownAndNoLogIsWritten) {
  mLauncherPresent = false;
  EXPECT_EQ(runStartUp(), 0);
  // The crash handler comes before the hand-off, and nothing else does.
  EXPECT_TRUE(kCrashHandler.isInstalled());
  EXPECT_EQ(mTrace, Trace{});
  const auto& boxes = windowTestControls().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Ombravel : Zenthara oyununu çalıştırmak için launcher.exe'yi kullanınız.");
  EXPECT_EQ(boxes[0].caption, L"UYARI");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_FALSE(mDir.exists("base/zenthara_oyun.html"));
}

TEST_F(StartupTest, ALockThatCannotBeTakenIsLoggedAndTheGameGoesOn) {
  mLock = kInstanceLockFailed;
  EXPECT_EQ(runStartUp(), 0);
  ASSERT_NE(logged("single-instance lock unavailable; a second client would not be noticed"), nullptr);
  EXPECT_TRUE(traced("log Initing engine."));
  EXPECT_TRUE(windowTestControls().boxes().empty());
}

TEST_F(StartupTest, AConnectionSendsTheVersionFirstThenShowsTheMainWindowAndTheRunEndsInOrder) {
  EXPECT_EQ(runStartUp(), 0);
  EXPECT_LT(position("log sunucu ile bağlantı kuruldu"), position("log Showing window."));
  EXPECT_LT(position("log Showing window."), position("log Initing engine."));
  // The quit: module none, then the shutdown, the classes and the instance lock.
  const size_t quit = position("log WM_QUIT received");
  ASSERT_LT(quit, mTrace.size());
  EXPECT_LT(quit, position("input Keyboard::Unacquire"));
  EXPECT_LT(position("input Keyboard::Unacquire"), position("input Keyboard::Release"));
  EXPECT_LT(position("input Keyboard::Release"), position("release svcmux"));
  EXPECT_EQ(mTrace.back(), "release svcmux");
  EXPECT_FALSE(kCrashHandler.isInstalled());  // unloaded with the window classes
  EXPECT_TRUE(mDir.exists("base/zenthara_oyun.html"));
  // The main window was shown, the login window destroyed after its loop.
  const auto& windows = windowTestControls().createdWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].className, L"mupelLoginWindow");
  EXPECT_TRUE(windows[0].destroyed);
  EXPECT_EQ(windows[1].className, L"mupelWindow");
  EXPECT_TRUE(windows[1].visible);
  // The server's side: 'pved' with the value 8 came first.
  const std::vector<Bytes> commands = mServer.takeCommands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0], Bytes({'d', 'e', 'v', 'p', 8, 0, 0, 0}));
}

// A launch size that nothing can show would build gigabytes of back buffer, depth and glow target: the
// windows and the device get what the display and the device's largest texture allow.
TEST_F(StartupTest, ALaunchSizeNothingCanShowIsBoundedBeforeTheWindowsAndTheDeviceTakeIt) {
  mDir.write("base/pref_launch.prefs", "ScreenWidth 16000\nScreenHeight 16000");
  windowTestControls().setScreenSize(1920, 1200);
  d3d9TestControl().editCaps = [](D3DCAPS9& caps) { caps.MaxTextureHeight = 1080; };
  EXPECT_EQ(runStartUp(), 0);
  EXPECT_EQ(kGame.mPrefs.mScreenWidth, 1920);
  EXPECT_EQ(kGame.mPrefs.mScreenHeight, 1080);
  EXPECT_LT(position("log Uyarı: 16000x16000 ekran boyutu gösterilemiyor, 1920x1080 kullanılıyor"),
            position("log Showing window."));
  const auto& windows = windowTestControls().createdWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[1].rect.right - windows[1].rect.left, 1920);
  EXPECT_EQ(windows[1].rect.bottom - windows[1].rect.top, 1080);
}

TEST_F(StartupTest, TheLoginPageIsShownInTheLoginWindowAndItsTicketEndsTheLoopButIsNeverLogged) {
  EXPECT_EQ(runStartUp(), 0);
  const auto& windows = windowTestControls().createdWindows();
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows[0].title, L"Zenthara - Giriş Sayfası");
  EXPECT_EQ(windows[0].rect.right - windows[0].rect.left, 1024);
  EXPECT_EQ(windows[0].rect.bottom - windows[0].rect.top, 768);
  ASSERT_EQ(scriptedBrowser().adoptedWindows().size(), 1u);
  EXPECT_EQ(scriptedBrowser().navigations(), std::vector<std::wstring>{loginPageAddress(2)});
  EXPECT_EQ(std::string(gLoginTicket), toNarrow(kTicket));
  EXPECT_FALSE(scriptedBrowser().browserAlive());  // released after the loop
  EXPECT_LT(position("log giriş sayfası açılıyor..."), position("log loging in with username: "));
  EXPECT_TRUE(traced("log Login is valid"));
  for (const auto& line : mLog.lines()) EXPECT_EQ(line.text.find("user="), std::string::npos) << line.text;
}

TEST_F(StartupTest, WithoutABrowserTheLoginIsRefusedAtOnce) {
  scriptedBrowser().setAdoptFails(true);
  scriptedBrowser().setCreateFails(true);
  EXPECT_EQ(runStartUp(), 0);
  EXPECT_TRUE(traced("log Internet Explorer modülünde hata"));
  EXPECT_FALSE(traced("log Login is valid"));
  const auto& boxes = windowTestControls().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Login Hatası");
  EXPECT_EQ(mTrace.back(), "release svcmux");
}

TEST_F(StartupTest, AFailedConnectionShowsItsBoxAndGoesNoFurther) {
  mServer.close();
  EXPECT_EQ(runStartUp(), 0);
  EXPECT_FALSE(traced("log Showing window."));
  EXPECT_FALSE(traced("log Initing engine."));
  const auto& boxes = windowTestControls().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Hata");
  EXPECT_EQ(boxes[0].text,
            L"Oyun sunucusu ile bağlantı kurulamadı.\n\nLütfen Internet bağlantınızı kontrol edip "
            L"daha sonra tekrar deneyin.\n\nÇıkmak için Tamam'ı tıklayın.");
}

TEST_F(StartupTest, TheServerAddressAndModeComeFromTheCommandLine) {
  EXPECT_EQ(runStartUp({L"localhost", mServer.port(), L"1"}), 0);
  EXPECT_EQ(std::wstring(gServerHost), L"localhost");
  EXPECT_EQ(std::to_wstring(gServerPort), mServer.port());
  EXPECT_EQ(kThisPlatform.mLoginMode, 1);
  EXPECT_TRUE(traced("log server: localhost : " + toNarrow(mServer.port())));
}

TEST_F(StartupTest, AHostNameTooLongForItsBufferIsRefusedWithAWarning) {
  EXPECT_EQ(runStartUp({std::wstring(120, L'a'), mServer.port(), L"2"}), 0);
  EXPECT_EQ(std::wstring(gServerHost), L"");
  ASSERT_NE(logged("server host name of 120 characters is too long; not used"), nullptr);
  EXPECT_EQ(logged("server host name of 120 characters is too long; not used")->colour, kLogWarning);
}

TEST_F(StartupTest, AWindowLeavesTheAccessibilityRecordsAlone) {
  EXPECT_EQ(runStartUp(), 0);
  const auto& records = accessibilityRecords();
  EXPECT_EQ(records.stickyKeysWrites + records.toggleKeysWrites + records.filterKeysWrites, 0);
}

TEST_F(StartupTest, FullScreenTurnsTheHotKeysOffWhilePlayingAndBackAtTheEndAlsoAfterAFailedStart) {
  for (bool engineFails : {false, true}) {
    SCOPED_TRACE(engineFails ? "failed engine start" : "normal run");
    // Each pass starts as a test of its own.
    TearDown();
    SetUp();
    if (engineFails) d3d9TestControl().createDeviceResult = D3DERR_NOTAVAILABLE;
    kGame.mPrefs.mFullscreen = 1;
    const DWORD original = accessibilityRecords().toggleKeys.dwFlags;
    ASSERT_NE(original & TKF_HOTKEYACTIVE, 0u);
    EXPECT_EQ(runStartUp(), 0);
    // Each record that is off was written twice: without its hot keys, then back as it was.
    const auto& records = accessibilityRecords();
    EXPECT_EQ(records.toggleKeysWrites, 2);
    EXPECT_EQ(records.stickyKeysWrites, 2);
    EXPECT_EQ(records.filterKeysWrites, 2);
    EXPECT_EQ(records.toggleKeys.dwFlags, original);
    EXPECT_TRUE(windowTestControls().createdWindows().at(1).fullScreen);
    EXPECT_FALSE(windowTestControls().cursorClipped());
  }
}

}  // namespace
