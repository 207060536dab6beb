// The framed panels: the window's area (cut at its parent's edges) covered by 16 x 16 tiles, the border
// tiles taken from the frame pieces of the skin picture.
#include "ui/windows/framed_windows.h"

#include <cmath>

#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"

namespace {

constexpr float kTile = 16.0f;
// Beyond this many inner tiles a side the window is taken as broken and not drawn.
constexpr int kMaxInnerTiles = 10000;

// The tiles of one frame: tile (column, row) stands at (left + 16 column, top + 16 row).
class cTiles {
 public:
  cTiles(const cTextureRef& texture, uint32_t colour, float left, float top, float right, float bottom)
      : mTexture(texture), mColour(colour), mLeft(left), mTop(top) {
    mAcross = static_cast<int>(std::ceil((right - left) / kTile));
    mDown = static_cast<int>(std::ceil((bottom - top) / kTile));
  }

  // The piece's width from that tile on (the close box covers two).
  void tile(const skin::cPiece& piece, int column, int row) const {
    drawSkinPiece(mTexture, piece.x, piece.y, piece.w, kTile, mLeft + kTile * static_cast<float>(column),
                  mTop + kTile * static_cast<float>(row), piece.w, kTile, mColour);
  }
  // The tiles not on the border.
  void inner(const skin::cPiece& piece) const {
    for (int row = 1; row < mDown - 1; ++row)
      for (int column = 1; column < mAcross - 1; ++column) tile(piece, column, row);
  }
  void topEdge(const skin::cPiece& piece, int first, int last) const {
    for (int column = first; column <= last; ++column) tile(piece, column, 0);
  }
  void bottomEdge(const skin::cPiece& piece) const {
    for (int column = 1; column < mAcross - 1; ++column) tile(piece, column, mDown - 1);
  }
  void sideEdges(const skin::cPiece& left, const skin::cPiece& right) const {
    for (int row = 1; row < mDown - 1; ++row) {
      tile(left, 0, row);
      tile(right, mAcross - 1, row);
    }
  }

  int across() const { return mAcross; }
  int down() const { return mDown; }
  float left() const { return mLeft; }
  float top() const { return mTop; }

 private:
  const cTextureRef& mTexture;
  uint32_t mColour;
  float mLeft, mTop;
  int mAcross = 0, mDown = 0;
};

}  // namespace

void cGridWindow::render(float x, float y) {
  if (!mVisible) return;
  const cOverhang cut = clip(x, y);
  const cTiles tiles(mTexture, mColor, mRect.x + x + cut.left, mRect.y + y + cut.top,
                     mRect.right + x - cut.right, mRect.bottom + y - cut.bottom);
  if (tiles.across() - 2 > kMaxInnerTiles || tiles.down() - 2 > kMaxInnerTiles) return;
  if (tiles.across() > 0 && tiles.down() > 0) {
    kScreenBatch.setTexture(mTexture);
    const int lastColumn = tiles.across() - 1, lastRow = tiles.down() - 1;
    tiles.inner(skin::kPanelInside);
    tiles.tile(mCaption ? skin::kCaptionStart : skin::kPanelTopLeft, 0, 0);
    if (mHasCloseBox)
      tiles.tile(skin::kCloseBox, lastColumn - 1, 0);
    else
      tiles.tile(skin::kPanelTopRight, lastColumn, 0);
    tiles.tile(skin::kPanelBottomRight, lastColumn, lastRow);
    tiles.tile(skin::kPanelBottomLeft, 0, lastRow);
    // The top edge leaves room for the caption whenever there is one to show.
    const int captionEnd = !mText.empty() && mFont ? roundToInt(mTextWidth / kTile) + 1 : 1;
    tiles.topEdge(skin::kPanelTopEdge, captionEnd, mHasCloseBox ? lastColumn - 2 : lastColumn - 1);
    if (mCaption) {
      tiles.topEdge(skin::kCaptionBar, 1, captionEnd - 1);
      tiles.tile(skin::kCaptionEnd, captionEnd, 0);
    }
    tiles.bottomEdge(skin::kPanelBottomEdge);
    tiles.sideEdges(skin::kPanelLeftEdge, skin::kPanelRightEdge);
    if (mCaption && mFont && !mTextGlyphs.empty()) {
      cRect rect;
      rect.set(tiles.left() + 18.0f + mTextOffsetX, tiles.top() + 4.0f + mTextHeight + mTextOffsetY,
               mTextWidth, kTile);
      mFont->drawText(mTextGlyphs, rect, mTextColor, false, 0, 0);
    }
  }
  finishRender(x, y);
}

void cDescriptionWindow::render(float x, float y) {
  if (!mVisible) return;
  const cOverhang cut = clip(x, y);
  const cTiles tiles(mTexture, mColor, mRect.x + x + cut.left, mRect.y + y + cut.top,
                     mRect.right + x - cut.right, mRect.bottom + y - cut.bottom);
  if (tiles.across() < 2 || tiles.down() < 2) return;
  kScreenBatch.setTexture(mTexture);
  const int lastColumn = tiles.across() - 1, lastRow = tiles.down() - 1;
  tiles.inner(skin::kTooltipInside);
  tiles.tile(skin::kTooltipTopLeft, 0, 0);
  tiles.topEdge(skin::kTooltipTopEdge, 1, lastColumn - 1);
  tiles.tile(skin::kTooltipTopRight, lastColumn, 0);
  tiles.sideEdges(skin::kTooltipLeftEdge, skin::kTooltipRightEdge);
  tiles.tile(skin::kTooltipBottomLeft, 0, lastRow);
  tiles.bottomEdge(skin::kTooltipBottomEdge);
  tiles.tile(skin::kTooltipBottomRight, lastColumn, lastRow);
  finishRender(x, y);
}
