// The adaptive arithmetic decoder of game pack blocks: Witten, Neal and Cleary's coder with 16-bit code values
// and an order-0 model of 256 byte symbols plus an end symbol, rebuilt for every block.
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
  int decodeSymbol();
  void updateModel(int symbol);
  uint32_t inputBit();

  uint16_t mCharToIndex[kSymbolCount];
  uint8_t mIndexToChar[kTableSize];
  uint32_t mFreq[kTableSize];
  uint32_t mCumFreq[kTableSize];

  uint32_t mLow = 0;
  uint32_t mHigh = 0;
  uint32_t mValue = 0;

  const uint8_t* mInput = nullptr;
  const uint8_t* mInputEnd = nullptr;
  uint32_t mInputByte = 0;
  int mBitsLeft = 0;
};

extern cArithmeticDecoder kArithmeticDecoder;
