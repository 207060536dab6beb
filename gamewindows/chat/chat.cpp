// The chat manager's channels and lines: showing a line in its order (role-play emotes, alerts, the
// speaker's name, item links, the scroll that follows), sending with the subscription repair and the whisper
// echo, the input line's keys and channel letters, whispers and replies, and the per-frame step.
#include "gamewindows/chat/chat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "core/little_endian.h"
#include "core/text.h"
#include "core/timer.h"
#include "gamewindows/chat/chat_lines.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/inventory_window.h"
#include "net/command_id.h"
#include "net/network_manager.h"
#include "platform/dinput/dinput.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "scene/render/scene_manager.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_sounds.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

namespace {

// The client commands of the chat (DI_CCMD_CHAT and DI_CCMD_CHATCHANNELS of the game's command table).

struct cChannelRow {
  int32_t filterBit;
  uint32_t colour;
  const wchar_t* prefix;
  // 0 for a channel that no letter selects.
  char letter;
};
// The row number is the channel number, so the order must match the CHAT_ constants that index
// mChannels. Both whisper rows share bit 0x40.
constexpr cChannelRow kChannelTable[kChatChannelCount] = {
    {0x01, 0xFFFF8033, L"Bölge:", 'B'},
    {0x02, 0xFF33FF33, L"Lonca:", 'L'},
    {0x04, 0xFF33FFFF, L"Klan:", 'K'},
    {0x08, 0xFFFF3333, L"Grup:", 'G'},
    {0x10, 0xFFFFFFFF, L"Söyle:", 'S'},
    {0x20, 0xFF60A0FF, L"Rol yap:", 'R'},
    {0x40, 0xFFFF33FF, L"Fısılda:", 0},
    {0x40, 0xFFFF33FF, L"Fısılda:", 'F'},
    {0, 0xFFFFFF00, L"", 0},
    {0, 0xFFFF0000, L"", 0},
};

constexpr const char* kNoWhisperTarget = "Fısıltı yollamak için bir alıcı belirlenmeli!";
constexpr const char* kCriticalHit = "Kritik!";
// Stands between the whisper target's name and the typed words; it belongs to the prefix, so it is
// not sent.
constexpr const wchar_t* kWhisperMark = L":<<<:";
constexpr uint32_t kCaretBlinkMs = 400;
// Hiding works through an alpha of 0, so the window itself stays in place and its colour tells
// which blink phase it is in.
constexpr uint32_t kHidden = 0x00FFFFFF;
constexpr uint32_t kShown = 0xFFFFFFFF;
constexpr uint32_t kMarkerBlinkMs = 500;

// Carriage return, line feed, and DirectInput's scan code of the Return key.
bool isEnter(int key) { return key == 13 || key == 10 || key == 28; }

void sendChatCommand(int32_t channel, int32_t target, const std::string& bytes) {
  sendCommand(DI_CCMD_CHAT,
              cCommandBody().i32(channel).i32(target).u32(static_cast<uint32_t>(bytes.size())).chars(bytes));
}

// The server gets the whole mask each time, not just the changed bit.
void sendChannelMask(uint32_t mask) { sendCommand(DI_CCMD_CHATCHANNELS, cCommandBody().u32(mask)); }

uint32_t ownId() {
  const cEntity* player = game_view::player();
  return player ? player->mId : 0;
}

// The item windows' split dialog takes Enter while it is up.
bool splitDialogShown() { return kInventoryWindow.mSplitDialogOpen != 0; }

}  // namespace

cChat::cChat() {
  for (int i = 0; i < kChatChannelCount; ++i) {
    const cChannelRow& row = kChannelTable[i];
    mChannels[i] = {row.filterBit, row.colour, row.prefix, row.letter};
  }
}

// ---- showing lines

void cChat::addMessage(const std::string& text, int32_t channel) {
  cChatMessage line;
  line.mChannel = channel;
  line.mText = text.substr(0, cChatMessage::kMaxText);
  showMessage(line);
}

// Lines of banned characters end here; lines with character id 0 skip the ban list. Without a chat
// pane the line is dropped, whereas addMessage still reaches the manager's own pane.
void cChat::onChatMessage(const cChatMessage& line) {
  if (!mChatPane) return;
  if (line.mCharacterId != 0)
    for (const cContact& banned : mBanList)
      if (banned.mId == line.mCharacterId) return;
  showMessage(line);
}

void cChat::showMessage(const cChatMessage& line) {
  const int32_t channel = line.mChannel;
  // Every later use of channel indexes mChannels, so a bad number has to stop here.
  if (channel < 0 || channel >= kChatChannelCount) return;
  if (channel == CHAT_ROLEPLAY) {
    // The line is stored on the speaker before the emote is tried, as playChatEmote gets only the
    // entity. If the speaker is not found or no emote plays, the line goes on as ordinary chat.
    if (cEntity* speaker = kSceneManager.findEntity(static_cast<uint32_t>(line.mCharacterId))) {
      speaker->mLastRolePlayLine = shownText(line.mText);
      if (game_view::playChatEmote(speaker)) return;
    }
  }
  if (channel == CHAT_ALERT) {
    showAlert(shownText(line.mText));
    return;
  }

  const cShapedLine shaped = shapeChatLine(channel, line.mCharacterId, line.mText);
  // Remembers whom Ctrl+C answers. A whisper without a character id or sender name leaves the
  // earlier sender in place.
  if (channel == CHAT_WHISPER && line.mCharacterId != 0 && !shaped.mSender.empty()) {
    mLastSenderId = line.mCharacterId;
    mLastSenderName = toWide(shaped.mSender);
  }
  const uint32_t colour = mChannels[channel].mColour;
  const std::wstring text = toWide(shaped.mText);
  // Before the chat windows exist the manager's own pane shows the line.
  if (!mChatPane) {
    kUIManager.log(colour, text);
    return;
  }

  const auto id = static_cast<uint32_t>(line.mCharacterId);
  // Taken before the line is added, so it tells where the reader was until now. Someone who has
  // scrolled up keeps the position and gets the marker instead; the player's own line always jumps
  // to the end.
  const bool atBottom = mChatPane->mScrollRow >= mChatPane->mMaxScrollRow || id == ownId();
  if (!atBottom) mUnseenLines = true;
  mChatPane->addText(colour, false, text);
  // The new line is changed through a reference into mLines, so the lock is held until the method
  // returns.
  cScopedLock guard(mChatPane->mLock);
  if (mChatPane->mLines.empty()) return;
  cTextWindowLine& added = mChatPane->mLines.back();
  if (id != 0 && id != ownId()) added.mUserWord = line.mCharacterId;
  if (shaped.mHasLink) added.mAttachment = std::make_shared<cItemLink>(shaped.mLink);
  // Read after addText, so that the limit counts the new line as well.
  if (atBottom) mChatPane->mScrollRow = mChatPane->mMaxScrollRow;
}

void cChat::showAlert(const std::string& text) {
  // The whole text must match: the critical hit is recognised by its wording alone.
  if (text == kCriticalHit) {
    game_view::shakeCameraUntil(kTimer.mNow + kShakeMs);
    playUISound(kUIManager.mSoundGunshot);
  }
  // Gives the new line a full interval before updateAlertPane pushes it up with a blank one.
  mAlertTimeLeft = mAlertInterval;
  const uint32_t colour = mChannels[CHAT_ALERT].mColour;
  if (!mAlertPane) {
    kUIManager.log(colour, toWide(text));
    return;
  }
  mAlertPane->addText(colour, false, toWide(text));
  mAlertPane->setPosition(mAlertLeft, mAlertTop);
}

// ---- sending

void cChat::subscribe(int32_t channel) {
  // Channel 3 gives 1 << 3 = 0x08. Nothing is sent when the bit is already set.
  const uint32_t bit = 1u << channel;
  if (mChannelMask & bit) return;
  mChannelMask |= bit;
  showFilterToggle(channel);
  sendChannelMask(mChannelMask);
}

void cChat::send(const char* text, uint32_t length, int32_t channel) {
  if (channel < 0 || channel >= kChatChannelCount || (!text && length)) return;
  subscribe(channel);
  // Built from the length, not up to the first zero, so a terminating zero the caller counted
  // stays in the bytes. Null text is accepted with length 0 only.
  const std::string bytes(text ? text : "", length);
  // The echo counts the name, the colon and the text: the link of a whisper keeps all its 24 bytes.
  auto showEcho = [&] {
    cChatMessage echo;
    echo.mChannel = CHAT_WHISPER;
    echo.mText = (toNarrow(mWhisperTargetName) + ":" + bytes).substr(0, cChatMessage::kMaxText);
    showMessage(echo);
  };
  if (channel == CHAT_WHISPER) {
    showEcho();
    sendChatCommand(CHAT_WHISPER, mWhisperTargetId, bytes);
    return;
  }
  if (channel == CHAT_WHISPER_BY_NAME) {
    const std::string target = toNarrow(mWhisperTargetName);
    const cEntity* player = game_view::player();
    // A whisper to oneself is dropped without a message; the comparison is exact, including case.
    if (player && target == player->mName) return;
    if (target.empty()) {
      addMessage(kNoWhisperTarget, CHAT_SYSTEM);
      return;
    }
    showEcho();
    // The target id is 0 here, so the name travels in front of the text: "name:text".
    sendChatCommand(CHAT_WHISPER_BY_NAME, 0, target + ":" + bytes);
    return;
  }
  sendChatCommand(channel, 0, bytes);
}

// ---- the input line

void cChat::setInputPrefix(const std::wstring& prefix, uint32_t colour) {
  // Counted in wide characters, because onInputKey cuts the prefix off before it converts the
  // line.
  mPrefixLength = static_cast<int32_t>(prefix.size());
  if (!mInput) return;
  mInput->setText(prefix);
  mInput->setPrefixLength(mPrefixLength);
  mInput->mTextColor = colour;
}

void cChat::showChannelPrefix() {
  const cChatChannel& channel = mChannels[mCurrentChannel];
  setInputPrefix(channel.mPrefix, channel.mColour);
}

bool cChat::inputFocused() const { return mInput && kUIManager.mActiveWindow == mInput; }

void cChat::focusInput() {
  if (!mInput) return;
  kUIManager.setActiveWindow(mInput);
  mInput->mFocused = 1;
}

// Handles Enter and space and ignores other keys. The key's character is expected to be in the
// line already: the space tests below look for it at the end of the typed text.
void cChat::onInputKey(int key) {
  if (!mInput) return;
  const std::wstring line = mInput->getText();
  const auto prefix = static_cast<size_t>(std::max(mPrefixLength, 0));
  const std::string typed = line.size() > prefix ? toNarrow(line.substr(prefix)) : std::string();
  const cChatChannel& byName = mChannels[CHAT_WHISPER_BY_NAME];

  if (isEnter(key)) {
    if (typed.empty()) return;
    // First stage of a whisper by name: Enter turns the typed text into the target and sends
    // nothing. Fewer than four characters are ignored and stay in the line.
    if (mCurrentChannel == CHAT_WHISPER_BY_NAME && mWhisperTargetName.empty()) {
      if (typed.size() < 4) return;
      mWhisperTargetName = toWide(typed);
      setInputPrefix(mWhisperTargetName + kWhisperMark, byName.mColour);
      return;
    }
    const int32_t channel = mCurrentChannel;
    // The extra byte is the terminating zero: "selam" goes out as 6 bytes.
    send(typed.c_str(), static_cast<uint32_t>(typed.size() + 1), channel);
    if (channel == CHAT_WHISPER || channel == CHAT_WHISPER_BY_NAME) {
      // Kept for Ctrl+X. This must follow send, which still reads the target, and the clearing
      // makes the next whisper by name ask for a name again.
      mLastTargetId = mWhisperTargetId;
      mLastTargetName = mWhisperTargetName;
      mWhisperTargetId = 0;
      mWhisperTargetName.clear();
    }
    // These channels last for one line, then the earlier one returns: from the group, "/b " and a
    // line lead back to the group.
    if (channel == CHAT_REGION || channel == CHAT_ROLEPLAY || channel == CHAT_WHISPER ||
        channel == CHAT_WHISPER_BY_NAME)
      mCurrentChannel = mPreviousChannel;
    showChannelPrefix();
    return;
  }
  if (key != ' ') return;
  // Matches only at the start of the line, at the moment the space follows the letter, as in "/g
  // ". An unknown letter leaves the text as it is.
  if (typed.size() == 3 && typed[0] == '/' && typed[2] == ' ') {
    selectChannel(typed[1]);
    return;
  }
  // A space ends the name just as Enter does. The count includes that space, so the minimum is
  // again four characters.
  if (mCurrentChannel == CHAT_WHISPER_BY_NAME && mWhisperTargetName.empty() && typed.size() > 4 &&
      typed.back() == ' ') {
    mWhisperTargetName = toWide(typed.substr(0, typed.size() - 1));
    setInputPrefix(mWhisperTargetName + kWhisperMark, byName.mColour);
  }
}

bool cChat::selectChannelByKey(char letter) {
  // toupper is undefined for negative values, which a plain char can hold for Turkish letters.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  int32_t channel = -1;
  for (int32_t i = 0; i < kChatChannelCount; ++i)
    if (mChannels[i].mLetter != 0 && mChannels[i].mLetter == upper) channel = i;
  if (channel < 0) return false;
  // Leaving early keeps mPreviousChannel: choosing the same one-line channel twice would otherwise
  // make it its own way back.
  if (channel == mCurrentChannel) return true;
  const auto bit = static_cast<uint32_t>(mChannels[channel].mFilterBit);
  if ((mChannelMask & bit) == 0) {
    mChannelMask |= bit;
    sendChannelMask(mChannelMask);
  }
  if (upper == 'B' || upper == 'R' || upper == 'F') mPreviousChannel = mCurrentChannel;
  mCurrentChannel = channel;
  return true;
}

void cChat::selectChannel(char letter) {
  if (!selectChannelByKey(letter)) return;
  // With no target left, the next text typed is taken as the name.
  if (mCurrentChannel == CHAT_WHISPER_BY_NAME) {
    mWhisperTargetId = 0;
    mWhisperTargetName.clear();
  }
  showChannelPrefix();
}

// The id is known here, so the name stage of onInputKey is skipped and the first Enter sends.
void cChat::startWhisper(const std::wstring& name, int32_t id) {
  mCurrentChannel = CHAT_WHISPER;
  mWhisperTargetId = id;
  mWhisperTargetName = name;
  setInputPrefix(name + kWhisperMark, mChannels[CHAT_WHISPER].mColour);
  focusInput();
}

void cChat::setInputText(const std::wstring& word) {
  if (!mInput) return;
  // Appends to the line, so what was typed before stays.
  mInput->appendWord(word);
  focusInput();
}

void cChat::toggleChannelFilter(int32_t channel) {
  // Only the first kFilterChannels channels can be switched; the test also keeps the shift in
  // range.
  if (channel < 0 || channel >= kFilterChannels) return;
  mChannelMask ^= 1u << channel;
  showFilterToggle(channel);
  sendChannelMask(mChannelMask);
}

// ---- the frame

void cChat::update(bool leftWasDown, bool rightWasDown) {
  updateCaret();
  updateAlertPane();
  // Comes after updateAlertPane, whose remaining time sets the marker's blink.
  updateUnseenLines();
  closeFilterPopup(leftWasDown, rightWasDown);
  updateHotKeys();
}

void cChat::updateCaret() {
  if (!mCaret) return;
  if (!inputFocused()) {
    mCaret->mColor = kHidden;
    return;
  }
  if (kTimer.mNow - mCaretBlinkTime <= kCaretBlinkMs) return;
  mCaretBlinkTime = kTimer.mNow;
  mCaret->mColor = mCaret->mColor == kShown ? kHidden : kShown;
}

void cChat::updateAlertPane() {
  if (!mAlertPane) return;
  const uint32_t now = kTimer.mNow;
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives 32 ms.
  const uint32_t elapsed = now - mAlertLastTime;
  mAlertLastTime = now;
  const cFontPtr& font = mAlertPane->getFont();
  const float step = (font ? font->mSize : 0.0f) + 2.0f;
  const uint32_t colour = mChannels[CHAT_ALERT].mColour;
  // Testing before subtracting keeps the unsigned time from running below zero. The blank line
  // pushes the others up one row while the pane drops one step, and from there it slides back to
  // mAlertTop.
  if (mAlertTimeLeft < elapsed) {
    mAlertTimeLeft = mAlertInterval;
    mAlertPane->setPosition(mAlertLeft, mAlertTop + step);
    mAlertPane->addText(colour, false, L" ");
  } else {
    mAlertTimeLeft -= elapsed;
    // For an interval of 1000 with 250 left and a step of 16, the pane stands 4 below mAlertTop.
    // The interval must not be 0.
    mAlertPane->setPosition(mAlertLeft, mAlertTop + static_cast<float>(mAlertTimeLeft) /
                                                        static_cast<float>(mAlertInterval) * step);
  }
  // The count divides below, so 0 must leave here.
  if (mAlertLineCount == 0) return;
  // Older lines fade: line i of n at (i + the time left's fraction) / n.
  const float n = static_cast<float>(mAlertLineCount);
  const float left = static_cast<float>(mAlertTimeLeft) / static_cast<float>(mAlertInterval);
  cScopedLock guard(mAlertPane->mLock);
  float i = 0.0f;
  for (cTextWindowLine& line : mAlertPane->mLines) {
    const float alpha = std::clamp((i / n + left / n) * 255.0f, 0.0f, 255.0f);
    line.mBlock.mColour = static_cast<uint32_t>(alpha) << 24 | (colour & 0x00FFFFFF);
    i += 1.0f;
  }
}

void cChat::updateUnseenLines() {
  if (mChatPane && mChatPane->mScrollRow >= mChatPane->mMaxScrollRow) mUnseenLines = false;
  // The marker has no timer of its own: it shows during the last 500 ms of each alert interval.
  if (mNewLinesMarker)
    mNewLinesMarker->mColor = mUnseenLines && mAlertTimeLeft < kMarkerBlinkMs ? kShown : kHidden;
}

void cChat::closeFilterPopup(bool leftWasDown, bool rightWasDown) {
  if (!mFilterPopup || !mFilterPopup->mVisible) return;
  // The arguments hold the buttons' earlier state, so only a fresh press counts, not a button
  // still held.
  const bool pressed = (kUIManager.mLeftButton && !leftWasDown) || (kUIManager.mRightButton && !rightWasDown);
  // A press on the popup or a window inside it leaves it open, so several filters can be switched
  // in a row.
  if (pressed && !mFilterPopup->contains(kUIManager.mHoverWindow)) mFilterPopup->show(false, false);
}

void cChat::updateHotKeys() {
  const cInputManager& input = kInputManager;
  const bool control = input.controlHeld();
  // An id of 0 means nobody has whispered yet.
  if (control && input.wasKeyReleased(DIK_C) && mLastSenderId != 0)
    startWhisper(mLastSenderName, mLastSenderId);
  if (control && input.wasKeyReleased(DIK_X) && mLastTargetId != 0)
    startWhisper(mLastTargetName, mLastTargetId);
  // Without the focus test, typing a "b" into a message would toggle the contacts.
  if (input.wasKeyReleased(DIK_B) && !inputFocused()) toggleContactsWindow();
  if (input.wasKeyReleased(DIK_RETURN) && !splitDialogShown()) {
    if (inputFocused())
      kUIManager.setActiveWindow(nullptr);
    else
      focusInput();
  }
}
