// The start-up sequence run in this process over the test backends: the launcher hand-off, the connection
// and its first command, the accessibility records in full screen and in a window, and the shutdown after a
// failed engine start. The main loop is ended by a WM_QUIT that waits in the queue from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "core/browser_host.h"
#include "core/startup.h"
#include "platform/system/accessibility.h"
#include "platform/window/window.h"
#include "tests/support/temp_dir.h"

namespace {

using Trace = std::vector<std::string>;

class StartupTest : public cClientTest {
 protected:
  void SetUp() override {
    cClientTest::SetUp();
    resetAccessibilityRecords();
    cSystemFacts& facts = systemFacts();
    facts.postLauncherEvent = [this](const char* name) {
      EXPECT_STREQ(name, "svcessw");
      return mLauncherPresent;
    };
    facts.acquireInstanceLock = [](const char* name) {
      cScaffoldTrace::call(std::string("acquire ") + name);
      return kInstanceLockAcquired;
    };
    facts.releaseInstanceLock = [](const char* name) { cScaffoldTrace::call(std::string("release ") + name); };
    // Log lines join the trace, so they can be ordered against the calls into the subsystems.
    cThisPlatform::setLogMirror([this](uint32_t colour, const wchar_t* line) {
      mLog.push_back({colour, toNarrow(line)});
      const std::string text = toNarrow(line);
      cScaffoldTrace::call("log " + text.substr(text.find(": ") + 2));
    });
    kGame.mPrefs.mFullscreen = 0;
    gServerPort = 27001;
  }

  void TearDown() override {
    setCloseRequestTarget(nullptr);
    setFullScreenPopups(false);
    kThisPlatform.mMainWindow = kThisPlatform.mLoginWindow = nullptr;
    kGame.mPrefs.mFullscreen = 1;
    kThisPlatform.gLoginMode = 2;
    gServerHost[0] = 0;
    resetAccessibilityRecords();
    cClientTest::TearDown();
    cThisPlatform::resetLog();
  }

  // Runs the start-up with the given arguments; the main loop ends at its first message pump.
  int runStartUp(std::vector<std::wstring> args = {L"127.0.0.1", L"27001", L"2"}) {
    args.insert(args.begin(), L"zenthara");
    std::vector<wchar_t*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    PostQuitMessage(0);
    cScaffoldTrace::startRecording();
    const int result = WinMain(static_cast<int>(argv.size()), argv.data());
    mTrace = cScaffoldTrace::stopRecording();
    return result;
  }

  size_t position(const std::string& entry) const {
    return static_cast<size_t>(std::find(mTrace.begin(), mTrace.end(), entry) - mTrace.begin());
  }
  bool traced(const std::string& entry) const { return position(entry) < mTrace.size(); }

  cTempWorkingDir mDir;
  bool mLauncherPresent = true;
  Trace mTrace;
};

TEST_F(StartupTest, WithoutTheLauncherOnlyTheBoxIsShownAndNoLogIsWritten) {
  mLauncherPresent = false;
  EXPECT_EQ(runStartUp(), 0);
  EXPECT_EQ(mTrace, Trace({"cCrashHandler::install"}));
  const auto& boxes = windowTestBackend().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Ombravel : Zenthara oyununu çalıştırmak için launcher.exe'yi kullanınız.");
  EXPECT_EQ(boxes[0].caption, L"UYARI");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_FALSE(mDir.exists("base/zenthara_oyun.html"));
}

TEST_F(StartupTest, AConnectionSendsVersionBeforeTheMainWindowIsShownAndTheRunEndsInOrder) {
  EXPECT_EQ(runStartUp(), 0);
  const size_t version = position("sendGameCommand(pved 08 00 00 00)");
  ASSERT_TRUE(traced("sendGameCommand(pved 08 00 00 00)"));
  EXPECT_LT(position("cNetworkManager::connectToServer"), version);
  EXPECT_LT(version, position("log Showing window."));
  EXPECT_LT(position("log Showing window."), position("log Initing engine."));
  // The quit: module none, then the shutdown, the classes and the instance lock.
  const size_t quit = position("log WM_QUIT received");
  ASSERT_LT(quit, mTrace.size());
  EXPECT_LT(quit, position("cInputManager::unacquire"));
  EXPECT_LT(position("cInputManager::unacquire"), position("cFontManager::shutdown"));
  EXPECT_LT(position("cFontManager::shutdown"), position("cCrashHandler::unload"));
  EXPECT_EQ(mTrace.back(), "release svcmux");
  EXPECT_TRUE(mDir.exists("base/zenthara_oyun.html"));
  // The main window was shown, the login window destroyed after its loop.
  const auto& windows = windowTestBackend().createdWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].className, L"mupelLoginWindow");
  EXPECT_TRUE(windows[0].destroyed);
  EXPECT_EQ(windows[1].className, L"mupelWindow");
  EXPECT_TRUE(windows[1].visible);
}

TEST_F(StartupTest, AFailedConnectionShowsItsBoxAndSendsNothing) {
  cScaffoldTrace::failEntry("cNetworkManager::connectToServer");
  EXPECT_EQ(runStartUp(), 0);
  for (const auto& entry : mTrace) EXPECT_EQ(entry.find("sendGameCommand"), std::string::npos) << entry;
  EXPECT_FALSE(traced("log Showing window."));
  const auto& boxes = windowTestBackend().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Hata");
  EXPECT_EQ(boxes[0].text, L"Oyun sunucusu ile bağlantı kurulamadı.\n\nLütfen Internet bağlantınızı kontrol edip "
                           L"daha sonra tekrar deneyin.\n\nÇıkmak için Tamam'ı tıklayın.");
}

TEST_F(StartupTest, TheServerAddressAndModeComeFromTheCommandLine) {
  EXPECT_EQ(runStartUp({L"oyun.example", L"4100", L"1"}), 0);
  EXPECT_EQ(std::wstring(gServerHost), L"oyun.example");
  EXPECT_EQ(gServerPort, 4100);
  EXPECT_EQ(kThisPlatform.gLoginMode, 1);
  EXPECT_TRUE(traced("log server: oyun.example : 4100"));
}

TEST_F(StartupTest, AWindowLeavesTheAccessibilityRecordsAlone) {
  EXPECT_EQ(runStartUp(), 0);
  const auto& records = accessibilityRecords();
  EXPECT_EQ(records.stickyKeysWrites + records.toggleKeysWrites + records.filterKeysWrites, 0);
}

TEST_F(StartupTest, FullScreenTurnsTheHotKeysOffWhilePlayingAndBackAtTheEndAlsoAfterAFailedStart) {
  for (bool engineFails : {false, true}) {
    SCOPED_TRACE(engineFails ? "failed engine start" : "normal run");
    resetAccessibilityRecords();
    windowTestBackend().install();
    kEngine = cEngine{};
    cScaffoldTrace::reset();
    if (engineFails) cScaffoldTrace::failEntry("cFontManager::init");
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
    EXPECT_TRUE(windowTestBackend().createdWindows().at(1).fullScreen);
    EXPECT_FALSE(windowTestBackend().cursorClipped());
    setCloseRequestTarget(nullptr);
    kThisPlatform.mMainWindow = kThisPlatform.mLoginWindow = nullptr;
    cThisPlatform::resetLog();
  }
}

}  // namespace
