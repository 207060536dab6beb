// Text: a coloured text laid out by a font (cTextBlock), and the scrolling window of such lines with word
// wrap (cTextWindow): the chat pane, the log window, the tooltip text, quest and help texts. The lines are
// guarded by the window's own lock, because lines may be added while the window is drawn.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/threads.h"
#include "graphics/font_manager.h"
#include "ui/windows/window.h"

class cTextBlock {
 public:
  // Narrow text is Windows-1254; it is widened and laid out again when a font is set.
  void setText(const std::string& text);
  void setFont(const cFontPtr& font);

  uint32_t mColour = 0;
  std::vector<cGlyph> mGlyphs;
  std::string mText;
  cFontPtr mFont;
};

struct cTextRowSpan {
  uint32_t mFirst = 0;  // glyph indices, inclusive
  uint32_t mLast = 0;
  float mWidth = 0.0f;
};

struct cTextWindowLine {
  const cFontPtr& getFont() const { return mBlock.mFont; }

  cTextBlock mBlock;
  std::vector<cTextRowSpan> mRows;
  int32_t mWord = 0;
  float mWidth = 0.0f;
  // What callers attach to a line (freed with it).
  intptr_t mUserWord = 0;
  std::shared_ptr<void> mAttachment;
};

class cTextWindow : public cWindow {
 public:
  // The longest text a line takes, in wide characters.
  static constexpr size_t kMaxLineLength = 4096;

  // printf-style wide format (glibc conventions: "%ls" for a wide argument). Only for the program's own
  // texts: anything that comes from outside goes through addText, so it is never read as a format.
  static void addLine(cTextWindow* window, uint32_t colour, bool scrollToTop, const wchar_t* format, ...);
  // One line of the text as it stands, cut at kMaxLineLength.
  void addText(uint32_t colour, bool scrollToTop, const std::wstring& text);
  void setMaxLines(int lines);
  void clear();
  int getLineCount();
  // The newest line takes the font and is laid out again.
  void setLastLineFont(const cFontPtr& font);
  // The line under the mouse cursor, or an empty line.
  const cTextWindowLine& getLineAtCursor();
  // Keeps left and top; a new height keeps the view at the bottom when it was there.
  void setSize(float width, float height);

  void render(float x, float y) override;

  // First row drawn (callers scroll by writing it; drawing clamps it).
  int mScrollRow = 0;
  // 1: rows from mScrollRow on; 0: every line whole, centred when narrower than the window.
  int mWrapRows = 1;
  std::deque<cTextWindowLine> mLines;
  cTextWindowLine mEmptyLine;
  // Rows drawn a second time 1 pixel right and down in 0x7F000000 first.
  int mShadow = 1;
  int mMaxLines = 20;
  int mMaxScrollRow = 0;
  int mRowCount = 0;
  float mMarginX = 4.0f;
  float mMarginY = 2.0f;
  float mLineSpacing = 2.0f;
  cCriticalSection mLock;

 private:
  void wrapLine(cTextWindowLine& line) const;
  void updateScrollLimit();
  void dropOldestLine();
  float rowHeight(const cTextWindowLine& line) const;
  void drawRows(const cRect& area, bool shadow);
};
