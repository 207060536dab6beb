// The skill window: "data\skills.dat" read into the table, the tiers by level, selecting and raising with
// every refusal, closing and committing ('sxlc'), the cooldowns and their labels, and the status-icon rule.
#include <gtest/gtest.h>

#include <string>

#include "audio/sound_manager.h"
#include "core/text.h"
#include "data_set.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "tests/gamewindows/character_fixture.h"
#include "ui/skin_pieces.h"
#include "ui/windows/text_window.h"

namespace {

using S = cSkillWindow;

// Drives the global kSkillWindow through simulated clicks and reads its fields back. A test calls
// build() before any click, and click<n>() before raise() or lower(), since those two buttons act
// on the selected skill.
class SkillWindowTest : public cCharacterWindowsTest {
 protected:
  void SetUp() override {
    cCharacterWindowsTest::SetUp();
    // Names and icons go only into the first class's records. Later checks rely on them: icon 272
    // + 2 = 274 for skill 2, and the names "Yetenek 2" and "Yetenek 3".
    for (int n = 0; n < S::kClassSkills; ++n) {
      kSkillWindow.mSkills[0][n].mName = L"Yetenek " + std::to_wstring(n);
      kSkillWindow.mSkills[0][n].mIcon = 272 + n;
    }
  }
  // The window built for a player of that level and free points.
  void build(float level, float free) {
    // Level and free points are set before create(), because the tests check tiers and points
    // right after build() without a refresh of their own.
    mPlayer->setBaseAttribute(ATTR_LEVEL, level);
    mPlayer->setBaseAttribute(ATTR_SKILL_POINTS, free);
    kSkillWindow.create();
    kSkillWindow.show();
  }
  template <size_t kSkill>
  void click() {
    // The slot index is a template argument, so it must be a compile-time constant; a loop
    // variable cannot be passed to click().
    mouse().clickRow(S::windowTable(), keepIn<&S::mSlots, kSkill, &cSkillSlot::mButton>);
  }
  void raise() { mouse().clickRow(S::windowTable(), keep<&S::mRaiseButton>); }
  void lower() { mouse().clickRow(S::windowTable(), keep<&S::mLowerButton>); }
  static cWindow* button(int n) { return kSkillWindow.mSlots[n].mButton; }
  static std::string pointsLeft() { return kSkillWindow.mPointsValue->mLines.back().mBlock.mText; }
  // Counts chat lines, not refused clicks: one refusal at the cap adds two lines.
  static int refusals() { return chatLines("Bir yetenekteki toplam puan 15'i geçemez!"); }
};

TEST_F(SkillWindowTest, TiersOpenEveryTenLevelsAndOnlyOpenSkillsCanBeSelected) {
  build(19, 5);
  for (int n = 0; n < S::kClassSkills; ++n) {
    // Skills come three to a tier, and tier n / 3 opens at ten times its number: 0-2 at level 0,
    // 3-5 at 10, 6-8 at 20. Level 19 therefore opens exactly the first six.
    EXPECT_EQ(kSkillWindow.mSlots[n].mEnabled, n < 6) << n;
    EXPECT_EQ(button(n)->mColor, n < 6 ? 0xFFFFFFFFu : 0xFF666666u) << n;
  }
  click<4>();
  EXPECT_EQ(kSkillWindow.mSelected, 4);
  EXPECT_EQ(button(4)->mColor, 0xFF77FF77u);
  click<6>();  // tier 2 opens at 20
  // A click on a closed skill is ignored rather than clearing the selection, so 4 stays selected.
  EXPECT_EQ(kSkillWindow.mSelected, 4);
  click<1>();
  EXPECT_EQ(kSkillWindow.mSelected, 1);
  EXPECT_EQ(button(4)->mColor, 0xFFFFFFFFu);
  // A level up opens the next tier; the selection keeps its tint.
  mPlayer->setBaseAttribute(ATTR_LEVEL, 20);
  // The level changed after the window was built, so the tiers are worked out again here before
  // the slots are read.
  kSkillWindow.refreshTiers();
  EXPECT_TRUE(kSkillWindow.mSlots[8].mEnabled);
  EXPECT_EQ(button(8)->mColor, 0xFFFFFFFFu);
  EXPECT_EQ(button(1)->mColor, 0xFF77FF77u);
  // Cell 274 has its left edge at 320 + 64 = 384 texels, which gives about 0.3748 as the texture
  // coordinate.
  EXPECT_FLOAT_EQ(button(2)->mTexCoords[0], (320 + 2 * 32) / 1024.5f) << "the skill's icon cell 274";
}

TEST_F(SkillWindowTest, RaisingStopsAtFifteenAPointAndWhenNoPointIsFree) {
  // 14 saved points leave room for exactly one more below the cap of 15.
  mPlayer->mSkillValues[0] = 14;
  build(10, 3);
  EXPECT_EQ(pointsLeft(), "3");
  EXPECT_EQ(kSkillWindow.mHighlight->mColor, 0xFFFFFFFFu) << "free points glow";
  raise();  // nothing selected
  EXPECT_EQ(kSkillWindow.mPendingTotal, 0.0f);
  click<0>();
  raise();
  // The button shows saved plus pending points, 14 + 1, and the green text marks that some of them
  // are not committed yet.
  EXPECT_EQ(button(0)->mText, L"15");
  EXPECT_EQ(button(0)->mTextColor, 0xFF77FF77u);
  raise();  // 14 + 1 pending
  // The cap counts pending points too: the second raise would make 16, so it is refused and
  // mPending stays at 1.
  EXPECT_EQ(refusals(), 2) << "on chat channels 8 and 9";
  EXPECT_EQ(kSkillWindow.mSlots[0].mPending, 1.0f);
  click<1>();
  raise();
  raise();
  // With one point pending on skill 0 and two on skill 1, all three are used. The points line, the
  // glow and the commit button are read after an update().
  kSkillWindow.update();
  EXPECT_EQ(pointsLeft(), "0");
  EXPECT_EQ(kSkillWindow.mHighlight->mColor, 0u);
  EXPECT_FLOAT_EQ(kSkillWindow.mCommitButton->mTexCoords[0], skin::kCommitButtonLit.x / 1024.5f);
  // The player's free points are still 3 while points are pending; the window compares them with
  // its own pending total, so a fourth raise places nothing.
  raise();  // 3 free, 3 pending
  EXPECT_EQ(kSkillWindow.mSlots[1].mPending, 2.0f);
  lower();
  lower();
  // Skill 1 had two pending points, so the third click must neither go below zero nor take the
  // point pending on skill 0. The total goes from 3 to 1.
  lower();  // nothing left on the selected skill
  EXPECT_EQ(kSkillWindow.mSlots[1].mPending, 0.0f);
  EXPECT_EQ(button(1)->mTextColor, 0xFFFFFFFFu);
  EXPECT_EQ(kSkillWindow.mPendingTotal, 1.0f);

  // A level lost since the selection: the warning line, nothing placed.
  mPlayer->setBaseAttribute(ATTR_LEVEL, 5);
  click<3>();  // not open: the selection stays on skill 1, which opens at 0
  mPlayer->setBaseAttribute(ATTR_LEVEL, 10);
  click<3>();
  mPlayer->setBaseAttribute(ATTR_LEVEL, 5);
  // Skill 3 was selected at level 10, so being selected is not enough: raising checks the level
  // again.
  raise();
  EXPECT_EQ(kSkillWindow.mSlots[3].mPending, 0.0f);
  // Stops the test here if the chat is empty, since back() on an empty container is undefined.
  ASSERT_FALSE(kUIManager.mChatWindow->mLines.empty());
  EXPECT_EQ(kUIManager.mChatWindow->mLines.back().mBlock.mText, "Bu yetenek için seviyeniz yetersiz!");
  EXPECT_EQ(kUIManager.mChatWindow->mLines.back().mBlock.mColour, 0xFFFFFF00u);
}

TEST_F(SkillWindowTest, ClosingDropsThePendingPointsAndCommittingSendsTheThirtyValues) {
  // Values 15 to 29 equal their own index, so a swapped or missing entry in the upper half of the
  // message would show up.
  for (int n = 0; n < 30; ++n) mPlayer->mSkillValues[n] = n >= 15 ? static_cast<float>(n) : 0.0f;
  mPlayer->mSkillValues[2] = 4;
  build(30, 4);
  EXPECT_EQ(button(2)->mDraggable, 1) << "a skill with points goes onto the quickbar";
  EXPECT_EQ(button(0)->mDraggable, 0);
  click<2>();
  raise();
  mouse().clickRow(S::windowTable(), keep<&S::mCloseButton>);
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(kSkillWindow.isVisible());
  // Closing undoes everything uncommitted: the pending total, the selection with its tint, and the
  // button text, which falls back from 5 to 4.
  EXPECT_EQ(kSkillWindow.mPendingTotal, 0.0f);
  EXPECT_EQ(kSkillWindow.mSelected, -1);
  EXPECT_EQ(button(2)->mText, L"4");
  EXPECT_EQ(button(2)->mColor, 0xFFFFFFFFu);

  kSkillWindow.toggle();
  EXPECT_TRUE(kSkillWindow.isVisible());
  // Closing reset the selection to -1, so the skill has to be selected again before raising.
  click<2>();
  raise();
  click<0>();
  raise();
  raise();
  mouse().clickRow(S::windowTable(), keep<&S::mCommitButton>);
  // The message carries resulting totals, not increments: skill 0 is 0 + 2 = 2 and skill 2 is 4 +
  // 1 = 5. All thirty values are sent, including the unchanged ones.
  Bytes expected = floats({2, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int n = 15; n < 30; ++n) {
    const Bytes value = floats({static_cast<float>(n)});
    expected.insert(expected.end(), value.begin(), value.end());
  }
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_SKILLPOINTS, expected}}));
  EXPECT_EQ(button(0)->mDraggable, 1);
  EXPECT_EQ(kSkillWindow.mPendingTotal, 3.0f) << "until the server's values come";
  // Called by hand in place of the server's answer; this is the step that clears the pending
  // points after a commit.
  kSkillWindow.refreshPoints();
  EXPECT_EQ(kSkillWindow.mPendingTotal, 0.0f);
  // Without pending points the commit button closes.
  mouse().clickRow(S::windowTable(), keep<&S::mCommitButton>);
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(kSkillWindow.isVisible());
}

TEST_F(SkillWindowTest, CooldownsCountDownWithTheirSecondsRoundedUp) {
  build(1, 0);
  cWindow overlay, label;
  const struct {
    uint32_t after;
    const wchar_t* label;  // null: hidden
  } steps[] = {{1, L"3"}, {999, L"3"}, {1, L"2"}, {1000, L"1"}, {998, L"1"}, {1, nullptr}};
  kSkillWindow.startCooldown(15 + 4, 3000);  // the record of skill id mod 15
  // Elapsed time after the steps is 1, 1000, 1001, 2001, 2999 and 3000 ms. With exactly 2000 ms
  // left the label still reads 3 and turns to 2 one millisecond later; 1 ms left reads 1, and at
  // zero both windows hide.
  for (const auto& step : steps) {
    kTimer.mNow += step.after;
    // update() does the counting down and showCooldown() only displays the result, so the order
    // matters.
    kSkillWindow.update();
    kSkillWindow.showCooldown(4, &overlay, &label);
    EXPECT_EQ(overlay.mVisible, step.label != nullptr) << step.after;
    EXPECT_EQ(label.mVisible, step.label != nullptr);
    if (step.label) {
      EXPECT_EQ(label.mText, step.label);
    }
  }
  EXPECT_EQ(overlay.mColor, 0x99FF0000u);
  // The global cooldown lengthens only the shorter ones.
  kSkillWindow.startCooldown(1, 5000);
  kSkillWindow.startGlobalCooldown(1000);
  EXPECT_EQ(kSkillWindow.mSlots[1].mCooldownRemaining, 5000u);
  EXPECT_EQ(kSkillWindow.mSlots[2].mCooldownRemaining, 1000u);
  // The global cooldown also reaches slots past the first fifteen, although startCooldown() folds
  // its id into 0 to 14.
  EXPECT_EQ(kSkillWindow.mSlots[29].mCooldownRemaining, 1000u);
  kSkillWindow.startCooldown(-1, 700);  // an id from the server, as its unsigned word
  // 4294967295 is divisible by 15, so the record is slot 0. A signed -1 % 15 would be -1, outside
  // the array.
  EXPECT_EQ(kSkillWindow.mSlots[0xFFFFFFFFu % 15].mCooldownRemaining, 700u);
}

TEST_F(SkillWindowTest, TheStatusIconRuleByClassWordAndSkill) {
  kSkillWindow.mSkills[0][8].mHasIcon = 1;
  kSkillWindow.mSkills[2][3].mHasIcon = 1;
  kSkillWindow.mSpecialSkill.mHasIcon = 0;
  const struct {
    int classWord, skillId;
    bool newCharacter, shows;
  } cases[] = {
      {0, 63, false, true}, {1, 45, false, true},  {4, 75, false, true},  {9, 5, false, true},
      {3, 8, false, true},  {3, 8, true, false},   {2, 8, true, false},   {4, 8, true, false},
      {7, 33, false, true}, {6, 3, false, true},   {5, 8, false, false},  {0, 8, false, false},
      {1, 8, false, false}, {-1, 8, false, false}, {3, -7, false, false},
  };
  for (const auto& c : cases) {
    // skillHasIcon() takes this flag from the game state, not as an argument. The two {3, 8} cases
    // differ in nothing else, and the icon disappears for a new character.
    kGame.mNewCharacter = c.newCharacter;
    EXPECT_EQ(kSkillWindow.skillHasIcon(c.classWord, c.skillId), c.shows) << c.classWord << " " << c.skillId;
  }
}

TEST_F(SkillWindowTest, TheSkillFileFillsTheTableAndSkipsWhatHasNoPlace) {
  ASSERT_EQ(kSoundManager.init(), 1);
  kSoundManager.mEnabled = 1;
  for (const char* name :
       {"base/audio/skills/bombaci.raw", "base/audio/skills/a_e.raw", "base/audio/skills/a_k.raw"})
    mDir.write(name, std::string(400, '\0'));
  kSkillWindow.mSkills[1][1].mHasIcon = 1;  // not in the file: cleared all the same
  kSkillWindow.mSkills[1][1].mName = L"eski";
  cXmlElement root{"skills", {}, {}, {}};
  // Returns the new element so that a caller can chain the sound attributes; a null name leaves
  // that attribute out.
  auto skill = [&root](const char* classIndex, const char* number, const char* name) -> cXmlElement& {
    cXmlElement& element = root.child("skill");
    element.attribute("classindex", classIndex).attribute("skillno", number);
    if (name) element.attribute("name", name);
    return element.attribute("detail", "bir|iki").attribute("hasicon", "1").attribute("icon", "300");
  };
  skill("2", "4", "Kalkan").attribute("sound", "skills\\a_e.raw").attribute("femalesound", "skills\\a_k.raw");
  // Number 15 of class 0 is the special skill and lands in mSpecialSkill, not in the table.
  skill("0", "15", "Özel");
  skill("1", "29", "Son");
  // This and the next three elements are the rejected ones: class past the table, number past 29,
  // no name, and a class that is not a number. They make up the 4 counted in the log.
  skill("3", "0", "Fazla");
  skill("0", "30", "Fazla");
  skill("0", "2", nullptr);
  skill("x", "2", "Sayı değil");
  cDataSet(mDir.path()).writeScrambledXml("data\\skills.dat", root);

  kSkillWindow.loadSkills();
  EXPECT_EQ(kSkillWindow.mSkills[2][4].mName, L"Kalkan");
  EXPECT_EQ(kSkillWindow.mSkills[2][4].mDetail, L"bir|iki");
  EXPECT_EQ(kSkillWindow.mSkills[2][4].mIcon, 300);
  EXPECT_NE(kSkillWindow.mSkills[2][4].mSound, nullptr);
  EXPECT_NE(kSkillWindow.mSkills[2][4].mFemaleSound, nullptr);
  EXPECT_NE(kSkillWindow.mBombaci, nullptr);
  EXPECT_EQ(kSkillWindow.mSpecialSkill.mName, L"Özel");
  EXPECT_EQ(kSkillWindow.mSkills[0][15].mName, L"") << "the special record has its own place";
  EXPECT_EQ(kSkillWindow.mSkills[1][29].mName, L"Son");
  EXPECT_EQ(kSkillWindow.mSkills[0][2].mName, L"Yetenek 2") << "the element without a name changed nothing";
  // Loading clears the icon flag of records the file does not mention but keeps their other
  // fields, such as the old name.
  EXPECT_EQ(kSkillWindow.mSkills[1][1].mHasIcon, 0);
  EXPECT_EQ(kSkillWindow.mSkills[1][1].mName, L"eski");
  int skipped = 0;
  for (const std::string& text : mLog.texts())
    skipped += text.find("skills.dat: skill element") != std::string::npos;
  EXPECT_EQ(skipped, 4);

  // A file without elements leaves the shared sample unloaded; a missing one leaves the table.
  kSkillWindow.mBombaci = nullptr;
  cDataSet(mDir.path()).writeScrambledXml("data\\skills.dat", cXmlElement{"skills", {}, {}, {}});
  kSkillWindow.loadSkills();
  EXPECT_EQ(kSkillWindow.mBombaci, nullptr);
  kSkillWindow.loadSkills(L"data\\yok.dat");
  EXPECT_EQ(kSkillWindow.mSkills[2][4].mName, L"Kalkan");
  // The first file gave this record hasicon 1; the empty file cleared it again while the name
  // stayed.
  EXPECT_EQ(kSkillWindow.mSkills[2][4].mHasIcon, 0);
}

TEST_F(SkillWindowTest, ASkillDroppedOnAQuickbarSlotGoesThere) {
  // Only a skill with points can be dragged, so the drag below needs this value.
  mPlayer->mSkillValues[3] = 2;
  build(10, 0);
  kQuickBar.create();
  // Runs a frame before the screen rectangles of the two windows are read.
  mouse().frame();
  const cRect from = button(3)->getScreenRect();
  const cRect to = kQuickBar.mSlots[4].mIcon->getScreenRect();
  mouse().moveTo(from.x + 10, from.y + 10);
  mouse().frame();
  mouse().press();
  mouse().moveTo(from.x + 16, from.y + 16);  // still on the button: the drag starts
  mouse().moveTo(to.x + 10, to.y + 10);
  mouse().moveTo(to.x + 16, to.y + 16);
  mouse().release();
  mouse().frame();
  EXPECT_EQ(kQuickBar.mSlots[4].mSaved.mKind, 1);
  EXPECT_EQ(kQuickBar.mSlots[4].mSaved.mSkillNumber, 3);
  EXPECT_EQ(kQuickBar.mSlots[4].mIcon->mTooltipLines.at(0).mText, L"Yetenek 3");
}

}  // namespace
