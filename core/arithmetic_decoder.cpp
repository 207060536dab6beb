#include "core/arithmetic_decoder.h"

#include <array>
#include <bit>

namespace {
constexpr uint32_t kTopValue = 0xFFFF;
constexpr uint32_t kHalf = 0x8000;
constexpr uint32_t kMaxFrequency = 0x3FFF;
constexpr int kCodeBits = 16;
constexpr int kHighestTreeStep = 256;  // the largest power of two not above the symbol count

constexpr std::array<uint8_t, 256> reversedBytes() {
  std::array<uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    int reversed = 0;
    for (int bit = 0; bit < 8; ++bit) reversed |= ((byte >> bit) & 1) << (7 - bit);
    table[byte] = static_cast<uint8_t>(reversed);
  }
  return table;
}
constexpr std::array<uint8_t, 256> kReversed = reversedBytes();
}  // namespace

void cArithmeticDecoder::startModel() {
  for (int i = 0; i < kSymbolCount; ++i) {
    mCharToIndex[i] = static_cast<uint16_t>(i + 1);
    mIndexToChar[i + 1] = static_cast<uint8_t>(i);
  }
  mIndexToChar[0] = 0;
  mIndexToChar[kEndSymbol] = 0;
  for (int i = 1; i <= kEndSymbol; ++i) mFreq[i] = 1;
  mFreq[0] = 0;
  rebuildSums();
}

void cArithmeticDecoder::rebuildSums() {
  mTotal = 0;
  mSums[0] = 0;
  for (int i = 1; i <= kEndSymbol; ++i) {
    mSums[i] = mFreq[i];
    mTotal += mFreq[i];
  }
  for (int i = 1; i <= kEndSymbol; ++i) {
    const int parent = i + (i & -i);
    if (parent <= kEndSymbol) mSums[parent] += mSums[i];
  }
}

// Bits are taken from each source byte least significant first; the accumulator holds them in reading order
// from its top bit down, so n bits come out as one number with the first bit most significant.
uint32_t cArithmeticDecoder::inputBits(int count) {
  if (mBitCount < count) {
    while (mBitCount <= 56) {
      // Past the block's end the stream continues with zero bits: a well-ended stream never depends on them.
      const uint64_t byte = mInput < mInputEnd ? kReversed[*mInput++] : 0;
      mBits |= byte << (56 - mBitCount);
      mBitCount += 8;
    }
  }
  if (count == 0) return 0;
  const uint32_t bits = static_cast<uint32_t>(mBits >> (64 - count));
  mBits <<= count;
  mBitCount -= count;
  return bits;
}

int cArithmeticDecoder::decodeSymbol() {
  // low <= value <= high holds for any input, so cum < mTotal and the search ends at a real symbol.
  const uint32_t range = mHigh - mLow + 1;
  const uint32_t cum = ((mValue - mLow + 1) * mTotal - 1) / range;

  // The symbol is the first from 1 upward whose cumulative count (the counts after it) is at most cum, that
  // is the first whose prefix sum of counts reaches mTotal - cum. Descend the tree to the last index below.
  int below = 0;
  uint32_t remaining = mTotal - cum;
  for (int step = kHighestTreeStep; step > 0; step >>= 1) {
    // Branch-free: the branch would be taken at random for data of many symbols.
    const int next = below + step;
    const uint32_t sum = next <= kEndSymbol ? mSums[next] : ~0u;
    const bool take = sum < remaining;
    below = take ? next : below;
    remaining -= take ? sum : 0;
  }
  const int symbol = below + 1;
  const uint32_t prefixBelow = mTotal - cum - remaining;  // counts of the symbols before this one
  const uint32_t cumAbove = mTotal - prefixBelow;         // the cumulative count of symbol - 1
  const uint32_t cumAt = cumAbove - mFreq[symbol];        // the cumulative count of symbol

  mHigh = mLow + (range * cumAbove) / mTotal - 1;
  mLow = mLow + (range * cumAt) / mTotal;
  renormalize();
  return symbol;
}

// Shifts out of the code registers what the last symbol settled, several bits at a time. Equal leading bits
// of low and high are settled bits (the one-bit rules "high below half" and "low from half on" applied in a
// run); then, while low starts 01 and high 10, the rule that takes a quarter off each keeps the top bit and
// drops the one below it. Neither rule can follow the second, so one pass of each is the whole loop.
void cArithmeticDecoder::renormalize() {
  const int settled = std::countl_zero(static_cast<uint16_t>(mLow ^ mHigh));
  if (settled > 0) {
    const uint32_t mask = (1u << settled) - 1;
    mLow = (mLow << settled) & kTopValue;
    mHigh = ((mHigh << settled) | mask) & kTopValue;
    mValue = ((mValue << settled) | inputBits(settled)) & kTopValue;
  }
  // Leading positions below the top bit where low has a 1 and high a 0.
  const uint32_t straddle = (mLow & ~mHigh) << 1;
  const int pending = std::countl_one(static_cast<uint16_t>(straddle));
  if (pending > 0) {
    const uint32_t mask = (1u << pending) - 1;
    mLow = (mLow & kHalf) | ((mLow << pending) & (kHalf - 1));
    mHigh = (mHigh & kHalf) | ((mHigh << pending) & (kHalf - 1)) | mask;
    mValue = (mValue & kHalf) | ((mValue << pending) & (kHalf - 1)) | inputBits(pending);
  }
}

void cArithmeticDecoder::updateModel(int symbol) {
  if (mTotal == kMaxFrequency) {
    for (int i = 0; i <= kEndSymbol; ++i) mFreq[i] = (mFreq[i] + 1) / 2;
    rebuildSums();
  }
  // The symbol moves to the front of the run of symbols with its count. Counts never rise with the index
  // from 1 on, so the run's first index is found by binary search.
  const uint32_t count = mFreq[symbol];
  int i = 1;
  for (int last = symbol; i < last;) {
    const int middle = (i + last) / 2;
    const bool after = mFreq[middle] > count;
    i = after ? middle + 1 : i;
    last = after ? last : middle;
  }
  if (i < symbol) {
    const uint8_t charAtI = mIndexToChar[i];
    const uint8_t charAtSymbol = mIndexToChar[symbol];
    mIndexToChar[i] = charAtSymbol;
    mIndexToChar[symbol] = charAtI;
    mCharToIndex[charAtI] = static_cast<uint16_t>(symbol);
    mCharToIndex[charAtSymbol] = static_cast<uint16_t>(i);
  }
  mFreq[i] += 1;
  mTotal += 1;
  for (int node = i; node <= kEndSymbol; node += node & -node) mSums[node] += 1;
}

uint32_t cArithmeticDecoder::decode(const uint8_t* source, uint32_t sourceSize, uint8_t* destination,
                                    uint32_t length) {
  startModel();
  mInput = source;
  mInputEnd = source + sourceSize;
  mBits = 0;
  mBitCount = 0;
  mValue = inputBits(kCodeBits);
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
