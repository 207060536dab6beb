// The NPC shop window: three tabs of 60 stock cells drawn from the NPC's stock (the database's class records
// in its bag), buying by a drag into a bag cell and selling by a drop on the shop. One global object,
// kShopWindow. Main thread only.
//
// What a stock cell shows is this class's record: the stock class uid by cell, also the filled cell's drag
// payload.
#pragma once

#include <cstdint>
#include <optional>

class cEntity;
class cItem;
class cWindow;
struct cWindowTable;

class cShopWindow {
 public:
  static constexpr int kTabCount = 3;
  static constexpr int kTabCells = 60;

  static const cWindowTable& windowTable();
  // Built on the first call, emptied on later ones; filled from the NPC's bag container and shown.
  void createShopWindow(const cEntity* npc);
  void hide();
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

  // The frame (null until built), its close button, tab strip and tab buttons, and the stock cells of tab t
  // at t x 60 + p.
  cWindow* mWindow = nullptr;
  cWindow* mCloseButton = nullptr;
  cWindow* mTabStrip = nullptr;
  cWindow* mTabs[kTabCount] = {};
  cWindow* mCells[kTabCount * kTabCells] = {};
  int mTab = 0;

 private:
  // The stock cell's index t x 60 + p, or -1.
  int indexOf(const cWindow* cell) const;
  void emptyStockCell(int index);

  // What each of mCells shows: the stock class uid, or none.
  std::optional<int32_t> mShownUids[kTabCount * kTabCells];
};

extern cShopWindow kShopWindow;
