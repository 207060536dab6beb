// "data\classes.dat" (item and character classes) and "data\prefixes.dat" (item prefixes), scrambled; every
// record with a mesh id carries its check value. The item models and the NPCs' textures go with them.
#include <zlib.h>

#include <string>

#include "data_kinds.h"
#include "data_set.h"
#include "item_classes.h"
#include "net/server_agreements.h"

namespace {

// zlib's CRC-32 over the bytes alone, without a terminating null; an empty text gives 0.
uint32_t crcOf(const std::string& text) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// "name=value|name=value" as attributes, in order.
void addAttributes(cXmlElement& element, const std::string& list) {
  // With "a=1|b=2", the first round takes characters 0 to 2 and moves start to 4; the second finds
  // no '|', ends at the size, 7, and leaves start at 8, which stops the loop.
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('|', start);
    if (end == std::string::npos) end = list.size();
    const std::string pair = list.substr(start, end - start);
    const size_t equals = pair.find('=');
    // The split is at the first '=', so a value may itself hold '=' but not '|'. A piece without
    // '=', such as the empty one in "a=1||b=2", is dropped.
    if (equals != std::string::npos) element.attribute(pair.substr(0, equals), pair.substr(equals + 1));
    start = end + 1;
  }
}

// Returns the first match, or null if there is none. The pointer leads into the element's own
// list, so use it before adding attributes.
const std::string* attributeOf(const cXmlElement& element, const std::string& name) {
  for (const auto& [key, value] : element.attributes)
    if (key == name) return &value;
  return nullptr;
}

}  // namespace

// The CRC of mesh, separator and id, in that order, is XORed with the salt and written as decimal
// text; changing any of these changes every "itemc".
std::string itemdata::checkValue(const std::string& mesh, const std::string& id) {
  return std::to_string(crcOf(mesh + agreement::kItemCheckSeparator + id) ^ agreement::kItemCheckSalt);
}

cXmlElement itemdata::classElement(const cClassRow& row) {
  cXmlElement element{row.element, {}, {}, {}};
  element.attribute("uid", std::to_string(row.uid)).attribute("name", row.name);
  if (row.type) element.attribute("objecttype", row.type);
  element.attribute("icon", std::to_string(row.icon));
  // Must come before the mesh block, which searches these attributes for "path" and "classid".
  addAttributes(element, row.attributes);
  if (!row.mesh.empty()) {
    element.attribute("meshid", row.mesh);
    // A path given in the row wins; otherwise mesh "abc" becomes "items\abc.adf".
    if (!attributeOf(element, "path")) element.attribute("path", "items\\" + row.mesh + ".adf");
    // The check over the mesh id and the class id, or the uid without one.
    const std::string* classId = attributeOf(element, "classid");
    const std::string id = classId ? *classId : std::to_string(row.uid);
    element.attribute("itemc", checkValue(row.mesh, id));
  }
  return element;
}

void addItemData(cDataSet& data) {
  cXmlElement classes{"classes", {}, {}, {}};
  for (const itemdata::cClassRow& row : itemdata::classRows())
    classes.children.push_back(itemdata::classElement(row));
  data.writeScrambledXml("data\\classes.dat", classes);

  cXmlElement prefixes{"prefixes", {}, {}, {}};
  for (const itemdata::cPrefixRow& row : itemdata::prefixRows()) {
    cXmlElement& prefix = prefixes.child("prefix");
    prefix.attribute("uniqueid", std::to_string(row.id))
        .attribute("name", row.name)
        .attribute("index", std::to_string(row.id))
        .attribute("level", row.level)
        .attribute("itemflag", std::to_string(row.itemFlag));
    if (!row.effect.empty()) prefix.attribute("effect_name", row.effect);
    if (!row.attrEffects.empty()) prefix.attribute("attreffects", row.attrEffects);
    // The amounts depend on the components: a row without components writes neither.
    if (!row.components.empty())
      prefix.attribute("components", row.components).attribute("amounts", row.amounts);
  }
  data.writeScrambledXml("data\\prefixes.dat", prefixes);

  itemdata::addItemModels(data);
  itemdata::addNpcTextures(data);
}
