// The chat's windows clicked through the managers at their tables' rectangles: the pane's grow and shrink
// buttons, the blocking switches, the filter popup and its closing, the contact lists with their tabs and
// colours, the 'ctfr' checks, clicks on chat lines, the name and contact menus on the interaction menu, and
// the item popup's size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/protocol/commands.h"
#include "tests/gamewindows/chat/chat_fixture.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"

namespace {

using C = cChat;

// Tests that click the chat's windows where its window table puts them, then read the results from
// kChat and kGame. The command checks compare whole lists, so they rely on sent() handing over
// just what has gone out since it was last called. A step that sends something has to read it
// before the next one is checked.
class ChatWindows : public cChatTest {
 protected:
  // The keep names the member whose table row gives the click its rectangle; a window that has
  // moved since it was built needs its screen rectangle instead.
  void clickRow(const cKeep* keep) { mMouse->clickRow(cChat::windowTable(), keep); }
  // A click whose press the chat's frame sees (the filter popup closes on new presses).
  void clickWithChat(float x, float y) {
    // The update before the press shows the chat a frame with the button up, and the one between
    // press and release shows it down. Without either, the chat has no new press to notice and the
    // popup test proves nothing.
    mMouse->moveTo(x, y);
    mMouse->frame();
    kChat.update(false, false);
    mMouse->press();
    kChat.update(false, false);
    mMouse->release();
    kChat.update(true, false);
  }
  // strncpy fills the rest of the field with zeros when the name is shorter than kNameSize, so
  // test names should stay below that size.
  static cContact contact(int32_t id, const char* name, int32_t type = 0, int32_t level = 0,
                          int32_t zone = 0) {
    cContact c;
    c.mId = id;
    c.mTypeCode = type;
    c.mLevel = level;
    c.mZone = zone;
    std::strncpy(c.mName, name, cContact::kNameSize);
    return c;
  }
  // The rows the interaction menu shows, top to bottom.
  static std::vector<std::wstring> menuRows() {
    std::vector<std::wstring> rows;
    for (const cWindow* row : kGame.mMenus.mInteractionMenu->mChildren) rows.push_back(row->mText);
    return rows;
  }
  // Gives null when no row has exactly this text, upper and lower case included; callers pass the
  // result straight to the mouse, so the spelling must match the menu's.
  static cWindow* menuRow(const std::wstring& text) {
    for (cWindow* row : kGame.mMenus.mInteractionMenu->mChildren)
      if (row->mText == text) return row;
    return nullptr;
  }
};

TEST_F(ChatWindows, GrowAndShrinkMoveBySixteenWithinTheirLimits) {
  struct cStep {
    const cKeep* button;
    float from, to;
  };
  // The steps show a full step of 16 both ways and the stops at 144 and 600: growing from 592
  // would give 608 and is cut to 600, a move of 8.
  const cStep steps[] = {{keep<&C::mGrowButton>, 208, 224},   {keep<&C::mShrinkButton>, 224, 208},
                         {keep<&C::mShrinkButton>, 160, 144}, {keep<&C::mShrinkButton>, 144, 144},
                         {keep<&C::mGrowButton>, 592, 600},   {keep<&C::mGrowButton>, 600, 600}};
  for (const cStep& step : steps) {
    // Setting the height directly does not move the windows, so the strip's place is checked as a
    // difference from where it stood just before the click. Over all six steps it moves 16 - 16 -
    // 16 + 0 + 8 + 0 = -8 pixels.
    kChat.mPaneHeight = step.from;
    const float stripTop = kChat.mBottomStrip->mRect.y;
    clickRow(step.button);
    EXPECT_EQ(kChat.mPaneHeight, step.to) << step.from;
    EXPECT_EQ(kChat.mBottomStrip->mRect.y, stripTop + (step.to - step.from)) << "the strip follows the frame";
    // A click at a limit changes nothing, so the sizes are checked just for the steps that moved.
    if (step.to == step.from) continue;
    // At 224 the frame is 161 high and the text pane 109; the pane stays 52 pixels shorter than
    // its frame whatever the height, and its width does not change.
    EXPECT_EQ(kChat.mChatFrame->height(), step.to - 63);
    EXPECT_EQ(pictureOf(kChat.mChatFrame).h, step.to - 63);
    EXPECT_EQ(kChat.mChatPane->width(), 270);
    EXPECT_EQ(kChat.mChatPane->height(), step.to - 115);
  }
  EXPECT_EQ(kChat.mChatFrame->mRect.y, 768 - 208) << "the frame keeps its top";
  EXPECT_TRUE(sent().empty());
}

TEST_F(ChatWindows, TheStripFocusesTheInputLineButTheTypingLightKeepsTheClicksOnIt) {
  clickRow(keep<&C::mBottomStrip>);
  EXPECT_TRUE(kChat.inputFocused());
  // Takes the focus away again, so that the second check cannot pass or fail on what the first
  // click left behind.
  kUIManager.setActiveWindow(nullptr);
  clickRow(keep<&C::mCaret>);
  EXPECT_FALSE(kChat.inputFocused()) << "the light stands over the strip and takes the click";
}

TEST_F(ChatWindows, TheSwitchesBlockTradeAndInvitationsWithTheirPictureTooltipAndMessage) {
  // One expected flip: the row to click, the flag it turns over as a pointer to member, and what
  // the switch then shows. The tooltip tells what the next click would do, while the message tells
  // what this one did.
  struct cFlip {
    const cKeep* row;
    bool C::*flag;
    skin::cPiece piece;
    const wchar_t* tooltip;
    const wchar_t* message;
  };
  // Each switch is clicked twice in a row, off and then on again, so the order matters: the second
  // entry starts from the state the first one left.
  const cFlip flips[] = {
      {keep<&C::mTradeSwitch>, &C::mTradeAllowed, skin::kTradeBlocked, L"Oyuncularla Alışverişe İzin Ver",
       L"Oyuncularla alışverişi kapattınız!"},
      {keep<&C::mTradeSwitch>, &C::mTradeAllowed, skin::kTradeAllowed, L"Oyuncularla Alışverişi Engelle",
       L"Oyuncularla alışverişe izin verdiniz!"},
      {keep<&C::mInviteSwitch>, &C::mInvitesAllowed, skin::kInvitesBlocked,
       L"Grup ve Lonca Davetlerine İzin Ver", L"Size gelecek grup ve lonca davetlerini engellediniz!"},
      {keep<&C::mInviteSwitch>, &C::mInvitesAllowed, skin::kInvitesAllowed,
       L"Grup ve Lonca Davetlerini Engelle", L"Size gelecek grup ve lonca davetlerine izin verdiniz!"},
  };
  for (const cFlip& flip : flips) {
    const bool before = kChat.*flip.flag;
    clickRow(flip.row);
    EXPECT_NE(kChat.*flip.flag, before);
    // The keep also leads from the table row to the window held in kChat, which gives the loop the
    // switch's picture and tooltip without naming the member.
    cWindow* window = flip.row->find(&kChat);
    EXPECT_EQ(pictureOf(window).x, flip.piece.x);
    ASSERT_EQ(window->mTooltipLines.size(), 1u);
    EXPECT_EQ(window->mTooltipLines[0].mText, flip.tooltip);
    EXPECT_EQ(lastLine(), flip.message);
    // Colours are alpha, red, green, blue, so this is opaque yellow.
    EXPECT_EQ(last().mBlock.mColour, 0xFFFFFF00u);
  }
  EXPECT_TRUE(sent().empty()) << "the switches only filter what arrives";
}

TEST_F(ChatWindows, TheFilterPopupOpensBesideTheFrameTogglesChannelsAndClosesOnAPressElsewhere) {
  clickRow(keep<&C::mFilterButton>);
  ASSERT_TRUE(kChat.mFilterPopup->mVisible);
  // The popup starts 7 pixels right of x 314, at 321, and 58 pixels above the frame's top of 560,
  // at 502.
  EXPECT_EQ(kChat.mFilterPopup->mRect.x, 314 + 7);
  EXPECT_EQ(kChat.mFilterPopup->mRect.y, 768 - 208 - 58);
  EXPECT_EQ(kChat.mFilterLabels[5]->mText, L"Rol yap");
  EXPECT_EQ(kChat.mFilterLabels[5]->mTextColor, 0xFF60A0FFu);

  // The popup has moved since it was built, so its toggles are clicked where they stand now.
  const cRect toggle = kChat.mFilterToggles[CHAT_REGION]->getScreenRect();
  clickWithChat((toggle.x + toggle.right) / 2, (toggle.y + toggle.bottom) / 2);
  EXPECT_TRUE(kChat.mFilterPopup->mVisible) << "a press on the popup keeps it";
  // The mask has one bit per channel and starts with all of them set; turning CHAT_REGION off
  // clears bit 0 and leaves 0xFFFFFFFE.
  EXPECT_EQ(kChat.mChannelMask, ~1u);
  EXPECT_EQ(pictureOf(kChat.mFilterToggles[CHAT_REGION]).x, 596.0f);
  // The label works as a second button for the same channel, so a click on it sets the bit again.
  const cRect label = kChat.mFilterLabels[CHAT_REGION]->getScreenRect();
  clickWithChat((label.x + label.right) / 2, (label.y + label.bottom) / 2);
  EXPECT_EQ(kChat.mChannelMask, ~0u);
  // Each change sends the whole mask as a signed number, not just the channel that changed: ~1 is
  // -2, and the full mask is -1.
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_CHATCHANNELS, cBody().i32(~1)},
                                                              {DI_CCMD_CHATCHANNELS, cBody().i32(-1)}}));

  // The frame is 208 - 63 = 145 pixels high here, so a point 100 pixels down is still on it and
  // away from the popup.
  const cRect frame = kChat.mChatFrame->getScreenRect();
  clickWithChat(frame.x + 8, frame.y + 100);
  EXPECT_FALSE(kChat.mFilterPopup->mVisible);
  EXPECT_TRUE(kChat.inputFocused()) << "a click on the frame gives the input line the keyboard";
}

TEST_F(ChatWindows, TheContactListsShowByTabWithClassColoursAndOfflineFriendsGrey) {
  // The zone column holds names, not numbers, so the zones have to be registered before a list
  // fills it.
  kGame.registerZones();
  // The arguments after the name are type, level and zone. The five friends cover three coloured
  // types, the offline type 0, a type without a colour of its own (9) and an unregistered zone
  // (500).
  kChat.onContactList(CONTACTS_FRIENDS, {contact(1, "Ayşe", 2, 12, 0), contact(2, "Burak", 5, 30, 1),
                                         contact(3, "Cemre", 7, 8, 500), contact(4, "Deniz", 0, 40, 0),
                                         contact(5, "Ece", 9, 3, 0)});
  struct cRow {
    const wchar_t *name, *level, *zone;
    uint32_t colour;
  };
  // Deniz has type 0, so his level 40 and zone 0 give way to a blank and the word for outside, all
  // in grey. Cemre is online in zone 500, which has no name and shows as a question mark. Ece's
  // type 9 falls back to white.
  const cRow rows[] = {{L"Ayşe", L"12", L"Eminönü", 0xFFFF3333},
                       {L"Burak", L"30", L"Mısır Çarşısı", 0xFF3333FF},
                       {L"Cemre", L"8", L"?", 0xFF33FF33},
                       {L"Deniz", L" ", L"dışarıda", 0xFF999999},
                       {L"Ece", L"3", L"Eminönü", 0xFFFFFFFF}};
  // An assertion, because the loop below indexes the lines and must not run past a shorter column.
  ASSERT_EQ(kChat.mNameColumn->getLineCount(), 5);
  for (size_t i = 0; i < std::size(rows); ++i) {
    cTextWindow* columns[3] = {kChat.mNameColumn, kChat.mLevelColumn, kChat.mZoneColumn};
    const wchar_t* texts[3] = {rows[i].name, rows[i].level, rows[i].zone};
    for (int c = 0; c < 3; ++c) {
      // Line i of all three columns belongs to the same contact. The blank level of an offline
      // friend still takes a line; without it the levels below would slip up by one.
      EXPECT_EQ(toWide(columns[c]->mLines[i].mBlock.mText), texts[c]) << i << " " << c;
      EXPECT_EQ(columns[c]->mLines[i].mBlock.mColour, rows[i].colour) << i << " " << c;
      // The line carries the contact's id; the ids above run from 1 to 5, hence i + 1.
      EXPECT_EQ(columns[c]->mLines[i].mUserWord, static_cast<intptr_t>(i + 1));
    }
  }
  EXPECT_EQ(pictureOf(kChat.mContactTabs).y, skin::kFriendsTabInFront.y);

  // The ban list replaced while the friends are shown leaves the columns alone, until its tab is clicked.
  kChat.onContactList(CONTACTS_BANNED, {contact(9, "Sinan", 4, 50, 2)});
  EXPECT_EQ(kChat.mNameColumn->getLineCount(), 5);
  // The window has to be open and merged into the manager's list before the mouse can reach its
  // tabs.
  kChat.toggleContactsWindow();
  kUIManager.mergeNewWindows();
  mMouse->clickRow(cChat::windowTable(), keep<&C::mBannedTab>);
  EXPECT_EQ(kChat.mShownList, CONTACTS_BANNED);
  ASSERT_EQ(kChat.mNameColumn->getLineCount(), 1);
  EXPECT_EQ(lastLine(kChat.mNameColumn), L"Sinan");
  EXPECT_EQ(last(kChat.mNameColumn).mBlock.mColour, 0xFFFFFFFFu);
  // The ban list shows names alone: Sinan's type 4 and level 50 give neither a colour nor a level
  // line.
  EXPECT_EQ(kChat.mLevelColumn->getLineCount(), 0);
  EXPECT_EQ(pictureOf(kChat.mContactTabs).y, skin::kBannedTabInFront.y);

  mLog.clear();
  // A list type that is neither friends nor banned is logged and dropped; both stored lists keep
  // their sizes of 5 and 1.
  kChat.onContactList(7, {contact(10, "Kim")});
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "Warning : Unknown Contact list type!!7"));
  EXPECT_EQ(kChat.mFriendList.size(), 5u);
  EXPECT_EQ(kChat.mBanList.size(), 1u);
  mMouse->clickRow(cChat::windowTable(), keep<&C::mFriendsTab>);
  EXPECT_EQ(kChat.mNameColumn->getLineCount(), 5);
}

TEST_F(ChatWindows, AddingAContactIsRefusedByTheListsOrSentAndRemovingIsAlwaysSent) {
  kChat.mFriendList = {contact(1, "Ayşe")};
  kChat.mBanList = {contact(2, "Sinan")};
  // One request: change 0 adds a friend, 1 adds a ban, 2 removes a friend and 3 removes a ban. The
  // lists hold id 1 as a friend and id 2 as banned, and id 3 is in neither, so its removal shows
  // that removing is not checked against the lists.
  struct cCase {
    int32_t id, change;
    const wchar_t* refusal;  // null: sent
  };
  const cCase cases[] = {
      {1, 0, L"Bu kullanıcı arkadaş listenize önceden eklenmiş!"},
      {2, 0, L"Bu kullanıcı yasaklı listenize eklenmiş olduğundan eklenemez!"},
      {2, 1, L"Bu kullanıcı yasaklı listenize önceden eklenmiş!"},
      {1, 1, L"Bu kullanıcı arkadaş listenize eklenmiş olduğundan eklenemez!"},
      {3, 0, nullptr},
      {3, 1, nullptr},
      {1, 2, nullptr},
      {2, 3, nullptr},
      {3, 2, nullptr},
  };
  for (const cCase& c : cases) {
    // Counted before the call, so that a request that is sent can be seen to print no refusal.
    const int lines = kChat.mChatPane->getLineCount();
    kChat.addContact(c.id, c.change);
    // Read once for each case, before the branch, so that nothing sent by one case is left for the
    // next.
    const auto commands = sent();
    if (c.refusal) {
      EXPECT_EQ(lastLine(), c.refusal);
      EXPECT_TRUE(commands.empty());
      continue;
    }
    EXPECT_EQ(kChat.mChatPane->getLineCount(), lines);
    // The body holds the change first and the id second, the reverse of addContact's arguments.
    EXPECT_EQ(
        commands,
        (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_ADDCONTACT, cBody().i32(c.change).i32(c.id)}}))
        << c.id << " " << c.change;
  }
  EXPECT_EQ(kChat.mFriendList.size(), 1u) << "the lists change only with 'cgcl'";
}

TEST_F(ChatWindows, ALeftClickOnALineWhispersToItsSenderAndARightClickOpensTheNameMenu) {
  cEntity* player = addPlayer(500, "Kemal");
  kChat.showMessage(line(CHAT_SAY, 0, "Sistem: hoş geldiniz"));
  kChat.showMessage(line(CHAT_SAY, 12, "{FF8000}Ali:merhaba"));
  // Scrolls to the top, so that pane rows 0 and 1 are the two messages just shown.
  kChat.mChatPane->mScrollRow = 0;

  // This line has a name and a colon like any other but was shown with sender id 0, so the click
  // gives the input line the focus and starts no whisper.
  const cScriptedMouse::cPoint system = onPaneRow(kChat.mChatPane, 0);
  mMouse->click(system.x, system.y);
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_SAY) << "a line without a sender";
  EXPECT_TRUE(kChat.inputFocused());
  const cScriptedMouse::cPoint ali = onPaneRow(kChat.mChatPane, 1);
  mMouse->click(ali.x, ali.y);
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_WHISPER);
  EXPECT_EQ(kChat.mWhisperTargetId, 12);
  // The whisper target keeps the colour tag in front of the name, while the menu's heading and
  // narrow name below have it removed.
  EXPECT_EQ(kChat.mWhisperTargetName, L"{FF8000}Ali");

  mMouse->rightClick(ali.x, ali.y);
  cGridWindow* menu = kGame.mMenus.mInteractionMenu;
  ASSERT_TRUE(menu->mVisible);
  EXPECT_EQ(menuRows(), (std::vector<std::wstring>{L"Ali", L"Fısılda", L"Gruba Davet Et", L"Arkadaşlara Ekle",
                                                   L"Yasaklılara Ekle", L"Şikayet Et"}));
  EXPECT_EQ(kGame.mMenuTargetId, 12u);
  EXPECT_EQ(kGame.mMenuTargetNarrowName, "Ali");
  EXPECT_EQ(menu->mRect.x, std::round(ali.x));
  EXPECT_EQ(menu->mChildren[0]->getFont(), kFontManager.mVerdanaBold10);
  // Row 0 is the heading, and the first action stands one step of 16 below the top offset of 13,
  // at 29. The height counts the five actions plus three more steps: 8 * 16 = 128.
  EXPECT_EQ(menu->mChildren[1]->mRect.y, 13 + 16);
  EXPECT_EQ(menu->height(), 16 * (5 + 3));
  for (const cWindow* row : menu->mChildren) EXPECT_LE(row->mRect.right, menu->width()) << "rows stay inside";

  // The rows act on the target.
  mMouse->clickWindow(menuRow(L"Şikayet Et"));
  EXPECT_FALSE(menu->mVisible);
  // The exact list also shows that the earlier clicks on the lines sent nothing. A chosen row
  // closes the menu, so each further choice needs its own right click.
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_COMPLAIN, cBody().i32(12)}}));
  mMouse->rightClick(ali.x, ali.y);
  mMouse->clickWindow(menuRow(L"Gruba Davet Et"));
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_PARTYINVITE, cBody().i32(12)}}));
  mMouse->rightClick(ali.x, ali.y);
  mMouse->clickWindow(menuRow(L"Arkadaşlara Ekle"));
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_ADDCONTACT, cBody().i32(0).i32(12)}}));

  // A guild and privileges add their rows; the teleport row sends its text command without a NUL.
  player->mInfoWord = 3;
  // The menu's rows are built on the right click, so the guild, zone and privilege must be set
  // before it.
  player->mPosition = {15, 0, 30, 1};
  kGame.mCurrentZone = 3;
  kGame.mPrivilegeLevel = 1000;
  mMouse->rightClick(ali.x, ali.y);
  EXPECT_EQ(menuRows(), (std::vector<std::wstring>{L"Ali", L"Fısılda", L"Gruba Davet Et", L"Loncaya Davet Et",
                                                   L"Arkadaşlara Ekle", L"Yasaklılara Ekle", L"Şikayet Et",
                                                   L"İsim Yansıt", L"Yanına Işınla"}));
  mMouse->clickWindow(menuRow(L"Yanına Işınla"));
  // The command carries two thirds of the position's values, 15 becoming 10 and 30 becoming 20,
  // then the zone. The text is 31 bytes long, and that count goes in front of it in the body.
  const std::string tele = "|tele Ali 10.000000 20.000000 3";
  EXPECT_EQ(sent(),
            (std::vector<std::pair<CommandId, Bytes>>{
                {DI_CCMD_CHAT, cBody().i32(4).i32(0).i32(static_cast<int32_t>(tele.size())).text(tele)}}));
  mMouse->rightClick(ali.x, ali.y);
  mMouse->clickWindow(menuRow(L"İsim Yansıt"));
  // Just the last four characters are compared, so whatever the line held before does not matter.
  // A line shorter than four would make substr throw.
  EXPECT_EQ(inputText().substr(inputText().size() - 4), L"Ali ");
  mMouse->rightClick(ali.x, ali.y);
  mMouse->clickWindow(menuRow(L"Loncaya Davet Et"));
  // Would also fail if the name row clicked before it had sent a command of its own.
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_GUILDINVITE, cBody().i32(12)}}));

  // A right click on a line without a sender opens nothing.
  menu->show(false, false);
  mMouse->rightClick(system.x, system.y);
  EXPECT_FALSE(menu->mVisible);
}

TEST_F(ChatWindows, TheContactMenuOffersItsListsRowsAndRemovesFromTheListOnShow) {
  kChat.onContactList(CONTACTS_FRIENDS, {contact(21, "Ayşe Nur", 2, 12, 0)});
  kChat.onContactList(CONTACTS_BANNED, {contact(22, "Sinan", 0, 0, 0)});
  kChat.toggleContactsWindow();
  kUIManager.mergeNewWindows();
  // Both lists are drawn in the same column, so this point serves for the first ban as well once
  // the tab changes.
  const cScriptedMouse::cPoint first = onPaneRow(kChat.mNameColumn, 0);
  mMouse->rightClick(first.x, first.y);
  ASSERT_TRUE(kGame.mMenus.mInteractionMenu->mVisible);
  EXPECT_EQ(menuRows(),
            (std::vector<std::wstring>{L"Ayşe Nur", L"Fısılda", L"Gruba Davet Et", L"Listeden sil"}));
  // The heading shows the full name, but the name the menu's actions use ends at the first space.
  EXPECT_EQ(kGame.mMenuTargetName, L"Ayşe");
  mMouse->clickWindow(menuRow(L"Listeden sil"));
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_ADDCONTACT, cBody().i32(2).i32(21)}}));

  mMouse->clickRow(cChat::windowTable(), keep<&C::mBannedTab>);
  mMouse->rightClick(first.x, first.y);
  EXPECT_EQ(menuRows(), (std::vector<std::wstring>{L"Sinan", L"Listeden sil"}));
  mMouse->clickWindow(menuRow(L"Listeden sil"));
  // The change follows the list on show: 2 for the friends above, 3 here. The removal goes out as
  // a command and leaves the list alone, so Sinan is still there for the next right click.
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_ADDCONTACT, cBody().i32(3).i32(22)}}));

  kGame.mPrivilegeLevel = 1000;
  mMouse->rightClick(first.x, first.y);
  EXPECT_EQ(menuRows(),
            (std::vector<std::wstring>{L"Sinan", L"Listeden sil", L"İsim Yansıt", L"Yanına ışınla"}));
}

TEST_F(ChatWindows, TheItemPopupFitsItsTextInSixteenPixelSteps) {
  cTextWindow* text = kChat.mItemPopupText;
  text->addText(0xFFFFFFFF, false, L"Alevli Keskin Kılıç");
  // Acts on the line added last, so it has to come before the second addText.
  text->setLastLineFont(kFontManager.mVerdanaBold10);
  text->addText(0xFFF5F5F5, false, L"Hasar: 10-20");
  // Read after the fonts are set, since the bold heading's width depends on its font.
  const float widest = std::max(text->mLines[0].mWidth, text->mLines[1].mWidth);
  const float heights = (kFontManager.mVerdanaBold10->mSize + kFontManager.mVerdana9->mSize) * 1.2f;
  kChat.fitItemPopup();
  // The text's size plus 32 is rounded up to a multiple of 16. A widest line of 150 gives 182,
  // which becomes 192, and the text window gets 192 - 32 = 160.
  EXPECT_EQ(kChat.mItemPopup->width(), std::ceil((widest + 32) / 16) * 16);
  EXPECT_EQ(kChat.mItemPopup->height(), std::ceil((32 + heights) / 16) * 16);
  EXPECT_EQ(text->width(), kChat.mItemPopup->width() - 32);
}

}  // namespace
