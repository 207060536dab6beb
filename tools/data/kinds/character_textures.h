// The characters' and items' textures: small tiling pictures of skin, cloth, leather, hair, fur, steel and
// wood, painted from a base colour and a grain of their own kind.
#pragma once

#include <cstdint>
#include <string>

class cDataSet;

namespace characters {

enum class eSurface { kSkin, kCloth, kLeather, kHair, kFur, kSteel, kWood };

struct cTexture {
  const char* name;  // under "textures\"
  eSurface surface;
  uint8_t r, g, b;
};

// The texture into every detail level of the texture packs.
void addTexture(cDataSet& data, const cTexture& texture);

}  // namespace characters
