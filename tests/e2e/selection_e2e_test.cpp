// Character selection and creation end to end: the client through the launcher on an Xvfb of the test's own,
// logging in on the test web site, against the test server's selection scenario. The player's mouse and
// keys come from xdotool: a new character made by name, picked in the scene and started.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data_set.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

class SelectionProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = makeTestFolder();
    ASSERT_FALSE(mFolder.empty());
    buildDataSet(mFolder);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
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
};

TEST_F(SelectionProcessTest, TwoCharactersAThirdMadeByNameThenPickedAndStarted) {
  const std::string portFile = mFolder + "/server.port";
  ASSERT_TRUE(
      mServer.start(ZENTHARA_TESTSERVER_PATH,
                    {"--scenario", ZENTHARA_SCENARIO_DIR "/selection.txt", "--port", "0", "--port-file",
                     portFile, "--site", "--site-wait", "60000", "--site-autologin", "e2e", "--verbose"},
                    mFolder, mEnv, "server"));
  for (int i = 0; i < 7000 && !fileExists(portFile) && mServer.running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string port = readFile(portFile);
  while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
  ASSERT_FALSE(port.empty()) << readFile(mFolder + "/server.out");
  ASSERT_TRUE(mLauncher.start(ZENTHARA_LAUNCHER_PATH,
                              {"--client", ZENTHARA_CLIENT_PATH, "127.0.0.1", port, "2"}, mFolder, mEnv,
                              "launcher"));

  // The list came: the selection with the two characters.
  const std::string selection = "'charsel' aktifle", creation = "'chargen' aktifle";
  ASSERT_TRUE(waitForLogCount(selection, 1, 90000)) << mLauncher.standardError();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // "YENİ KARAKTER" at ((1024 - 160) / 2 - 260, 26), 160 x 48.
  clickAt(252, 50);
  ASSERT_TRUE(waitForLogCount(creation, 1, 20000)) << readFile(logPath());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The name box at (1024 - 416 + 32, 200 + 256), 144 x 16: a click clears "isimsiz"; Enter sends.
  clickAt(700, 464);
  xdo({"type", "--delay", "150", "Ahmet"});
  shoot("e2e_chargen_name.png");
  xdo({"key", "Return"});
  // The server accepts him and the selection shows three.
  ASSERT_TRUE(waitForLogCount(selection, 2, 20000))
      << readFile(mFolder + "/server.out") << readFile(logPath()).substr(readFile(logPath()).size() / 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // Ahmet stands at the third slot: picked on his body, then "BAŞLAT" at (1024 - 240, 26), 160 x 48.
  clickAt(600, 600);
  shoot("e2e_charsel_three.png");
  clickAt(864, 50);
  ASSERT_TRUE(waitForText(mFolder + "/server.out", "Ahmet was chosen", 20000))
      << readFile(mFolder + "/server.out");
  mLauncher.signal(SIGTERM);
  EXPECT_EQ(mLauncher.wait(30000), 0) << mLauncher.standardError();
  EXPECT_EQ(mServer.wait(20000), 0) << readFile(mFolder + "/server.out");
}

}  // namespace
