// The inventory window "Eşyalar" from its table: thirteen worn cells, twenty-four bag cells with their
// cooldown labels, the money lines and the split dialog; how a cell shows an item or nothing; the split
// dialog's question, count and frame step.
#include "gamewindows/items/inventory_window.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <utility>

#include "gamewindows/character/help_window.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/item_window_parts.h"
#include "gamewindows/items/loot_window.h"
#include "gamewindows/items/neighbours.h"
#include "graphics/font_manager.h"
#include "graphics/render_resources.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/input_manager.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/ui_sounds.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

namespace {

using M = cInventoryWindow;
using enum eRowKind;
using namespace item_window;

// This is 28 in decimal, a number splitStack also accepts as its confirming key. Here it serves
// update, which closes the split dialog on the key's release.
constexpr int kReturnKey = 0x1C;

// The worn cells' rectangles by slot. Cells 2 and 7, and 8 and 9, share a 2-pixel strip, which the later
// cell wins (the hit test tries the last child first).
constexpr cRowRect wornCellRect(int slot) {
  // Cell 7 ends at 29 + 32 = 61 while cell 2 starts at 59, and cell 8 ends at 11 + 16 = 27 while
  // cell 9 starts at 25. Moving any of these changes which rows need overlapsEarlier.
  switch (slot) {
    case 2: return {42, 59, 32, 32};
    case 3: return {42, 93, 32, 32};
    case 4: return {8, 61, 32, 32};
    case 5: return {42, 126, 32, 32};
    case 7: return {42, 29, 32, 32};
    case 8: return {11, 95, 16, 16};
    case 9: return {25, 94, 16, 16};
    case 10: return {25, 43, 16, 16};
    case 11: return {76, 44, 32, 32};
    case 12: return {75, 77, 32, 32};
    default: return {0, 0, 16, 16};  // 0, 1 and 6: body pieces without a cell, hidden
  }
}

// Names the same slots that fall to the default rectangle above, so a new worn cell has to be
// changed in both places.
constexpr bool shownCell(int slot) { return slot != 0 && slot != 1 && slot != 6; }

void onHelp(cWindow*, intptr_t) { kHelpWindow.openBook("Inventory"); }
void onClose(cWindow*, intptr_t) { kInventoryWindow.hideInventory(); }
// Declared ahead because the constant rows below store these handlers' addresses.
void onBagCellClick(cWindow* cell, intptr_t);
void onCellRightClick(cWindow* cell, intptr_t slot);
void onSplitKey(int character, const char* text);

constexpr cWindowRow moneyLine(const cKeep* k, cRowRect rect) {
  return {.keep = k, .kind = kTextWindow, .rect = rect, .textColour = kWhite, .maxLines = 1};
}

constexpr auto kHeadRows = std::to_array<cWindowRow>({
    {.keep = keep<&M::mInventoryWindow>,
     .kind = kWindow,
     .depth = 0,
     .rect = {fromEnd(160), 32, 150, 395},
     .visible = false,
     .colour = kWhite,
     .picture = eRowPicture::kSecondSkin,
     .piece = skin::kInventoryFrame,
     .draggable = true},
    {.keep = keep<&M::mTitle>,
     .kind = kTextWindow,
     .rect = {13, 5, 128, 15},
     .textColour = kWhite,
     .maxLines = 1,
     .line = L"Eşyalar"},
    {.keep = keep<&M::mHelpButton>,
     .kind = kWindow,
     .rect = {113, 7, 16, 16},
     .colour = kEmptyCell,
     .onClick = onHelp},
    {.keep = keep<&M::mCloseButton>,
     .kind = kWindow,
     .rect = {129, 7, 16, 16},
     .colour = kEmptyCell,
     .onClick = onClose},
});

// The index arrives as a type whose value is a constant, which lets slot serve as a template
// argument of keep. Hidden slots get a row too, so that the index in mCells equals the item slot.
constexpr auto kWornRows = generateRows<SLOT_BAG_FIRST>([](auto index) {
  constexpr int slot = decltype(index)::value;
  return cWindowRow{.keep = keep<&M::mCells, slot>,
                    .kind = kWindow,
                    .rect = wornCellRect(slot),
                    .visible = shownCell(slot),
                    .colour = kEmptyCell,
                    .textColour = kCountColour,
                    .piece = skin::cPiece{0, 0, 0, 0},
                    .onRightClick = onCellRightClick,
                    .data = slot,
                    .overlapsEarlier = slot == 7 || slot == 9};
});

// The bag's 4 x 6 cells, their cooldown labels over them, the money lines and the split dialog.
constexpr cRowRect kFirstBagCell = {9, 185, 32, 32};
// A pitch of 33 leaves one pixel between 32-pixel cells. The fourth column ends at 9 + 3 * 33 + 32
// = 140 and the sixth row at 185 + 5 * 33 + 32 = 382, both inside the 150 by 395 frame. The labels
// use the same grid, so label i lies on bag cell i.
constexpr auto kBagRows = std::to_array<cWindowRow>({
    {.keep = keep<&M::mCells, SLOT_BAG_FIRST>,
     .kind = kWindow,
     .rect = kFirstBagCell,
     .grid = {4, 6, 33, 33, 1},
     .colour = kEmptyCell,
     .textColour = kCountColour,
     .piece = skin::cPiece{0, 0, 0, 0},
     .onClick = onBagCellClick,
     .onRightClick = onCellRightClick,
     .data = SLOT_BAG_FIRST},
    {.keep = keep<&M::mCooldownLabels>,
     .kind = kLabel,
     .rect = kFirstBagCell,
     .grid = {4, 6, 33, 33},
     .visible = false,
     .colour = 0x99FF0000,
     .textColour = kWhite,
     .piece = skin::kCooldownLabel,
     .textOffset = {5, 5}},
    // The right-hand lines stop at the frame's edge, which cuts them there anyway.
    moneyLine(keep<&M::mMoneyLabels, 0>, {3, 152, 128, 15}),
    moneyLine(keep<&M::mMoneyValues, 0>, {3, 166, 128, 15}),
    moneyLine(keep<&M::mMoneyLabels, 1>, {81, 152, 69, 15}),
    moneyLine(keep<&M::mMoneyValues, 1>, {81, 166, 69, 15}),
    moneyLine(keep<&M::mMoneyLabels, 2>, {81, 120, 69, 15}),
    moneyLine(keep<&M::mMoneyValues, 2>, {81, 134, 69, 15}),
    {.keep = keep<&M::mSplitDialog>,
     .kind = kFrame,
     .depth = 0,
     .rect = {centred(160), centred(80), 160, 80},
     .visible = false,
     .text = L"Ayırma",
     .font = eRowFont::k9},
    {.keep = keep<&M::mSplitQuestion>,
     .kind = kTextWindow,
     .rect = {16, 16, 128, 32},
     .textColour = kWhite,
     .maxLines = 2},
    {.keep = keep<&M::mSplitInput>,
     .kind = kTextInput,
     .rect = {16, 52, 128, 16},
     .onType = onSplitKey,
     .maxLength = 10},
});
// These checks rely on the cell row and the label row being the first two of kBagRows; a row put
// before them must change the indices here.
static_assert(kBagRows[0].cellCount() == M::kBagCellCount && kBagRows[1].cellCount() == M::kBagCellCount);
// mCells holds the worn slots and then the bag without a gap, so an item's slot indexes it
// directly.
static_assert(SLOT_BAG_FIRST + M::kBagCellCount == M::kCellCount);

constexpr auto kRows = joinRows(kHeadRows, kWornRows, kBagRows);
constexpr cWindowTable kTable{"inventory", kRows};

// Parallel to mMoneyLabels: entry i is the hover text of label i.
constexpr const wchar_t* kMoneyHover[3] = {
    L"En fazla 999 milyon paranız olabilir.", L"En fazla 999 milyon klan paranız olabilir.",
    L"Oyundayken XQT Dükkan'da yapacağınız Akçe işlemleri buraya yansımaz. Çıkıp girince güncellenir."};

// A plain click does nothing here; shift asks to split and control sends an item link.
void onBagCellClick(cWindow* cell, intptr_t) {
  cItem* item = kInventoryWindow.cellItem(cell);
  if (!item) return;
  // A stack needs two pieces to be divided. When shift is held over an item that can't be split,
  // the control test below still gets its turn.
  if (kInputManager.shiftHeld() && item->mStackable && item->mCount >= 2) {
    if (!kItemManager.noModalWindowOpen()) {
      itemMessage(kChatAlert, L"Ticaret esnasında bunu yapamazsınız.");
      itemMessage(kChatInformation, L"Ticaret esnasında bunu yapamazsınız.");
      return;
    }
    kInventoryWindow.openSplitDialog(*item);
  } else if (kInputManager.controlHeld()) {
    kItemManager.sendItemLink(item->mUid, item->mPrefix1, item->mPrefix2, item->mProduct);
  }
}

void onCellRightClick(cWindow* cell, intptr_t slot) {
  // Worn cells carry this handler too, and this test makes a right click on them do nothing.
  if (slot < SLOT_BAG_FIRST || slot > SLOT_BAG_LAST) return;
  if (cItem* item = kInventoryWindow.cellItem(cell)) kItemManager.useItem(cell, item);
}

void onSplitKey(int character, const char* text) { kInventoryWindow.splitStack(character, text); }

void hide(cWindow* window) {
  if (window) window->show(false, false);
}

}  // namespace

const cWindowTable& cInventoryWindow::windowTable() { return kTable; }

// Builds the windows and leaves the cells empty. Showing the player's items is left to
// refreshInventory, which rebuildWindows calls once the bank and loot windows exist as well.
void cInventoryWindow::createInventoryWindow() {
  buildWindows(kTable, *this);
  // Puts each cell into the same state that clearCell gives a cell losing its item, with no item
  // recorded as shown.
  for (cWindow* cell : mCells)
    if (cell) clearCell(cell);
  for (int i = 0; i < 3; ++i)
    if (mMoneyLabels[i]) mMoneyLabels[i]->addTooltipLine(kMoneyHover[i], kWhite, kFontManager.mVerdana10);
  createCharacterSheet();
  // The money lines and the character sheet must exist before these two calls write into them.
  kItemManager.updateMoney();
  refreshCharacterSheet();
}

void cInventoryWindow::rebuildWindows() {
  // Built again from scratch; the manager deletes the old windows with their children.
  for (cWindow** window :
       {&mInventoryWindow, &mSplitDialog, &kBankWindow.mBankWindow, &kLootWindow.mLootWindow}) {
    // The split dialog is in this list in its own right because its row has depth 0, so removing
    // the inventory window does not take it along.
    if (*window) kUIManager.removeWindow(*window);
    *window = nullptr;
  }
  // Until this call the members for child windows, mCells among them, still point at deleted
  // windows, so nothing that uses a cell may run between the removal and here.
  createInventoryWindow();
  kBankWindow.createBankWindow();
  kLootWindow.createLootWindow();
  refreshInventory();
}

// Clears every cell first, because the loops below write only the slots that hold an item and
// would leave a moved item visible in its old cell.
void cInventoryWindow::refreshInventory() {
  for (cWindow* cell : mCells)
    if (cell) clearCell(cell);
  const cEntity* player = game_view::player();
  // Without a player the cells stay empty and the bank page is not refreshed.
  if (!player) return;
  // Worn items whose name begins with an asterisk get no cell picture. The slot range is checked
  // before it indexes mCells.
  for (const cItem* item : player->mWornItems)
    if (item && item->mSlot >= 0 && item->mSlot <= SLOT_WORN_LAST && !item->mName.starts_with("*"))
      setCell(mCells[item->mSlot], item);
  for (const cItem* item : player->mBagItems)
    if (item && item->mSlot >= SLOT_BAG_FIRST && item->mSlot <= SLOT_BAG_LAST)
      setCell(mCells[item->mSlot], item);
  kBankWindow.refreshBankPage();
}

// A null item empties the cell, so callers can pass whatever a slot holds. Otherwise the cell is
// drawn, tied to the item by suid and given its handlers and drag flags.
void cInventoryWindow::setCell(cWindow* cell, const cItem* item) {
  if (!cell) return;
  if (!item) return clearCell(cell);
  cell->mColor = kItemManager.canUseItem(item) ? kUsable : kUnusable;
  fillCell(cell, *item, kCountColour);
  recordShown(cell, item->mSuid);
  cell->mOnDrop = cItemManager::onCellDrop;
  cell->mOnRightClick = onCellRightClick;
  // onCellRightClick receives this value as the slot and compares it with the bag's range, so
  // mUserData[0] has to hold the cell's slot.
  cell->mRightClickData = cell->mUserData[0];
  cell->mDraggable = 1;
  cell->mDragIcon = 1;
  cell->mAcceptsDrop = 1;
}

void cInventoryWindow::clearCell(cWindow* cell) {
  if (!cell) return;
  emptyCell(cell, true);
  // An empty optional records that no item is shown, which no suid value could be mistaken for.
  recordShown(cell, std::nullopt);
}

// Sets only what is seen: icon, tooltip and count. The cell's tint, the recorded suid and the
// handlers are left to the caller, as setCell does.
void cInventoryWindow::fillCell(cWindow* cell, const cItem& item, uint32_t countColour) {
  cell->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
  cell->setTextureSize(1024, 1024);
  setCellIcon(cell, item.mIcon);
  kItemManager.buildTooltip(cell, &item, true, nullptr);
  cell->setFont(kFontManager.mVerdana10);
  cell->mTextColor = countColour;
  // A count of 20 is written as "20"; a single item gets an empty text, which also wipes the
  // number of the stack shown before.
  cell->setText(item.mCount > 1 ? std::to_wstring(item.mCount) : std::wstring());
}

// Takes the text from the caller instead of the item's count. Unlike setCell it needs a real cell
// and item, and leaves the tooltip, tint and drag flags as they were.
void cInventoryWindow::showItemInCell(cWindow* cell, const cItem* item, const std::wstring& countText) {
  cell->setFont(kFontManager.mVerdana12);
  cell->mTextColor = 0xFFFF0000;
  cell->setText(countText);
  cell->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
  cell->setTextureSize(1024, 1024);
  setCellIcon(cell, item->mIcon);
  recordShown(cell, item->mSuid);
  cell->mOnDrop = cItemManager::onCellDrop;
  cell->mOnRightClick = onCellRightClick;
  cell->mRightClickData = cell->mUserData[0];
}

// Repeats only setCell's colour choice, for when what the player can use has changed but the items
// have not. Empty cells keep their colour.
void cInventoryWindow::tintUnusableCells() {
  for (cWindow* cell : mCells)
    if (const cItem* item = cellItem(cell))
      cell->mColor = kItemManager.canUseItem(item) ? kUsable : kUnusable;
}

void cInventoryWindow::refreshCell(const cItem& item) {
  // The slot is checked before it indexes mCells; an item lying outside the worn and bag slots is
  // ignored.
  if (item.mSlot < 0 || item.mSlot > SLOT_BAG_LAST) return;
  cWindow* cell = mCells[item.mSlot];
  if (!cell) return;
  cell->mColor = kWhite;
  setCell(cell, &item);
}

void cInventoryWindow::showInventory() {
  // The money lines are brought up to date before the window appears.
  kItemManager.updateMoney();
  if (mInventoryWindow) mInventoryWindow->show(true, false);
}

void cInventoryWindow::hideInventory() {
  if (mInventoryWindow) mInventoryWindow->show(false, false);
}

void cInventoryWindow::toggleInventory() {
  if (!mInventoryWindow) return;
  // The sound is chosen while mVisible still tells the old state.
  playUISound(mInventoryWindow->mVisible ? kUIManager.mSoundWindowClose : kUIManager.mSoundWindowOpen);
  if (mInventoryWindow->mVisible)
    hideInventory();
  else
    showInventory();
}

// ---- the split dialog

void cInventoryWindow::openSplitDialog(const cItem& item) {
  // The dimming window goes to the front first and the dialog after it; the other way round the
  // dim would cover the dialog.
  if (cWindow* dim = kUIManager.mDimWindow) {
    dim->show(true, false);
    kUIManager.bringToFront(dim);
  }
  mSplitDialog->show(true, false);
  kUIManager.bringToFront(mSplitDialog);
  wchar_t question[128];
  std::swprintf(question, 128, L"%d nesneden kaç tanesini   ayırmak istersiniz?", item.mCount);
  mSplitQuestion->clear();
  mSplitQuestion->addText(kWhite, true, question);
  mSplitInput->setText(L"");
  // The suid is kept instead of a pointer because the item may be gone by the time the count is
  // confirmed; splitStack looks it up again.
  mSplitSuid = item.mSuid;
}

// Runs for typed characters and acts only on line feed, carriage return or 28. It sends the
// request without closing the dialog, which update does.
void cInventoryWindow::splitStack(int character, const char* text) {
  if (character != 10 && character != 13 && character != 28) return;
  const cItem* item = findItemBySuid(game_view::player(), mSplitSuid);
  if (!item || !text) return;
  // The count is read as a decimal number; what is not one, or does not fit, splits nothing.
  errno = 0;
  char* end = nullptr;
  const long long pieces = std::strtoll(text, &end, 10);
  // For a stack of 20 the counts 1 to 20 are sent, while 0, -3 and 21 are not. errno is cleared
  // before the call because strtoll leaves it alone on success, and an old ERANGE would refuse a
  // good count.
  if (errno == ERANGE || end == text || pieces <= 0 || pieces > item->mCount) return;
  const int32_t words[] = {item->mSuid, static_cast<int32_t>(pieces)};
  send(DI_CCMD_SPLITITEM, words);
}

void cInventoryWindow::closeSplitDialog() {
  hide(mSplitDialog);
  hide(kUIManager.mDimWindow);
  // Reset here at once, without waiting for the next update to notice that the dialog is hidden.
  mSplitDialogOpen = 0;
  if (mSplitInput) mSplitInput->setText(L"");
}

void cInventoryWindow::update() {
  if (mSplitDialog && mSplitDialog->mVisible) {
    // Set again in every update while the dialog is visible, so typing keeps going to the count
    // field.
    kUIManager.setActiveWindow(mSplitInput);
    mSplitDialogOpen = 1;
    if (kInputManager.wasKeyReleased(kReturnKey)) {
      // Enter closes the dialog even when splitStack refused the count. mSplitDialogOpen stays 1
      // until the next update, so the key that closed the dialog still counts as the dialog's for
      // this one.
      mSplitDialog->show(false, false);
      if (cWindow* dim = kUIManager.mDimWindow) dim->show(false, false);
    }
  } else {
    mSplitDialogOpen = 0;
  }
  // Label i belongs to the cell at SLOT_BAG_FIRST + i. The item is looked up each time, so a label
  // disappears once a potion has left its cell.
  for (int i = 0; i < kBagCellCount; ++i) {
    cWindow* label = mCooldownLabels[i];
    if (!label) continue;
    const cItem* item = cellItem(mCells[SLOT_BAG_FIRST + i]);
    if (item && kItemDatabase.isType(*item, OBJECT_POTION))
      kItemManager.showPotionCooldown(label);
    else if (label->mVisible)
      label->show(false, false);
  }
}
