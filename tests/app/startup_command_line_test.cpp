// The command line: none or exactly three arguments (host, port, login page mode), numbers read as _wtoi
// reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"

namespace {

// Checks the command line reader and its number parser with tables of inputs and expected results.
// This helper puts the program name in front, so the argument counts in the cases leave it out,
// and passes 27001 as the default port. The pointers in argv point into args, which stays alive
// during the call.
cCommandLine read(std::vector<std::wstring> args) {
  args.insert(args.begin(), L"zenthara");
  std::vector<const wchar_t*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  return readCommandLine(static_cast<int>(argv.size()), argv.data(), 27001);
}

TEST(CommandLine, OnlyNoneOrExactlyThreeArgumentsCount) {
  struct Case {
    std::vector<std::wstring> args;
    std::wstring host;
    int32_t port;
    int32_t mode;
  };
  const Case cases[] = {
      {{}, L"", 27001, 2},
      {{L"game.example"}, L"", 27001, 2},
      {{L"game.example", L"4000"}, L"", 27001, 2},
      {{L"game.example", L"4000", L"1"}, L"game.example", 4000, 1},
      {{L"game.example", L"4000", L"1", L"extra"}, L"", 27001, 2},
      {{L"10.0.0.5", L"27002", L"-1"}, L"10.0.0.5", 27002, 0},  // -1 counts as the account-transfer page
      {{L"h", L"1", L"3"}, L"h", 1, 3},                         // a mode without a page stays as given
  };
  for (const auto& c : cases) {
    const cCommandLine line = read(c.args);
    EXPECT_EQ(line.host, c.host) << c.args.size() << " arguments";
    EXPECT_EQ(line.port, c.port) << c.args.size() << " arguments";
    EXPECT_EQ(line.mode, c.mode) << c.args.size() << " arguments";
    EXPECT_FALSE(line.hostTooLong);
  }
}

TEST(CommandLine, NumbersAreReadLikeWtoi) {
  // Leading blanks and one sign are accepted, reading stops at the first non-digit ("0x10" gives
  // 0), and values beyond 32 bits stop at the nearest limit.
  const std::pair<const wchar_t*, int32_t> cases[] = {
      {L"27001", 27001},
      {L"  \t42", 42},
      {L"+7", 7},
      {L"-12", -12},
      {L"12abc", 12},
      {L"abc", 0},
      {L"", 0},
      {L"-", 0},
      {L"1 2", 1},
      {L"--3", 0},
      {L"0x10", 0},
      {L"2147483647", 2147483647},
      {L"99999999999", 2147483647},
      {L"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(parseCommandLineNumber(text), value) << "'" << text << "'";
}

TEST(CommandLine, AHostThatDoesNotFitIsRefusedNotCut) {
  // 99 characters is the longest host accepted. One more sets hostTooLong and leaves the host
  // empty, while port and mode are still taken.
  const std::wstring longest(99, L'a');
  EXPECT_EQ(read({longest, L"1", L"2"}).host, longest);

  const cCommandLine tooLong = read({std::wstring(100, L'a'), L"4000", L"1"});
  EXPECT_TRUE(tooLong.hostTooLong);
  EXPECT_EQ(tooLong.host, L"");
  EXPECT_EQ(tooLong.port, 4000);
  EXPECT_EQ(tooLong.mode, 1);
}

}  // namespace
