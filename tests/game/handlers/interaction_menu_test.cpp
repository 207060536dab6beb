// The interaction menu's rows for each kind of target and what each row sends, the confirmations with the
// id they were asked about, targeting with its highlight and portraits, Tab over hostile entities beside the
// group, the group commands and the invitations with their questions and answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/interaction_menu.h"
#include "game/modules/module_gameloop.h"
#include "game/protocol/commands.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/game_view.h"
#include "tests/game/handlers/world_fixture.h"
#include "tests/ui/scripted_mouse.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace world_test {
namespace {

using namespace servercmd;
namespace row = game_view::menu_row;

// The two kinds share 0x80 and differ in the low bits, 0x81 against 0x82. Tests OR further bits
// onto the NPC value, so a banker given 0x10 and 0x1000 enters as 0x1092.
constexpr int32_t kPlayerKind = 1 | 0x80;
constexpr int32_t kNpcKind = 2 | 0x80;

// Drives the real menu through a scripted mouse and checks the commands that come out. The tests
// depend on sent() handing over the queued commands and emptying the queue, so each check sees
// only what happened since the last call.
class InteractionMenuTest : public WorldTest {
 protected:
  // The world has to exist before the mouse and the merge. The closing sent() discards whatever
  // setting up had queued, so a test's first onlyCommand() counts from zero.
  void SetUp() override {
    WorldTest::SetUp();
    mMouse = std::make_unique<cScriptedMouse>();
    kUIManager.mergeNewWindows();
    sent();
  }
  // Takes down in reverse order: the mouse goes while the world it clicked in still stands.
  void TearDown() override {
    mMouse.reset();
    WorldTest::TearDown();
  }
  static cGridWindow* menu() { return kGame.mMenus.mInteractionMenu; }
  // The menu's rows as (text, id; 0 for a text row).
  static std::vector<std::pair<std::wstring, uint32_t>> rows() {
    // Keeps the order of mChildren, which the tests index: rows()[0] is the title and rows()[2]
    // the second row below it.
    std::vector<std::pair<std::wstring, uint32_t>> out;
    for (const cWindow* child : menu()->mChildren)
      out.emplace_back(child->mText, child->mOnClick ? static_cast<uint32_t>(child->mClickData) : 0u);
    return out;
  }
  // Looks the row up by its click data among the children that have a handler, so a text row never
  // matches. It returns straight after the click, because the click can change the menu being
  // walked. A missing id is recorded as a failure but does not stop the test.
  void clickRow(uint32_t id) {
    for (const cWindow* child : menu()->mChildren)
      if (child->mOnClick && static_cast<uint32_t>(child->mClickData) == id) {
        kUIManager.mergeNewWindows();
        return mMouse->clickWindow(child);
      }
    ADD_FAILURE() << "no row " << id;
  }
  void clickOk() { mMouse->clickWindow(kModuleStartup.mMessageOkButton); }
  // Gives the command and the first four payload bytes as a number, which is the id the command is
  // about. It drains the queue, so call it once for each action.
  static std::pair<CommandId, uint32_t> onlyCommand() {
    auto commands = sent();
    EXPECT_EQ(commands.size(), 1u);
    // EXPECT_EQ above does not leave the function, so this check is what keeps the index and the
    // four-byte read in bounds. The {0, 0} it returns then fails the caller's comparison too.
    if (commands.size() != 1 || commands[0].second.size() < 4) return {0, 0};
    return {commands[0].first, readU32(commands[0].second.data())};
  }
  // Members get the ids 2000, 2001 and so on, clear of the ids the tests enter by hand.
  void fillGroup(int members) {
    for (int i = 0; i < members; ++i)
      kGame.addGroupMember(enter(static_cast<uint32_t>(2000 + i), 2, 5.0f + i, 5, kPlayerKind, "Üye"));
  }
  std::unique_ptr<cScriptedMouse> mMouse;
};

TEST_F(InteractionMenuTest, RowsForThePlayerAnotherPlayerAndNpcs) {
  using Rows = std::vector<std::pair<std::wstring, uint32_t>>;
  kGame.openInteractionMenu(100, 100, mPlayer);
  EXPECT_TRUE(menu()->mVisible);
  EXPECT_EQ(rows(), (Rows{{L"Deniz", 0}, {L"Kabadayı Moduna Geç", row::kBullyMode}, {L"Kasamı Göster", row::kBank}}));

  cEntity* ayla = enter(601, 2, 3, 3, kPlayerKind, "Ayla");
  kGame.openInteractionMenu(100, 100, ayla);
  EXPECT_EQ(rows(), (Rows{{L"Ayla", 0},
                          {L"Fısılda", row::kWhisper},
                          {L"Gruba Davet Et", row::kPartyInvite},
                          {L"Alışveriş Başlat", row::kTrade},
                          {L"Arkadaşlara Ekle", row::kAddFriend},
                          {L"Yasaklılara Ekle", row::kAddBanned}}));

  // Five members and the lead: neither the kick nor the invitation; four: the invitation.
  fillGroup(5);
  kGame.setGroupLeader(mPlayer);
  kGame.openInteractionMenu(100, 100, ayla);
  // The stranger's menu above has six entries with its title; a full group takes away the
  // invitation and leaves five.
  EXPECT_EQ(rows().size(), 5u);
  for (const auto& [text, id] : rows()) EXPECT_TRUE(id != row::kPartyInvite && id != row::kKick);
  kGame.removeGroupMember(kGame.mGroupMembers.back());
  kGame.openInteractionMenu(100, 100, ayla);
  EXPECT_EQ(rows()[2].second, row::kPartyInvite);
  // Ayla is now a member herself and the player leads, so the kick takes the slot the invitation
  // had.
  kGame.addGroupMember(ayla);
  kGame.openInteractionMenu(100, 100, ayla);
  EXPECT_EQ(rows()[2], (std::pair<std::wstring, uint32_t>{L"Gruptan Çıkar", row::kKick}));
  // In a group, the player's own menu offers to leave it.
  kGame.openInteractionMenu(100, 100, mPlayer);
  EXPECT_EQ(rows()[1], (std::pair<std::wstring, uint32_t>{L"Gruptan Çık", row::kLeaveGroup}));

  // The name passed in is empty, yet the title row reads "Bankacı Nuri", so the title does not
  // depend on the name given here.
  cEntity* banker = enter(610, 302, 8, 8, kNpcKind | 0x10 | 0x1000, "");
  kGame.openInteractionMenu(100, 100, banker);
  EXPECT_EQ(rows(), (Rows{{L"Bankacı Nuri", 0}, {L"Konuş", row::kTalk}, {L"Kasamı göster", row::kBank}}));

  // A hostile NPC and a dead one open nothing.
  mPlayer->mFlags |= 0x2000;
  // The assertion on the relation comes first, so that a closed menu below can be put down to
  // hostility and not to a wolf that was set up wrongly.
  cEntity* wolf = enter(700, kWolfClass, 9, 9, kNpcKind | 0x2000 | 0x10, "Kurt");
  ASSERT_EQ(wolf->getRelation(), RELATION_HOSTILE);
  kGame.openInteractionMenu(100, 100, wolf);
  EXPECT_FALSE(menu()->mVisible);
  // The flag is taken back so that the banker's refusal below comes from the zero energy alone.
  mPlayer->mFlags &= ~0x2000;
  banker->setBaseAttribute(ATTR_ENERGY, 0.0f);
  kGame.openInteractionMenu(100, 100, banker);
  EXPECT_FALSE(menu()->mVisible);
}

TEST_F(InteractionMenuTest, ClanRowsFollowTheTeams) {
  // An NPC with no energy opens no menu, so the elder is given some before the rows are read.
  cEntity* elder = enter(620, 304, 8, 8, kNpcKind | 0x100 | 0x20000, "");
  elder->setBaseAttribute(ATTR_ENERGY, 10.0f);
  kGame.openInteractionMenu(100, 100, elder);
  EXPECT_EQ(rows().back().second, row::kJoinClan);
  // The player now carries the 0x100 bit the elder entered with, and the last row turns from
  // joining to leaving.
  mPlayer->mFlags |= 0x100;
  kGame.openInteractionMenu(100, 100, elder);
  EXPECT_EQ(rows().back().second, row::kLeaveClan);
}

TEST_F(InteractionMenuTest, EachRowSendsItsCommandWithTheTarget) {
  cEntity* ayla = enter(601, 2, 3, 3, kPlayerKind, "Ayla");
  cEntity* banker = enter(610, 302, 8, 8, kNpcKind | 0x10 | 0x1000 | 0x20, "");
  struct {
    cEntity* target;
    uint32_t row;
    CommandId command;
  } const cases[] = {
      {ayla, row::kPartyInvite, DI_CCMD_PARTYINVITE},
      {ayla, row::kTrade, DI_CCMD_REQUESTTRADE},
      {banker, row::kTalk, DI_CCMD_TALK},
      {banker, row::kBank, DI_CCMD_OPENBANK},
  };
  // The menu is reopened for each case because the click before has hidden it. The row id is
  // printed on failure to tell which case broke.
  for (const auto& c : cases) {
    kGame.openInteractionMenu(100, 100, c.target);
    clickRow(c.row);
    EXPECT_FALSE(menu()->mVisible) << "a click hides the menu";
    EXPECT_EQ(onlyCommand(), (std::pair<CommandId, uint32_t>{c.command, c.target->mId})) << c.row;
  }
  // Only the last of the four cases clicks the bank row.
  EXPECT_EQ(kGame.mBankRequested, 1);
  // An NPC dialogue option: the target and the option's number.
  kGame.openInteractionMenu(100, 100, banker);
  // The row is added to the menu that is already open for the banker, so it has to follow the
  // opening. The payload is two little-endian numbers: 610 is 0x262, hence 62 02 00 00, then
  // option 3 as 03 00 00 00.
  addInteractionMenuItem(L"Evet", 3, 4, 0);
  clickRow(3);
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_DIALOGOPTION);
  EXPECT_EQ(commands[0].second, (Bytes{0x62, 0x02, 0, 0, 3, 0, 0, 0}));
}

TEST_F(InteractionMenuTest, ConfirmationsActOnTheIdTheyWereAskedAbout) {
  cEntity* ayla = enter(601, 2, 3, 3, kPlayerKind, "Ayla");
  cEntity* bora = enter(602, 3, 4, 3, kPlayerKind, "Bora");
  kGame.addGroupMember(ayla);
  kGame.addGroupMember(bora);
  kGame.setGroupLeader(mPlayer);
  kGame.openInteractionMenu(100, 100, ayla);
  clickRow(row::kKick);
  ASSERT_TRUE(kModuleStartup.mMessagePanel->mVisible);
  EXPECT_EQ(kModuleStartup.mMessageText->mLines.back().mBlock.mText,
            "Bu oyuncuyu gruptan atmak istediğinize emin misiniz?");
  // Another menu opened while the question is up does not change whom OK kicks.
  kGame.openInteractionMenu(100, 100, bora);
  // The menu's target is Bora, 602, by now, but the command must still carry 601.
  clickOk();
  EXPECT_EQ(onlyCommand(), (std::pair<CommandId, uint32_t>{DI_CCMD_GROUPKICK, 601}));

  // No server message is delivered in this step, so the emptied group and the cleared leader are
  // the client's own doing once OK is clicked.
  kGame.openInteractionMenu(100, 100, mPlayer);
  clickRow(row::kLeaveGroup);
  clickOk();
  EXPECT_EQ(onlyCommand(), (std::pair<CommandId, uint32_t>{DI_CCMD_LEAVEGROUP, kPlayerId}));
  EXPECT_TRUE(kGame.mGroupMembers.empty());
  EXPECT_EQ(kGame.mGroupLeader, nullptr);

  // With the group gone, the player's menu offers the bully mode row again.
  kGame.openInteractionMenu(100, 100, mPlayer);
  clickRow(row::kBullyMode);
  clickOk();
  EXPECT_EQ(onlyCommand(), (std::pair<CommandId, uint32_t>{DI_CCMD_KABADAYIMODE, kPlayerId}));
}

// ---- targeting and the group

TEST_F(InteractionMenuTest, ATargetIsHighlightedByRelationAndAGroupMemberKeepsItsPortrait) {
  cEntity* ayla = enter(601, 2, 3, 3, kPlayerKind, "Ayla");
  kGame.setTarget(ayla);
  EXPECT_EQ(kGame.targetEntity(), ayla);
  ASSERT_NE(ayla->mHighlightSystem, nullptr);
  ASSERT_NE(ayla->mWindow, nullptr) << "a target outside the group gets a frame";
  kGame.clearTarget(ayla);
  EXPECT_EQ(kGame.mTargetModel, nullptr);
  EXPECT_EQ(ayla->mHighlightSystem, nullptr);
  EXPECT_EQ(ayla->mWindow, nullptr) << "and loses it with the selection";

  kGame.addGroupMember(ayla);
  ASSERT_NE(ayla->mWindow, nullptr);
  // The pointer is kept to show that selecting a member reuses the group's frame instead of making
  // another. Selection shows only in the text colour, which goes from 0xFFFFFFFF to 0xFFFFFF00 and
  // back, and clearing the target must not destroy the frame.
  cWindow* frame = ayla->mWindow;
  kGame.setTarget(ayla);
  EXPECT_EQ(ayla->mWindow, frame);
  EXPECT_EQ(frame->mTextColor, 0xFFFFFF00u);
  kGame.clearTarget(ayla);
  EXPECT_EQ(ayla->mWindow, frame);
  EXPECT_EQ(frame->mTextColor, 0xFFFFFFFFu);
}

TEST_F(InteractionMenuTest, TabPicksTheNearestHostileAndSkipsTheGroupsFriends) {
  kGame.mCurrentModule = &kModuleGameLoop;
  mPlayer->mFlags |= 0x2000;
  // The three share y 0 at x 1, 3 and 6. Ayla is on screen like the wolves, so being out of sight
  // cannot be why she is passed over.
  cEntity* ayla = enter(601, 2, 1, 0, kPlayerKind, "Ayla");
  kGame.addGroupMember(ayla);
  cEntity* near = enter(701, kWolfClass, 3, 0, kNpcKind | 0x2000, "Kurt");
  cEntity* far = enter(702, kWolfClass, 6, 0, kNpcKind | 0x2000, "Kurt");
  // Both seen on the screen, as the scene's visibility pass leaves them.
  for (cEntity* e : {ayla, near, far}) e->mBodyModel->mVisible = 1;
  for (cEntity* e : {mPlayer, ayla, near, far}) e->update();
  // Plays one release of Tab, scan code 0x0F: down in the previous state, up in the current one.
  // Both arrays are cleared first so no other key shows a change, and rewriting them on each call
  // makes each call a fresh release.
  auto tab = [] {
    std::memset(kInputManager.mKeys, 0, sizeof kInputManager.mKeys);
    std::memset(kInputManager.mPrevKeys, 0, sizeof kInputManager.mPrevKeys);
    kInputManager.mPrevKeys[0x0F] = 0x80;
    kGame.update();
  };
  tab();
  EXPECT_EQ(kGame.targetEntity(), near);
  tab();
  EXPECT_EQ(kGame.targetEntity(), far);
  // From the farther wolf the choice wraps round to the nearer one, as there are two candidates.
  tab();
  EXPECT_EQ(kGame.targetEntity(), near);
  EXPECT_EQ(ayla->mWindow->mTextColor, 0xFFFFFFFFu) << "the member is never a Tab candidate";
  kGame.mCurrentModule = nullptr;
}

TEST_F(InteractionMenuTest, GroupCommandsAddLeadAndRemove) {
  cEntity* ayla = enter(601, 2, 3, 3, kPlayerKind, "Ayla");
  cEntity* bora = enter(602, 3, 4, 3, kPlayerKind, "Bora");
  cGroupAdd add;
  // Two good ids, then three that must add nothing: the player, an id with no entity behind it,
  // and a repeat of 601.
  for (uint32_t id : {601u, 602u, kPlayerId, 4242u, 601u}) {
    add.entity = id;
    send(add);
  }
  EXPECT_EQ(kGame.mGroupMembers, (std::vector<cEntity*>{ayla, bora})) << "never the player, never twice";
  EXPECT_NE(bora->mWindow, nullptr);
  cGroupLeader lead;
  lead.entity = 602;
  send(lead);
  EXPECT_EQ(kGame.mGroupLeader, bora);
  // Bora is target, leader and member at once, so a single removal has to undo all three and drop
  // the frame.
  kGame.setTarget(bora);
  cGroupRemove remove;
  remove.entity = 602;
  send(remove);
  EXPECT_EQ(kGame.mTargetModel, nullptr) << "the member that leaves is deselected";
  EXPECT_EQ(kGame.mGroupMembers, (std::vector<cEntity*>{ayla}));
  EXPECT_EQ(kGame.mGroupLeader, nullptr) << "the leader that left is no leader";
  EXPECT_EQ(bora->mWindow, nullptr);
  kGame.setGroupLeader(ayla);
  // Removing the player means leaving the group, so everything goes, even though Ayla was still a
  // member and its leader.
  remove.entity = kPlayerId;
  send(remove);
  EXPECT_TRUE(kGame.mGroupMembers.empty());
  EXPECT_EQ(kGame.mGroupLeader, nullptr);
}

TEST_F(InteractionMenuTest, AMembersPortraitSelectsItAndItsRightClickOpensItsMenu) {
  cEntity* ayla = enter(601, 2, 3, 3, kPlayerKind, "Ayla");
  cEntity* wolf = enter(700, kWolfClass, 9, 9, kNpcKind, "Kurt");
  kGame.addGroupMember(ayla);
  cWindow* frame = ayla->mWindow;
  ASSERT_NE(frame, nullptr);
  kUIManager.mergeNewWindows();
  kUIManager.bringToFront(frame);
  kUIManager.render();  // the portrait takes its place as it is drawn
  // Another entity is selected first, so that the click has a selection to change.
  kGame.setTarget(wolf);
  mMouse->clickWindow(frame);
  EXPECT_EQ(kGame.targetEntity(), ayla) << "the click selects the member instead";
  // The right click lands in the middle of the frame, but the menu is expected 16 units right of
  // and below its top left corner, so its place follows the frame and not the cursor.
  const cRect rect = frame->getScreenRect();
  mMouse->rightClick((rect.x + rect.right) / 2, (rect.y + rect.bottom) / 2);
  ASSERT_TRUE(menu()->mVisible);
  EXPECT_EQ(kGame.mMenuTargetId, 601u);
  EXPECT_FLOAT_EQ(menu()->mRect.x, rect.x + 16.0f);
  EXPECT_FLOAT_EQ(menu()->mRect.y, rect.y + 16.0f);
}

TEST_F(InteractionMenuTest, InvitationsAskAndAnswerWithTheInviter) {
  // No entity 601 has entered the world here: the question and its answer need only the id and
  // text from the message.
  cPartyInvite party;
  party.inviter = 601, party.text = "Ayla";
  send(party);
  ASSERT_TRUE(kModuleStartup.mMessagePanel->mVisible);
  EXPECT_EQ(kModuleStartup.mMessageText->mLines.back().mBlock.mText,
            "Ayla sizi grubuna davet ediyor. Kabul ediyor musunuz?");
  EXPECT_TRUE(kModuleStartup.mMessageCancelButton->mVisible);
  clickOk();
  EXPECT_EQ(onlyCommand(), (std::pair<CommandId, uint32_t>{DI_CCMD_PARTYACCEPT, 601}));

  // The guild's text is itself the start of the question. Of its 200 bytes 139 are kept and 61
  // dropped, and the closing question is still added whole.
  cGuildInvite guild;
  guild.inviter = 77, guild.text = std::string(200, 'k');
  send(guild);
  EXPECT_EQ(kModuleStartup.mMessageText->mLines.back().mBlock.mText,
            std::string(139, 'k') + " Kabul ediyor musunuz?");
  clickOk();
  EXPECT_EQ(onlyCommand(), (std::pair<CommandId, uint32_t>{DI_CCMD_GUILDACCEPT, 77}));

  // A party text is kept to 23 bytes.
  party.text = std::string(40, 'p');
  send(party);
  EXPECT_EQ(kModuleStartup.mMessageText->mLines.back().mBlock.mText,
            std::string(23, 'p') + " sizi grubuna davet ediyor. Kabul ediyor musunuz?");
  // The answer's command is thrown away here, so the emptiness check below counts only what the
  // blocked invitation sends.
  clickOk();
  sent();

  // Blocked invitations open nothing and send nothing.
  kChat.mInvitesAllowed = false;
  // Hidden by hand, so a visible panel afterwards could only come from the blocked invitation.
  kModuleStartup.mMessagePanel->show(false, false);
  send(party);
  EXPECT_FALSE(kModuleStartup.mMessagePanel->mVisible);
  EXPECT_TRUE(sent().empty());
  // kChat is global and outlives the test, so the setting is put back for the tests that follow.
  kChat.mInvitesAllowed = true;
}

}  // namespace
}  // namespace world_test
