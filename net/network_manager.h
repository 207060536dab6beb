// The network session: one TCP connection to the game server, its sender and receiver threads, the outgoing
// queue any thread fills through sendGameCommand, and the received queue the main thread drains.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "core/threads.h"
#include "net/client_commands.h"
#include "net/command_id.h"
#include "net/server_command.h"
#include "net/session_cipher.h"
#include "net/wire_frame.h"

// One queued message of either queue: L command bytes, [u32 CommandId][payload or bodies].
struct cNetMessage {
  enum : uint32_t { kNew = 0, kQueued = 2, kDispatched = 3 };

  cNetMessage(uint32_t length, uint32_t checkWord);
  ~cNetMessage();
  cNetMessage(const cNetMessage&) = delete;
  cNetMessage& operator=(const cNetMessage&) = delete;

  uint32_t mState = kNew;
  uint32_t mLength;
  uint32_t mCheckWord;
  uint8_t* mData;  // 16-byte aligned, mLength bytes
};

class cNetworkManager {
 public:
  cNetworkManager();
  ~cNetworkManager();
  cNetworkManager(const cNetworkManager&) = delete;
  cNetworkManager& operator=(const cNetworkManager&) = delete;

  // Session key and both threads; 1 on success, 0 when the session cannot start.
  int start();
  // Resolves gServerHost and connects to gServerPort; 1 when connected.
  int connectToServer();
  // Ends both threads (at most about a second each) and closes the socket.
  void stop();
  // The main thread's network drain: dispatches every received message on frame-ready passes, then reports
  // a broken connection.
  void processReceived();
  void dispatchCommands(cNetMessage& message);
  // The game's table of the server's commands; until it is handed over, every command is unknown.
  void setCommandTable(ServerCommands commands);
  // Receiver side of the received queue.
  void queueReceived(std::unique_ptr<cNetMessage> message);
  // sendGameCommand's work: copies the command into the send queue.
  void queueCommand(const void* payload, uint32_t length, CommandId id);
  // 0 on success, else the error code of the key derivation.
  uint32_t deriveSessionKey();

  // For tests: takes an already connected stream socket (one end of a socketpair) as the connection.
  int adoptConnectedSocket(int socket);
  bool isBroken() const { return mBroken.load(); }

  std::deque<std::unique_ptr<cNetMessage>> mSendQueue;
  cThread mSenderThread;
  cThread mReceiverThread;
  cCriticalSection mSendLock;
  cCriticalSection mReceiveLock;
  // Set while the drain walks messages: a drain re-entered from a handler's loading pump returns at once, so
  // later messages never overtake the rest of the one being walked.
  bool mDispatching = false;
  cEvent mSendPending{false, false};
  cEvent mQuitEvent{false, false};
  cEvent mConnected{true, false};  // set by the connection, never reset
  std::deque<std::unique_ptr<cNetMessage>> mReceiveQueue;
  sockaddr_in mServerAddress{};
  std::atomic<int> mSocket{-1};
  uint8_t mSessionKey[kSessionKeySize] = {};
  bool mHasSessionKey = false;
  // The 1 MB receive buffer and the frame search over it; the receiver thread's alone.
  std::unique_ptr<cFrameScanner> mReceiveBuffer;
  uint32_t mFrameCheckWord;

 private:
  void senderThread();
  void receiverThread();
  bool sendAll(int socket, const uint8_t* bytes, size_t count);
  // A network thread found the connection broken: the first report shuts the socket down and is handed to
  // the main thread; later ones change nothing.
  void disconnectFromMasterServer(const std::wstring& text);
  void reportBreak();
  void wakeReceiver();
  uint64_t dispatchCommand(CommandId id, const uint8_t* body, uint64_t available, uint64_t length);

  std::atomic<bool> mStopping{false};
  std::atomic<bool> mBroken{false};
  std::atomic<bool> mBreakPending{false};
  std::mutex mBreakLock;
  std::wstring mBreakText;
  cCommandIndex mCommands;
  int mWakeFd = -1;
  bool mStarted = false;
};

extern cNetworkManager kNetworkManager;

// Queues one command for the server; callable from any thread, does nothing until the connection stands.
// The payload is copied. A payload over 65531 bytes does not fit a frame and is refused.
void sendGameCommand(const void* payload, uint32_t length, CommandId id);

// The command with its body as written.
void sendCommand(CommandId id, const cCommandBody& body);
// The command with its words, each a little-endian 32-bit integer, as the body.
void sendWords(CommandId id, std::span<const int32_t> words);
inline void sendWords(CommandId id, std::initializer_list<int32_t> words) {
  sendWords(id, std::span<const int32_t>(words.begin(), words.size()));
}
