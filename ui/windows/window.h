// The window: the base of every element of the user interface, a rectangle with an optional picture,
// caption, children and tooltip lines. Builders create windows with new; a window owns its children.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"
#include "graphics/font_manager.h"
#include "graphics/texture_ref.h"

struct cTooltipLine {
  std::wstring mText;
  uint32_t mColour = 0;
  cFontPtr mFont;  // null: the window's font
};

class cWindow {
 public:
  cWindow();
  virtual ~cWindow();
  cWindow(const cWindow&) = delete;
  cWindow& operator=(const cWindow&) = delete;

  void setRect(float x, float y, float width, float height, bool visible);
  void setTextureSize(float width, float height);
  // Texture pixels of the picture's part to show (x, y, width, height).
  void setTextureRect(float x, float y, float w, float h);
  void setTexture(const cTextureRef& texture) { mTexture = texture; }
  void setFont(const cFontPtr& font) { mFont = font; }
  void addTooltipLine(const std::wstring& text, uint32_t colour, const cFontPtr& font);

  cRect mRect{0, 0, 0, 0};
  float mTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  float mTextureWidth = 1024.5f;
  float mTextureHeight = 1023.5f;
  int mVisible = 1;
  uint32_t mColor = 0x7FFFFFFF;
  cFontPtr mFont;
  cTextureRef mTexture;
  std::vector<cTooltipLine> mTooltipLines;
};
