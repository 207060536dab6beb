// The session cipher and the wire frame: known answers (also recomputed with the openssl command-line tool),
// and the scanner's behaviour on split, joined, false-tailed and bad frames.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net/session_cipher.h"
#include "net/wire_frame.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Spaces can stand anywhere, so a vector can be grouped by field: "0500 0100" gives 05 00 01 00. A
// single digit left at the end is dropped.
Bytes hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// Lower-case digits with no separators, the form of the expected strings, which are compared as
// text.
std::string hexOf(const uint8_t* bytes, size_t count) {
  std::string text;
  char pair[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text += pair;
  }
  return text;
}
std::string hexOf(const Bytes& bytes) { return hexOf(bytes.data(), bytes.size()); }

// The pass phrase and check word of the reference vectors.
const char* const kPassPhrase = "Zq3Rw8Ea5Co5Rz9Up9Hp0Q";
const uint32_t kCheckWord = 0xA5C33C5A;  // bytes 5A 3C C3 A5
// Sixteen bytes as 32 digits. It is the expected result of deriveSessionKey and also the key
// handed to the openssl tool.
const char* const kKeyHex = "a8b0c4b291d9322305732075e72e3a6f";

// One accepted frame as the scanner's callback reported it, with its own copy of the command
// bytes.
struct cReceived {
  Bytes mCommands;
  uint32_t mCheckWord;
};

class FrameCodec : public ::testing::Test {
 protected:
  // deriveSessionKey returns 0 on success. The ASSERT ends the setup on failure, so no test body
  // runs with a key that was never filled in.
  void SetUp() override {
    ASSERT_EQ(deriveSessionKey(kPassPhrase, mKey), 0u);
    mCipher.setKey(mKey);
  }

  // A frame around any plain block, for frames the builder would never make.
  Bytes frameOfPlain(const Bytes& plain) {
    // The frame is the three head bytes, the cipher text and the three tail bytes. Length and
    // check word are whatever the caller put into the plain block; nothing here corrects them.
    Bytes frame(kFrameHead, kFrameHead + 3);
    Bytes cipher(cipherTextLength(plain.size()));
    size_t written = 0;
    EXPECT_TRUE(mCipher.encrypt(plain.data(), plain.size(), cipher.data(), &written));
    frame.insert(frame.end(), cipher.begin(), cipher.end());
    frame.insert(frame.end(), kFrameTail, kFrameTail + 3);
    return frame;
  }
  // The length is a parameter and isn't taken from commands, so a test can make the two disagree.
  // Both header words come before the commands, eight bytes in all.
  Bytes plainOf(uint32_t length, uint32_t checkWord, const Bytes& commands) {
    Bytes plain(8);
    writeU32(plain.data(), length);
    writeU32(plain.data() + 4, checkWord);
    plain.insert(plain.end(), commands.begin(), commands.end());
    return plain;
  }
  // Goes through the real builder with the right check word, for frames the scanner has to accept.
  Bytes frameOf(const Bytes& commands) {
    Bytes frame;
    EXPECT_TRUE(buildFrame(mCipher, kCheckWord, commands.data(), uint32_t(commands.size()), frame));
    return frame;
  }
  // Length, padding and markers are all right; only the check word is wrong, so the scanner finds
  // the fault after a successful decryption.
  Bytes badFrame() { return frameOfPlain(plainOf(4, 0x11111111, hex("676e6970"))); }

  // append may take fewer bytes than offered when the buffer is small, so each append is followed
  // by a scan that makes room for the rest. A disconnect ends the loop with the remaining bytes
  // unread. Empty input returns kWaiting without scanning.
  cFrameScanner::Result feed(cFrameScanner& scanner, const Bytes& bytes) {
    cFrameScanner::Result result = cFrameScanner::Result::kWaiting;
    for (size_t from = 0; from < bytes.size();) {
      from += scanner.append(bytes.data() + from, bytes.size() - from);
      result = scanner.scan([this](const uint8_t* commands, uint32_t length, uint32_t checkWord) {
        mReceived.push_back({Bytes(commands, commands + length), checkWord});
      });
      if (result == cFrameScanner::Result::kDisconnect) break;
    }
    return result;
  }

  uint8_t mKey[kSessionKeySize];
  cSessionCipher mCipher;
  // Grows with every accepted frame, whichever scanner delivered it; tests that loop over cases
  // clear it first.
  std::vector<cReceived> mReceived;
};

TEST_F(FrameCodec, KeyIsTheFirstHalfOfTheSha256OfTheUtf16PassPhrase) {
  EXPECT_EQ(hexOf(mKey, kSessionKeySize), kKeyHex);
  uint8_t key[kSessionKeySize];
  // A pass phrase that can't be used gives a nonzero result, first for an empty one and then for
  // one with a byte outside ASCII.
  EXPECT_NE(deriveSessionKey("", key), 0u);
  EXPECT_NE(deriveSessionKey("Zq7Kp2Wm9Xr4Tn6Vb8L\xE7", key), 0u);  // not ASCII
}

TEST_F(FrameCodec, VersionCommandFrameIsTheKnownThirtyEightBytes) {
  const Bytes frame = frameOf(hex("64657670 08000000"));
  // The plain block is 8 header bytes and 8 command bytes. At exactly 16 it gets a whole block of
  // padding, so the frame is 3 + 32 + 3 = 38 bytes.
  EXPECT_EQ(frame.size(), 38u);
  EXPECT_EQ(hexOf(frame),
            "ff7d41"
            "6aebf92a52f78effe0f056e372319fbf"
            "a31bbb12c85d03835d041d6f15a3e14a"
            "417dff");
  // The same frame again: every frame starts from the zero IV.
  EXPECT_EQ(frameOf(hex("64657670 08000000")), frame);
}

TEST_F(FrameCodec, CipherTextLengthAddsAWholePadBlockAtBlockMultiples) {
  // Padding is always at least one byte, so the length is (n / 16 + 1) * 16: 15 still fits in 16,
  // while 16 goes to 32.
  const struct {
    size_t plain, cipher;
  } kCases[] = {{8, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}};
  for (const auto& c : kCases) {
    EXPECT_EQ(cipherTextLength(c.plain), c.cipher) << c.plain;
    const Bytes plain(c.plain, 0x5A);
    Bytes out(c.cipher);
    size_t written = 0;
    // The predicted length and the number of bytes written have to agree, because callers size
    // their buffers from cipherTextLength before they encrypt.
    ASSERT_TRUE(mCipher.encrypt(plain.data(), plain.size(), out.data(), &written));
    EXPECT_EQ(written, c.cipher);
  }
}

// The openssl tool is an implementation of its own: it must agree on the key and the cipher texts.
TEST_F(FrameCodec, OpensslCommandLineToolGivesTheSameKeyAndCipherTexts) {
  const std::string dir = ::testing::TempDir();
  const std::string passFile = dir + "/pass.utf16", plainFile = dir + "/plain.bin",
                    outFile = dir + "/out.bin";
  {
    std::ofstream out(passFile, std::ios::binary);
    // Writes each character followed by a zero byte, which for ASCII is its little-endian UTF-16
    // form, the input that the key is hashed from.
    for (const char* p = kPassPhrase; *p; ++p) out << *p << '\0';
  }
  // Returns what the command printed, or nothing if it couldn't be started; an empty digest is how
  // the test learns that there is no tool to compare with and skips itself.
  auto run = [](const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
      pclose(pipe);
    }
    return output;
  };
  const std::string digest = run("openssl dgst -sha256 -r " + passFile);
  if (digest.empty()) GTEST_SKIP() << "no openssl tool";
  // With -r the digest comes first on the line, and its first 32 digits are the 16 bytes used as
  // the key.
  EXPECT_EQ(digest.substr(0, 32), kKeyHex);

  const Bytes plains[] = {
      plainOf(8, kCheckWord, hex("64657670 08000000")),
      plainOf(12, kCheckWord, hex("676e6970 786e6e63 07000000")),
      plainOf(24, kCheckWord, hex("63646663 01000000 00000000 08000000 786e6f7661616161")),
  };
  for (const Bytes& plain : plains) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool reads it.
    std::ofstream(plainFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(plain.data()), plain.size());
    // The zero IV matches the one every frame starts from, and the tool adds its padding by
    // default, so the two outputs can be compared whole.
    run("openssl enc -aes-128-cbc -K " + std::string(kKeyHex) + " -iv 00000000000000000000000000000000 -in " +
        plainFile + " -out " + outFile);
    std::ifstream in(outFile, std::ios::binary);
    const Bytes theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes ours(cipherTextLength(plain.size()));
    size_t written = 0;
    ASSERT_TRUE(mCipher.encrypt(plain.data(), plain.size(), ours.data(), &written));
    EXPECT_EQ(hexOf(ours), hexOf(theirs));
  }
}

// A context carries its chain from one message to the next: every cipher text equals a fresh context's,
// whatever went before (either direction, a failed decryption, a head given apart, in place), and decrypts
// back to its plain text.
TEST_F(FrameCodec, EveryMessageOfAReusedCipherIsTheCipherTextOfAFreshOne) {
  // reused both encrypts and decrypts, so it changes direction within each round; opener only
  // decrypts and is given junk before each real message.
  cSessionCipher reused(mKey), opener(mKey);
  const Bytes junk(48, 0x77);
  // The lengths lie on and around block multiples, where the padding changes size, and go from an
  // empty message up to 65535 bytes.
  for (size_t length : {0, 1, 8, 15, 16, 17, 31, 32, 33, 100, 4095, 4096, 65535}) {
    Bytes plain(length);
    for (size_t i = 0; i < length; ++i) plain[i] = uint8_t(i * 31 + length);
    cSessionCipher fresh(mKey);
    Bytes expected(cipherTextLength(length));
    size_t written = 0;
    ASSERT_TRUE(fresh.encrypt(plain.data(), length, expected.data(), &written));
    // The same message is split into a head of 0 to 16 bytes and the rest. Where the split falls
    // must not show in the cipher text.
    for (size_t head = 0; head <= std::min(length, kCipherBlockSize); ++head) {
      Bytes ours(expected.size());
      ASSERT_TRUE(
          reused.encrypt(plain.data(), head, plain.data() + head, length - head, ours.data(), &written));
      EXPECT_EQ(ours, expected) << length << " bytes, head of " << head;
    }
    Bytes inPlace = plain;
    // The buffer has to grow first: the padding makes the output longer than the plain text that
    // it overwrites.
    inPlace.resize(expected.size());
    ASSERT_TRUE(reused.encrypt(inPlace.data(), length, inPlace.data(), &written));
    EXPECT_EQ(inPlace, expected) << length << " bytes in place";

    // Must hold either decryption, the 48 junk bytes or the real message, with one block to spare
    // because a decrypting update can write up to a block more than its input.
    Bytes opened(std::max(expected.size(), junk.size()) + kCipherBlockSize);
    opener.decrypt(junk.data(), junk.size(), opened.data(), &written);  // passes or not, the chain moves on
    ASSERT_TRUE(opener.decrypt(expected.data(), expected.size(), opened.data(), &written)) << length;
    EXPECT_EQ(Bytes(opened.begin(), opened.begin() + written), plain) << length;
    // The last thing this context did was encrypt, so a chain left over from that direction would
    // garble the first block here.
    ASSERT_TRUE(reused.decrypt(expected.data(), expected.size(), opened.data(), &written)) << length;
    EXPECT_EQ(Bytes(opened.begin(), opened.begin() + written), plain) << length << " after encrypting";
  }
}

TEST_F(FrameCodec, ServerFrameWithTwoCommandsDecodesToItsCommandBytes) {
  // The head, two cipher blocks and the tail. Inside are 8 header bytes and 12 command bytes, and
  // padding brings these 20 to 32.
  const Bytes frame = hex("ff7d41 291e250bb89093711831f5e225e9036f 339eb27aa6861a3ccffab96f9a7f321a 417dff");
  cFrameScanner scanner(mKey, kCheckWord);
  EXPECT_EQ(feed(scanner, frame), cFrameScanner::Result::kWaiting);
  ASSERT_EQ(mReceived.size(), 1u);
  EXPECT_EQ(hexOf(mReceived[0].mCommands), "676e6970786e6e6307000000");
  EXPECT_EQ(mReceived[0].mCheckWord, kCheckWord);
  EXPECT_EQ(scanner.held(), 0u);
}

// Cipher texts holding 41 7D FF: on a block boundary (the first candidate decrypts, but its padding is wrong)
// and off it (the candidate is no whole number of blocks). Both are accepted at the real tail.
TEST_F(FrameCodec, FrameWhoseCipherTextHoldsTheTailMarkerIsAcceptedAtTheRealTail) {
  const struct {
    const char* text;
    const char* cipher;
  } kCases[] = {
      {"786e6f7661616161",
       "25cc54b24195f9f61a252226d04c5ef90f7bbed0efffd1e06feabd4d0261dda7417dff1db7548e7e0797ce9a033b3f4d"},
      {"6d74737663616161",
       "25cc54b24195f9f61a252226d04c5ef9d0be916fd398cca4fc776afb899f590d6f417dff64dc80ab7087a9a37eee7e57"},
  };
  for (const auto& c : kCases) {
    mReceived.clear();
    const Bytes commands = hex(std::string("63646663 01000000 00000000 08000000") + c.text);
    const Bytes frame = frameOf(commands);
    // Makes sure the fixture still holds what the case is about. In the first text 417dff starts
    // at byte 32, a block boundary; in the second it starts at byte 33, which leaves a candidate
    // that is no multiple of 16.
    ASSERT_EQ(hexOf(frame.data() + 3, frame.size() - 6), c.cipher);
    cFrameScanner scanner(mKey, kCheckWord);
    feed(scanner, frame);
    ASSERT_EQ(mReceived.size(), 1u) << c.text;
    EXPECT_EQ(mReceived[0].mCommands, commands);
    EXPECT_EQ(scanner.badFramesTotal(), 0u);
  }
}

// A peer that holds the key can put a tail marker at the start of every cipher block while no shorter
// prefix has a valid padding. The frame is still accepted at its real tail, however it is cut into receives.
TEST_F(FrameCodec, FrameWithATailMarkerAtEveryBlockIsAcceptedInAnyPieces) {
  // Raw single-block AES lets the test do the chaining by hand. It can then pick a cipher block
  // and work back to the plain block, which the session cipher gives no way to do.
  EVP_CIPHER_CTX* ecb = EVP_CIPHER_CTX_new();
  auto block = [&](const uint8_t* in, uint8_t* out, bool encrypting) {
    int written = 0;
    EVP_CipherInit_ex(ecb, EVP_aes_128_ecb(), nullptr, mKey, nullptr, encrypting);
    // Without padding one block in gives exactly one block out, in both directions.
    EVP_CIPHER_CTX_set_padding(ecb, 0);
    EVP_CipherUpdate(ecb, out, &written, in, int(kCipherBlockSize));
  };
  constexpr size_t kBlocks = 40;
  // All blocks but the last, less the 8-byte header: 39 * 16 - 8 = 616 command bytes, so the
  // length field agrees with the cipher text when the real tail comes.
  const uint32_t length = (kBlocks - 1) * kCipherBlockSize - kFramePlainHeaderSize;
  Bytes plain(kBlocks * kCipherBlockSize, 0), cipher(plain.size());
  writeU32(plain.data(), length);
  writeU32(plain.data() + 4, kCheckWord);
  std::fill(plain.end() - kCipherBlockSize, plain.end(), uint8_t(kCipherBlockSize));  // a whole pad block
  // With a zero IV there is nothing to combine with the first block, so plain AES gives its
  // chained cipher text. It ends in zeros, so the candidate that stops at the first false tail
  // fails on its padding too.
  block(plain.data(), cipher.data(), true);
  uint32_t seed = 1;
  for (size_t i = 1; i + 1 < kBlocks; ++i) {
    // A cipher block starting with the marker whose plain block ends in 0, which no padding allows.
    uint8_t* c = cipher.data() + i * kCipherBlockSize;
    const uint8_t* previous = c - kCipherBlockSize;
    uint8_t* p = plain.data() + i * kCipherBlockSize;
    // Tries pseudo-random blocks until one fits. The last plain byte is 0 about once in 256 tries,
    // and the fixed seed makes every run take the same path.
    do {
      for (size_t k = 3; k < kCipherBlockSize; ++k) c[k] = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
      std::copy(kFrameTail, kFrameTail + 3, c);
      block(c, p, false);
      // The chaining step: the decrypted block combined with the previous cipher block gives the
      // plain block. Since previous is already final, each block can be settled in order.
      for (size_t k = 0; k < kCipherBlockSize; ++k) p[k] ^= previous[k];
    } while (p[kCipherBlockSize - 1] != 0);
  }
  uint8_t last[kCipherBlockSize];
  // The last block goes the normal way, from plain to cipher: its 16 bytes of padding are combined
  // with the cipher block before it and then encrypted, which makes the full length the first one
  // with a valid padding.
  for (size_t k = 0; k < kCipherBlockSize; ++k)
    last[k] = plain[plain.size() - kCipherBlockSize + k] ^ cipher[cipher.size() - 2 * kCipherBlockSize + k];
  block(last, cipher.data() + cipher.size() - kCipherBlockSize, true);
  EVP_CIPHER_CTX_free(ecb);

  Bytes frame(kFrameHead, kFrameHead + 3);
  frame.insert(frame.end(), cipher.begin(), cipher.end());
  frame.insert(frame.end(), kFrameTail, kFrameTail + 3);
  const Bytes commands(plain.begin() + kFramePlainHeaderSize, plain.begin() + kFramePlainHeaderSize + length);
  // The whole frame at once, single bytes, and pieces that fall across or on block boundaries;
  // each gets a new scanner, so nothing is carried over.
  for (size_t piece : {frame.size(), size_t(1), size_t(7), size_t(16), size_t(100)}) {
    mReceived.clear();
    cFrameScanner scanner(mKey, kCheckWord);
    for (size_t from = 0; from < frame.size(); from += piece)
      feed(scanner, Bytes(frame.begin() + from, frame.begin() + std::min(frame.size(), from + piece)));
    ASSERT_EQ(mReceived.size(), 1u) << "pieces of " << piece;
    EXPECT_EQ(mReceived[0].mCommands, commands) << "pieces of " << piece;
    EXPECT_EQ(scanner.badFramesTotal(), 0u);
  }
}

TEST_F(FrameCodec, FramesSplitAtEveryByteAndJoinedInOneReceiveAreAllAccepted) {
  const Bytes first = frameOf(hex("676e6970"));
  // A chat command of 21 bytes: the id, 12 fixed bytes and five letters.
  const Bytes second = frameOf(hex("63746572 01000000 00000000 0500 0100 68656c6c6f"));
  Bytes stream = hex("0102ff7d00");  // junk, with a broken head in it
  stream.insert(stream.end(), first.begin(), first.end());
  stream.insert(stream.end(), second.begin(), second.end());
  // Both ends are included, so one of the two feeds is empty at cut 0 and at the full length. In
  // between, the cut falls inside the junk, the markers and the cipher text in turn.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    mReceived.clear();
    cFrameScanner scanner(mKey, kCheckWord);
    feed(scanner, Bytes(stream.begin(), stream.begin() + cut));
    feed(scanner, Bytes(stream.begin() + cut, stream.end()));
    ASSERT_EQ(mReceived.size(), 2u) << "cut at " << cut;
    EXPECT_EQ(hexOf(mReceived[0].mCommands), "676e6970");
    EXPECT_EQ(mReceived[1].mCommands.size(), 21u);
    EXPECT_EQ(scanner.badFramesTotal(), 0u);
    EXPECT_EQ(scanner.held(), 0u);
  }
}

TEST_F(FrameCodec, TwelfthBadFrameInARowEndsTheConnectionAndAGoodFrameResetsTheCount) {
  cFrameScanner scanner(mKey, kCheckWord);
  // Eleven bad frames are tolerated. The good frame then puts the run back to 0, so eleven more
  // are tolerated as well, 22 in total, and only the twelfth in an unbroken run disconnects.
  for (int i = 0; i < 11; ++i) ASSERT_EQ(feed(scanner, badFrame()), cFrameScanner::Result::kWaiting);
  EXPECT_EQ(scanner.badFramesInARow(), 11u);
  EXPECT_EQ(feed(scanner, frameOf(hex("676e6970"))), cFrameScanner::Result::kWaiting);
  EXPECT_EQ(mReceived.size(), 1u);
  EXPECT_EQ(scanner.badFramesInARow(), 0u);
  for (int i = 0; i < 11; ++i) ASSERT_EQ(feed(scanner, badFrame()), cFrameScanner::Result::kWaiting);
  EXPECT_EQ(feed(scanner, badFrame()), cFrameScanner::Result::kDisconnect);
}

// A wrong check word costs everything the buffer holds, so the good frame behind it is lost and
// held() is 0. Two frames that arrive in separate receives don't share this fate.
TEST_F(FrameCodec, BadFrameDiscardsTheValidFrameThatFollowsItInTheBuffer) {
  Bytes stream = badFrame();
  const Bytes good = frameOf(hex("676e6970"));
  stream.insert(stream.end(), good.begin(), good.end());
  cFrameScanner scanner(mKey, kCheckWord);
  feed(scanner, stream);
  EXPECT_TRUE(mReceived.empty());
  EXPECT_EQ(scanner.badFramesInARow(), 1u);
  EXPECT_EQ(scanner.held(), 0u);
}

TEST_F(FrameCodec, LongestFrameIsAcceptedInReceiveSizedPiecesAndOneByteMoreIsBad) {
  // Both frames are well formed, with a length field that matches the contents; the limit alone
  // decides between one message and one bad frame.
  for (uint32_t length : {kMaxReceivedCommandBytes, kMaxReceivedCommandBytes + 1}) {
    mReceived.clear();
    Bytes commands(length, 0);
    writeU32(commands.data(), 0x70696E67);
    const Bytes frame = frameOfPlain(plainOf(length, kCheckWord, commands));
    cFrameScanner scanner(mKey, kCheckWord);
    // Cuts the frame into pieces of at most 65535 bytes, so it has to be put together over several
    // appends.
    for (size_t from = 0; from < frame.size(); from += 65535)
      feed(scanner, Bytes(frame.begin() + from, frame.begin() + std::min(frame.size(), from + 65535)));
    if (length == kMaxReceivedCommandBytes) {
      ASSERT_EQ(mReceived.size(), 1u);
      EXPECT_EQ(mReceived[0].mCommands.size(), length);
    } else {
      EXPECT_TRUE(mReceived.empty());
      EXPECT_EQ(scanner.badFramesInARow(), 1u);
    }
  }
}

// Frames that carry no commands are consumed without a message; one whose L disagrees with its cipher text
// is dropped and counted as bad, and scanning goes on.
TEST_F(FrameCodec, EmptyAndMismatchedFramesAreConsumedWithoutAMessage) {
  cFrameScanner scanner(mKey, kCheckWord);
  feed(scanner, badFrame());
  // A frame with nothing after the header gives no message but still counts as good: it ends the
  // run that the bad frame began.
  feed(scanner, frameOfPlain(plainOf(0, kCheckWord, {})));  // decrypted length 8
  EXPECT_EQ(scanner.badFramesInARow(), 0u);
  feed(scanner, frameOfPlain(plainOf(0, kCheckWord, hex("676e6970"))));  // L = 0 with more text
  EXPECT_TRUE(mReceived.empty());

  // Unlike a wrong check word, a wrong length drops only the frame itself, and the good frame
  // behind it in the same buffer still arrives.
  Bytes stream = frameOfPlain(plainOf(9, kCheckWord, hex("676e6970")));  // L says 9, 4 bytes follow
  const Bytes good = frameOf(hex("676e6970"));
  stream.insert(stream.end(), good.begin(), good.end());
  feed(scanner, stream);
  ASSERT_EQ(mReceived.size(), 1u);
  EXPECT_EQ(scanner.badFramesTotal(), 2u);
  EXPECT_EQ(scanner.held(), 0u);
}

TEST_F(FrameCodec, JunkNeverFillsTheBufferAndAFrameTooLargeForItIsBad) {
  cFrameScanner scanner(mKey, kCheckWord, 4096);
  feed(scanner, Bytes(100000, 0x41));  // no head anywhere
  // Nothing in the junk can begin a frame, so it is thrown away as it comes. Two bytes is the most
  // that could be the start of a three-byte head still waiting for its end.
  EXPECT_LE(scanner.held(), 2u);
  feed(scanner, frameOf(hex("676e6970")));
  EXPECT_EQ(mReceived.size(), 1u);

  Bytes commands(5000, 0);
  const Bytes big = frameOf(commands);
  // With 8 header bytes and padding, 5000 command bytes become 5024 of cipher text, more than the
  // 4096 the scanner was given. It has to give up on the frame instead of waiting for a tail that
  // can't fit.
  feed(scanner, Bytes(big.begin(), big.end() - 3));  // cut before its tail: it can never complete
  EXPECT_EQ(scanner.badFramesInARow(), 1u);
}

TEST_F(FrameCodec, CipherWithoutAKeyNeverProducesAFrame) {
  cSessionCipher unkeyed;
  // Starts with ten old bytes so that the last check means something: a failed build must leave
  // the frame empty, not with old or half-written contents.
  Bytes frame(10, 0xAA);
  const Bytes commands = hex("7a776c61 41424300");
  EXPECT_FALSE(buildFrame(unkeyed, kCheckWord, commands.data(), uint32_t(commands.size()), frame));
  EXPECT_TRUE(frame.empty());
}

TEST_F(FrameCodec, WrongPaddingDoesNotSpoilTheNextDecryption) {
  const Bytes good = frameOf(hex("676e6970"));
  const Bytes cipher(good.begin() + 3, good.end() - 3);
  Bytes broken = cipher;
  // Changing one bit of a cipher block garbles the whole plain block, so the padding at its end no
  // longer holds.
  broken.back() ^= 0x01;
  Bytes plain(cipher.size() + kCipherBlockSize);
  size_t length = 0;
  EXPECT_FALSE(mCipher.decrypt(broken.data(), broken.size(), plain.data(), &length));
  // Fifteen bytes are no whole block. After both failures the same context must still open the
  // good message.
  EXPECT_FALSE(mCipher.decrypt(cipher.data(), 15, plain.data(), &length));
  ASSERT_TRUE(mCipher.decrypt(cipher.data(), cipher.size(), plain.data(), &length));
  // Eight header bytes and the four of the ping; the padding is not counted.
  EXPECT_EQ(length, 12u);
  EXPECT_EQ(hexOf(plain.data() + 8, 4), "676e6970");
}

}  // namespace
