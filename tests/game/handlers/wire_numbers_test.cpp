// Numbers from the server at the edges of their types, through the real handlers and the windows that show
// them each frame: skill values too long for their button, attributes that are no number or whose sum passes
// the float range, a worn item's suid whose double passes the int range, a walk's duration near 2^32 ms and
// guild words with the top bit set. The sanitizer run turns any undefined conversion or over-read into a
// failure; the checks say what the windows and entities must hold instead.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "gamewindows/character/character_window.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/items/item.h"
#include "scene/actors/experience_table.h"
#include "tests/game/handlers/world_fixture.h"
#include "ui/windows/portrait_window.h"
#include "ui/windows/text_window.h"

namespace world_test {
namespace {

using namespace servercmd;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatMax = std::numeric_limits<float>::max();

std::string lastLine(const cTextWindow* window) {
  return window && !window->mLines.empty() ? window->mLines.back().mBlock.mText : std::string();
}

// The sheet's experience line of a player without experience at that level of the table.
std::string experienceLine(size_t level) {
  return "Puan: 0/" + std::to_string(static_cast<long long>(kExperienceTable[level]));
}

class WireNumbersTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    kCharacterWindow.create();
    kSkillWindow.create();
    kGame.createPortraitFrame(mPlayer);
  }
  // The windows' work of one frame: the sheet, the skill window and the player's portrait.
  void frame() {
    kCharacterWindow.refresh();
    kSkillWindow.update();
    portrait()->render(0.0f, 0.0f);
  }
  cPortraitWindow* portrait() const { return static_cast<cPortraitWindow*>(mPlayer->mWindow); }
};

TEST_F(WireNumbersTest, ASkillValueTooLongForItsButtonStillShowsWhole) {
  const struct {
    float value;
    std::wstring text;
  } cases[] = {
      {1.0e24f, L"1000000013848427855085568"},
      {kFloatMax, L"340282346638528859811704183484516925440"},
      {-kFloatMax, L"-340282346638528859811704183484516925440"},
  };
  for (const auto& c : cases) {
    cAbility ability;
    ability.entity = kPlayerId;
    ability.skills.fill(c.value);
    send(ability);
    for (int n : {0, 14})
      EXPECT_EQ(kSkillWindow.mSlots[n].mButton->mText, c.text) << c.value << " skill " << n;
  }
}

TEST_F(WireNumbersTest, AttributesWithoutANumberOrPastTheFloatRangeKeepTheWindowsInRange) {
  const auto level = [](float base, float temporary) {
    cAttributeSet set;
    set.entity = kPlayerId, set.attribute = ATTR_LEVEL, set.base = base, set.temporary = temporary;
    return set;
  };
  const struct {
    const char* name;
    std::function<void()> receive;
    std::string experienceLine;  // the sheet's target of the nearest level in the table
    std::wstring portraitName;   // the level behind the name, "??" above level 59
    std::string pointsLeft;      // the skill window's free points
    bool dropped;                // a warning says that pairs were left out
  } cases[] = {
      // A pair that is no number is dropped: the level stays 10.
      {"atrt level NaN",
       [] {
         cAttrSet set;
         set.entity = kPlayerId, set.level = {kNaN, 0.0f}, set.energy = {100.0f, 0.0f};
         send(set);
       },
       experienceLine(10), L"Deniz (10)", "0", true},
      {"alrr level NaN",
       [] {
         cAllAttrSet set;
         set.entity = kPlayerId;
         set.attributes[ATTR_LEVEL] = {kNaN, kNaN};
         set.attributes[ATTR_ENERGY] = {100.0f, 0.0f};
         set.attributes[ATTR_SKILL_POINTS] = {kNaN, 0.0f};
         send(set);
       },
       experienceLine(10), L"Deniz (10)", "0", true},
      {"aetr level 3e38 + 3e38", [&] { send(level(3.0e38f, 3.0e38f)); },
       experienceLine(kExperienceLevels - 1), L"Deniz (\?\?)", "0", false},
      {"aetr free points 3e38 + 3e38",
       [&] {
         send(level(10.0f, 0.0f));
         cAttributeSet set;
         set.entity = kPlayerId, set.attribute = ATTR_SKILL_POINTS, set.base = 3.0e38f,
         set.temporary = 3.0e38f;
         send(set);
       },
       experienceLine(10), L"Deniz (10)", "2147483647", false},
  };
  for (const auto& c : cases) {
    mLog.clear();
    c.receive();
    frame();
    EXPECT_EQ(lastLine(kCharacterWindow.mLines[cCharacterWindow::kExperienceLine]), c.experienceLine)
        << c.name;
    EXPECT_EQ(portrait()->mNameText, c.portraitName) << c.name;
    EXPECT_EQ(lastLine(kSkillWindow.mPointsValue), c.pointsLeft) << c.name;
    EXPECT_EQ(mLog.has("are no numbers and stay as they were"), c.dropped) << c.name;
  }
}

TEST_F(WireNumbersTest, WordsAtTheTopOfTheirRangeWrapOrSaturateAsTheirWireTypeSays) {
  kSceneManager.mZoneMap->mMask.assign(cZoneMap::kCells, cZoneMap::kWalkable);
  // A worn sword of the highest suids: its model's node id is twice the suid, wrapped as a 32-bit word.
  cEntity* other = enter(720, kHumanClass, 0, 0, 1, "Ayla");
  ASSERT_NE(other, nullptr);
  for (const int32_t suid : {0x40000000, INT32_MAX, INT32_MIN}) {
    cWear wear;
    wear.entity = 720;
    wear.items.push_back({.slot = SLOT_MAIN_HAND, .classUid = 1001, .suid = suid});
    send(wear);
    ASSERT_EQ(other->mWornItems.size(), 1u) << suid;
    const cItem* sword = other->mWornItems.front();
    ASSERT_NE(sword->mModel, nullptr) << suid;
    EXPECT_EQ(sword->mModel->mNodeId, static_cast<int>(2u * static_cast<uint32_t>(suid))) << suid;
  }

  // A walk of nearly 2^32 ms: the speed is tiny, the time saturates at the longest a clock can count.
  cMove move;
  move.entity = 720, move.x = 10, move.z = 0, move.w = 1, move.duration = UINT32_MAX;
  send(move);
  EXPECT_GE(other->mMoveDuration, 0xFFFFFF00u);
  EXPECT_EQ(other->mClipDuration, cEntity::kLoopingClipDuration);
  send(cWear{.entity = 720});  // undressed: the scene's clear frees the entity, not what it wears

  // A guild word with its top bit set is a guild: joining one shows the sheet.
  kCharacterWindow.show(false);
  cEntityInfo info;
  info.entity = kPlayerId, info.guildWord = 0x80000000u, info.guildName = "Lonca";
  send(info);
  EXPECT_NE(mPlayer->mInfoWord, 0);
  EXPECT_TRUE(kCharacterWindow.isVisible());
}

}  // namespace
}  // namespace world_test
