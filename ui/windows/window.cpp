// The window base class: setters, showing with linked windows, drawing with the cut at the parent's edges,
// and the click, close and drop events.
#include "ui/windows/window.h"

#include <algorithm>

#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/ui_sounds.h"
#include "ui/windows/framed_windows.h"

// Windows form a tree in which a parent owns its children, and layout and render walk it from the
// top, each window handing its children an origin made of its own position, the origin it received
// and its child offset. Drawing first measures with clip how far the window sticks out of its
// parent, then trims the texture coordinates and the rectangle by the same amounts, and
// finishRender goes on to the render callback and the children. The fire methods turn input into
// the callbacks set on a window, and show also carries visibility to linked windows. Skin pieces
// are given in texture pixels and scaled by the image size.
void drawSkinPiece(const cTextureRef& texture, float px, float py, float pw, float ph, float x, float y,
                   float w, float h, uint32_t colour) {
  const cTextureEntry* entry = texture.entry();
  if (!entry || entry->mImageWidth == 0 || entry->mImageHeight == 0) return;
  const auto width = static_cast<float>(entry->mImageWidth), height = static_cast<float>(entry->mImageHeight);
  kScreenBatch.drawQuad(px / width, py / height, pw / width, ph / height, x, y, w, h, colour);
}

cWindow::cWindow() : mFont(kFontManager.mVerdana10) {}

cWindow::~cWindow() {
  // Children are deleted with their parent, so a child must be allocated with new and be in only
  // one list, once.
  for (cWindow* child : mChildren) delete child;
  mChildren.clear();
  kUIManager.forgetWindow(this);
}

void cWindow::setRect(float x, float y, float width, float height, bool visible) {
  mRect.set(x, y, width, height);
  mVisible = visible ? 1 : 0;
}

void cWindow::setSize(float width, float height) { mRect.set(mRect.x, mRect.y, width, height); }

void cWindow::setPosition(float x, float y) { mRect.set(x, y, this->width(), this->height()); }

void cWindow::setTextureSize(float width, float height) {
  // These are the divisors for texture coordinates, 256.5 and 255.5 for a 256 by 256 texture, so
  // they have to be set before setTextureRect or setTextureRectRotated is called.
  mTextureWidth = width + 0.5f;
  mTextureHeight = height - 0.5f;
}

void cWindow::setTextureRect(float x, float y, float w, float h) {
  const float W = mTextureWidth, H = mTextureHeight;
  // Pairs of u and v in the order top left, top right, bottom left, bottom right, which
  // cutTexCoords relies on.
  const float coords[8] = {x / W, y / H, (x + w) / W, y / H, x / W, (y + h) / H, (x + w) / W, (y + h) / H};
  std::copy(coords, coords + 8, mTexCoords);
}

void cWindow::setTextureRectRotated(float x, float y, float w, float h) {
  const float W = mTextureWidth, H = mTextureHeight;
  // The texture's right edge lands on the top of the quad and its left edge on the bottom, a
  // quarter turn counterclockwise. The area is one texel larger each way than in setTextureRect.
  const float coords[8] = {(x + w + 1) / W, y / H, (x + w + 1) / W, (y + h + 1) / H,
                           x / W,           y / H, x / W,           (y + h + 1) / H};
  std::copy(coords, coords + 8, mTexCoords);
}

void cWindow::setText(const std::wstring& text) {
  mText = text;
  // Without a font the glyphs and the measured size stay those of the previous text.
  if (!mFont) return;
  mFont->measureText(mText, mTextGlyphs);
  mTextWidth = mFont->getTextWidth();
  mTextHeight = mFont->getTextHeight();
}

void cWindow::addChild(cWindow* child) {
  if (!child) return;
  mChildren.push_back(child);
  child->mParent = this;
}

bool cWindow::hasChild(const cWindow* child) const {
  return std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end();
}

void cWindow::deleteAllChildren() {
  std::vector<cWindow*> children;
  // The list is emptied before the first delete, so code reached from a child's destructor finds
  // no deleted windows in it.
  children.swap(mChildren);
  for (cWindow* child : children) delete child;
}

void cWindow::addTooltipLine(const std::wstring& text, uint32_t colour, const cFontPtr& font) {
  mTooltipLines.push_back({text, colour, font});
}

void cWindow::clampToScreen() {
  float x = mRect.x, y = mRect.y;
  if (x < 0.0f) x = 0.0f;
  // The far edge is checked after the near one and wins: a window 900 wide on a screen of 800 ends
  // up at x = -100.
  if (x > screenWidth() - width()) x = screenWidth() - width();
  if (y < 0.0f) y = 0.0f;
  if (y > screenHeight() - height()) y = screenHeight() - height();
  setPosition(x, y);
}

cRect cWindow::getScreenRect() const {
  float left = 0.0f, top = 0.0f;
  // Positions are relative to the parent, so they add up along the chain: 5 inside 20 inside 100
  // gives 125.
  for (const cWindow* window = this; window; window = window->mParent) {
    left += window->mRect.x;
    top += window->mRect.y;
  }
  cRect rect;
  rect.set(left, top, width(), height());
  return rect;
}

bool cWindow::contains(const cWindow* window) const {
  if (window == this) return true;
  for (const cWindow* child : mChildren)
    if (child->contains(window)) return true;
  return false;
}

// ---- events

void cWindow::fireClick() {
  // The window becomes active even without a click handler; a text field gets its keyboard focus
  // this way.
  kUIManager.setActiveWindow(this);
  if (!mOnClick) return;
  playUISound(kUIManager.mSoundClick);
  mOnClick(this, mClickData);
}

void cWindow::fireRightClick() {
  if (!mOnRightClick) return;
  playUISound(kUIManager.mSoundClick);
  mOnRightClick(this, mRightClickData);
}

void cWindow::fireClose() {
  if (!mOnClose) {
    // Without a handler, closing hides the window and its linked windows. With one, hiding is left
    // entirely to the handler.
    show(false, false);
    return;
  }
  playUISound(kUIManager.mSoundClick);
  mOnClose(this, mCloseData);
}

void cWindow::fireDrop(cWindow* target) {
  if (mOnDrop) mOnDrop(target, mDragData, this);
}

// ---- showing and layout

void cWindow::show(bool visible, bool noLinked) {
  mVisible = visible ? 1 : 0;
  // Only top-level windows become active when shown. The tooltip is excluded because it would
  // otherwise take the keyboard from a text field, which reads keys only while it is the active
  // window.
  if (visible && !mParent && this != static_cast<cWindow*>(kUIManager.mTooltipWindow))
    kUIManager.setActiveWindow(this);
  if (!noLinked) {
    for (cWindow* linked : mLinkedWindows) {
      kUIManager.log(0xFFFFFFFF, L"cWindow::show");
      // Passing true stops the chain after one step; two windows linked to each other would
      // otherwise call show without end.
      linked->show(visible, true);
    }
  }
  if (!visible) {
    // A tooltip may belong to this window or to a direct child, so both are asked for; deeper
    // descendants are not.
    kUIManager.hideTooltip(this);
    for (cWindow* child : mChildren) kUIManager.hideTooltip(child);
  }
}

void cWindow::layoutChildren(float x, float y) {
  const float originX = mRect.x + x + mChildOffsetX, originY = mRect.y + y + mChildOffsetY;
  // Goes by index and reads the size anew each time, so a child added during the call does not
  // invalidate the loop.
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->layout(originX, originY);
}

void cWindow::layout(float x, float y) { layoutChildren(x, y); }

// ---- drawing

cOverhang cWindow::clip(float x, float y) const {
  cOverhang overhang;
  if (!mParent || mNoClip) return overhang;
  const cRect& parent = mParent->mRect;
  // Each side is the number of pixels outside the parent, 0 when inside. A window from 90 to 320
  // in a parent from 100 to 300 gives 10 on the left and 20 on the right.
  overhang.left = std::max(0.0f, parent.x - (mRect.x + x));
  overhang.top = std::max(0.0f, parent.y - (mRect.y + y));
  overhang.right = std::max(0.0f, (mRect.right + x) - parent.right);
  overhang.bottom = std::max(0.0f, (mRect.bottom + y) - parent.bottom);
  return overhang;
}

void cWindow::cutTexCoords(const cOverhang& overhang) {
  // Starts from the uncut coordinates each time, so cuts do not add up from frame to frame.
  std::copy(mTexCoords, mTexCoords + 8, mDrawTexCoords);
  // One pixel of overhang counts as one texel: 10 pixels at a divisor of 256.5 move u by about
  // 0.039.
  const float du0 = overhang.left / mTextureWidth, du1 = overhang.right / mTextureWidth;
  const float dv0 = overhang.top / mTextureHeight, dv1 = overhang.bottom / mTextureHeight;
  mDrawTexCoords[kTopLeft] += du0;
  mDrawTexCoords[kBottomLeft] += du0;
  mDrawTexCoords[kTopRight] -= du1;
  mDrawTexCoords[kBottomRight] -= du1;
  mDrawTexCoords[kTopLeft + 1] += dv0;
  mDrawTexCoords[kTopRight + 1] += dv0;
  mDrawTexCoords[kBottomLeft + 1] -= dv1;
  mDrawTexCoords[kBottomRight + 1] -= dv1;
}

void cWindow::renderChildren(float x, float y) {
  const float originX = mRect.x + x + mChildOffsetX, originY = mRect.y + y + mChildOffsetY;
  // Later children are drawn over earlier ones.
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->render(originX, originY);
}

void cWindow::finishRender(float x, float y) {
  // Runs after the window's own picture and before its children, so whatever the callback draws
  // lies beneath them.
  if (mOnRender) mOnRender(this, mRenderData);
  renderChildren(x, y);
}

cOverhang cWindow::renderPicture(float x, float y) {
  const cOverhang cut = clip(x, y);
  cutTexCoords(cut);
  // With an alpha of 0 the quad is skipped, but the cut is still returned, because render places
  // the text by it.
  if (mColor >> 24) {
    kScreenBatch.setTexture(mTexture);
    const float left = mRect.x + x + cut.left, top = mRect.y + y + cut.top;
    kScreenBatch.drawTexturedQuad(mDrawTexCoords, left, top, mRect.right + x - cut.right - left,
                                  mRect.bottom + y - cut.bottom - top, mColor);
  }
  return cut;
}

void cWindow::render(float x, float y) {
  // Returning here also leaves out the children and the render callback, since both are reached
  // through finishRender.
  if (!mVisible) return;
  const cOverhang cut = renderPicture(x, y);
  if (mFont && !mTextGlyphs.empty() && (mTextColor >> 24)) {
    cRect rect;
    rect.x = wholePart(mRect.x + x + 4.0f) + mTextOffsetX + cut.left;
    rect.y = wholePart(mFont->mSize + mRect.y + y + 2.0f) + mTextOffsetY + cut.top;
    rect.right = wholePart(mRect.right + x - 4.0f) - cut.right;
    rect.bottom = wholePart(mRect.bottom + y - 2.0f) - cut.bottom;
    mFont->drawText(mTextGlyphs, rect, mTextColor, false, 0, 0);
  }
  finishRender(x, y);
}
