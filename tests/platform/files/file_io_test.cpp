// The one opener refuses what is no regular file without waiting or truncating; whole-file reads refuse it
// too, or a file too large; positioned reads stop at the end.
#include "platform/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

class FileIo : public cTempDirTest {};

TEST_F(FileIo, WholeFilesAreReadAndWritten) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
  ASSERT_TRUE(writeWholeFile("base/f.bin", bytes));
  std::vector<uint8_t> read = {9, 9};
  ASSERT_TRUE(readWholeFile("base/f.bin", read));
  EXPECT_EQ(read, bytes);
  ASSERT_TRUE(writeWholeFile("base/empty.bin", {}));
  EXPECT_TRUE(readWholeFile("base/empty.bin", read));
  EXPECT_TRUE(read.empty());
  EXPECT_FALSE(writeWholeFile("base/no/such/folder.bin", bytes));
}

TEST_F(FileIo, WholeFileReadsRefuseWhatIsNoRegularFileOrTooLarge) {
  mDir.write("base/five.bin", "12345");
  ASSERT_EQ(mkfifo("base/pipe", 0600), 0);
  std::vector<uint8_t> bytes = {7};
  EXPECT_FALSE(readWholeFile("base/missing.bin", bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(readWholeFile("base", bytes));
  EXPECT_FALSE(readWholeFile("base/pipe", bytes));  // without a writer: refused, not waited for
  EXPECT_FALSE(readWholeFile("base/five.bin", bytes, 4));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(readWholeFile("base/five.bin", bytes, 5));
  EXPECT_EQ(bytes.size(), 5u);
}

TEST_F(FileIo, TheOpenerTakesOnlyRegularFilesWithoutWaitingOnAFifoOrTruncatingWhatItRefuses) {
  mDir.write("base/f.bin", "abc");
  mDir.write("outside.bin", "far");
  ASSERT_EQ(mkfifo("base/pipe", 0600), 0);
  std::filesystem::create_symlink(mDir.path() / "base/pipe", "base/to_pipe");
  std::filesystem::create_symlink("/dev/null", "base/to_device");
  std::filesystem::create_symlink(mDir.path() / "outside.bin", "base/to_outside");
  struct Case {
    const char* path;
    int flags;
    int error;  // 0: opened
  };
  const Case cases[] = {
      {"base/f.bin", O_RDONLY, 0},
      {"base/to_outside", O_RDONLY, 0},  // a link the data folder's maker put there is followed
      {"base/new.bin", O_WRONLY | O_CREAT | O_TRUNC, 0},
      {"base/missing.bin", O_RDONLY, ENOENT},
      {"base", O_RDONLY, EISDIR},
      {"base", O_WRONLY | O_CREAT | O_TRUNC, EISDIR},
      {"base/pipe", O_RDONLY, ENXIO},
      {"base/pipe", O_WRONLY | O_CREAT | O_TRUNC, ENXIO},
      {"base/pipe", O_WRONLY | O_APPEND, ENXIO},
      {"base/to_pipe", O_RDONLY, ENXIO},
      {"base/to_device", O_WRONLY | O_TRUNC, ENXIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.flags));
    errno = 0;
    const int handle = openRegularFile(c.path, c.flags);
    if (c.error == 0) {
      EXPECT_GE(handle, 0);
      // The descriptor blocks again, as an ordinary one does.
      EXPECT_EQ(fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
      ::close(handle);
    } else {
      EXPECT_EQ(handle, -1);
      EXPECT_EQ(errno, c.error);
    }
  }
  EXPECT_EQ(mDir.read("outside.bin"), "far");
  EXPECT_TRUE(mDir.exists("base/new.bin"));
  // A regular file is truncated only once it is known to be one.
  const int truncated = openRegularFile("base/f.bin", O_WRONLY | O_TRUNC);
  ASSERT_GE(truncated, 0);
  ::close(truncated);
  EXPECT_EQ(mDir.read("base/f.bin"), "");
  EXPECT_FALSE(writeWholeFile("base/pipe", {1, 2}));
  EXPECT_FALSE(writeWholeFile("base/to_pipe", {1, 2}));
}

TEST_F(FileIo, PositionedReadsStopAtTheEnd) {
  mDir.write("base/f.bin", "abcdef");
  const int handle = ::open("base/f.bin", O_RDONLY);
  ASSERT_GE(handle, 0);
  char buffer[8] = {};
  EXPECT_EQ(readFileAt(handle, 4, buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(readFileAt(handle, 1, buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "bcd");
  EXPECT_EQ(readFileAt(handle, 100, buffer, 3), 0u);
  ::close(handle);
}

}  // namespace
