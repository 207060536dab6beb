/*
 * Turns bytes into a bit stream with an adaptive model and 16-bit interval arithmetic. For each
 * byte the encoder looks up its current symbol, narrows the interval to that symbol's share of the
 * total count and passes the settled leading bits to the bit sink. Only then is the symbol
 * counted, so a decoder can make the same update after decoding it. finish() must come last, and
 * once.
 */
#include "arithmetic_encoder.h"

#include <array>

namespace {

constexpr uint32_t kTop = 0xFFFF;
constexpr uint32_t kQuarter = 0x4000;
constexpr uint32_t kHalf = 2 * kQuarter;
constexpr uint32_t kThreeQuarters = 3 * kQuarter;
// After renormalising, the interval spans more than 0x4000 values, so a total of at most 0x3FFF
// leaves every symbol at least one value.
constexpr uint32_t kFrequencyLimit = 0x3FFF;
constexpr int kEnd = 257;  // symbols 1..256 are the byte values, 257 ends the stream

// Adaptive order-0 model: symbols kept sorted by falling frequency, cumulative counts counted downwards.
class cModel {
 public:
  cModel() {
    for (int byte = 0; byte < 256; ++byte) {
      mSymbolOf[byte] = byte + 1;
      mByteOf[byte + 1] = byte;
    }
    for (int s = 0; s <= kEnd; ++s) {
      mCount[s] = 1;
      mCumulative[s] = kEnd - s;
    }
    // Slot 0 is no symbol: its count of 0 stops the search in count(), as real symbols have at
    // least 1.
    mCount[0] = 0;
  }

  int symbolOf(uint8_t byte) const { return mSymbolOf[byte]; }
  uint32_t total() const { return mCumulative[0]; }
  uint32_t below(int symbol) const { return mCumulative[symbol]; }
  uint32_t upTo(int symbol) const { return mCumulative[symbol - 1]; }

  void count(int symbol) {
    if (mCumulative[0] == kFrequencyLimit) rescale();
    // The symbol moves to the front of its run of equal counts before it grows, which keeps the
    // counts sorted. In a fresh model byte 65 is symbol 66 and trades places with byte 0 at symbol
    // 1.
    int slot = symbol;
    while (mCount[slot - 1] == mCount[slot]) --slot;
    if (slot != symbol) {
      const int movedByte = mByteOf[slot];
      const int countedByte = mByteOf[symbol];
      mByteOf[slot] = countedByte;
      mByteOf[symbol] = movedByte;
      mSymbolOf[countedByte] = slot;
      mSymbolOf[movedByte] = symbol;
    }
    ++mCount[slot];
    for (int s = 0; s < slot; ++s) ++mCumulative[s];
  }

 private:
  void rescale() {
    uint32_t sum = 0;
    for (int s = kEnd; s >= 0; --s) {
      // Rounding up keeps a count of 1 at 1, so no symbol loses its share.
      mCount[s] = (mCount[s] + 1) / 2;
      mCumulative[s] = sum;
      sum += mCount[s];
    }
  }

  std::array<int, 256> mSymbolOf{};
  std::array<int, kEnd + 1> mByteOf{};
  std::array<uint32_t, kEnd + 1> mCount{};
  std::array<uint32_t, kEnd + 1> mCumulative{};
};

// Bits are packed into bytes least significant bit first.
class cBitSink {
 public:
  explicit cBitSink(ByteVector& out) : mOut(out) {}

  void bitWithFollows(uint32_t bit) {
    put(bit);
    for (; mFollows > 0; --mFollows) put(bit ^ 1);
  }
  void follow() { ++mFollows; }
  void flush() {
    // Bits enter at the top, so a partial byte is shifted down: 3 bits move from places 5..7 to
    // 0..2.
    if (mFilled > 0) mOut.push_back(static_cast<uint8_t>(mByte >> (8 - mFilled)));
    mByte = 0;
    mFilled = 0;
  }

 private:
  void put(uint32_t bit) {
    mByte = (mByte >> 1) | (bit << 7);
    if (++mFilled == 8) {
      mOut.push_back(static_cast<uint8_t>(mByte));
      mByte = 0;
      mFilled = 0;
    }
  }

  ByteVector& mOut;
  uint32_t mByte = 0;
  int mFilled = 0;
  uint32_t mFollows = 0;
};

class cEncoder {
 public:
  explicit cEncoder(ByteVector& out) : mBits(out) {}

  void encode(int symbol) {
    const uint32_t range = mHigh - mLow + 1;
    // mHigh comes first because both lines need the old mLow. Byte 65 at the start takes counts
    // 191 to 192 of 257, giving 48705..48959.
    mHigh = mLow + range * mModel.upTo(symbol) / mModel.total() - 1;
    mLow = mLow + range * mModel.below(symbol) / mModel.total();
    for (;;) {
      if (mHigh < kHalf) {
        mBits.bitWithFollows(0);
      } else if (mLow >= kHalf) {
        mBits.bitWithFollows(1);
        mLow -= kHalf;
        mHigh -= kHalf;
      } else if (mLow >= kQuarter && mHigh < kThreeQuarters) {
        // The interval straddles the middle, so this bit is still open; it is owed and later
        // written as the opposite of the next settled bit.
        mBits.follow();
        mLow -= kQuarter;
        mHigh -= kQuarter;
      } else {
        break;
      }
      mLow = 2 * mLow;
      mHigh = 2 * mHigh + 1;
    }
  }

  void encodeByte(uint8_t byte) {
    const int symbol = mModel.symbolOf(byte);
    encode(symbol);
    mModel.count(symbol);
  }

  void finish() {
    encode(kEnd);
    // Two more bits pick a point inside the final range.
    mBits.follow();
    mBits.bitWithFollows(mLow < kQuarter ? 0 : 1);
    mBits.flush();
  }

 private:
  cModel mModel;
  cBitSink mBits;
  uint32_t mLow = 0;
  uint32_t mHigh = kTop;
};

}  // namespace

ByteVector arithmeticEncode(const uint8_t* data, size_t size) {
  ByteVector out;
  out.reserve(size / 2 + 16);
  cEncoder encoder(out);
  for (size_t i = 0; i < size; ++i) encoder.encodeByte(data[i]);
  encoder.finish();
  out.push_back(0);
  out.push_back(0);
  return out;
}
