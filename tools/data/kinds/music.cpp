// "data\playlist.dat" (music) and "data\playlistsound.dat" (ambience): "song" elements naming the streams.
#include "data_kinds.h"
#include "data_set.h"

void addMusicData(cDataSet& data) {
  data.writeScrambledXml("data\\playlist.dat", cXmlElement{"playlist", {}, {}, {}});
  data.writeScrambledXml("data\\playlistsound.dat", cXmlElement{"playlist", {}, {}, {}});
}
