// The inventory window "Eşyalar": thirteen worn cells and twenty-four bag cells over the player's worn and
// bag containers, the bag cells' cooldown labels, the money lines and the split dialog. It shows what the
// containers hold and turns its clicks into commands. One global object, kInventoryWindow. Main thread only.
//
// A cell window keeps its slot in mUserData[0]; what it shows is this class's record, the item's suid by
// cell (a bank cell's in the bank window's), looked up in the containers by that suid. A filled cell's drag
// payload is the suid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class cItem;
class cTextInputWindow;
class cTextWindow;
class cWindow;
struct cWindowTable;

class cInventoryWindow {
 public:
  static constexpr int kCellCount = 37;  // slots 0-36: worn and bag
  static constexpr int kBagCellCount = 24;

  static const cWindowTable& windowTable();
  void createInventoryWindow();
  // The inventory, bank and loot windows built again from scratch, then filled.
  void rebuildWindows();
  void refreshInventory();
  void showInventory();
  void hideInventory();
  void toggleInventory();

  // ---- what a cell shows (the item is read, never changed)

  void setCell(cWindow* cell, const cItem* item);
  void clearCell(cWindow* cell);
  // The item's icon on the interface atlas, its tooltip and its count (when above one) in countColour.
  void fillCell(cWindow* cell, const cItem& item, uint32_t countColour);
  // An item shown in a cell as an expected move shows it: its icon with a count text in red, the cell's
  // tooltip as it was.
  void showItemInCell(cWindow* cell, const cItem* item, const std::wstring& countText);
  void tintUnusableCells();
  // A worn or bag item shown again in its cell, its tint set afresh by its usability; others are left.
  void refreshCell(const cItem& item);
  // An instance just added to its owner's containers shown: the player's worn (unless its name starts with
  // '*') and bag items in their inventory cells; the money and character lines refreshed after the tasks.
  // Null shows nothing.
  void showAddedItem(const cItem* item);

  // ---- lookups through what the cells show

  // By what the bag cells show, so a cell an expected move fills counts as taken: the first cell showing a
  // stack of the class and prefixes (when given), else the first empty one, else SLOT_NO_ROOM.
  int32_t chooseBagCell(const cItem* stackable) const;
  // The first bag cell that shows nothing, or -1.
  int32_t firstEmptyBagSlot() const;
  // The player's item an inventory, bank or my trade cell shows, or null.
  cItem* cellItem(const cWindow* cell) const;
  // Whether an inventory or bank cell shows an item, an expected move's included (its item may be no
  // instance of the player's).
  bool showsItem(const cWindow* cell) const;
  // The inventory or bank slot of an item cell, or -1.
  int32_t slotOfCell(const cWindow* cell) const;

  // ---- the split dialog and the frame

  // The dialog asks how many of the bag item's stack to split off (the item is remembered by its suid).
  void openSplitDialog(const cItem& item);
  // The split dialog's key callback: on Enter, a valid count of the remembered stack is split off.
  void splitStack(int character, const char* text);
  // The dialog and the screen dimmer hidden, the input emptied.
  void closeSplitDialog();
  // Every frame: the split dialog keeps the keyboard while it is up, and the bag cells' cooldown labels
  // follow the potion cooldown.
  void update();

  cWindow* mInventoryWindow = nullptr;
  cTextWindow* mTitle = nullptr;
  cWindow* mHelpButton = nullptr;
  cWindow* mCloseButton = nullptr;
  cWindow* mCells[kCellCount] = {};
  cWindow* mCooldownLabels[kBagCellCount] = {};
  // Money: the labels and values of "Para:", "Klan Parası:" and "Akçe:".
  cTextWindow* mMoneyLabels[3] = {};
  cTextWindow* mMoneyValues[3] = {};
  cWindow* mSplitDialog = nullptr;
  cTextWindow* mSplitQuestion = nullptr;
  cTextInputWindow* mSplitInput = nullptr;
  // The stack the split dialog works on (0 none).
  int32_t mSplitSuid = 0;
  uint8_t mSplitDialogOpen = 0;

 private:
  // The suid an inventory or bank cell shows, or none (also for a cell of neither).
  std::optional<int32_t> shownSuid(const cWindow* cell) const;
  // What the cell shows from now on, in this window's record or the bank's, and its drag payload.
  void recordShown(cWindow* cell, std::optional<int32_t> suid);
  // The cell's slot 0-36 in this window, or -1.
  int32_t ownSlotOf(const cWindow* cell) const;

  // What each of mCells shows: the item's suid, or none.
  std::optional<int32_t> mShownSuids[kCellCount];
};

extern cInventoryWindow kInventoryWindow;
