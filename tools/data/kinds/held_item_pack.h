// A rigid item the characters hold or wear: its mesh, its texture atlas and the one key that places it on
// the bone of its slot, written as a model pack of one model for the item cache.
#pragma once

#include "byte_writer.h"
#include "character_rig.h"
#include "character_textures.h"
#include "characters.h"
#include "mesh_builder.h"

namespace characters {

struct cHeldItem {
  const cClass& info;
  meshbuilder::cMeshBuilder mesh;
  cAtlas atlas;  // the mesh's material i is cell i - 1
  cV place;      // on the bone
  cRotation turn;
  cV halfExtents;
};

ByteVector heldItemPack(const cHeldItem& held);

}  // namespace characters
