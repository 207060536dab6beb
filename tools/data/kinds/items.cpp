// "data\classes.dat" (item and character classes) and "data\prefixes.dat" (item prefixes), scrambled.
#include "data_kinds.h"
#include "data_set.h"

void addItemData(cDataSet& data) {
  data.writeScrambledXml("data\\classes.dat", cXmlElement{"classes", {}, {}, {}});
  data.writeScrambledXml("data\\prefixes.dat", cXmlElement{"prefixes", {}, {}, {}});
}
