// "data\skills.dat": skill names, icons and sounds of every class, scrambled.
#include "data_kinds.h"
#include "data_set.h"

void addSkillData(cDataSet& data) {
  data.writeScrambledXml("data\\skills.dat", cXmlElement{"skills", {}, {}, {}});
}
