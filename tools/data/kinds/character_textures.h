// The characters' and items' textures: for each model one atlas of small tiling pictures of skin, cloth,
// leather, hair, fur, steel or wood, painted from a base colour and a grain of their own kind, so a model is
// drawn with one material.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cDataSet;

namespace characters {

enum class eSurface { kSkin, kCloth, kLeather, kHair, kFur, kSteel, kWood };

struct cSurface {
  eSurface kind;
  uint8_t r, g, b;
};

// Cells of 64 x 64 pixels, four to a row.
struct cAtlas {
  std::string name;  // under "textures\"
  std::vector<cSurface> cells;

  // Texture coordinates 0..1 inside a cell, on the atlas (a little inside the cell, so filtering stays in
  // it).
  float u(size_t cell, float within) const;
  float v(size_t cell, float within) const;
};

// The atlas into every detail level of the texture packs.
void addAtlas(cDataSet& data, const cAtlas& atlas);

}  // namespace characters
