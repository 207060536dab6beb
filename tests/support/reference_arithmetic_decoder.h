// The game pack blocks' adaptive arithmetic decoder as the algorithm is written down, one input bit and one
// table entry at a time: the oracle for the client's decoder, which searches blocks of counts with vector
// compares and shifts settled bits in bulk. Same interface as cArithmeticDecoder::decode.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes a block whose symbols 1 to 256 stand for bytes and whose symbol 257 ends it. decode
// resets the coder's state, then alternates between decodeSymbol, which narrows low..high around
// value and shifts bits in, and update, which counts the symbol so that frequent ones move to
// lower indexes.
class cReferenceArithmeticDecoder {
 public:
  uint32_t decode(const uint8_t* source, uint32_t sourceSize, uint8_t* destination, uint32_t length) {
    for (int i = 0; i < 256; ++i) indexToChar[i + 1] = i;
    for (int i = 0; i <= 257; ++i) {
      freq[i] = 1;
      cumFreq[i] = 257 - i;
    }
    // This zero never equals a real count, which is at least 1, so update's backward search stops
    // at index 1.
    freq[0] = 0;
    input = source;
    inputSize = sourceSize;
    position = 0;
    bitsLeft = 0;
    value = 0;
    for (int i = 0; i < 16; ++i) value = 2 * value + bit();
    low = 0;
    high = 0xFFFF;
    for (uint32_t i = 0;; ++i) {
      const int symbol = decodeSymbol();
      if (symbol == 257 || i == length) break;
      destination[i] = static_cast<uint8_t>(indexToChar[symbol]);
      update(symbol);
    }
    return length;
  }

 private:
  uint32_t bit() {
    if (bitsLeft == 0) {
      byte = position < inputSize ? input[position++] : 0;
      bitsLeft = 8;
    }
    const uint32_t b = byte & 1;
    byte >>= 1;
    --bitsLeft;
    return b;
  }
  int decodeSymbol() {
    const uint32_t range = high - low + 1;
    // With fresh counts and value 0 this is (1 * 257 - 1) / 65536 = 0, which picks symbol 257, the
    // end.
    const uint32_t cum = ((value - low + 1) * cumFreq[0] - 1) / range;
    int symbol = 1;
    while (cumFreq[symbol] > cum) ++symbol;
    // high comes first because both bounds are taken from the old low.
    high = low + (range * cumFreq[symbol - 1]) / cumFreq[0] - 1;
    low = low + (range * cumFreq[symbol]) / cumFreq[0];
    for (;;) {
      if (high < 0x8000) {
      } else if (low >= 0x8000) {
        value -= 0x8000, low -= 0x8000, high -= 0x8000;
      } else if (low >= 0x4000 && high < 0xC000) {
        value -= 0x4000, low -= 0x4000, high -= 0x4000;
      } else {
        break;
      }
      low = 2 * low;
      high = 2 * high + 1;
      value = 2 * value + bit();
    }
    return symbol;
  }
  void update(int symbol) {
    if (cumFreq[0] == 0x3FFF) {
      uint32_t cum = 0;
      for (int i = 257; i >= 0; --i) {
        // Rounding up keeps a count of 1 at 1, so no symbol loses its range.
        freq[i] = (freq[i] + 1) / 2;
        cumFreq[i] = cum;
        cum += freq[i];
      }
    }
    // The first symbol with an equal count takes the increment, so counts stay in descending
    // order.
    int i = symbol;
    while (freq[i] == freq[i - 1]) --i;
    if (i < symbol) {
      const int a = indexToChar[i];
      indexToChar[i] = indexToChar[symbol];
      indexToChar[symbol] = a;
    }
    freq[i] += 1;
    while (i > 0) cumFreq[--i] += 1;
  }

  int indexToChar[258];
  uint32_t freq[258];
  uint32_t cumFreq[258];
  uint32_t low, high, value;
  const uint8_t* input;
  size_t inputSize;
  size_t position;
  uint32_t byte;
  int bitsLeft;
};
