// The window: the base of every element of the user interface. A rectangle with an optional picture and
// caption, children drawn on top of it, linked windows shown and dragged with it, tooltip lines, and the
// callbacks the window builders set. Builders create windows with new and hand top-level ones to the
// user-interface manager; a window owns and deletes its children. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"
#include "graphics/font_manager.h"
#include "graphics/texture_ref.h"

class cWindow;

// Callbacks get the window and the word the builder stored with them (a word may carry a pointer).
using cWindowCallback = void (*)(cWindow* window, intptr_t data);
// The drop callback gets the window dropped on (or null), the source's drag word and the source.
using cDropCallback = void (*)(cWindow* target, intptr_t dragData, cWindow* source);

struct cTooltipLine {
  std::wstring mText;
  uint32_t mColour = 0;
  cFontPtr mFont;  // null: the window's font
};

// How far a window sticks out of its parent's rectangle on each side (0 where it does not).
struct cOverhang {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

// The caption's text rectangle and the other "whole pixel" edges are the values cut toward zero.
inline float wholePart(float v) { return static_cast<float>(static_cast<int64_t>(v)); }

// A piece (px, py, pw, ph in texture pixels) of the batch's current texture, drawn at (x, y) w x h; the
// pixels are taken over the picture's image size, so nothing is drawn while the picture has none.
void drawSkinPiece(const cTextureRef& texture, float px, float py, float pw, float ph, float x, float y,
                   float w, float h, uint32_t colour);

class cWindow {
 public:
  // Corners of mTexCoords and mDrawTexCoords, two floats (u, v) each.
  enum : int { kTopLeft = 0, kTopRight = 2, kBottomLeft = 4, kBottomRight = 6 };
  enum : int { kDragIdle = 0, kDragPressed = 1, kDragging = 2 };

  cWindow();
  // Deletes the children; linked windows are not deleted. The user-interface manager forgets the window.
  virtual ~cWindow();
  cWindow(const cWindow&) = delete;
  cWindow& operator=(const cWindow&) = delete;

  // Per frame, with the parent's origin: lays out the children (and subclasses their own state).
  virtual void layout(float x, float y);
  // Draws the window with its origin into the user-interface batch; nothing while hidden.
  virtual void render(float x, float y);
  // A top-level window that becomes visible becomes the active window; hiding hides the tooltips of the
  // window and of its direct children. Unless noLinked, the linked windows follow.
  virtual void show(bool visible, bool noLinked);

  // The manager's mouse handling with the window's origin: the window that took the mouse, or null.
  cWindow* hitTest(float x, float y);

  void setRect(float x, float y, float width, float height, bool visible);
  void setSize(float width, float height);
  void setPosition(float x, float y);
  void setTextureSize(float width, float height);
  // Texture pixels of the picture's part to show (x, y, width, height).
  void setTextureRect(float x, float y, float w, float h);
  // The inclusive pixel rectangle turned a quarter turn.
  void setTextureRectRotated(float x, float y, float w, float h);
  void setTexture(const cTextureRef& texture) { mTexture = texture; }
  void setFont(const cFontPtr& font) { mFont = font; }
  const cFontPtr& getFont() const { return mFont; }
  void setText(const std::wstring& text);
  void setTextOffset(float x, float y) {
    mTextOffsetX = x;
    mTextOffsetY = y;
  }
  void setClickOffset(float x, float y) {
    mClickOffsetX = x;
    mClickOffsetY = y;
  }
  void addChild(cWindow* child);
  size_t getChildCount() const { return mChildren.size(); }
  bool hasChild(const cWindow* child) const;
  // Empties the list; the children are not deleted.
  void removeAllChildren() { mChildren.clear(); }
  void deleteAllChildren();
  void addTooltipLine(const std::wstring& text, uint32_t colour, const cFontPtr& font);
  void toggle() { show(!mVisible, false); }
  // Moves the window, keeping its size, into the screen of the preferences.
  void clampToScreen();
  // Left and top summed up the parent chain (child offsets not added), with the window's size.
  cRect getScreenRect() const;
  float width() const { return mRect.right - mRect.x; }
  float height() const { return mRect.bottom - mRect.y; }
  // This window or one of the windows inside it.
  bool contains(const cWindow* window) const;

  void fireClick();
  void fireRightClick();
  void fireClose();
  void fireDrop(cWindow* target);

  void beginDrag();
  void updateDrag();
  void endDrag();

  intptr_t mDragData = 0;
  intptr_t mClickData = 0;
  intptr_t mRightClickData = 0;
  intptr_t mCloseData = 0;
  intptr_t mUserData[2] = {};  // the builders' own; the framework never reads them
  intptr_t mMouseOverData = 0;
  intptr_t mMouseOutData = 0;
  intptr_t mRenderData = 0;
  cWindowCallback mOnMouseOver = nullptr;
  cWindowCallback mOnMouseOut = nullptr;
  cWindowCallback mOnRender = nullptr;
  int mHoverArmed = 1;
  int mHovering = 0;
  int mHoverConfirmed = 0;
  int mLeftArmed = 1;
  int mLeftDown = 0;
  int mRightArmed = 1;
  int mRightDown = 0;
  // The window itself never takes the mouse; its children still do.
  int mMouseTransparent = 0;
  // Texture coordinates of the corners top-left, top-right, bottom-left, bottom-right, and the same cut
  // where the window is cut by its parent (filled by render).
  float mTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  float mDrawTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  // Relative to the origin the parent gives.
  cRect mRect{0, 0, 0, 0};
  int mHasCloseBox = 0;
  uint32_t mHoverStartSecond = 0;
  uint32_t mLastHoverSecond = 0;
  int mDragState = kDragIdle;
  // The cursor at the press, then at the last drag step.
  float mDragAnchorX = 0.0f;
  float mDragAnchorY = 0.0f;
  // Added to the children's origin (scrolling).
  float mChildOffsetX = 0.0f;
  float mChildOffsetY = 0.0f;
  cWindow* mParent = nullptr;
  // Texture width + 0.5 and height - 0.5, which turn pixel rectangles into texture coordinates.
  float mTextureWidth = 1024.5f;
  float mTextureHeight = 1023.5f;
  int mVisible = 1;
  int mDraggable = 0;
  // Item cells take dropped items; set by their builders and read by their drop callbacks.
  int mAcceptsDrop = 0;
  // The picture is not cut at the parent's edges.
  int mNoClip = 0;
  // Subclasses draw their texts cut at the rectangle's width.
  int mClipText = 0;
  // Background colour (ARGB); nothing is drawn while its alpha is 0.
  uint32_t mColor = 0x7FFFFFFF;
  int mId = -1;
  // In a floating drag copy: the window it was made from.
  cWindow* mDragSource = nullptr;
  uint32_t mTextColor = 0xFF000000;
  std::vector<cWindow*> mChildren;
  // Shown, hidden and dragged with this window; not owned.
  std::vector<cWindow*> mLinkedWindows;
  cFontPtr mFont;
  cTextureRef mTexture;
  std::wstring mText;
  std::vector<cGlyph> mTextGlyphs;
  float mTextWidth = 0.0f;
  float mTextHeight = 0.0f;
  std::vector<cTooltipLine> mTooltipLines;
  // Dragging makes a floating 32 x 32 copy instead of moving the window.
  int mDragIcon = 0;
  // A floating drag copy: the manager deletes it when it is hidden or dropped.
  int mDeleteWhenHidden = 0;
  cDropCallback mOnDrop = nullptr;
  cWindowCallback mOnClick = nullptr;
  cWindowCallback mOnRightClick = nullptr;
  cWindowCallback mOnClose = nullptr;
  float mTextOffsetX = 0.0f;
  float mTextOffsetY = 0.0f;
  // Inset of the left and top edges of the area that takes a left click.
  float mClickOffsetX = 0.0f;
  float mClickOffsetY = 0.0f;

 protected:
  // The overhangs of the window at origin (x, y) beyond its parent's stored rectangle (none without a
  // parent or with mNoClip).
  cOverhang clip(float x, float y) const;
  // mDrawTexCoords from mTexCoords cut by the overhangs.
  void cutTexCoords(const cOverhang& overhang);
  // The window's picture at origin (x, y), cut where it overhangs its parent; returns the overhangs.
  cOverhang renderPicture(float x, float y);
  void renderChildren(float x, float y);
  void layoutChildren(float x, float y);
  // mOnRender, then the children.
  void finishRender(float x, float y);

 private:
  void resetMouseState();
  // The mouse inside the window: hover, presses, the close box, drags and the tooltip.
  cWindow* takeMouse(float cx, float cy);
  void moveLinked(float dx, float dy);
};
