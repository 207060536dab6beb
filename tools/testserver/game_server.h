// The game side of the test server: a loopback listener that takes one client at a time, reads its frames
// with the client's own scanner and sends frames built with the client's own builder. Non-blocking: output
// waits in a buffer until the socket takes it, so the server never stalls a client that is sending.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/command_id.h"
#include "net/wire_frame.h"
#include "tools/testserver/event_loop.h"

struct cClientCommand {
  CommandId mId;
  std::vector<uint8_t> mPayload;
};

class cGameServer {
 public:
  cGameServer(cEventLoop& loop, const uint8_t key[kSessionKeySize], uint32_t checkWord);
  ~cGameServer();
  cGameServer(const cGameServer&) = delete;
  cGameServer& operator=(const cGameServer&) = delete;

  // Listens on 127.0.0.1 (port 0: any free port). False with a message in error.
  bool listen(uint16_t port, std::string& error);
  uint16_t port() const { return mPort; }

  bool connected() const { return mClient >= 0; }
  int acceptedCount() const { return mAccepted; }

  // Commands the client sent, in order, and what was wrong with its frames.
  std::deque<cClientCommand>& received() { return mReceived; }
  std::vector<std::string>& problems() { return mProblems; }

  // Builds one frame around the command bytes. declaredLength, when not negative, replaces L in the plain
  // block (a frame the client must refuse).
  bool encodeFrame(const std::vector<uint8_t>& commands, uint32_t checkWord, int64_t declaredLength,
                   std::vector<uint8_t>& frame);
  void queueRaw(const std::vector<uint8_t>& bytes);
  bool flushed() const { return mOutput.empty(); }
  size_t pendingOutput() const { return mOutput.size(); }

  // Ends the connection: an orderly close, or a reset (RST) when reset is set. Output not yet taken by the
  // socket is dropped, so callers let the loop flush first.
  void closeClient(bool reset);

 private:
  void onListener(short revents);
  void onClient(short revents);
  void readClient();
  void writeClient();
  void updateEvents();
  void dropClient();

  cEventLoop& mLoop;
  cSessionCipher mCipher;
  uint32_t mCheckWord;
  std::vector<uint8_t> mKey;
  int mListener = -1;
  int mClient = -1;
  uint16_t mPort = 0;
  int mAccepted = 0;
  std::unique_ptr<cFrameScanner> mScanner;
  std::vector<uint8_t> mOutput;
  std::deque<cClientCommand> mReceived;
  std::vector<std::string> mProblems;
};
