// Items linked in chat lines: the names a link shows with and the tooltip its popup shows, both from the
// item database.
#pragma once

#include <string>

#include "gamewindows/chat/chat_records.h"

class cTextWindow;

struct cLinkedItemNames {
  std::string mPrefix1;  // empty: none
  std::string mPrefix2;
  std::string mProduct;
  std::string mName;
};

// The names of the linked class, its prefixes and its product; false when the class is not known.
bool lookUpLinkedItem(const cItemLink& link, cLinkedItemNames& names);

// "[first prefix second prefix product name]", each name present followed by a space.
std::string linkedItemText(const cLinkedItemNames& names);

// The item tooltip of the linked class, with the link's prefixes and product, written into the pane; false
// when the class is not known (the popup then stays closed).
bool writeLinkedItemTooltip(const cItemLink& link, cTextWindow* pane);
