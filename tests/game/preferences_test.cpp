// The preference files: reading "base\pref.prefs" and "base\pref_launch.prefs", the memory-based defaults of
// a missing file, and the rewrite at quit, which must never lose the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/platform.h"
#include "game/game.h"
#include "platform/system/system_facts.h"
#include "scene/render/scene_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks how the game's two preference files are read, defaulted, clamped and written, with real
// files in a temporary folder. loadPrefs reads the first file, and when nothing can be read it
// takes defaults by the amount of physical memory and writes them out through the same route as
// savePrefs. loadLaunchPrefs passes each pair of the second file to setLaunchPref and never writes
// that file. The results land in the global kGame and partly in kSceneManager, so the fixture
// resets the globals around each test, and tests that loop restore what the previous case changed.
constexpr const char* kPrefs = "base/pref.prefs";
constexpr const char* kLaunchPrefs = "base/pref_launch.prefs";
constexpr uint64_t kMB = uint64_t{1} << 20;

// Every field, so that a failing comparison shows which one differs.
std::string describe(const cPreferences& p) {
  // The stream's default format keeps six significant digits, so floats that differ beyond that
  // count as equal here. That suits these tests, because the file is written with the same
  // precision.
  std::ostringstream out;
  out << "music " << p.mMusicVolume << " effect " << p.mEffectVolume << " detail " << p.mDetailDistance
      << " level " << p.mLevelDetailDistance << " envParticles " << p.mEnvironmentParticleVisibility
      << " charParticles " << p.mCharacterParticleVisibility << " deadBody "
      << p.mDeadBodyRemovalTimeMultiplier << " width " << p.mScreenWidth << " height " << p.mScreenHeight
      << " filterMin " << p.mTextureFilteringMin << " filterMag " << p.mTextureFilteringMag << " mipmap "
      << p.mTextureMipmap << " anisotropy " << p.mTextureAnisotropy << " fullscreen " << p.mFullscreen
      << " textureDetail " << p.mTextureDetail << " lightmapDetail " << p.mLightmapDetail;
  return out.str();
}

class PreferencesTest : public cTempDirTest {
 protected:
  void SetUp() override {
    resetClientGlobals();
    // A fixed 2048 MB keeps the tests independent of the machine they run on. It lies above the
    // 1700 MB step, and well above the 300 MB under which a missing file ends the process.
    systemFacts().physicalMemoryBytes = [] { return 2048 * kMB; };
    mLog.start();
  }
  void TearDown() override { resetClientGlobals(); }

  // As a member it exists before SetUp installs its function and is destroyed after TearDown has
  // run.
  cSystemFactsOverride mFacts;
  cLogCapture mLog;
};

cPreferences withMusic(float music) {
  // The other fields keep the defaults of cPreferences, so comparing the whole object also shows
  // that nothing else was touched.
  cPreferences p;
  p.mMusicVolume = music;
  return p;
}

}  // namespace

TEST_F(PreferencesTest, ReadsTheSevenValuesWithoutRegardToCase) {
  struct Case {
    const char* file;
    cPreferences expected;
    bool read;
  };
  cPreferences all;
  all.mMusicVolume = 0.25f;
  all.mEffectVolume = 0.75f;
  all.mDetailDistance = 2.0f;
  all.mLevelDetailDistance = 0.1f;
  all.mEnvironmentParticleVisibility = 0.0f;
  all.mCharacterParticleVisibility = 0.5f;
  all.mDeadBodyRemovalTimeMultiplier = 3.0f;
  // The last member says whether at least one value was taken. "MusicVolume 0.5 EffectVolume"
  // breaks off after one value and still counts as read, while "MusicVolume loud EffectVolume 0.5"
  // stops before its first value, so even the valid 0.5 behind it is ignored.
  const Case cases[] = {
      {"musicvolume 0.5", withMusic(0.5f), true},
      {"MUSICVOLUME\t0.5\r\n", withMusic(0.5f), true},
      // A word that is no key is skipped, so the value of an unknown key is taken for the next key.
      {"foo 3 MusicVolume 0.2", withMusic(0.2f), true},
      {"MusicVolume 0.25\nEffectVolume 0.75\nDetailDistance 2\nLevelDetailDistance 0.1\n"
       "EnvironmentParticleVisibility 0\nCharacterParticleVisibility 0.5\nDeadBodyRemovalTimeMultiplier 3",
       all, true},
      // A value that is no number ends the reading and leaves the value as it was.
      {"MusicVolume loud EffectVolume 0.5", cPreferences{}, false},
      {"MusicVolume 0.5 EffectVolume", withMusic(0.5f), true},
      {"", cPreferences{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // kGame is global, so both the values and the flag are put back, or a case that reads nothing
    // would show the results of the one before.
    kGame.mPrefs = cPreferences{};
    kGame.mPrefsRead = 0;
    mDir.write(kPrefs, c.file);
    kGame.loadPrefs();
    EXPECT_EQ(describe(kGame.mPrefs), describe(c.expected));
    EXPECT_EQ(kGame.mPrefsRead, c.read ? 1 : 0);
    EXPECT_EQ(mDir.read(kPrefs), c.file);  // a file that could be read is not rewritten at start
  }
  // Even the files without a usable value are passed over without a log line.
  EXPECT_TRUE(mLog.lines().empty());
}

TEST_F(PreferencesTest, MissingFileGetsTheDefaultsOfThePhysicalMemoryAndIsWritten) {
  struct Case {
    uint64_t memoryMB;
    const char* file;
  };
  // The sizes sit on both sides of each step: 300 to 599 MB gives the lowest set, 600 to 1699 the
  // middle one, and 1700 or more the highest. The volumes are 1 in each set. The expected text has
  // no line end after the last value.
  const Case cases[] = {
      {300,
       "MusicVolume 1\nEffectVolume 1\nDetailDistance 0.5\nLevelDetailDistance 0.25\n"
       "EnvironmentParticleVisibility 0.25\nCharacterParticleVisibility 0.5\nDeadBodyRemovalTimeMultiplier "
       "0.1"},
      {599,
       "MusicVolume 1\nEffectVolume 1\nDetailDistance 0.5\nLevelDetailDistance 0.25\n"
       "EnvironmentParticleVisibility 0.25\nCharacterParticleVisibility 0.5\nDeadBodyRemovalTimeMultiplier "
       "0.1"},
      {600,
       "MusicVolume 1\nEffectVolume 1\nDetailDistance 1\nLevelDetailDistance 0.5\n"
       "EnvironmentParticleVisibility 1\nCharacterParticleVisibility 1\nDeadBodyRemovalTimeMultiplier 0.5"},
      {1699,
       "MusicVolume 1\nEffectVolume 1\nDetailDistance 1\nLevelDetailDistance 0.5\n"
       "EnvironmentParticleVisibility 1\nCharacterParticleVisibility 1\nDeadBodyRemovalTimeMultiplier 0.5"},
      {1700,
       "MusicVolume 1\nEffectVolume 1\nDetailDistance 1\nLevelDetailDistance 1\n"
       "EnvironmentParticleVisibility 1\nCharacterParticleVisibility 1\nDeadBodyRemovalTimeMultiplier 0.95"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memoryMB);
    // The previous case has written the file; left in place it would be read, and the memory size
    // would not be asked for.
    std::filesystem::remove(mDir.path() / kPrefs);
    kGame.mPrefs = cPreferences{};
    systemFacts().physicalMemoryBytes = [mb = c.memoryMB] { return mb * kMB; };
    kGame.loadPrefs();
    EXPECT_EQ(mDir.read(kPrefs), c.file);
    // Taking the defaults and writing them does not count as having read preferences.
    EXPECT_EQ(kGame.mPrefsRead, 0);
  }
}

TEST_F(PreferencesTest, UnreadableFileGetsTheMemoryDefaults) {
  std::filesystem::create_directory(mDir.path() / kPrefs);  // opens, but every read fails
  // 512 MB falls in the lowest set, whose values differ from those of a plain cPreferences, so the
  // fallback can be told from doing nothing.
  systemFacts().physicalMemoryBytes = [] { return 512 * kMB; };
  kGame.loadPrefs();
  cPreferences expected;
  expected.mDetailDistance = 0.5f;
  expected.mLevelDetailDistance = 0.25f;
  expected.mEnvironmentParticleVisibility = 0.25f;
  expected.mCharacterParticleVisibility = 0.5f;
  expected.mDeadBodyRemovalTimeMultiplier = 0.1f;
  EXPECT_EQ(describe(kGame.mPrefs), describe(expected));
  // The folder in the file's place cannot be replaced either.
  ASSERT_EQ(mLog.size(), 1u);
  EXPECT_EQ(mLog.lines()[0].text, "pref.prefs dosyası yazılmak için açılamıyor.");
  EXPECT_EQ(mLog.lines()[0].colour, kLogWarning);
}

// A FIFO in either file's place would hold the start for ever: it counts as a file that cannot be read.
TEST_F(PreferencesTest, AFifoInPlaceOfAFileIsUnreadableAndDoesNotHoldTheStart) {
  ASSERT_EQ(mkfifo(kLaunchPrefs, 0600), 0);
  ASSERT_EQ(mkfifo(kPrefs, 0600), 0);
  systemFacts().physicalMemoryBytes = [] { return 512 * kMB; };
  kGame.loadLaunchPrefs();
  // The launch file has no memory defaults: when it cannot be read, the preferences simply stay as
  // they were.
  EXPECT_EQ(describe(kGame.mPrefs), describe(cPreferences{}));
  kGame.loadPrefs();
  EXPECT_EQ(kGame.mPrefsRead, 0);
  EXPECT_FLOAT_EQ(kGame.mPrefs.mDeadBodyRemovalTimeMultiplier, 0.1f);  // the memory defaults
  // The rewrite goes beside the FIFO and takes its place.
  EXPECT_EQ(mDir.read(kPrefs).rfind("MusicVolume 1\n", 0), 0u);
}

// This is a plain TEST, so it makes its own temporary folder, where the file is missing, and its
// own override of the system facts.
TEST(PreferencesDeathTest, BelowThreeHundredMegabytesTheMissingFileEndsTheProcess) {
  cTempWorkingDir dir;
  cSystemFactsOverride facts;
  systemFacts().physicalMemoryBytes = [] { return 299 * kMB; };
  // EXPECT_EXIT runs loadPrefs in a child process, so the exit does not end the test program. It
  // asks for exit code 0 and for "512 MB" in what the child writes to standard error. 299 is the
  // largest whole number below the limit.
  EXPECT_EXIT(kGame.loadPrefs(), testing::ExitedWithCode(0), "512 MB");
}

TEST_F(PreferencesTest, SavedFileHoldsTheSevenKeysInOrderWithDefaultNumberFormatting) {
  // The values are chosen for their printed form: 1/3 is cut to 0.333333, 1234567 turns into
  // 1.23457e+06 and 1e-7 into 1e-07. Nothing is clamped on the way out, so -0.5 is written as it
  // is. DeadBodyRemovalTimeMultiplier is not set and shows its default, 0.95.
  kGame.mPrefs.mMusicVolume = 1.0f / 3.0f;
  kGame.mPrefs.mEffectVolume = 0.0f;
  kGame.mPrefs.mDetailDistance = 1234567.0f;
  kGame.mPrefs.mLevelDetailDistance = 0.1f;
  kGame.mPrefs.mEnvironmentParticleVisibility = 1e-7f;
  kGame.mPrefs.mCharacterParticleVisibility = -0.5f;
  kGame.savePrefs();
  EXPECT_EQ(mDir.read(kPrefs),
            "MusicVolume 0.333333\nEffectVolume 0\nDetailDistance 1.23457e+06\nLevelDetailDistance 0.1\n"
            "EnvironmentParticleVisibility 1e-07\nCharacterParticleVisibility -0.5\n"
            "DeadBodyRemovalTimeMultiplier 0.95");
  // The new text is first written under this temporary name; after a successful save that name
  // must be gone.
  EXPECT_FALSE(mDir.exists("base/pref.prefs.tmp"));
  EXPECT_TRUE(mLog.lines().empty());

  // What was written reads back (to the six digits written).
  kGame.mPrefs = cPreferences{};
  kGame.loadPrefs();
  EXPECT_FLOAT_EQ(kGame.mPrefs.mMusicVolume, 0.333333f);
  EXPECT_FLOAT_EQ(kGame.mPrefs.mCharacterParticleVisibility, -0.5f);
  EXPECT_FLOAT_EQ(kGame.mPrefs.mDeadBodyRemovalTimeMultiplier, 0.95f);
}

TEST_F(PreferencesTest, SavingReplacesAFileWhoseNameDiffersInCase) {
  mDir.write("Base/Pref.prefs", "MusicVolume 0.5");
  // This remove deletes a directory only when it is empty, so it takes away just the unused
  // lower-case folder. "Base" is then the one folder that a search without regard to case can
  // find.
  std::filesystem::remove(mDir.path() / "base");
  kGame.loadPrefs();
  EXPECT_FLOAT_EQ(kGame.mPrefs.mMusicVolume, 0.5f);
  kGame.mPrefs.mMusicVolume = 0.25f;
  kGame.savePrefs();
  // "MusicVolume 0.25\n" is 17 characters long, so the comparison covers exactly the first line.
  EXPECT_EQ(mDir.read("Base/Pref.prefs").substr(0, 17), "MusicVolume 0.25\n");
  // A save that used the lower-case path literally would have made a second folder next to "Base".
  EXPECT_FALSE(mDir.exists("base"));
}

TEST_F(PreferencesTest, AFailedRewriteKeepsTheOldFile) {
  const std::string old = "MusicVolume 0.3\nEffectVolume 0.4";
  struct Case {
    const char* name;
    // Plain function pointers take only lambdas without captures, which is why the limit shared by
    // prepare and undo is a static variable.
    void (*prepare)(const cTempWorkingDir& dir);
    void (*undo)();
  };
  static rlimit savedLimit;
  const Case cases[] = {
      {"the temporary file cannot be created",
       [](const cTempWorkingDir& dir) {
         // A directory under the temporary name makes opening that file for writing fail.
         std::filesystem::create_directory(dir.path() / "base/pref.prefs.tmp");
       },
       [] {}},
      // The disk fills up after the first bytes: the size limit makes writes fail as a full disk does.
      {"the disk is full",
       [](const cTempWorkingDir&) {
         // Exceeding the size limit raises SIGXFSZ, whose default action ends the process. With
         // the signal ignored the write returns an error instead, which is the path to be tested.
         std::signal(SIGXFSZ, SIG_IGN);
         getrlimit(RLIMIT_FSIZE, &savedLimit);
         rlimit small = savedLimit;
         // 16 bytes is just the length of "MusicVolume 0.9\n", so the rest of the file cannot be
         // written. Only the soft limit is lowered; the hard one stays, so undo may raise the soft
         // limit again without special rights.
         small.rlim_cur = 16;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [] {
         setrlimit(RLIMIT_FSIZE, &savedLimit);
         std::signal(SIGXFSZ, SIG_DFL);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLog.clear();
    // remove_all copes with whatever the case before left under this name, including the directory
    // of the first case.
    std::filesystem::remove_all(mDir.path() / "base/pref.prefs.tmp");
    mDir.write(kPrefs, old);
    // Differs from the 0.3 in the old file, so a rewrite that went through would be noticed.
    kGame.mPrefs.mMusicVolume = 0.9f;
    c.prepare(mDir);
    kGame.savePrefs();
    // Undone before the checks, because the size limit holds for the whole process and would also
    // hit files the test program writes itself.
    c.undo();
    EXPECT_EQ(mDir.read(kPrefs), old);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog.lines()[0].text, "pref.prefs dosyası yazılmak için açılamıyor.");
    EXPECT_EQ(mLog.lines()[0].colour, kLogWarning);
  }
  // The partly written temporary file of the full disk is not left behind.
  EXPECT_FALSE(mDir.exists("base/pref.prefs.tmp"));
}

TEST_F(PreferencesTest, LaunchPairsAreConvertedAndClamped) {
  struct Case {
    const char* key;
    const char* value;
    // A pointer to member lets one loop set and compare whichever field the key stands for.
    int32_t cPreferences::*member;
    int32_t expected;
  };
  // Low sizes are raised to 1024 by 600, and the 7 for TextureDetail is cut to 2, while the -1 for
  // LightmapDetail is raised to 0. The filter, anisotropy, mipmap and fullscreen values arrive
  // unchanged.
  const Case cases[] = {
      {"Fullscreen", "0", &cPreferences::mFullscreen, 0},
      {"Fullscreen", "2", &cPreferences::mFullscreen, 2},
      {"TextureFilteringMin", "2", &cPreferences::mTextureFilteringMin, 2},
      {"TextureFilteringMag", "3", &cPreferences::mTextureFilteringMag, 3},
      {"TextureAnisotropy", "16", &cPreferences::mTextureAnisotropy, 16},
      {"TextureMipmap", "1", &cPreferences::mTextureMipmap, 1},
      {"ScreenWidth", "1280", &cPreferences::mScreenWidth, 1280},
      {"ScreenWidth", "800", &cPreferences::mScreenWidth, 1024},
      {"ScreenHeight", "480", &cPreferences::mScreenHeight, 600},
      {"ScreenHeight", "600", &cPreferences::mScreenHeight, 600},
      {"TextureDetail", "7", &cPreferences::mTextureDetail, 2},
      {"TextureDetail", "0", &cPreferences::mTextureDetail, 0},
      {"LightmapDetail", "-1", &cPreferences::mLightmapDetail, 0},
      {"LightmapDetail", "2", &cPreferences::mLightmapDetail, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    kGame.mPrefs = cPreferences{};
    mLog.clear();
    kGame.setLaunchPref(c.key, c.value);
    cPreferences expected;
    // The other fields stay at their defaults in the expected object, so a key that also changed
    // another field would fail here.
    expected.*c.member = c.expected;
    EXPECT_EQ(describe(kGame.mPrefs), describe(expected));
    ASSERT_EQ(mLog.size(), 1u);
    // The line shows the text as it was given: for ScreenWidth 800 it says '800', although 1024 is
    // stored.
    EXPECT_EQ(mLog.lines()[0].text, std::string(" setting pref: ") + c.key + " '" + c.value + "'");
    EXPECT_EQ(mLog.lines()[0].colour, kLogInfo);
  }
}

// A launch size is bounded by the display and by the device's largest back buffer (0: not known), and the
// file's lower clamps hold even against a smaller display.
TEST_F(PreferencesTest, TheLaunchSizeIsBoundedByTheDisplayAndTheDeviceAboveTheFilesClamps) {
  struct Case {
    int32_t width, height;
    int32_t displayWidth, displayHeight;
    uint32_t deviceWidth, deviceHeight;
    int32_t fittedWidth, fittedHeight;
  };
  // Width and height are bounded separately and the proportions are not kept: 3840 by 2160 on a
  // 2048 by 2048 device becomes 2048 by 2048. A 0 for the display also means no bound. The lower
  // clamps are applied last, so 1280 by 1024 on an 800 by 480 display gives 1024 by 600.
  const Case cases[] = {
      {1280, 1024, 1920, 1080, 16384, 16384, 1280, 1024},    // fits: unchanged, nothing logged
      {16000, 16000, 1920, 1080, 16384, 16384, 1920, 1080},  // the display bounds it
      {16000, 16000, 0, 0, 16384, 16384, 16000, 16000},      // neither bound known but the device's
      {16000, 16000, 0, 0, 16384, 8192, 16000, 8192},
      {3840, 2160, 3840, 2160, 2048, 2048, 2048, 2048},  // the device bounds it below the display
      {1280, 1024, 800, 480, 0, 0, 1024, 600},           // the lower clamps win
      {1024, 768, 0, 0, 0, 0, 1024, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on " +
                 std::to_string(c.displayWidth) + "x" + std::to_string(c.displayHeight));
    mLog.clear();
    kGame.mPrefs.mScreenWidth = c.width;
    kGame.mPrefs.mScreenHeight = c.height;
    kGame.fitScreenSize(c.displayWidth, c.displayHeight, c.deviceWidth, c.deviceHeight);
    EXPECT_EQ(kGame.mPrefs.mScreenWidth, c.fittedWidth);
    EXPECT_EQ(kGame.mPrefs.mScreenHeight, c.fittedHeight);
    // One warning is expected as soon as either side changes, and none when the size fits.
    const bool changed = c.fittedWidth != c.width || c.fittedHeight != c.height;
    ASSERT_EQ(mLog.size(), changed ? 1u : 0u);
    if (changed) {
      EXPECT_EQ(mLog.lines()[0].text, "Uyarı: " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                          " ekran boyutu gösterilemiyor, " + std::to_string(c.fittedWidth) +
                                          "x" + std::to_string(c.fittedHeight) + " kullanılıyor");
      EXPECT_EQ(mLog.lines()[0].colour, kLogWarning);
    }
  }
}

TEST_F(PreferencesTest, LaunchValuesThatDoNotConvertAreLoggedAndIgnored) {
  // Both start from known non-zero values, so a failed conversion that stored 0 would show.
  kGame.mPrefs.mScreenWidth = 1280;
  kSceneManager.mHdrEnabled = 1;
  kGame.setLaunchPref("HDREnabled", "true");
  kGame.setLaunchPref("ScreenWidth", "1280x");
  kGame.setLaunchPref("TextureDetail", "");
  // Each of the three calls logs its "setting pref" line first and then the error, so the errors
  // are at the odd positions 1, 3 and 5.
  ASSERT_EQ(mLog.size(), 6u);
  const char* kBoost = "bad lexical cast: source type value could not be interpreted as target";
  // The whole text has to convert: "1280x" is refused and not read as 1280, and an empty value is
  // refused as well.
  EXPECT_EQ(mLog.lines()[1].text, std::string("Can't cast ('HDREnabled', 'true'): ") + kBoost);
  EXPECT_EQ(mLog.lines()[3].text, std::string("Can't cast ('ScreenWidth', '1280x'): ") + kBoost);
  EXPECT_EQ(mLog.lines()[5].text, std::string("Can't cast ('TextureDetail', ''): ") + kBoost);
  for (int i : {1, 3, 5}) EXPECT_EQ(mLog.lines()[i].colour, kLogError);
  EXPECT_EQ(kSceneManager.mHdrEnabled, 1);
  EXPECT_EQ(kGame.mPrefs.mScreenWidth, 1280);
  EXPECT_EQ(kGame.mPrefs.mTextureDetail, 1);

  // HDREnabled takes numbers, and its value goes to the scene manager, not into the preferences
  // that describe prints.
  kGame.setLaunchPref("HDREnabled", "0");
  EXPECT_EQ(kSceneManager.mHdrEnabled, 0);
  kGame.setLaunchPref("HDREnabled", "1");
  EXPECT_EQ(kSceneManager.mHdrEnabled, 1);
}

TEST_F(PreferencesTest, LaunchFileKeysAreCaseSensitiveAndATrailingLineEndGivesAnEmptyPair) {
  mDir.write(kLaunchPrefs, "screenwidth 1280\nScreenHeight 1024\nTextureDetail 7\n");
  kGame.loadLaunchPrefs();
  // The wrongly cased "screenwidth" is still logged but changes no field, unlike the keys of the
  // other file, which are matched without regard to case. The text after the last line end is read
  // as one more pair with an empty key and value, hence the two spaces before the empty quotes.
  EXPECT_EQ(mLog.texts(), (std::vector<std::string>{
                              " setting pref: screenwidth '1280'", " setting pref: ScreenHeight '1024'",
                              " setting pref: TextureDetail '7'", " setting pref:  ''"}));
  cPreferences expected;
  expected.mScreenHeight = 1024;
  // The clamp of setLaunchPref holds for values from the file too: 7 becomes 2.
  expected.mTextureDetail = 2;
  EXPECT_EQ(describe(kGame.mPrefs), describe(expected));
  EXPECT_EQ(mDir.read(kLaunchPrefs),
            "screenwidth 1280\nScreenHeight 1024\nTextureDetail 7\n");  // never written

  mLog.clear();
  mDir.write(kLaunchPrefs, "Fullscreen 0");  // no line end: no empty pair
  kGame.loadLaunchPrefs();
  EXPECT_EQ(mLog.texts(), std::vector<std::string>{" setting pref: Fullscreen '0'"});
  EXPECT_EQ(kGame.mPrefs.mFullscreen, 0);
}

TEST_F(PreferencesTest, MissingLaunchFileKeepsTheDefaultsSilently) {
  kGame.loadLaunchPrefs();
  EXPECT_EQ(describe(kGame.mPrefs), describe(cPreferences{}));
  EXPECT_TRUE(mLog.lines().empty());
  // Unlike pref.prefs, a missing launch file is not created.
  EXPECT_FALSE(mDir.exists(kLaunchPrefs));
}

TEST_F(PreferencesTest, SwitchingToNoModuleRewritesThePreferences) {
  kGame.mPrefs.mMusicVolume = 0.5f;
  // A null module name means leaving the game, and the preferences are saved on that way out
  // without a call of savePrefs here.
  kGame.switchGameModule(nullptr);
  // The first 16 characters are exactly the line for MusicVolume.
  EXPECT_EQ(mDir.read(kPrefs).substr(0, 16), "MusicVolume 0.5\n");
}
