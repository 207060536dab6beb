// The item windows' shared part: tooltips and money lines, what the player does with an item cell, and the
// shop and trade windows; it also dresses characters in their worn items. The records are the item
// database's (item_database.h), the player's items its containers' (item_containers.h); the inventory, bank,
// loot and crafting windows are classes of their own (inventory_window.h, bank_window.h, loot_window.h,
// crafting_window.h). One global object, kItemManager. Main thread only.
//
// Windows, callbacks and open questions carry a slot or a suid and look the item up when they run: a cell
// window keeps its slot in mUserData[0], and while it shows an item, 1 in mUserData[1] and the item's suid
// in mDragData.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamewindows/items/item.h"
#include "gamewindows/items/item_records.h"

class cEntity;
class cModel;
class cTextWindow;
class cWindow;
struct cWindowTable;

// One tooltip line: its text, colour and whether it is in the bold face (else the 10-point one).
struct cTooltipText {
  std::wstring mText;
  uint32_t mColour = 0;
  bool mBold = false;
  bool operator==(const cTooltipText&) const = default;
};

// The potion cooldown all potions share.
struct cPotionCooldown {
  uint32_t mTotal = 0;
  uint32_t mRemaining = 0;
  uint32_t mLast = 0;
};

class cItemManager {
 public:
  static constexpr uint32_t kItemLinkIntervalMs = 2000;
  static constexpr int32_t kWeaponEffectId = 99999;

  cItemManager();
  ~cItemManager();
  cItemManager(const cItemManager&) = delete;
  cItemManager& operator=(const cItemManager&) = delete;

  // ---- tooltips and money (item_tooltips.cpp)

  // The item's lines appended to the text window, or to the window's tooltip lines without one; a null
  // item only clears (when clear is set).
  void buildTooltip(cWindow* window, const cItem* item, bool clear, cTextWindow* textWindow);
  // The lines of an item's tooltip, in order, as the player sees them.
  std::vector<cTooltipText> tooltipLines(const cItem& item) const;
  void updateMoney();
  void refreshMoneyAndCharacter();
  // The same, once after the tasks queued so far when called from one (the player sees the lines only after
  // the tasks have run), else at once.
  void refreshMoneyAndCharacterAfterTasks();

  // ---- actions (item_actions.cpp)

  // False while the trade, the shop or the message dialog is shown.
  bool noModalWindowOpen() const;
  bool canUseItem(const cItem* item) const;
  void useItem(cWindow* cell, cItem* item);
  void startPotionCooldown(uint32_t ms);
  // Every frame: the shared potion cooldown counts down.
  void update();
  void showPotionCooldown(cWindow* window) const;
  void sendItemLink(int32_t classUid, int32_t prefix1, int32_t prefix2, int32_t product);
  void showExpectedMove(const cItem* source, const cItem* target, cWindow* sourceCell, cWindow* targetCell);
  static void onCellDrop(cWindow* target, intptr_t dragData, cWindow* source);

  // ---- the NPC shop (shop_window.cpp)

  static constexpr int kShopTabCount = 3;
  static constexpr int kShopTabCells = 60;
  static const cWindowTable& shopWindowTable();
  // Built on the first call, emptied on later ones; filled from the NPC's bag container and shown.
  void createShopWindow(const cEntity* npc);
  void onShopTab(int tab);
  // The tab of a stock item: weapons 0, armour and clothing 1, everything else 2.
  static int shopTabOf(const cItem& item);
  // The stock record a shop cell shows, or null.
  const cItem* stockItem(const cWindow* cell) const;
  // A stock cell dropped on the target cell: the buy checks, then 'bufi' (an Akçe price asks first).
  void onShopItemDrop(cWindow* target, cWindow* source);
  void onBuyConfirmed(int32_t classUid);
  // An inventory cell dropped on the shop: the sell checks, then the question whose OK sends 'spll'.
  void sellToShop(cWindow* source, cItem* item);
  void onSellConfirmed(int32_t suid);
  // The close buttons of the shop and of the trade: 'trqF' to the partner.
  void cancelTrade();

  // ---- the player trade (trade_window.cpp)

  static constexpr int kTradeCells = 6;
  static constexpr int32_t kMaxOfferedMoney = 200000000;
  static const cWindowTable& tradeWindowTable();
  // Built on the first call, reset on later ones; the offered amounts 0, the names and money lines written.
  void createTradeWindow(const cEntity* partner);
  // An inventory cell dropped on one of my trade cells: the offer checks, then 'tdmv' mode 2.
  void offerToTrade(cWindow* target, cWindow* source, cItem* item);
  // One of my offered items dropped: mode 1 to a bag cell, mode 3 to another trade cell.
  void onTradeCellDrop(cWindow* target, cWindow* source);
  void showInTradeCell(int mode, const cItem* item, cWindow* source, cWindow* target);
  void onMoneyUp();
  void onMoneyDown();
  // Locks my cells and sends 'treq' with the integrity value over the partner's offer as it is shown.
  void onTradeAccept();
  // The step of the money buttons by the modifier held first of Ctrl, Alt and Shift.
  static int32_t moneyStep(bool up, bool control, bool alt, bool shift);
  // The trade cell (0-5) of one of my or the partner's cells, or -1.
  int tradeCellOf(const cWindow* cell) const;
  // My item a trade cell shows (from the player's trade container), or null.
  cItem* tradeCellItem(const cWindow* cell) const;
  // The trade state commands' parts: accept pictures back (and my cells unlocked), the partner's
  // acceptance, the partner's offer shown from its records, the money lines, every offered item back.
  void resetTradeAcceptance();
  void showPartnerAccepted();
  void showPartnerOffer(const std::vector<cItemRecord>& records);
  void clearPartnerOffer();
  void setOfferedMoney(int side, int32_t money);
  void returnOfferedItems();
  // My trade cell (0-5) shows my offered item as the server confirmed it, or nothing (null).
  void setTradeCell(int cell, cItem* item);
  // The bag cell of an item given over in a completed trade: emptied, with no drop or right-click of its own.
  void emptyGivenOverCell(int32_t slot);
  void hideTradeWindows();

  // ---- equipment (equipment.cpp)

  void applyDefaultBody(cEntity* entity);
  void applyBodyModel(cEntity* entity);
  void applyEquipment(cEntity* entity);
  void cloneItemModel(const cItem* classRecord, cItem* item);
  void applyDiffuseTexture(cEntity* entity);
  void applyWeaponPrefixEffects(cEntity* entity);
  // The scene's dressing of a character whose dress is pending: body model, equipment, weapon effects and
  // its class's texture.
  void dressCharacter(cEntity* entity);
  // The model of the entity's worn weapon that hangs in the scene (the copy on its hand), or null.
  cModel* getWornWeaponModel(const cEntity* entity) const;

  // ---- the actions' state

  cPotionCooldown mPotionCooldown;
  // The last item link sent, and whether one was.
  uint32_t mLastItemLink = 0;
  bool mItemLinkSent = false;

  // ---- the shop and trade windows' state

  // The windows of the shop and trade (built by their own windows); null while they are not.
  cWindow* mShopWindow = nullptr;
  cWindow* mTradeWindow = nullptr;
  // The shop: its close button, tab strip and tab buttons, and the stock cells of tab t at t x 60 + p (a
  // filled cell keeps 1 in mUserData[1] and the stock class uid in mDragData).
  cWindow* mShopCloseButton = nullptr;
  cWindow* mShopTabStrip = nullptr;
  cWindow* mShopTabs[kShopTabCount] = {};
  cWindow* mShopCells[kShopTabCount * kShopTabCells] = {};
  int mShopTab = 0;
  // The trade: my cells 0-5 show my offered items (by suid, as the inventory's cells do), the partner's
  // cells the partner's offer; the offered amounts, mine first.
  cWindow* mTradeCloseButton = nullptr;
  cWindow* mTradeAcceptButton = nullptr;
  cWindow* mTradeAccepted = nullptr;
  cWindow* mPartnerNotYet = nullptr;
  cWindow* mPartnerAccepted = nullptr;
  cTextWindow* mTradeNames[2] = {};
  cTextWindow* mTradeMoney[2] = {};
  cWindow* mMoneyUpButton = nullptr;
  cWindow* mMoneyDownButton = nullptr;
  cWindow* mMyTradeCells[kTradeCells] = {};
  cWindow* mPartnerTradeCells[kTradeCells] = {};
  int32_t mOfferedMoney[2] = {};
  // The partner's offer: instances of their own (a class record is never written over), shown in the
  // partner's cells by the record's cell.
  std::vector<std::unique_ptr<cItem>> mPartnerOffer;
  int32_t mPartnerCellUids[kTradeCells] = {};

  // A drop of an item cell on a quickbar slot: the quickbar puts its own here; true when it took the drop.
  bool (*mQuickbarDrop)(cWindow* target, int32_t suid) = nullptr;

 private:
  void appendTooltip(std::vector<cTooltipText>& lines, const cItem& item, int depth) const;
  void dropOnInventory(cWindow* target, cWindow* source, cItem* item);
  void dropOutside(cItem* item);
  void dressDefaultPieces(cEntity* entity, const bool (&filled)[6]);
  void rebuildBody(cEntity* entity);
};

extern cItemManager kItemManager;

// The display name of an attribute id in the tooltips (Windows-1254).
const char* getAttributeName(int id);
// A money amount with a '.' before every group of three digits that has a digit in front of it.
std::wstring formatThousands(int64_t value);
std::string formatThousandsNarrow(int64_t value);
