// The one builder of window tables: each row's window made, placed in its parent's room, dressed by its kind
// and its fields, hung under its parent (or handed to the manager) and kept in its owner's member.
#include "ui/window_table.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/platform.h"
#include "graphics/font_manager.h"
#include "graphics/render_resources.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/slider_window.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// A text on no background keeps white as its colour, so a caller that gives it an alpha sees white.
constexpr uint32_t kClearWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

struct cLook {
  uint32_t colour, textColour;
};

// The colours a kind has when its row names none; makeRowWindow lets the row's own values win. A
// text window's 0 has no alpha, so its background stays clear.
cLook lookOf(eRowKind kind) {
  switch (kind) {
    case eRowKind::kWindow: return {kWhite, kBlack};
    case eRowKind::kTextButton:
    case eRowKind::kLabel: return {kClearWhite, kWhite};
    case eRowKind::kTextWindow: return {0, kWhite};
    default: return {kWhite, kWhite};
  }
}

// Kinds that fall to the default are plain windows, told apart only by their colours and by
// dressByKind. The casts in dressByKind depend on the classes chosen here, so the two switches
// must change together.
cWindow* makeWindow(eRowKind kind) {
  switch (kind) {
    case eRowKind::kFrame: return new cGridWindow;
    case eRowKind::kTextWindow: return new cTextWindow;
    case eRowKind::kSlider: return new cSliderWindow;
    case eRowKind::kTextInput: return new cTextInputWindow;
    case eRowKind::kDescription: return new cDescriptionWindow;
    default: return new cWindow;
  }
}

}  // namespace

const cFontPtr& rowFont(eRowFont font) {
  switch (font) {
    case eRowFont::k9: return kFontManager.mVerdana9;
    case eRowFont::kBold10: return kFontManager.mVerdanaBold10;
    case eRowFont::k12: return kFontManager.mVerdana12;
    case eRowFont::kBold18: return kFontManager.mVerdanaBold18;
    default: return kFontManager.mVerdana10;
  }
}

namespace {

cTextureRef pictureOf(eRowPicture picture) {
  const cTextureRef* textures = kRenderResources.mStandardTextures;
  switch (picture) {
    case eRowPicture::kSkin: return textures[kStandardInterface];
    case eRowPicture::kSecondSkin: return textures[kStandardInterface2];
    case eRowPicture::kLoading: return textures[kStandardLoading];
    case eRowPicture::kLogo: return textures[kStandardLogo];
    case eRowPicture::kGamma: return textures[kStandardGamma];
    default: return {};
  }
}

// Works out one axis, relative to the room. Centred, a span of 320 in a room of 1024 starts at
// 352. kCentreWhole ignores the value, rounds up and never goes below zero: a span of 50 in 101
// starts at 26, not 25.5. kEnd measures from the far edge to the window's near edge, so 84 in 768
// gives 684 and the window's own size is not subtracted.
float place(const cRowPlace& at, float room) {
  switch (at.anchor) {
    case eAnchor::kCentre: return (room - at.span) / 2 + at.value;
    case eAnchor::kCentreWhole: return std::max(0.0f, std::ceil((room - at.span) * 0.5f));
    case eAnchor::kEnd: return room - at.value;
    default: return at.value;
  }
}

// kWholeRoom stands for the parent's size on that axis and replaces only the size. Centring uses
// the span held in the place, not the width or height worked out here.
cRect placeRow(const cWindowRow& row, float roomWidth, float roomHeight) {
  const float width = row.rect.width == kWholeRoom ? roomWidth : row.rect.width;
  const float height = row.rect.height == kWholeRoom ? roomHeight : row.rect.height;
  cRect rect;
  rect.set(place(row.rect.x, roomWidth), place(row.rect.y, roomHeight), width, height);
  return rect;
}

// Must run after the common fields are set: the first line of a text window takes the window's
// mTextColor, and a label's mouse transparency has to outlast the row's own flag. A maxLines or
// maxLength of zero keeps the class's own limit.
void dressByKind(cWindow* window, const cWindowRow& row) {
  switch (row.kind) {
    case eRowKind::kFrame: static_cast<cGridWindow*>(window)->mCaption = row.text ? 1 : 0; break;
    case eRowKind::kLabel: window->mMouseTransparent = 1; break;
    case eRowKind::kTextWindow: {
      auto* text = static_cast<cTextWindow*>(window);
      if (row.maxLines > 0) text->setMaxLines(row.maxLines);
      if (row.line) text->addText(window->mTextColor, true, row.line);
      break;
    }
    case eRowKind::kSlider: static_cast<cSliderWindow*>(window)->mOnChange = row.onSlide; break;
    case eRowKind::kTextInput: {
      auto* input = static_cast<cTextInputWindow*>(window);
      input->mOnChange = row.onType;
      if (row.maxLength > 0) input->mMaxLength = row.maxLength;
      break;
    }
    default: break;
  }
}

cWindow* makeRowWindow(const cWindowRow& row, const cRect& rect, intptr_t data) {
  cWindow* window = makeWindow(row.kind);
  const cLook look = lookOf(row.kind);
  window->setRect(rect.x, rect.y, rect.right - rect.x, rect.bottom - rect.y, row.visible);
  // The colours are optional values, so a row that gives 0 gets 0; only a row that gives nothing
  // falls back to its kind's look.
  window->mColor = row.colour.value_or(look.colour);
  window->mTextColor = row.textColour.value_or(look.textColour);
  window->setFont(rowFont(row.font));
  window->setTexture(pictureOf(row.picture));
  window->setTextureSize(row.textureWidth, row.textureHeight);
  // A slider without a piece of its own shows the skin's groove, not the whole picture squeezed into its
  // track.
  const std::optional<skin::cPiece> piece =
      row.piece || row.kind != eRowKind::kSlider ? row.piece : skin::kSliderGroove;
  if (piece) window->setTextureRect(piece->x, piece->y, piece->w, piece->h);
  // The id is the checksum of the row's string, so code that looks a window up by number must hash
  // the same text. Without a string the class's own id stays.
  if (row.id) window->mId = static_cast<int>(cThisPlatform::stringCrc(row.id));
  if (row.text) window->setText(row.text);
  window->setTextOffset(row.textOffset.x, row.textOffset.y);
  window->mClipText = row.clipText ? 1 : 0;
  window->mDraggable = row.draggable ? 1 : 0;
  window->mHasCloseBox = row.closeBox ? 1 : 0;
  window->mOnClick = row.onClick;
  window->mOnRightClick = row.onRightClick;
  window->mOnMouseOver = row.onMouseOver;
  window->mOnMouseOut = row.onMouseOut;
  // All four mouse callbacks, the first user value and the drag data carry the same number, which
  // lets the cells of a grid share one handler and still be told apart.
  window->mClickData = window->mRightClickData = window->mMouseOverData = window->mMouseOutData = data;
  window->mUserData[0] = data;
  window->mDragIcon = row.dragIcon ? 1 : 0;
  window->mAcceptsDrop = row.acceptsDrop ? 1 : 0;
  window->mOnDrop = row.onDrop;
  window->mDragData = data;
  window->setClickOffset(row.clickOffset.x, row.clickOffset.y);
  // Only ever raised here, unlike the flags around it: a row that does not ask for it keeps what
  // the window's class has set.
  if (row.mouseTransparent) window->mMouseTransparent = 1;
  window->mNoClip = row.noClip ? 1 : 0;
  dressByKind(window, row);
  return window;
}

}  // namespace

// The tree is written as a flat list of depths, and a row's parent is the nearest earlier row one
// level up. With depths 0, 1, 2, 1 the parents are -1, 0, 1, 0. The answer is -1 for a top row,
// for a skipped level such as 0, 2, and for a parent that is a grid, which has no single window to
// hold children.
int parentRow(const cWindowTable& table, size_t index) {
  const int depth = table.rows[index].depth;
  if (depth <= 0) return -1;
  for (size_t i = index; i-- > 0;) {
    if (table.rows[i].depth == depth - 1) return table.rows[i].isGrid() ? -1 : static_cast<int>(i);
    if (table.rows[i].depth < depth - 1) return -1;
  }
  return -1;
}

// The rectangles are relative to the parent, not to the screen. One forward pass is enough because
// a parent always stands before its children, so its size is already known. A row without a parent
// is placed in the whole screen.
std::vector<cRect> placeRows(const cWindowTable& table, float screenWidth, float screenHeight) {
  std::vector<cRect> places(table.rows.size());
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const int parent = parentRow(table, i);
    float roomWidth = screenWidth, roomHeight = screenHeight;
    if (parent >= 0) {
      roomWidth = places[parent].right - places[parent].x;
      roomHeight = places[parent].bottom - places[parent].y;
    }
    places[i] = placeRow(table.rows[i], roomWidth, roomHeight);
  }
  return places;
}

// Cells run left to right, then down: with 4 columns and a pitch of 34 both ways, cell 5 lies 34
// right and 34 down of the first. The pitch is the distance between cell starts, so it includes
// any gap. A grid needs at least one column, as the count is a divisor.
cRect cellRect(const cWindowRow& row, const cRect& first, int cell) {
  if (!row.isGrid()) return first;
  cRect rect;
  rect.set(first.x + static_cast<float>(cell % row.grid.columns) * row.grid.pitchX,
           first.y + static_cast<float>(cell / row.grid.columns) * row.grid.pitchY, first.right - first.x,
           first.bottom - first.y);
  return rect;
}

// Adds the origin of each ancestor to the row's relative place: a child at 10 in a parent at 100
// comes out at 110. It is worked out from the table and the current screen size, so a window moved
// since it was built is not followed.
cRect rowScreenRect(const cWindowTable& table, size_t index, int cell) {
  const std::vector<cRect> places = placeRows(table, screenWidth(), screenHeight());
  cRect rect = cellRect(table.rows[index], places[index], cell);
  for (int parent = parentRow(table, index); parent >= 0; parent = parentRow(table, parent)) {
    const cRect& outer = places[parent];
    rect.x += outer.x;
    rect.right += outer.x;
    rect.y += outer.y;
    rect.bottom += outer.y;
  }
  return rect;
}

// Finds which row and cell fill an element of a kept member. Several rows may share one array,
// each from its own index: if a row starts at 4 and has 3 cells, element 5 is its cell 1, and
// element 7 is left to another row. No match gives a default cRowCell.
cRowCell findCell(const cWindowTable& table, const cKeep* keep, size_t element) {
  if (!keep) return {};
  const size_t wanted = keep->index + element;
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const cKeep* kept = table.rows[i].keep;
    // The test against kept->index must come before the subtraction below, which is unsigned and
    // would wrap to a huge cell number.
    if (!kept || kept->member != keep->member || wanted < kept->index) continue;
    const size_t cell = wanted - kept->index;
    if (cell < static_cast<size_t>(table.rows[i].cellCount()))
      return {static_cast<int>(i), static_cast<int>(cell)};
  }
  return {};
}

int findRow(const cWindowTable& table, const cKeep* keep) { return findCell(table, keep).row; }

// Mouse transparency outweighs the kind, so even a button with that flag is not clickable. The
// kinds in the default case count only if they have a click or drop handler or can be dragged.
bool isClickable(const cWindowRow& row) {
  if (row.mouseTransparent) return false;
  switch (row.kind) {
    case eRowKind::kLabel: return false;
    case eRowKind::kTextButton:
    case eRowKind::kIconButton:
    case eRowKind::kSlider:
    case eRowKind::kTextInput: return true;
    default: return row.onClick || row.onRightClick || row.draggable || row.onDrop;
  }
}

// Builds as much of the table as it can: a bad row is logged and turns the result false, but later
// rows are still tried and windows already made stay. Failure therefore means an incomplete set,
// not an empty one.
bool buildWindowTable(const cWindowTable& table, void* owner, const void* ownerTag, eJoin join) {
  const std::vector<cRect> places = placeRows(table, screenWidth(), screenHeight());
  std::vector<cWindow*> made(table.rows.size(), nullptr);
  bool complete = true;
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const cWindowRow& row = table.rows[i];
    const int parent = parentRow(table, i);
    // A skipped row leaves its entry in made null, so the rows beneath it are skipped and logged
    // as well.
    if (row.depth > 0 && (parent < 0 || !made[parent])) {
      cThisPlatform::log(kLogError, "Window table '%s': row %zu has no window to stand in.", table.name, i);
      complete = false;
      continue;
    }
    for (int cell = 0; cell < row.cellCount(); ++cell) {
      // Each cell gets its own data: with data 10 and a step of 1, cell 3 carries 13.
      cWindow* window =
          makeRowWindow(row, cellRect(row, places[i], cell), row.data + cell * row.grid.dataStep);
      if (!row.isGrid()) made[i] = window;
      // A child goes straight to its parent; the join mode matters only for top rows, which enter
      // the drawing list at once or through addWindow.
      if (parent >= 0)
        made[parent]->addChild(window);
      else if (join == eJoin::kAtOnce)
        kUIManager.mWindows.push_back(window);
      else
        kUIManager.addWindow(window);
      const cKeep* keep = row.keep;
      // The owner's tag is compared before storeAt, because owner is an untyped pointer and the
      // member must belong to its real type. The window has already joined its parent or the
      // manager by now, so a failure does not leave it loose; it only ends this row's remaining
      // cells.
      if (keep && (keep->owner != ownerTag || !keep->storeAt(owner, keep->index + cell, window))) {
        cThisPlatform::log(kLogError, "Window table '%s': row %zu does not fit the member that keeps it.",
                           table.name, i);
        complete = false;
        break;
      }
    }
  }
  return complete;
}
