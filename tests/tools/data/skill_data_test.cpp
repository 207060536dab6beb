// The sample data set's skill table read by the client's own reader: every class's fifteen skills and the
// special record, with the names, descriptions, icons and both voices' sounds the writer gave them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/globals.h"
#include "audio/sound_manager.h"
#include "core/text.h"
#include "gamewindows/character/skill_window.h"
#include "kinds/skills.h"
#include "platform/dsound/test_control.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives the client its own copy of the sample set: the data and audio folders are copied under
// base in the temporary directory. The globals and the sound test control are reset both before
// and after a test, so that what one test loads does not carry into the next.
class SampleSkillsTest : public cTempDirTest {
 protected:
  void SetUp() override {
    resetClientGlobals();
    resetDSoundTestControl();
    // Set after the reset and before init(), so that the sound manager starts on the recording
    // backend.
    dsoundTestControl().backend = eDSoundBackend::kRecording;
    for (const char* folder : {"data", "audio"})
      std::filesystem::copy(std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base" / folder,
                            mDir.path() / "base" / folder, std::filesystem::copy_options::recursive);
    ASSERT_EQ(kSoundManager.init(), 1);
    kSoundManager.mEnabled = 1;
  }
  void TearDown() override {
    resetClientGlobals();
    resetDSoundTestControl();
  }
};

TEST_F(SampleSkillsTest, EveryClassHasItsFifteenSkillsWithTheirTextsIconsAndSounds) {
  kSkillWindow.loadSkills();
  EXPECT_NE(kSkillWindow.mBombaci, nullptr);
  std::set<std::wstring> names;
  for (const cSampleSkill& written : sampleSkills()) {
    // The special record has no place in the class table, so it is compared with mSpecialSkill;
    // the others are found by class index and skill number.
    const bool special = written.mSkillNumber == cSkillWindow::kSpecialSkillNumber;
    const cSkillInfo& read = special ? kSkillWindow.mSpecialSkill
                                     : kSkillWindow.mSkills[written.mClassIndex][written.mSkillNumber];
    EXPECT_EQ(read.mName, toWide(written.mName)) << written.mKey;
    EXPECT_EQ(read.mDetail, toWide(written.mDetail)) << written.mKey;
    EXPECT_EQ(read.mIcon, written.mIcon) << written.mKey;
    EXPECT_EQ(read.mHasIcon, written.mHasIcon) << written.mKey;
    EXPECT_NE(read.mSound, nullptr) << written.mKey;
    EXPECT_NE(read.mFemaleSound, nullptr) << written.mKey;
    EXPECT_NE(read.mSound, read.mFemaleSound) << written.mKey << ": a voice of each";
    EXPECT_TRUE(names.insert(read.mName).second) << written.mKey << " shares its name";
  }
  // The loop above visits only what the writer lists. This one walks the client's table, so a
  // skill missing from the list shows up as an empty name.
  for (int c = 0; c < cSkillWindow::kClassCount; ++c)
    for (int n = 0; n < cSkillWindow::kClassSkills; ++n)
      EXPECT_FALSE(kSkillWindow.mSkills[c][n].mName.empty()) << c << " " << n;
  // 3 classes x 15 skills + the special record = 46; a name used twice would enter the set once.
  EXPECT_EQ(names.size(), 3u * 15 + 1);
}

}  // namespace
