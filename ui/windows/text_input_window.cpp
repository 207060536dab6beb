// The edit field: typed characters and the editing keys from the window messages, the caret and its blink,
// and the field drawn as a bar of skin pieces with the text scrolled so the caret stays in view.
#include "ui/windows/text_input_window.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "core/timer.h"
#include "platform/dinput/dinput.h"
#include "platform/window/win32.h"
#include "ui/input_manager.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"

namespace {

// Keystrokes come in through the window-message signal, and onWindowMessage passes WM_CHAR to
// typeCharacter and WM_KEYDOWN to pressKey, which edit mInputText and mCaret. relayout then turns
// these into glyphs, a caret offset in pixels and a glyph count, and render draws from those
// results. Code that changes the text, the caret or the prefix therefore holds mLock and ends with
// relayout. layout decides the focus by comparing the manager's active window with this one, and
// the message handler goes by the flag it leaves in mFocused.
constexpr uint32_t kBlinkMs = 251;
constexpr uint32_t kCaretColour = 0xFFFF00FF;
constexpr float kPiece = 16.0f;

enum : wchar_t {
  kBackspace = 8,
  kTab = 9,
  kLineFeed = 10,
  kEnter = 13,
  kEscape = 27,
  kDeleteCharacter = 127
};
// These codes overlap with printable characters: 46 is Delete as a key but a full stop as a
// character, so they are compared only for WM_KEYDOWN.
enum : WPARAM { kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyRight = 39, kKeyDelete = 46 };

bool ctrlHeld() {
  return (kInputManager.mKeys[DIK_LCONTROL] & 0x80) || (kInputManager.mKeys[DIK_RCONTROL] & 0x80);
}

}  // namespace

cTextInputWindow::cTextInputWindow() {
  mConnection = kThisPlatform.mWindowMessageSignal.connect(
      [this](const cThisPlatform::window_message& message) { onWindowMessage(message); });
  relayout();
}

// The handler captures this, and the lock, text and glyphs are declared after mConnection, so they
// would be destroyed before it. Disconnecting here comes ahead of both.
cTextInputWindow::~cTextInputWindow() { mConnection.disconnect(); }

void cTextInputWindow::setText(const std::wstring& text) {
  cScopedLock guard(mLock);
  mCaret = mPrefixLength;
  mInputText = text;
  relayout();
}

void cTextInputWindow::setPrefixLength(int length) {
  cScopedLock guard(mLock);
  // A prefix longer than the current text is kept; only the caret is pulled back, by the clamp in
  // relayout.
  mPrefixLength = mCaret = std::min(length, mMaxLength);
  relayout();
}

void cTextInputWindow::appendWord(const std::wstring& word) {
  cScopedLock guard(mLock);
  // mMaxLength is not applied here; it limits typed characters and the prefix.
  mInputText += word + L" ";
  mCaret = static_cast<int>(mInputText.size());
  relayout();
}

std::wstring cTextInputWindow::getText() {
  cScopedLock guard(mLock);
  return mInputText;
}

void cTextInputWindow::relayout() {
  // The caret stays inside the text even when the text or the prefix changed under it.
  mCaret = std::clamp(mCaret, 0, static_cast<int>(mInputText.size()));
  mCaretX = 0;
  mGlyphsBeforeCaret = 0;
  if (!mFont) return;
  std::vector<cGlyph> before;
  mFont->measureText(mInputText.substr(0, static_cast<size_t>(mCaret)), before);
  // getTextWidth takes no text and answers for the latest layout, so it is read before the caret
  // mark and the whole text are measured.
  mCaretX = static_cast<int>(before.empty() ? 0.0f : mFont->getTextWidth());
  mGlyphsBeforeCaret = before.size();
  mFont->measureText(L"|", mCaretGlyphs);
  mFont->measureText(mInputText, mInputGlyphs);
}

void cTextInputWindow::onWindowMessage(const cThisPlatform::window_message& message) {
  if (!mFocused || ctrlHeld()) return;
  if (message.msg != WM_CHAR && message.msg != WM_KEYDOWN) return;
  cScopedLock guard(mLock);
  if (message.msg == WM_KEYDOWN) {
    pressKey(message.wParam);
    return;
  }
  const auto character = static_cast<wchar_t>(message.wParam);
  typeCharacter(character);
  // The narrow text is a temporary, so the pointer is valid only during the call. Keys handled by
  // pressKey, Delete included, do not reach this callback.
  if (mOnChange) mOnChange(static_cast<int>(character), toNarrow(mInputText).c_str());
}

void cTextInputWindow::typeCharacter(wchar_t character) {
  const int length = static_cast<int>(mInputText.size());
  switch (character) {
    case kBackspace:
      // With "abcd", a prefix of 2 and the caret at 3, this removes "c" and leaves the caret at 2,
      // where further backspaces do nothing.
      if (mCaret > mPrefixLength && mCaret <= length) {
        mInputText.erase(static_cast<size_t>(mCaret - 1), 1);
        --mCaret;
      }
      break;
    case kTab:
    case kLineFeed:
    case kEnter:
    case kEscape: return;
    case kDeleteCharacter:
      if (mCaret < length) {
        mInputText.erase(static_cast<size_t>(mCaret), 1);
        break;
      }
      [[fallthrough]];  // at the end it is typed like any other
    default:
      if (length >= mMaxLength) return;
      mInputText.insert(static_cast<size_t>(mCaret), 1, character);
      ++mCaret;
      break;
  }
  relayout();
}

void cTextInputWindow::pressKey(WPARAM key) {
  const int length = static_cast<int>(mInputText.size());
  switch (key) {
    case kKeyEnd: mCaret = length; break;
    case kKeyHome: mCaret = mPrefixLength; break;
    case kKeyLeft:
      if (mCaret > mPrefixLength) --mCaret;
      break;
    case kKeyRight:
      if (mCaret < length) ++mCaret;
      break;
    case kKeyDelete:
      // The caret stays in place, as the following character moves up to it.
      if (mCaret < length) mInputText.erase(static_cast<size_t>(mCaret), 1);
      break;
    default: return;
  }
  relayout();
}

void cTextInputWindow::layout(float x, float y) {
  const bool focused = kUIManager.mActiveWindow == this;
  // Set only in the frame in which the focus arrives, not while it lasts.
  if (focused && !mFocused) mFocusTime = kTimer.mNow;
  mFocused = focused ? 1 : 0;
  layoutChildren(x, y);
}

void cTextInputWindow::render(float x, float y) {
  if (!mVisible) return;
  const cOverhang cut = clip(x, y);
  const float left = mRect.x + x + cut.left, top = mRect.y + y + cut.top;
  const float barWidth = mRect.right + x - cut.right - left;
  // Pieces are not cut, so the width rounds up: 100 pixels give 7 pieces, one left end, five
  // middles and one right end. A bar cut away entirely gives 0 or less and draws nothing.
  const int pieces = static_cast<int>(std::ceil(barWidth / kPiece));
  if (pieces > 0) {
    // drawSkinPiece only works out coordinates from the texture it is given, so the texture has to
    // be bound first.
    kScreenBatch.setTexture(mTexture);
    const float v = skin::kEditField.y;
    drawSkinPiece(mTexture, skin::kEditField.x, v, kPiece, kPiece, left, top, kPiece, kPiece, mColor);
    for (int i = 1; i < pieces - 1; ++i)
      drawSkinPiece(mTexture, skin::kEditFieldMiddleX, v, kPiece, kPiece, left + kPiece * i, top, kPiece,
                    kPiece, mColor);
    if (pieces > 1)
      drawSkinPiece(mTexture, skin::kEditFieldRightX, v, kPiece, kPiece, left + kPiece * (pieces - 1), top,
                    kPiece, kPiece, mColor);
  }

  const uint32_t now = kTimer.mNow;
  // The unsigned difference stays right when the millisecond counter wraps round to 0.
  if (now - mLastBlink >= kBlinkMs) {
    mCaretVisible = !mCaretVisible;
    mLastBlink = now;
  }
  mLastFrameTime = now;

  {
    cScopedLock guard(mLock);
    if (mFont) {
      cRect rect;
      rect.x = wholePart(mRect.x + x + 4.0f) + mTextOffsetX + cut.left + 2.0f;
      rect.y = wholePart(mFont->mSize + mRect.y + y + 2.0f) + mTextOffsetY + cut.top - 1.0f;
      rect.right = wholePart(mRect.right + x - 4.0f) - cut.right + 2.0f;
      rect.bottom = wholePart(mRect.bottom + y - 2.0f) - cut.bottom - 1.0f;
      // Start at the first glyph from which the text up to the caret fits.
      const float room = rect.right - rect.x;
      size_t first = 0;
      float shown = static_cast<float>(mCaretX), scrolled = 0.0f;
      // With a caret offset of 120, room for 100 and glyphs 8 wide, three glyphs are dropped: 112,
      // 104, 96. Drawing then starts at glyph 3 with scrolled at 24.
      while (first < mGlyphsBeforeCaret && shown > room) {
        shown -= mInputGlyphs[first].mAdvance;
        scrolled += mInputGlyphs[first].mAdvance;
        ++first;
      }
      if (!mInputGlyphs.empty()) {
        mFont->drawText(mInputGlyphs, rect, mTextColor, mClipText != 0, static_cast<uint32_t>(first),
                        static_cast<uint32_t>(mInputGlyphs.size() - 1));
      }
      if (mCaretVisible && kUIManager.mActiveWindow == this) {
        cRect caret = rect;
        // mCaretX counts from the start of the text, so the dropped width is taken off: 120 - 1 -
        // 24 puts the caret 95 pixels into the field.
        caret.x += static_cast<float>(mCaretX) - 1.0f - scrolled;
        mFont->drawText(mCaretGlyphs, caret, kCaretColour, false, 0, 0);
      }
    }
  }
  finishRender(x, y);
}
