// Windows built from tables. A table lists rows in building order: a top-level window (depth 0) and the rows
// inside it one level deeper, each saying everything about one window: its kind, its rectangle relative to
// its parent (or to the screen), the skin piece it shows, its text, font and colours, its callbacks, whether
// it starts shown, and the member of its owner that keeps it; a grid row stands for a grid of such windows.
// One builder walks every table.
//
//   constexpr cWindowRow kRows[] = {
//       {.keep = keep<&cOwner::mFrame>, .kind = eRowKind::kFrame, .depth = 0,
//        .rect = {centred(400), centred(64), 400, 64}, .visible = false, .text = L"Dikkat"},
//       {.keep = keep<&cOwner::mOk>, .kind = eRowKind::kIconButton, .rect = {352, 48, 16, 16},
//        .piece = skin::kOkButton, .onClick = onOk},
//       // Four columns and two rows of cells 33 apart into mCells[0..7], their data 10, 11, ... 17.
//       {.keep = keep<&cOwner::mCells>, .rect = {8, 30, 32, 32}, .grid = {4, 2, 33, 33, 1}, .data = 10},
//   };
//   constexpr cWindowTable kTable{"dialog", kRows};
//   buildWindows(kTable, owner);
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/skin_pieces.h"
#include "ui/windows/window.h"

class cSliderWindow;

enum class eRowKind {
  kWindow,      // cWindow: its picture (or colour alone) and its caption
  kFrame,       // cGridWindow: a tiled frame, with the caption bar when the row has a text
  kTextWindow,  // cTextWindow: lines of text
  kTextButton,  // cWindow: a text on no background
  kLabel,       // a text button that never takes the mouse
  kIconButton,  // cWindow: a skin piece
  kSlider,      // cSliderWindow
  kTextInput,   // cTextInputWindow
  // The character windows'.
  kDescription,  // cDescriptionWindow: a frame in the tooltip's style
};

// Where a coordinate is measured from inside the room the parent (or, at the top, the screen) gives.
enum class eAnchor {
  kStart,        // value from the start
  kCentre,       // (room - span) / 2 + value
  kCentreWhole,  // (room - span) / 2 rounded up to a whole pixel, never before the start
  kEnd,          // value before the end
};

struct cRowPlace {
  // A plain number counts from the start.
  constexpr cRowPlace(float from = 0.0f) : value(from) {}
  constexpr cRowPlace(eAnchor anchor_, float value_, float span_)
      : anchor(anchor_), value(value_), span(span_) {}
  eAnchor anchor = eAnchor::kStart;
  float value = 0.0f;
  float span = 0.0f;
};

constexpr cRowPlace centred(float span, float offset = 0.0f) { return {eAnchor::kCentre, offset, span}; }
constexpr cRowPlace centredWhole(float span) { return {eAnchor::kCentreWhole, 0.0f, span}; }
constexpr cRowPlace fromEnd(float distance) { return {eAnchor::kEnd, distance, 0.0f}; }

// A width or height: the whole room.
inline constexpr float kWholeRoom = -1.0f;

struct cRowRect {
  cRowPlace x, y;
  float width = 0.0f, height = 0.0f;
};

enum class eRowFont { k9, k10, kBold10, k12, kBold18 };

// The pictures a row can show: the interface atlases, none (the colour alone), and the standard pictures.
enum class eRowPicture { kSkin, kSecondSkin, kNone, kLoading, kLogo, kGamma };

struct cRowOffset {
  float x = 0.0f, y = 0.0f;
};

// Where a row keeps the window it makes: a member (or one element of a member array) of the table's owner,
// of the member's own window class. A grid row's cells fill the array from the keep's element on.
struct cKeep {
  const void* owner;   // the owner class's tag
  const void* member;  // the member's tag, the same for every element of an array
  size_t index;        // the element it names
  size_t extent;       // the member's elements: 1 for a plain member
  // False when the element is past the member's end or the window is not of the member's class.
  bool (*storeAt)(void* owner, size_t element, cWindow* window);
  cWindow* (*findAt)(const void* owner, size_t element);

  bool store(void* o, cWindow* window) const { return storeAt(o, index, window); }
  cWindow* find(const void* o) const { return findAt(o, index); }
};

namespace window_table_detail {

template <typename T>
inline constexpr char kOwnerTag = 0;
template <auto kMember>
inline constexpr char kMemberTag = 0;
template <auto kRecords, auto kWindow>
inline constexpr char kRecordTag = 0;

template <typename>
struct cMemberOf;
template <typename Owner, typename Field>
struct cMemberOf<Field Owner::*> {
  using owner = Owner;
  using field = Field;
};

template <auto kMember>
inline constexpr size_t kExtent =
    std::max<size_t>(1, std::extent_v<typename cMemberOf<decltype(kMember)>::field>);

template <auto kMember, typename Owner>
auto& slotOf(Owner& owner, size_t element) {
  if constexpr (std::is_array_v<std::remove_reference_t<decltype(owner.*kMember)>>)
    return (owner.*kMember)[element];
  else
    return owner.*kMember;
}

template <typename Slot>
bool storeIn(Slot& slot, cWindow* window) {
  auto* typed = dynamic_cast<std::remove_reference_t<Slot>>(window);
  if (!typed) return false;
  slot = typed;
  return true;
}

template <auto kMember>
bool storeWindow(void* owner, size_t element, cWindow* window) {
  using Owner = typename cMemberOf<decltype(kMember)>::owner;
  if (element >= kExtent<kMember>) return false;
  return storeIn(slotOf<kMember>(*static_cast<Owner*>(owner), element), window);
}

template <auto kMember>
cWindow* findWindow(const void* owner, size_t element) {
  using Owner = typename cMemberOf<decltype(kMember)>::owner;
  if (element >= kExtent<kMember>) return nullptr;
  return slotOf<kMember>(*static_cast<const Owner*>(owner), element);
}

template <auto kMember, size_t kIndex>
consteval cKeep makeKeep() {
  static_assert(kIndex < kExtent<kMember>, "the element lies past the member's end");
  return {&kOwnerTag<typename cMemberOf<decltype(kMember)>::owner>,
          &kMemberTag<kMember>,
          kIndex,
          kExtent<kMember>,
          storeWindow<kMember>,
          findWindow<kMember>};
}

template <auto kMember, size_t kIndex>
inline constexpr cKeep kKeep = makeKeep<kMember, kIndex>();

}  // namespace window_table_detail

// keep<&cOwner::mButton>, or keep<&cOwner::mSliders, 3> for an element of a member array (for a grid row: the
// first element its cells fill).
template <auto kMember, size_t kIndex = 0>
inline constexpr const cKeep* keep = &window_table_detail::kKeep<kMember, kIndex>;

namespace window_table_detail {

template <auto kRecords, auto kWindow>
bool storeInRecord(void* owner, size_t element, cWindow* window) {
  using Owner = typename cMemberOf<decltype(kRecords)>::owner;
  if (element >= kExtent<kRecords>) return false;
  return storeIn(((*static_cast<Owner*>(owner)).*kRecords)[element].*kWindow, window);
}

template <auto kRecords, auto kWindow>
cWindow* findInRecord(const void* owner, size_t element) {
  using Owner = typename cMemberOf<decltype(kRecords)>::owner;
  if (element >= kExtent<kRecords>) return nullptr;
  return ((*static_cast<const Owner*>(owner)).*kRecords)[element].*kWindow;
}

template <auto kRecords, size_t kIndex, auto kWindow>
consteval cKeep makeRecordKeep() {
  static_assert(kIndex < kExtent<kRecords>, "the record lies past the member's end");
  return {&kOwnerTag<typename cMemberOf<decltype(kRecords)>::owner>,
          &kRecordTag<kRecords, kWindow>,
          kIndex,
          kExtent<kRecords>,
          storeInRecord<kRecords, kWindow>,
          findInRecord<kRecords, kWindow>};
}

template <auto kRecords, size_t kIndex, auto kWindow>
inline constexpr cKeep kRecordKeep = makeRecordKeep<kRecords, kIndex, kWindow>();

}  // namespace window_table_detail

// keepIn<&cOwner::mSlots, 3, &cSlot::mIcon>: a window member of one record of a member array.
template <auto kRecords, size_t kIndex, auto kWindow>
inline constexpr const cKeep* keepIn = &window_table_detail::kRecordKeep<kRecords, kIndex, kWindow>;

// A row that stands for a grid of cells: columns x rows windows of the row's size, the first at the row's
// place and each next one a pitch further, row by row. Cell k is kept in the keep's element plus k and
// carries the row's data plus k steps.
struct cRowGrid {
  int columns = 0, rows = 0;  // none: the row is one window
  float pitchX = 0.0f, pitchY = 0.0f;
  intptr_t dataStep = 0;
};

struct cWindowRow {
  const cKeep* keep = nullptr;
  eRowKind kind = eRowKind::kWindow;
  // 0: a top-level window; deeper: inside the nearest row above that is one level less deep.
  int depth = 1;
  cRowRect rect{};
  cRowGrid grid{};
  bool visible = true;
  const wchar_t* text = nullptr;  // caption, or a button's text
  eRowFont font = eRowFont::k10;
  // Background and text colours (ARGB); unset, the kind's: white on white, text kinds on no background,
  // a plain window's caption black.
  std::optional<uint32_t> colour{};
  std::optional<uint32_t> textColour{};
  eRowPicture picture = eRowPicture::kSkin;
  // Texture pixels are taken over this size; the piece is the part of the picture shown.
  float textureWidth = 1024.0f, textureHeight = 1024.0f;
  std::optional<skin::cPiece> piece{};
  cWindowCallback onClick = nullptr;
  cWindowCallback onRightClick = nullptr;
  cWindowCallback onMouseOver = nullptr;
  cWindowCallback onMouseOut = nullptr;
  void (*onSlide)(cSliderWindow* slider, float fraction) = nullptr;
  void (*onType)(int character, const char* text) = nullptr;
  // The word every callback of the row receives; also the window's first user word, for the callbacks that
  // receive none (a slider's).
  intptr_t data = 0;
  cRowOffset textOffset{};
  const char* id = nullptr;  // the window id is its CRC-32
  bool clipText = false;
  bool draggable = false;
  bool closeBox = false;
  // A text window: at most that many lines (0: its default) and the line it starts with, in the text colour.
  int maxLines = 0;
  const wchar_t* line = nullptr;
  // A text input: at most that many characters (0: its default).
  int maxLength = 0;
  // Drag and drop, click areas and the mouse (the character windows): dragging makes a floating copy; the
  // window takes drops; the drop callback; the inset of the area a left click counts in; a window that
  // never takes the mouse itself; a picture drawn beyond its parent's rectangle.
  bool dragIcon = false;
  bool acceptsDrop = false;
  cDropCallback onDrop = nullptr;
  cRowOffset clickOffset{};
  bool mouseTransparent = false;
  bool noClip = false;
  // The row stands over a strip of an earlier sibling and takes its clicks there (the hit test tries the
  // last child first): the layout check lets the two overlap.
  bool overlapsEarlier = false;

  constexpr bool isGrid() const { return grid.columns > 0 && grid.rows > 0; }
  // The windows the row makes.
  constexpr int cellCount() const { return isGrid() ? grid.columns * grid.rows : 1; }
};

// Rows made by a function of their index (std::integral_constant<size_t, i>, so the row can name keep<...,
// i>), and rows put together from parts, in order: for windows that repeat.
template <size_t N, typename Make>
constexpr std::array<cWindowRow, N> generateRows(Make make) {
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return std::array<cWindowRow, N>{make(std::integral_constant<size_t, I>{})...};
  }
  (std::make_index_sequence<N>{});
}
template <size_t... N>
constexpr std::array<cWindowRow, (N + ...)> joinRows(const std::array<cWindowRow, N>&... parts) {
  std::array<cWindowRow, (N + ...)> rows{};
  size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), rows.begin() + at), at += N), ...);
  return rows;
}

struct cWindowTable {
  const char* name;
  std::span<const cWindowRow> rows;
};

// Where the top-level windows of a table go: into the manager's new windows (drawn from the next frame
// start), or straight onto its drawing list.
enum class eJoin { kNextFrame, kAtOnce };

bool buildWindowTable(const cWindowTable& table, void* owner, const void* ownerTag, eJoin join);

// Builds every row of the table into the owner's members; false (and a log line) when a row could not be
// built or kept.
template <typename Owner>
bool buildWindows(const cWindowTable& table, Owner& owner, eJoin join = eJoin::kNextFrame) {
  return buildWindowTable(table, &owner, &window_table_detail::kOwnerTag<Owner>, join);
}

// The row's parent row, or -1 for a top-level row (and for a row with no row above it one level less deep).
// A grid's cells stand no rows inside them.
int parentRow(const cWindowTable& table, size_t index);
// Each row's rectangle in its parent's frame (a top-level row's on the screen), for that screen size; a grid
// row's is its first cell's.
std::vector<cRect> placeRows(const cWindowTable& table, float screenWidth, float screenHeight);
// A grid row's cell in the frame its first cell's place is given in (the first cell's place for a plain row).
cRect cellRect(const cWindowRow& row, const cRect& first, int cell);
// The row's rectangle (a grid row's cell's) on the screen, its parents' places added, at the preferences'
// screen size.
cRect rowScreenRect(const cWindowTable& table, size_t index, int cell = 0);
// A window of a table: its row and, in a grid row, its cell.
struct cRowCell {
  int row = -1;
  int cell = 0;
};
// The row (and cell) that keeps the keep's element, moved on by `element` in a member array; row -1 for none.
cRowCell findCell(const cWindowTable& table, const cKeep* keep, size_t element = 0);
// The row that keeps the keep's element (a grid row for any of its cells), or -1.
int findRow(const cWindowTable& table, const cKeep* keep);
// A row that takes the mouse's clicks or drags.
bool isClickable(const cWindowRow& row);
// The standard font a row's face names (empty before the fonts are loaded).
const cFontPtr& rowFont(eRowFont font);
