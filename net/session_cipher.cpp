#include "net/session_cipher.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
const uint8_t kZeroIv[kCipherBlockSize] = {};
}

uint32_t deriveSessionKey(const char* passPhrase, uint8_t key[kSessionKeySize]) {
  if (passPhrase == nullptr || passPhrase[0] == '\0') return 1;
  std::vector<uint8_t> utf16;
  for (const char* p = passPhrase; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80) return 2;  // UTF-16LE of ASCII is each byte followed by 0; others would need a code page
    utf16.push_back(c);
    utf16.push_back(0);
  }
  uint8_t digest[SHA256_DIGEST_LENGTH];
  unsigned int digestLength = 0;
  if (EVP_Digest(utf16.data(), utf16.size(), digest, &digestLength, EVP_sha256(), nullptr) != 1) return 3;
  std::memcpy(key, digest, kSessionKeySize);
  OPENSSL_cleanse(digest, sizeof digest);
  OPENSSL_cleanse(utf16.data(), utf16.size());
  return 0;
}

cSessionCipher::cSessionCipher() : mContext(EVP_CIPHER_CTX_new()) {}

cSessionCipher::~cSessionCipher() {
  EVP_CIPHER_CTX_free(mContext);
  OPENSSL_cleanse(mKey, sizeof mKey);
}

void cSessionCipher::setKey(const uint8_t key[kSessionKeySize]) {
  std::memcpy(mKey, key, kSessionKeySize);
  mHasKey = true;
  mMode = Mode::kNone;
}

// The context is keyed once per direction and never re-armed: resetting its IV costs OpenSSL more than the
// AES of a small frame. CBC carries the last cipher block into the next message instead, so each message's
// first block is XORed with that block (before encryption, after decryption), which is the zero IV's result.
bool cSessionCipher::begin(Mode mode) {
  if (mContext == nullptr || !mHasKey) return false;
  if (mode == mMode) return true;
  const int encrypting = mode == Mode::kEncrypt ? 1 : 0;
  const bool ok = EVP_CipherInit_ex(mContext, EVP_aes_128_cbc(), nullptr, mKey, kZeroIv, encrypting) == 1 &&
                  EVP_CIPHER_CTX_set_padding(mContext, 0) == 1;
  std::memset(mChain, 0, sizeof mChain);
  mMode = ok ? mode : Mode::kNone;
  return ok;
}

// Whole blocks through the context; a failure leaves it to be keyed again.
bool cSessionCipher::update(const uint8_t* in, size_t length, uint8_t* out) {
  int written = 0;
  if (EVP_CipherUpdate(mContext, out, &written, in, static_cast<int>(length)) == 1 &&
      static_cast<size_t>(written) == length)
    return true;
  mMode = Mode::kNone;
  return false;
}

bool cSessionCipher::encrypt(const uint8_t* head, size_t headLength, const uint8_t* in, size_t length,
                             uint8_t* out, size_t* outLength) {
  *outLength = 0;
  if (headLength > kCipherBlockSize || length > INT_MAX - 2 * kCipherBlockSize || !begin(Mode::kEncrypt))
    return false;
  const size_t total = headLength + length;
  const size_t cipherLength = cipherTextLength(total);
  const size_t lastBlock = cipherLength - kCipherBlockSize;
  // Byte i of the message: the head, the in bytes, then the PKCS#7 padding. The first and last blocks are
  // gathered before anything is written, as out may be in.
  const auto padding = uint8_t(cipherLength - total);
  const auto byteAt = [&](size_t i) {
    return i < headLength ? head[i] : i < total ? in[i - headLength] : padding;
  };
  uint8_t first[kCipherBlockSize], last[kCipherBlockSize];
  for (size_t i = 0; i < kCipherBlockSize; ++i) {
    first[i] = byteAt(i) ^ mChain[i];
    last[i] = byteAt(lastBlock + i);
  }
  if (!update(first, kCipherBlockSize, out)) return false;
  if (lastBlock > 0) {
    const size_t middle = lastBlock - kCipherBlockSize;
    if (middle > 0 && !update(in + kCipherBlockSize - headLength, middle, out + kCipherBlockSize))
      return false;
    if (!update(last, kCipherBlockSize, out + lastBlock)) return false;
  }
  std::memcpy(mChain, out + lastBlock, kCipherBlockSize);
  *outLength = cipherLength;
  return true;
}

bool cSessionCipher::decryptBlocks(const uint8_t* in, size_t length, uint8_t* out, bool first) {
  if (length == 0 || length % kCipherBlockSize != 0 || length > INT_MAX) return false;
  if (!begin(Mode::kDecrypt) || !update(in, length, out)) return false;
  if (first)
    for (size_t i = 0; i < kCipherBlockSize; ++i) out[i] ^= mChain[i];
  std::memcpy(mChain, in + length - kCipherBlockSize, kCipherBlockSize);
  return true;
}

bool cSessionCipher::decrypt(const uint8_t* in, size_t length, uint8_t* out, size_t* outLength) {
  *outLength = 0;
  if (!decryptBlocks(in, length, out, true)) return false;
  const size_t unpadded = unpaddedLength(out, length);
  if (unpadded == SIZE_MAX) return false;
  *outLength = unpadded;
  return true;
}

size_t unpaddedLength(const uint8_t* plain, size_t length) {
  const uint8_t padding = plain[length - 1];
  if (padding == 0 || padding > kCipherBlockSize) return SIZE_MAX;
  for (size_t i = length - padding; i < length; ++i)
    if (plain[i] != padding) return SIZE_MAX;
  return length - padding;
}
