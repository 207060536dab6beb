// The bank "Banka %d" from its table: two pages of 8 x 8 cells over the player's bank container, shown
// only when the server opens it for a request the player made at a banker.
#include "gamewindows/items/bank_window.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "gamewindows/game_view.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"

namespace {

using M = cBankWindow;
using enum eRowKind;

// Builds the bank window from a table of rows and shows one page of the player's bank container in
// a single set of 64 cells. Turning a page creates no windows: it gives the same cells new slot
// numbers and fills them again from the container. The page number therefore decides which slots
// the cells stand for, and createBankWindow has to run before there is anything to show. Opening
// needs a pending request at a banker, and opening or closing uses that request up.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kHotspot = 0x00FFFFFF;
constexpr uint32_t kCountColour = 0xFFFFFF00;

void onPrevPage(cWindow*, intptr_t) { kBankWindow.onBankPrevPage(); }
void onNextPage(cWindow*, intptr_t) { kBankWindow.onBankNextPage(); }
void onClose(cWindow*, intptr_t) { kBankWindow.onBankClose(); }

constexpr cWindowRow kRows[] = {
    {.keep = keep<&M::mBankWindow>,
     .kind = kWindow,
     .depth = 0,
     .rect = {120, 150, 300, 300},
     .visible = false,
     .text = L"Banka 1",
     .colour = kWhite,
     .textColour = kWhite,
     .picture = eRowPicture::kSecondSkin,
     .piece = skin::kBankWindow,
     .textOffset = {17, 4},
     .draggable = true},
    {.keep = keep<&M::mBankPrevButton>,
     .kind = kWindow,
     .rect = {95, 4, 16, 16},
     .colour = kHotspot,
     .onClick = onPrevPage},
    {.keep = keep<&M::mBankNextButton>,
     .kind = kWindow,
     .rect = {112, 4, 16, 16},
     .colour = kHotspot,
     .onClick = onNextPage},
    {.keep = keep<&M::mBankCloseButton>,
     .kind = kWindow,
     .rect = {269, 4, 16, 16},
     .colour = kHotspot,
     .onClick = onClose},
    // The cells of the first page; a page shown sets its own slots.
    {.keep = keep<&M::mBankCells>,
     .kind = kWindow,
     .rect = {12, 24, 32, 32},
     .grid = {8, 8, 33.3f, 33.3f, 1},
     .colour = 0u,
     .textColour = kCountColour,
     .piece = skin::cPiece{0, 0, 0, 0},
     .data = SLOT_BANK_FIRST},
};
// Index 4 is the cell row, so a row inserted before it must change this index. Its grid of 8 x 8
// has to fill mBankCells exactly.
static_assert(kRows[4].cellCount() == M::kBankCellCount);
constexpr cWindowTable kTable{"bank", kRows};

// Pages and cells count from 0. With the first bank slot at 37, cell 3 of page 1 is 1 x 64 + 3 +
// 37 = slot 104.
int32_t slotOfPageCell(int page, int k) { return page * M::kBankCellCount + k + SLOT_BANK_FIRST; }

}  // namespace

const cWindowTable& cBankWindow::bankWindowTable() { return kTable; }

void cBankWindow::createBankWindow() {
  buildWindows(kTable, *this);
  // The scoped connection ends with this object, so the captured pointer is not called after it is
  // gone. A walk also clears a request that is still waiting, so a late opening is then refused.
  mBankClosesOnWalk = game_view::onPlayerMoves([this] { showBank(false); });
  mBankPage = 0;
  refreshBankPage();
}

void cBankWindow::refreshBankPage() {
  for (int k = 0; k < kBankCellCount; ++k) {
    cWindow* cell = mBankCells[k];
    if (!cell) continue;
    // The cell still carries the slot of the page shown before, which does no harm to the suid
    // records: slots 40 and 104 both lead to place 3.
    kInventoryWindow.clearCell(cell);
    cell->mColor = 0;
    cell->mTextColor = kCountColour;
    cell->mDraggable = 1;
    cell->mUserData[0] = slotOfPageCell(mBankPage, k);
  }
  const cEntity* player = game_view::player();
  if (!player) return;
  // The container holds the items of both pages; those of the page not shown get no cell and are
  // skipped.
  for (cItem* item : player->mBankItems)
    if (cWindow* cell = item ? shownBankCell(item->mSlot) : nullptr) kInventoryWindow.setCell(cell, item);
}

cWindow* cBankWindow::shownBankCell(int32_t slot) const {
  // On page 1 the first slot is 101, so slot 104 gives cell 3 and slot 40 gives null.
  const int32_t first = slotOfPageCell(mBankPage, 0);
  if (slot < first || slot >= first + kBankCellCount) return nullptr;
  return mBankCells[slot - first];
}

std::optional<int32_t> cBankWindow::shownSuid(const cWindow* cell) const {
  const int place = placeOnPage(cell);
  return place >= 0 ? mShownSuids[place] : std::nullopt;
}

void cBankWindow::recordShown(const cWindow* cell, std::optional<int32_t> suid) {
  if (const int place = placeOnPage(cell); place >= 0) mShownSuids[place] = suid;
}

int cBankWindow::placeOnPage(const cWindow* cell) const {
  if (!cell || !mBankWindow || !mBankWindow->contains(cell)) return -1;
  const intptr_t slot = cell->mUserData[0];
  if (slot < SLOT_BANK_FIRST || slot > SLOT_BANK_LAST) return -1;
  // The remainder drops the page: (104 - 37) % 64 = 3.
  return static_cast<int>((slot - SLOT_BANK_FIRST) % kBankCellCount);
}

void cBankWindow::showBank(bool show) {
  if (!mBankWindow) return;
  // A refused opening leaves a visible window as it is; hiding needs no request.
  if (show && !game_view::bankRequested()) return;
  // The page is drawn from the container as it is now: bank items the server added meanwhile show.
  if (show) refreshBankPage();
  mBankWindow->show(show, false);
  if (show) kUIManager.bringToFront(mBankWindow);
  // One request opens the bank once; another opening needs a new request.
  game_view::clearBankRequest();
}

void cBankWindow::turnToPage(int32_t page) {
  // The page is not checked here, so callers must keep it from 0 to kBankPageCount - 1. It is set
  // first because the refresh works out the cells' slots from it.
  mBankPage = page;
  refreshBankPage();
  if (mBankWindow) mBankWindow->setText(L"Banka " + std::to_wstring(mBankPage + 1));
}

void cBankWindow::onBankPrevPage() {
  if (mBankPage > 0) turnToPage(mBankPage - 1);
}

void cBankWindow::onBankNextPage() {
  if (mBankPage + 1 < kBankPageCount) turnToPage(mBankPage + 1);
}

void cBankWindow::onBankClose() {
  if (mBankWindow) mBankWindow->show(false, false);
  game_view::clearBankRequest();
}
