// "helps.xml": the help book's library of books, pages and paragraphs.
#include "data_kinds.h"
#include "data_set.h"

void addHelpData(cDataSet& data) { data.writePlainXml("helps.xml", cXmlElement{"Library", {}, {}, {}}); }
