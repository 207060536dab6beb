/*
 * Moves bytes between one client socket and the code that drives the test. The event loop calls
 * onListener and onClient; input passes through the scanner into mReceived, with faults noted in
 * mProblems, while queueRaw fills mOutput and writeClient drains it. Without a client mClient is
 * -1 and mOutput is empty, a state dropClient restores. The loop must outlive the server, whose
 * destructor unregisters from it.
 */
#include "tools/testserver/game_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

cGameServer::cGameServer(cEventLoop& loop, const uint8_t key[kSessionKeySize], uint32_t checkWord)
    : mLoop(loop), mCipher(key), mCheckWord(checkWord), mKey(key, key + kSessionKeySize) {}

cGameServer::~cGameServer() {
  dropClient();
  if (mListener >= 0) {
    mLoop.remove(mListener);
    ::close(mListener);
  }
}

bool cGameServer::listen(uint16_t port, std::string& error) {
  mListener = listenOnLoopback(port, 4, 0, mPort, error);
  if (mListener < 0) return false;
  mLoop.add(mListener, POLLIN, [this](short revents) { onListener(revents); });
  return true;
}

void cGameServer::onListener(short) {
  const int client = ::accept4(mListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client < 0) return;
  // A second client is accepted and closed at once; left in the backlog, it would keep the
  // listener readable and wake every poll.
  if (mClient >= 0) {  // one client at a time
    ::close(client);
    return;
  }
  const int on = 1;
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  mClient = client;
  mAccepted += 1;
  // A fresh scanner keeps half a frame from the previous connection out of this one. mReceived and
  // mProblems carry on across connections.
  mScanner = std::make_unique<cFrameScanner>(mKey.data(), mCheckWord);
  mLoop.add(mClient, POLLIN, [this](short revents) { onClient(revents); });
  updateEvents();
}

void cGameServer::updateEvents() {
  // An idle socket is nearly always writable, so asking for POLLOUT with nothing queued would make
  // poll return immediately each time.
  if (mClient >= 0) mLoop.setEvents(mClient, mOutput.empty() ? POLLIN : short(POLLIN | POLLOUT));
}

void cGameServer::onClient(short revents) {
  // Hangups and errors also go through recv, which reports the end or the error. The read may drop
  // the client, hence the second check of mClient.
  if (revents & (POLLIN | POLLHUP | POLLERR)) readClient();
  if (mClient >= 0 && (revents & POLLOUT)) writeClient();
}

void cGameServer::readClient() {
  for (;;) {
    const size_t room = mScanner->freeBytes();
    const ssize_t got = ::recv(mClient, mScanner->freeSpace(), room < 65536 ? room : 65536, 0);
    if (got == 0) {
      dropClient();
      return;
    }
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) dropClient();
      return;
    }
    mScanner->commit(static_cast<size_t>(got));
    const uint64_t badBefore = mScanner->badFramesTotal();
    const auto result = mScanner->scan([this](const uint8_t* commands, uint32_t length, uint32_t) {
      // A client frame holds exactly one command: its id and the payload.
      if (length < 4) {
        mProblems.push_back("client frame with " + std::to_string(length) + " command bytes, no command id");
        return;
      }
      if (length > kMaxSentCommandBytes) mProblems.push_back("client frame longer than 65535 command bytes");
      mReceived.push_back({readU32(commands), std::vector<uint8_t>(commands + 4, commands + length)});
    });
    // Turns the counter's growth into messages: from 2 to 5 adds three.
    for (uint64_t i = badBefore; i < mScanner->badFramesTotal(); ++i)
      mProblems.push_back("bad frame from the client");
    if (result == cFrameScanner::Result::kDisconnect) {
      mProblems.push_back("twelve bad frames in a row from the client");
      dropClient();
      return;
    }
  }
}

void cGameServer::writeClient() {
  while (!mOutput.empty()) {
    const ssize_t sent = ::send(mClient, mOutput.data(), mOutput.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) dropClient();
      break;
    }
    // The socket may take only part: 600 of 1000 bytes leaves 400, and updateEvents then asks for
    // POLLOUT to continue.
    mOutput.erase(mOutput.begin(), mOutput.begin() + sent);
  }
  updateEvents();
}

bool cGameServer::encodeFrame(const std::vector<uint8_t>& commands, uint32_t checkWord,
                              int64_t declaredLength, std::vector<uint8_t>& frame) {
  if (declaredLength < 0) {
    if (!buildFrame(mCipher, checkWord, commands.data(), uint32_t(commands.size()), frame)) return false;
  } else {
    // Lays out the plain block by hand, so the declared length can differ from the real one:
    // length, check word, then commands. The encrypted block goes between the head and tail
    // markers.
    std::vector<uint8_t> plain(kFramePlainHeaderSize + commands.size());
    writeU32(plain.data(), uint32_t(declaredLength));
    writeU32(plain.data() + 4, checkWord);
    std::copy(commands.begin(), commands.end(), plain.begin() + kFramePlainHeaderSize);
    frame.resize(2 * kFrameMarkerSize + cipherTextLength(plain.size()));
    size_t written = 0;
    if (!mCipher.encrypt(plain.data(), plain.size(), frame.data() + kFrameMarkerSize, &written)) return false;
    std::copy(kFrameHead, kFrameHead + kFrameMarkerSize, frame.begin());
    std::copy(kFrameTail, kFrameTail + kFrameMarkerSize, frame.end() - kFrameMarkerSize);
  }
  return true;
}

void cGameServer::queueRaw(const std::vector<uint8_t>& bytes) {
  if (mClient < 0) return;
  mOutput.insert(mOutput.end(), bytes.begin(), bytes.end());
  writeClient();
}

void cGameServer::closeClient(bool reset) {
  if (mClient < 0) return;
  if (reset) {
    // Lingering for zero seconds makes close send RST instead of an orderly FIN.
    const linger hard{1, 0};
    setsockopt(mClient, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }
  dropClient();
}

void cGameServer::dropClient() {
  if (mClient < 0) return;
  // Unregister before closing, since the system may give the same number to the next descriptor
  // opened.
  mLoop.remove(mClient);
  ::close(mClient);
  mClient = -1;
  mOutput.clear();
}
