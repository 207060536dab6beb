// "audio\sounds.xml": the sound map of named sounds and their files.
#include "data_kinds.h"
#include "data_set.h"

void addSoundData(cDataSet& data) {
  data.writePlainXml("audio\\sounds.xml", cXmlElement{"Sounds", {}, {}, {}});
}
