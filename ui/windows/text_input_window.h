// The one-line edit field (chat input, character name, dialogs). It reads the keyboard from the platform's
// window-message signal while it is the manager's active window and no Ctrl key is held, and guards its text
// with its own (recursive) lock, because its change callback runs with the lock held and may set the text.
#pragma once

#include <boost/signals2/connection.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/threads.h"
#include "ui/windows/window.h"

class cTextInputWindow : public cWindow {
 public:
  // Called after every typed character (also the ones not inserted, such as Enter and Escape) with the
  // character and the text in Windows-1254.
  using ChangeCallback = void (*)(int character, const char* text);

  cTextInputWindow();
  ~cTextInputWindow() override;

  // The caret goes to the prefix.
  void setText(const std::wstring& text);
  // The caret never goes before the prefix; at most mMaxLength.
  void setPrefixLength(int length);
  // Appends the word and a space; the caret goes to the end.
  void appendWord(const std::wstring& word);
  std::wstring getText();

  void layout(float x, float y) override;
  void render(float x, float y) override;
  void onWindowMessage(const cThisPlatform::window_message& message);

  uint8_t mFocused = 0;
  boost::signals2::scoped_connection mConnection;
  cCriticalSection mLock;
  std::wstring mInputText;
  uint32_t mFocusTime = 0;
  std::vector<cGlyph> mInputGlyphs;
  std::vector<cGlyph> mCaretGlyphs;
  // Width of the text before the caret, in pixels.
  int mCaretX = 0;
  uint32_t mLastBlink = 0;
  uint32_t mLastFrameTime = 0;
  int mPrefixLength = 0;
  // Character index.
  int mCaret = 0;
  int mCaretVisible = 0;
  int mMaxLength = 48;
  int mWords[2] = {};
  ChangeCallback mOnChange = nullptr;

 private:
  void typeCharacter(wchar_t character);
  void pressKey(WPARAM key);
  // Lays out the text and the caret again after a change.
  void relayout();

  // Glyphs of the text before the caret (characters the font lacks have none).
  size_t mGlyphsBeforeCaret = 0;
};
