// The loot window: nine cells over the last loot list the server sent. The loot keeps its own instances, one
// per cell, made when the list arrives; the cells only draw them. The player takes an item by dragging it
// into the bag or by a right click. One global object, kLootWindow. Main thread only.
//
// A cell keeps its number in mUserData[0]; what it shows is the loot's item of that number, and a filled
// cell's drag payload is the number again.
#pragma once

#include <cstdint>
#include <memory>

#include "gamewindows/items/item.h"
#include "gamewindows/items/item_records.h"

class cWindow;
struct cWindowTable;

class cLootWindow {
 public:
  static constexpr int kLootCellCount = 9;
  static constexpr int kNoLootCell = 9;

  static const cWindowTable& lootWindowTable();
  // Built with every cell empty (the loot held so far goes).
  void createLootWindow();
  // The source's list replaces the loot: an instance per record of a known class, its required level and
  // icon chosen as it is made, and every cell drawn again.
  void fillLootWindow(int32_t sourceId, const cItemListRecord (&records)[kLootCellCount]);
  // The cell holding the suid, or kNoLootCell.
  int findLootCell(int32_t suid) const;
  // The cell's item goes (taken or removed) and the cell shows nothing.
  void clearLootCell(int cell);
  void showLootWindow(bool show);
  // The item of a cell, or null.
  const cItem* lootItem(int cell) const;
  // A right click on a cell: the take asked for into the bag cell the item would go to.
  void onLootUse(int cell);

  cWindow* mLootWindow = nullptr;
  cWindow* mLootCloseButton = nullptr;
  cWindow* mLootCells[kLootCellCount] = {};
  // The loot itself, by cell; owned here, never by a cell.
  std::unique_ptr<cItem> mLootItems[kLootCellCount];
  int32_t mLootSourceId = 0;

 private:
  // The cell drawn from its item as it is, or empty; the item is only read.
  void showLootCell(int cell);
  static void onLootDrag(cWindow* target, intptr_t lootCell, cWindow* source);
};

extern cLootWindow kLootWindow;
