// Whole-file reads refuse what is no regular file or too large; positioned reads stop at the end.
#include "platform/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
