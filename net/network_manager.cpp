/*
 * Runs the connection with two threads that start launches and that wait until connectToServer or
 * adoptConnectedSocket sets mConnected. Outgoing commands pass from queueCommand through
 * mSendQueue to senderThread, which encrypts each into a frame and sends it. Incoming bytes are
 * cut into messages by receiverThread and wait in mReceiveQueue for processReceived. Either thread
 * can find the connection broken; the first report is stored and shown later by reportBreak on the
 * draining thread. stop wakes both threads, waits for them for a limited time, and closes the
 * socket only when both have ended.
 */
#include "net/network_manager.h"

#include <netdb.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>
#include <thread>
#include <vector>

#include "core/client_state.h"
#include "core/platform.h"
#include "core/program_hooks.h"
#include "core/text.h"
#include "net/command_dispatcher.h"
#include "net/socket_errors.h"
#include "platform/window/message_box.h"
#include "zenthara_settings.h"

namespace {

// 256 KiB, requested only where the socket's present buffer is smaller.
constexpr int kSocketBufferSize = 262144;
// Upper limit of a single recv. A read that fills it suggests more is waiting, so the receiver
// then skips its yield.
constexpr size_t kLargestReceive = 65535;
// Used in stop for the sender's grace period and again for each of the two joins.
constexpr int32_t kThreadWaitMs = 1000;
// Memory from the aligned operator new must be released with the same alignment, so constructor
// and destructor share this value.
constexpr std::align_val_t kBlockAlignment{16};

// Pins the calling thread to one processor, when the process may run there at all.
void pinCurrentThread(int processor) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // In a process limited to processors 2 and 3, a request for 0 or 1 returns here and the thread
  // keeps its former affinity.
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed)) return;
  cpu_set_t only;
  CPU_ZERO(&only);
  CPU_SET(processor, &only);
  pthread_setaffinity_np(pthread_self(), sizeof only, &only);
  std::this_thread::yield();
}

// shutdown ends the connection in both directions even if another descriptor refers to it; close
// alone would only release this one.
void closeSocket(int socket) {
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

}  // namespace

// The block is left uninitialised, so whoever creates a message must fill all mLength bytes before
// queueing it. A zero length still allocates one byte, while mLength stays 0.
cNetMessage::cNetMessage(uint32_t length, uint32_t checkWord)
    : mLength(length),
      mCheckWord(checkWord),
      mData(static_cast<uint8_t*>(::operator new(length ? length : 1, kBlockAlignment))) {}

cNetMessage::~cNetMessage() { ::operator delete(mData, kBlockAlignment); }

cNetworkManager::cNetworkManager() : mFrameCheckWord(settings::kFrameCheckWord) {}

cNetworkManager::~cNetworkManager() {
  if (mStarted) stop();
  // A socket can still be here if stop ran out of time or the session was never started. The
  // exchange leaves -1 behind, so the descriptor is not closed twice.
  const int socket = mSocket.exchange(-1);
  if (socket >= 0) ::close(socket);
  if (mWakeFd >= 0) ::close(mWakeFd);
  // Unlike a plain memset on an object about to die, this wipe is not optimised away.
  OPENSSL_cleanse(mSessionKey, sizeof mSessionKey);
}

uint32_t cNetworkManager::deriveSessionKey() {
  // The leading :: picks the free function; without it the name would find this member.
  const uint32_t error = ::deriveSessionKey(settings::kPassPhrase, mSessionKey);
  mHasSessionKey = error == 0;
  return error;
}

int cNetworkManager::start() {
  cThisPlatform::log(kLogInfo, "gereken Windows Sockets sürümü: 2.0 ya da üzeri, bulunan: %d.%d (%s)", 2, 2,
                     "POSIX sockets");
  // Without a session key nothing may be sent: the frames would carry the login in the clear.
  mWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The wake descriptor is required as well: without it stop could not interrupt a receiver
  // blocked in poll.
  if (deriveSessionKey() != 0 || mWakeFd < 0) {
    cThisPlatform::log(kLogError, "ağ modülü başlatılamadı");
    stop();
    return 0;
  }
  // Must exist before the receiver thread starts, since receiverThread dereferences it once
  // connected.
  mReceiveBuffer = std::make_unique<cFrameScanner>(mSessionKey, mFrameCheckWord);
  mStarted = true;
  mSenderThread.setBody([this] { senderThread(); });
  mReceiverThread.setBody([this] { receiverThread(); });
  // If the sender fails to start, the receiver is not tried; if the receiver fails, stop ends the
  // sender already running.
  if (!mSenderThread.start() || !mReceiverThread.start()) {
    cThisPlatform::log(kLogError, "ağ modülü başlatılamadı");
    stop();
    return 0;
  }
  mSenderThread.mState = cThread::kRunning;
  mReceiverThread.mState = cThread::kRunning;
  return 1;
}

int cNetworkManager::connectToServer() {
  cThisPlatform::log(kLogInfo, "Connecting to server :  %ls : %d", gServerHost, gServerPort);
  // Offline mode returns 0 just as a failure does, and mConnected stays unset, so queueCommand
  // drops what it is given.
  if (gOfflineMode == 1) return 0;
  std::memset(&mServerAddress, 0, sizeof mServerAddress);
  mServerAddress.sin_family = AF_INET;
  cThisPlatform::log(kLogInfo, "Resolving..1");
  const std::string host = wideToUtf8(gServerHost);
  addrinfo hints{};
  // IPv4 only, because the result is read as a sockaddr_in below.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // An empty name is this machine, as WinSock resolves it.
  const int resolved = getaddrinfo(host.empty() ? nullptr : host.c_str(), nullptr, &hints, &found);
  if (resolved != 0 || found == nullptr) {
    // Some C libraries do not define EAI_NODATA, hence the guard around it.
    const bool notFound = resolved == EAI_NONAME || resolved == EAI_FAIL
#ifdef EAI_NODATA
                          || resolved == EAI_NODATA
#endif
        ;
    cThisPlatform::log(kLogError,
                       notFound ? "Hata: ağ hatası (1): ana sunucu bulunamıyor" : "There is an error!");
    if (found != nullptr) freeaddrinfo(found);
    return 0;
  }
  // Only the first address found is used; it is copied out before the list is freed.
  mServerAddress.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  cThisPlatform::log(kLogInfo, "Resolving..2");
  // The lookup was given no service name, so the port is filled in here, in network byte order.
  mServerAddress.sin_port = htons(uint16_t(gServerPort));
  cThisPlatform::log(kLogInfo, "Resolving..3");

  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (socket < 0) {
    cThisPlatform::log(kLogError, "Hata: ağ hatası (2): bağlantı noktası kullanımda");
    return 0;
  }
  cThisPlatform::log(kLogInfo, "Resolving..4");
  const int on = 1;
  // Sends small commands at once instead of holding them back until earlier data is acknowledged.
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

  // A failed query yields 0, which is below the wanted size, so the larger buffer is still
  // requested.
  auto bufferSize = [socket](int option) {
    int size = 0;
    socklen_t length = sizeof size;
    return getsockopt(socket, SOL_SOCKET, option, &size, &length) == 0 ? size : 0;
  };
  int sendSize = bufferSize(SO_SNDBUF);
  int receiveSize = bufferSize(SO_RCVBUF);
  cThisPlatform::log(kLogInfo, "Old send buffer size: %d bytes\n", sendSize);
  cThisPlatform::log(kLogInfo, "Old receive buffer size: %d bytes\n", receiveSize);
  // Buffers are only ever raised, and before connect, because TCP settles its window scaling
  // during the handshake. The kernel may cap or adjust the request, so the sizes are read again
  // for the log.
  if (sendSize < kSocketBufferSize &&
      setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSocketBufferSize, sizeof kSocketBufferSize) != 0)
    cThisPlatform::log(kLogWarning, "ERROR: can not set send buffer size\n");
  if (receiveSize < kSocketBufferSize &&
      setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &kSocketBufferSize, sizeof kSocketBufferSize) != 0)
    cThisPlatform::log(kLogWarning, "ERROR: can not set receive buffer size\n");
  cThisPlatform::log(kLogInfo, "New send buffer size: %d bytes\n", bufferSize(SO_SNDBUF));
  cThisPlatform::log(kLogInfo, "New receive buffer size: %d bytes\n", bufferSize(SO_RCVBUF));

  // The first zero turns lingering off: close returns at once and the system still tries to
  // deliver unsent data.
  const linger noLinger{0, 0};
  if (setsockopt(socket, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger) != 0)
    cThisPlatform::log(
        kLogError,
        "Hata: ağ hatası (2a): bağlantı seçenekleri ayarlanamıyor, sistem açılışa devam edecek...");
  // With keep-alive a silently vanished peer eventually shows up as a receive error. A failure to
  // set it is logged and the connection goes on.
  if (setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0)
    cThisPlatform::log(
        kLogError,
        "Hata: ağ hatası (2a): KeepAlive seçenekleri ayarlanamıyor, sistem açılışa devam edecek...");
  else
    std::fputs("Set SO_KEEPALIVE: ON\n", stdout);

  if (::connect(socket, reinterpret_cast<const sockaddr*>(&mServerAddress), sizeof mServerAddress) != 0) {
    cThisPlatform::log(kLogError, "Hata: ağ hatası (3): sunucu ile bağlantı kurulamıyor:%ls:%d", gServerHost,
                       gServerPort);
    ::close(socket);
    return 0;
  }
  cThisPlatform::log(kLogInfo, "sunucu ile bağlantı kuruldu");
  return adoptConnectedSocket(socket);
}

int cNetworkManager::adoptConnectedSocket(int socket) {
  // The socket is stored before the event is set, because both threads read mSocket once they see
  // mConnected.
  mSocket = socket;
  mConnected.set();
  return 1;
}

void sendGameCommand(const void* payload, uint32_t length, CommandId id) {
  if (kClientState.mDebugTrace)
    cThisPlatform::log(kLogNetTrace, "sendGameCommand ( %d, %s )", int(length), commandName(id).c_str());
  kNetworkManager.queueCommand(payload, length, id);
}

void sendCommand(CommandId id, const cCommandBody& body) {
  // An empty body may give a null pointer here; queueCommand does not touch the payload when the
  // length is 0.
  sendGameCommand(body.bytes().data(), static_cast<uint32_t>(body.bytes().size()), id);
}

// The temporary body lives until sendCommand returns, and by then queueCommand has copied it. The
// words {1, -1} become the eight bytes 01 00 00 00 FF FF FF FF.
void sendWords(CommandId id, std::span<const int32_t> words) { sendCommand(id, cCommandBody().words(words)); }

void cNetworkManager::queueCommand(const void* payload, uint32_t length, CommandId id) {
  // Commands given before the connection or after a break are dropped without a log line, not kept
  // for later.
  if (!mConnected.isSet() || mBroken) return;
  // The sent length is 16 bits: a longer command would go out with a cut length the server cannot read.
  if (length > kMaxSentCommandBytes - 4) {
    cThisPlatform::log(kLogError, "sendGameCommand: %s with %u bytes does not fit a frame, not sent",
                       commandName(id).c_str(), length);
    return;
  }
  // An 8-byte payload makes a 12-byte message: the id in bytes 0 to 3, the payload from byte 4. It
  // is built before the lock is taken, which keeps the lock short.
  auto message = std::make_unique<cNetMessage>(length + 4, mFrameCheckWord);
  writeU32(message->mData, id);
  if (length != 0) std::memcpy(message->mData + 4, payload, length);
  {
    cScopedLock lock(mSendLock);
    mSendQueue.push_back(std::move(message));
  }
  // Set after the push, so the woken sender finds the message. Several pushes may share one
  // wake-up, since the sender takes the whole queue.
  mSendPending.set();
}

void cNetworkManager::senderThread() {
  if (!kThisPlatform.mOldWindows) pinCurrentThread(0);
  // This thread's own cipher context: the receiver never shares it.
  cSessionCipher cipher(mSessionKey);
  std::vector<uint8_t> frame;
  for (;;) {
    mSendPending.wait(-1);
    // Read before the queue is taken: commands queued ahead of the quit still go out in this pass,
    // and the thread returns after it.
    const bool quitting = mQuitEvent.wait(0);
    if (mConnected.isSet()) {
      // Taken off the queue under the lock and sent outside it, so no caller waits on a slow socket.
      std::deque<std::unique_ptr<cNetMessage>> batch;
      {
        cScopedLock lock(mSendLock);
        batch.swap(mSendQueue);
      }
      for (const auto& message : batch) {
        if (!buildFrame(cipher, message->mCheckWord, message->mData, message->mLength, frame)) {
          const unsigned long error = ERR_get_error();
          std::printf("[-] CryptEncrypt failed: %lx\n", error);
          cThisPlatform::log(kLogError, "[-] CryptEncrypt failed: %lx", error);
          // Only the command that failed to encrypt is lost; the rest of the batch goes on.
          continue;
        }
        sendAll(mSocket, frame.data(), frame.size());
      }
    }
    // What was queued before the quit has gone out (the quickbar layout of the last module switch).
    if (quitting) return;
  }
}

bool cNetworkManager::sendAll(int socket, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    // After a break the socket is shut down: nothing more is tried on it.
    if (mBroken) return false;
    // send may take only part: of 1000 bytes it may accept 600, and the loop goes on with the
    // other 400. MSG_NOSIGNAL turns a closed peer into an error instead of a process-ending
    // SIGPIPE.
    const ssize_t sent = ::send(socket, bytes, count, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (wsaErrorFromErrno(errno) == WSAENOTCONN)
        disconnectFromMasterServer(L"Bağlantınız kesildi. Tekrar giriş yapmalısınız");
      return false;
    }
    bytes += sent;
    count -= size_t(sent);
    if (count > 0) std::this_thread::yield();
  }
  return true;
}

void cNetworkManager::receiverThread() {
  if (!kThisPlatform.mOldWindows) pinCurrentThread(kThisPlatform.mCpuCount > 1 ? 1 : 0);
  // The wait is cut into 100 ms slices so that a stop before any connection is noticed.
  while (!mConnected.wait(100))
    if (mStopping) return;
  const int socket = mSocket;
  cFrameScanner& buffer = *mReceiveBuffer;
  const auto queueFrame = [this](const uint8_t* commands, uint32_t length, uint32_t checkWord) {
    auto message = std::make_unique<cNetMessage>(length, checkWord);
    // The commands are copied because the scanner's buffer is reused by later receives.
    std::memcpy(message->mData, commands, length);
    queueReceived(std::move(message));
  };
  auto broken = [this](int code) {
    cThisPlatform::log(kLogError, "Network error while reading packet header.");
    wchar_t text[96];
    std::swprintf(text, 96, L"Bağlantınız kesildi. Hata kodu : %d", code);
    disconnectFromMasterServer(text);
  };
  for (;;) {
    // revents starts at zero on every pass, so a poll interrupted by a signal falls through to the
    // continue below and polls again.
    pollfd waits[2] = {{socket, POLLIN, 0}, {mWakeFd, POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
      broken(wsaErrorFromErrno(errno));
      return;
    }
    // Checked before the socket, so a stop wins even when data is waiting. The wake descriptor is
    // never read, so it stays readable once written.
    if (mStopping) return;
    if (waits[0].revents == 0) continue;
    const size_t room = buffer.freeBytes() < kLargestReceive ? buffer.freeBytes() : kLargestReceive;
    const ssize_t received = ::recv(socket, buffer.freeSpace(), room, 0);
    bool endOfStream = false;
    if (received > 0) {
      buffer.commit(size_t(received));
      if (size_t(received) < kLargestReceive) std::this_thread::yield();
    } else if (received == 0) {
      // Only noted here, so that frames already in the buffer are scanned and queued before the
      // break is reported.
      endOfStream = true;
    } else if (errno != EINTR && errno != EAGAIN) {
      // A reset, an abort or a keep-alive time-out fails every later receive too.
      broken(wsaErrorFromErrno(errno));
      return;
    }
    if (buffer.held() > 0 && buffer.scan(queueFrame) == cFrameScanner::Result::kDisconnect) {
      broken(0);
      return;
    }
    if (endOfStream) {
      broken(0);
      return;
    }
  }
}

void cNetworkManager::queueReceived(std::unique_ptr<cNetMessage> message) {
  message->mState = cNetMessage::kQueued;
  // processReceived holds this lock for its whole walk, so the receiver waits here while handlers
  // called directly are running.
  cScopedLock lock(mReceiveLock);
  mReceiveQueue.push_back(std::move(message));
}

void cNetworkManager::disconnectFromMasterServer(const std::wstring& text) {
  bool expected = false;
  // Both threads may notice the same break; the exchange succeeds for one of them, and its text is
  // the one shown.
  if (!mBroken.compare_exchange_strong(expected, true)) return;
  // Shut down, not closed: the other thread may still hold the descriptor, and a closed number is reused at
  // once. stop closes it when both threads have ended.
  const int socket = mSocket;
  if (socket >= 0 && mConnected.isSet()) ::shutdown(socket, SHUT_RDWR);
  {
    std::lock_guard<std::mutex> lock(mBreakLock);
    mBreakText = text;
  }
  // Raised after the text is stored, so reportBreak never sees the flag without its message.
  mBreakPending = true;
}

void cNetworkManager::reportBreak() {
  // The exchange clears the flag as it reads it, so one break is reported once.
  if (!mBreakPending.exchange(false)) return;
  std::wstring text;
  {
    std::lock_guard<std::mutex> lock(mBreakLock);
    text = mBreakText;
  }
  MessageBoxW(nullptr, text.c_str(), L"Hata", MB_ICONERROR);
  cThisPlatform::log(kLogInfo, "Closing because of disconnectFromMasterServer.");
  requestQuit();
}

void cNetworkManager::wakeReceiver() {
  if (mWakeFd < 0) return;
  // An eventfd takes writes of exactly eight bytes, added to its counter; any nonzero count makes
  // it readable.
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(mWakeFd, &one, sizeof one);
}

void cNetworkManager::stop() {
  // The flags come before the wake-ups: a thread woken first could find nothing to stop for and go
  // back to waiting.
  mStopping = true;
  mQuitEvent.set();
  mSendPending.set();
  wakeReceiver();
  // The sender may sit in a send on a full socket: after its second of grace the socket is shut down, which
  // releases it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kThreadWaitMs);
  while (!mSenderThread.hasEnded() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (!mSenderThread.hasEnded() && mSocket >= 0) ::shutdown(mSocket, SHUT_RDWR);
  bool ended = mSenderThread.join(kThreadWaitMs);
  // The join stands left of the && so that it runs even when the sender did not end in time.
  ended = mReceiverThread.join(kThreadWaitMs) && ended;
  mSenderThread.terminate();
  mReceiverThread.terminate();
  if (!ended) {
    cThisPlatform::log(kLogWarning, "a network thread did not end in time; it is left to end on its own");
  } else {
    // Reached only when both threads have ended, so neither can still use the descriptor.
    // Otherwise the socket stays open and is left to the destructor.
    const int socket = mSocket.exchange(-1);
    if (socket >= 0) closeSocket(socket);
  }
  mStarted = false;
}
