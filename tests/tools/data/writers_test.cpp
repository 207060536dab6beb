// The writers' byte layouts, checked field by field rather than through the client's readers, so that a
// mistake the writer and a reader share cannot pass.
#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

#include "archive_writer.h"
#include "arithmetic_encoder.h"
#include "game_pack_writer.h"
#include "scrambler.h"
#include "xml_writer.h"

namespace {

ByteVector bytesOf(const std::string& s) { return ByteVector(s.begin(), s.end()); }
// Reads four bytes, lowest first. The top byte is widened to uint32_t before its shift, because a
// byte promotes to int and 0x80 << 24 would not fit one. The caller must keep at + 3 inside the
// vector.
uint32_t u32At(const ByteVector& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint32_t u16At(const ByteVector& b, size_t at) { return b[at] | b[at + 1] << 8; }
// Takes the whole fixed field first and then cuts it at the first NUL, so the read stays within
// the field; a field without a NUL comes back at full length.
std::string textAt(const ByteVector& b, size_t at, size_t field) {
  std::string text(reinterpret_cast<const char*>(&b[at]), field);
  return text.substr(0, text.find('\0'));
}

// The backslash in the second name puts z.adf into a subdirectory, which is why the root counts
// one file and one directory.
TEST(ArchiveWriter, Layout) {
  cArchiveDirectory root{"objects", {}, {}};
  root.addFile("a.txt", bytesOf("abc"));
  root.addFile("maps\\z.adf", bytesOf("zz"));
  const ByteVector archive = writeArchive(root);

  // Header, then the root's record {name, 1 subdirectory, 1 file}, its file record, then the subdirectory.
  const size_t rootRecord = 6, rootFile = rootRecord + 68, maps = rootFile + 136, mapsFile = maps + 68,
               data = mapsFile + 136;
  // A directory record is 64 + 2 + 2 = 68 bytes and a file record 128 + 4 + 4 = 136, so the
  // records start at 6, 74, 210 and 278, the data at 414, and the archive is 419 bytes long.
  ASSERT_EQ(archive.size(), data + 5);
  EXPECT_EQ(std::string(archive.begin(), archive.begin() + 6), std::string("ZPACK\x01", 6));
  EXPECT_EQ(textAt(archive, rootRecord, 64), "objects");
  EXPECT_EQ(u16At(archive, rootRecord + 64), 1u);  // subdirectories
  EXPECT_EQ(u16At(archive, rootRecord + 66), 1u);  // files
  EXPECT_EQ(textAt(archive, rootFile, 128), "a.txt");
  // Offsets count from the start of the archive: "abc" lies at 414 and "zz" straight after it at
  // 417, with no padding.
  EXPECT_EQ(u32At(archive, rootFile + 128), data);
  EXPECT_EQ(u32At(archive, rootFile + 132), 3u);
  EXPECT_EQ(textAt(archive, maps, 64), "maps");
  EXPECT_EQ(u16At(archive, maps + 64), 0u);
  EXPECT_EQ(u16At(archive, maps + 66), 1u);
  EXPECT_EQ(textAt(archive, mapsFile, 128), "z.adf");
  EXPECT_EQ(u32At(archive, mapsFile + 128), data + 3);
  EXPECT_EQ(u32At(archive, mapsFile + 132), 2u);
  EXPECT_EQ(std::string(archive.begin() + data, archive.end()), "abczz");
}

// One byte of each name field is kept for the closing NUL: 63 of 64 fit for a directory and 127 of
// 128 for a file, and one more throws.
TEST(ArchiveWriter, RefusesNamesThatDoNotFitTheirFields) {
  cArchiveDirectory longDirectory{std::string(64, 'd'), {}, {}};
  EXPECT_THROW(writeArchive(longDirectory), std::runtime_error);
  cArchiveDirectory fits{std::string(63, 'd'), {}, {}};
  fits.addFile(std::string(127, 'f'), {});
  EXPECT_NO_THROW(writeArchive(fits));
  fits.addFile(std::string(128, 'f'), {});
  EXPECT_THROW(writeArchive(fits), std::runtime_error);
}

TEST(GamePackWriter, Layout) {
  // 300 equal bytes shrink under compression, while the second entry is marked as stored, so one
  // pack holds both kinds of block.
  cPackEntrySource vert{packTag("vert"), 0x01020304, bytesOf(std::string(300, 'v')), true, 5, 6};
  cPackEntrySource raw{packTag("lmpd"), 9, bytesOf("raw"), false, 0, 0};
  for (PackCompression compression : {PackCompression::kZlib, PackCompression::kArithmetic}) {
    const ByteVector pack = writeGamePack({vert, raw}, compression);
    // The header is 24 bytes, with the entry count at 4 and the compression mark at 12. Entries of
    // 32 bytes follow, at 24 and 56.
    EXPECT_EQ(u32At(pack, 4), 2u);
    EXPECT_EQ(u32At(pack, 12), compression == PackCompression::kZlib ? 0xFFu : 1u);
    // First entry: tag bytes in file order, then id, block size, real size, flag, words 20 and 28.
    EXPECT_EQ(std::string(pack.begin() + 24, pack.begin() + 28), "vert");
    EXPECT_EQ(u32At(pack, 28), 0x01020304u);
    // The packed length depends on the compression, so it is read from the entry and then used to
    // find where the second block starts.
    const uint32_t blockSize = u32At(pack, 32);
    EXPECT_EQ(u32At(pack, 36), 300u);
    EXPECT_EQ(u32At(pack, 40), 1u);
    EXPECT_EQ(u32At(pack, 44), 5u);
    EXPECT_EQ(u32At(pack, 52), 6u);
    // Second entry stored as it is.
    EXPECT_EQ(u32At(pack, 56 + 8), 3u);
    EXPECT_EQ(u32At(pack, 56 + 16), 0u);
    const size_t firstBlock = 24 + 64;
    ASSERT_EQ(pack.size(), firstBlock + blockSize + 3);
    const ByteVector block(pack.begin() + firstBlock, pack.begin() + firstBlock + blockSize);
    if (compression == PackCompression::kZlib) {
      ByteVector out(300);
      uLongf size = out.size();
      // size goes in as the room in out and comes back as the length unpacked.
      ASSERT_EQ(uncompress(out.data(), &size, block.data(), block.size()), Z_OK);
      EXPECT_EQ(out, vert.data);
    } else {
      // Compared with the encoder's own output, so this branch checks the block's place and length
      // rather than the coding itself.
      EXPECT_EQ(block, arithmeticEncode(vert.data));
    }
    EXPECT_EQ(std::string(pack.end() - 3, pack.end()), "raw");
  }
  // The first letter is the lowest byte: 'v' is 0x76 and 't' is 0x74, so the tag's bytes read
  // "vert" in the file.
  EXPECT_EQ(packTag("vert"), 0x74726576u);
  EXPECT_THROW(packTag("toolong"), std::runtime_error);
}

TEST(Scrambler, KeyStreamAndInverse) {
  // Scrambling zero bytes shows the key: ((0x9D * i + 0x3B) & 0xFF) ^ 0xA7.
  ByteVector zeros(4, 0);
  // For i = 1 the sum is 0x9D + 0x3B = 0xD8, and 0xD8 ^ 0xA7 = 0x7F; for i = 2 it is 0x175, cut to
  // 0x75, which gives 0xD2.
  scrambleBytes(zeros);
  EXPECT_EQ(zeros, (ByteVector{0x9C, 0x7F, 0xD2, 0xB5}));
  ByteVector text = bytesOf("<?xml version=\"1.0\"?>");
  scrambleBytes(text);
  EXPECT_NE(text, bytesOf("<?xml version=\"1.0\"?>"));
  // XOR with the same key a second time restores the text, so one function serves both directions.
  scrambleBytes(text);
  EXPECT_EQ(text, bytesOf("<?xml version=\"1.0\"?>"));
}

TEST(XmlWriter, OwnReaderForm) {
  cXmlElement root{"cliplist", {{"frommodel", "m"}}, {}, {}};
  root.child("clip").attribute("name", "yürü").attribute("start", "1,5");
  root.child("song").text = "a&b";
  // The own form ends lines with CR LF, closes an empty element with a full end tag and leaves the
  // ampersand as it is; the plain form below escapes it.
  EXPECT_EQ(ownXmlDocument(root),
            "<?xml version=\"1.0\" encoding=\"windows-1254\"?>\r\n"
            "<cliplist frommodel=\"m\">\r\n"
            "  <clip name=\"yürü\" start=\"1,5\"></clip>\r\n"
            "  <song>a&b</song>\r\n"
            "</cliplist>\r\n");
  EXPECT_NE(plainXmlDocument(root).find("<song>a&amp;b</song>"), std::string::npos);

  // What the own reader would read differently is refused.
  const cXmlElement refused[] = {
      {"a b", {}, {}, {}},          {"a", {{"x", "say \"hi\""}}, {}, {}},
      {"a", {{"x=", "1"}}, {}, {}}, {"a", {}, " leading space", {}},
      {"a", {}, "a<b", {}},         {"a", {}, "text", {cXmlElement{"child", {}, {}, {}}}},
  };
  // In order: a space in a name, a quote in a value, an equals sign in an attribute's name, text
  // that starts with a space, a '<' in text, and text beside a child element.
  for (const cXmlElement& element : refused) EXPECT_THROW(ownXmlDocument(element), std::runtime_error);
}

}  // namespace
