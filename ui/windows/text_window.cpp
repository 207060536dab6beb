// Text blocks and the scrolling text window: lines wrapped into rows at spaces, the scroll limit, and the
// drawing of the visible rows with their shadow.
#include "ui/windows/text_window.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>

#include "core/text.h"
#include "ui/ui_manager.h"

namespace {

// Text enters as lines, each laid out by its font and cut by wrapLine into rows, which are spans
// of glyph indices. Scrolling counts in rows over all lines: mRowCount is their total, and
// updateScrollLimit derives from it the first row that shows the end of the text. Each change to
// the lines or to the height therefore recomputes the limit, and the view follows the new end only
// if it stood at the old one. render clamps the scroll row and draws under mLock, while the
// private helpers leave the locking to their callers.
constexpr uint32_t kShadowColour = 0x7F000000;
constexpr uint16_t kSpace = 32;

// A font's size, 0 without a font.
float sizeOf(const cFontPtr& font) { return font ? font->mSize : 0.0f; }

}  // namespace

// ---- text blocks

void cTextBlock::setText(const std::string& text) {
  mText = text;
  // Without a font the text is only stored; setFont lays it out later.
  if (mFont) mFont->measureText(toWide(mText), mGlyphs);
}

void cTextBlock::setFont(const cFontPtr& font) {
  mFont = font;
  // A null font leaves the glyphs of the previous layout in place.
  if (mFont && !mText.empty()) mFont->measureText(toWide(mText), mGlyphs);
}

// ---- lines

void cTextWindow::addLine(cTextWindow* window, uint32_t colour, bool scrollToTop, const wchar_t* format,
                          ...) {
  if (!window || !format) return;
  wchar_t text[kMaxLineLength];
  va_list args;
  va_start(args, format);
  // Unlike vsnprintf, vswprintf returns a negative number when the text does not fit, not the
  // length it would need.
  const int written = std::vswprintf(text, kMaxLineLength, format, args);
  va_end(args);
  if (written < 0) text[kMaxLineLength - 1] = 0;  // cut, or a format the library refused
  window->addText(colour, scrollToTop, text);
}

void cTextWindow::addText(uint32_t colour, bool scrollToTop, const std::wstring& text) {
  cTextWindowLine line;
  line.mBlock.mColour = colour;
  // The font has to be in place before setText, which measures only when there is one.
  line.mBlock.mFont = mFont;
  line.mBlock.setText(toNarrow(text.size() < kMaxLineLength ? text : text.substr(0, kMaxLineLength - 1)));
  if (mFont) line.mWidth = mFont->getTextWidth();
  // The line is still local, so measuring and wrapping are done before the lock is taken.
  wrapLine(line);

  cScopedLock guard(mLock);
  // Read before anything moves the limit; afterwards the old end could no longer be recognised.
  // The loop below then makes room for one more line: at a maximum of 20, a full window drops to
  // 19 before the new line goes in.
  const bool atBottom = mScrollRow == mMaxScrollRow;
  while (!mLines.empty() && static_cast<int>(mLines.size()) >= mMaxLines) dropOldestLine();
  // Counted before the move, which empties line.mRows.
  mRowCount += static_cast<int>(line.mRows.size());
  mLines.push_back(std::move(line));
  updateScrollLimit();
  if (atBottom) mScrollRow = mMaxScrollRow;
  // Comes last so that it overrides following the end.
  if (scrollToTop) mScrollRow = 0;
}

void cTextWindow::dropOldestLine() {
  // The rows are subtracted while the line still exists. mScrollRow is not shifted, so a view that
  // is not at the end moves forward by this many rows.
  mRowCount -= static_cast<int>(mLines.front().mRows.size());
  mLines.pop_front();
}

void cTextWindow::setMaxLines(int lines) {
  cScopedLock guard(mLock);
  mMaxLines = lines;
  const bool atBottom = mScrollRow == mMaxScrollRow;
  while (!mLines.empty() && static_cast<int>(mLines.size()) > mMaxLines) dropOldestLine();
  updateScrollLimit();
  if (atBottom) mScrollRow = mMaxScrollRow;
}

void cTextWindow::clear() {
  cScopedLock guard(mLock);
  mLines.clear();
  mScrollRow = 0;
  // Zeroed together with the lines, since updateScrollLimit calculates from this total and does
  // not recount it.
  mRowCount = 0;
  updateScrollLimit();
}

int cTextWindow::getLineCount() {
  cScopedLock guard(mLock);
  return static_cast<int>(mLines.size());
}

void cTextWindow::setLastLineFont(const cFontPtr& font) {
  cScopedLock guard(mLock);
  if (mLines.empty()) return;
  const bool atBottom = mScrollRow == mMaxScrollRow;
  cTextWindowLine& line = mLines.back();
  line.mBlock.setFont(font);
  line.mWidth = font ? font->getTextWidth() : 0.0f;
  // The old rows leave the total before wrapLine replaces them, and the new ones are added after
  // it.
  mRowCount -= static_cast<int>(line.mRows.size());
  wrapLine(line);
  mRowCount += static_cast<int>(line.mRows.size());
  updateScrollLimit();
  if (atBottom) mScrollRow = mMaxScrollRow;
}

void cTextWindow::setSize(float width, float height) {
  const bool heightChanged = height != this->height();
  cWindow::setSize(width, height);
  // The scroll limit depends on the height alone. Lines already wrapped keep their row breaks when
  // the width changes.
  if (!heightChanged) return;
  cScopedLock guard(mLock);
  const bool atBottom = mScrollRow == mMaxScrollRow;
  updateScrollLimit();
  if (atBottom) mScrollRow = mMaxScrollRow;
}

void cTextWindow::wrapLine(cTextWindowLine& line) const {
  line.mRows.clear();
  const std::vector<cGlyph>& glyphs = line.mBlock.mGlyphs;
  const auto count = static_cast<uint32_t>(glyphs.size());
  const float inner = width() - 2.0f * mMarginX;
  if (count == 0 || line.mWidth <= inner || !mClipText) {
    // An empty line also gets one row, so it takes up height and counts for scrolling.
    line.mRows.push_back({0, count ? count - 1 : 0, line.mWidth});
    return;
  }
  cTextRowSpan row{0, 0, 0.0f};
  // A separate flag is needed because the span 0 to 0 is also a valid row holding one glyph.
  bool rowEmpty = true;
  auto addToRow = [&](uint32_t first, uint32_t last, float width) {
    if (rowEmpty) row.mFirst = first;
    row.mLast = last;
    row.mWidth += width;
    rowEmpty = false;
  };
  auto closeRow = [&] {
    if (!rowEmpty) line.mRows.push_back(row);
    row = {0, 0, 0.0f};
    rowEmpty = true;
  };
  // Pieces: a space on its own, or the glyphs up to the next space.
  for (uint32_t start = 0; start < count;) {
    uint32_t end = start + 1;
    float width = glyphs[start].mAdvance;
    if (glyphs[start].mCode != kSpace) {
      while (end < count && glyphs[end].mCode != kSpace) width += glyphs[end++].mAdvance;
    }
    // With 50 pixels of room and glyphs 10 wide, "abc def" puts "abc" and the space in the first
    // row at 40; "def" would make 70, so it opens a second row with glyphs 4 to 6.
    if (row.mWidth + width <= inner) {
      addToRow(start, end - 1, width);
    } else if (width <= inner) {
      closeRow();
      addToRow(start, end - 1, width);
    } else {
      // Wider than a whole row: glyph by glyph over as many rows as it needs.
      closeRow();
      for (uint32_t i = start; i < end; ++i) {
        // Each row takes at least one glyph, even one wider than the room. The last row stays
        // open, so the next piece can join it.
        if (!rowEmpty && row.mWidth + glyphs[i].mAdvance > inner) closeRow();
        addToRow(i, i, glyphs[i].mAdvance);
      }
    }
    start = end;
  }
  closeRow();
}

float cTextWindow::rowHeight(const cTextWindowLine& line) const {
  return sizeOf(line.getFont()) + mLineSpacing;
}

void cTextWindow::updateScrollLimit() {
  const float inner = height() - 2.0f * mMarginY;
  float sum = 0.0f;
  int counted = 0;
  for (auto line = mLines.rbegin(); line != mLines.rend(); ++line) {
    for (size_t row = 0; row < line->mRows.size(); ++row) {
      sum += rowHeight(*line);
      ++counted;
      if (sum >= inner) {
        // Walks up from the newest row until the height is filled. With 30 rows of 14 pixels and
        // 100 pixels of room, the eighth row reaches 112, so the limit is 30 - 8 + 1 = 23 and rows
        // 23 to 29 are shown.
        mMaxScrollRow = mRowCount - counted + 1;
        return;
      }
    }
  }
  mMaxScrollRow = 0;
}

const cTextWindowLine& cTextWindow::getLineAtCursor() {
  const cRect screen = getScreenRect();
  cRect inner;
  inner.x = screen.x + mMarginX;
  inner.y = screen.y + mMarginY;
  inner.right = screen.right - mMarginX;
  inner.bottom = screen.bottom - mMarginY;
  if (!inner.contains(kUIManager.mMouseX, kUIManager.mMouseY)) return mEmptyLine;
  cScopedLock guard(mLock);
  float y = inner.y;
  int row = 0;
  for (const cTextWindowLine& line : mLines) {
    for (size_t span = 0; span < line.mRows.size(); ++span) {
      if (row++ < mScrollRow) continue;
      y += rowHeight(line);
      // y is the lower edge of the row here. With the area starting at 100 and rows of 14, a
      // cursor at 120 passes 114 and stops at 128, the second visible row.
      if (y >= kUIManager.mMouseY) return line;
    }
  }
  return mEmptyLine;
}

// ---- drawing

void cTextWindow::drawRows(const cRect& area, bool shadow) {
  float y = area.y;
  const float room = area.right - area.x;
  if (!mWrapRows) {
    for (const cTextWindowLine& line : mLines) {
      if (y >= area.bottom) break;
      const cFontPtr& font = line.getFont();
      const auto& glyphs = line.mBlock.mGlyphs;
      const float dx = line.mWidth < room ? (room - line.mWidth) / 2.0f : 0.0f;
      if (font && !glyphs.empty()) {
        // cRect is filled in the order left, top, bottom, right. Swapping the last two still
        // compiles.
        font->drawText(glyphs, {area.x + dx, y, area.bottom, area.right},
                       shadow ? kShadowColour : line.mBlock.mColour, mClipText != 0, 0,
                       static_cast<uint32_t>(glyphs.size() - 1));
      }
      y += rowHeight(line);
    }
    return;
  }
  int row = 0;
  for (const cTextWindowLine& line : mLines) {
    for (const cTextRowSpan& span : line.mRows) {
      // Skipped rows count but add no height, so the first visible row lands at the top of the
      // area.
      if (row++ < mScrollRow) continue;
      if (y >= area.bottom) return;
      if (const cFontPtr& font = line.getFont()) {
        font->drawText(line.mBlock.mGlyphs, {area.x, y, area.bottom, area.right},
                       shadow ? kShadowColour : line.mBlock.mColour, mClipText != 0, span.mFirst, span.mLast);
      }
      y += rowHeight(line);
    }
  }
}

void cTextWindow::render(float x, float y) {
  if (!mVisible) return;
  const cOverhang cut = clip(x, y);
  const float left = mRect.x + x + cut.left, top = mRect.y + y + cut.top;
  kScreenBatch.fillRect(left, top, mRect.right + x - cut.right - left, mRect.bottom + y - cut.bottom - top,
                        mColor);

  cRect area;
  area.x = wholePart(mRect.x + x + mMarginX) + cut.left;
  area.right = wholePart(mRect.right + x - mMarginX) - cut.right;
  area.y = wholePart(sizeOf(mFont) + mRect.y + y + mMarginY) + cut.top;
  area.bottom = wholePart(mRect.bottom + y - mMarginY) - cut.bottom;
  {
    cScopedLock guard(mLock);
    // Callers write mScrollRow freely, so it is brought into range before drawing. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp requires.
    mScrollRow = std::clamp(mScrollRow, 0, std::max(0, mMaxScrollRow));
    // The shadow goes first so that the text covers it.
    if (mShadow) drawRows({area.x + 1.0f, area.y + 1.0f, area.bottom + 1.0f, area.right + 1.0f}, true);
    drawRows(area, false);
  }
  finishRender(x, y);
}
