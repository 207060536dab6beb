// The NPC dialogue in the interaction menu and the attribute sets, through their handlers with bodies as the
// server sends them: rows by kind with the option numbers, the menu's place, an NPC not in the scene;
// attributes, flags, the revive countdown, the death time, a missing entity and short bodies.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/handlers/dialog_attribute_handlers.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "scene/actors/entity.h"
#include "tests/game/game_fixture.h"
#include "tests/support/ui_files.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"

namespace {

using Kind = cDialogRow::eKind;

// Appends a body's fields in call order, each call returning the object so that calls chain.
// Lengths are written by hand as plain numbers, so a test can declare one that disagrees with the
// text after it.
struct cBody {
  Bytes bytes;
  cBody& u32(uint32_t v) {
    // Low byte first: 5301 is 0x14B5 and goes out as B5 14 00 00.
    for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<uint8_t>(v >> s));
    return *this;
  }
  cBody& f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
  // Adds neither a length nor a NUL. A length field must hold t.size(), which counts UTF-8 bytes
  // and not letters: "Hoş" is 4.
  cBody& text(const std::string& t) {
    bytes.insert(bytes.end(), t.begin(), t.end());
    return *this;
  }
};

void handle(void (*handler)(const uint8_t*, uint32_t, uint32_t), const Bytes& body) {
  handler(body.data(), static_cast<uint32_t>(body.size()), 0);
}

class DialogAttributeTest : public cGameUiTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up only returns from that function; without this check,
    // init() would run on a half-built fixture.
    ASSERT_NO_FATAL_FAILURE(cGameUiTest::SetUp());
    ASSERT_EQ(kGame.init(), 1);
    sent();
  }
};

TEST(DialogRows, SplitAtEveryBarByTheirFirstCharacter) {
  EXPECT_EQ(dialogRows("Hoş geldin!|*Dükkanı göster|*Hoşça kal|&Esnaf Hüsnü"),
            (std::vector<cDialogRow>{{Kind::kText, "Hoş geldin!"},
                                     {Kind::kOption, "Dükkanı göster"},
                                     {Kind::kOption, "Hoşça kal"},
                                     {Kind::kBold, "Esnaf Hüsnü"}}));
  // An empty piece between two bars is still a row, whereas an empty text has no rows at all.
  EXPECT_EQ(dialogRows("a||b"),
            (std::vector<cDialogRow>{{Kind::kText, "a"}, {Kind::kText, ""}, {Kind::kText, "b"}}));
  EXPECT_TRUE(dialogRows("").empty());
}

TEST_F(DialogAttributeTest, AnNpcsTextBecomesTheMenusRowsWithItsOptions) {
  cEntity* npc = addEntity(0, 0, 0, 0);
  npc->mId = 5301;
  // The NUL is appended as a char because a literal holding it would end there when made into a
  // string. The declared length counts the NUL and the tail, so the handler itself has to stop at
  // the NUL: four rows, not five.
  const std::string text =
      std::string("Hoş geldin!|*Dükkanı göster|*Hoşça kal|&Esnaf Hüsnü") + '\0' + "|*gizli";
  handle(net_npcdialog, cBody().u32(5301).u32(static_cast<uint32_t>(text.size())).text(text).bytes);
  cGridWindow* menu = kGame.mMenus.mInteractionMenu;
  ASSERT_TRUE(menu->mVisible);
  EXPECT_EQ(kGame.mMenuTargetId, 5301u);
  ASSERT_EQ(menu->mChildren.size(), 4u) << "the text ends at its NUL";
  EXPECT_EQ(menu->mChildren[0]->mOnClick, nullptr);
  EXPECT_NE(menu->mChildren[1]->mOnClick, nullptr);
  // Option numbers count only the option rows, from 0, so the text row above takes none: child 1
  // is option 0 and child 2 is option 1.
  EXPECT_EQ(menu->mChildren[1]->mClickData, 0);
  EXPECT_EQ(menu->mChildren[2]->mClickData, 1);
  EXPECT_EQ(menu->mChildren[3]->mOnClick, nullptr);
  EXPECT_EQ(menu->mChildren[2]->mText, L"Hoşça kal");
  // Placed near the screen's middle, never left of 150 or above 100.
  const cRect at = menu->getScreenRect();
  EXPECT_GE(at.x, 150.0f);
  EXPECT_GE(at.y, 100.0f);
  EXPECT_LE(at.x, (512 - 144) * 1.45f);
  EXPECT_LE(at.y, 384 * 1.45f);
}

TEST_F(DialogAttributeTest, ADialogueOfAnNpcNotInTheSceneOrABadBodyShowsNothing) {
  handle(net_npcdialog, cBody().u32(999).u32(3).text("abc").bytes);
  EXPECT_FALSE(kGame.mMenus.mInteractionMenu->mVisible);
  cEntity* npc = addEntity(0, 0, 0, 0);
  npc->mId = 5301;
  // The entity now exists, so only the length can stop this one. The body is 4 + 4 + 3 = 11 bytes,
  // the size the warning names.
  handle(net_npcdialog, cBody().u32(5301).u32(10).text("abc").bytes);  // the length runs past the body
  EXPECT_FALSE(kGame.mMenus.mInteractionMenu->mVisible);
  EXPECT_TRUE(mLog.contains(kLogWarning, "net_npcdialog: a body of 11 bytes does not hold its fields"));
}

// An id, a base and temporary pair for each attribute, then the flags. Each base except energy's
// is its own index, so a value stored under the wrong attribute shows.
Bytes allAttributes(uint32_t id, float energy, uint32_t flags) {
  cBody body;
  body.u32(id);
  for (int a = 0; a < ATTR_COUNT; ++a) body.f32(a == ATTR_ENERGY ? energy : static_cast<float>(a)).f32(0.5f);
  return body.u32(flags).bytes;
}

TEST_F(DialogAttributeTest, AllAttributesSetTheEntityAndTheFlagsAndTheDeadPlayerWaitsToRevive) {
  cEntity* player = addEntity(0, 0, 0, 0);
  player->mId = 1001;
  kGame.mPlayer = player;
  // Energy is -1.0 with 0.5 temporary, so even the sum, -0.5, is below zero.
  handle(net_allattrset, allAttributes(1001, -1.0f, 0x101));
  EXPECT_EQ(player->getAttribute(ATTR_STRENGTH), static_cast<float>(ATTR_STRENGTH) + 0.5f)
      << "base and temporary";
  EXPECT_EQ(player->mFlags, 0x101);
  EXPECT_EQ(kGame.mReviveDeadline, kTimer.mNow + cGame::kReviveDelayMs);
  EXPECT_EQ(player->mCurrentAnimation, 0) << "the dead stand still";
}

TEST_F(DialogAttributeTest, SomeAttributesSetTheirIdsAndADeadCreatureKeepsItsDeathTime) {
  struct cCase {
    const char* name;
    int typeCode;
    float energy;
    uint32_t deathTime;
  } const cases[] = {
      {"a dead wolf", 10, -1.0f, 1000000}, {"a dead character", 3, -1.0f, 0}, {"a living wolf", 10, 5.0f, 0}};
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.name);
    cEntity* entity = addEntity(0, 0, 0, 0);
    entity->mId = 4000;
    entity->mTypeCode = c.typeCode;
    // A stale time that none of the cases expects, so a handler that leaves the field alone fails
    // in all three.
    entity->mTimeOfDeath = 77;
    // In the order of the body: level is first, energy second, fame sixth and charisma last.
    const float values[7] = {12, c.energy, 30, 200, 90, 5, 21};
    cBody body;
    body.u32(4000);
    for (float v : values) body.f32(v).f32(0);
    handle(net_attrset, body.u32(0x40).bytes);
    EXPECT_EQ(entity->getAttribute(ATTR_LEVEL), 12.0f);
    EXPECT_EQ(entity->getAttribute(ATTR_CHARISMA), 21.0f);
    EXPECT_EQ(entity->getAttribute(ATTR_FAME), 5.0f);
    EXPECT_EQ(entity->mFlags, 0x40);
    EXPECT_EQ(entity->mTimeOfDeath, c.deathTime);
    EXPECT_EQ(kGame.mReviveDeadline, 0u) << "not the player";
    // The entity stays in the scene, so its id is released for the next case's look-up of 4000 to
    // find the new one.
    entity->mId = 0;
  }
}

TEST_F(DialogAttributeTest, AMissingEntityOrAShortBodyIsLoggedAndChangesNothing) {
  // 64 bytes is exactly one whole body, 4 + 7 * 8 + 4, so the size passes and the look-up of id 0
  // is what fails.
  handle(net_attrset, Bytes(64, 0));
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "ATTRSET: can not find entity with id = 0"));
  handle(net_allattrset, allAttributes(77, 1, 0));
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "ALLATTRSET: can not find entity with id = 77"));
  cEntity* entity = addEntity(0, 0, 0, 0);
  entity->mId = 4000;
  Bytes shortBody = allAttributes(4000, 1, 0x7);
  // Only the last byte of the flags is missing, and the entity exists, so unchanged flags come
  // from the size alone.
  shortBody.pop_back();
  handle(net_allattrset, shortBody);
  EXPECT_EQ(entity->mFlags, 0) << "a short body is skipped whole";
  EXPECT_TRUE(mLog.contains(kLogWarning, "net_allattrset: a body of 551 bytes"));
}

}  // namespace

// A list far longer than any NPC's, its widest row last: every row comes, in order with its option number,
// and every row, the earliest too, spans the menu's inside.
TEST_F(DialogAttributeTest, AHundredThousandRowsAllComeAndAllSpanTheMenu) {
  cEntity* npc = addEntity(0, 0, 0, 0);
  npc->mId = 5301;
  constexpr int kOptions = 100000;
  std::string text = "&Merhaba";
  for (int i = 0; i < kOptions; ++i) text += "|*" + std::to_string(i);
  text += "|Bu satır hepsinden uzun, menü onunla genişler";
  handle(net_npcdialog, cBody().u32(5301).u32(static_cast<uint32_t>(text.size())).text(text).bytes);
  cGridWindow* menu = kGame.mMenus.mInteractionMenu;
  ASSERT_TRUE(menu->mVisible);
  // The bold row before the options and the long text row after them make the two extra.
  ASSERT_EQ(menu->mChildren.size(), size_t{kOptions} + 2);
  const cWindow* widest = menu->mChildren.back();
  EXPECT_NEAR(menu->width(), widest->mTextWidth + 32.0f, 0.01f);
  EXPECT_EQ(menu->height(), 16.0f * (kOptions + 4));
  int wrong = 0;
  for (int i = 0; i < kOptions; ++i) {
    const cWindow* row = menu->mChildren[static_cast<size_t>(i) + 1];
    // Option i is child i + 1, so option 0 sits at y 29. These sums stay below 2^24, where a float
    // holds whole numbers exactly, so comparing with != is sound.
    if (row->mClickData != i || row->mText != std::to_wstring(i) || row->mRect.y != 13.0f + 16.0f * (i + 1))
      ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  for (const cWindow* row : menu->mChildren) {
    // The widest row comes last, so the earlier rows match only if they are widened after it is
    // known. The loop stops at the first bad row to keep one fault from printing 100,000 failures.
    if (std::abs(row->width() - (menu->width() - 26.0f)) < 0.01f && row->height() == 16.0f) continue;
    ADD_FAILURE() << "a row of width " << row->width() << " in a menu of width " << menu->width();
    break;
  }
}
