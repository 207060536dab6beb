// The NPC shop: a window of three tabs of 60 stock cells filled from the NPC's stock, buying by dragging a
// stock item into a bag cell ('bufi', an Akçe price asks first) and selling by dropping a bag item on the
// shop ('spll' after a question). Every refusal is a message and sends nothing.
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string>

#include "core/math.h"
#include "core/text.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/item_window_parts.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"
#include "graphics/font_manager.h"
#include "graphics/render_resources.h"
#include "net/client_commands.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_flags.h"
#include "scene/game_view.h"
#include "scene/graph/model.h"
#include "ui/window_table.h"

namespace {

using M = cShopWindow;
using namespace item_window;
using enum eRowKind;

// Lists an NPC's stock in three tabs and checks a purchase or sale before asking the server for
// it. createShopWindow sorts the stock into the tabs and notes in mShownUids which class each cell
// shows; a drag finds the class again through that note. A purchase with an Akçe price and every
// sale first put a question, whose callback receives only a uid and looks up the rest when it is
// answered. Money and the player's items are only read here, and the change itself is left to the
// server.
constexpr float kSaleShare = 0.2f;
// The part of mAkcePrice the player must hold: a price of 50 asks for 10.
constexpr float kAkceShare = 0.2f;

// The close button ends the trade with the NPC as the trade window's does.
void onClose(cWindow*, intptr_t) { kTradeWindow.cancelTrade(); }
void onTab(cWindow*, intptr_t tab) { kShopWindow.onShopTab(static_cast<int>(tab)); }
void onStockDrop(cWindow* target, intptr_t, cWindow* source) { kShopWindow.onShopItemDrop(target, source); }
void onBuyOk(cWindow*, int classUid) { kShopWindow.onBuyConfirmed(classUid); }
void onSellOk(cWindow*, int suid) { kShopWindow.onSellConfirmed(suid); }

// The tab number travels as the row's data and comes back as the argument of onShopTab. The button
// starts 8 above the frame's top edge, hence noClip.
constexpr cWindowRow tab(const cKeep* k, float x, int t) {
  return {.keep = k,
          .kind = kWindow,
          .rect = {x, -8, 55, 16},
          .colour = kEmptyCell,
          .onClick = onTab,
          .data = t,
          .noClip = true};
}

// A tab's stock, 6 x 10 cells; the first tab's shows.
constexpr cWindowRow stockCells(const cKeep* k, bool visible) {
  // The three stock grids lie on the same rectangle, so only their visibility keeps the tabs
  // apart; onShopTab must leave just one of them showing.
  return {.keep = k,
          .kind = kWindow,
          .rect = {16, 31, 32, 32},
          .grid = {6, 10, 33, 33.5f},
          .visible = visible,
          .colour = kEmptyCell,
          .textColour = kCountColour,
          .piece = skin::cPiece{0, 0, 0, 0},
          .acceptsDrop = true};
}

// The order of the rows counts, as the check below names a row by its index. The stock rows start
// at cells 0, 60 and 120 of mCells, which is the t x 60 + p numbering the methods rely on.
constexpr cWindowRow kRows[] = {
    {.keep = keep<&M::mWindow>,
     .kind = kWindow,
     .depth = 0,
     .rect = {150, 150, 232, 374},
     .visible = false,
     .colour = kWhite,
     .textColour = 0,
     .picture = eRowPicture::kSecondSkin,
     .piece = skin::kShopFrame,
     .draggable = true},
    {.keep = keep<&M::mCloseButton>,
     .kind = kWindow,
     .rect = {210, 10, 16, 16},
     .colour = kEmptyCell,
     .onClick = onClose},
    // The strip stands above the frame's top edge, so it draws beyond it.
    {.keep = keep<&M::mTabStrip>,
     .kind = kWindow,
     .rect = {2, -12, 200, 20},
     .colour = kWhite,
     .picture = eRowPicture::kSecondSkin,
     .piece = skin::shopTabStrip(0),
     .mouseTransparent = true,
     .noClip = true},
    tab(keep<&M::mTabs, 0>, 7, 0),
    tab(keep<&M::mTabs, 1>, 76, 1),
    tab(keep<&M::mTabs, 2>, 143, 2),
    stockCells(keep<&M::mCells, 0>, true),
    stockCells(keep<&M::mCells, M::kTabCells>, false),
    stockCells(keep<&M::mCells, 2 * M::kTabCells>, false),
};
// Row 6 is the first stock grid, after the frame, the close button, the strip and three tabs; its
// 6 x 10 cells must fill one tab exactly.
static_assert(M::kTabCount == 3 && kRows[6].cellCount() == M::kTabCells);
constexpr cWindowTable kTable{"shop", kRows};

// The money attribute against a price truncated to a whole amount, as the server counts it.
bool canAfford(const cEntity& player, int attribute, float price) {
  // A price of 99.9 counts as 99, so 99 is enough. A price of 0 is met by an attribute of 0, which
  // lets an item without that kind of price pass.
  return player.getAttribute(attribute) >= std::trunc(price);
}

}  // namespace

const cWindowTable& cShopWindow::windowTable() { return kTable; }

// Decided by mSuitableSlot alone. Whatever fits neither test falls into tab 2, so the result can
// index the per-tab counters without a check.
int cShopWindow::shopTabOf(const cItem& item) {
  const int32_t slot = item.mSuitableSlot;
  if (slot == SLOT_MAIN_HAND) return 0;
  if ((slot >= 2 && slot <= 7) || slot == SLOT_OFF_HAND) return 1;
  return 2;
}

// Null for a cell that is not the shop's as well as for an empty one. The class is looked up by
// uid at each call, so the shop holds no pointer to a stock record.
const cItem* cShopWindow::stockItem(const cWindow* cell) const {
  const int index = indexOf(cell);
  if (index < 0 || !mShownUids[index]) return nullptr;
  return kItemDatabase.findClass(*mShownUids[index]);
}

int cShopWindow::indexOf(const cWindow* cell) const {
  if (!cell) return -1;
  for (int i = 0; i < kTabCount * kTabCells; ++i)
    if (mCells[i] == cell) return i;
  return -1;
}

void cShopWindow::emptyStockCell(int index) {
  cWindow* cell = mCells[index];
  // Cleared before the null test, so the note is right even where no cell was built.
  mShownUids[index].reset();
  if (!cell) return;
  emptyCell(cell, true);
  cell->mOnDrop = nullptr;
  cell->mOnRightClick = nullptr;
}

void cShopWindow::createShopWindow(const cEntity* npc) {
  // Built once. A later opening leaves mTab and the cells' visibility alone, so the tab chosen
  // last is still the one showing.
  if (!mWindow) {
    buildWindows(kTable, *this);
    mTab = 0;
  }
  // All cells are emptied first; otherwise a shorter stock would leave goods of the previous NPC
  // behind its own.
  for (int i = 0; i < kTabCount * kTabCells; ++i) emptyStockCell(i);
  int filled[kTabCount] = {};
  if (npc) {
    for (const cItem* stock : npc->mBagItems) {
      if (!stock) continue;
      const int tab = shopTabOf(*stock);
      // A tab takes 60 items; further stock of that kind is passed over while the other tabs go on
      // filling.
      if (filled[tab] >= kTabCells) continue;
      // Each tab fills from its own start: the third weapon gets index 0 x 60 + 2 = 2, the first
      // armour 1 x 60 + 0 = 60.
      const int index = tab * kTabCells + filled[tab]++;
      cWindow* cell = mCells[index];
      if (!cell) continue;
      // This copy lives for one pass of the loop and serves only the drawing; the cell keeps the
      // uid of the stock record, never a pointer to the copy.
      const cItem shown = shownStock(*stock);
      cell->mColor = kItemManager.canUseItem(&shown) ? kUsable : kUnusable;
      mShownUids[index] = stock->mUid;
      cell->mDragData = *mShownUids[index];
      cell->mOnDrop = onStockDrop;
      cell->mOnRightClick = nullptr;
      kInventoryWindow.fillCell(cell, shown, kCountColour);
      cell->mDraggable = 1;
      cell->mDragIcon = 1;
    }
  }
  mWindow->show(true, false);
}

void cShopWindow::hide() {
  if (mWindow) mWindow->show(false, false);
}

void cShopWindow::onShopTab(int tab) {
  if (tab < 0 || tab >= kTabCount || !mTabStrip) return;
  mTab = tab;
  const skin::cPiece strip = skin::shopTabStrip(tab);
  mTabStrip->setTextureRect(strip.x, strip.y, strip.w, strip.h);
  // The division gives the tab a cell belongs to: cell 75 is in tab 1, since 75 / 60 = 1.
  for (int i = 0; i < kTabCount * kTabCells; ++i)
    if (mCells[i]) mCells[i]->show(i / kTabCells == tab, false);
}

// The checks run in order and the first that fails ends the drop with its one message. A missing
// cell, stock item or player ends it silently, before anything is read from them.
void cShopWindow::onShopItemDrop(cWindow* target, cWindow* source) {
  const cItem* stock = stockItem(source);
  const cEntity* player = game_view::player();
  if (!source || !target || !target->mAcceptsDrop || !stock || !player) return;
  const int32_t slot = kInventoryWindow.slotOfCell(target);
  // A drop back on the shop itself gets the same refusal as one on a slot outside the bag.
  if (within(target, mWindow) || slot < SLOT_BAG_FIRST || slot > SLOT_BAG_LAST)
    return logLine(L"Bu eşyayı sadece çanta penceresine taşıyabilirsiniz.");
  if (kInventoryWindow.showsItem(target))
    return logLine(L"Çanta penceresinde eşyayı taşıdığınız yer doludur.");
  if (!canAfford(*player, ATTR_MONEY, stock->mPrice))
    return logLine(L"Bu eşyayı satın almak için yeterli paranız yok.");
  if (!canAfford(*player, ATTR_CLAN_MONEY, stock->mPvpPrice))
    return logLine(L"Bu eşyayı satın almak için yeterli KLAN paranız yok.");
  if (stock->mMinLoncaLevel > 0.0f) {
    if (player->mInfoWord == 0) return logLine(L"Bu eşyayı satın almak için bir loncanız olmalı.");
    // The small addition guards against a level held just below a whole number: 2.9995 becomes
    // 3.0005 and truncates to 3, where it would otherwise count as 2.
    if (static_cast<float>(player->mInfoByte) < std::trunc(stock->mMinLoncaLevel + 0.001f))
      return logLine(L"Bu eşyayı satın almak için lonca seviyeniz yetersiz.");
  }
  if (!canAfford(*player, ATTR_AKCE, stock->mAkcePrice * kAkceShare))
    return logLine(L"Bu eşyayı satın almak için yeterli Akçeniz yok.");
  if (stock->mAkcePrice > 0.0f) {
    // Only the class uid goes with the question, so the bag cell dropped on is forgotten and
    // onBuyConfirmed picks one itself.
    game_view::showMessage(false, onBuyOk, stock->mUid, nullptr, 0,
                           L"Satın almak istediğinizden emin misiniz?");
    return;
  }
  kItemManager.showExpectedMove(stock, nullptr, source, target);
  const int32_t words[] = {slot, stock->mUid, 1};
  send(DI_CCMD_BUYITEM, words);
}

void cShopWindow::onBuyConfirmed(int32_t classUid) {
  // The slot is chosen when the answer comes, because the bag may have changed while the question
  // stood. With no empty slot nothing is sent.
  const int32_t slot = kInventoryWindow.firstEmptyBagSlot();
  if (slot < 0) return;
  const int32_t words[] = {slot, classUid, 1};
  send(DI_CCMD_BUYITEM, words);
}

// Runs through the refusals in order and ends in a question; nothing is sent from here. The slot
// is tested last, so a worn item that also has no price gets the message about the price.
void cShopWindow::sellToShop(cWindow*, cItem* item) {
  const cEntity* player = game_view::player();
  if (!item || !player) return;
  if (countItemsInSlot(player, item->mSlot) > 1)
    return alertAndLog(L"Hücrede birden fazla eşya ile ticaret yapamazsınız!!!");
  // The NPC is the selected target; while none is selected (the trade is ending), nobody buys.
  const cModel* targetModel = game_view::targetModel();
  const cEntity* npc = targetModel ? targetModel->mOwnerEntity : nullptr;
  if (!npc || (npc->mFlags & entity_flag::kBuysNothing))
    return alertAndInform(L"Bu hedef, eşya satın almaz.");
  if (item->mItemFlag & ITEMFLAG_UNSELLABLE) return alertAndInform(L"Bu eşya satılamaz.");
  // One price above zero is enough to go on; a clan price must then also pass canSellForClanMoney,
  // even when there is an ordinary price beside it.
  if (item->mPrice <= 0.0f && item->mPvpPrice <= 0.0f)
    return logLine(L"Bu eşya satılamaz, çöpe atmayı veya başka oyuncuya satmayı deneyin.");
  if (item->mPvpPrice > 0.0f && !item->canSellForClanMoney())
    return logLine(L"Bu eşya klan parasıyla da satılamaz, çöpe atmayı veya başka oyuncuya satmayı deneyin.");
  if (item->mSlot < SLOT_BAG_FIRST || item->mSlot > SLOT_BAG_LAST)
    return logLine(L"Giyilmekte olan nesneler satılamaz; giysiyi önce üzerinizden çıkarın.");
  const std::wstring name = toWide(item->mName);
  // These two uids change only the wording of the question.
  const bool plain = item->mUid == kPlainSaleUids[0] || item->mUid == kPlainSaleUids[1];
  const std::wstring question =
      L"'" + name +
      (plain ? L"' satılacak, emin misiniz?"
             : L"' 5'te biri(Vemra sahiplerine 3'te biri) fiyatına satılacak, emin misiniz?");
  // The question carries the suid and not the pointer, since the item may be gone before the
  // player answers.
  game_view::showMessage(false, onSellOk, item->mSuid, nullptr, 0, question);
}

void cShopWindow::onSellConfirmed(int32_t suid) {
  // The item as it is when the question is answered; gone by then, nothing is sold.
  const cItem* item = findItemBySuid(game_view::player(), suid);
  if (!item) return;
  // The offer is worked out from the item's ordinary price as it is now: a price of 1000 gives
  // 200.
  const float offered = static_cast<float>(roundToInt(item->mPrice * kSaleShare));
  uint8_t body[8];
  writeU32(body, static_cast<uint32_t>(item->mSuid));
  // The amount travels as the bits of a float, so 200 goes out as 0x43480000; a plain conversion
  // to an integer would send other bits.
  writeU32(body + 4, std::bit_cast<uint32_t>(offered));
  sendGameCommand(body, sizeof body, DI_CCMD_SELLITEM);
}
