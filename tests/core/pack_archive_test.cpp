/*
 * Builds small archives in memory, writes them to a temporary folder and checks the index that
 * cPackArchive makes of them. An archive is a 6-byte header followed by directory records of 68
 * bytes, with a directory's file records of 136 bytes coming before its subdirectories. Opening
 * walks these records and fills a map from lower-cased path to file handle, offset and size; the
 * data itself is read later through readFileAt. Many tests cut or patch the written bytes at
 * offsets computed from these record sizes, so a change of the layout has to be followed here.
 */
#include "core/pack_archive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "core/platform.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

ByteVector bytesOf(const std::string& s) { return ByteVector(s.begin(), s.end()); }

class PackArchiveTest : public cTempDirTest {
 protected:
  // Writes the archive to base\test.dat and indexes it.
  void index(const ByteVector& bytes) {
    // The file goes to base/test.dat and is opened as base\test.dat; the folder part of that name
    // becomes the front of the keys, which is why they begin with base\.
    mDir.write("base/test.dat", std::string(bytes.begin(), bytes.end()));
    mArchive.open(L"base\\test.dat");
  }
  // The key is used as given, so callers pass it in lower case. A missing entry gives a marker
  // text, which keeps it apart from an entry of zero length.
  std::string contents(const std::wstring& key) const {
    const cArchiveEntry* entry = mArchive.find(key);
    if (entry == nullptr) return "<missing>";
    std::string bytes(entry->mSize, '\0');
    // Shrinking to the count actually read makes a short read visible as a shorter string instead
    // of trailing NULs.
    bytes.resize(readFileAt(entry->mHandle, entry->mOffset, bytes.data(), bytes.size()));
    return bytes;
  }

  cPackArchive mArchive;
};

TEST_F(PackArchiveTest, KeysJoinTheDirectoryPathLowerCased) {
  cArchiveDirectory root{"Objects", {}, {}};
  // A file name may itself hold a path: its backslash is kept and simply becomes part of the key.
  root.addFile("Maps\\Zone.ADF", bytesOf("zone bytes"));
  root.addFile("readme.txt", bytesOf("top"));
  root.subdirectory("maps2").subdirectory("Deep").addFile("x.bin", bytesOf("deep"));
  index(writeArchive(root));

  EXPECT_EQ(mArchive.entries().size(), 3u);
  EXPECT_EQ(contents(L"base\\objects\\maps\\zone.adf"), "zone bytes");
  EXPECT_EQ(contents(L"base\\objects\\readme.txt"), "top");
  EXPECT_EQ(contents(L"base\\objects\\maps2\\deep\\x.bin"), "deep");

  // A lookup lower-cases its name the same way; only ASCII letters change.
  std::wstring key = L"BASE\\OBJECTS\\MAPS\\ZONE.ADF";
  lowerPackKey(key);
  EXPECT_EQ(key, L"base\\objects\\maps\\zone.adf");
  // The Turkish capitals must stay as they are while .DDS changes; a locale-aware lowering would
  // alter them and the keys would no longer match.
  std::wstring turkish = L"ĞÜŞİÖÇ.DDS";
  lowerPackKey(turkish);
  EXPECT_EQ(turkish, L"ĞÜŞİÖÇ.dds");
}

// Both names fold to a.dds, so the index holds one entry, and its offset and size come from the
// second record.
TEST_F(PackArchiveTest, ALaterRecordOfTheSameKeyWins) {
  cArchiveDirectory root{"textures", {}, {}};
  root.addFile("a.dds", bytesOf("first"));
  root.addFile("A.DDS", bytesOf("second"));
  index(writeArchive(root));
  EXPECT_EQ(mArchive.entries().size(), 1u);
  EXPECT_EQ(contents(L"base\\textures\\a.dds"), "second");
}

TEST_F(PackArchiveTest, ShortReadsKeepTheEntriesReadSoFar) {
  cArchiveDirectory root{"objects", {}, {}};
  for (char c = '1'; c <= '5'; ++c) root.addFile(std::string(1, c) + ".adf", bytesOf("x"));
  ByteVector bytes = writeArchive(root);
  // Header, directory record and three of the five announced file records.
  bytes.resize(6 + 68 + 3 * 136);
  cLogCapture log;
  index(bytes);
  EXPECT_TRUE(log.contains(kLogWarning, "Uyarı: 'base\\test.dat' arşivinin dizini eksik"));
  EXPECT_EQ(mArchive.entries().size(), 3u);
  EXPECT_NE(mArchive.find(L"base\\objects\\3.adf"), nullptr);
  EXPECT_EQ(mArchive.find(L"base\\objects\\4.adf"), nullptr);

  // The cuts fall before the header, inside it, right after it and inside the first directory
  // record, which ends at byte 74. None leaves a complete file record, so the index stays empty.
  for (size_t cut : {0, 3, 6, 50}) {
    cPackArchive truncated;
    mDir.write("base/cut.dat", std::string(bytes.begin(), bytes.begin() + cut));
    truncated.open(L"base\\cut.dat");
    EXPECT_TRUE(truncated.entries().empty()) << cut;
  }
}

// Read system calls of this thread so far; -1 where the kernel does not count them.
long readCalls() {
  // Lines of this file have the form "name: value", so reading a word and a number in turn walks
  // through them until syscr, the count of read calls. If the file can't be opened, the loop
  // doesn't run.
  std::ifstream in("/proc/thread-self/io");
  std::string field;
  long value = -1;
  while (in >> field >> value)
    if (field == "syscr:") return value;
  return -1;
}

TEST_F(PackArchiveTest, TheFirstShortReadEndsTheWalk) {
  // 2 KB of nested directory records, each announcing 65535 subdirectories and one file: every level but
  // the last is cut short, and nothing after the first short read is asked of the file again.
  ByteVector bytes(kArchiveHeader, kArchiveHeader + 6);
  // Level 0 is the outermost directory and the only one with a file record, which stands before
  // the next directory record. A walk that went on after the end of the file would try the
  // remaining thousands of announced subdirectories again at every level.
  for (int level = 0; level < 30; ++level) {
    putTextField(bytes, "d", 64);
    putU16(bytes, 65535);
    putU16(bytes, level == 0 ? 1 : 0);
    if (level == 0) {
      putTextField(bytes, "first.bin", 128);
      putU32(bytes, 0);
      putU32(bytes, 6);
    }
  }
  mDir.write("base/deep.dat", std::string(bytes.begin(), bytes.end()));
  cLogCapture log;
  const long before = readCalls();
  mArchive.open(L"base\\deep.dat");
  const long after = readCalls();
  // Where the kernel gives no count, only the index and the log are checked.
  if (before >= 0) {
    EXPECT_LT(after - before, 20) << "read calls";
  }
  EXPECT_NE(mArchive.find(L"base\\d\\first.bin"), nullptr);
  EXPECT_TRUE(log.contains(kLogWarning, "Uyarı: 'base\\deep.dat' arşivinin dizini eksik"));
  // One warning for the archive, not one for each of the nested levels that were cut short.
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(PackArchiveTest, RangesPastTheArchiveAreKeptOrSkippedWithOneWarning) {
  cArchiveDirectory root{"t", {}, {}};
  for (const char* name : {"inside.dds", "at_end.dds", "one_over.dds", "huge.dds", "wraps.dds"})
    root.addFile(name, bytesOf("0123456789"));
  ByteVector bytes = writeArchive(root);
  // Writes the offset and size fields of the file record with the given number. They follow the
  // 128-byte name, so for record 2 the offset is at 6 + 68 + 272 + 128 = 474 and the size at 478.
  const auto patchRange = [&](int record, uint64_t offset, uint32_t size) {
    patchU32(bytes, 6 + 68 + record * 136 + 128, static_cast<uint32_t>(offset));
    patchU32(bytes, 6 + 68 + record * 136 + 132, size);
  };
  const uint64_t end = bytes.size();
  // The last four bytes of the archive, ending exactly at its end, are still inside; the next
  // record asks for one byte more.
  patchRange(1, end - 4, 4);
  patchRange(2, end - 4, 5);
  patchRange(3, 0, 0xF0000000);
  patchRange(4, 0xFFFFFFFF, 0xFFFFFFFF);  // past the end however the sum is taken
  mDir.write("base/test.dat", std::string(bytes.begin(), bytes.end()));

  // As recorded (the game pack archive): every record stands, as the readers bound their own reads.
  cLogCapture log;
  mArchive.open(L"base\\test.dat");
  EXPECT_EQ(mArchive.entries().size(), 5u);
  EXPECT_EQ(log.size(), 0u);

  cPackArchive bounded;
  // In this mode a record whose range leaves the archive is dropped while the others stay. The
  // three dropped ones share a single warning that names the first.
  bounded.open(L"base\\test.dat", cPackArchive::eRanges::kSkipped);
  EXPECT_NE(bounded.find(L"base\\t\\inside.dds"), nullptr);
  EXPECT_NE(bounded.find(L"base\\t\\at_end.dds"), nullptr);
  for (const wchar_t* key : {L"base\\t\\one_over.dds", L"base\\t\\huge.dds", L"base\\t\\wraps.dds"})
    EXPECT_EQ(bounded.find(key), nullptr);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(log.contains(kLogWarning,
                           "Uyarı: 'base\\test.dat' arşivinde 3 dosyanın yeri arşivin dışında, "
                           "atlandı (ilki 'base\\t\\one_over.dds')"));
}

TEST_F(PackArchiveTest, NamesFillingTheirWholeFieldAreBounded) {
  cArchiveDirectory root{"d", {}, {}};
  root.addFile("f", bytesOf("payload"));
  ByteVector bytes = writeArchive(root);
  std::fill(bytes.begin() + 6, bytes.begin() + 6 + 64, 'D');             // directory name, no NUL
  std::fill(bytes.begin() + 6 + 68, bytes.begin() + 6 + 68 + 128, 'F');  // file name, no NUL
  // With no NUL in the field, only the field's width can end the name. A file name read past its
  // 128 bytes would run on into the offset behind it.
  index(bytes);
  const std::wstring key = L"base\\" + std::wstring(64, L'd') + L"\\" + std::wstring(128, L'f');
  EXPECT_EQ(contents(key), "payload");
}

TEST_F(PackArchiveTest, DirectoryDepthIsBounded) {
  // A chain of directories 40 deep with a file on every level: the walk stops at its depth bound with a
  // warning, keeping the shallower files.
  cArchiveDirectory root{"r", {}, {}};
  cArchiveDirectory* level = &root;
  std::wstring key = L"base\\r\\";
  std::vector<std::wstring> keys;
  // keys[n] holds n "d" parts, so keys[10] lies ten directories below r and keys[39] is the
  // deepest file.
  for (int depth = 0; depth < 40; ++depth) {
    level->addFile("f", bytesOf("x"));
    keys.push_back(key + L"f");
    level = &level->subdirectory("d");
    key += L"d\\";
  }
  cLogCapture log;
  index(writeArchive(root));
  EXPECT_NE(mArchive.find(keys[10]), nullptr);
  EXPECT_EQ(mArchive.find(keys[39]), nullptr);
  EXPECT_LT(mArchive.entries().size(), 40u);
  EXPECT_TRUE(log.contains(kLogWarning, "çok derin"));
}

TEST_F(PackArchiveTest, AMissingArchiveIsLoggedAndLeavesTheIndexEmpty) {
  cLogCapture log;
  mArchive.open(L"base\\textures_4.dat");
  EXPECT_TRUE(mArchive.entries().empty());
  EXPECT_TRUE(log.contains(kLogError, "Can't open texture pack file 'base\\textures_4.dat'"));
}

TEST_F(PackArchiveTest, EntriesOfOneArchiveReadIndependently) {
  cArchiveDirectory root{"objects", {}, {}};
  root.addFile("a", bytesOf("AAAA"));
  root.addFile("b", bytesOf("BBBB"));
  index(writeArchive(root));
  const cArchiveEntry* a = mArchive.find(L"base\\objects\\a");
  const cArchiveEntry* b = mArchive.find(L"base\\objects\\b");
  ASSERT_TRUE(a && b);
  // Both entries share the archive's one open handle, so no reader may close it or count on its
  // file position.
  EXPECT_EQ(a->mHandle, b->mHandle);
  char first[2] = {};
  char second[4] = {};
  char rest[2] = {};
  // Half of a, all of b, then the rest of a: this works because each read names its own offset,
  // and would fail if a read went on from where the last one stopped.
  readFileAt(a->mHandle, a->mOffset, first, 2);
  readFileAt(b->mHandle, b->mOffset, second, 4);
  readFileAt(a->mHandle, a->mOffset + 2, rest, 2);
  EXPECT_EQ(std::string(first, 2) + std::string(rest, 2), "AAAA");
  EXPECT_EQ(std::string(second, 4), "BBBB");
}

}  // namespace
