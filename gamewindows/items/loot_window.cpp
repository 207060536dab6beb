// The loot window "Ganimet" from its table: nine cells drawn from the loot's own instances, made when the
// server's list arrives; the player takes an item by dragging it into the bag or by a right click.
#include "gamewindows/items/loot_window.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/neighbours.h"
#include "graphics/font_manager.h"
#include "graphics/render_resources.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"

namespace {

using M = cLootWindow;
using enum eRowKind;

// Keeps the server's last loot list as item instances owned here and turns a drag or a right click
// into a request to take one. fillLootWindow replaces the source id and the instances together,
// and showLootCell draws each cell from the instance of the same index. Both ways of taking send
// the source id, the loot cell and a bag slot, and leave the loot as it is. A cell empties when
// clearLootCell is called or a new list has nothing for it. The cells are null until
// createLootWindow has built them.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kHotspot = 0x00FFFFFF;
constexpr uint32_t kUsable = 0xFFFFFFFF;
constexpr uint32_t kUnusable = 0xEEFF2222;
constexpr uint32_t kCountColour = 0xFFFF0000;

void onClose(cWindow*, intptr_t) { kLootWindow.showLootWindow(false); }
void onUse(cWindow*, intptr_t cell) { kLootWindow.onLootUse(static_cast<int>(cell)); }

constexpr cWindowRow kRows[] = {
    {.keep = keep<&M::mLootWindow>,
     .kind = kWindow,
     .depth = 0,
     .rect = {200, 100, 120, 134},
     .visible = false,
     .text = L"Ganimet",
     .colour = kWhite,
     .textColour = kWhite,
     .picture = eRowPicture::kSecondSkin,
     .piece = skin::kLootWindow,
     .textOffset = {11, 5},
     .draggable = true},
    {.keep = keep<&M::mLootCloseButton>,
     .kind = kWindow,
     .rect = {102, 4, 16, 16},
     .colour = kHotspot,
     .onClick = onClose},
    {.keep = keep<&M::mLootCells>,
     .kind = kWindow,
     .rect = {9, 26, 32, 32},
     .grid = {3, 3, 33, 33, 1},
     .colour = kHotspot,
     .textColour = kCountColour,
     .piece = skin::cPiece{0, 0, 0, 0},
     .data = 0,
     .acceptsDrop = true},
};
// The grid row is the third, and its 3 x 3 cells must match the arrays mLootCells and mLootItems.
// A row inserted before it moves the index checked here.
static_assert(kRows[2].cellCount() == M::kLootCellCount);
constexpr cWindowTable kTable{"loot", kRows};

// kNoLootCell is 9, just past the last cell, so a failed findLootCell handed on to clearLootCell
// or lootItem is refused here and indexes nothing.
bool validCell(int cell) { return cell >= 0 && cell < M::kLootCellCount; }

}  // namespace

const cWindowTable& cLootWindow::lootWindowTable() { return kTable; }

void cLootWindow::createLootWindow() {
  buildWindows(kTable, *this);
  for (int i = 0; i < kLootCellCount; ++i) clearLootCell(i);
}

void cLootWindow::fillLootWindow(int32_t sourceId, const cItemListRecord (&records)[kLootCellCount]) {
  mLootSourceId = sourceId;
  for (int i = 0; i < kLootCellCount; ++i) {
    const cItemListRecord& r = records[i];
    // A class uid of 0 means no item. That record and one whose class is not found both end as a
    // null instance, and the cell is drawn empty.
    const cItem* classRecord = r.classUid != 0 ? kItemDatabase.findClass(r.classUid) : nullptr;
    // An instance is made with its required level and potion icon; the cell only draws it.
    mLootItems[i].reset(classRecord
                            ? kItemDatabase.createItem(classRecord, r.suid, 0, r.count, r.prefix1, r.prefix2,
                                                       r.product, r.useable, r.objectType, r.durability)
                            : nullptr);
    showLootCell(i);
  }
}

// Everything a filled cell sets is put back first, so a cell whose item went keeps no icon, count,
// payload or callback of it.
void cLootWindow::showLootCell(int i) {
  cWindow* cell = mLootCells[i];
  if (!cell) return;
  cell->mOnDrop = nullptr;
  cell->mOnRightClick = nullptr;
  cell->mDragData = 0;
  cell->setText(L"");
  cell->mTooltipLines.clear();
  cell->mColor = kHotspot;
  cell->setTextureRect(0, 0, 0, 0);
  cell->mDraggable = 0;
  cell->mDragIcon = 0;
  cell->mAcceptsDrop = 1;
  const cItem* item = mLootItems[i].get();
  if (!item) return;
  cell->mColor = kItemManager.canUseItem(item) ? kUsable : kUnusable;
  cell->setFont(kFontManager.mVerdana12);
  cell->mTextColor = kCountColour;
  // A single item shows no number; a count of 2 shows "2".
  cell->setText(item->mCount > 1 ? std::to_wstring(item->mCount) : std::wstring());
  cell->mDraggable = 1;
  cell->mDragIcon = 1;
  // The payload is the cell number and not a pointer, so replacing the instance leaves nothing
  // dangling in the window.
  cell->mDragData = i;
  // The drop callback sits on the dragged loot cell; onLootDrag receives the bag cell as its
  // target.
  cell->mOnDrop = onLootDrag;
  cell->mOnRightClick = onUse;
  cell->mRightClickData = i;
  cell->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
  cell->setTextureSize(1024, 1024);
  const skin::cPiece icon = skin::itemIcon(item->mIcon);
  cell->setTextureRect(icon.x, icon.y, icon.w, icon.h);
  kItemManager.buildTooltip(cell, item, true, nullptr);
}

int cLootWindow::findLootCell(int32_t suid) const {
  for (int i = 0; i < kLootCellCount; ++i)
    if (mLootItems[i] && mLootItems[i]->mSuid == suid) return i;
  return kNoLootCell;
}

void cLootWindow::clearLootCell(int cell) {
  if (!validCell(cell)) return;
  mLootItems[cell].reset();
  showLootCell(cell);
}

void cLootWindow::showLootWindow(bool show) {
  if (!mLootWindow) return;
  mLootWindow->show(show, false);
  if (show) kUIManager.bringToFront(mLootWindow);
}

const cItem* cLootWindow::lootItem(int cell) const {
  return validCell(cell) ? mLootItems[cell].get() : nullptr;
}

// Being static, it goes through kLootWindow. The item is looked up again at the drop, so a cell
// emptied during the drag sends nothing, and a target outside the bag slots is ignored without a
// message.
void cLootWindow::onLootDrag(cWindow* target, intptr_t lootCell, cWindow* source) {
  if (!source || !target || !target->mAcceptsDrop) return;
  if (!kLootWindow.lootItem(static_cast<int>(lootCell))) return;
  const int32_t slot = kInventoryWindow.slotOfCell(target);
  if (slot < SLOT_BAG_FIRST || slot > SLOT_BAG_LAST) return;
  sendWords(DI_CCMD_TAKELOOT, {kLootWindow.mLootSourceId, static_cast<int32_t>(lootCell), slot});
}

void cLootWindow::onLootUse(int cell) {
  const cItem* item = lootItem(cell);
  if (!item) return;
  // Only a stackable item is handed to the choice; for any other the argument is null.
  const int32_t slot = kInventoryWindow.chooseBagCell(item->mStackable ? item : nullptr);
  if (slot == SLOT_NO_ROOM) {
    itemMessage(kChatInformation, L"Çantanızda yer yok!!");
    itemMessage(kChatAlert, L"Çantanızda yer yok!!");
    return;
  }
  sendWords(DI_CCMD_TAKELOOT, {mLootSourceId, cell, slot});
}
