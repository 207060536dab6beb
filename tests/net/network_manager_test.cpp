// The connection with its two threads, over one end of a socket pair (or loopback TCP where a reset is
// needed): what is sent and when, the 16-bit limit, ordering across threads, breaks and their hand-over to
// the main thread, and stopping threads that are blocked.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/client_state.h"
#include "core/program_hooks.h"
#include "core/timer.h"
#include "net/net_globals.h"
#include "net/network_manager.h"
#include "net/server_command.h"
#include "net/wire_frame.h"
#include "tests/net/net_test_support.h"
#include "zenthara_settings.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

struct cSent {
  CommandId mId;
  Bytes mPayload;
};

// The server's commands the sessions here send: the ping without a body and the four-byte name refusal, both
// run from the task queue.
template <uint64_t kSize>
uint64_t fixedSize(const uint8_t*, size_t) {
  return kSize;
}
void ignore(const uint8_t*, uint32_t, uint32_t) {}
const cServerCommand kCommands[] = {
    {commandCode("ping"), "DI_SCMD_PING", fixedSize<0>, ignore, 0, nullptr},
    {commandCode("cnnx"), "DI_SCMD_NAMEREFUSED", fixedSize<4>, ignore, 0, nullptr},
};

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The server's end: reads the client's frames and writes its own.
class cPeer {
 public:
  explicit cPeer(int socket) : mSocket(socket) {
    deriveSessionKey(settings::kPassPhrase, mKey);
    mCipher.setKey(mKey);
    mScanner = std::make_unique<cFrameScanner>(mKey, settings::kFrameCheckWord);
  }
  ~cPeer() { close(); }
  void close() {
    if (mSocket >= 0) ::close(mSocket);
    mSocket = -1;
  }
  // Reads until count commands have come or the time is up.
  std::vector<cSent> read(size_t count, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (mSent.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd wait{mSocket, POLLIN, 0};
      if (::poll(&wait, 1, 20) <= 0) continue;
      const ssize_t got =
          ::recv(mSocket, mScanner->freeSpace(), std::min<size_t>(mScanner->freeBytes(), 65536), 0);
      if (got <= 0) break;
      mScanner->commit(size_t(got));
      mScanner->scan([this](const uint8_t* commands, uint32_t length, uint32_t) {
        mSent.push_back({readU32(commands), Bytes(commands + 4, commands + length)});
      });
    }
    return mSent;
  }
  void send(const Bytes& commands, uint32_t checkWord = settings::kFrameCheckWord) {
    Bytes frame;
    ASSERT_TRUE(buildFrame(mCipher, checkWord, commands.data(), uint32_t(commands.size()), frame));
    ASSERT_EQ(::send(mSocket, frame.data(), frame.size(), MSG_NOSIGNAL), ssize_t(frame.size()));
  }
  int socket() const { return mSocket; }

 private:
  int mSocket;
  uint8_t mKey[kSessionKeySize];
  cSessionCipher mCipher;
  std::unique_ptr<cFrameScanner> mScanner;
  std::vector<cSent> mSent;
};

class NetworkSession : public ::testing::Test {
 protected:
  void SetUp() override {
    resetNetGlobals();
    mLog.start();
    mManager.setCommandTable(kCommands);
    ASSERT_EQ(mManager.start(), 1);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    mClientEnd = pair[0];
    mPeer = std::make_unique<cPeer>(pair[1]);
    kTimer.mFrameReady = 1;
  }
  void TearDown() override {
    mManager.stop();
    resetNetGlobals();
  }
  void connect() { ASSERT_EQ(mManager.adoptConnectedSocket(mClientEnd), 1); }
  void send(CommandId id, const Bytes& payload) {
    mManager.queueCommand(payload.data(), uint32_t(payload.size()), id);
  }

  cLogCapture mLog;
  cNetworkManager mManager;
  int mClientEnd = -1;
  std::unique_ptr<cPeer> mPeer;
};

TEST_F(NetworkSession, CommandQueuedBeforeTheConnectionIsNeverSent) {
  send(DI_CCMD_SELECTCHARACTER, {1, 0, 0, 0});
  connect();
  send(DI_CCMD_VERSION, {8, 0, 0, 0});
  const auto sent = mPeer->read(2, 300ms);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].mId, DI_CCMD_VERSION);
  EXPECT_EQ(sent[0].mPayload, (Bytes{8, 0, 0, 0}));
}

TEST_F(NetworkSession, LongestPayloadFitsTheSixteenBitLengthAndOneByteMoreIsRefused) {
  connect();
  send(DI_CCMD_LOGIN, Bytes(65531, 0x61));
  send(DI_CCMD_LOGIN, Bytes(65532, 0x62));
  send(DI_CCMD_ZONELOADED, {});
  const auto sent = mPeer->read(3, 1000ms);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].mPayload.size(), 65531u);
  EXPECT_EQ(sent[1].mId, DI_CCMD_ZONELOADED);
  EXPECT_TRUE(sent[1].mPayload.empty());
  EXPECT_TRUE(mLog.has(L"zwla with 65532 bytes does not fit a frame, not sent"));
}

TEST_F(NetworkSession, CommandsFromManyThreadsAllArriveEachThreadInOrder) {
  connect();
  constexpr int kThreads = 4, kEach = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) send(DI_CCMD_CHAT, {uint8_t(t), uint8_t(i), uint8_t(i >> 8)});
    });
  for (auto& thread : threads) thread.join();
  const auto sent = mPeer->read(kThreads * kEach);
  ASSERT_EQ(sent.size(), size_t(kThreads * kEach));
  int next[kThreads] = {};
  for (const auto& command : sent) {
    const int t = command.mPayload[0];
    EXPECT_EQ(command.mPayload[1] | command.mPayload[2] << 8, next[t]);
    next[t] += 1;
  }
}

TEST_F(NetworkSession, ServerFramesReachTheTaskQueueOnTheMainThread) {
  connect();
  mPeer->send(cCommands().id("ping").id("cnnx").u32(7).bytes());
  ASSERT_TRUE(waitFor([&] {
    mManager.processReceived();
    return kTaskQueue.mTasks.size() == 2;
  }));
  EXPECT_EQ(kTaskQueue.mTasks[1].mSize, 4u);
}

TEST_F(NetworkSession, ServerCloseShowsTheBreakOnceAndAsksTheProgramToQuit) {
  cMessageBoxRecorder boxes;
  static int sQuitRequests;
  sQuitRequests = 0;
  kProgramHooks.requestQuit = [] { ++sQuitRequests; };
  connect();
  mPeer->close();
  ASSERT_TRUE(waitFor([&] { return mManager.isBroken(); }));
  EXPECT_TRUE(waitFor([&] { return mManager.mReceiverThread.hasEnded(); }));
  mManager.processReceived();
  mManager.processReceived();
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], L"Hata: Bağlantınız kesildi. Hata kodu : 0");
  EXPECT_TRUE(mLog.has(L"Network error while reading packet header."));
  EXPECT_TRUE(mLog.has(L"Closing because of disconnectFromMasterServer."));
  EXPECT_EQ(sQuitRequests, 1);
}

TEST_F(NetworkSession, TwelfthBadFrameEndsTheConnection) {
  cMessageBoxRecorder boxes;
  connect();
  // A bad frame throws away everything buffered with it, so each must arrive in a receive of its own: the
  // next is sent once the client has read the last one.
  auto sendBad = [&] {
    mPeer->send(cCommands().id("ping").bytes(), 0x01020304);
    ASSERT_TRUE(waitFor([&] {
      int unread = 0;
      return ::ioctl(mClientEnd, FIONREAD, &unread) == 0 && unread == 0;
    }));
  };
  for (int i = 0; i < 11; ++i) sendBad();
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(mManager.isBroken());
  sendBad();
  ASSERT_TRUE(waitFor([&] { return mManager.isBroken(); }));
  EXPECT_TRUE(waitFor([&] { return mManager.mReceiverThread.hasEnded(); }));  // the break is handed over
  mManager.processReceived();
  EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{L"Hata: Bağlantınız kesildi. Hata kodu : 0"});
}

// The socket is shut down at the break but closed only once both threads are gone, so its number cannot be
// handed to another file while a thread still holds it.
TEST_F(NetworkSession, BrokenSocketIsClosedOnceWhenTheThreadsHaveEnded) {
  connect();
  mPeer->close();
  ASSERT_TRUE(waitFor([&] { return mManager.isBroken(); }));
  EXPECT_NE(::fcntl(mClientEnd, F_GETFD), -1);
  send(DI_CCMD_QUICKBAR, Bytes(280, 0));
  mManager.stop();
  EXPECT_EQ(::fcntl(mClientEnd, F_GETFD), -1);
}

TEST_F(NetworkSession, StopEndsASenderBlockedOnASocketThatIsNeverRead) {
  connect();
  for (int i = 0; i < 100; ++i) send(DI_CCMD_LOGIN, Bytes(60000, 0x5A));
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(mManager.mSenderThread.hasEnded());
  mManager.stop();
  EXPECT_TRUE(mManager.mSenderThread.hasEnded());
  EXPECT_TRUE(mManager.mReceiverThread.hasEnded());
}

// Needs TCP: only a TCP peer can reset the connection.
TEST(NetworkConnection, ResetEndsTheConnectionWithItsErrorCode) {
  cLogCapture log;
  cMessageBoxRecorder boxes;
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::swprintf(gServerHost, 100, L"127.0.0.1");
  gServerPort = ntohs(address.sin_port);

  cNetworkManager manager;
  ASSERT_EQ(manager.start(), 1);
  ASSERT_EQ(manager.connectToServer(), 1);
  EXPECT_TRUE(log.has(L"sunucu ile bağlantı kuruldu"));
  const int server = ::accept(listener, nullptr, nullptr);
  const linger hard{1, 0};
  ::setsockopt(server, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  ::close(server);
  ASSERT_TRUE(waitFor([&] { return manager.isBroken(); }));
  // The receiver hands the break over just after it marks the connection broken.
  EXPECT_TRUE(waitFor([&] { return manager.mReceiverThread.hasEnded(); }));
  kTimer.mFrameReady = 1;
  manager.processReceived();
  EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{L"Hata: Bağlantınız kesildi. Hata kodu : 10054"});
  manager.stop();

  // Nobody listens there any more.
  ::close(listener);
  cNetworkManager refused;
  ASSERT_EQ(refused.start(), 1);
  EXPECT_EQ(refused.connectToServer(), 0);
  EXPECT_TRUE(log.has(L"Hata: ağ hatası (3): sunucu ile bağlantı kurulamıyor:127.0.0.1:" +
                      std::to_wstring(gServerPort)));

  // A name no resolver knows (without any resolver at all the lookup fails in another way).
  std::swprintf(gServerHost, 100, L"no-such-host.invalid");
  EXPECT_EQ(refused.connectToServer(), 0);
  EXPECT_TRUE(log.has(L"Hata: ağ hatası (1): ana sunucu bulunamıyor") || log.has(L"There is an error!"));
  refused.stop();
}

}  // namespace
