// Text windows and the edit field: wrapping at spaces only with the clip flag, words wider than a row, the
// line limit, the scroll that follows only at the bottom, literal and formatted lines, the log's lines; the
// field's key table through the platform's window-message signal, its length limit, Ctrl, focus, and a
// change callback that sets the text again under the field's own lock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/platform.h"
#include "core/text.h"
#include "platform/dinput/dinput.h"
#include "platform/window/win32.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

class TextWindowTest : public cUITest {
 protected:
  cTextWindow* textWindow(float width, float height, bool clip) {
    auto* window = topWindow<cTextWindow>(0, 0, width, height);
    window->setFont(kFontManager.mVerdana10);
    window->mClipText = clip ? 1 : 0;
    return window;
  }
  // The rows of the newest line as the text of each.
  static std::vector<std::string> rows(cTextWindow& window) {
    std::vector<std::string> texts;
    const cTextWindowLine& line = window.mLines.back();
    for (const cTextRowSpan& row : line.mRows) {
      std::string text;
      for (uint32_t i = row.mFirst; i <= row.mLast && i < line.mBlock.mGlyphs.size(); ++i)
        text += wideToCp1254(static_cast<wchar_t>(line.mBlock.mGlyphs[i].mCode));
      texts.push_back(text);
    }
    return texts;
  }
};

TEST_F(TextWindowTest, ALongLineWrapsAtSpacesOnlyWithTheClipFlag) {
  const std::wstring text = L"kara kedi beyaz kediye baktı";
  cTextWindow* plain = textWindow(100, 200, false);
  plain->addText(0xFFFFFFFF, false, text);
  EXPECT_EQ(rows(*plain).size(), 1u);
  cTextWindow* clipped = textWindow(100, 200, true);
  clipped->addText(0xFFFFFFFF, false, text);
  const std::vector<std::string> wrapped = rows(*clipped);
  ASSERT_GT(wrapped.size(), 1u);
  std::string joined;
  for (const std::string& row : wrapped) joined += row;
  EXPECT_EQ(joined, "kara kedi beyaz kediye bakt\xFD") << "every glyph in one row, in order";
  for (const cTextRowSpan& row : clipped->mLines.back().mRows) EXPECT_LE(row.mWidth, 100.0f - 8.0f);
  for (size_t i = 1; i < wrapped.size(); ++i)
    EXPECT_TRUE(wrapped[i - 1].back() == ' ' || wrapped[i].front() == ' ') << "rows end at a space";
  EXPECT_EQ(clipped->mRowCount, static_cast<int>(wrapped.size()));
}

TEST_F(TextWindowTest, AWordWiderThanTheWindowIsBrokenBetweenGlyphs) {
  cTextWindow* window = textWindow(40, 200, true);
  window->addText(0xFFFFFFFF, false, L"xx WWWWWWWWWWWW yy");
  const std::vector<std::string> wrapped = rows(*window);
  ASSERT_GT(wrapped.size(), 3u);
  std::string joined;
  for (const std::string& row : wrapped) joined += row;
  EXPECT_EQ(joined, "xx WWWWWWWWWWWW yy");
  for (const cTextRowSpan& row : window->mLines.back().mRows) EXPECT_LE(row.mWidth, 32.0f);
}

TEST_F(TextWindowTest, TheOldestLinesGoBeyondTheLimit) {
  cTextWindow* window = textWindow(300, 100, true);
  for (int i = 1; i <= 21; ++i) cTextWindow::addLine(window, 0xFFFFFFFF, false, L"satır %d", i);
  ASSERT_EQ(window->getLineCount(), 20);
  EXPECT_EQ(window->mLines.front().mBlock.mText, "satır 2");
  EXPECT_EQ(window->mRowCount, 20);
  window->setMaxLines(5);
  EXPECT_EQ(window->getLineCount(), 5);
  EXPECT_EQ(window->mLines.front().mBlock.mText, "satır 17");
  EXPECT_EQ(window->mRowCount, 5);
  window->clear();
  EXPECT_EQ(window->getLineCount(), 0);
  EXPECT_EQ(window->mRowCount, 0);
}

TEST_F(TextWindowTest, TheViewFollowsNewLinesOnlyWhileItIsAtTheBottom) {
  cTextWindow* window = textWindow(300, 64, true);  // 60 pixels for rows of 12
  for (int i = 0; i < 10; ++i) window->addText(0xFFFFFFFF, false, L"bir satır");
  // From the newest: 5 rows make 60, so the last scroll row shows rows 6 to 9.
  EXPECT_EQ(window->mMaxScrollRow, 10 - 5 + 1);
  EXPECT_EQ(window->mScrollRow, window->mMaxScrollRow);
  window->addText(0xFFFFFFFF, false, L"yeni");
  EXPECT_EQ(window->mScrollRow, 7);
  window->mScrollRow = 2;
  window->addText(0xFFFFFFFF, false, L"daha yeni");
  EXPECT_EQ(window->mScrollRow, 2) << "scrolled up: the view stays";
  window->addText(0xFFFFFFFF, true, L"baştan");
  EXPECT_EQ(window->mScrollRow, 0);
  window->mScrollRow = 99;  // drawing clamps it
  window->render(0, 0);
  EXPECT_EQ(window->mScrollRow, window->mMaxScrollRow);
}

TEST_F(TextWindowTest, TextFromOutsideIsTakenLiterallyAndCutAtTheLineLimit) {
  cTextWindow* window = textWindow(300, 100, false);
  window->addText(0xFFFFFFFF, false, L"%s%n%ls %d");
  EXPECT_EQ(window->mLines.back().mBlock.mText, "%s%n%ls %d");
  cTextWindow::addLine(window, 0xFFFFFFFF, false, L"%ls: %d", L"oyuncu", 7);
  EXPECT_EQ(window->mLines.back().mBlock.mText, "oyuncu: 7");
  const std::wstring huge(10000, L'a');
  window->addText(0xFFFFFFFF, false, huge);
  EXPECT_EQ(window->mLines.back().mBlock.mText.size(), cTextWindow::kMaxLineLength - 1);
  cTextWindow::addLine(window, 0xFFFFFFFF, false, L"%ls", huge.c_str());
  EXPECT_EQ(window->mLines.back().mBlock.mText.size(), cTextWindow::kMaxLineLength - 1);
}

TEST_F(TextWindowTest, TheChatAndTheLogWindowShowTheirLines) {
  kUIManager.mChatWindow->mVisible = 0;
  kUIManager.log(0xFFFF0000, L"%d oyuncu");
  EXPECT_TRUE(kUIManager.mChatWindow->mVisible);
  EXPECT_EQ(kUIManager.mChatWindow->mLines.back().mBlock.mText, "%d oyuncu");
  EXPECT_EQ(kUIManager.mChatWindow->mLines.back().mBlock.mColour, 0xFFFF0000u);
  // Log lines, from any thread, join the log window at the next update.
  cThisPlatform::log(kLogWarning, "ana iş parçacığı");
  std::thread([] { cThisPlatform::log(kLogError, "yükleyici"); }).join();
  kUIManager.update();
  ASSERT_GE(kUIManager.mLogWindow->getLineCount(), 2);
  const auto& lines = kUIManager.mLogWindow->mLines;
  EXPECT_TRUE(lines[lines.size() - 2].mBlock.mText.ends_with("ana iş parçacığı"));
  EXPECT_TRUE(lines.back().mBlock.mText.ends_with("yükleyici"));
  EXPECT_EQ(lines.back().mBlock.mColour, kLogError);
}

TEST_F(TextWindowTest, TheLineUnderTheCursorCountsFromTheScrollRow) {
  cTextWindow* window = textWindow(300, 64, true);
  window->setPosition(100, 100);
  for (const wchar_t* text : {L"bir", L"iki", L"üç", L"dört", L"beş", L"altı"})
    window->addText(0xFFFFFFFF, false, text);
  window->mScrollRow = 1;
  kUIManager.mMouseX = 150;
  kUIManager.mMouseY = 102 + 12 + 6;  // inside the second visible row
  EXPECT_EQ(window->getLineAtCursor().mBlock.mText, "üç");
  kUIManager.mMouseX = 50;
  EXPECT_TRUE(window->getLineAtCursor().mBlock.mText.empty());
}

// ---- the edit field

struct cChange {
  int count = 0;
  int character = 0;
  std::string text;
};
cChange gChange;
void recordChange(int character, const char* text) {
  ++gChange.count;
  gChange.character = character;
  gChange.text = text;
}

class TextInputTest : public cUITest {
 protected:
  void SetUp() override {
    cUITest::SetUp();
    gChange = {};
    mField = topWindow<cTextInputWindow>(10, 10, 200, 16);
    mField->mOnChange = recordChange;
    focus();
  }
  void focus() {
    kUIManager.setActiveWindow(mField);
    mField->layout(0, 0);
  }
  static void send(UINT msg, WPARAM wParam) {
    kThisPlatform.mWindowMessageSignal(cThisPlatform::window_message{nullptr, msg, wParam, 0});
  }
  static void type(const std::wstring& text) {
    for (wchar_t c : text) send(WM_CHAR, static_cast<WPARAM>(c));
  }
  cTextInputWindow* mField = nullptr;
};

struct cKeyStep {
  UINT msg;
  WPARAM key;
  const wchar_t* text;
  int caret;
};

TEST_F(TextInputTest, TheEditingKeysFollowTheirTable) {
  type(L"abc");
  const cKeyStep steps[] = {
      {WM_KEYDOWN, 37, L"abc", 2},    // Left
      {WM_CHAR, 8, L"ac", 1},         // Backspace
      {WM_KEYDOWN, 36, L"ac", 0},     // Home
      {WM_CHAR, 8, L"ac", 0},         // Backspace at the start: nothing
      {WM_KEYDOWN, 37, L"ac", 0},     // Left at the start: nothing
      {WM_KEYDOWN, 46, L"c", 0},      // Delete
      {WM_KEYDOWN, 35, L"c", 1},      // End
      {WM_KEYDOWN, 39, L"c", 1},      // Right at the end: nothing
      {WM_KEYDOWN, 46, L"c", 1},      // Delete at the end: nothing
      {WM_CHAR, 127, L"c\x7F", 2},    // 127 at the end is typed
      {WM_KEYDOWN, 36, L"c\x7F", 0},  // Home
      {WM_CHAR, 127, L"\x7F", 0},     // 127 before a character deletes it
      {WM_CHAR, L'ğ', L"ğ\x7F", 1},   // Turkish letters are typed
      {WM_CHAR, 13, L"ğ\x7F", 1},     // Enter, Tab, line feed and Escape insert nothing
      {WM_CHAR, 9, L"ğ\x7F", 1},     {WM_CHAR, 10, L"ğ\x7F", 1},
      {WM_CHAR, 27, L"ğ\x7F", 1},    {WM_KEYDOWN, 65, L"ğ\x7F", 1},  // other keys do nothing
  };
  for (const cKeyStep& step : steps) {
    send(step.msg, step.key);
    EXPECT_EQ(mField->getText(), step.text) << step.msg << " " << step.key;
    EXPECT_EQ(mField->mCaret, step.caret) << step.msg << " " << step.key;
  }
}

// The caret flips every 251 ms and shows only while the field is the active window; a text wider than the
// field is drawn (in the range mode) from the first glyph from which the text up to the caret fits, so the
// caret stays inside.
TEST_F(TextInputTest, TheCaretBlinksEvery251MsAndAWideTextScrollsToKeepItInTheField) {
  mField->setRect(10, 10, 60, 16, true);  // text rectangle 16 to 68: 52 pixels
  mField->mClipText = 1;
  const IDirect3DBaseTexture9* atlas = kFontManager.mVerdana10->mAtlas.getTexture();
  struct cDrawn {
    std::vector<float> caret;        // left x of the caret quads
    std::vector<float> left, right;  // the text glyph quads' edges
  };
  const auto render = [&](uint32_t now) {
    kTimer.mNow = now;
    kScreenBatch.flush();
    mField->render(0, 0);
    cDrawn drawn;
    const IDirect3DBaseTexture9* texture = nullptr;
    for (const cBatchCommand& command : batchCommands()) {
      if (command.code == kUICommandTexture) texture = command.texture;
      if (command.code != kUICommandQuad || texture != atlas) continue;
      if (command.vertices[0].mColour == 0xFFFF00FF) {
        drawn.caret.push_back(command.vertices[0].mX);
      } else {
        drawn.left.push_back(command.vertices[0].mX);
        drawn.right.push_back(command.vertices[2].mX);
      }
    }
    return drawn;
  };

  mField->mCaretVisible = 1;
  mField->mLastBlink = 10000;
  const std::pair<uint32_t, bool> blinks[] = {{10250, true}, {10251, false}, {10501, false}, {10502, true}};
  for (const auto& [now, shown] : blinks) EXPECT_EQ(render(now).caret.size(), shown ? 1u : 0u) << now;
  kUIManager.setActiveWindow(nullptr);
  EXPECT_TRUE(render(10600).caret.empty()) << "visible, but the field is not active";
  focus();

  std::vector<cGlyph> w;
  kFontManager.mVerdana10->measureText(L"w", w);
  const float g = w[0].mAdvance;
  type(L"w");
  const cDrawn one = render(10700);
  ASSERT_EQ(one.caret.size(), 1u);
  type(std::wstring(19, L'w'));
  const cDrawn twenty = render(10700);
  ASSERT_EQ(twenty.caret.size(), 1u);
  const float fit = std::floor(52.0f / g);  // the w's up to the caret that fit the rectangle
  EXPECT_FLOAT_EQ(twenty.caret[0] - one.caret[0], (fit - 1.0f) * g);
  ASSERT_EQ(twenty.left.size(), static_cast<size_t>(fit));
  EXPECT_FLOAT_EQ(twenty.left[0], one.left[0]) << "the text starts at the rectangle's left, scrolled";
  EXPECT_LE(twenty.right.back(), 68.5f);
  // Home: nothing before the caret, so nothing scrolled; the caret one glyph left of where it stood after
  // the first w.
  send(WM_KEYDOWN, 36);
  const cDrawn home = render(10700);
  EXPECT_FLOAT_EQ(home.caret[0], one.caret[0] - g);
  EXPECT_FLOAT_EQ(home.left[0], one.left[0]);
}

TEST_F(TextInputTest, EveryTypedCharacterReachesTheCallbackInWindows1254) {
  type(L"şu");
  EXPECT_EQ(gChange.count, 2);
  EXPECT_EQ(gChange.text, "şu");
  send(WM_CHAR, 13);
  EXPECT_EQ(gChange.count, 3);
  EXPECT_EQ(gChange.character, 13) << "Enter reaches the callback though it is not typed";
  send(WM_CHAR, 27);
  EXPECT_EQ(gChange.character, 27);
  send(WM_KEYDOWN, 37);
  EXPECT_EQ(gChange.count, 4) << "keys other than characters do not call it";
}

TEST_F(TextInputTest, TheFortyNinthCharacterIsNotTypedButStillReported) {
  type(std::wstring(48, L'x'));
  gChange = {};
  type(L"y");
  EXPECT_EQ(mField->getText(), std::wstring(48, L'x'));
  EXPECT_EQ(gChange.count, 1);
  EXPECT_EQ(gChange.character, L'y');
}

TEST_F(TextInputTest, ThePrefixKeepsTheCaretAndBackspaceAway) {
  mField->setText(L"/s ");
  mField->setPrefixLength(3);
  EXPECT_EQ(mField->mCaret, 3);
  send(WM_CHAR, 8);
  EXPECT_EQ(mField->getText(), L"/s ");
  type(L"a");
  send(WM_KEYDOWN, 36);
  EXPECT_EQ(mField->mCaret, 3) << "Home goes to the prefix";
  send(WM_KEYDOWN, 37);
  EXPECT_EQ(mField->mCaret, 3);
  mField->appendWord(L"kelime");
  EXPECT_EQ(mField->getText(), L"/s akelime ");
  EXPECT_EQ(mField->mCaret, 11);
}

TEST_F(TextInputTest, NoKeyReachesAFieldWithCtrlHeldOrWithoutFocus) {
  for (int ctrl : {DIK_LCONTROL, DIK_RCONTROL}) {
    kInputManager.mKeys[ctrl] = 0x80;
    type(L"q");
    send(WM_KEYDOWN, 36);
    kInputManager.mKeys[ctrl] = 0;
  }
  EXPECT_EQ(mField->getText(), L"");
  EXPECT_EQ(gChange.count, 0);
  kUIManager.setActiveWindow(nullptr);
  mField->layout(0, 0);
  EXPECT_EQ(mField->mFocused, 0);
  type(L"q");
  EXPECT_EQ(mField->getText(), L"");
  EXPECT_EQ(gChange.count, 0);
}

TEST_F(TextInputTest, TheCallbackMaySetTheFieldsTextUnderItsLock) {
  mField->mOnChange = [](int character, const char*) {
    if (character == 13) static_cast<cTextInputWindow*>(kUIManager.mActiveWindow)->setText(L"");
  };
  type(L"merhaba");
  send(WM_CHAR, 13);
  EXPECT_EQ(mField->getText(), L"");
  EXPECT_EQ(mField->mCaret, 0);
}

TEST_F(TextInputTest, AFieldDestroyedLeavesTheSignalBehind) {
  kUIManager.removeWindow(mField);
  type(L"a");  // nothing is connected any more (ASan would see a dangling slot)
  EXPECT_EQ(gChange.count, 0);
}

}  // namespace
