#include "core/arithmetic_decoder.h"

namespace {
constexpr uint32_t kTopValue = 0xFFFF;
constexpr uint32_t kFirstQuarter = 0x4000;
constexpr uint32_t kHalf = 0x8000;
constexpr uint32_t kThirdQuarter = 0xC000;
constexpr uint32_t kMaxFrequency = 0x3FFF;
constexpr int kCodeBits = 16;
}  // namespace

void cArithmeticDecoder::startModel() {
  for (int i = 0; i < kSymbolCount; ++i) {
    mCharToIndex[i] = static_cast<uint16_t>(i + 1);
    mIndexToChar[i + 1] = static_cast<uint8_t>(i);
  }
  mIndexToChar[0] = 0;
  mIndexToChar[kEndSymbol] = 0;
  for (int i = 0; i <= kEndSymbol; ++i) {
    mFreq[i] = 1;
    mCumFreq[i] = static_cast<uint32_t>(kEndSymbol - i);
  }
  mFreq[0] = 0;
}

uint32_t cArithmeticDecoder::inputBit() {
  if (mBitsLeft == 0) {
    // Past the block's end the stream continues with zero bits: a well-ended stream never depends on them.
    mInputByte = mInput < mInputEnd ? *mInput++ : 0;
    mBitsLeft = 8;
  }
  const uint32_t bit = mInputByte & 1;
  mInputByte >>= 1;
  --mBitsLeft;
  return bit;
}

int cArithmeticDecoder::decodeSymbol() {
  // low <= value <= high holds for any input, so cum < mCumFreq[0] and the search ends at a real symbol.
  const uint32_t range = mHigh - mLow + 1;
  const uint32_t cum = ((mValue - mLow + 1) * mCumFreq[0] - 1) / range;
  int symbol = 1;
  while (mCumFreq[symbol] > cum) ++symbol;
  mHigh = mLow + (range * mCumFreq[symbol - 1]) / mCumFreq[0] - 1;
  mLow = mLow + (range * mCumFreq[symbol]) / mCumFreq[0];
  for (;;) {
    if (mHigh < kHalf) {
      // nothing to subtract
    } else if (mLow >= kHalf) {
      mValue -= kHalf;
      mLow -= kHalf;
      mHigh -= kHalf;
    } else if (mLow >= kFirstQuarter && mHigh < kThirdQuarter) {
      mValue -= kFirstQuarter;
      mLow -= kFirstQuarter;
      mHigh -= kFirstQuarter;
    } else {
      break;
    }
    mLow = 2 * mLow;
    mHigh = 2 * mHigh + 1;
    mValue = 2 * mValue + inputBit();
  }
  return symbol;
}

void cArithmeticDecoder::updateModel(int symbol) {
  if (mCumFreq[0] == kMaxFrequency) {
    uint32_t cum = 0;
    for (int i = kEndSymbol; i >= 0; --i) {
      mFreq[i] = (mFreq[i] + 1) / 2;
      mCumFreq[i] = cum;
      cum += mFreq[i];
    }
  }
  int i = symbol;
  while (mFreq[i] == mFreq[i - 1]) --i;
  if (i < symbol) {
    const uint8_t charAtI = mIndexToChar[i];
    const uint8_t charAtSymbol = mIndexToChar[symbol];
    mIndexToChar[i] = charAtSymbol;
    mIndexToChar[symbol] = charAtI;
    mCharToIndex[charAtI] = static_cast<uint16_t>(symbol);
    mCharToIndex[charAtSymbol] = static_cast<uint16_t>(i);
  }
  mFreq[i] += 1;
  while (i > 0) {
    --i;
    mCumFreq[i] += 1;
  }
}

uint32_t cArithmeticDecoder::decode(const uint8_t* source, uint32_t sourceSize, uint8_t* destination,
                                    uint32_t length) {
  startModel();
  mInput = source;
  mInputEnd = source + sourceSize;
  mInputByte = 0;
  mBitsLeft = 0;
  mValue = 0;
  for (int i = 0; i < kCodeBits; ++i) mValue = 2 * mValue + inputBit();
  mLow = 0;
  mHigh = kTopValue;

  for (uint32_t i = 0;; ++i) {
    const int symbol = decodeSymbol();
    if (symbol == kEndSymbol || i == length) break;
    destination[i] = mIndexToChar[symbol];
    updateModel(symbol);
  }
  return length;
}
