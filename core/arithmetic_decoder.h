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

  // The model's symbol indices: 1 to 256 stand for the byte values, in falling order of their counts, and
  // the end symbol comes last. Index 0 has no symbol and a count of 0.
  static constexpr int kEndSymbol = 257;
  // The counts are held in blocks of this many indices; the blocks, their last one padded with indices of
  // count 0, make up the table.
  static constexpr int kBlockLanes = 16;
  static constexpr int kBlockCount = (kEndSymbol + kBlockLanes) / kBlockLanes;
  static constexpr int kTableSize = kBlockCount * kBlockLanes;
  // The total of all counts never passes this, so any count or sum of counts fits a signed 16-bit lane.
  static constexpr int kMaxTotal = 0x3FFF;
  // The input is read through a stage of this many bytes, its bits reversed in advance.
  static constexpr int kStageSize = 4096;

 private:
  class cCoder;

  void startModel();
  void rebuildSums();
  void halveCounts();
  uint32_t findSymbol(uint32_t bound, uint32_t& countsBefore) const;
  void countSymbol(uint32_t symbol);

  // The model keeps the symbols sorted by falling count and finds a symbol from its prefix sum of counts
  // (the cumulative count of the coder is the total minus it). The sums are kept in two levels, so finding
  // and counting a symbol are a few fixed vector steps: mBlockStart holds the counts of all blocks before
  // each block, mLaneStart the counts before each index inside its block.
  alignas(16) int16_t mLaneStart[kTableSize];
  alignas(16) int16_t mBlockStart[24];  // for blocks 0..16, then the total in every further lane
  alignas(16) uint16_t mCount[kTableSize];
  uint8_t mIndexToChar[kTableSize];
  // For every count c up to mHighestCount, 1 + the number of symbols counted more often: the first index
  // of the run of symbols with count c.
  uint16_t mRunStart[kMaxTotal + 1];
  uint8_t mStage[kStageSize];
  uint32_t mHighestCount = 0;
  uint32_t mTotal = 0;
};

extern cArithmeticDecoder kArithmeticDecoder;
