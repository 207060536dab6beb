// The inventory window "Eşyalar" from its table: thirteen worn cells, twenty-four bag cells with their
// cooldown labels, the money lines and the split dialog; how a cell shows an item or nothing.
#include <array>
#include <cstdint>
#include <cwchar>
#include <utility>

#include "gamewindows/character/help_window.h"
#include "gamewindows/items/bank_window.h"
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

using M = cItemManager;
using enum eRowKind;
using namespace item_window;

// The worn cells' rectangles by slot. Cells 2 and 7, and 8 and 9, share a 2-pixel strip, which the later
// cell wins (the hit test tries the last child first).
constexpr cRowRect wornCellRect(int slot) {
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

constexpr bool shownCell(int slot) { return slot != 0 && slot != 1 && slot != 6; }

void onHelp(cWindow*, intptr_t) { kHelpWindow.openBook("Inventory"); }
void onClose(cWindow*, intptr_t) { kItemManager.hideInventory(); }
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
static_assert(kBagRows[0].cellCount() == M::kBagCellCount && kBagRows[1].cellCount() == M::kBagCellCount);
static_assert(SLOT_BAG_FIRST + M::kBagCellCount == M::kCellCount);

constexpr auto kRows = joinRows(kHeadRows, kWornRows, kBagRows);
constexpr cWindowTable kTable{"inventory", kRows};

constexpr const wchar_t* kMoneyHover[3] = {
    L"En fazla 999 milyon paranız olabilir.", L"En fazla 999 milyon klan paranız olabilir.",
    L"Oyundayken XQT Dükkan'da yapacağınız Akçe işlemleri buraya yansımaz. Çıkıp girince güncellenir."};

void onBagCellClick(cWindow* cell, intptr_t) {
  cItem* item = kItemManager.cellItem(cell);
  if (!item) return;
  M& m = kItemManager;
  if (kInputManager.shiftHeld() && item->mStackable && item->mCount >= 2) {
    if (!m.noModalWindowOpen()) {
      itemMessage(kChatAlert, L"Ticaret esnasında bunu yapamazsınız.");
      itemMessage(kChatInformation, L"Ticaret esnasında bunu yapamazsınız.");
      return;
    }
    if (cWindow* dim = kUIManager.mDimWindow) {
      dim->show(true, false);
      kUIManager.bringToFront(dim);
    }
    m.mSplitDialog->show(true, false);
    kUIManager.bringToFront(m.mSplitDialog);
    wchar_t question[128];
    std::swprintf(question, 128, L"%d nesneden kaç tanesini   ayırmak istersiniz?", item->mCount);
    m.mSplitQuestion->clear();
    m.mSplitQuestion->addText(kWhite, true, question);
    m.mSplitInput->setText(L"");
    m.mSplitSuid = item->mSuid;
  } else if (kInputManager.controlHeld()) {
    m.sendItemLink(item->mUid, item->mPrefix1, item->mPrefix2, item->mProduct);
  }
}

void onCellRightClick(cWindow* cell, intptr_t slot) {
  if (slot < SLOT_BAG_FIRST || slot > SLOT_BAG_LAST) return;
  if (cItem* item = kItemManager.cellItem(cell)) kItemManager.useItem(cell, item);
}

void onSplitKey(int character, const char* text) { kItemManager.splitStack(character, text); }

}  // namespace

const cWindowTable& cItemManager::windowTable() { return kTable; }

void cItemManager::createInventoryWindow() {
  buildWindows(kTable, *this);
  for (cWindow* cell : mCells)
    if (cell) clearCell(cell);
  for (int i = 0; i < 3; ++i)
    if (mMoneyLabels[i]) mMoneyLabels[i]->addTooltipLine(kMoneyHover[i], kWhite, kFontManager.mVerdana10);
  createCharacterSheet();
  updateMoney();
  refreshCharacterSheet();
}

void cItemManager::rebuildWindows() {
  // Built again from scratch; the manager deletes the old windows with their children.
  for (cWindow** window :
       {&mInventoryWindow, &mSplitDialog, &kBankWindow.mBankWindow, &kLootWindow.mLootWindow}) {
    if (*window) kUIManager.removeWindow(*window);
    *window = nullptr;
  }
  createInventoryWindow();
  kBankWindow.createBankWindow();
  kLootWindow.createLootWindow();
  refreshInventory();
}

void cItemManager::refreshInventory() {
  for (cWindow* cell : mCells)
    if (cell) clearCell(cell);
  const cEntity* player = game_view::player();
  if (!player) return;
  for (cItem* item : player->mWornItems)
    if (item && item->mSlot >= 0 && item->mSlot <= SLOT_WORN_LAST && !item->mName.starts_with("*"))
      setCell(mCells[item->mSlot], item);
  for (cItem* item : player->mBagItems)
    if (item && item->mSlot >= SLOT_BAG_FIRST && item->mSlot <= SLOT_BAG_LAST)
      setCell(mCells[item->mSlot], item);
  kBankWindow.refreshBankPage();
}

void cItemManager::setCell(cWindow* cell, cItem* item) {
  if (!cell) return;
  if (!item) return clearCell(cell);
  kItemDatabase.updateRequiredLevel(*item);
  kItemDatabase.choosePotionIcon(*item);
  cell->mColor = canUseItem(item) ? kUsable : kUnusable;
  fillCell(cell, *item, kCountColour);
  cell->mUserData[1] = 1;
  cell->mDragData = item->mSuid;
  cell->mOnDrop = onCellDrop;
  cell->mOnRightClick = onCellRightClick;
  cell->mRightClickData = cell->mUserData[0];
  cell->mDraggable = 1;
  cell->mDragIcon = 1;
  cell->mAcceptsDrop = 1;
}

void cItemManager::clearCell(cWindow* cell) {
  if (cell) emptyCell(cell, true);
}

void cItemManager::fillCell(cWindow* cell, const cItem& item, uint32_t countColour) {
  cell->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
  cell->setTextureSize(1024, 1024);
  setCellIcon(cell, item.mIcon);
  buildTooltip(cell, &item, true, nullptr);
  cell->setFont(kFontManager.mVerdana10);
  cell->mTextColor = countColour;
  cell->setText(item.mCount > 1 ? std::to_wstring(item.mCount) : std::wstring());
}

void cItemManager::showItemInCell(cWindow* cell, const cItem* item, const std::wstring& countText) {
  cell->setFont(kFontManager.mVerdana12);
  cell->mTextColor = 0xFFFF0000;
  cell->setText(countText);
  cell->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
  cell->setTextureSize(1024, 1024);
  setCellIcon(cell, item->mIcon);
  cell->mUserData[1] = 1;
  cell->mDragData = item->mSuid;
  cell->mOnDrop = onCellDrop;
  cell->mOnRightClick = onCellRightClick;
  cell->mRightClickData = cell->mUserData[0];
}

void cItemManager::tintUnusableCells() {
  for (cWindow* cell : mCells)
    if (const cItem* item = cellItem(cell)) cell->mColor = canUseItem(item) ? kUsable : kUnusable;
}

void cItemManager::showInventory() {
  updateMoney();
  if (mInventoryWindow) mInventoryWindow->show(true, false);
}

void cItemManager::hideInventory() {
  if (mInventoryWindow) mInventoryWindow->show(false, false);
}

void cItemManager::toggleInventory() {
  if (!mInventoryWindow) return;
  playUISound(mInventoryWindow->mVisible ? kUIManager.mSoundWindowClose : kUIManager.mSoundWindowOpen);
  if (mInventoryWindow->mVisible)
    hideInventory();
  else
    showInventory();
}
