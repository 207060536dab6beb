// The session against the test server, a separate program on loopback: the version command first, commands
// both ways, and the client's disconnect path when the server ends the connection. The test server's own
// mismatch report is checked here too.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "app/startup.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/handlers/chat_handlers.h"
#include "game/handlers/command_table.h"
#include "game/handlers/selection_handlers.h"
#include "game/handlers/session_handlers.h"
#include "game/protocol/commands.h"
#include "net/network_manager.h"
#include "tests/net/net_test_support.h"

namespace {

using namespace std::chrono_literals;

// The test server as a child process, its output in a file.
class cTestServer {
 public:
  // Starts the server with port 0; the port it really got comes back through the port file, which
  // port() polls.
  explicit cTestServer(const std::string& scenario) {
    // Named after the test: the tests of this program may run at the same time.
    const std::string base = ::testing::TempDir() + "/testserver-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mPortFile = base + ".port";
    mOutput = base + ".out";
    // port() takes the first number it can read, so a file left by an earlier run has to be gone
    // before the child starts.
    std::remove(mPortFile.c_str());
    const std::string program = std::string(ZENTHARA_BINARY_DIR) + "/tools/testserver/zenthara-testserver";
    const std::string script = std::string(ZENTHARA_SOURCE_DIR) + "/data/scenarios/" + scenario;
    mPid = fork();
    if (mPid == 0) {
      std::freopen(mOutput.c_str(), "w", stdout);
      execl(program.c_str(), program.c_str(), "--scenario", script.c_str(), "--port", "0", "--port-file",
            mPortFile.c_str(), "--verbose", static_cast<char*>(nullptr));
      // Reached when execl fails. _exit skips the exit handlers and stream buffers that fork
      // copied from the parent; wait() then returns 127.
      _exit(127);
    }
  }
  // After a successful wait() mPid is -1 and nothing is left to do. Otherwise 0 from waitpid means
  // the child still runs, so it is killed and reaped; a child that has ended is reaped by the
  // first call.
  ~cTestServer() {
    if (mPid > 0 && waitpid(mPid, nullptr, WNOHANG) == 0) {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
  }
  // Tries for about five seconds. A file that is missing or still empty fails the read and is
  // tried again; 0 means that no port came.
  int port() {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(mPortFile);
      int port = 0;
      if (in >> port) return port;
      std::this_thread::sleep_for(10ms);
    }
    return 0;
  }
  // The exit code, once the scenario has ended.
  int wait() {
    int status = 0;
    // Polls for about ten seconds. The id of a reaped child is forgotten, since the system may
    // reuse the number and the destructor would kill a stranger. After a timeout mPid stays, so
    // the destructor still ends the child.
    for (int i = 0; i < 1000; ++i) {
      if (waitpid(mPid, &status, WNOHANG) == mPid) {
        mPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
  std::string output() const {
    std::ifstream in(mOutput);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  pid_t mPid = -1;
  std::string mPortFile;
  std::string mOutput;
};

// Plays the main thread's part. done is tested before the deadline, so a condition met by the last
// pass still counts.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    kTimer.mFrameReady = 1;
    kNetworkManager.processReceived();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

bool tasksHold(TaskHandler handler) {
  for (const auto& task : kTaskQueue.mTasks)
    if (task.mHandler == handler) return true;
  return false;
}

TEST(SessionEndToEnd, ClientTalksToTheTestServerAndTakesTheDisconnectPath) {
  cLogCapture log;
  cMessageBoxRecorder boxes;
  cTestServer server("session.txt");
  const int port = server.port();
  ASSERT_GT(port, 0) << server.output();
  std::swprintf(gServerHost, 100, L"127.0.0.1");
  gServerPort = port;

  kNetworkManager.setCommandTable(serverCommands());
  ASSERT_EQ(kNetworkManager.start(), 1);
  ASSERT_EQ(kNetworkManager.connectToServer(), 1);
  const uint8_t version[4] = {8, 0, 0, 0};
  sendGameCommand(version, 4, DI_CCMD_VERSION);
  // 43 bytes: each field ends in a zero, the last through the literal's own terminator, which
  // sizeof counts. The literals stay separate because \0 followed directly by the digits 00 would
  // be read as one octal escape.
  const char login[] =
      "e2e-ticket\0"
      "ZNTH0TEST01\0"
      "00-11-22-33-44-55\0"
      "2";
  sendGameCommand(login, sizeof login, DI_CCMD_LOGIN);

  // The ping and the chat get no wait of their own, so they must be queued by the time the name
  // refusal is.
  ASSERT_TRUE(pumpUntil([] { return tasksHold(&net_namerefused); })) << server.output();
  EXPECT_TRUE(tasksHold(&net_ping));
  EXPECT_TRUE(tasksHold(&net_chat));
  kTaskQueue.runTasks();

  const uint8_t character[4] = {1, 0, 0, 0};
  sendGameCommand(character, 4, DI_CCMD_SELECTCHARACTER);
  // The character list must still be queued here, as runTasks has not been called since the
  // selection was sent.
  ASSERT_TRUE(pumpUntil([&] { return !boxes.texts().empty(); })) << server.output();
  EXPECT_TRUE(tasksHold(&net_characterlist));
  EXPECT_EQ(boxes.texts()[0], L"Hata: Bağlantınız kesildi. Hata kodu : 0");
  EXPECT_TRUE(log.has(L"Closing because of disconnectFromMasterServer."));
  EXPECT_EQ(kGame.mCurrentModule, nullptr);

  kNetworkManager.stop();
  kTaskQueue.runTasks();
  EXPECT_EQ(server.wait(), 0) << server.output();
}

TEST(SessionEndToEnd, TestServerReportsAMismatchAndFails) {
  cNetworkManager client;
  cTestServer server("session.txt");
  const int port = server.port();
  ASSERT_GT(port, 0);
  std::swprintf(gServerHost, 100, L"127.0.0.1");
  gServerPort = port;
  ASSERT_EQ(client.start(), 1);
  ASSERT_EQ(client.connectToServer(), 1);
  const uint8_t wrongVersion[4] = {9, 0, 0, 0};
  client.queueCommand(wrongVersion, 4, DI_CCMD_VERSION);
  // queueCommand leaves the sending to the sender thread, which needs time to write before stop()
  // ends it.
  std::this_thread::sleep_for(200ms);
  client.stop();
  EXPECT_EQ(server.wait(), 1);
  const std::string report = server.output();
  EXPECT_NE(report.find("session.txt:5: 'pved': 08 at offset 0: got 09"), std::string::npos) << report;
  EXPECT_NE(report.find("FAILED"), std::string::npos) << report;
}

}  // namespace
