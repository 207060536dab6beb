// Screenshots on the recording device: the name from the date and time, the format from the modifier keys,
// the file in the working folder and nowhere else, and the Print Screen key of the game update.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <filesystem>

#include "game/game.h"
#include "game/game_module.h"
#include "graphics_fixture.h"
#include "platform/system/system_facts.h"
#include "ui/input_manager.h"

namespace {

constexpr int kLeftShift = 0x2A, kRightShift = 0x36, kLeftControl = 0x1D, kRightControl = 0x9D;
constexpr int kPrintScreen = 0xB7;

class Screenshot : public cGraphicsTest {
 protected:
  void SetUp() override {
    cGraphicsTest::SetUp();
    setenv("TZ", "UTC", 1);
    tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 17;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    const int64_t seconds = timegm(&when);
    systemFacts().wallClock = [seconds] { return seconds; };
    startDevice();
    // The back buffer's colour, as the saved picture shows it.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
  }
  void press(int key) { kInputManager.mKeys[key] = 0x80; }
  std::string header(const std::string& file, size_t bytes) const { return mDir.read(file).substr(0, bytes); }

  cSystemFactsOverride mFacts;
};

TEST_F(Screenshot, TheModifierKeysChooseTheFormatAndTheNameCarriesDateAndTime) {
  const struct {
    std::vector<int> keys;
    const char* file;
    std::string magic;
  } cases[] = {{{}, "EKRAN_12-17-26_14.05.09.JPG", "\xFF\xD8"},
               {{kLeftShift}, "EKRAN_12-17-26_14.05.09.BMP", "BM"},
               {{kRightShift}, "EKRAN_12-17-26_14.05.09.BMP", "BM"},
               {{kLeftControl}, "EKRAN_12-17-26_14.05.09.TGA", ""},
               {{kRightControl}, "EKRAN_12-17-26_14.05.09.TGA", ""},
               {{kLeftShift, kRightControl}, "EKRAN_12-17-26_14.05.09.BMP", "BM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (auto& key : kInputManager.mKeys) key = 0;
    for (int key : c.keys) press(key);
    std::filesystem::remove(mDir.path() / c.file);
    kGraphicsHardware.saveScreenshot(kInputManager.shiftHeld(), kInputManager.controlHeld());
    ASSERT_TRUE(mDir.exists(c.file));
    if (!c.magic.empty()) {
      EXPECT_EQ(header(c.file, c.magic.size()), c.magic);
    }
  }
  // A TGA of the 1024 x 768 back buffer: uncompressed true colour.
  const std::string tga = mDir.read("EKRAN_12-17-26_14.05.09.TGA");
  ASSERT_GE(tga.size(), 18u);
  EXPECT_EQ(tga[2], 2);
  EXPECT_EQ(static_cast<uint8_t>(tga[12]) | (static_cast<uint8_t>(tga[13]) << 8), 1024);
  // Nothing else was written, and nothing left the folder.
  size_t files = 0;
  for (const auto& file : std::filesystem::directory_iterator(mDir.path()))
    if (file.is_regular_file()) ++files;
  EXPECT_EQ(files, 3u);
}

TEST_F(Screenshot, NothingIsSavedWhileTheDeviceIsLost) {
  kGraphicsHardware.mDeviceLost = 1;
  kGraphicsHardware.saveScreenshot(kInputManager.shiftHeld(), kInputManager.controlHeld());
  EXPECT_FALSE(mDir.exists("EKRAN_12-17-26_14.05.09.JPG"));
}

TEST_F(Screenshot, ALinkInTheNameOfTheScreenshotIsNotFollowed) {
  // Also when only its letter case differs, as the file layer matches names.
  for (const char* link : {"EKRAN_12-17-26_14.05.09.JPG", "ekran_12-17-26_14.05.09.jpg"}) {
    SCOPED_TRACE(link);
    const std::filesystem::path outside = mDir.path() / "base" / "outside.jpg";
    std::filesystem::create_symlink(outside, mDir.path() / link);
    kGraphicsHardware.saveScreenshot(kInputManager.shiftHeld(), kInputManager.controlHeld());
    EXPECT_FALSE(std::filesystem::exists(outside));
    std::filesystem::remove(mDir.path() / link);
  }
}

class cPlainModule : public cGameModule {
 public:
  cPlainModule() : cGameModule("plain") {}
  int activate(int) override { return 0; }
  int update(uint32_t) override { return 0; }
  int deactivate(cGameModule*) override { return 0; }
};

TEST_F(Screenshot, ReleasingPrintScreenInTheGameSavesOne) {
  cPlainModule module;
  kGame.mCurrentModule = &module;
  kGame.mSwitching = 0;
  // Held: nothing yet.
  kInputManager.mPrevKeys[kPrintScreen] = 0x80;
  kInputManager.mKeys[kPrintScreen] = 0x80;
  kGame.update();
  EXPECT_FALSE(mDir.exists("EKRAN_12-17-26_14.05.09.JPG"));
  // Released in this frame.
  kInputManager.mKeys[kPrintScreen] = 0;
  kGame.update();
  EXPECT_TRUE(mDir.exists("EKRAN_12-17-26_14.05.09.JPG"));
  // Without a current module the key does nothing.
  std::filesystem::remove(mDir.path() / "EKRAN_12-17-26_14.05.09.JPG");
  kGame.mCurrentModule = nullptr;
  kGame.update();
  EXPECT_FALSE(mDir.exists("EKRAN_12-17-26_14.05.09.JPG"));
}

}  // namespace
