/*
 * Writes game packs in three compressions and reads them back through cPackFile, from loose files
 * under base and from members of an archive indexed in kPackArchive. A pack is a 24-byte header, a
 * table of 32-byte entries and the data blocks. open finds the pack and reads its table, after
 * which loadNextEntry gives one entry per call until it returns false. The unpacked data lies in a
 * buffer shared by all packs, while the reading position belongs to each cPackFile. The tests for
 * damaged files patch the count at byte 4 or the first entry's real size at byte 36.
 */
#include "core/pack_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "core/core_globals.h"
#include "core/pack_archive.h"
#include "core/platform.h"
#include "core/text.h"
#include "game_pack_writer.h"
#include "platform/window/test_controls.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

ByteVector bytesOf(const std::string& s) { return ByteVector(s.begin(), s.end()); }
std::string text(const uint8_t* data, uint32_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

cPackEntrySource entry(const char* tag, const std::string& data, uint32_t objectId = 0) {
  cPackEntrySource source;
  source.tag = packTag(tag);
  source.objectId = objectId;
  source.data = bytesOf(data);
  return source;
}

// Every entry's data as text, in order, until loadNextEntry stops.
std::vector<std::string> readAll(cPackFile& pack) {
  // Each entry is copied into a string at once, since the next load overwrites the buffer that
  // loaded.data points to.
  std::vector<std::string> out;
  cPackEntry loaded;
  uint32_t size = 0;
  while (pack.loadNextEntry(loaded, size))
    out.push_back(loaded.failed ? "<failed>" : text(loaded.data, size));
  return out;
}

// The count takes in ".", ".." and the descriptor opendir itself uses, so only the difference
// between two calls means anything.
int openDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

class PackFileTest : public cTempDirTest {
 protected:
  // kPackArchive is global, so without a reset an archive indexed by one test could answer the
  // lookups of the next.
  void SetUp() override { resetCoreGlobals(); }
  void TearDown() override { resetCoreGlobals(); }

  void writeLoose(const std::string& relative, const ByteVector& bytes) {
    mDir.write(relative, std::string(bytes.begin(), bytes.end()));
  }
  // base\objects.dat indexed into kPackArchive, whose index the game pack reader uses.
  void writeObjectsArchive(const cArchiveDirectory& root) {
    writeLoose("base/objects.dat", writeArchive(root));
    kPackArchive.open(L"base\\objects.dat");
  }
};

TEST_F(PackFileTest, EntriesComeOutUnpackedInTableOrder) {
  for (PackCompression compression :
       {PackCompression::kStored, PackCompression::kZlib, PackCompression::kArithmetic}) {
    std::vector<cPackEntrySource> entries = {entry("item", "model record", 7),
                                             entry("vert", std::string(3000, 'v')), entry("tris", "")};
    // The two parameters come back under other names: param1 as param20 and param2 as param28.
    entries[1].param1 = 0x11111111;
    entries[1].param2 = 0x22222222;
    writeLoose("base/objects/maps/zone.adf", writeGamePack(entries, compression));

    cPackFile pack;
    // open takes a name without the base folder and looks below it, so this is the file written to
    // base/objects/maps/zone.adf.
    ASSERT_TRUE(pack.open(L"objects\\maps\\zone.adf"));
    EXPECT_EQ(pack.source(), cPackFile::kSourceLoose);
    EXPECT_EQ(pack.entryCount(), 3u);

    cPackEntry loaded;
    uint32_t size = 0;
    ASSERT_TRUE(pack.loadNextEntry(loaded, size));
    // A tag is its four characters read as a little-endian number, so 'i' (0x69) is the lowest
    // byte and 'm' (0x6D) the highest.
    EXPECT_EQ(loaded.tag, 0x6D657469u);  // 'item'
    EXPECT_EQ(loaded.objectId, 7u);
    EXPECT_EQ(text(loaded.data, size), "model record");
    ASSERT_TRUE(pack.loadNextEntry(loaded, size));
    EXPECT_EQ(loaded.tag, 0x74726576u);  // 'vert'
    EXPECT_EQ(size, 3000u);
    // This holds for the packed forms too, so after a load blockSize gives the unpacked length and
    // not the number of bytes in the file.
    EXPECT_EQ(loaded.blockSize, 3000u);
    EXPECT_EQ(text(loaded.data, size), std::string(3000, 'v'));
    EXPECT_EQ(loaded.param20, 0x11111111u);
    EXPECT_EQ(loaded.param28, 0x22222222u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(loaded.data) % 16, 0u);
    ASSERT_TRUE(pack.loadNextEntry(loaded, size));
    // An empty entry still loads with true and a size of 0. Only the return value marks the end of
    // the table, so a loop must not stop at size 0.
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(pack.loadNextEntry(loaded, size));
  }
}

TEST_F(PackFileTest, ALooseFileWinsOverTheArchiveCopy) {
  cArchiveDirectory root{"objects", {}, {}};
  root.addFile("maps\\both.adf", writeGamePack({entry("vert", "from the archive")}, PackCompression::kZlib));
  root.addFile("maps\\Archived.adf",
               writeGamePack({entry("vert", "archive only")}, PackCompression::kArithmetic));
  writeObjectsArchive(root);
  // The loose copy has the same name but other data, so the text read shows which of the two was
  // used.
  writeLoose("base/objects/maps/both.adf", writeGamePack({entry("vert", "loose")}, PackCompression::kZlib));

  cPackFile pack;
  ASSERT_TRUE(pack.open(L"objects\\maps\\both.adf"));
  EXPECT_EQ(pack.source(), cPackFile::kSourceLoose);
  EXPECT_EQ(readAll(pack), std::vector<std::string>{"loose"});

  // The archive lookup lower-cases the name as the archive keys are.
  ASSERT_TRUE(pack.open(L"objects\\MAPS\\archived.ADF"));
  EXPECT_EQ(pack.source(), cPackFile::kSourceArchive);
  EXPECT_EQ(readAll(pack), std::vector<std::string>{"archive only"});

  // With neither a loose file nor an archive entry of that name, open returns false.
  EXPECT_FALSE(pack.open(L"objects\\maps\\none.adf"));
}

// A game pack named by the server or by a data file: a FIFO or a folder in the loose file's place leaves the
// archive's copy to be used, and a name out of the data folder opens neither, with a log line.
TEST_F(PackFileTest, ALooseFileThatIsNoRegularFileOrANameOutOfTheDataFolderIsRefused) {
  cLogCapture log;
  cArchiveDirectory root{"objects", {}, {}};
  root.addFile("maps\\pipe.adf", writeGamePack({entry("vert", "archived pipe")}, PackCompression::kZlib));
  root.addFile("maps\\folder.adf", writeGamePack({entry("vert", "archived folder")}, PackCompression::kZlib));
  writeObjectsArchive(root);
  std::filesystem::create_directories("base/objects/maps/folder.adf");
  // Opening a FIFO for reading normally waits until a writer appears, and none ever does here, so
  // a reader that opened it without checking its type would hang the test.
  ASSERT_EQ(mkfifo("base/objects/maps/pipe.adf", 0600), 0);
  // The file really exists and is a valid pack, so the refusal below can't come from a missing
  // file.
  writeLoose("outside.adf", writeGamePack({entry("vert", "outside")}, PackCompression::kZlib));

  cPackFile pack;
  for (const wchar_t* name : {LR"(objects\maps\pipe.adf)", LR"(objects\maps\folder.adf)"}) {
    SCOPED_TRACE(toNarrow(name));
    ASSERT_TRUE(pack.open(name));
    EXPECT_EQ(pack.source(), cPackFile::kSourceArchive);
  }
  // The first name climbs out, as base\objects\..\.. is the folder above base; the second starts
  // at the root. Both must fail without falling back to the archive.
  for (const wchar_t* name : {LR"(objects\..\..\outside.adf)", LR"(\objects\maps\pipe.adf)"}) {
    SCOPED_TRACE(toNarrow(name));
    EXPECT_FALSE(pack.open(name));
    EXPECT_EQ(pack.entryCount(), 0u);
    EXPECT_TRUE(log.contains(kLogWarning, "'" + toNarrow(name) + "' adı veri klasörünün dışına çıkıyor"));
  }
  // openFile takes the full path, base included, and uses loose files only: the archive has an
  // entry under this very key, yet the call fails.
  EXPECT_FALSE(pack.openFile(LR"(base\objects\maps\pipe.adf)"));
}

// The two size limits of the shared buffers, at the limit and one byte over.
TEST_F(PackFileTest, BlocksAreLimitedByTheSharedBuffers) {
  struct Case {
    const char* what;
    PackCompression compression;
    uint32_t dataSize;
    uint32_t patchedRealSize;  // 0: as written
    bool loads;
    const char* box;
  };
  // A stored block must be smaller than 2097152 bytes (2^21). For packed blocks the real size plus
  // 100 must stay below 8388608 (2^23): 8388507 + 100 is 8388607 and passes, 8388508 + 100 reaches
  // the limit. 0xFFFFFFFF + 100 would wrap to 99 and look small.
  const Case cases[] = {
      {"stored 2097151", PackCompression::kStored, 2097151, 0, true, nullptr},
      {"stored 2097152", PackCompression::kStored, 2097152, 0, false,
       "ERROR cPackFile, if ( entryToLoad.blockSize >= compressed_size )"},
      {"real 8388507", PackCompression::kZlib, 8388507, 0, true, nullptr},
      {"real 8388508", PackCompression::kZlib, 8388508, 0, false,
       "ERROR cPackFile, if ( entryToLoad.realSize >= uncompressed_size )"},
      // realSize + 100 wraps in 32 bits; the check must still refuse it.
      {"real 0xFFFFFFFF", PackCompression::kZlib, 16, 0xFFFFFFFF, false,
       "ERROR cPackFile, if ( entryToLoad.realSize >= uncompressed_size )"},
  };
  for (const Case& c : cases) {
    cPackEntrySource big;
    big.tag = packTag("lmpd");
    big.data.assign(c.dataSize, 0x42);
    ByteVector bytes = writeGamePack({big, entry("vert", "after")}, c.compression);
    // Byte 36 is the real size in the first table entry: 24 bytes of header, then 12 into the
    // entry.
    if (c.patchedRealSize != 0) patchU32(bytes, 24 + 12, c.patchedRealSize);
    writeLoose("base/big.adf", bytes);

    // The controls must be installed before the load, since they record the message box that a
    // refused block opens.
    windowTestControls().install();
    cPackFile pack;
    ASSERT_TRUE(pack.open(L"big.adf")) << c.what;
    cPackEntry loaded;
    uint32_t size = 0;
    EXPECT_EQ(pack.loadNextEntry(loaded, size), c.loads) << c.what;
    // The list is copied before uninstall, so the checks below don't depend on the controls still
    // being installed.
    const auto boxes = windowTestControls().boxes();
    windowTestControls().uninstall();
    if (c.loads) {
      EXPECT_TRUE(boxes.empty()) << c.what;
      EXPECT_EQ(size, c.dataSize);
      // Checking the first and last byte shows that the largest permitted block arrived whole.
      EXPECT_TRUE(loaded.data[0] == 0x42 && loaded.data[size - 1] == 0x42) << c.what;
      // The small entry behind the big one loads as well, so the position moved on by the full
      // block.
      EXPECT_TRUE(pack.loadNextEntry(loaded, size));
    } else {
      // A refused block ends the loading with false and exactly one box; it is not marked as
      // failed and skipped the way a zlib error is.
      ASSERT_EQ(boxes.size(), 1u) << c.what;
      EXPECT_EQ(boxes[0].text, toWide(c.box)) << c.what;
      EXPECT_EQ(boxes[0].caption, L"ERROR");
      EXPECT_EQ(boxes[0].type, MB_OK);
    }
  }
}

TEST_F(PackFileTest, AZlibFailureMarksTheEntryAndTheLoadGoesOn) {
  ByteVector bytes =
      writeGamePack({entry("mate", std::string(500, 'm')), entry("vert", "next")}, PackCompression::kZlib);
  // The first block starts behind the header and the two table entries, at byte 88.
  const size_t firstBlock = 24 + 2 * 32;
  bytes[firstBlock + 5] ^= 0xFF;  // inside the deflate stream
  writeLoose("base/bad.adf", bytes);

  cLogCapture log;
  cPackFile pack;
  ASSERT_TRUE(pack.open(L"bad.adf"));
  cPackEntry loaded;
  // The starting value of 99 shows that a failed entry has its size set to 0 and is not just left
  // alone.
  uint32_t size = 99;
  ASSERT_TRUE(pack.loadNextEntry(loaded, size));
  EXPECT_TRUE(loaded.failed);
  EXPECT_EQ(loaded.data, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(log.contains(kLogWarning, "Can't decode with zlib."));
  // The damaged block is stepped over by its recorded length, so the next entry still starts at
  // the right byte. Callers have to check failed, because the load returned true.
  ASSERT_TRUE(pack.loadNextEntry(loaded, size));
  EXPECT_FALSE(loaded.failed);
  EXPECT_EQ(text(loaded.data, size), "next");
}

TEST_F(PackFileTest, AZlibBlockShorterThanItsRealSizeGivesItsOwnLength) {
  ByteVector bytes = writeGamePack({entry("vert", "twelve bytes")}, PackCompression::kZlib);
  patchU32(bytes, 24 + 12, 4000);  // realSize claims more than the stream holds
  writeLoose("base/short.adf", bytes);
  cPackFile pack;
  ASSERT_TRUE(pack.open(L"short.adf"));
  // The size handed out is what the stream unpacked to, 12 bytes, and not the 4000 written in the
  // table, so no stale bytes of the shared buffer are passed on.
  EXPECT_EQ(readAll(pack), std::vector<std::string>{"twelve bytes"});
}

TEST_F(PackFileTest, TruncatedFilesEndTheEntryLoopWithAWarning) {
  // Stored blocks make the lengths easy to follow: a cut of one byte shortens the last block and
  // nothing else.
  const ByteVector whole = writeGamePack(
      {entry("item", "first"), entry("vert", "second"), entry("tris", "third")}, PackCompression::kStored);
  struct Case {
    size_t size;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {10, {}},                                 // header cut
      {24 + 32 + 16, {}},                       // table cut: one entry fits, its block does not
      {whole.size() - 1, {"first", "second"}},  // last block cut
      {whole.size(), {"first", "second", "third"}},
  };
  for (const Case& c : cases) {
    writeLoose("base/cut.adf", ByteVector(whole.begin(), whole.begin() + c.size));
    cLogCapture log;
    cPackFile pack;
    // open succeeds even with only 10 of the 24 header bytes. The damage shows as fewer entries
    // and a warning, so a true result doesn't mean that the pack is complete.
    ASSERT_TRUE(pack.open(L"cut.adf")) << c.size;
    // A block that is cut short is left out as a whole, so "third" does not come back as "thir".
    EXPECT_EQ(readAll(pack), c.entries) << c.size;
    // The warning must appear for the shortened files and must not appear for the whole one.
    EXPECT_EQ(log.contains(kLogWarning, "Uyarı: 'base\\cut.adf'"), c.size != whole.size()) << c.size;
  }

  // A corrupt count is bounded by the bytes present.
  ByteVector huge = whole;
  patchU32(huge, 4, 0x7FFFFFFF);
  writeLoose("base/count.adf", huge);
  cPackFile pack;
  ASSERT_TRUE(pack.open(L"count.adf"));
  // A table of 2^31 - 1 entries would take about 64 GB. The count is cut down to the entries that
  // the file has room for.
  EXPECT_LT(pack.entryCount(), 10u);
}

TEST_F(PackFileTest, AnArchiveMemberIsBoundedByTheArchivesBytes) {
  // The member claims 3.75 GB and its table 2^31 - 1 entries: only the bytes in the archive count.
  ByteVector member = writeGamePack({entry("vert", "data")}, PackCompression::kStored);
  patchU32(member, 4, 0x7FFFFFFF);
  cArchiveDirectory root{"objects", {}, {}};
  root.addFile("zone.adf", member);
  ByteVector archive = writeArchive(root);
  // Byte 206 is the size field of the first file record in the archive: 6 + 68 + 132.
  patchU32(archive, 6 + 68 + 132, 0xF0000000);
  writeLoose("base/objects.dat", archive);
  // Opened this way, the index keeps the oversized record, so the limit has to come from the pack
  // reader itself.
  kPackArchive.open(L"base\\objects.dat");

  cLogCapture log;
  cPackFile pack;
  ASSERT_TRUE(pack.open(L"objects\\zone.adf"));
  EXPECT_EQ(pack.source(), cPackFile::kSourceArchive);
  EXPECT_TRUE(log.contains(kLogWarning, "2147483647 girdi yazılı, 1 girdinin yeri var"));
  // Behind the member's header lie one 32-byte entry and its short block, too little for a second
  // entry, so the count becomes 1.
  EXPECT_EQ(pack.entryCount(), 1u);
}

TEST_F(PackFileTest, EntryDataIsValidUntilTheNextLoadFromAnyPack) {
  writeLoose("base/a.adf",
             writeGamePack({entry("vert", "AAAA"), entry("vert", "aaaa")}, PackCompression::kZlib));
  writeLoose("base/b.adf",
             writeGamePack({entry("vert", "BBBB"), entry("vert", "bbbb")}, PackCompression::kZlib));
  cPackFile a;
  cPackFile b;
  ASSERT_TRUE(a.open(L"a.adf"));
  ASSERT_TRUE(b.open(L"b.adf"));
  cPackEntry fromA;
  cPackEntry fromB;
  uint32_t sizeA = 0;
  uint32_t sizeB = 0;
  ASSERT_TRUE(a.loadNextEntry(fromA, sizeA));
  EXPECT_EQ(text(fromA.data, sizeA), "AAAA");
  ASSERT_TRUE(b.loadNextEntry(fromB, sizeB));
  // fromA still points into the shared buffer, so b's load changed its text. A caller that needs
  // an entry for longer has to copy it first.
  EXPECT_EQ(text(fromA.data, sizeA), "BBBB");  // the shared buffer now holds b's entry
  // Only the buffer is shared: a goes on with its own second entry.
  ASSERT_TRUE(a.loadNextEntry(fromA, sizeA));
  EXPECT_EQ(text(fromA.data, sizeA), "aaaa");
  ASSERT_TRUE(b.loadNextEntry(fromB, sizeB));
  EXPECT_EQ(text(fromB.data, sizeB), "bbbb");
}

TEST_F(PackFileTest, APackReadDuringAnotherLoadDoesNotMoveItsPosition) {
  // A zone load reads one entry, then (as a command handler in the loading pump would) an item model from
  // the same archive is read completely; the zone's next block must still come from its own position.
  cArchiveDirectory root{"objects", {}, {}};
  root.addFile("maps\\zone.adf",
               writeGamePack({entry("item", "zone 1"), entry("vert", "zone 2"), entry("tris", "zone 3")},
                             PackCompression::kArithmetic));
  root.addFile("items\\sword.adf", writeGamePack({entry("item", "sword 1"), entry("vert", "sword 2")},
                                                 PackCompression::kArithmetic));
  writeObjectsArchive(root);

  cPackFile zone;
  ASSERT_TRUE(zone.open(L"objects\\maps\\zone.adf"));
  cPackEntry loaded;
  uint32_t size = 0;
  ASSERT_TRUE(zone.loadNextEntry(loaded, size));
  EXPECT_EQ(text(loaded.data, size), "zone 1");
  {
    // The inner pack lives only in this block. Its destructor runs before zone reads on, so it
    // must leave the archive's shared handle open.
    cPackFile sword;
    ASSERT_TRUE(sword.open(L"objects\\items\\sword.adf"));
    EXPECT_EQ(readAll(sword), (std::vector<std::string>{"sword 1", "sword 2"}));
  }
  // zone continues with its second entry, although the reads for sword used the same archive
  // handle in between.
  EXPECT_EQ(readAll(zone), (std::vector<std::string>{"zone 2", "zone 3"}));
}

TEST_F(PackFileTest, ALooseFileIsClosedWhenItsEntriesAreReleased) {
  writeLoose("base/x.adf", writeGamePack({entry("vert", "x")}, PackCompression::kZlib));
  // Counted after the file was written, so only the descriptors that cPackFile opens or closes
  // change the number.
  const int before = openDescriptors();
  {
    cPackFile pack;
    ASSERT_TRUE(pack.open(L"x.adf"));
    // A loose file stays open between loads, as its blocks are read one at a time.
    EXPECT_EQ(openDescriptors(), before + 1);
    pack.releaseEntries();
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(pack.entryCount(), 0u);
    // The same object can be opened again after a release. This time nothing is released by hand,
    // which leaves the closing to the destructor.
    ASSERT_TRUE(pack.open(L"x.adf"));
  }
  EXPECT_EQ(openDescriptors(), before);  // and by the destructor
}

}  // namespace
