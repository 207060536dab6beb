// The generator's adaptive arithmetic encoder: the counterpart of the client's game pack decoder, written
// apart from it so a mistake made on one side shows up against the other and against the golden vectors.
#pragma once

#include "byte_writer.h"

// Encodes data with the end symbol and two zero bytes of padding, so a decoder's 16-bit look-ahead stays
// inside the block.
ByteVector arithmeticEncode(const uint8_t* data, size_t size);
inline ByteVector arithmeticEncode(const ByteVector& data) {
  return arithmeticEncode(data.data(), data.size());
}
