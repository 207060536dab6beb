// The player trade "Alışveriş": my six offer cells and the partner's six, the offered money of each side with
// the buttons that raise and lower mine by the modifier held, and the acceptance with its integrity value.
// Every change is a request ('tdmv', 'trmm', 'treq', 'trqF'); the trade commands set the cells for real.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/text.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/item_window_parts.h"
#include "gamewindows/items/trade_window.h"
#include "graphics/font_manager.h"
#include "graphics/render_resources.h"
#include "net/client_commands.h"
#include "net/server_agreements.h"
#include "platform/dinput/dinput.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/input_manager.h"
#include "ui/window_table.h"
#include "ui/windows/text_window.h"

namespace {

using M = cTradeWindow;
using namespace item_window;
using enum eRowKind;

// Runs a trade between two players by sending each change of my side as a request and showing it
// ahead in locked cells. setTradeCell later draws my cells as they really are, and
// showPartnerOffer replaces the partner's side as a whole. What my cells show is held in
// mMyShownSuids, both amounts in mOfferedMoney and the partner's classes in mPartnerCellUids; the
// acceptance value is computed from the partner's part of these. Accepting locks my cells and
// stops the money buttons until resetTradeAcceptance lifts both. createTradeWindow must come
// first, as it builds the windows and clears the last trade.
constexpr uint32_t kPartnerCountColour = 0xFFFF0000;

using skin::kTradeFrame;
constexpr skin::cPiece kAcceptButton = skin::kTradeAcceptButton;
constexpr skin::cPiece kAccepted = skin::kTradeAccepted;
constexpr skin::cPiece kPartnerNotYet = skin::kTradePartnerNotYet;
constexpr skin::cPiece kPartnerAccepted = skin::kTradePartnerAccepted;

// These numbers go out as the mode word of the move command, so renumbering them changes the
// message.
enum eTradeMove : int32_t { kToBag = 1, kIntoOffer = 2, kWithinOffer = 3 };

void onClose(cWindow*, intptr_t) { kTradeWindow.cancelTrade(); }
void onAccept(cWindow*, intptr_t) { kTradeWindow.onTradeAccept(); }
void onUp(cWindow*, intptr_t) { kTradeWindow.onMoneyUp(); }
void onDown(cWindow*, intptr_t) { kTradeWindow.onMoneyDown(); }
void onOfferDrop(cWindow* target, intptr_t, cWindow* source) { kTradeWindow.onTradeCellDrop(target, source); }

// A picture without a click handler is made transparent to the mouse; one with a handler, here the
// accept button, is not.
constexpr cWindowRow picture(const cKeep* k, cRowRect rect, skin::cPiece piece, bool visible,
                             cWindowCallback onClick) {
  return {.keep = k,
          .kind = kWindow,
          .rect = rect,
          .visible = visible,
          .colour = kWhite,
          .picture = eRowPicture::kSecondSkin,
          .piece = piece,
          .onClick = onClick,
          .mouseTransparent = onClick == nullptr};
}

constexpr cWindowRow textLine(const cKeep* k, cRowRect rect) {
  return {.keep = k, .kind = kTextWindow, .rect = rect, .textColour = kWhite, .maxLines = 1};
}

// The accept button and my accepted picture share one rectangle, as do the partner's two pictures.
// The starting visibility shows one of each pair, and later changes must switch both together.
constexpr cWindowRow kRows[] = {
    {.keep = keep<&M::mWindow>,
     .kind = kWindow,
     .depth = 0,
     .rect = {centred(304), 160, 240, 196},
     .visible = false,
     .text = L"Alışveriş",
     .colour = kWhite,
     .textColour = kWhite,
     .picture = eRowPicture::kSecondSkin,
     .piece = kTradeFrame,
     .textOffset = {18, 1},
     .draggable = true},
    {.keep = keep<&M::mCloseButton>,
     .kind = kWindow,
     .rect = {219, 7, 16, 16},
     .colour = kEmptyCell,
     .onClick = onClose},
    picture(keep<&M::mAcceptButton>, {0, 143, 130, 50}, kAcceptButton, true, onAccept),
    picture(keep<&M::mAccepted>, {0, 143, 130, 50}, kAccepted, false, nullptr),
    picture(keep<&M::mPartnerNotYet>, {130, 143, 90, 50}, kPartnerNotYet, true, nullptr),
    picture(keep<&M::mPartnerAccepted>, {130, 143, 90, 50}, kPartnerAccepted, false, nullptr),
    textLine(keep<&M::mNames, 0>, {16, 142, 80, 15}),
    textLine(keep<&M::mNames, 1>, {128, 142, 80, 15}),
    textLine(keep<&M::mMoney, 0>, {16, 100, 96, 15}),
    textLine(keep<&M::mMoney, 1>, {128, 100, 96, 15}),
    {.keep = keep<&M::mMoneyUpButton>,
     .kind = kWindow,
     .rect = {34, 117, 16, 16},
     .colour = kEmptyCell,
     .onClick = onUp},
    {.keep = keep<&M::mMoneyDownButton>,
     .kind = kWindow,
     .rect = {17, 117, 16, 16},
     .colour = kEmptyCell,
     .onClick = onDown},
    // My offer on the left, the partner's on the right, 3 x 2 cells each.
    {.keep = keep<&M::mMyCells>,
     .kind = kWindow,
     .rect = {16, 27, 32, 32},
     .grid = {3, 2, 34, 34, 1},
     .colour = kEmptyCell,
     .textColour = kCountColour,
     .piece = skin::cPiece{0, 0, 0, 0},
     .data = 0,
     .acceptsDrop = true},
    {.keep = keep<&M::mPartnerCells>,
     .kind = kWindow,
     .rect = {128, 27, 32, 32},
     .grid = {3, 2, 34, 34, 1},
     .colour = kEmptyCell,
     .textColour = kPartnerCountColour,
     .piece = skin::cPiece{0, 0, 0, 0},
     .data = 0},
};
// Rows 12 and 13 are the two offer grids, 3 x 2 cells each. A row added before them shifts these
// indexes.
static_assert(kRows[12].cellCount() == M::kCells && kRows[13].cellCount() == M::kCells);
constexpr cWindowTable kTable{"trade", kRows};

void emptyTradeCell(cWindow* cell, bool acceptsDrops) {
  emptyCell(cell, acceptsDrops);
  cell->setTextureSize(0, 0);
  cell->mOnDrop = nullptr;
  cell->mOnRightClick = nullptr;
}

void writeMoney(cTextWindow* window, int32_t amount) {
  if (!window) return;
  window->clear();
  window->addText(kWhite, true, L"Para: " + formatThousands(amount));
}

void writeName(cTextWindow* window, const cEntity* entity) {
  if (!window) return;
  window->clear();
  if (entity) window->addText(kWhite, true, toWide(entity->mName));
}

int32_t partnerId() { return static_cast<int32_t>(game_view::tradePartnerId()); }

void show(cWindow* window, bool visible) {
  if (window) window->show(visible, false);
}

// My acceptance holds from my click until the server resets it (an opening, states 2 and 5): exactly as
// long as my accepted picture shows.
bool acceptedByMe(const M& m) { return m.mAccepted && m.mAccepted->mVisible; }

// Unlike lock, this leaves the colour alone, so an accepted offer stays fully visible while it
// cannot be moved.
void lockOfferCell(cWindow* cell) {
  cell->mDraggable = 0;
  cell->mDragIcon = 0;
  cell->mAcceptsDrop = 0;
}

}  // namespace

const cWindowTable& cTradeWindow::windowTable() { return kTable; }

// The windows are built once; the rest wipes the previous trade. In the paired arrays index 0 is
// my side and 1 the partner's.
void cTradeWindow::createTradeWindow(const cEntity* partner) {
  if (!mWindow) buildWindows(kTable, *this);
  resetTradeAcceptance();
  for (int i = 0; i < kCells; ++i) emptyMine(i, true);
  clearPartnerOffer();
  mOfferedMoney[0] = mOfferedMoney[1] = 0;
  writeName(mNames[0], game_view::player());
  writeName(mNames[1], partner);
  writeMoney(mMoney[0], 0);
  writeMoney(mMoney[1], 0);
  mWindow->show(true, false);
}

// Only asks for the end of the trade: the window stays open and the offer stays as it is until
// hide and returnOfferedItems are called.
void cTradeWindow::cancelTrade() {
  const int32_t words[] = {partnerId()};
  send(DI_CCMD_CANCELTRADE, words);
}

// Both sides use the same numbers, so a result of 2 may be my cell or the partner's. A caller that
// needs mine must also compare the window with mMyCells.
int cTradeWindow::tradeCellOf(const cWindow* cell) const {
  if (!cell) return -1;
  for (int i = 0; i < kCells; ++i)
    if (mMyCells[i] == cell || mPartnerCells[i] == cell) return i;
  return -1;
}

// The offered items are searched first, then the player's other items: a cell drawn ahead of the
// server's answer can show an item that is not among the offered ones yet. A partner's cell gives
// null.
cItem* cTradeWindow::tradeCellItem(const cWindow* cell) const {
  const std::optional<int32_t> suid = shownSuid(cell);
  if (!suid) return nullptr;
  const cEntity* player = game_view::player();
  if (cItem* offered = findTradeItemBySuid(player, *suid)) return offered;
  return findItemBySuid(player, *suid);
}

std::optional<int32_t> cTradeWindow::shownSuid(const cWindow* cell) const {
  const int i = tradeCellOf(cell);
  if (i < 0 || mMyCells[i] != cell) return std::nullopt;
  return mMyShownSuids[i];
}

// The item belongs to mPartnerOffer, so the pointer holds only until the partner's offer is next
// cleared or replaced.
const cItem* cTradeWindow::partnerCellItem(int cell) const {
  return cell >= 0 && cell < kCells ? mPartnerShown[cell] : nullptr;
}

// The record and the drag payload are set together, so that both name the same item; emptyMine
// clears both again.
void cTradeWindow::showMine(int cell, int32_t suid) {
  if (cell < 0 || cell >= kCells) return;
  mMyShownSuids[cell] = suid;
  if (mMyCells[cell]) mMyCells[cell]->mDragData = suid;
}

void cTradeWindow::emptyMine(int cell, bool acceptsDrops) {
  if (cell < 0 || cell >= kCells) return;
  mMyShownSuids[cell].reset();
  if (mMyCells[cell]) emptyTradeCell(mMyCells[cell], acceptsDrops);
}

// Takes an item only into one of my own cells. The cell is filled and locked before the request
// goes out, and the item's own slot is not changed here.
void cTradeWindow::offerToTrade(cWindow* target, cWindow* source, cItem* item) {
  const cEntity* player = game_view::player();
  const int cell = tradeCellOf(target);
  if (!item || !player || cell < 0 || target != mMyCells[cell]) return;
  if (countItemsInSlot(player, item->mSlot) > 1)
    return alertAndLog(L"Hücrede birden fazla eşya ile ticaret yapamazsınız!!!");
  if (item->mSlot <= SLOT_WORN_LAST)
    return logLine(L"Giyilmekte olan nesnelerle alışveriş yapılamaz; giysiyi önce üzerinizden çıkarın.");
  // The record tells whether the cell is taken, so one filled ahead of the server's answer already
  // counts as full.
  if (mMyShownSuids[cell]) return logLine(L"Hedef pencere doludur.");
  if (!item->isTradeable()) return alertAndInform(L"Bu eşya size bağlanmıştır. Kimseye veremezsiniz.");
  showInTradeCell(kIntoOffer, item, source, target);
  const int32_t words[] = {partnerId(), item->mSuid, kIntoOffer, cell, item->mCount};
  send(DI_CCMD_TRADEITEMMOVE, words);
}

// Handles a drag that starts in one of my offer cells: back into the bag, or on to another of my
// cells. A partner's cell as source yields no item, and as target it matches neither case, so both
// end without a message.
void cTradeWindow::onTradeCellDrop(cWindow* target, cWindow* source) {
  if (!source || !target || !target->mAcceptsDrop || target == source) return;
  const cItem* item = tradeCellItem(source);
  if (!item) return;
  const int32_t bagSlot = kInventoryWindow.slotOfCell(target);
  const int cell = tradeCellOf(target);
  int32_t mode = 0, to = 0;
  bool taken = false;
  if (bagSlot >= SLOT_BAG_FIRST && bagSlot <= SLOT_BAG_LAST) {
    // The target word has two meanings: a bag slot with kToBag, an offer cell number with
    // kWithinOffer.
    mode = kToBag;
    to = bagSlot;
    taken = kInventoryWindow.showsItem(target);
  } else if (cell >= 0 && target == mMyCells[cell]) {
    if (cell == tradeCellOf(source)) return;
    mode = kWithinOffer;
    to = cell;
    taken = mMyShownSuids[cell].has_value();
  } else {
    return;
  }
  if (taken) return logLine(L"Hedef pencere doludur.");
  showInTradeCell(mode, item, source, target);
  const int32_t words[] = {partnerId(), item->mSuid, mode, to, item->mCount};
  send(DI_CCMD_TRADEITEMMOVE, words);
}

// For a move to the bag the target is left untouched and only the source is locked. For the other
// two modes the target takes over the source's text and the item's icon, and then both are locked
// so that neither can be moved again before the answer.
void cTradeWindow::showInTradeCell(int mode, const cItem* item, cWindow* source, cWindow* target) {
  if (!item || !source || !target) return;
  if (mode == kIntoOffer || mode == kWithinOffer) {
    target->setFont(kFontManager.mVerdana10);
    target->mTextColor = kCountColour;
    target->setText(source->mText);
    target->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
    target->setTextureSize(1024, 1024);
    setCellIcon(target, item->mIcon);
    // On a move within the offer the source cell keeps its own record as well, until it is
    // emptied.
    showMine(tradeCellOf(target), item->mSuid);
    target->mOnDrop = onOfferDrop;
    target->mOnRightClick = nullptr;
    lock(target);
  }
  lock(source);
}

int32_t cTradeWindow::moneyStep(bool up, bool control, bool alt, bool shift) {
  // Only one modifier counts: control before alt, alt before shift. Raising with control gives 500
  // x 1000 = 500000, lowering with shift 100 x 10 = 1000.
  const int32_t scale = control ? 1000 : alt ? 100 : shift ? 10 : 1;
  return (up ? 500 : 100) * scale;
}

namespace {

int32_t heldStep(bool up) {
  // DirectInput sets the high bit of a key's byte while it is down; joining the two bytes lets
  // either Alt key count.
  const bool alt = ((kInputManager.mKeys[DIK_LMENU] | kInputManager.mKeys[DIK_RMENU]) & 0x80) != 0;
  return cTradeWindow::moneyStep(up, kInputManager.controlHeld(), alt, kInputManager.shiftHeld());
}

}  // namespace

void cTradeWindow::onMoneyUp() {
  const cEntity* player = game_view::player();
  if (!player || acceptedByMe(*this)) return;
  // Added in 64 bits, so the sum cannot overflow before it is held against the limit.
  const int64_t wanted = int64_t{mOfferedMoney[0]} + heldStep(true);
  if (wanted > kMaxOfferedMoney) return alertAndInform(L"Bu kadar büyük para transferi yapamazsınız.");
  // The player's money must cover the whole new offer and not just the step: 1000 offered and 500
  // more needs 1500.
  if (player->getAttribute(ATTR_MONEY) < static_cast<float>(wanted))
    return alertAndInform(L"Yeterli paranız yok! Daha fazla artıramazsınız.");
  setOfferedMoney(0, static_cast<int32_t>(wanted));
  // Sends the new total, not the difference.
  const int32_t words[] = {partnerId(), mOfferedMoney[0]};
  send(DI_CCMD_TRADEMONEY, words);
}

void cTradeWindow::onMoneyDown() {
  // At zero there is nothing to lower, so no request goes out; after my acceptance the amount
  // stays fixed.
  if (mOfferedMoney[0] < 1 || acceptedByMe(*this)) return;
  // Stops at zero: an offer of 300 lowered by a step of 1000 becomes 0, not -700.
  setOfferedMoney(0, std::max(0, mOfferedMoney[0] - heldStep(false)));
  const int32_t words[] = {partnerId(), mOfferedMoney[0]};
  send(DI_CCMD_TRADEMONEY, words);
}

void cTradeWindow::setOfferedMoney(int side, int32_t money) {
  if (side < 0 || side > 1) return;
  // An amount is never negative: one from the server that is shows, and counts in the acceptance value,
  // as the 0 the player sees.
  mOfferedMoney[side] = std::max(0, money);
  writeMoney(mMoney[side], mOfferedMoney[side]);
}

void cTradeWindow::onTradeAccept() {
  for (cWindow* cell : mMyCells)
    if (cell) lockOfferCell(cell);
  const uint32_t value = agreement::tradeIntegrity(mOfferedMoney[1], mPartnerCellUids);
  show(mAcceptButton, false);
  // Showing this picture is also what makes acceptedByMe true, so hiding it elsewhere would let
  // the money buttons work again.
  show(mAccepted, true);
  const int32_t words[] = {partnerId(), static_cast<int32_t>(value)};
  send(DI_CCMD_TRADEACCEPT, words);
}

void cTradeWindow::resetTradeAcceptance() {
  show(mAcceptButton, true);
  show(mAccepted, false);
  show(mPartnerNotYet, true);
  show(mPartnerAccepted, false);
  // My cells take drags and drops again; a filled one is dragged back out of the offer.
  for (int i = 0; i < kCells; ++i) {
    cWindow* cell = mMyCells[i];
    if (!cell) continue;
    cell->mAcceptsDrop = 1;
    // Whether a cell can be dragged follows from its record, so an empty cell takes drops but
    // offers nothing to drag.
    const bool filled = mMyShownSuids[i].has_value();
    cell->mDraggable = filled ? 1 : 0;
    cell->mDragIcon = filled ? 1 : 0;
    // Undoes the dimming of lock; an empty cell keeps its own colour.
    if (filled) cell->mColor = kWhite;
  }
}

void cTradeWindow::showPartnerAccepted() {
  show(mPartnerNotYet, false);
  show(mPartnerAccepted, true);
}

void cTradeWindow::clearPartnerOffer() {
  // mPartnerShown points into this vector, so the pointers must be cleared along with it, as the
  // loop does.
  mPartnerOffer.clear();
  for (int i = 0; i < kCells; ++i) {
    mPartnerCellUids[i] = 0;
    mPartnerShown[i] = nullptr;
    if (mPartnerCells[i]) emptyTradeCell(mPartnerCells[i], false);
  }
}

// The records are the partner's complete offer: whatever is not among them disappears from the
// cells and from the acceptance value.
void cTradeWindow::showPartnerOffer(const std::vector<cItemRecord>& records) {
  clearPartnerOffer();
  mPartnerOffer = makeOfferedItems(records);
  for (const std::unique_ptr<cItem>& item : mPartnerOffer) {
    // In these instances mSlot is the number of the offer cell, not a bag slot. One that is out of
    // range stays in mPartnerOffer but is neither shown nor counted in mPartnerCellUids.
    const int32_t at = item->mSlot;
    if (at < 0 || at >= kCells || !mPartnerCells[at]) continue;
    cWindow* cell = mPartnerCells[at];
    cell->mColor = kWhite;
    kInventoryWindow.fillCell(cell, *item, kPartnerCountColour);
    mPartnerShown[at] = item.get();
    cell->mDragData = mPartnerShown[at]->mSuid;
    mPartnerCellUids[at] = item->mUid;
  }
  // Brings the window up even if it was hidden.
  show(mWindow, true);
}

// Lifts the lock from the inventory cells the items lie in, going by each item's mSlot; icon and
// text are not redrawn. Afterwards all my offer cells are emptied, whether or not their items were
// in the list.
void cTradeWindow::returnOfferedItems(const std::vector<cItem*>& items) {
  for (const cItem* item : items) {
    if (!item || item->mSlot < 0 || item->mSlot >= cInventoryWindow::kCellCount) continue;
    if (cWindow* cell = kInventoryWindow.mCells[item->mSlot]) {
      cell->mColor = kWhite;
      cell->mDraggable = 1;
      cell->mDragIcon = 1;
      cell->mAcceptsDrop = 1;
    }
  }
  for (int i = 0; i < kCells; ++i) emptyMine(i, true);
}

void cTradeWindow::hide() { show(mWindow, false); }

void cTradeWindow::setTradeCell(int cell, const cItem* item) {
  if (cell < 0 || cell >= kCells || !mMyCells[cell]) return;
  cWindow* window = mMyCells[cell];
  // An answer to a move sent before my acceptance shows the cell for real but leaves it locked.
  const bool accepted = acceptedByMe(*this);
  if (!item) return emptyMine(cell, !accepted);
  window->mColor = kWhite;
  kInventoryWindow.fillCell(window, *item, kCountColour);
  showMine(cell, item->mSuid);
  window->mOnDrop = onOfferDrop;
  window->mOnRightClick = nullptr;
  window->mDraggable = 1;
  window->mDragIcon = 1;
  window->mAcceptsDrop = 1;
  if (accepted) lockOfferCell(window);
}

// Clears only the inventory window's cell, including its callbacks, so that nothing left on it can
// act for the item given away. A slot out of range or without a cell is ignored.
void cTradeWindow::emptyGivenOverCell(int32_t slot) {
  if (slot < 0 || slot >= cInventoryWindow::kCellCount || !kInventoryWindow.mCells[slot]) return;
  cWindow* cell = kInventoryWindow.mCells[slot];
  kInventoryWindow.clearCell(cell);
  cell->mOnDrop = nullptr;
  cell->mOnRightClick = nullptr;
}
