// The item database's readers over arbitrary text: every class and prefix element as the loader reads it
// (numbers, lists, the class tables), the records' rules and tooltips over what came out, and the item wire
// records over the raw bytes.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/xml_parser.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/item_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t count = 0;
  auto root = kXmlParser.parseText("fuzz", reinterpret_cast<const char*>(data), size, count);
  std::vector<std::unique_ptr<cItem>> records;
  for (const char* kind : {"object", "loc", "npc", "monster"}) {
    cXmlIterator iterator;
    for (cXmlNode* node = kXmlParser.findFirst(root->mChildren, kind, iterator); node;
         node = kXmlParser.findNext(iterator, kind))
      records.push_back(kItemDatabase.parseItemClass(*node));
  }
  cXmlIterator iterator;
  for (cXmlNode* node = kXmlParser.findFirst(root->mChildren, "prefix", iterator); node;
       node = kXmlParser.findNext(iterator, "prefix"))
    kItemDatabase.parsePrefix(*node);
  for (const auto& record : records) {
    kItemDatabase.updateRequiredLevel(*record);
    kItemDatabase.choosePotionIcon(*record);
    kItemManager.tooltipLines(*record);
    record->canSellForClanMoney();
    record->isTradeable();
  }
  cItemRecord item;
  cItemListRecord listed;
  cItemLink link;
  readItemRecord(data, static_cast<uint32_t>(size), item);
  readItemListRecord(data, static_cast<uint32_t>(size), listed);
  readItemLink(data, static_cast<uint32_t>(size), link);
  return 0;
}
