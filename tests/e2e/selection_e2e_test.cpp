// Character selection and creation end to end: the client through the launcher on an Xvfb of the test's own,
// logging in by the account name of its launch preferences (so neither the login page nor the web site's
// fixed port), against the test server's selection scenario. The player's mouse and keys come from xdotool:
// a new character made by name, picked in the scene and started. Each click waits for what it needs on the
// screen: the window drawn there and standing still.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;

class SelectionProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = makeTestFolder();
    ASSERT_FALSE(mFolder.empty());
    ASSERT_TRUE(copyDataSet(ZENTHARA_SAMPLE_DIR, mFolder));
    std::ofstream(mFolder + "/base/pref_launch.prefs") << "Fullscreen 0\nUserName e2e\n";
    ASSERT_TRUE(mDisplay.start(mFolder)) << readFile(mFolder + "/xvfb.err");
    // The main window is a real X window here, so xdotool's mouse and keys reach it.
    mEnv = displayEnvironment(mFolder, mDisplay.name(), "x11");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }

  std::string logPath() const { return mFolder + "/base/zenthara_oyun.html"; }
  // How often the log holds the text.
  int logCount(const std::string& text) const {
    const std::string log = readFile(logPath());
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }
  bool waitForLogCount(const std::string& text, int count, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
      if (logCount(text) >= count) return true;
      if (!mLauncher.running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // xdotool with the test's display, to its end; what it printed.
  std::string xdo(const std::vector<std::string>& args) {
    cChildProcess tool;
    EXPECT_TRUE(tool.start("/usr/bin/xdotool", args, mFolder, mEnv, "xdotool"));
    EXPECT_EQ(tool.wait(20000), 0) << tool.standardError();
    return readFile(mFolder + "/xdotool.out");
  }
  // The client's main window (SDL names it by its title only in _NET_WM_NAME, so it is found by its class).
  std::string mainWindow() {
    if (mWindow.empty()) mWindow = findMainWindow();
    return mWindow;
  }
  std::string findMainWindow() {
    const std::string ids = xdo({"search", "--classname", "zenthara"});
    size_t at = 0;
    while (at < ids.size()) {
      const size_t end = ids.find('\n', at);
      const std::string id = ids.substr(at, end - at);
      at = end == std::string::npos ? ids.size() : end + 1;
      if (!id.empty() && xdo({"getwindowname", id}).starts_with("Zenthara - Ombravel")) return id;
    }
    return "";
  }
  // A left click at a point of the main window as a hand makes it: focus, the cursor moved onto the point
  // and resting there, the button pressed and released.
  void clickAt(int x, int y) {
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty());
    xdo({"windowfocus", "--sync", window});
    xdo({"mousemove",
         "--window",
         window,
         std::to_string(x - 10),
         std::to_string(y - 6),
         "sleep",
         "0.3",
         "mousemove",
         "--window",
         window,
         std::to_string(x),
         std::to_string(y),
         "sleep",
         "0.5",
         "mousedown",
         "1",
         "sleep",
         "0.2",
         "mouseup",
         "1"});
  }

  // A rectangle of the main window, named for the failure message.
  struct cRegion {
    const char* name;
    int x, y, width, height;
  };
  std::string look(const cRegion& region) {
    const std::string window = mainWindow();
    if (window.empty()) return "";
    return windowPixels(mDisplay.name(), mFolder, window, region.x, region.y, region.width, region.height);
  }
  // Until the region is drawn and stands still: two looks a moment apart alike, not one flat colour, and
  // unlike before (the region's look before the step). "Alike" and "unlike" leave out a faint shimmer and a
  // few pixels, so the sky moving behind a translucent panel counts as still.
  ::testing::AssertionResult waitForStill(const cRegion& region, const std::string& before, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const size_t few = size_t(region.width) * size_t(region.height) / 100;
    std::string last = look(region);
    size_t moving = 0;
    while (std::chrono::steady_clock::now() < deadline && mLauncher.running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      const std::string now = look(region);
      moving = differingPixels(now, last);
      if (!now.empty() && moving <= few && differingPixels(now, before) > few && !flatPixels(now))
        return ::testing::AssertionSuccess();
      last = now;
    }
    return ::testing::AssertionFailure()
           << region.name << " was not drawn and still within " << timeoutMs << " ms (last look: "
           << (last.empty()                           ? "unreadable"
               : differingPixels(last, before) <= few ? "as before the step"
               : flatPixels(last)                     ? "one flat colour"
                                                      : std::to_string(moving) + " pixels moving")
           << ")";
  }
  // Until the region looks otherwise than before.
  ::testing::AssertionResult waitForChange(const cRegion& region, const std::string& before, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const size_t few = size_t(region.width) * size_t(region.height) / 100;
    while (std::chrono::steady_clock::now() < deadline && mLauncher.running()) {
      const std::string now = look(region);
      if (!now.empty() && differingPixels(now, before) > few) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << region.name << " did not change within " << timeoutMs << " ms";
  }

  // The display's picture into the build's artefacts.
  void shoot(const std::string& name) {
    cChildProcess tool;
    const std::string folder = std::string(ZENTHARA_BINARY_DIR) + "/artefacts";
    fs::create_directories(folder);
    if (tool.start("/usr/bin/import", {"-display", mDisplay.name(), "-window", "root", folder + "/" + name},
                   mFolder, mEnv, "import"))
      tool.wait(20000);
  }

  std::string mFolder;
  std::vector<std::string> mEnv;
  cVirtualDisplay mDisplay;
  cChildProcess mServer;
  cChildProcess mLauncher;
  std::string mWindow;
};

TEST_F(SelectionProcessTest, TwoCharactersAThirdMadeByNameThenPickedAndStarted) {
  const std::string portFile = mFolder + "/server.port";
  ASSERT_TRUE(mServer.start(ZENTHARA_TESTSERVER_PATH,
                            {"--scenario", ZENTHARA_SCENARIO_DIR "/selection.txt", "--port", "0",
                             "--port-file", portFile, "--verbose"},
                            mFolder, mEnv, "server"));
  for (int i = 0; i < 7000 && !fileExists(portFile) && mServer.running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string port = readFile(portFile);
  while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
  ASSERT_FALSE(port.empty()) << readFile(mFolder + "/server.out");
  ASSERT_TRUE(mLauncher.start(ZENTHARA_LAUNCHER_PATH,
                              {"--client", ZENTHARA_CLIENT_PATH, "127.0.0.1", port, "2"}, mFolder, mEnv,
                              "launcher"));

  // "YENİ KARAKTER" at ((1024 - 160) / 2 - 260, 26), 160 x 48; "BAŞLAT" at (1024 - 240, 26); the name box at
  // (1024 - 416 + 32, 200 + 256), 144 x 16.
  const cRegion newButton{"the new character button", 172, 26, 160, 48};
  const cRegion startButton{"the start button", 784, 26, 160, 48};
  const cRegion nameBox{"the name box", 640, 456, 144, 16};
  // The list came: the selection with the two characters.
  const std::string selection = "'charsel' aktifle", creation = "'chargen' aktifle";
  ASSERT_TRUE(waitForLogCount(selection, 1, 90000)) << mLauncher.standardError();
  ASSERT_TRUE(waitForStill(newButton, "", 20000));
  shoot("e2e_charsel_two.png");
  std::string before = look(nameBox);
  clickAt(252, 50);
  ASSERT_TRUE(waitForLogCount(creation, 1, 20000)) << readFile(logPath());
  ASSERT_TRUE(waitForStill(nameBox, before, 20000));
  shoot("e2e_chargen.png");
  // A click on the name box clears "isimsiz"; Enter sends.
  before = look(nameBox);
  clickAt(700, 464);
  ASSERT_TRUE(waitForChange(nameBox, before, 20000));
  xdo({"type", "--delay", "150", "Ahmet"});
  shoot("e2e_chargen_name.png");
  before = look(startButton);
  xdo({"key", "Return"});
  // The server accepts him and the selection shows three.
  ASSERT_TRUE(waitForLogCount(selection, 2, 20000))
      << readFile(mFolder + "/server.out") << readFile(logPath()).substr(readFile(logPath()).size() / 2);
  ASSERT_TRUE(waitForStill(startButton, before, 20000));
  // Ahmet stands at the third slot: picked on his body (a ring of light on the ground at his feet), then
  // "BAŞLAT".
  const cRegion ground{"the ring of light under Ahmet", 512, 717, 60, 50};
  before = look(ground);
  clickAt(600, 600);
  ASSERT_TRUE(waitForChange(ground, before, 20000));
  shoot("e2e_charsel_three.png");
  clickAt(864, 50);
  ASSERT_TRUE(waitForText(mFolder + "/server.out", "Ahmet was chosen", 20000))
      << readFile(mFolder + "/server.out");
  mLauncher.signal(SIGTERM);
  EXPECT_EQ(mLauncher.wait(30000), 0) << mLauncher.standardError();
  EXPECT_EQ(mServer.wait(20000), 0) << readFile(mFolder + "/server.out");
}

}  // namespace
