// The headless session of scripts/play.sh in the sample world, as CI runs it: the script plays the steps of
// scripts/play_steps.txt on an Xvfb of its own against the test server. Here each step is checked again
// from the outside: the client's command in the server's report, byte for byte and in the steps' order, or
// the client's log line; the step's screenshot, a picture of the 1024 x 768 main window. The session logs in
// through the login page. The soak logs in by the account name, without the web site and its fixed port, so
// the two run side by side; it plays a second round trip to the bazaar, which may add no more than 20 MiB
// over the first, and keeps the scripted player going while the game clock runs ten game minutes, with the
// client's memory flat and no error line in its log.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

struct cStep {
  std::string state, name, input, expect, shot, checks;
};

// The steps file: state|name|input|expect|shot|checks, '#' lines and empty lines left out.
std::vector<cStep> readSteps() {
  std::vector<cStep> steps;
  std::istringstream lines(readFile(ZENTHARA_SOURCE_DIR "/scripts/play_steps.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '|');) parts.push_back(part);
    parts.resize(6);
    steps.push_back({parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]});
  }
  return steps;
}

// The width and height a PNG's header gives, or 0 x 0.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  const auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  return {u32(16), u32(20)};
}

// The bytes of text as the server's report shows them: "75 73 ".
std::string hexOf(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : text) hex += {kDigits[uint8_t(c) >> 4], kDigits[uint8_t(c) & 15], ' '};
  return hex;
}

// The report line of the step that was played as name, from the steps' report.
std::string stepLine(const std::string& steps, const std::string& name) {
  const size_t at = steps.find(name + "|ok|");
  return at == std::string::npos ? std::string() : steps.substr(at, steps.find('\n', at) - at);
}

class PlaySession : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zenthara-play-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mFolder = pattern;
    fs::create_directories(mFolder + "/run");
    fs::permissions(mFolder + "/run", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!HasFailure()) fs::remove_all(mFolder, ignored);
  }
  // play.sh on what the build holds, in the test's folder, without a display (so on an Xvfb of its own);
  // its exit code.
  int play(std::vector<std::string> env, int timeoutMs) {
    env.insert(env.end(),
               {"PLAY_NO_BUILD=1", "PLAY_BUILD=" ZENTHARA_BINARY_DIR, "PLAY_DIR=" + mFolder,
                "XDG_RUNTIME_DIR=" + mFolder + "/run", "DISPLAY", "WAYLAND_DISPLAY", "ALSOFT_DRIVERS=null",
                "XDG_CACHE_HOME=" + mFolder + "/cache", "XDG_CONFIG_HOME=" + mFolder + "/config",
                "XDG_DATA_HOME=" + mFolder + "/data", "GSETTINGS_BACKEND=memory"});
    cChildProcess script;
    if (!script.start("/bin/bash", {ZENTHARA_SOURCE_DIR "/scripts/play.sh"}, mFolder, env, "play")) return -1;
    return script.wait(timeoutMs);
  }
  std::string output() const { return readFile(mFolder + "/play.out") + readFile(mFolder + "/play.err"); }

  std::string mFolder;
};

TEST_F(PlaySession, EveryStepHappensAtTheServerAndOnTheScreen) {
  ASSERT_EQ(play({}, 500000), 0) << output();
  const std::string report = readFile(mFolder + "/testserver.out");
  const std::string log = readFile(mFolder + "/base/zenthara_oyun.html");
  const std::string steps = readFile(mFolder + "/steps.txt");
  size_t at = 0;  // the commands come in the steps' order
  int played = 0;
  for (const cStep& step : readSteps()) {
    SCOPED_TRACE(step.name);
    if (step.state != "on") {
      EXPECT_NE(steps.find(step.name + "|waits|" + step.state), std::string::npos) << steps;
      continue;
    }
    ++played;
    EXPECT_NE(steps.find(step.name + "|ok|"), std::string::npos) << steps;
    if (step.expect.rfind("log ", 0) == 0) {
      EXPECT_NE(log.find(toNarrow(utf8ToWide(step.expect.substr(4)))), std::string::npos);
    } else if (step.expect.rfind("sent ", 0) == 0) {
      at = report.find("  sending " + step.expect.substr(5), at);
      ASSERT_NE(at, std::string::npos);
    } else {
      // 'xxxx' and the pattern of its bytes, over the whole line of the report.
      const size_t space = step.expect.find(' ');
      const std::string code = step.expect.substr(0, space);
      const std::string bytes = space == std::string::npos ? ".*" : step.expect.substr(space + 1);
      const std::regex line("  received " + code + ", [0-9]+ bytes: (" + bytes + ")");
      bool found = false;
      for (size_t end; !found && (end = report.find('\n', at)) != std::string::npos; at = end + 1)
        found = std::regex_match(report.substr(at, end - at), line);
      ASSERT_TRUE(found) << step.expect << "\n" << report.substr(0, 4000);
    }
    const std::string picture = readFile(mFolder + "/screenshots/" + step.shot + ".png");
    EXPECT_EQ(pngSize(picture), (std::pair<uint32_t, uint32_t>{1024, 768})) << step.shot;
  }
  EXPECT_GE(played, 2);
  EXPECT_NE(output().find("play.sh: all " + std::to_string(played) + " steps played"), std::string::npos)
      << output();
  // What only the login page gives: its picture, and the ticket it issued where the account name goes.
  EXPECT_NE(report.find("site: ticket issued for oyuncu"), std::string::npos) << report.substr(0, 2000);
  EXPECT_NE(stepLine(steps, "login").find("bytes: " + hexOf("user=oyuncu;ticket=")), std::string::npos)
      << steps;
  EXPECT_GT(pngSize(readFile(mFolder + "/screenshots/00-login-page.png")).first, 0u);
}

// Ten game minutes over a minute of play.
TEST_F(PlaySession, TheSoakKeepsTheMemoryFlatAndTheLogFreeOfErrors) {
  ASSERT_EQ(play({"PLAY_SOAK_SECONDS=60", "PLAY_USER_NAME=oyuncu"}, 500000), 0) << output();
  const std::string out = output();
  EXPECT_NE(out.find("play.sh: soak passed"), std::string::npos) << out;
  const std::string steps = readFile(mFolder + "/steps.txt");
  EXPECT_NE(steps.find("zone back again|ok|"), std::string::npos) << out;
  // Logged in by the account name: it stands where the ticket goes, and no site was asked.
  EXPECT_NE(stepLine(steps, "login").find("bytes: " + hexOf(std::string("oyuncu", 7))), std::string::npos)
      << steps;
  EXPECT_NE(out.find("back from a second round trip"), std::string::npos) << out;
  // A sample every few seconds, and the game clock ten minutes on from 10 o'clock by the end.
  std::istringstream samples(readFile(mFolder + "/soak.txt"));
  int count = 0;
  for (std::string line; std::getline(samples, line);) ++count;
  EXPECT_GE(count, 10);
  const std::string report = readFile(mFolder + "/testserver.out");
  EXPECT_EQ(report.find("site: "), std::string::npos) << report.substr(0, 2000);
  const size_t last = report.rfind("game time 10:");
  ASSERT_NE(last, std::string::npos) << report.substr(0, 2000);
  EXPECT_GE(std::atoi(report.c_str() + last + 13), 9) << report.substr(last, 20);
}

}  // namespace
