// Scaffold: windows are not drawn or hit-tested yet; they only keep what their builders set.
#include "ui/windows/window.h"

// Stores the geometry, texture coordinates and tooltip lines that builders set.
cWindow::cWindow() : mFont(kFontManager.mVerdana10) {}

cWindow::~cWindow() = default;

void cWindow::setRect(float x, float y, float width, float height, bool visible) {
  mRect.set(x, y, width, height);
  mVisible = visible ? 1 : 0;
}

// Existing texture coordinates are not recomputed, so the size must be set before setTextureRect.
void cWindow::setTextureSize(float width, float height) {
  mTextureWidth = width + 0.5f;
  mTextureHeight = height - 0.5f;
}

// Divides pixels by the adjusted size: with a width of 1024.5, x 0 and w 512 give u from 0 to
// about 0.4998.
void cWindow::setTextureRect(float x, float y, float w, float h) {
  const float left = x / mTextureWidth, top = y / mTextureHeight;
  const float right = (x + w) / mTextureWidth, bottom = (y + h) / mTextureHeight;
  const float corners[8] = {left, top, right, top, left, bottom, right, bottom};
  for (int i = 0; i < 8; ++i) mTexCoords[i] = corners[i];
}

void cWindow::addTooltipLine(const std::wstring& text, uint32_t colour, const cFontPtr& font) {
  mTooltipLines.push_back({text, colour, font});
}
