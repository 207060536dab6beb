#include "core/arithmetic_decoder.h"

#include <emmintrin.h>
#include <x86intrin.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint32_t kTopValue = 0xFFFF;
constexpr uint32_t kHalf = 0x8000;
constexpr int kCodeBits = 16;
constexpr uint32_t kLanes = cArithmeticDecoder::kBlockLanes;
constexpr uint32_t kMaxTotal = cArithmeticDecoder::kMaxTotal;

// floor(n / total) for n = range * c, range <= 2^16 and c <= total < 2^14, is (n * kReciprocal[total]) >> 44:
// n * total stays below 2^44, so the reciprocal's error (under one unit) never reaches the next integer.
constexpr int kReciprocalShift = 44;
constexpr std::array<uint64_t, kMaxTotal + 1> reciprocals() {
  std::array<uint64_t, kMaxTotal + 1> table{};
  for (uint32_t total = 1; total <= kMaxTotal; ++total)
    table[total] = (uint64_t{1} << kReciprocalShift) / total + 1;
  return table;
}
constexpr std::array<uint64_t, kMaxTotal + 1> kReciprocal = reciprocals();

uint32_t scaled(uint32_t range, uint32_t count, uint64_t reciprocal) {
  return static_cast<uint32_t>((uint64_t{range} * count * reciprocal) >> kReciprocalShift);
}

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

// The bits of each of eight bytes in the other order.
uint64_t reversedBytesOf(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  word = ((word >> 1) & 0x5555555555555555u) | ((word & 0x5555555555555555u) << 1);
  word = ((word >> 2) & 0x3333333333333333u) | ((word & 0x3333333333333333u) << 2);
  return ((word >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((word & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

struct cStaged {
  const uint8_t* stageEnd;
  const uint8_t* input;
};

// Refills the stage: the bytes from read on that are still held move to its front, then the block's next
// bytes follow with their bits reversed, so that the coder reads them most significant bit first with one
// load; past the block's end the stage fills with zero bits. It is always full afterwards.
cStaged restage(uint8_t* stage, const uint8_t* read, const uint8_t* stageEnd, const uint8_t* input,
                const uint8_t* inputEnd) {
  const size_t kept = static_cast<size_t>(stageEnd - read);
  std::memmove(stage, read, kept);
  uint8_t* to = stage + kept;
  uint8_t* const end = stage + cArithmeticDecoder::kStageSize;
  const size_t taken = std::min(static_cast<size_t>(end - to), static_cast<size_t>(inputEnd - input));
  const uint8_t* const takenEnd = input + taken;
  for (; takenEnd - input >= 8; input += 8, to += 8) {
    const uint64_t word = reversedBytesOf(input);
    std::memcpy(to, &word, sizeof word);
  }
  while (input < takenEnd) *to++ = kReversed[*input++];
  std::memset(to, 0, static_cast<size_t>(end - to));
  return {end, input};
}

// The position of the highest set bit of a value that is not zero: one instruction, where 31 - clz is
// two more on the renormalization's chain.
uint32_t highestBit(uint32_t x) { return static_cast<uint32_t>(_bit_scan_reverse(static_cast<int>(x))); }

// kLaneMask + 23 - k: lanes above k set, for rows of up to 24 lanes and k up to 23.
alignas(16) constexpr std::array<int16_t, 48> kLaneMask = [] {
  std::array<int16_t, 48> mask{};
  for (int i = 24; i < 48; ++i) mask[i] = -1;
  return mask;
}();
__m128i lanesAbove(uint32_t k, uint32_t vector) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLaneMask.data() + 23 - k + 8 * vector));
}

// One bit for each lane of a and then b that is above x. The sums searched never fall from lane to lane, so
// the lanes above x are the last ones.
uint32_t aboveMask(__m128i a, __m128i b, __m128i x) {
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpgt_epi16(a, x), _mm_cmpgt_epi16(b, x))));
}
// The number of lanes not above x from such a mask, which has a set bit.
uint32_t lanesNotAbove(uint32_t mask) { return static_cast<uint32_t>(__builtin_ctz(mask)); }

}  // namespace

// The coder's registers and its input, kept in locals of decode: the byte stores of the output may alias
// any member, so members would go through memory on every symbol. The value register is the top 16 bits of
// the input window, so shifting input bits into it is shifting the window; the coder keeps high - value
// beside it, the one thing the search needs of the value, so that the next symbol's search need not wait
// for the window's shift.
class cArithmeticDecoder::cCoder {
 public:
  cCoder(const uint8_t* source, uint32_t sourceSize, uint8_t* stage)
      : mInput(source), mInputEnd(source + sourceSize), mStage(stage), mRead(stage), mStageEnd(stage) {
    refill();
    mAboveValue = kTopValue - static_cast<uint32_t>(mWindow >> (64 - kCodeBits));
  }

  uint32_t range() const { return mHigh - mLow + 1; }
  // The coder's cumulative count is c = ((value - low + 1) * total - 1) / range; this is total - c - 1, the
  // prefix sum that the symbol's passes, which is (high - value) * total / range, found through the range's
  // reciprocal. low <= value <= high holds for any input, so it is below the total.
  uint32_t prefixBound(uint32_t total) const {
    return static_cast<uint32_t>((uint64_t{mAboveValue * total} * mRangeReciprocal) >> kRangeShift);
  }

  // The new interval's width is known here, before the renormalization doubles it: its reciprocal is
  // divided out now, while the renormalization runs, so that no division waits on the next symbol.
  void narrow(uint32_t range, uint32_t cumAbove, uint32_t cumAt, uint64_t reciprocal) {
    const uint32_t above = scaled(range, cumAbove, reciprocal);
    const uint32_t at = scaled(range, cumAt, reciprocal);
    mHigh = mLow + above - 1;
    mLow = mLow + at;
    mAboveValue = mAboveValue + above - range;  // high moved down by range - above
    mQuotient = (uint64_t{1} << kRangeShift) / (above - at);
  }

  // Shifts out of the code registers what the last symbol settled, all bits at once. Equal leading bits
  // of low and high are settled bits (the one-bit rules "high below half" and "low from half on" applied
  // in a run); then, while low starts 01 and high 10, the rule that takes a quarter off each keeps the top
  // bit and drops the one below it. Neither rule can follow the second, so one pass of each is the whole
  // loop, and the second's run is the run of bits below the first unequal one where low has a 1 and high
  // a 0, ended at the latest by the bits that the first rule shifts in.
  void renormalize() {
    // For low == high every bit is settled: 16 shifts, and no bits below to look at.
    const uint32_t firstUnequal = highestBit(2 * (mLow ^ mHigh) + 1);  // its position + 1, or 0
    // The bits that end the run, where low has no 1 over a 0 of high, two places up; the lowest two stand
    // for the bits the settling shifts in. The highest of them below the first unequal bit, at position k,
    // makes the shift 16 - k (16 when low == high leaves only the lowest).
    const uint32_t enders = ((~mLow | mHigh) << 2) | 3u;
    const uint32_t shift = 16 - highestBit(enders & ((2u << firstUnequal) - 1));
    mLow = (mLow << shift) & (kHalf - 1);
    mHigh = kHalf | ((((mHigh + 1) << shift) - 1) & (kHalf - 1));
    // Each shift doubles high - value and adds 1 - the bit shifted into the value: the window's next bits.
    // The rule of the quarters changes the value's top bit, which is never read again, so the window
    // only shifts.
    const uint64_t shiftedIn = ((mWindow << kCodeBits) >> 1) >> (63 - shift);
    mAboveValue = static_cast<uint32_t>((((mAboveValue + 1) << shift) - 1) - shiftedIn);
    mWindow <<= shift;
    mBitCount -= shift;
    // Every shift doubles the width: floor(2^46 / (w << k)) = floor(2^46 / w) >> k.
    mRangeReciprocal = (mQuotient >> shift) + 1;
  }

  // Tops the window up to at least 56 bits: the value and 40 more, where a symbol takes at most 16 (each
  // bit shifted out doubles the interval, which is at least 1 wide and at most 2^16).
  void refill() {
    if (mStageEnd - mRead < 8) [[unlikely]] {
      const cStaged staged = restage(mStage, mRead, mStageEnd, mInput, mInputEnd);
      mRead = mStage;
      mStageEnd = staged.stageEnd;
      mInput = staged.input;
    }
    // Whole bytes below the held bits; the bits of a byte read partly are read again, as the same bits.
    uint64_t word;
    std::memcpy(&word, mRead, sizeof word);
    mWindow |= __builtin_bswap64(word) >> mBitCount;
    mRead += (63 - mBitCount) >> 3;
    mBitCount |= 56;
  }

 private:
  // floor(n / range) for n < 2^30 and 2^14 < range <= 2^16 is (n * (floor(2^46 / range) + 1)) >> 46:
  // n * range stays below 2^46, so the reciprocal's error (under one unit) never reaches the next integer,
  // and the reciprocal, below 2^32, keeps the product inside 64 bits.
  static constexpr int kRangeShift = 46;

  uint32_t mLow = 0;
  uint32_t mHigh = kTopValue;
  uint32_t mAboveValue = 0;  // high - value
  const uint8_t* mInput;     // the block's next byte not yet staged
  const uint8_t* mInputEnd;
  uint8_t* mStage;
  const uint8_t* mRead;  // the next staged byte not yet in the window
  const uint8_t* mStageEnd;
  uint64_t mWindow = 0;  // the value (its top bit stale once a quarter is taken off), then the input bits
  uint32_t mBitCount = 0;
  uint64_t mQuotient = 0;  // floor(2^46 / the interval's width) as narrowed, before renormalizing
  uint64_t mRangeReciprocal = (uint64_t{1} << kRangeShift) / (kTopValue + 1) + 1;
};

void cArithmeticDecoder::startModel() {
  for (int i = 0; i < kTableSize; ++i) {
    mIndexToChar[i] = static_cast<uint8_t>(i - 1);
    mCount[i] = i >= 1 && i <= kEndSymbol ? 1 : 0;
  }
  rebuildSums();
}

void cArithmeticDecoder::rebuildSums() {
  uint32_t sum = 0;
  for (int block = 0; block < kBlockCount; ++block) {
    mBlockStart[block] = static_cast<int16_t>(sum);
    uint32_t inBlock = 0;
    for (uint32_t lane = 0; lane < kLanes; ++lane) {
      mLaneStart[block * kLanes + lane] = static_cast<int16_t>(inBlock);
      inBlock += mCount[block * kLanes + lane];
    }
    sum += inBlock;
  }
  // Past the last block the starts hold the total, which no symbol's prefix sum exceeds.
  for (int block = kBlockCount; block < 24; ++block) mBlockStart[block] = static_cast<int16_t>(sum);
  mTotal = sum;

  mHighestCount = mCount[1];
  int index = 1;
  for (uint32_t count = mHighestCount; count >= 1; --count) {
    while (mCount[index] > count) ++index;
    mRunStart[count] = static_cast<uint16_t>(index);
  }
}

void cArithmeticDecoder::halveCounts() {
  for (int i = 0; i < kTableSize; ++i) mCount[i] = static_cast<uint16_t>((mCount[i] + 1) / 2);
  rebuildSums();
}

// The symbol whose prefix sum of counts is the first to pass bound (bound < the total), and the counts of
// the symbols before it.
inline uint32_t cArithmeticDecoder::findSymbol(uint32_t bound, uint32_t& countsBefore) const {
  const __m128i limit = _mm_set1_epi16(static_cast<int16_t>(bound));
  // The block's number + 1, which the mask gives without a step (the tables are indexed from it).
  uint32_t nextBlock = 1;
  __m128i start = _mm_setzero_si128();
  if (bound >= static_cast<uint32_t>(mBlockStart[1])) {
    const auto* starts = reinterpret_cast<const __m128i*>(mBlockStart);
    // Lane 17 and on hold the total, above the bound, so the third vector's mask can be doubled.
    const __m128i above0 = _mm_cmpgt_epi16(starts[0], limit);
    const __m128i above1 = _mm_cmpgt_epi16(starts[1], limit);
    const __m128i above2 = _mm_cmpgt_epi16(starts[2], limit);
    nextBlock =
        lanesNotAbove(static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(above0, above1))) |
                      static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(above2, above2))) << 16);
    // The block's start is the greatest start not above the bound (the starts never fall), found in every
    // lane at once while the block's number goes through the mask and its lanes are loaded.
    start = _mm_max_epi16(_mm_andnot_si128(above0, starts[0]), _mm_andnot_si128(above1, starts[1]));
    start = _mm_max_epi16(start, _mm_andnot_si128(above2, starts[2]));
    start = _mm_max_epi16(start, _mm_shuffle_epi32(start, _MM_SHUFFLE(1, 0, 3, 2)));
    start = _mm_max_epi16(start, _mm_shuffle_epi32(start, _MM_SHUFFLE(2, 3, 0, 1)));
    start = _mm_max_epi16(start, _mm_shufflelo_epi16(_mm_shufflehi_epi16(start, _MM_SHUFFLE(2, 3, 0, 1)),
                                                     _MM_SHUFFLE(2, 3, 0, 1)));
  }

  // The block's last index may be the symbol: a bit past its lanes stands for the next block.
  const int16_t* const blockLanes = mLaneStart + nextBlock * kLanes - kLanes;
  const auto* lanes = reinterpret_cast<const __m128i*>(blockLanes);
  const __m128i residual = _mm_sub_epi16(limit, start);
  const uint32_t lane = lanesNotAbove(aboveMask(lanes[0], lanes[1], residual) | 1u << kLanes) - 1;
  const uint32_t symbol = nextBlock * kLanes - kLanes + lane;
  countsBefore = static_cast<uint32_t>(mBlockStart[nextBlock - 1]) + static_cast<uint32_t>(blockLanes[lane]);
  return symbol;
}

// The symbol moves to the front of the run of symbols with its count, and that index is counted once more.
[[gnu::always_inline]] inline void cArithmeticDecoder::countSymbol(uint32_t symbol) {
  if (mTotal == kMaxTotal) [[unlikely]]
    halveCounts();
  const uint32_t count = mCount[symbol];
  const uint32_t first = mRunStart[count];
  mRunStart[count] = static_cast<uint16_t>(first + 1);
  // A new highest count: its run starts right after index 0.
  const bool highest = count == mHighestCount;
  mRunStart[count + 1] = highest ? 1 : mRunStart[count + 1];
  mHighestCount += highest;

  const uint8_t charAtFirst = mIndexToChar[first];
  mIndexToChar[first] = mIndexToChar[symbol];
  mIndexToChar[symbol] = charAtFirst;
  mCount[first] = static_cast<uint16_t>(count + 1);
  mTotal += 1;

  // Subtracting a mask of -1 lanes adds one to each.
  const uint32_t block = first / kLanes;
  const uint32_t lane = first % kLanes;
  auto* lanes = reinterpret_cast<__m128i*>(mLaneStart + block * kLanes);
  lanes[0] = _mm_sub_epi16(lanes[0], lanesAbove(lane, 0));
  lanes[1] = _mm_sub_epi16(lanes[1], lanesAbove(lane, 1));
  auto* starts = reinterpret_cast<__m128i*>(mBlockStart);
  starts[0] = _mm_sub_epi16(starts[0], lanesAbove(block, 0));
  starts[1] = _mm_sub_epi16(starts[1], lanesAbove(block, 1));
  starts[2] = _mm_sub_epi16(starts[2], lanesAbove(block, 2));
}

uint32_t cArithmeticDecoder::decode(const uint8_t* source, uint32_t sourceSize, uint8_t* destination,
                                    uint32_t length) {
  startModel();
  cCoder coder(source, sourceSize, mStage);
  uint8_t* out = destination;
  uint8_t* const outEnd = destination + length;
  for (;;) {
    coder.refill();
    const uint32_t total = mTotal;
    const uint32_t range = coder.range();
    uint32_t countsBefore = 0;
    const uint32_t symbol = findSymbol(coder.prefixBound(total), countsBefore);
    const uint32_t cumAbove = total - countsBefore;  // the cumulative count of symbol - 1
    coder.narrow(range, cumAbove, cumAbove - mCount[symbol], kReciprocal[total]);
    coder.renormalize();
    if (symbol == kEndSymbol || out == outEnd) break;
    *out++ = mIndexToChar[symbol];
    countSymbol(symbol);
  }
  return length;
}
