/*
 * Builds a game pack in memory: a 24-byte header, a 32-byte record for each entry, then the data
 * blocks in the same order. writeGamePack compresses first, fills the records from the resulting
 * sizes and asks readerRefusal about each entry. The tag helpers convert between four characters
 * and the stored number.
 */
#include "game_pack_writer.h"

#include <zlib.h>

#include <stdexcept>

#include "arithmetic_encoder.h"
#include "core/pack_file.h"

namespace {

constexpr uint32_t kPackMagic = 0x46444147;  // "GADF" in file order
constexpr uint32_t kPackVersion = 1;

ByteVector zlibCompress(const ByteVector& data) {
  // compressBound gives the worst case for the buffer; compress2 then sets size to the bytes
  // really used.
  uLongf size = compressBound(data.size());
  ByteVector out(size);
  if (compress2(out.data(), &size, data.data(), data.size(), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  out.resize(size);
  return out;
}

}  // namespace

std::string tagText(uint32_t tag) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(tag >> (8 * i));
    // Other bytes become an underscore, so packTag gets the same tag back only when all four are
    // letters or digits.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    text += plain ? c : '_';
  }
  return text;
}

uint32_t packTag(std::string_view text) {
  if (text.size() != 4) throw std::runtime_error("a pack tag has four characters: " + std::string(text));
  uint32_t tag = 0;
  // Going from the last character down leaves the first in the lowest byte, which putU32 writes
  // first: GADF gives 0x46444147.
  for (int i = 3; i >= 0; --i) tag = (tag << 8) | static_cast<uint8_t>(text[i]);
  return tag;
}

std::string readerRefusal(uint32_t blockSize, uint32_t realSize, bool compressed) {
  switch (packEntryLimit(blockSize, realSize, compressed)) {
    case ePackEntryLimit::kBlockTooLarge:
      return "a block of " + std::to_string(blockSize) + " bytes; the client reads blocks of at most " +
             std::to_string(kPackReadBufferSize - 1) + " bytes and stops reading the pack there";
    case ePackEntryLimit::kUnpackedTooLarge:
      return std::to_string(realSize) + " bytes unpacked; the client unpacks at most " +
             std::to_string(kPackInflateBufferSize - kPackInflateMargin - 1) +
             " bytes an entry and stops reading the pack there";
    case ePackEntryLimit::kFits: break;
  }
  return {};
}

ByteVector writeGamePack(const std::vector<cPackEntrySource>& entries, PackCompression compression,
                         std::vector<std::string>* refusals) {
  // The blocks are made before anything is written because the records in front of them hold their
  // sizes.
  std::vector<ByteVector> blocks;
  blocks.reserve(entries.size());
  for (const auto& entry : entries) {
    const bool compressed = entry.compress && compression != PackCompression::kStored;
    if (!compressed)
      blocks.push_back(entry.data);
    else if (compression == PackCompression::kZlib)
      blocks.push_back(zlibCompress(entry.data));
    else
      blocks.push_back(arithmeticEncode(entry.data));
  }

  ByteVector out;
  putU32(out, kPackMagic);
  putU32(out, static_cast<uint32_t>(entries.size()));
  putU32(out, kPackVersion);
  // A kStored pack is also marked as arithmetic, but its entries all carry a compressed flag of 0.
  putU32(out, compression == PackCompression::kZlib ? kPackKindZlib : kPackKindArithmetic);
  putU32(out, 0);
  putU32(out, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    // This must stay the same test as in the loop above, or the flag would not describe the block.
    const bool compressed = entry.compress && compression != PackCompression::kStored;
    putU32(out, entry.tag);
    putU32(out, entry.objectId);
    putU32(out, static_cast<uint32_t>(blocks[i].size()));
    putU32(out, static_cast<uint32_t>(entry.data.size()));
    putU32(out, compressed ? 1 : 0);
    putU32(out, entry.param1);
    putU32(out, 0);
    putU32(out, entry.param2);
    const std::string refusal = readerRefusal(static_cast<uint32_t>(blocks[i].size()),
                                              static_cast<uint32_t>(entry.data.size()), compressed);
    // Refusals are only reported: the entry is written anyway, and with a null pointer the message
    // is dropped.
    if (refusals != nullptr && !refusal.empty())
      refusals->push_back("entry " + std::to_string(i) + " (" + tagText(entry.tag) + "): " + refusal);
  }
  // The records hold no block position, so the blocks must keep the order of the entries. With two
  // entries the first block starts at 24 + 2 * 32 = 88.
  for (const auto& block : blocks) putBytes(out, block.data(), block.size());
  return out;
}
