#include "net/wire_frame.h"

#include <cstring>

bool buildFrame(cSessionCipher& cipher, uint32_t checkWord, const uint8_t* commands, uint32_t length,
                std::vector<uint8_t>& frame) {
  const size_t cipherLength = cipherTextLength(kFramePlainHeaderSize + size_t(length));
  frame.resize(2 * kFrameMarkerSize + cipherLength);
  uint8_t header[kFramePlainHeaderSize];
  writeU32(header, length);
  writeU32(header + 4, checkWord);
  // The commands are encrypted where they lie, not copied into the frame first.
  size_t written = 0;
  if (!cipher.encrypt(header, sizeof header, commands, length, frame.data() + kFrameMarkerSize, &written)) {
    frame.clear();
    return false;
  }
  std::memcpy(frame.data(), kFrameHead, kFrameMarkerSize);
  std::memcpy(frame.data() + kFrameMarkerSize + cipherLength, kFrameTail, kFrameMarkerSize);
  return true;
}

namespace {

// First position p in [from, held - 3] where the marker starts, or held when there is none.
size_t findMarker(const uint8_t* buffer, size_t from, size_t held, const uint8_t* marker) {
  if (held < kFrameMarkerSize) return held;
  const size_t last = held - kFrameMarkerSize;
  for (size_t p = from; p <= last;) {
    const void* hit = std::memchr(buffer + p, marker[0], last + 1 - p);
    if (hit == nullptr) return held;
    p = static_cast<const uint8_t*>(hit) - buffer;
    if (buffer[p + 1] == marker[1] && buffer[p + 2] == marker[2]) return p;
    ++p;
  }
  return held;
}

// The first tail marker at from or later, from stepping by whole cipher blocks past the frame's start: a tail
// anywhere else would leave a cipher text that cannot decrypt. Held when there is none yet; from is then
// where the search resumes.
size_t findTail(const uint8_t* buffer, size_t& from, size_t held) {
  size_t p = from;
  for (; p + kFrameMarkerSize <= held; p += kCipherBlockSize) {
    if (buffer[p] == kFrameTail[0] && buffer[p + 1] == kFrameTail[1] && buffer[p + 2] == kFrameTail[2]) break;
  }
  from = p;
  return p + kFrameMarkerSize <= held ? p : held;
}

}  // namespace

cFrameScanner::cFrameScanner(const uint8_t key[kSessionKeySize], uint32_t checkWord, size_t capacity)
    : mCipher(key),
      mCheckWord(checkWord),
      mCapacity(capacity),
      mBuffer(new uint8_t[capacity]),
      mPlain(new uint8_t[capacity + kCipherBlockSize]) {}

size_t cFrameScanner::append(const uint8_t* bytes, size_t count) {
  const size_t n = count < freeBytes() ? count : freeBytes();
  std::memcpy(freeSpace(), bytes, n);
  commit(n);
  return n;
}

void cFrameScanner::consume(size_t tail) {
  const size_t used = tail + kFrameMarkerSize;
  std::memmove(mBuffer.get(), mBuffer.get() + used, mHeld - used);
  mHeld -= used;
  mStart = 0;
  mScan = 0;
  mOpened = 0;
  mBadInARow = 0;
}

// Decrypts the frame's cipher text up to end (whole blocks past its start) where it is not decrypted yet.
bool cFrameScanner::open(size_t end) {
  if (end <= mOpened) return true;
  const bool first = mOpened == mStart;
  if (!mCipher.decryptBlocks(mBuffer.get() + mOpened, end - mOpened, mPlain.get() + (mOpened - mStart),
                             first))
    return false;
  mOpened = end;
  return true;
}

// A bad frame throws away everything held, frames after it included.
cFrameScanner::Result cFrameScanner::badFrame() {
  mHeld = 0;
  mStart = 0;
  mScan = 0;
  mOpened = 0;
  mBadInARow += 1;
  mBadTotal += 1;
  return mBadInARow >= kBadFramesToDisconnect ? Result::kDisconnect : Result::kWaiting;
}

cFrameScanner::Result cFrameScanner::scan(const FrameSink& sink) {
  uint8_t* buffer = mBuffer.get();
  while (mHeld > 0) {
    if (mStart == 0) {
      const size_t head = findMarker(buffer, mScan, mHeld, kFrameHead);
      if (head == mHeld) {
        // No head: only the last two bytes can still begin one.
        const size_t keep = mHeld < 2 ? mHeld : 2;
        std::memmove(buffer, buffer + mHeld - keep, keep);
        mHeld = keep;
        mScan = 0;
        return Result::kWaiting;
      }
      // Junk before the head is dropped now, so a whole frame always fits the buffer.
      if (head > 0) {
        std::memmove(buffer, buffer + head, mHeld - head);
        mHeld -= head;
      }
      mStart = kFrameMarkerSize;
      mScan = mStart + kCipherBlockSize;  // the shortest cipher text is one block
      mOpened = mStart;
    }
    const size_t tail = findTail(buffer, mScan, mHeld);
    if (tail == mHeld) {
      // Every block before the last candidate checked is cipher text: decrypted now, while it is fresh.
      // A frame that cannot fit never completes.
      if (!open(mScan - kCipherBlockSize) || mHeld == mCapacity) return badFrame();
      return Result::kWaiting;
    }
    if (!open(tail)) return badFrame();
    const size_t plainLength = unpaddedLength(mPlain.get(), tail - mStart);
    if (plainLength == SIZE_MAX) {
      mScan = tail + kCipherBlockSize;  // that marker lay inside the cipher text
      continue;
    }
    if (plainLength <= kFramePlainHeaderSize) {
      consume(tail);
      continue;
    }
    const uint8_t* plain = mPlain.get();
    const uint32_t length = readU32(plain);
    const uint32_t checkWord = readU32(plain + 4);
    if (checkWord != mCheckWord || length > kMaxReceivedCommandBytes) return badFrame();
    if (length == 0) {
      consume(tail);
      continue;
    }
    if (plainLength != kFramePlainHeaderSize + size_t(length)) {
      // A length that disagrees with the cipher text: dropped, and counted as bad.
      const uint32_t bad = mBadInARow + 1;
      consume(tail);
      mBadInARow = bad;
      mBadTotal += 1;
      if (bad >= kBadFramesToDisconnect) return Result::kDisconnect;
      continue;
    }
    sink(plain + kFramePlainHeaderSize, length, checkWord);
    consume(tail);
  }
  return Result::kWaiting;
}
