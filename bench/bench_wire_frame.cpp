// Frames per second through the whole codec (build a frame, then find, decrypt and check it in the scanner)
// next to raw AES-128-CBC of the same bytes through OpenSSL, encrypt plus decrypt, for command sizes from
// 16 bytes to 64 KB. Both key their contexts once; the raw cipher resets its IV for every message, the codec
// carries the CBC chain instead, and pays for the framing, the marker search and the copy into the scanner.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

#include "net/wire_frame.h"

namespace {

const uint8_t kKey[kSessionKeySize] = {0xa8, 0xb0, 0xc4, 0xb2, 0x91, 0xd9, 0x32, 0x23,
                                       0x05, 0x73, 0x20, 0x75, 0xe7, 0x2e, 0x3a, 0x6f};
const uint32_t kCheckWord = 0xA5C33C5A;

void BM_FrameBuildAndScan(benchmark::State& state) {
  const size_t length = size_t(state.range(0));
  std::vector<uint8_t> commands(length, 0x5A);
  cSessionCipher cipher(kKey);
  cFrameScanner scanner(kKey, kCheckWord);
  std::vector<uint8_t> frame;
  size_t accepted = 0;
  for (auto _ : state) {
    buildFrame(cipher, kCheckWord, commands.data(), uint32_t(length), frame);
    scanner.append(frame.data(), frame.size());
    scanner.scan([&](const uint8_t*, uint32_t, uint32_t) { accepted += 1; });
  }
  if (accepted != size_t(state.iterations())) state.SkipWithError("a frame was not accepted");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(length));
}

void BM_RawAes128Cbc(benchmark::State& state) {
  const size_t length = size_t(state.range(0)) + kFramePlainHeaderSize;
  std::vector<uint8_t> plain(length, 0x5A), sealed(cipherTextLength(length)), opened(sealed.size() + 16);
  const uint8_t iv[16] = {};
  // One context per direction, keyed once, as the codec's sender and scanner are; a message resets the IV.
  EVP_CIPHER_CTX* encryptor = EVP_CIPHER_CTX_new();
  EVP_CIPHER_CTX* decryptor = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(encryptor, EVP_aes_128_cbc(), nullptr, kKey, iv);
  EVP_DecryptInit_ex(decryptor, EVP_aes_128_cbc(), nullptr, kKey, iv);
  for (auto _ : state) {
    int n = 0, m = 0;
    EVP_EncryptInit_ex(encryptor, nullptr, nullptr, nullptr, iv);
    EVP_EncryptUpdate(encryptor, sealed.data(), &n, plain.data(), int(length));
    EVP_EncryptFinal_ex(encryptor, sealed.data() + n, &m);
    EVP_DecryptInit_ex(decryptor, nullptr, nullptr, nullptr, iv);
    EVP_DecryptUpdate(decryptor, opened.data(), &n, sealed.data(), int(sealed.size()));
    EVP_DecryptFinal_ex(decryptor, opened.data() + n, &m);
    benchmark::DoNotOptimize(opened.data());
  }
  EVP_CIPHER_CTX_free(decryptor);
  EVP_CIPHER_CTX_free(encryptor);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(state.range(0)));
}

}  // namespace

BENCHMARK(BM_FrameBuildAndScan)->RangeMultiplier(16)->Range(16, 65536);
BENCHMARK(BM_RawAes128Cbc)->RangeMultiplier(16)->Range(16, 65536);
