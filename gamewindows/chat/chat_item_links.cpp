// Items linked in chat lines, against the item database.
#include "gamewindows/chat/chat_item_links.h"

std::string linkedItemText(const cLinkedItemNames& names) {
  std::string text = "[";
  for (const std::string* part : {&names.mPrefix1, &names.mPrefix2, &names.mProduct})
    if (!part->empty()) text += *part + " ";
  return text + names.mName + "]";
}

// The item database (cItemManager::findClass and findPrefix, and the tooltip builder
// cItemManager::buildTooltip) comes with the item windows, which are not in this tree yet; these two
// functions are where the chat meets it. lookUpLinkedItem: the class's name, the two prefixes' names and, for
// a product id the database knows, the product class's name. writeLinkedItemTooltip: the class record with
// the link's two prefix ids and product id written in for the time of the tooltip (a "recipeprototype"
// taken as a "recipe", the required level updated before and after), its tooltip built into the pane, the
// record restored. Until they connect no linked class is known: links show as their raw text and their
// popup stays closed.
bool lookUpLinkedItem(const cItemLink&, cLinkedItemNames&) { return false; }

bool writeLinkedItemTooltip(const cItemLink&, cTextWindow*) { return false; }
