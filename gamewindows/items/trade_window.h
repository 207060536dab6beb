// The player trade window "Alışveriş": my six offer cells drawn from my trade container, the partner's six
// drawn from the partner's offer, the offered money of both sides and the acceptance. One global object,
// kTradeWindow. Main thread only.
//
// What the cells show is this class's record: my cells my offered items by suid, as the inventory's cells do
// (the suid is also a filled cell's drag payload), the partner's cells the partner's offer's instances.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gamewindows/items/item.h"

class cEntity;
class cTextWindow;
class cWindow;
struct cItemRecord;
struct cWindowTable;

class cTradeWindow {
 public:
  static constexpr int kCells = 6;
  static constexpr int32_t kMaxOfferedMoney = 200000000;

  static const cWindowTable& windowTable();
  // Built on the first call, reset on later ones; the offered amounts 0, the names and money lines written.
  void createTradeWindow(const cEntity* partner);
  void hide();
  // The close buttons of the trade and of the shop: 'trqF' to the partner.
  void cancelTrade();
  // An inventory cell dropped on one of my trade cells: the offer checks, then 'tdmv' mode 2.
  void offerToTrade(cWindow* target, cWindow* source, cItem* item);
  // One of my offered items dropped: mode 1 to a bag cell, mode 3 to another trade cell.
  void onTradeCellDrop(cWindow* target, cWindow* source);
  void onMoneyUp();
  void onMoneyDown();
  // Locks my cells and sends 'treq' with the integrity value over the partner's offer as it is shown.
  void onTradeAccept();
  // The step of the money buttons by the modifier held first of Ctrl, Alt and Shift.
  static int32_t moneyStep(bool up, bool control, bool alt, bool shift);
  // My item a trade cell shows (from the player's trade container), or null.
  cItem* tradeCellItem(const cWindow* cell) const;
  // The suid one of my trade cells shows, or none (also for any other cell).
  std::optional<int32_t> shownSuid(const cWindow* cell) const;
  // The partner's offered instance a partner cell (0-5) shows, or null.
  const cItem* partnerCellItem(int cell) const;
  // The trade state commands' parts: accept pictures back (and my cells unlocked), the partner's
  // acceptance, the partner's offer made from its records and shown, the money lines.
  void resetTradeAcceptance();
  void showPartnerAccepted();
  void showPartnerOffer(const std::vector<cItemRecord>& records);
  void clearPartnerOffer();
  void setOfferedMoney(int side, int32_t money);
  // The items taken back out of my offer unlocked in their bag cells, my trade cells emptied.
  void returnOfferedItems(const std::vector<cItem*>& items);
  // My trade cell (0-5) shows my offered item as the server confirmed it, or nothing (null).
  void setTradeCell(int cell, const cItem* item);
  // The bag cell of an item given over in a completed trade: emptied, with no drop or right-click of its own.
  void emptyGivenOverCell(int32_t slot);

  cWindow* mWindow = nullptr;  // null until built
  cWindow* mCloseButton = nullptr;
  cWindow* mAcceptButton = nullptr;
  cWindow* mAccepted = nullptr;
  cWindow* mPartnerNotYet = nullptr;
  cWindow* mPartnerAccepted = nullptr;
  // Mine first, then the partner's.
  cTextWindow* mNames[2] = {};
  cTextWindow* mMoney[2] = {};
  cWindow* mMoneyUpButton = nullptr;
  cWindow* mMoneyDownButton = nullptr;
  cWindow* mMyCells[kCells] = {};
  cWindow* mPartnerCells[kCells] = {};
  int32_t mOfferedMoney[2] = {};
  // The partner's offer: instances of their own (a class record is never written over), shown in the
  // partner's cells by the record's cell, and the class uid each of those cells shows.
  std::vector<std::unique_ptr<cItem>> mPartnerOffer;
  int32_t mPartnerCellUids[kCells] = {};

 private:
  // The trade cell (0-5) of one of my or the partner's cells, or -1.
  int tradeCellOf(const cWindow* cell) const;
  void showInTradeCell(int mode, const cItem* item, cWindow* source, cWindow* target);
  // My trade cell (0-5) shows the suid from now on, with it as the drag payload.
  void showMine(int cell, int32_t suid);
  void emptyMine(int cell, bool acceptsDrops);

  // What my cells show: the offered item's suid, or none.
  std::optional<int32_t> mMyShownSuids[kCells];
  // What the partner's cells show: instances of mPartnerOffer, or null.
  const cItem* mPartnerShown[kCells] = {};
};

extern cTradeWindow kTradeWindow;
