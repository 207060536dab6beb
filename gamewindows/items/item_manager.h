// The item windows' shared part: tooltips and money lines and what the player does with an item cell; it
// also dresses characters in their worn items. The records are the item database's (item_database.h), the
// player's items its containers' (item_containers.h); the inventory, shop, trade, bank, loot and crafting
// windows are classes of their own (inventory_window.h, shop_window.h, trade_window.h, bank_window.h,
// loot_window.h, crafting_window.h). One global object, kItemManager. Main thread only.
//
// Windows, callbacks and open questions carry a slot or a suid and look the item up when they run: a cell
// window keeps its slot in mUserData[0], and the window class that fills it keeps what it shows (the item's
// suid), which is also the filled cell's drag payload.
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
