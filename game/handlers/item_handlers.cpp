// The item handlers that fill the player's containers and the item windows: items added, moved, swapped,
// counted, tinted and removed; the worn items of any entity; loot lists and takes; the bank's opening and the
// player's recipes. Every slot, cell and kind from the server is range-checked; a bad body or index is
// logged and the command dropped.
#include "game/handlers/item_handlers.h"

#include "core/client_state.h"
#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/protocol/body_reader.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/crafting_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/loot_window.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_sounds.h"
#include "ui/windows/window.h"

namespace {

// Applies the server's item commands to the player's items and the windows that show them, and
// dresses entities. A read function fills a plain struct, the handler checks slots and looks the
// item up by suid, and then item, container and cell are brought into line. An item's mSlot, the
// container that holds it and the cell that draws it describe the same place, so a handler that
// changes one has to update the others. Cells refer to items by pointer, so they must let go
// before an item is deleted.
constexpr uint32_t kPlainLog = 0xFF000000;

cItemManager& items() { return kItemManager; }
cInventoryWindow& inventory() { return kInventoryWindow; }
cEntity* player() { return kGame.mPlayer; }
// False while there is no player, even if the id equals the stored own id.
bool isPlayerId(uint32_t id) { return kGame.mPlayer && id == kGame.mOwnServerId; }

// Slots form one number range: worn slots from 0 to SLOT_WORN_LAST, and the bank from
// SLOT_BANK_FIRST to SLOT_BANK_LAST. A slot that is neither worn nor bank but passes this test
// belongs to the bag.
bool isItemSlot(int32_t slot) { return slot >= 0 && slot <= SLOT_BANK_LAST; }
bool isWorn(int32_t slot) { return slot >= 0 && slot <= SLOT_WORN_LAST; }
bool isBank(int32_t slot) { return slot >= SLOT_BANK_FIRST && slot <= SLOT_BANK_LAST; }

// The cell a slot is shown in: the inventory's for 0-36, the bank's while the slot's page is shown.
cWindow* cellOf(int32_t slot) {
  if (slot >= 0 && slot < cInventoryWindow::kCellCount) return inventory().mCells[slot];
  // Null is a normal answer for a bank slot on a page not shown, so callers test it before
  // drawing.
  return isBank(slot) ? kBankWindow.shownBankCell(slot) : nullptr;
}

// True means the item passed between a worn slot and another kind of slot; moves within one kind
// get the drop sound.
void playMoveSound(bool wornAndOther) {
  playUISound(wornAndOther ? kUIManager.mSoundEat2 : kUIManager.mSoundItemDrop);
}

void logMissing(int32_t suid, int32_t from, int32_t to) {
  cThisPlatform::log(kLogWarning, "can not find item with suid %d (while moving from slot %d to %d)", suid,
                     from, to);
}

}  // namespace

// ---- parsing

bool readItemCommand(cBodyReader& in, cItemRecord& out) {
  // Ten fields of 4 bytes, 40 in all. The single reads are not tested, as ok() reports a failure
  // in any of them.
  in.i32(out.suid), in.i32(out.classUid), in.i32(out.slot), in.i32(out.count), in.i32(out.prefix1);
  in.i32(out.prefix2), in.i32(out.product), in.i32(out.useable), in.u32(out.objectType);
  in.f32(out.durability);
  return in.ok();
}

// The order differs from an added item's: 4 unread bytes and the loot cell stand between count and
// prefix1, which makes 12 * 4 = 48 bytes.
bool readLootTaken(cBodyReader& in, cLootTaken& out) {
  cItemRecord& r = out.record;
  in.i32(r.suid), in.i32(r.classUid), in.i32(r.slot), in.i32(r.count), in.skip(4), in.i32(out.lootCell);
  in.i32(r.prefix1), in.i32(r.prefix2), in.i32(r.product), in.i32(r.useable), in.u32(r.objectType);
  in.f32(r.durability);
  return in.ok();
}

bool readLootList(cBodyReader& in, cLootList& out) {
  in.u32(out.sourceId);
  for (cItemListRecord& r : out.records) {
    // Here classUid comes before suid, the reverse of readItemCommand; swapping them would still
    // read without error.
    in.i32(r.classUid), in.i32(r.suid), in.i32(r.count), in.i32(r.prefix1), in.i32(r.prefix2);
    in.i32(r.product), in.i32(r.useable), in.u32(r.objectType), in.f32(r.durability);
  }
  return in.ok();
}

bool readItemMove(cBodyReader& in, cItemMove& out) {
  return in.i32(out.suid) && in.i32(out.from) && in.i32(out.to);
}

bool readItemSwap(cBodyReader& in, cItemSwap& out) {
  return in.i32(out.suidA) && in.i32(out.suidB) && in.i32(out.slot1) && in.i32(out.slot2);
}

// There is no count: records follow until a slot of -1, and a body that ends without it is
// refused. Each record takes 36 bytes with its slot, so two items need 4 + 4 + 2 * 36 + 4 = 84
// bytes.
bool readWornItems(cBodyReader& in, cWornItems& out) {
  if (!in.u32(out.entityId) || !in.skip(4)) return false;
  out.items.clear();
  for (;;) {
    int32_t slot = 0;
    if (!in.i32(slot)) return false;
    if (slot == -1) return true;
    cItemRecord r;
    r.slot = slot;
    // The wire carries no count for worn items, so each stands for one.
    r.count = 1;
    in.i32(r.classUid), in.i32(r.suid), in.i32(r.prefix1), in.i32(r.prefix2), in.i32(r.product);
    in.i32(r.useable), in.u32(r.objectType), in.f32(r.durability);
    // Tested before the push, so a record cut short is not added to the list.
    if (!in.ok()) return false;
    out.items.push_back(r);
  }
}

bool readRecipes(cBodyReader& in, cRecipesMessage& out) {
  uint32_t count = 0;
  if (!in.u32(out.characterId) || !in.u32(count)) return false;
  // Multiplied in 64 bits and tested before the resize, so an oversized count neither wraps nor
  // allocates.
  if (uint64_t{count} * cRecipe::kSize > in.remaining()) return false;
  out.recipes.resize(count);
  for (cRecipe& r : out.recipes) in.i32(r.kind), in.i32(r.prefix1), in.i32(r.prefix2), in.i32(r.product);
  return in.ok();
}

// ---- the handlers

void net_itemadd(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cItemRecord record;
  if (!readItemCommand(in, record)) return logBadBody("net_itemadd", size);
  // The result of the add goes straight to the inventory window, which shows it.
  inventory().showAddedItem(addItemToCharacter(player(), record));
  // The inventory shows its own cells at once; a bank item shows when its page is shown.
  if (isBank(record.slot) && kBankWindow.shownBankCell(record.slot))
    kTaskQueue.runAfterQueued([](const uint8_t*, uint32_t, uint32_t) { kBankWindow.refreshBankPage(); });
}

void net_loottaken(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cLootTaken taken;
  if (!readLootTaken(in, taken)) return logBadBody("net_loottaken", size);
  // Checked before the item is added, so a bad loot cell leaves both the containers and the loot
  // window unchanged.
  if (taken.lootCell < 0 || taken.lootCell >= cLootWindow::kLootCellCount) {
    cThisPlatform::log(kLogWarning, "LOOTTAKEN: loot cell %d out of range (suid %d)", taken.lootCell,
                       taken.record.suid);
    return;
  }
  inventory().showAddedItem(addItemToCharacter(player(), taken.record));
  kLootWindow.clearLootCell(taken.lootCell);
}

void net_lootlist(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cLootList list;
  if (!readLootList(in, list)) return logBadBody("net_lootlist", size);
  kLootWindow.fillLootWindow(static_cast<int32_t>(list.sourceId), list.records);
  kLootWindow.showLootWindow(true);
}

void net_lootremove(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  int32_t suid = 0;
  if (!in.i32(suid)) return logBadBody("net_lootremove", size);
  const int cell = kLootWindow.findLootCell(suid);
  // A suid that is not in the loot window is passed over without a log line.
  if (cell != cLootWindow::kNoLootCell) kLootWindow.clearLootCell(cell);
}

void net_openbank(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  uint32_t id = 0;
  if (!in.u32(id)) return logBadBody("net_openbank", size);
  // An opening addressed to another character's id is ignored.
  if (isPlayerId(id)) kBankWindow.showBank(true);
}

void net_itemremove(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  int32_t suid = 0;
  if (!in.i32(suid)) return logBadBody("net_itemremove", size);
  // Found in the containers, so a bank item on the page not shown goes too.
  // The lines are refreshed once after a run of removes, as after a run of adds.
  cItem* item = findItemBySuid(player(), suid);
  if (!item) return items().refreshMoneyAndCharacterAfterTasks();
  // The cell is cleared only if it shows this very item, so another item drawn there stays.
  if (cWindow* cell = cellOf(item->mSlot); cell && inventory().cellItem(cell) == item)
    inventory().clearCell(cell);
  // The item leaves the containers and the trade before the delete; in the other order they would
  // be handed a pointer to freed memory.
  removeItemEverywhere(player(), item);
  removeFromTrade(player(), item);
  delete item;
  items().refreshMoneyAndCharacterAfterTasks();
}

void net_itemcount(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  int32_t suid = 0, count = 0;
  if (!in.i32(suid) || !in.i32(count)) return logBadBody("net_itemcount", size);
  cItem* item = findItemBySuid(player(), suid);
  if (!item) {
    cThisPlatform::log(kLogWarning, "can not reduce count of item with suid %d (no such item)", suid);
    return;
  }
  // Zero is accepted: the item then stays in its slot with a count of 0, as removal is a command
  // of its own.
  if (count < 0) {
    cThisPlatform::log(kLogWarning, "ITEMCOUNT: count %d of suid %d out of range", count, suid);
    return;
  }
  item->mCount = count;
  // Setting the same item again redraws its cell with the new count.
  if (cWindow* cell = cellOf(item->mSlot)) inventory().setCell(cell, item);
}

void net_itemunusable(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  int32_t suid = 0;
  if (!in.i32(suid)) return logBadBody("net_itemunusable", size);
  cItem* item = findItemBySuid(player(), suid);
  if (!item) {
    cThisPlatform::log(kLogWarning, "can not find 'unusable' item with suid %d", suid);
    return;
  }
  inventory().refreshCell(*item);
}

void net_itemmove(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cItemMove move;
  if (!readItemMove(in, move)) return logBadBody("net_itemmove", size);
  const int32_t f = move.from, t = move.to;
  // Both ends are tested before any cell or item is touched, since cellOf and the containers work
  // from these numbers.
  if (!isItemSlot(f) || !isItemSlot(t)) {
    cThisPlatform::log(kLogWarning, "ITEMMOVE: slot out of range (suid %d, from %d to %d)", move.suid, f, t);
    return;
  }
  // Worn slots and the bank exchange nothing directly, in either direction; the item has to go
  // through the bag.
  if ((isWorn(f) && isBank(t)) || (isBank(f) && isWorn(t))) {
    cThisPlatform::log(kLogWarning, "ITEMMOVE: no move between worn slot and bank (suid %d, from %d to %d)",
                       move.suid, f, t);
    return;
  }
  cItem* x = findItemBySuid(player(), move.suid);
  cEntity* p = player();
  if (!x || !p) return logMissing(move.suid, f, t);
  // A move names the slot the item lies in; from anywhere else it would move another item.
  if (x->mSlot != f) {
    cThisPlatform::log(kLogWarning, "ITEMMOVE: suid %d lies in slot %d, not %d", move.suid, x->mSlot, f);
    return;
  }
  // Source first, then target: if both are the same slot, the item is still drawn at the end.
  if (cWindow* from = cellOf(f)) inventory().clearCell(from);
  if (cWindow* to = cellOf(t)) inventory().setCell(to, x);
  // With worn and bank pairs refused above, this is true just for moves between a worn slot and
  // the bag.
  const bool wornAndOther = (isWorn(f) && t > SLOT_WORN_LAST) || (isWorn(t) && f > SLOT_WORN_LAST);
  // The new slot must be stored before keepInItsContainer, which is given only the entity and the
  // item and so has to learn the place from the item.
  x->mSlot = t;
  keepInItsContainer(p, x);
  // Needed only when the item enters or leaves the bank; for a move within it, the two cells set
  // above are enough.
  if (isBank(f) != isBank(t)) kBankWindow.refreshBankPage();
  items().refreshMoneyAndCharacter();
  playMoveSound(wornAndOther);
  // Looked up after x has its new slot, so with f and t different it can only be another item that
  // still carries slot f. That one is drawn in the cell just emptied.
  if (cItem* left = findItemBySlot(p, f))
    if (cWindow* from = cellOf(f)) inventory().setCell(from, left);
}

void net_itemwear(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cItemSwap swap;
  if (!readItemSwap(in, swap)) return logBadBody("net_itemwear", size);
  const int32_t s1 = swap.slot1, s2 = swap.slot2;
  if (!isItemSlot(s1) || !isItemSlot(s2)) {
    cThisPlatform::log(kLogWarning, "ITEMWEAR: slot out of range (suids %d and %d, slots %d and %d)",
                       swap.suidA, swap.suidB, s1, s2);
    return;
  }
  // Worn items reach the bank only through the bag: a container for such a swap does not exist.
  if ((isWorn(s1) && isBank(s2)) || (isBank(s1) && isWorn(s2))) {
    cThisPlatform::log(kLogWarning, "ITEMWEAR: no swap between worn slot and bank (slots %d and %d)", s1, s2);
    return;
  }
  cEntity* p = player();
  cItem* a = findItemBySuid(player(), swap.suidA);
  cItem* b = findItemBySuid(player(), swap.suidB);
  // A missing player is reported through the same line as a missing first item.
  if (!a || !p) return logMissing(swap.suidA, s1, s2);
  // The slots are given in reverse because the second item travels from s2 to s1.
  if (!b) return logMissing(swap.suidB, s2, s1);
  // Both items must lie where the server says; otherwise the swap would overwrite the slot of an
  // item that is somewhere else.
  if (a->mSlot != s1 || b->mSlot != s2) {
    cThisPlatform::log(kLogWarning, "ITEMWEAR: suids %d and %d lie in slots %d and %d, not %d and %d",
                       swap.suidA, swap.suidB, a->mSlot, b->mSlot, s1, s2);
    return;
  }
  // Each cell takes the other item directly, so no clearing is needed in between.
  if (cWindow* cell = cellOf(s1)) inventory().setCell(cell, b);
  if (cWindow* cell = cellOf(s2)) inventory().setCell(cell, a);
  const bool wornAndOther = isWorn(s1) != isWorn(s2);
  if (!wornAndOther) cThisPlatform::log(kPlainLog, isWorn(s1) ? "item stays worn" : "item stays in the bag");
  // Both slots are exchanged before either item is sorted into its container, so the container
  // step does not see two items claiming one slot.
  b->mSlot = s1;
  a->mSlot = s2;
  keepInItsContainer(p, a);
  keepInItsContainer(p, b);
  // Wider than the test in a move: a swap within the bank refreshes the page as well.
  if (isBank(s1) || isBank(s2)) kBankWindow.refreshBankPage();
  items().refreshMoneyAndCharacter();
  playMoveSound(wornAndOther);
}

void net_wear(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cWornItems worn;
  if (!readWornItems(in, worn)) return logBadBody("net_wear", size);
  cEntity* entity = kSceneManager.findEntity(worn.entityId);
  if (!entity) {
    cThisPlatform::log(kLogWarning, "WEAR: can't find whom to dress %d", worn.entityId);
    return;
  }
  // The body model comes before the equipment, for near and far entities alike.
  items().applyBodyModel(entity);
  // The player's worn cells let go of the old items before those are deleted.
  if (entity == player())
    for (int32_t slot = 0; slot <= SLOT_WORN_LAST; ++slot)
      if (cWindow* cell = inventory().mCells[slot]; cell && inventory().cellItem(cell))
        inventory().clearCell(cell);
  replaceWornItems(entity, worn.items);
  const cEntity* p = player();
  // Only entities other than the player with a type code below 8 can count as far, and only while
  // there is a player to measure from. With a detail distance of 2, the limit is 2 * 170 = 340
  // units.
  const bool far = entity != p && entity->mTypeCode < 8 && p &&
                   entity->distanceTo(p) > gamePrefs().mDetailDistance * 170.0f;
  // Far entities get the default body and no weapon effects, though their worn items were already
  // replaced above.
  if (far) {
    items().applyDefaultBody(entity);
  } else {
    items().applyEquipment(entity);
    items().applyWeaponPrefixEffects(entity);
  }
  // Runs after either branch, so it works on the body chosen there.
  items().applyDiffuseTexture(entity);
}

void net_recipes(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cRecipesMessage message;
  if (!readRecipes(in, message)) return logBadBody("net_recipes", size);
  // Recipes of any other character are dropped without a log line.
  if (!isPlayerId(message.characterId)) return;
  // This loop only logs; the list goes to setRecipes unchanged.
  for (const cRecipe& r : message.recipes)
    if (r.kind < 0 || r.kind >= kCraftKindCount)
      cThisPlatform::log(kLogWarning, "RECIPES: kind %d left out", r.kind);
  kCraftingWindow.setRecipes(message.recipes);
}
