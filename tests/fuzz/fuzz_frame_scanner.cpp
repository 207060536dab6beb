// The frame scanner over any byte stream. The first byte chooses how the rest arrives: as raw bytes in
// pieces, or wrapped as the plain block of a real frame, so the checks behind the decryption are reached.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/wire_frame.h"

namespace {
const uint8_t kKey[kSessionKeySize] = {0xa8, 0xb0, 0xc4, 0xb2, 0x91, 0xd9, 0x32, 0x23,
                                       0x05, 0x73, 0x20, 0x75, 0xe7, 0x2e, 0x3a, 0x6f};
const uint32_t kCheckWord = 0xA5C33C5A;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> stream(data + 1, data + size);
  if (mode & 1) {
    // The rest is a plain block: encrypted between real markers, followed by itself as raw bytes.
    cSessionCipher cipher(kKey);
    std::vector<uint8_t> frame(kFrameHead, kFrameHead + kFrameMarkerSize);
    std::vector<uint8_t> cipherText(cipherTextLength(stream.size()));
    size_t written = 0;
    if (cipher.encrypt(stream.data(), stream.size(), cipherText.data(), &written))
      frame.insert(frame.end(), cipherText.begin(), cipherText.end());
    frame.insert(frame.end(), kFrameTail, kFrameTail + kFrameMarkerSize);
    frame.insert(frame.end(), stream.begin(), stream.end());
    stream.swap(frame);
  }
  cFrameScanner scanner(kKey, kCheckWord, 8192);
  const size_t piece = 1 + (mode >> 1);
  uint64_t checksum = 0;
  for (size_t from = 0; from < stream.size();) {
    const size_t count = stream.size() - from < piece ? stream.size() - from : piece;
    from += scanner.append(stream.data() + from, count);
    const auto result = scanner.scan([&](const uint8_t* commands, uint32_t length, uint32_t checkWord) {
      if (length > kMaxReceivedCommandBytes || checkWord != kCheckWord) __builtin_trap();
      for (uint32_t i = 0; i < length; ++i) checksum += commands[i];
    });
    if (result == cFrameScanner::Result::kDisconnect) break;
    if (scanner.held() > 8192) __builtin_trap();
  }
  return checksum == 1 ? 1 : 0;
}
