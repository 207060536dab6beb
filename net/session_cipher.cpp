#include "net/session_cipher.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <climits>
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

// A context keeps its key schedule while the direction stays the same; only the IV is reset per message.
bool cSessionCipher::begin(Mode mode) {
  if (mContext == nullptr || !mHasKey) return false;
  int ok;
  if (mode == mMode) {
    ok = mode == Mode::kEncrypt ? EVP_EncryptInit_ex(mContext, nullptr, nullptr, nullptr, kZeroIv)
                                : EVP_DecryptInit_ex(mContext, nullptr, nullptr, nullptr, kZeroIv);
  } else {
    ok = mode == Mode::kEncrypt ? EVP_EncryptInit_ex(mContext, EVP_aes_128_cbc(), nullptr, mKey, kZeroIv)
                                : EVP_DecryptInit_ex(mContext, EVP_aes_128_cbc(), nullptr, mKey, kZeroIv);
  }
  mMode = ok == 1 ? mode : Mode::kNone;
  return ok == 1;
}

bool cSessionCipher::encrypt(const uint8_t* in, size_t length, uint8_t* out, size_t* outLength) {
  *outLength = 0;
  if (length > INT_MAX - kCipherBlockSize || !begin(Mode::kEncrypt)) return false;
  int written = 0;
  int finalWritten = 0;
  if (EVP_EncryptUpdate(mContext, out, &written, in, static_cast<int>(length)) != 1 ||
      EVP_EncryptFinal_ex(mContext, out + written, &finalWritten) != 1) {
    mMode = Mode::kNone;
    return false;
  }
  *outLength = static_cast<size_t>(written) + static_cast<size_t>(finalWritten);
  return *outLength == cipherTextLength(length);
}

bool cSessionCipher::decrypt(const uint8_t* in, size_t length, uint8_t* out, size_t* outLength) {
  *outLength = 0;
  if (length == 0 || length % kCipherBlockSize != 0 || length > INT_MAX - kCipherBlockSize) return false;
  if (!begin(Mode::kDecrypt)) return false;
  int written = 0;
  int finalWritten = 0;
  if (EVP_DecryptUpdate(mContext, out, &written, in, static_cast<int>(length)) != 1) {
    mMode = Mode::kNone;
    return false;
  }
  // A wrong padding fails here; the context is re-armed by the next begin.
  if (EVP_DecryptFinal_ex(mContext, out + written, &finalWritten) != 1) return false;
  *outLength = static_cast<size_t>(written) + static_cast<size_t>(finalWritten);
  return true;
}
