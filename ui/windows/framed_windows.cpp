// The framed panels: the window's area (cut at its parent's edges) covered by 16 x 16 tiles, the border
// tiles taken from the frame pieces of the skin picture.
#include "ui/windows/framed_windows.h"

#include <cmath>

#include "ui/ui_manager.h"

namespace {

constexpr float kTile = 16.0f;
// Beyond this many inner tiles a side the window is taken as broken and not drawn.
constexpr int kMaxInnerTiles = 10000;

struct cPiece {
  float x, y;
};

// The tiles of one frame: tile (column, row) stands at (left + 16 column, top + 16 row).
class cTiles {
 public:
  cTiles(const cTextureRef& texture, uint32_t colour, float left, float top, float right, float bottom)
      : mTexture(texture), mColour(colour), mLeft(left), mTop(top) {
    mAcross = static_cast<int>(std::ceil((right - left) / kTile));
    mDown = static_cast<int>(std::ceil((bottom - top) / kTile));
  }

  void tile(cPiece piece, int column, int row, float width = kTile) const {
    drawSkinPiece(mTexture, piece.x, piece.y, width, kTile, mLeft + kTile * static_cast<float>(column),
                  mTop + kTile * static_cast<float>(row), width, kTile, mColour);
  }
  // The tiles not on the border.
  void inner(cPiece piece) const {
    for (int row = 1; row < mDown - 1; ++row)
      for (int column = 1; column < mAcross - 1; ++column) tile(piece, column, row);
  }
  void topEdge(cPiece piece, int first, int last) const {
    for (int column = first; column <= last; ++column) tile(piece, column, 0);
  }
  void bottomEdge(cPiece piece) const {
    for (int column = 1; column < mAcross - 1; ++column) tile(piece, column, mDown - 1);
  }
  void sideEdges(cPiece left, cPiece right) const {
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
    tiles.inner({32, 592});
    tiles.tile(mCaption ? cPiece{128, 576} : cPiece{16, 576}, 0, 0);
    if (mHasCloseBox)
      tiles.tile({128, 592}, lastColumn - 1, 0, 2 * kTile);
    else
      tiles.tile({48, 576}, lastColumn, 0);
    tiles.tile({48, 608}, lastColumn, lastRow);
    tiles.tile({16, 608}, 0, lastRow);
    // The top edge leaves room for the caption whenever there is one to show.
    const int captionEnd = !mText.empty() && mFont ? roundToInt(mTextWidth / kTile) + 1 : 1;
    tiles.topEdge({32, 576}, captionEnd, mHasCloseBox ? lastColumn - 2 : lastColumn - 1);
    if (mCaption) {
      tiles.topEdge({144, 576}, 1, captionEnd - 1);
      tiles.tile({160, 576}, captionEnd, 0);
    }
    tiles.bottomEdge({32, 608});
    tiles.sideEdges({16, 592}, {48, 592});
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
  tiles.inner({208, 752});
  tiles.tile({192, 736}, 0, 0);
  tiles.topEdge({208, 736}, 1, lastColumn - 1);
  tiles.tile({224, 736}, lastColumn, 0);
  tiles.sideEdges({192, 752}, {224, 752});
  tiles.tile({192, 768}, 0, lastRow);
  tiles.bottomEdge({208, 768});
  tiles.tile({224, 768}, lastColumn, lastRow);
  finishRender(x, y);
}
