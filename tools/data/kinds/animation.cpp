// "data\animation.dat": the animation clip database (clip lists by model), scrambled.
#include "data_kinds.h"
#include "data_set.h"

void addAnimationData(cDataSet& data) {
  cXmlElement root{"animations", {}, {}, {}};
  data.writeScrambledXml("data\\animation.dat", root);
}
