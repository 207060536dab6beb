// The item windows: the inventory with its worn and bag cells, the split dialog, tooltips and money lines,
// the bank, loot and crafting windows; it also dresses characters in their worn items. The
// records are the item database's (item_database.h), the player's items its containers' (item_containers.h).
// One global object, kItemManager. Main thread only.
//
// Windows, callbacks and open questions carry a slot or a suid and look the item up when they run: a cell
// window keeps its slot in mUserData[0], and while it shows an item, 1 in mUserData[1] and the item's suid
// in mDragData.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "gamewindows/items/item.h"
#include "gamewindows/items/item_records.h"

class cEntity;
class cModel;
class cTextInputWindow;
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
  static constexpr int kCellCount = 37;  // slots 0-36: worn and bag
  static constexpr int kBagCellCount = 24;
  static constexpr int kBankCellCount = 64;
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

  // ---- the inventory window (inventory_window.cpp)

  static const cWindowTable& windowTable();
  void createInventoryWindow();
  void rebuildWindows();
  void refreshInventory();
  void setCell(cWindow* cell, cItem* item);
  void clearCell(cWindow* cell);
  // The item's icon on the interface atlas, its tooltip and its count (when above one) in countColour.
  void fillCell(cWindow* cell, const cItem& item, uint32_t countColour);
  // An item shown in a cell as an expected move shows it: its icon with a count text in red, the cell's
  // tooltip as it was.
  void showItemInCell(cWindow* cell, const cItem* item, const std::wstring& countText);
  void tintUnusableCells();
  void showInventory();
  void hideInventory();
  void toggleInventory();

  // ---- the player's cells (item_cells.cpp)

  // An instance just added to its owner's containers shown: the player's worn (unless its name starts with
  // '*') and bag items in their inventory cells; the money and character lines refreshed after the tasks.
  // Null shows nothing.
  void showAddedItem(cItem* item);
  // By what the bag cells show, so a cell an expected move fills counts as taken: the first cell showing a
  // stack of the class and prefixes (when given), else the first empty one, else SLOT_NO_ROOM.
  int32_t chooseBagCell(const cItem* stackable) const;
  // The first bag cell that shows nothing, or -1.
  int32_t firstEmptyBagSlot() const;
  bool noModalWindowOpen() const;
  // The item a cell shows, or null.
  cItem* cellItem(const cWindow* cell) const;
  // The inventory or bank slot of an item cell, or -1.
  int32_t slotOfCell(const cWindow* cell) const;

  // ---- actions (item_actions.cpp)

  bool canUseItem(const cItem* item) const;
  void useItem(cWindow* cell, cItem* item);
  void startPotionCooldown(uint32_t ms);
  void update();
  void showPotionCooldown(cWindow* window) const;
  void sendItemLink(int32_t classUid, int32_t prefix1, int32_t prefix2, int32_t product);
  void showExpectedMove(const cItem* source, const cItem* target, cWindow* sourceCell, cWindow* targetCell);
  // The split dialog's key callback: on Enter, a valid count of the remembered stack is split off.
  void splitStack(int character, const char* text);
  static void onCellDrop(cWindow* target, intptr_t dragData, cWindow* source);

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

  // ---- the inventory window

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
  cPotionCooldown mPotionCooldown;
  // The last item link sent, and whether one was.
  uint32_t mLastItemLink = 0;
  bool mItemLinkSent = false;

  // The bank's window (built by the bank's section); null while it is not.
  cWindow* mBankWindow = nullptr;
  boost::signals2::scoped_connection mBankClosesOnWalk;
  int32_t mBankPage = 0;

  // ---- the bank (bank_window.cpp): two pages of 64 cells; a cell keeps its slot (page x 64 + cell + 37)
  // in mUserData[0].

  static constexpr int kBankPageCount = 2;
  static const cWindowTable& bankWindowTable();
  void createBankWindow();
  void refreshBankPage();
  // Shown only while the player has asked a banker (the request is cleared); hidden at any time.
  void showBank(bool show);
  void onBankPrevPage();
  void onBankNextPage();
  void onBankClose();
  // The bank cell of a bank slot while its page is shown, else null.
  cWindow* shownBankCell(int32_t slot) const;
  cWindow* mBankPrevButton = nullptr;
  cWindow* mBankNextButton = nullptr;
  cWindow* mBankCloseButton = nullptr;
  cWindow* mBankCells[kBankCellCount] = {};

  // ---- loot (loot_window.cpp): nine cells, each owning the instance it shows; a cell keeps its number in
  // mUserData[0].

  static constexpr int kLootCellCount = 9;
  static constexpr int kNoLootCell = 9;
  static const cWindowTable& lootWindowTable();
  void createLootWindow();
  void fillLootWindow(int32_t sourceId, const cItemListRecord (&records)[kLootCellCount]);
  int findLootCell(int32_t suid) const;
  void clearLootCell(int cell);
  void showLootWindow(bool show);
  const cItem* lootItem(int cell) const;
  static void onLootDrag(cWindow* target, intptr_t lootCell, cWindow* source);
  void onLootUse(int cell);
  cWindow* mLootWindow = nullptr;
  cWindow* mLootCloseButton = nullptr;
  cWindow* mLootCells[kLootCellCount] = {};
  std::unique_ptr<cItem> mLootItems[kLootCellCount];
  int32_t mLootSourceId = 0;

  // ---- crafting (crafting_window.cpp)

  static const cWindowTable& craftWindowTable();
  // Replaces the six lists (records of another kind are left out), builds the window the first time or
  // writes the list again, and scrolls it to the top.
  void setRecipes(const std::vector<cRecipe>& recipes);
  void createCraftWindow();
  void refreshRecipeList();
  void showRecipeTitle();
  void previewRecipe();
  bool hasMaterials(int32_t prefix1, int32_t prefix2, bool includeProduct, const cItem* productClass) const;
  void onCraft();
  void onForgetRecipe();
  void onForgetConfirmed();
  void onRecipeClick(int index);
  void onPrevKind();
  void onNextKind();
  void toggleCraftWindow();
  // The shown list's recipe at the index, or null.
  const cRecipe* shownRecipe(int index) const;
  std::vector<cRecipe> mRecipeLists[kCraftKindCount];
  int32_t mCurrentRecipeList = 0;  // the kind shown
  int32_t mSelectedRecipe = 0;
  // The recipe the forget question asks about.
  cRecipe mForgetAsked{};
  cWindow* mCraftWindow = nullptr;
  cWindow* mCraftHelpButton = nullptr;
  cWindow* mCraftCloseButton = nullptr;
  cWindow* mCraftPrevKind = nullptr;
  cWindow* mCraftNextKind = nullptr;
  cWindow* mCraftScrollUp = nullptr;
  cWindow* mCraftScrollDown = nullptr;
  cWindow* mForgetButton = nullptr;
  cWindow* mCraftButton = nullptr;
  cTextWindow* mRecipeList = nullptr;
  cTextWindow* mRecipeTitle = nullptr;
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
