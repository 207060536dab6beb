// Items linked in chat lines, against the item database.
#include "gamewindows/chat/chat_item_links.h"

#include "gamewindows/items/item.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"

std::string linkedItemText(const cLinkedItemNames& names) {
  std::string text = "[";
  for (const std::string* part : {&names.mPrefix1, &names.mPrefix2, &names.mProduct})
    if (!part->empty()) text += *part + " ";
  return text + names.mName + "]";
}

namespace {

std::string prefixName(int32_t id) {
  const cItemPrefix* prefix = id ? kItemDatabase.findPrefix(id) : nullptr;
  return prefix ? prefix->mName : std::string();
}

}  // namespace

bool lookUpLinkedItem(const cItemLink& link, cLinkedItemNames& names) {
  const cItem* linked = kItemDatabase.findClass(link.classUid);
  if (!linked) return false;
  names.mName = linked->mName;
  names.mPrefix1 = prefixName(link.prefix1);
  names.mPrefix2 = prefixName(link.prefix2);
  const cItem* product = link.product ? kItemDatabase.findClass(link.product) : nullptr;
  names.mProduct = product ? product->mName : std::string();
  return true;
}

// The class's tooltip with the link's prefixes and product: built from a copy, so the class record the
// whole database shares stays as it is. A recipe's prototype shows as the recipe it makes.
bool writeLinkedItemTooltip(const cItemLink& link, cTextWindow* pane) {
  const cItem* linked = kItemDatabase.findClass(link.classUid);
  if (!linked || !pane) return false;
  cItem shown;
  shown.copyFrom(*linked);
  shown.mPrefix1 = link.prefix1;
  shown.mPrefix2 = link.prefix2;
  shown.mProduct = link.product;
  if (kItemDatabase.isType(shown, OBJECT_RECIPE_PROTOTYPE))
    shown.mObjectType = kItemDatabase.objectTypeHash(OBJECT_RECIPE);
  kItemDatabase.updateRequiredLevel(shown);
  kItemManager.buildTooltip(nullptr, &shown, true, pane);
  return true;
}
