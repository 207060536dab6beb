// The session cipher: AES-128-CBC with an all-zero IV and PKCS#7 padding, keyed from the pass phrase that the
// client and the server share. Every frame is one whole cipher message of its own.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

inline constexpr size_t kSessionKeySize = 16;
inline constexpr size_t kCipherBlockSize = 16;

// The first 16 bytes of SHA-256 over the pass phrase as UTF-16LE, without a terminator. 0 on success, else a
// non-zero error code (the pass phrase is empty or not ASCII, or the digest failed).
uint32_t deriveSessionKey(const char* passPhrase, uint8_t key[kSessionKeySize]);

// The padded length: the next whole block, or one more whole block when the plain text already fills its
// last.
constexpr size_t cipherTextLength(size_t plainLength) {
  return (plainLength / kCipherBlockSize + 1) * kCipherBlockSize;
}

// The length of a decrypted message of length bytes (a whole number of blocks, at least one) without its
// PKCS#7 padding, or SIZE_MAX when the padding is wrong.
size_t unpaddedLength(const uint8_t* plain, size_t length);

// One cipher context. A context keeps state between calls, so every thread owns its own object.
class cSessionCipher {
 public:
  cSessionCipher();
  explicit cSessionCipher(const uint8_t key[kSessionKeySize]) : cSessionCipher() { setKey(key); }
  ~cSessionCipher();
  cSessionCipher(const cSessionCipher&) = delete;
  cSessionCipher& operator=(const cSessionCipher&) = delete;

  void setKey(const uint8_t key[kSessionKeySize]);
  bool hasKey() const { return mHasKey; }

  // Encrypts length bytes into out, which holds cipherTextLength(length) bytes; in may equal out. False when
  // there is no key or the cipher fails; out is then not cipher text and must not be sent.
  bool encrypt(const uint8_t* in, size_t length, uint8_t* out, size_t* outLength) {
    return encrypt(nullptr, 0, in, length, out, outLength);
  }
  // The same over the head bytes (at most one block) followed by the in bytes, as one message, read where
  // they lie; with a head, out must not overlap in.
  bool encrypt(const uint8_t* head, size_t headLength, const uint8_t* in, size_t length, uint8_t* out,
               size_t* outLength);
  // Decrypts length bytes into out, which holds length + kCipherBlockSize bytes (in must not overlap it).
  // False when the length is not a whole number of blocks or the padding is wrong.
  bool decrypt(const uint8_t* in, size_t length, uint8_t* out, size_t* outLength);
  // Decrypts one message in pieces of whole blocks as they arrive, first telling that the piece begins the
  // message; the padding stays on (unpaddedLength). in must not overlap out.
  bool decryptBlocks(const uint8_t* in, size_t length, uint8_t* out, bool first);

 private:
  enum class Mode { kNone, kEncrypt, kDecrypt };
  bool begin(Mode mode);
  bool update(const uint8_t* in, size_t length, uint8_t* out);

  EVP_CIPHER_CTX* mContext = nullptr;
  uint8_t mKey[kSessionKeySize] = {};
  // The context's running CBC value: the last cipher block it went through, zero right after keying.
  uint8_t mChain[kCipherBlockSize] = {};
  bool mHasKey = false;
  Mode mMode = Mode::kNone;
};
