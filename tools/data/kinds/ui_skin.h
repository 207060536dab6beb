// Where the interface atlases' writer paints each of its pieces, without the painters: the data set's own
// table, which a test holds against the client's names for the same pieces.
#pragma once

#include <string>
#include <vector>

struct cSkinPieceSpot {
  std::string name;
  int atlas;  // 0 "ui\userinterface.dds", 1 "ui\userinterface2.dds"
  int x, y, w, h;
};

std::vector<cSkinPieceSpot> interfaceSkinSpots();
