// The chat against the test server, a separate program on loopback playing data/scenarios/chat.txt: its lines
// on every channel, contact lists and stored message reach the chat's windows through the session and the
// dispatcher, a picture shows them (build/<dir>/artefacts/chat_scenario.jpg), and the line typed into the
// input line is the 'cfdc' the scenario expects (the server's exit code says whether it matched).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "app/startup.h"
#include "core/client_state.h"
#include "game/handlers/command_table.h"
#include "gamewindows/chat/chat.h"
#include "net/network_manager.h"
#include "platform/dinput/dinput.h"
#include "platform/window/win32.h"
#include "tests/e2e/process.h"
#include "tests/gamewindows/chat/chat_gl_fixture.h"
#include "ui/input_manager.h"

namespace {

using namespace std::chrono_literals;

class ChatScenarioE2E : public cChatGlTest {
 protected:
  // The network drained and its tasks run until done holds, or the time is up.
  static bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      kTimer.mFrameReady = 1;
      kNetworkManager.processReceived();
      kTaskQueue.runTasks();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  static void type(const std::wstring& text) {
    for (wchar_t c : text)
      kThisPlatform.mWindowMessageSignal(cThisPlatform::window_message{nullptr, WM_CHAR, WPARAM(c), 0});
  }
};

TEST_F(ChatScenarioE2E, TheServersChatShowsInTheWindowsAndTheTypedLineReachesTheServer) {
  const std::string folder = mDir.path().string();
  const std::string portFile = folder + "/port";
  cChildProcess server;
  ASSERT_TRUE(server.start(ZENTHARA_TESTSERVER_PATH,
                           {"--scenario", ZENTHARA_SOURCE_DIR "/data/scenarios/chat.txt", "--port", "0",
                            "--port-file", portFile, "--verbose"},
                           folder, {}, "testserver"));
  int port = 0;
  for (int i = 0; i < 1000 && port == 0; ++i) {
    port = std::atoi(readFile(portFile).c_str());
    if (port == 0) std::this_thread::sleep_for(10ms);
  }
  ASSERT_GT(port, 0) << readFile(folder + "/testserver.out");
  std::swprintf(gServerHost, 100, L"127.0.0.1");
  gServerPort = port;
  kNetworkManager.setCommandTable(serverCommands());
  ASSERT_EQ(kNetworkManager.start(), 1);
  ASSERT_EQ(kNetworkManager.connectToServer(), 1);

  ASSERT_TRUE(pumpUntil([] { return !kChat.mIncomingMessages.empty(); }))
      << readFile(folder + "/testserver.out");
  EXPECT_EQ(kChat.mChatPane->getLineCount(), 9) << "every channel's line but the banned sender's";
  EXPECT_EQ(toWide(kChat.mAlertPane->mLines.back().mBlock.mText), L"Kritik!");
  ASSERT_EQ(kChat.mFriendList.size(), 2u);
  kChat.toggleContactsWindow();
  kTimer.mNow += 300;
  kChat.update(false, false);
  draw("chat_scenario.jpg");
  int shown = 0;
  for (size_t i = 0; i < 9; ++i) {
    const cBand band = lineBand(kChat.mChatPane, i);
    if (!band.shown()) continue;
    ++shown;
    const uint32_t colour = kChat.mChatPane->mLines[i].mBlock.mColour;
    EXPECT_LT(nearest(band.left, band.top, band.right, band.bottom, colour), 60) << "line " << i;
  }
  EXPECT_GE(shown, 8) << "the pane shows the newest lines";

  // Enter gives the input line the keyboard (the stored message's notice took it); the line goes out on
  // Enter.
  kInputManager.mPrevKeys[DIK_RETURN] = 0x80;
  kChat.update(false, false);
  kInputManager.mPrevKeys[DIK_RETURN] = 0;
  ASSERT_TRUE(kChat.inputFocused());
  type(L"Herkese merhaba!\r");
  EXPECT_EQ(kChat.mInput->getText(), L"Söyle:");
  // The sender thread takes the command from its queue and sends it; once the server has it the client
  // closes.
  ASSERT_TRUE(waitForText(folder + "/testserver.out", "received 'cfdc'", 10000))
      << "the server did not receive the typed line ('cfdc')\n"
      << readFile(folder + "/testserver.out");
  kNetworkManager.stop();
  EXPECT_EQ(server.wait(5000), 0) << readFile(folder + "/testserver.out");
}

}  // namespace
