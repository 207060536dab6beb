// The window's mouse handling: hover confirmation, presses that count only as down and up inside, the close
// box, dragging (the window itself or a floating copy) and the tooltip.
#include <algorithm>
#include <cmath>

#include "core/timer.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace {

constexpr float kCloseBoxWidth = 32.0f;
constexpr float kCloseBoxHeight = 16.0f;
constexpr float kDragThreshold = 2.0f;
constexpr float kDragIconSize = 32.0f;

}  // namespace

// Forgets any hover or pending press, so a button released outside gives no click through
// takeMouse. The drag state is left alone, because a drag may go on after the cursor leaves the
// rectangle.
void cWindow::resetMouseState() {
  mHoverArmed = 1;
  mHovering = 0;
  mHoverConfirmed = 0;
  mLeftArmed = 1;
  mLeftDown = 0;
  mRightArmed = 1;
  mRightDown = 0;
}

cWindow* cWindow::hitTest(float x, float y) {
  if (!mVisible) return nullptr;
  // The drag step comes first, so the tests below see the rectangle where it now stands under the
  // cursor.
  if (mDragState != kDragIdle) updateDrag();

  // Children are tested with this window's rectangle as their origin only.
  const float childX = mRect.x + mChildOffsetX, childY = mRect.y + mChildOffsetY;
  // Goes from the last child to the first, and the first hit wins. The size is read again on each
  // pass because callbacks fired inside a child's hitTest can shrink the list.
  for (size_t i = mChildren.size(); i-- > 0;) {
    if (i >= mChildren.size()) continue;  // a callback took children away
    cWindow* hit = mChildren[i]->hitTest(childX, childY);
    if (!hit) continue;
    // With a child under the cursor this window's hover has to be confirmed anew, except during
    // its own drag, where the confirmation is kept.
    if (mDragState == kDragIdle) {
      mHoverArmed = 1;
      mHovering = 0;
      mHoverConfirmed = 0;
    }
    kUIManager.hideTooltip(this);
    return hit;
  }

  const float cx = kUIManager.mMouseX - x, cy = kUIManager.mMouseY - y;
  if (mRect.contains(cx, cy) && !mMouseTransparent) return takeMouse(cx, cy);

  mLastHoverSecond = 0;
  resetMouseState();
  kUIManager.hideTooltip(this);
  // A drag held back by its parent's edge can be released with the cursor outside the window.
  if (mDragState != kDragIdle && !kUIManager.mLeftButton) endDrag();
  return nullptr;
}

cWindow* cWindow::takeMouse(float cx, float cy) {
  const bool held = kUIManager.mLeftButton || kUIManager.mRightButton;
  const uint32_t seconds = kTimer.mSeconds;
  // Confirmation takes two calls with both buttons up: the first sets mHovering, the next turns it
  // into mHoverConfirmed. Testing in this order keeps both from happening in one call, and a
  // button already held on entry cannot count as a press here.
  if (mHovering && !held) {
    mHovering = 0;
    mHoverConfirmed = 1;
  }
  if (mHoverArmed && !held) {
    mHoverArmed = 0;
    mHovering = 1;
    mHoverStartSecond = mLastHoverSecond = seconds;
  }

  if (mHoverConfirmed) {
    const bool dragging = mDragState != kDragIdle;
    if (mLeftDown && !kUIManager.mLeftButton) {
      mLeftArmed = 1;
      mLeftDown = 0;
      // With a right edge of 200 and a top of 10, the box spans x 168 to 200 and y 10 to 26, edges
      // included.
      const bool inCloseBox = mRect.right - kCloseBoxWidth <= cx && cx <= mRect.right && mRect.y <= cy &&
                              cy <= mRect.y + kCloseBoxHeight;
      if (mHasCloseBox && inCloseBox) {
        if (!dragging) fireClose();
        // Null tells the caller that the mouse was not taken, so a parent goes on to its remaining
        // children.
        return nullptr;
      }
      const bool inClickArea = mRect.x + mClickOffsetX <= cx && cx <= mRect.right &&
                               mRect.y + mClickOffsetY <= cy && cy <= mRect.bottom;
      if (!dragging && inClickArea) fireClick();
    }
    if (mRightDown && !kUIManager.mRightButton) {
      mRightArmed = 1;
      mRightDown = 0;
      if (!dragging) fireRightClick();
    }
    if (kUIManager.mLeftButton && mLeftArmed) {
      mLeftArmed = 0;
      mLeftDown = 1;
    }
    if (kUIManager.mRightButton && mRightArmed) {
      mRightArmed = 0;
      mRightDown = 1;
    }
  }

  if (kUIManager.mMouseMoved && !kUIManager.mDragWindow && kUIManager.mLeftButton && mLeftDown &&
      mDragState == kDragIdle && mDraggable) {
    beginDrag();
    return this;
  }
  // Runs after the release handling above, which saw the drag still active and fired no click. A
  // press that never became a move therefore gets its click from endDrag.
  if (!kUIManager.mLeftButton && mDragState != kDragIdle) endDrag();

  if (mTooltipLines.empty()) {
    kUIManager.clearTooltip();
    return this;
  }
  if (mHoverConfirmed) mLastHoverSecond = seconds;
  if (held || kUIManager.mWheelUp || kUIManager.mWheelDown) {
    // A button or the wheel restarts the hover time one second ahead: at second 50 it becomes 51.
    mHoverStartSecond = seconds + 1;
    kUIManager.hideTooltip(this);
  }
  if (!kUIManager.beginTooltip(this)) return this;
  for (const cTooltipLine& line : mTooltipLines)
    kUIManager.addTooltipLine(line.mText, line.mColour, line.mFont ? line.mFont : mFont);
  return this;
}

void cWindow::beginDrag() {
  if (!mDragIcon) {
    if (kUIManager.mDragWindow) return;
    mDragState = kDragPressed;
    mDragAnchorX = kUIManager.mMouseX;
    mDragAnchorY = kUIManager.mMouseY;
    kUIManager.mDragWindow = this;
    return;
  }
  // The copy keeps mDragIcon at 0, so its own beginDrag takes the first branch and makes it the
  // manager's drag window. It is centred on the cursor: at 100 it spans 84 to 116.
  auto* copy = new cWindow;
  copy->mDraggable = 1;
  copy->setRect(kUIManager.mMouseX - kDragIconSize / 2, kUIManager.mMouseY - kDragIconSize / 2, kDragIconSize,
                kDragIconSize, true);
  copy->mColor = 0xFFFFFFFF;
  copy->mTextColor = mTextColor;
  copy->mDeleteWhenHidden = 1;
  copy->show(true, false);
  copy->mDragSource = this;
  copy->mClipText = 1;
  copy->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
  copy->setTextureSize(1024.0f, 1024.0f);
  std::copy(mTexCoords, mTexCoords + 8, copy->mTexCoords);
  copy->beginDrag();
}

void cWindow::moveLinked(float dx, float dy) {
  for (cWindow* linked : mLinkedWindows) linked->setPosition(linked->mRect.x + dx, linked->mRect.y + dy);
}

// Moves by the cursor's step since the anchor, which then advances. Pressed at 100, a cursor at
// 101 moves nothing; at 103 the distance 3 passes the threshold and the window moves the full 3.
void cWindow::updateDrag() {
  const float mouseX = kUIManager.mMouseX, mouseY = kUIManager.mMouseY;
  if (mDragState == kDragPressed &&
      std::hypot(mouseX - mDragAnchorX, mouseY - mDragAnchorY) > kDragThreshold) {
    mDragState = kDragging;
  }
  if (mDragState != kDragging) return;
  const float dx = mouseX - mDragAnchorX, dy = mouseY - mDragAnchorY;
  mDragAnchorX = mouseX;
  mDragAnchorY = mouseY;
  setPosition(mRect.x + dx, mRect.y + dy);
  moveLinked(dx, dy);
  if (!mParent || mDeleteWhenHidden) return;
  // Inside the parent's size; the linked windows keep their move.
  if (mRect.x < 0.0f || mRect.right > mParent->width()) setPosition(mRect.x - dx, mRect.y);
  if (mRect.y < 0.0f || mRect.bottom > mParent->height()) setPosition(mRect.x, mRect.y - dy);
}

void cWindow::endDrag() {
  if (mDragState == kDragPressed) fireClick();
  mDragState = kDragIdle;
  if (mParent) return;
  // The position before clamping is kept so that the linked windows shift by the same correction.
  const float x = mRect.x, y = mRect.y;
  clampToScreen();
  moveLinked(mRect.x - x, mRect.y - y);
}
