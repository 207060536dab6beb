// The chat's windows from two tables: the contacts window, the chat frame with its buttons, switches and
// pane, the bottom strip with the input line, the filter popup (built at every game-loop activation), and
// the alert pane and item popup (built once); the pane resizing, the switches, the popups, and the swap of
// the user-interface manager's chat pane.
#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "core/timer.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/chat/chat_item_links.h"
#include "gamewindows/game_view.h"
#include "ui/screen_size.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// A hotspot: nothing drawn, it only takes clicks.
constexpr uint32_t kHotspot = 0x00FFFFFF;
// The pane height counts from the frame's top to the bottom of the screen. The frame is this much
// shorter: 208 gives a frame of 145.
constexpr float kFrameBelowPane = 63.0f;
// Taken off the pane height for the text area inside the frame: 208 leaves 93, and the least
// height of 144 leaves 29.
constexpr float kPaneBelowFrame = 115.0f;
constexpr float kChatPaneWidth = 270.0f;
// The strip's top edge, measured from the screen's bottom. The frame ends 63 above the bottom, so
// the strip overlaps it by 5.
constexpr float kStripFromBottom = 68.0f;

// The frame's picture for a pane height: the chat frame piece from its top.
constexpr skin::cPiece framePiece(float paneHeight) {
  // The piece is cut as high as the frame is drawn, so the picture is cropped at its bottom edge
  // and not stretched. Being constexpr, it serves both the table and the later resizing.
  return {skin::kChatFrame.x, skin::kChatFrame.y, skin::kChatFrame.w, paneHeight - kFrameBelowPane};
}

// The table rows are constants and hold plain function pointers, so each click is passed on from
// here to the one global chat. The value in a row's data field arrives as the second argument.
void onFocusInput(cWindow*, intptr_t) { kChat.focusInput(); }
void onContactsButton(cWindow*, intptr_t) { kChat.toggleContactsWindow(); }
void onHelpButton(cWindow*, intptr_t) { kHelpWindow.openBook("Chat"); }
void onFilterButton(cWindow*, intptr_t) { kChat.showFilterPopup(); }
// Both size buttons share this handler; resizePane tells them apart by the window passed on.
void onResizeButton(cWindow* button, intptr_t) { kChat.resizePane(button); }
void onTradeSwitch(cWindow*, intptr_t) { kChat.toggleTrade(); }
void onInviteSwitch(cWindow*, intptr_t) { kChat.toggleInvites(); }
void onPaneClick(cWindow*, intptr_t) { kChat.onLineClick(0); }
void onPaneRightClick(cWindow*, intptr_t) { kChat.onLineClick(1); }
void onFilterToggle(cWindow*, intptr_t channel) { kChat.toggleChannelFilter(static_cast<int32_t>(channel)); }
void onFriendsTab(cWindow*, intptr_t) { kChat.refreshContacts(CONTACTS_FRIENDS); }
void onBannedTab(cWindow*, intptr_t) { kChat.refreshContacts(CONTACTS_BANNED); }
// If the window is not a text window the cast gives null, which onContactMenu takes as no line, so
// no menu opens.
void onContactColumn(cWindow* column, intptr_t) { kChat.onContactMenu(dynamic_cast<cTextWindow*>(column)); }
void onInputType(int character, const char*) { kChat.onInputKey(character); }

// Up (-1), down (1) or to the bottom (0), inside the rows the pane has.
void onScrollButton(cWindow*, intptr_t step) {
  cTextWindow* pane = kChat.mChatPane;
  if (!pane) return;
  // A negative last row would put clamp's upper bound below its lower one, which is undefined.
  const int last = std::max(pane->mMaxScrollRow, 0);
  // With a last row of 10, a step of 1 from row 10 stays at 10, a step of -1 from row 3 goes to 2,
  // and step 0 jumps to 10.
  pane->mScrollRow = step == 0 ? last : std::clamp(pane->mScrollRow + static_cast<int>(step), 0, last);
}

using enum eRowKind;
using enum eRowFont;
using enum eRowPicture;
using C = cChat;

// The filter popup's rows of channel i: the toggle and the label, each toggling the channel.
#define FILTER_ROWS(i, label, colour)                                                              \
  {.keep = keep<&C::mFilterToggles, i>,                                                            \
   .kind = kIconButton,                                                                            \
   .rect = {-7, (i)*32.0f + 25, 30, 29},                                                           \
   .piece = skin::chatFilterOn(i),                                                                 \
   .onClick = onFilterToggle,                                                                      \
   .data = (i),                                                                                    \
   .noClip = true},                                                                                \
  {                                                                                                \
    .keep = keep<&C::mFilterLabels, i>, .kind = kTextButton, .rect = {26, (i)*32.0f + 26, 64, 16}, \
    .text = label, .textColour = colour, .onClick = onFilterToggle, .data = (i), .noClip = true    \
  }

// Pictures at 1024 x 1024; the rows are placed for the default pane height (createWindows fits them to the
// current one). The contacts columns start where the next one starts, so their clicks never overlap and a
// long name is cut where the level column begins instead of running under its digits.
// clang-format off
constexpr cWindowRow kRows[] = {
    {.keep = keep<&C::mContactsWindow>, .depth = 0, .rect = {0, fromEnd(319 + C::kDefaultPaneHeight), 215, 319},
     .visible = false, .colour = kWhite, .picture = kSecondSkin, .piece = skin::kContactsWindow,
     .draggable = true},
    {.keep = keep<&C::mContactsCloseButton>, .rect = {192, 4, 16, 16}, .colour = kHotspot,
     .onClick = onContactsButton, .noClip = true},
    {.keep = keep<&C::mContactTabs>, .rect = {0, -17, 142, 20}, .picture = kSecondSkin,
     .piece = skin::kFriendsTabInFront, .noClip = true},
    {.keep = keep<&C::mFriendsTab>, .rect = {8, -15, 55, 19}, .colour = kHotspot, .onClick = onFriendsTab,
     .noClip = true},
    {.keep = keep<&C::mBannedTab>, .rect = {77, -15, 55, 19}, .colour = kHotspot, .onClick = onBannedTab,
     .noClip = true},
    {.keep = keep<&C::mNameColumn>, .kind = kTextWindow, .rect = {22, 24, 84, 287}, .font = k9,
     .onRightClick = onContactColumn, .maxLines = 45},
    {.keep = keep<&C::mLevelColumn>, .kind = kTextWindow, .rect = {106, 24, 16, 287}, .font = k9,
     .onRightClick = onContactColumn, .maxLines = 45},
    {.keep = keep<&C::mZoneColumn>, .kind = kTextWindow, .rect = {122, 24, 16, 287}, .font = k9,
     .onRightClick = onContactColumn, .maxLines = 45},

    {.keep = keep<&C::mChatFrame>, .depth = 0,
     .rect = {0, fromEnd(C::kDefaultPaneHeight), C::kPaneWidth, C::kDefaultPaneHeight - kFrameBelowPane},
     .text = L"Mesajlaşma", .textColour = kWhite, .piece = framePiece(C::kDefaultPaneHeight),
     .onClick = onFocusInput, .textOffset = {15, 10}, .draggable = true},
    {.keep = keep<&C::mContactsButton>, .rect = {174, 6, 58, 22}, .colour = kHotspot,
     .onClick = onContactsButton},
    {.keep = keep<&C::mHelpButton>, .rect = {236, 6, 16, 16}, .colour = kHotspot, .onClick = onHelpButton},
    {.keep = keep<&C::mFilterButton>, .rect = {254, 6, 16, 16}, .colour = kHotspot, .onClick = onFilterButton},
    {.keep = keep<&C::mShrinkButton>, .rect = {271, 6, 16, 16}, .colour = kHotspot, .onClick = onResizeButton},
    {.keep = keep<&C::mGrowButton>, .rect = {289, 6, 16, 16}, .colour = kHotspot, .onClick = onResizeButton},
    {.keep = keep<&C::mTradeSwitch>, .kind = kIconButton, .rect = {111, 2, 30, 41}, .piece = skin::kTradeAllowed,
     .onClick = onTradeSwitch},
    {.keep = keep<&C::mInviteSwitch>, .kind = kIconButton, .rect = {141, 2, 30, 41},
     .piece = skin::kInvitesAllowed, .onClick = onInviteSwitch},
    {.keep = keep<&C::mChatPane>, .kind = kTextWindow,
     .rect = {20, 52, kChatPaneWidth, C::kDefaultPaneHeight - kPaneBelowFrame}, .text = L"CHAT", .font = k9,
     .onClick = onPaneClick, .onRightClick = onPaneRightClick, .clipText = true, .maxLines = 200},

    {.keep = keep<&C::mBottomStrip>, .depth = 0, .rect = {0, fromEnd(kStripFromBottom), C::kPaneWidth, 63},
     .font = k9, .piece = skin::kChatStrip, .onClick = onFocusInput},
    // The light and the marker take the clicks on them and do nothing with them; the scroll buttons, built
    // later, stand over the marker.
    {.keep = keep<&C::mCaret>, .rect = {274, 7, 40, 46}, .colour = kHotspot, .piece = skin::kChatTypingLight,
     .noClip = true},
    {.keep = keep<&C::mNewLinesMarker>, .rect = {49, 42, 18, 16}, .colour = kHotspot,
     .piece = skin::kChatNewLines},
    {.keep = keep<&C::mScrollUpButton>, .rect = {15, 42, 16, 16}, .colour = kHotspot, .onClick = onScrollButton,
     .data = -1},
    {.keep = keep<&C::mScrollDownButton>, .rect = {32, 42, 16, 16}, .colour = kHotspot,
     .onClick = onScrollButton, .data = 1},
    {.keep = keep<&C::mScrollBottomButton>, .rect = {50, 42, 16, 16}, .colour = kHotspot,
     .onClick = onScrollButton, .data = 0},
    // Cut at the field's edge, so a long line scrolls with the caret instead of running over the strip.
    {.keep = keep<&C::mInput>, .kind = kTextInput, .rect = {14, 20, 272, 16}, .font = k9, .colour = 0,
     .textColour = kWhite, .onType = onInputType, .clipText = true, .maxLength = 166, .mouseTransparent = true},

    {.keep = keep<&C::mFilterPopup>, .depth = 0, .rect = {0, -58, 79, 250}, .visible = false,
     .piece = skin::kChatFilterPopup, .noClip = true},
    FILTER_ROWS(0, L"Bölge", 0xFFFF8033),
    FILTER_ROWS(1, L"Lonca", 0xFF33FF33),
    FILTER_ROWS(2, L"Klan", 0xFF33FFFF),
    FILTER_ROWS(3, L"Grup", 0xFFFF3333),
    FILTER_ROWS(4, L"Söyle", 0xFFFFFFFF),
    FILTER_ROWS(5, L"Rol yap", 0xFF60A0FF),
    FILTER_ROWS(6, L"Fısılda", 0xFFFF33FF),
};

// Kept apart from kRows because removeWindows leaves these alone: the alert lines and the item
// popup outlast a new activation of the game loop.
constexpr cWindowRow kLastingRows[] = {
    // Placed at a twelfth of the screen height from the top by createWindows.
    {.keep = keep<&C::mAlertPane>, .kind = kTextWindow, .depth = 0, .rect = {centred(500), 0, 500, 130},
     .font = kBold18, .mouseTransparent = true, .noClip = true},
    {.keep = keep<&C::mItemPopup>, .kind = kFrame, .depth = 0,
     .rect = {C::kPaneWidth, fromEnd(C::kDefaultPaneHeight), 128, 64}, .visible = false,
     .text = L"Eşya özellikleri", .font = k9, .colour = 0, .textColour = kWhite, .draggable = true,
     .closeBox = true},
    {.keep = keep<&C::mItemPopupText>, .kind = kTextWindow, .rect = {16, 16, 96, 32}, .font = k9,
     .colour = 0x90000000, .maxLines = 55, .mouseTransparent = true},
};
// clang-format on
#undef FILTER_ROWS

constexpr cWindowTable kTable{"chat", kRows};
constexpr cWindowTable kLastingTable{"chat, built once", kLastingRows};

// One twelfth of the screen height: on a screen 768 high the alert pane starts at about 64.
constexpr float kAlertTopFraction = 0.0833333f;
// Taken off the alert pane's height before its lines are counted.
constexpr float kAlertLineRoom = 16.0f;

// How a switch looks in one state. The tooltip names what the next click will do, while the
// message tells the state just reached.
struct cSwitchLook {
  skin::cPiece piece;
  const wchar_t* tooltip;
  const char* message;
};
// Indexed by the switch's flag: 0 is blocked, 1 is allowed. kInviteLooks keeps the same order.
constexpr cSwitchLook kTradeLooks[2] = {
    {skin::kTradeBlocked, L"Oyuncularla Alışverişe İzin Ver", "Oyuncularla alışverişi kapattınız!"},
    {skin::kTradeAllowed, L"Oyuncularla Alışverişi Engelle", "Oyuncularla alışverişe izin verdiniz!"},
};
constexpr cSwitchLook kInviteLooks[2] = {
    {skin::kInvitesBlocked, L"Grup ve Lonca Davetlerine İzin Ver",
     "Size gelecek grup ve lonca davetlerini engellediniz!"},
    {skin::kInvitesAllowed, L"Grup ve Lonca Davetlerini Engelle",
     "Size gelecek grup ve lonca davetlerine izin verdiniz!"},
};

void setPicture(cWindow* window, const skin::cPiece& piece) {
  if (window) window->setTextureRect(piece.x, piece.y, piece.w, piece.h);
}

void setTooltip(cWindow* window, const wchar_t* text) {
  if (!window) return;
  // The old lines are cleared first because showSwitches sets the tooltips again at each toggle;
  // they would pile up otherwise.
  window->mTooltipLines.clear();
  window->addTooltipLine(text, kWhite, kFontManager.mVerdana10);
}

}  // namespace

const cWindowTable& cChat::windowTable() { return kTable; }
const cWindowTable& cChat::lastingWindowTable() { return kLastingTable; }

// ---- building

void cChat::removeWindows() {
  // Only the four windows of depth 0 are handed to the manager for removal. On the first
  // activation they are all null and nothing happens.
  for (cWindow* window : {mContactsWindow, mChatFrame, mBottomStrip, mFilterPopup})
    if (window) kUIManager.removeWindow(window);
  // Each pointer that kRows fills is set to null here, since other methods take a non-null pointer
  // as a window they may use. A new row in kRows needs its pointer reset here too.
  mInviteSwitch = mTradeSwitch = mChatFrame = mBottomStrip = mCaret = mNewLinesMarker = nullptr;
  mContactsButton = mHelpButton = mFilterButton = mShrinkButton = mGrowButton = nullptr;
  mScrollUpButton = mScrollDownButton = mScrollBottomButton = mFilterPopup = nullptr;
  mContactsWindow = mContactsCloseButton = mContactTabs = mFriendsTab = mBannedTab = nullptr;
  mInput = nullptr;
  mChatPane = mNameColumn = mLevelColumn = mZoneColumn = nullptr;
  std::fill(std::begin(mFilterToggles), std::end(mFilterToggles), nullptr);
  std::fill(std::begin(mFilterLabels), std::end(mFilterLabels), nullptr);
}

void cChat::createWindows() {
  removeWindows();
  buildWindows(kTable, *this);
  // Assigning to the scoped connection drops the previous one, so repeated activations leave a
  // single handler. It also ends with the chat object, whose address the handler holds.
  mPopupsCloseOnWalk = game_view::onPlayerMoves([this] { hidePopups(); });
  // The alert pane's pointer stands for both lasting windows: once it is set, neither is built
  // again.
  if (!mAlertPane) {
    buildWindows(kLastingTable, *this);
    // Centres the pane: on a screen 1024 wide, (1024 - 500) / 2 gives 262.
    mAlertLeft = (screenWidth() - mAlertWidth) * 0.5f;
    mAlertTop = screenHeight() * kAlertTopFraction;
    if (mAlertPane) {
      mAlertPane->setPosition(mAlertLeft, mAlertTop);
      const cFontPtr& font = mAlertPane->getFont();
      // A missing font or a size of zero counts as 1, so the division below cannot be by zero.
      const float lineHeight = font && font->mSize > 0.0f ? font->mSize : 1.0f;
      // The cast drops the fraction, so only whole lines count: a font size of 18 gives (130 - 16)
      // / 18 = 6.33, thus 6 lines.
      mAlertLineCount = static_cast<uint32_t>((mAlertHeight - kAlertLineRoom) / lineHeight);
      mAlertPane->setMaxLines(static_cast<int>(mAlertLineCount));
      // Filled with as many blank lines as the pane keeps, so it starts out full and a new alert
      // comes in at the end rather than at the top.
      for (uint32_t i = 0; i < mAlertLineCount; ++i)
        mAlertPane->addText(mChannels[CHAT_ALERT].mColour, false, L" ");
    }
    if (mItemPopup) mItemPopup->mCaption = 0;
  }
  // The steps below use these four windows without testing them again. Leaving here also keeps the
  // manager's own chat pane in its place.
  if (!mChatFrame || !mBottomStrip || !mChatPane || !mInput) return;

  mChatFrame->mLinkedWindows.push_back(mBottomStrip);
  // The table places the frame for the default height, but mPaneHeight outlives the windows, so a
  // resized pane comes back at its size. At 240 the top lies 240 above the screen's bottom and the
  // frame is 177 high, which ends it at 63 above the bottom as with the default.
  mChatFrame->setPosition(0, screenHeight() - mPaneHeight);
  fitFrameToPaneHeight();
  // The contacts window's lower edge sits on the frame's top edge, whatever the pane height.
  if (mContactsWindow) mContactsWindow->setPosition(0, screenHeight() - (mContactsHeight + mPaneHeight));
  setTooltip(mContactsButton, L"(B)Bağlantılar Penceresi");
  showSwitches();
  for (int32_t channel = 0; channel < kFilterChannels; ++channel) showFilterToggle(channel);
  mInput->mMaxLength = mMaxInputLength;
  showChannelPrefix();

  // The manager's pane is saved only the first time. On a second activation without
  // restoreUiChatWindow in between, the manager's place still holds the chat's earlier pane,
  // already removed, and saving that would lose the manager's own.
  if (!mPaneInstalled) {
    mSavedUiChatPane = kUIManager.mChatWindow;
    mPaneInstalled = true;
  }
  // Set at each activation, since the chat pane was built anew above.
  kUIManager.mChatWindow = mChatPane;
  // The alert countdown starts over from the full interval, counted from now.
  mAlertTimeLeft = mAlertInterval;
  mAlertLastTime = kTimer.mNow;
  // Fills the new, empty columns from the stored lists, on the tab that was last on show.
  refreshContacts(mShownList);
}

void cChat::restoreUiChatWindow() {
  // Without this test a second call would put the null saved pointer into the manager's place.
  if (!mPaneInstalled) return;
  kUIManager.mChatWindow = mSavedUiChatPane;
  mSavedUiChatPane = nullptr;
  mPaneInstalled = false;
}

// ---- the pane's size

void cChat::fitFrameToPaneHeight() {
  // Size and picture must be set from the same height, or the frame's picture would be stretched.
  // The frame's position is left to the caller.
  if (mChatFrame) {
    mChatFrame->setSize(mPaneWidth, mPaneHeight - kFrameBelowPane);
    const skin::cPiece piece = framePiece(mPaneHeight);
    mChatFrame->setTextureRect(piece.x, piece.y, piece.w, piece.h);
  }
  if (mChatPane) mChatPane->setSize(kChatPaneWidth, mPaneHeight - kPaneBelowFrame);
}

void cChat::resizePane(cWindow* button) {
  const float before = mPaneHeight;
  // The null test matters because the button pointers are null while no windows stand, and a null
  // argument would then match. From 592 a step gives 608, which is cut to 600.
  if (button && button == mGrowButton && mPaneHeight < kGreatestPaneHeight)
    mPaneHeight = std::min(mPaneHeight + kPaneStep, kGreatestPaneHeight);
  else if (button && button == mShrinkButton && mPaneHeight > kLeastPaneHeight)
    mPaneHeight = std::max(mPaneHeight - kPaneStep, kLeastPaneHeight);
  // At either limit nothing moves. Otherwise the frame keeps its top edge and grows or shrinks
  // downwards, and the strip below moves by the same difference.
  if (mPaneHeight == before) return;
  fitFrameToPaneHeight();
  // The strip follows the frame's bottom edge.
  if (mBottomStrip)
    mBottomStrip->setPosition(mBottomStrip->mRect.x, mBottomStrip->mRect.y + (mPaneHeight - before));
}

// ---- switches and popups

void cChat::showSwitches() {
  const cSwitchLook& trade = kTradeLooks[mTradeAllowed ? 1 : 0];
  setPicture(mTradeSwitch, trade.piece);
  setTooltip(mTradeSwitch, trade.tooltip);
  const cSwitchLook& invite = kInviteLooks[mInvitesAllowed ? 1 : 0];
  setPicture(mInviteSwitch, invite.piece);
  setTooltip(mInviteSwitch, invite.tooltip);
}

void cChat::toggleTrade() {
  // The flag flips first, because both the look and the message are chosen by the new state.
  mTradeAllowed = !mTradeAllowed;
  showSwitches();
  addMessage(kTradeLooks[mTradeAllowed ? 1 : 0].message, CHAT_SYSTEM);
}

void cChat::toggleInvites() {
  mInvitesAllowed = !mInvitesAllowed;
  showSwitches();
  addMessage(kInviteLooks[mInvitesAllowed ? 1 : 0].message, CHAT_SYSTEM);
}

void cChat::showFilterToggle(int32_t channel) {
  // Channels 7 to 9 have no toggle; the test keeps the index inside mFilterToggles.
  if (channel < 0 || channel >= kFilterChannels) return;
  // Channel 3 tests bit 0x8. The picture follows the mask alone, so it has to be shown again after
  // the mask changes.
  const bool on = (mChannelMask & (1u << channel)) != 0;
  setPicture(mFilterToggles[channel], on ? skin::chatFilterOn(channel) : skin::chatFilterOff(channel));
}

void cChat::toggleContactsWindow() {
  if (mContactsWindow) mContactsWindow->toggle();
}

void cChat::showFilterPopup() {
  if (!mFilterPopup || !mChatFrame) return;
  // The frame's place is read at each opening because the player can drag and resize it. The popup
  // then stands 7 to the right of it, with its top 58 above the frame's.
  const cRect frame = mChatFrame->getScreenRect();
  mFilterPopup->setPosition(frame.right + 7, frame.y - 58);
  mFilterPopup->show(true, false);
  // Raised after it is shown, so that other windows do not cover it.
  kUIManager.bringToFront(mFilterPopup);
}

void cChat::hidePopups() {
  // The loop's list needs one element type, hence the cast of the item popup to its base. The
  // windows are only hidden and can be shown again without being rebuilt.
  for (cWindow* popup : {mFilterPopup, static_cast<cWindow*>(mItemPopup)})
    if (popup) popup->show(false, false);
}

void cChat::openItemPopup(const cItemLink& link) {
  cLinkedItemNames names;
  // The names are not shown here; the lookup serves as the test that the database knows the class.
  // An unknown class leaves the popup as it was, with any earlier item still in it.
  if (!mItemPopup || !mItemPopupText || !lookUpLinkedItem(link, names)) return;
  // The order counts: the previous item's lines go first, then the tooltip is written, and only
  // then can the popup be fitted, since its size comes from the lines in the pane.
  mItemPopupText->clear();
  mItemPopup->show(true, false);
  writeLinkedItemTooltip(link, mItemPopupText);
  fitItemPopup();
}

void cChat::fitItemPopup() {
  if (!mItemPopup || !mItemPopupText) return;
  float widest = 0.0f, height = 0.0f;
  {
    // Held only while the lines are measured; the inner block releases it before the windows are
    // resized.
    cScopedLock guard(mItemPopupText->mLock);
    for (const cTextWindowLine& line : mItemPopupText->mLines) {
      widest = std::max(widest, line.mWidth);
      const cFontPtr& font = line.getFont();
      // A line takes 1.2 times its font size, so size 10 adds 12. A line without a font adds no
      // height.
      height += (font ? font->mSize : 0.0f) * 1.2f;
    }
  }
  // Room for a margin of 16 on both sides, rounded up to the next multiple of 16. A widest line of
  // 100 gives 132, rounded to 144, which leaves the text pane 112. Five lines of size 10 need 60
  // and give a height of 96. With no lines the popup is 32 by 32 and its text pane has no area.
  const float width = std::ceil((widest + 32.0f) / 16.0f) * 16.0f;
  const float tall = std::ceil((32.0f + height) / 16.0f) * 16.0f;
  mItemPopup->setSize(width, tall);
  mItemPopupText->setSize(width - 32.0f, tall - 32.0f);
  // Comes last, because a popup that has just grown may reach past the screen's edge from where it
  // stood.
  mItemPopup->clampToScreen();
}
