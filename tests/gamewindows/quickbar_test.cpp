// The quickbar: its 280-byte layout both ways with the records it cannot show, the number keys and their
// order, skill use ('czst') with its throttle and cooldown, potions through the bag, what may be dropped on
// it, and moving slots.
#include <gtest/gtest.h>

#include <string>

#include "core/platform.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/items/item.h"
#include "platform/dinput/dinput.h"
#include "platform/dinput/test_control.h"
#include "scene/graph/model.h"
#include "tests/gamewindows/character_fixture.h"
#include "ui/skin_pieces.h"

namespace {

using Q = cQuickBar;

// Fixture with a skill table filled by hand and a fresh bar. Tests feed the bar through layouts,
// keys, drops and the mouse, then look at the slots' saved records and at the commands sent.
class QuickBarTest : public cCharacterWindowsTest {
 protected:
  void SetUp() override {
    cCharacterWindowsTest::SetUp();
    // Only the skills of class 0 get names and icons; those of the second class stay without them.
    // Icons run from 272, a multiple of 16, so skill n sits in column n of its icon row.
    for (int n = 0; n < cSkillWindow::kClassSkills; ++n) {
      kSkillWindow.mSkills[0][n].mName = L"Yetenek " + std::to_wstring(n);
      kSkillWindow.mSkills[0][n].mDetail = L"ayrıntı";
      kSkillWindow.mSkills[0][n].mIcon = 272 + n;
    }
    kSkillWindow.mSpecialSkill.mName = L"Özel";
    kSkillWindow.mSpecialSkill.mIcon = 287;
    kQuickBar.create();
    mouse().frame();
  }

  // A 28-byte record.
  static Bytes record(int32_t kind, int32_t skill, int32_t icon = 0, uint32_t type = 0, int32_t uid = 0,
                      int32_t prefix1 = 0, int32_t prefix2 = 0) {
    // Seven words of four bytes make the 28. The casts keep the bits of negative values, so -1
    // travels as 0xFFFFFFFF and reads back as -1.
    return words({uint32_t(kind), uint32_t(skill), uint32_t(icon), type, uint32_t(uid), uint32_t(prefix1),
                  uint32_t(prefix2)});
  }
  // Ten records, the ones not given empty.
  static Bytes layout(std::initializer_list<Bytes> records) {
    Bytes bytes;
    for (const Bytes& one : records) bytes.insert(bytes.end(), one.begin(), one.end());
    // Padding with zeros gives the remaining records kind 0, which is an empty slot.
    bytes.resize(Q::kLayoutBytes, 0);
    return bytes;
  }
  // A key down in one frame and up in the next, then the bar's frame.
  static void tapKeys(std::initializer_list<int> keys) {
    // The bar acts on a key that was down in the previous frame and is up in this one, so both key
    // tables are written directly. The last copy makes the two equal again; otherwise the next
    // update() would see the same release once more.
    for (int key : keys) kInputManager.mKeys[key] = 0x80;
    std::memcpy(kInputManager.mPrevKeys, kInputManager.mKeys, sizeof kInputManager.mKeys);
    for (int key : keys) kInputManager.mKeys[key] = 0;
    kQuickBar.update();
    std::memcpy(kInputManager.mPrevKeys, kInputManager.mKeys, sizeof kInputManager.mKeys);
  }
  // The skill ids of the 'czst' commands sent since the last call.
  static std::vector<int32_t> skillsUsed() {
    // The id is the first four bytes of the body, lowest byte first. The call empties the sent
    // commands, and those of other kinds are dropped with them.
    std::vector<int32_t> ids;
    for (const auto& [id, body] : sent())
      if (id == DI_CCMD_USESKILL)
        ids.push_back(int32_t(body[0] | body[1] << 8 | body[2] << 16 | body[3] << 24));
    return ids;
  }
  // A reference into the live slot, so it shows later changes to the bar too.
  static const cQuickBarRecord& saved(int slot) { return kQuickBar.mSlots[slot].mSaved; }
  static uint32_t potion() { return cThisPlatform::stringCrc("potion"); }
};

TEST_F(QuickBarTest, TheLayoutGoesBackAsItCameAndABlankKeepsTheBar) {
  // The second record is an empty slot with leftover values, and the first carries an icon number
  // a skill does not use. Both must come back byte for byte, so the bar has to keep the records as
  // received and not rebuild them from what it shows.
  const Bytes loaded = layout({record(1, 3, 77, 5, 6, 7, 8), record(0, 9, 9, 9, 9, 9, 9),
                               record(2, 0, 99, potion(), 2001, 4, 0), record(1, 14)});
  kQuickBar.saveLayout();
  EXPECT_TRUE(sent().empty()) << "before the world entry there is nothing of the player's to send";
  kQuickBar.loadLayout(loaded.data());
  kQuickBar.saveLayout();
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_QUICKBAR, loaded}}));
  // The skill table decides the icon: 272 + 3 lies in column 3. The record's own 77 is not used
  // for the picture.
  EXPECT_FLOAT_EQ(kQuickBar.mSlots[0].mIcon->mTexCoords[0], (320 + 3 * 32) / 1024.5f) << "skill 3's icon";
  EXPECT_FLOAT_EQ(kQuickBar.mSlots[2].mIcon->mTexCoords[0], (99 % 16 * 32) / 1024.5f) << "the potion's icon";

  Bytes blank = layout({record(1, 1)});
  // A layout that starts with a space byte counts as blank. It is ignored as a whole, so the next
  // save still sends the earlier layout and not skill 1.
  blank[0] = 0x20;
  kQuickBar.loadLayout(blank.data());
  kQuickBar.saveLayout();
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_QUICKBAR, loaded}}));
}

TEST_F(QuickBarTest, RecordsTheBarCannotShowBecomeEmptySlots) {
  // In order: an unknown kind, a skill number one past the last (0 to 14), a negative one, then
  // potions with an icon one too high, a negative icon, and 447, the highest that is accepted. The
  // first three lose the whole record; for the next two the icon becomes -1.
  const Bytes loaded =
      layout({record(3, 0, 5), record(1, 15, 5), record(1, -1), record(2, 0, 448, potion(), 2001),
              record(2, 0, -5, potion(), 2001), record(2, 0, 447, potion(), 2001)});
  kQuickBar.loadLayout(loaded.data());
  for (int slot : {0, 1, 2}) {
    EXPECT_EQ(saved(slot).mKind, 0) << slot;
    EXPECT_TRUE(mLog.has("Quickbar slot " + std::to_string(slot)));
  }
  EXPECT_EQ(saved(3).mIcon, -1);
  EXPECT_EQ(saved(4).mIcon, -1);
  EXPECT_EQ(saved(5).mIcon, 447);
  EXPECT_FLOAT_EQ(kQuickBar.mSlots[3].mIcon->mTexCoords[1], skin::kEmptySlot.y / 1023.5f);
  // Nothing from the broken record reaches the server's skill ids.
  tapKeys({DIK_1 + 1});
  EXPECT_TRUE(skillsUsed().empty());
}

TEST_F(QuickBarTest, TheFirstSkillUseInTheClocksFirst300MsIsSent) {
  kQuickBar.loadLayout(layout({record(1, 6), record(1, 7)}).data());
  // The clock stands below 300 here, so a throttle that took 0 as the time of the last use would
  // wrongly hold back the first one.
  kTimer.mNow = 100;
  kQuickBar.useSlot(0);
  EXPECT_EQ(skillsUsed(), std::vector<int32_t>{6});
  kTimer.mNow = 399;
  kQuickBar.useSlot(1);
  EXPECT_TRUE(skillsUsed().empty()) << "299 ms after it";
  // The refused try at 399 does not restart the wait: 400 - 100 = 300 is enough.
  kTimer.mNow = 400;
  kQuickBar.useSlot(1);
  EXPECT_EQ(skillsUsed(), std::vector<int32_t>{7});
}

TEST_F(QuickBarTest, TheFirstKeyReleasedInTheOrderOneToNineThenZeroUsesItsSlot) {
  kQuickBar.loadLayout(layout({record(1, 0), record(1, 1), record(1, 2), record(1, 3), record(1, 4),
                               record(1, 5), record(1, 6), record(1, 7), record(1, 8), record(1, 9)})
                           .data());
  // A record holds the skill's number within the class, and the id sent adds 15 for the second
  // class: slot 0 sends 15, slot 9 sends 24.
  mPlayer->mTypeCode = 5;  // the second class: skill ids 15 on
  // Both keys are released in the same frame, but one update() uses one slot at most, here that of
  // key 1.
  tapKeys({DIK_1, DIK_0});
  EXPECT_EQ(skillsUsed(), std::vector<int32_t>{15});
  kTimer.mNow += 300;
  tapKeys({DIK_0});
  EXPECT_EQ(skillsUsed(), std::vector<int32_t>{24}) << "key 0 is the tenth slot";
  kTimer.mNow += 300;
  // Keys 5 and 3 together: 3 comes first in the bar's order, so slot 2 sends 15 + 2 = 17.
  tapKeys({DIK_1 + 4, DIK_1 + 2});
  EXPECT_EQ(skillsUsed(), std::vector<int32_t>{17});
  // Held keys do nothing until they are released.
  kInputManager.mKeys[DIK_1] = kInputManager.mPrevKeys[DIK_1] = 0x80;
  kTimer.mNow += 300;
  kQuickBar.update();
  EXPECT_TRUE(skillsUsed().empty());
}

TEST_F(QuickBarTest, ASkillIsSentWithItsTargetAndThePlayersPlaceAtMostOnceIn300Ms) {
  kQuickBar.loadLayout(layout({record(1, 6), record(1, 7)}).data());
  mPlayer->mPosition = {1.5f, 2.0f, -3.0f, 0.25f};
  kQuickBar.useSlot(0);
  // The body is the skill id, the target's id and the four floats of the player's position, 24
  // bytes in all.
  EXPECT_EQ(
      sent(),
      (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_USESKILL, [] {
                                                   Bytes body = words({6, 0});  // no target: 0
                                                   const Bytes place = floats({1.5f, 2.0f, -3.0f, 0.25f});
                                                   body.insert(body.end(), place.begin(), place.end());
                                                   return body;
                                                 }()}}));
  // The throttle is shared by the whole bar: the use of slot 0 holds back slot 1, until 299 + 1 ms
  // have passed.
  kTimer.mNow += 299;
  kQuickBar.useSlot(1);
  EXPECT_TRUE(skillsUsed().empty());
  kTimer.mNow += 1;
  cEntity* wolf = addEntity(77);
  wolf->mBodyModel = new cModel;
  wolf->mBodyModel->mOwnerEntity = wolf;
  kGame.setTarget(wolf);
  kQuickBar.useSlot(1);
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  // Just the first two words are compared, skill 7 and target 77, as the position behind them is
  // covered above.
  EXPECT_EQ(Bytes(commands[0].second.begin(), commands[0].second.begin() + 8), words({7, 77}));
  // While the skill cools down its slot does nothing.
  kTimer.mNow += 1000;
  // The 1000 ms added before this have outlasted the throttle, so only the cooldown can stop the
  // use of slot 0 below.
  kSkillWindow.startCooldown(6, 1500);
  kQuickBar.update();
  EXPECT_TRUE(kQuickBar.mSlots[0].mCooldown->mVisible);
  // 1500 ms left is shown as 2, so the part of a second is not cut off.
  EXPECT_EQ(kQuickBar.mSlots[0].mSeconds->mText, L"2");
  mouse().clickWindow(kQuickBar.mSlots[0].mIcon);  // a left click uses nothing
  kQuickBar.useSlot(0);
  EXPECT_TRUE(skillsUsed().empty());
  kTimer.mNow += 2000;
  kSkillWindow.update();  // the game loop steps the cooldowns before the bar shows them
  kQuickBar.update();
  EXPECT_FALSE(kQuickBar.mSlots[0].mCooldown->mVisible);
  kQuickBar.useSlot(0);
  EXPECT_EQ(skillsUsed(), std::vector<int32_t>{6});
}

TEST_F(QuickBarTest, OnlySkillsAndPotionsGoOntoTheSlotsAndPotionsAreUsedThroughTheBag) {
  cWindow* slot2 = kQuickBar.mSlots[2].mIcon;
  const cQuickBarItem sword{cThisPlatform::stringCrc("weaponlight"), 17, 1001, 0, 0};
  const cQuickBarItem healing{potion(), 100, 2001, 7, 0};
  // Five refusals in turn: an item that is no potion, a window that is no slot, a slot's frame
  // where only its icon takes drops, a skill number past 14, and an unknown kind. None of them may
  // leave anything in slot 2.
  EXPECT_FALSE(kQuickBar.assign(slot2, Q::kItemKind, 0, &sword));
  EXPECT_FALSE(kQuickBar.assign(kQuickBar.mHelpButton, Q::kItemKind, 0, &healing));
  EXPECT_FALSE(kQuickBar.assign(kQuickBar.mSlots[2].mFrame, Q::kSkillKind, 3));
  EXPECT_FALSE(kQuickBar.assign(slot2, Q::kSkillKind, 15));
  EXPECT_FALSE(kQuickBar.assign(slot2, 3, 0, &healing));
  EXPECT_EQ(saved(2).mKind, 0);
  ASSERT_TRUE(kQuickBar.assign(slot2, Q::kItemKind, 0, &healing));
  EXPECT_EQ(saved(2).mClassUid, 2001);
  EXPECT_EQ(saved(2).mPrefix1, 7);
  EXPECT_EQ(saved(2).mIcon, 100);
  ASSERT_TRUE(kQuickBar.assign(kQuickBar.mSlots[3].mIcon, Q::kSkillKind, 4));
  EXPECT_EQ(kQuickBar.mSlots[3].mIcon->mTooltipLines.at(0).mText, L"Yetenek 4");
  // A right click uses the slot: the potion of its kind in the first bag cell, through the bag's own use.
  auto* other = new cItem;  // another prefix: not the slot's potion
  other->mObjectType = potion(), other->mUid = 2001, other->mPrefix1 = 8, other->mSlot = 13,
  other->mSuid = 54;
  auto* bagged = new cItem;
  bagged->mObjectType = potion(), bagged->mUid = 2001, bagged->mPrefix1 = 7, bagged->mSlot = 16;
  bagged->mSuid = 55;
  auto* later = new cItem;  // the slot's potion too, first to arrive but in a later cell
  later->mObjectType = potion(), later->mUid = 2001, later->mPrefix1 = 7, later->mSlot = 20,
  later->mSuid = 56;
  // The bag's order differs from the cell order on purpose. Cell 13 comes first but has prefix 8;
  // of the two with prefix 7, cell 16 beats cell 20 although it arrived later, so suid 55 is used.
  mPlayer->mBagItems = {later, other, bagged};
  mPlayer->setBaseAttribute(ATTR_ENERGY, 100.0f);  // the dead use nothing
  // Drops whatever has been sent so far, so the count below covers the right click alone.
  sent();
  mouse().hoverRow(Q::windowTable(), keepIn<&Q::mSlots, 2, &cQuickBarSlot::mIcon>);
  // Press and release go into separate frames, so the bar sees a complete right click.
  scriptedInput().pushMouse(DIMOFS_BUTTON1, 1);
  mouse().frame();
  scriptedInput().pushMouse(DIMOFS_BUTTON1, 0);
  mouse().frame();
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_USEITEM);
  const Bytes suid(commands[0].second.begin(), commands[0].second.begin() + 4);
  EXPECT_EQ(suid, (Bytes{55, 0, 0, 0})) << "the first bag cell's potion with the slot's prefix";
  // The bag holds plain pointers, so it is emptied before the items are deleted and the player is
  // never left pointing at freed ones.
  mPlayer->mBagItems.clear();
  delete later;
  delete other;
  delete bagged;
}

TEST_F(QuickBarTest, ASlotMovedOutsideOrOntoTheHandleEmptiesOntoAnotherSwapsOntoTheHelpButtonStays) {
  kQuickBar.loadLayout(layout({record(1, 2), record(0, 0), record(2, 0, 99, potion(), 2001)}).data());
  kQuickBar.mSlots[0].mCooldown->show(true, false);
  kQuickBar.moveSlot(0, kQuickBar.mHelpButton);
  EXPECT_EQ(saved(0).mKind, 1);
  // Moving an empty slot does nothing. It must not swap its emptiness onto the filled slot 0.
  kQuickBar.moveSlot(1, kQuickBar.mSlots[0].mIcon);  // an empty source
  EXPECT_EQ(saved(0).mSkillNumber, 2);
  // Slots 0 and 2 trade their records, and the tooltip goes along with the skill.
  kQuickBar.moveSlot(0, kQuickBar.mSlots[2].mIcon);
  EXPECT_EQ(saved(0).mKind, 2);
  EXPECT_EQ(saved(2).mKind, 1);
  EXPECT_EQ(saved(2).mSkillNumber, 2);
  EXPECT_EQ(kQuickBar.mSlots[2].mIcon->mTooltipLines.at(0).mText, L"Yetenek 2");
  kQuickBar.moveSlot(2, nullptr);  // dropped on nothing
  EXPECT_EQ(saved(2).mKind, 0);
  EXPECT_TRUE(kQuickBar.mSlots[2].mIcon->mTooltipLines.empty());
  EXPECT_FALSE(kQuickBar.mSlots[2].mCooldown->mVisible);
  EXPECT_FLOAT_EQ(kQuickBar.mSlots[2].mIcon->mTexCoords[1], skin::kEmptySlot.y / 1023.5f);

  // Dragged by the mouse off the bar.
  const cRect from = kQuickBar.mSlots[0].mIcon->getScreenRect();
  // The drag is played step by step: the button goes down on the icon, a short move stays close to
  // it, and further moves carry it away before the release. Slot 0 holds the potion from the swap
  // by now.
  mouse().moveTo(from.x + 10, from.y + 10);
  mouse().frame();
  mouse().press();
  mouse().moveTo(from.x + 16, from.y + 16);
  mouse().moveTo(500, 300);
  mouse().moveTo(510, 300);
  mouse().release();
  mouse().frame();
  EXPECT_EQ(saved(0).mKind, 0);

  // Dropped on the bar's handle, which is no slot: it empties as well.
  kQuickBar.loadLayout(layout({record(1, 2)}).data());
  ASSERT_EQ(saved(0).mKind, 1);
  const cRect handle = kQuickBar.mHandle->getScreenRect();
  mouse().moveTo(from.x + 10, from.y + 10);
  mouse().frame();
  mouse().press();
  mouse().moveTo(from.x + 16, from.y + 16);
  mouse().moveTo((handle.x + handle.right) / 2, (handle.y + handle.bottom) / 2);
  mouse().moveTo((handle.x + handle.right) / 2 + 1, (handle.y + handle.bottom) / 2);
  mouse().release();
  mouse().frame();
  EXPECT_EQ(saved(0).mKind, 0);
  EXPECT_TRUE(kQuickBar.mSlots[0].mIcon->mTooltipLines.empty());
}

TEST_F(QuickBarTest, ANewWarriorsSkillEightShowsTheSpecialSkill) {
  kQuickBar.loadLayout(layout({record(1, 8)}).data());
  EXPECT_EQ(kQuickBar.mSlots[0].mIcon->mTooltipLines.at(0).mText, L"Yetenek 8");
  // For a new character of this class, skill number 8 stands for the special skill, while the
  // saved record keeps its number.
  kGame.mNewCharacter = 1;
  kQuickBar.update();
  kQuickBar.refreshTooltip(0);
  EXPECT_EQ(kQuickBar.mSlots[0].mIcon->mTooltipLines.at(0).mText, L"Özel");
  // The special icon 287 is 272 + 15, so it lies in column 15.
  EXPECT_FLOAT_EQ(kQuickBar.mSlots[0].mIcon->mTexCoords[0], (320 + 15 * 32) / 1024.5f);
  mPlayer->mTypeCode = 4;  // the second class has no special skill
  kQuickBar.refreshTooltip(0);
  // The second class has no skill names in this fixture, so the empty text shows that "Özel" is no
  // longer used.
  EXPECT_EQ(kQuickBar.mSlots[0].mIcon->mTooltipLines.at(0).mText, L"");
}

TEST_F(QuickBarTest, ABuildAgainPlacesTheSameWindows) {
  const cWindow* handle = kQuickBar.mHandle;
  // The handle is moved away first, so the check below proves that create() puts it back at x =
  // 512 - 96 = 416 and y = 768 - 40 = 728 while keeping the same window.
  kQuickBar.mHandle->setPosition(10, 10);
  kQuickBar.create();
  EXPECT_EQ(kQuickBar.mHandle, handle);
  EXPECT_EQ(kQuickBar.mHandle->mRect.x, 1024 / 2 - 96);
  EXPECT_EQ(kQuickBar.mHandle->mRect.y, 768 - 40);
}

}  // namespace
