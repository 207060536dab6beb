#include "core/pack_archive.h"

#include <gtest/gtest.h>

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
    mDir.write("base/test.dat", std::string(bytes.begin(), bytes.end()));
    mArchive.open(L"base\\test.dat");
  }
  std::string contents(const std::wstring& key) const {
    const cArchiveEntry* entry = mArchive.find(key);
    if (entry == nullptr) return "<missing>";
    std::string bytes(entry->mSize, '\0');
    bytes.resize(readFileAt(entry->mHandle, entry->mOffset, bytes.data(), bytes.size()));
    return bytes;
  }

  cPackArchive mArchive;
};

TEST_F(PackArchiveTest, KeysJoinTheDirectoryPathLowerCased) {
  cArchiveDirectory root{"Objects", {}, {}};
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
  std::wstring turkish = L"ĞÜŞİÖÇ.DDS";
  lowerPackKey(turkish);
  EXPECT_EQ(turkish, L"ĞÜŞİÖÇ.dds");
}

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
  index(bytes);
  EXPECT_EQ(mArchive.entries().size(), 3u);
  EXPECT_NE(mArchive.find(L"base\\objects\\3.adf"), nullptr);
  EXPECT_EQ(mArchive.find(L"base\\objects\\4.adf"), nullptr);

  for (size_t cut : {0, 3, 6, 50}) {
    cPackArchive truncated;
    mDir.write("base/cut.dat", std::string(bytes.begin(), bytes.begin() + cut));
    truncated.open(L"base\\cut.dat");
    EXPECT_TRUE(truncated.entries().empty()) << cut;
  }
}

TEST_F(PackArchiveTest, NamesFillingTheirWholeFieldAreBounded) {
  cArchiveDirectory root{"d", {}, {}};
  root.addFile("f", bytesOf("payload"));
  ByteVector bytes = writeArchive(root);
  std::fill(bytes.begin() + 6, bytes.begin() + 6 + 64, 'D');             // directory name, no NUL
  std::fill(bytes.begin() + 6 + 68, bytes.begin() + 6 + 68 + 128, 'F');  // file name, no NUL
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
  EXPECT_EQ(a->mHandle, b->mHandle);
  char first[2] = {};
  char second[4] = {};
  char rest[2] = {};
  readFileAt(a->mHandle, a->mOffset, first, 2);
  readFileAt(b->mHandle, b->mOffset, second, 4);
  readFileAt(a->mHandle, a->mOffset + 2, rest, 2);
  EXPECT_EQ(std::string(first, 2) + std::string(rest, 2), "AAAA");
  EXPECT_EQ(std::string(second, 4), "BBBB");
}

}  // namespace
