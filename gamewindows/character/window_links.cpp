/*
 * Thin links from the character windows to the chat, the worn items and the potions in the bag.
 * They keep no state: each call reads or drives the shared chat, inventory, item manager or item
 * database objects, or the entity it is given. A potion is identified by its type, class and both
 * prefixes, and is used through the bag cell it lies in.
 */
#include "gamewindows/character/window_links.h"

#include "core/text.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/ui_manager.h"
#include "ui/windows/text_input_window.h"

namespace {

constexpr int32_t kFirstBagSlot = 13;
constexpr int32_t kLastBagSlot = 36;

}  // namespace

void addChatMessage(const std::wstring& text, int channel) { kChat.addMessage(toNarrow(text), channel); }

// Without the first test a missing input line would equal a null active window and count as
// active.
bool chatInputActive() { return kChat.mInput && kUIManager.mActiveWindow == kChat.mInput; }

bool findWornWeapon(const cEntity& entity, cWornWeapon& weapon) {
  const cItem* worn = getWornWeapon(&entity);
  if (!worn) return false;
  // The values follow the field order of cWornWeapon, so a field moved there must move here too.
  weapon = {worn->mDamageLow,      worn->mDamageHigh,         worn->mAttackSpeed, worn->mAttackRange,
            worn->mCriticalChance, worn->mCriticalMultiplier, worn->mDurability};
  return true;
}

float wornArmourTotal(const cEntity& entity) {
  float total = 0.0f;
  for (const cItem* item : entity.mWornItems)
    if (item && item->mDurability > 0.0f) total += item->mDmgReduction;
  return total;
}

bool useFirstPotion(const cPotionKey& potion) {
  const cEntity* player = game_view::player();
  if (!player) return false;
  // The first bag cell that holds one, not the first to arrive in the bag.
  cItem* first = nullptr;
  for (cItem* item : player->mBagItems) {
    if (!item || item->mSlot < kFirstBagSlot || item->mSlot > kLastBagSlot) continue;
    if (item->mObjectType != potion.mObjectType || item->mUid != potion.mClassUid ||
        item->mPrefix1 != potion.mPrefix1 || item->mPrefix2 != potion.mPrefix2)
      continue;
    // With matching potions listed in slots 20, 15 and 30, slot 15 is used.
    if (!first || item->mSlot < first->mSlot) first = item;
  }
  if (!first) return false;
  // The slot filter above keeps this index within 13-36.
  kItemManager.useItem(kInventoryWindow.mCells[first->mSlot], first);
  return true;
}

// Written from a copy, so the shared template keeps its own prefixes.
void describePotion(cWindow* window, int32_t prefix1, int32_t prefix2) {
  if (!window) return;
  const cItem* potionTemplate = kItemDatabase.findClass(kPotionTemplateUid);
  if (!potionTemplate) {
    // Old lines would otherwise stay on the window and describe another potion.
    window->mTooltipLines.clear();
    return;
  }
  cItem shown;
  shown.copyFrom(*potionTemplate);
  shown.mPrefix1 = prefix1;
  shown.mPrefix2 = prefix2;
  // The copy brings the template's product and object type along, so both are set anew before the
  // tooltip is built.
  shown.mProduct = 0;
  shown.mObjectType = kItemDatabase.objectTypeHash(OBJECT_POTION);
  kItemManager.buildTooltip(window, &shown, true, nullptr);
}

void showPotionCooldown(cWindow* overlay) { kItemManager.showPotionCooldown(overlay); }

bool splitDialogOpen() { return kInventoryWindow.mSplitDialogOpen != 0; }

void rebuildItemWindows() { kInventoryWindow.rebuildWindows(); }
