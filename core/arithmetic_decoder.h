// The adaptive arithmetic decoder of game pack blocks: Witten, Neal and Cleary's coder with 16-bit code
// values and an order-0 model of 256 byte symbols plus an end symbol, rebuilt for every block.
#pragma once

#include <cstdint>

class cArithmeticDecoder {
 public:
  // Decodes up to length bytes of the block source[0, sourceSize) into destination and returns length, also
  // when the end symbol comes earlier (the rest of destination is then left as it was). Input past the end
  // of the block reads as zero bits.
  uint32_t decode(const uint8_t* source, uint32_t sourceSize, uint8_t* destination, uint32_t length);

 private:
  static constexpr int kSymbolCount = 256;
  static constexpr int kEndSymbol = kSymbolCount + 1;
  static constexpr int kTableSize = kSymbolCount + 2;

  void startModel();
  void rebuildSums();
  int decodeSymbol();
  void renormalize();
  void updateModel(int symbol);
  uint32_t inputBits(int count);

  // The model keeps symbols sorted by falling count (index 1 the most frequent). The cumulative count of a
  // symbol, the sum of the counts of every symbol after it, is read from a binary indexed tree over the
  // counts, so finding and counting a symbol cost O(log n) rather than a scan of the table.
  uint16_t mCharToIndex[kSymbolCount];
  uint8_t mIndexToChar[kTableSize];
  uint32_t mFreq[kTableSize];
  uint32_t mSums[kTableSize];  // binary indexed tree of mFreq[1..kEndSymbol]
  uint32_t mTotal = 0;         // the sum of all counts

  uint32_t mLow = 0;
  uint32_t mHigh = 0;
  uint32_t mValue = 0;

  const uint8_t* mInput = nullptr;
  const uint8_t* mInputEnd = nullptr;
  uint64_t mBits = 0;  // input bits not yet taken, the next one at the top
  int mBitCount = 0;
};

extern cArithmeticDecoder kArithmeticDecoder;
