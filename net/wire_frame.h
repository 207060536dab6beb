// The wire frame: [FF 7D 41][cipher text][41 7D FF], the cipher text over [u32 L][check word][L command
// bytes], all little-endian. The builder and the scanner are pure code, shared by the client and the test
// server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/little_endian.h"
#include "net/session_cipher.h"

inline constexpr uint8_t kFrameHead[3] = {0xFF, 0x7D, 0x41};
inline constexpr uint8_t kFrameTail[3] = {0x41, 0x7D, 0xFF};
inline constexpr size_t kFrameMarkerSize = 3;
inline constexpr size_t kFramePlainHeaderSize = 8;  // L and the check word
inline constexpr uint32_t kMaxReceivedCommandBytes = 1024000;
inline constexpr uint32_t kMaxSentCommandBytes = 65535;  // the sender's length is 16 bits
inline constexpr size_t kReceiveBufferSize = 1048576;
inline constexpr uint32_t kBadFramesToDisconnect = 12;

// Bytes on the wire of a frame that carries length command bytes.
constexpr size_t frameLength(size_t commandLength) {
  return 2 * kFrameMarkerSize + cipherTextLength(kFramePlainHeaderSize + commandLength);
}

// Builds one frame around the command bytes into frame (replacing its content). False, with frame empty,
// when the cipher fails: a frame never goes out in the clear.
bool buildFrame(cSessionCipher& cipher, uint32_t checkWord, const uint8_t* commands, uint32_t length,
                std::vector<uint8_t>& frame);

// Finds, decrypts and checks frames in a growing byte buffer. The cipher text is decrypted into a scratch
// buffer as it arrives, each byte once: a tail marker that turns out to lie inside the cipher text leaves the
// frame intact for the real tail and costs no second decryption.
class cFrameScanner {
 public:
  enum class Result {
    kWaiting,     // every complete frame is handled; more bytes are needed
    kDisconnect,  // the twelfth bad frame in a row: the connection must end
  };
  // An accepted frame: its L command bytes (valid during the call only) and its check word.
  using FrameSink = std::function<void(const uint8_t* commands, uint32_t length, uint32_t checkWord)>;

  cFrameScanner(const uint8_t key[kSessionKeySize], uint32_t checkWord, size_t capacity = kReceiveBufferSize);

  // Where the next received bytes go, and how many fit; commit tells how many arrived.
  uint8_t* freeSpace() { return mBuffer.get() + mHeld; }
  size_t freeBytes() const { return mCapacity - mHeld; }
  void commit(size_t count) { mHeld += count; }
  // Copies as many bytes as fit; returns how many.
  size_t append(const uint8_t* bytes, size_t count);

  // Handles every complete frame held.
  Result scan(const FrameSink& sink);

  size_t held() const { return mHeld; }
  uint32_t badFramesInARow() const { return mBadInARow; }
  uint64_t badFramesTotal() const { return mBadTotal; }

 private:
  void consume(size_t tail);
  Result badFrame();
  bool open(size_t end);

  cSessionCipher mCipher;
  uint32_t mCheckWord;
  size_t mCapacity;
  std::unique_ptr<uint8_t[]> mBuffer;
  std::unique_ptr<uint8_t[]> mPlain;
  size_t mHeld = 0;
  size_t mStart = 0;   // first cipher-text byte of the frame being looked for; 0 while no head is found
  size_t mScan = 0;    // where the search resumes
  size_t mOpened = 0;  // the frame's cipher text before this position is decrypted
  uint32_t mBadInARow = 0;
  uint64_t mBadTotal = 0;
};
