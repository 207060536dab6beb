// Game pack (".adf") writer: a 24-byte header, a table of 32-byte entries and the entries' blocks back to
// back in table order. The compression kind is one per file: zlib or the adaptive arithmetic coding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "byte_writer.h"

enum class PackCompression { kStored, kZlib, kArithmetic };

// The header's compression kinds: 0xFF zlib, anything else the arithmetic coding.
inline constexpr uint32_t kPackKindZlib = 0xFF;
inline constexpr uint32_t kPackKindArithmetic = 1;

struct cPackEntrySource {
  uint32_t tag = 0;       // packTag("vert")
  uint32_t objectId = 0;  // the word after the tag, read by the chunk readers
  ByteVector data;        // unpacked bytes
  bool compress = true;   // store this entry compressed when the pack compresses
  uint32_t param1 = 0;    // the words at offsets 20 and 28, passed through to the chunk readers
  uint32_t param2 = 0;
};

// A four-character tag as the little-endian word whose bytes in file order spell it ('vert' = 0x74726576).
uint32_t packTag(std::string_view text);
// The tag's four characters, each one that is not a letter or digit as '_' (safe in file names).
std::string tagText(uint32_t tag);

// Why the client's pack reader refuses an entry stored with these sizes, and stops reading its pack there;
// empty when it loads the entry.
std::string readerRefusal(uint32_t blockSize, uint32_t realSize, bool compressed);

// The pack is written as asked, also with entries the client will refuse; refusals, when given, receives a
// line for each of those ("entry 2 (vert): ...").
ByteVector writeGamePack(const std::vector<cPackEntrySource>& entries, PackCompression compression,
                         std::vector<std::string>* refusals = nullptr);
