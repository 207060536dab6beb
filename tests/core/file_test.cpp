#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "core/core_globals.h"
#include "core/file.h"
#include "core/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

class FileTest : public cTempDirTest {
 protected:
  void SetUp() override { resetCoreGlobals(); }
  void TearDown() override { resetCoreGlobals(); }
};

}  // namespace

TEST_F(FileTest, NamesAreTakenRelativeToTheDataFolder) {
  mDir.write("base/data/playlist.dat", "abc");
  cFile file;
  ASSERT_TRUE(file.openForRead(L"data\\playlist.dat"));
  EXPECT_EQ(file.fullPath(), L"base\\data\\playlist.dat");
  char buffer[8] = {};
  EXPECT_EQ(file.read(buffer, sizeof(buffer)), 3u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_FALSE(file.exists(L"playlist.dat"));
  EXPECT_FALSE(file.exists(L"data"));  // a folder is not a file
}

TEST_F(FileTest, NamesGoThroughThePathMapper) {
  mDir.write(wideToUtf8(L"base/Dokular/ŞEKİL.dds"), "x");
  cFile file;
  ASSERT_TRUE(file.openForRead(L"dokular\\şekİl.dds"));
  EXPECT_EQ(file.fullPath(), L"base\\dokular\\şekİl.dds");
  EXPECT_EQ(file.getSize(), 1u);
  // A create lands in the folder that was found.
  ASSERT_TRUE(file.create(L"DOKULAR\\yeni.txt"));
  EXPECT_TRUE(mDir.exists(wideToUtf8(L"base/Dokular/yeni.txt")));
}

TEST_F(FileTest, CreateAppendWriteAndReopen) {
  cFile file;
  EXPECT_FALSE(file.openForAppend(L"log.txt"));  // append does not create
  EXPECT_FALSE(mDir.exists("base/log.txt"));

  mDir.write("base/log.txt", "old contents");
  ASSERT_TRUE(file.create(L"log.txt"));  // truncates
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(mDir.read("base/log.txt"), "");

  ASSERT_TRUE(file.openForAppend(L"log.txt"));
  EXPECT_EQ(file.write("one", 3), 3u);
  file.close();
  ASSERT_TRUE(file.openForAppend(L"log.txt"));
  file.write("two", 3);
  EXPECT_EQ(file.flush(), 0);
  file.close();
  EXPECT_EQ(mDir.read("base/log.txt"), "onetwo");

  ASSERT_TRUE(file.openForWrite());  // the remembered path, truncated
  file.write("x", 1);
  file.close();
  ASSERT_TRUE(file.reopenForRead());
  EXPECT_EQ(file.getSize(), 1u);

  cFile fresh;
  EXPECT_FALSE(fresh.reopenForRead());
  EXPECT_FALSE(fresh.openForWrite());
  EXPECT_FALSE(fresh.create(L"no\\such\\folder.txt"));
}

TEST_F(FileTest, SizeSeekAndTell) {
  mDir.write("base/data.bin", "0123456789");
  cFile file;
  ASSERT_TRUE(file.openForRead(L"data.bin"));
  char c = 0;
  file.seekTo(4);
  EXPECT_EQ(file.getSize(), 10u);
  EXPECT_EQ(file.tell(), 4u);  // the size leaves the position where it was
  file.read(&c, 1);
  EXPECT_EQ(c, '4');
  EXPECT_EQ(file.seek(-2, SEEK_END), 1);
  EXPECT_EQ(file.tell(), 8u);
  file.read(&c, 1);
  EXPECT_EQ(c, '8');
}

TEST_F(FileTest, ClosedFileDoesNothing) {
  mDir.write("base/data.bin", "0123");
  cFile file;
  ASSERT_TRUE(file.openForRead(L"data.bin"));
  file.close();
  char buffer[4];
  EXPECT_EQ(file.read(buffer, 4), 0u);
  EXPECT_EQ(file.write(buffer, 4), 0u);
  EXPECT_EQ(file.getSize(), 0u);
  EXPECT_EQ(file.tell(), 0u);
  EXPECT_EQ(file.seek(1, SEEK_SET), 0);
  EXPECT_EQ(file.seekTo(1), 0);
}

// What a data file or the server may name, against every way the file object opens a name: FIFOs, folders and
// links to them are refused without waiting (a FIFO would hold the opener for ever), names that leave the
// data folder are refused with a log line, and a link that the data folder's maker put there is followed.
TEST_F(FileTest, HostileNamesAreRefusedByEveryOpener) {
  cLogCapture log;
  mDir.write("base/audio/hit.raw", "hit");
  mDir.write("outside.raw", "outside");
  ASSERT_EQ(mkfifo("base/zone.map", 0600), 0);
  std::filesystem::create_symlink(mDir.path() / "base/zone.map", "base/to_fifo");
  std::filesystem::create_symlink(mDir.path() / "outside.raw", "base/linked.raw");
  const std::string kLeaves = "adı veri klasörünün dışına çıkıyor; dosya açılmadı";
  struct Opener {
    const char* what;
    bool (*open)(cFile&, const wchar_t*);
  };
  const Opener openers[] = {
      {"exists", [](cFile& f, const wchar_t* n) { return f.exists(n); }},
      {"openForRead", [](cFile& f, const wchar_t* n) { return f.openForRead(n); }},
      {"create", [](cFile& f, const wchar_t* n) { return f.create(n); }},
      {"openForAppend", [](cFile& f, const wchar_t* n) { return f.openForAppend(n); }},
  };
  struct Case {
    const wchar_t* name;
    bool opens;
    bool logged;  // the name leaves the data folder
  };
  const Case cases[] = {
      {LR"(audio\hit.raw)", true, false},
      {LR"(audio\..\audio\hit.raw)", true, false},
      {L"linked.raw", true, false},
      {L"zone.map", false, false},
      {L"to_fifo", false, false},
      {L"audio", false, false},
      {LR"(audio\..\..\outside.raw)", false, true},
      {LR"(audio\..\..\made.raw)", false, true},
      {LR"(..\..\..\..\..\..\dev\zero.raw)", false, true},
      {LR"(\dev\zero)", false, true},
      {L"/dev/zero", false, true},
  };
  for (const Opener& opener : openers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(opener.what) + " " + toNarrow(c.name));
      log.clear();
      cFile file;
      EXPECT_EQ(opener.open(file, c.name), c.opens);
      EXPECT_EQ(log.contains(kLogWarning, "'" + toNarrow(c.name) + "' " + kLeaves), c.logged) << log.dump();
      if (!c.opens) {
        EXPECT_FALSE(file.isOpen());
      }
    }
  }
  EXPECT_FALSE(mDir.exists("made.raw"));
  struct stat info {};
  ASSERT_EQ(stat("base/zone.map", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
