// Where the character windows reach the windows beside them: the chat's message lines and input field, and
// the item windows (the worn weapon and armour, potions and their tooltips and cooldown).
#pragma once

#include <cstdint>
#include <string>

class cEntity;
class cWindow;

// The chat's information line (channel 8) or alert line (channel 9): cChat::addMessage.
void addChatMessage(const std::wstring& text, int channel);
// The chat's input line has the keyboard.
bool chatInputActive();

// What the character sheet reads of the worn weapon (getWornWeapon of the item containers, slot 11).
struct cWornWeapon {
  float mDamageLow = 0.0f;
  float mDamageHigh = 0.0f;
  float mAttackSpeed = 0.0f;  // ms per attack
  float mAttackRange = 0.0f;
  float mCriticalChance = 0.0f;
  float mCriticalMultiplier = 0.0f;
  float mDurability = 0.0f;
};
// False when the entity wears no weapon.
bool findWornWeapon(const cEntity& entity, cWornWeapon& weapon);
// The damage reduction of the entity's worn items that are not worn out (cItem::mDmgReduction where
// cItem::mDurability > 0), summed.
float wornArmourTotal(const cEntity& entity);

// A potion as the quickbar keeps it.
struct cPotionKey {
  uint32_t mObjectType = 0;
  int32_t mClassUid = 0;
  int32_t mPrefix1 = 0;
  int32_t mPrefix2 = 0;
};
// Uses the first potion of that kind in the player's bag cells 13-36 (cItemManager::useItem); false when
// there is none.
bool useFirstPotion(const cPotionKey& potion);
// The window's hover lines become the item tooltip of the potion template (class 14001) with the two
// prefixes (cItemManager::buildTooltip).
void describePotion(cWindow* window, int32_t prefix1, int32_t prefix2);
// The shared potion cooldown on an overlay, as the bag cells show it (cItemManager::showPotionCooldown).
void showPotionCooldown(cWindow* overlay);
// The item windows' split dialog is open (cInventoryWindow::mSplitDialogOpen).
bool splitDialogOpen();
// The world entry's build of the item windows, which builds the character sheet with the inventory
// (cInventoryWindow::rebuildWindows).
void rebuildItemWindows();
