// The tooltip: one description frame with a text window inside, owned by the window whose lines it shows,
// sized to its lines and kept inside the screen near the cursor.
#include <algorithm>

#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

constexpr float kEmptyWidth = 0.0f;
constexpr float kEmptyHeight = 12.0f;
constexpr float kLineWidthPadding = 6.0f;
constexpr float kLineHeightFactor = 1.2f;

}  // namespace

bool cUIManager::beginTooltip(cWindow* window) {
  if (window == mTooltipOwner) return false;
  if (mTooltipOwner) {
    if (mTooltipText) mTooltipText->clear();
    mTooltipWidth = kEmptyWidth;
    mTooltipHeight = kEmptyHeight;
  }
  mTooltipOwner = window;
  if (mTooltipWindow) mTooltipWindow->show(true, false);
  return true;
}

void cUIManager::addTooltipLine(const std::wstring& text, uint32_t colour, const cFontPtr& font) {
  if (!mTooltipText || !mTooltipWindow) return;
  mTooltipText->addText(colour, false, text);
  // Without a font of its own the line keeps the text window's.
  if (font) mTooltipText->setLastLineFont(font);
  const float lineWidth = mTooltipText->mLines.empty() ? 0.0f : mTooltipText->mLines.back().mWidth;
  mTooltipWidth = std::max(mTooltipWidth, lineWidth + kLineWidthPadding);
  const cFontPtr& sized = font ? font : mTooltipText->getFont();
  mTooltipHeight += (sized ? sized->mSize : 0.0f) * kLineHeightFactor;
  mTooltipWindow->setSize(mTooltipWidth, mTooltipHeight);
}

void cUIManager::hideTooltip(cWindow* window) {
  if (window && window == mTooltipOwner) clearTooltip();
}

void cUIManager::clearTooltip() {
  if (mTooltipWindow) mTooltipWindow->show(false, true);
  if (mTooltipText) mTooltipText->clear();
  mTooltipWidth = kEmptyWidth;
  mTooltipHeight = kEmptyHeight;
  mTooltipOwner = nullptr;
}

void cUIManager::placeTooltip() {
  const float right = screenWidth() - mTooltipWidth - 16.0f;
  const float bottom = screenHeight() - mTooltipHeight - 16.0f;
  mTooltipWindow->setPosition(std::min(mMouseX + 6.0f, right), std::min(mMouseY + 20.0f, bottom));
}
