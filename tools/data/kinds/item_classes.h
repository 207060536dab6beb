// The sample data set's item database: every class of "data\classes.dat" (the characters' classes, the NPCs,
// the wolf, the default body pieces and the items of every object type) with how its icon is painted, the
// prefixes of "data\prefixes.dat", the NPCs' looks, and the rigid item models the characters hold or wear.
// One table for the classes file, the icons and the models, so they speak of the same items.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "painter.h"
#include "xml_writer.h"

class cDataSet;

namespace itemdata {

// What an icon shows.
enum class eLook {
  kNone,
  kSword,
  kCurvedSword,
  kDagger,
  kAxe,
  kGreatAxe,
  kMace,
  kPolearm,
  kBow,
  kCrossbow,
  kStaff,
  kCap,
  kHelmet,
  kTurban,
  kVest,
  kCuirass,
  kRobe,
  kTrousers,
  kGloves,
  kBoots,
  kRoundShield,
  kTowerShield,
  kRing,
  kPendant,
  kMould,
  kPotion,
  kSalve,
  kEssence,
  kOre,
  kIngot,
  kLeather,
  kCloth,
  kLog,
  kHerb,
  kCrystal,
  kFur,
  kGem,
  kBottle,
  kRecipe,
  kParchment,
  kGlyph,
  kCoin,
};

struct cIconLook {
  eLook shape = eLook::kNone;
  cColour main{0, 0, 0, 0};
  cColour accent{0, 0, 0, 0};
  int size = 0;  // a potion's strength, 0-4
};

struct cClassRow {
  const char* element;  // "object", "loc", "npc" or "monster"
  int uid;
  std::string name;  // Windows-1254
  const char* type;  // the object-type keyword, or null
  int icon;          // -1: none
  cIconLook look;
  std::string mesh;        // meshid (empty: no model); the pack is "items\<mesh>.adf" unless a path is given
  std::string attributes;  // further attributes, "name=value|name=value"
};

struct cPrefixRow {
  int id;
  std::string name;
  std::string level;
  int itemFlag;
  std::string effect;       // a visual effect of the particle library's effect definitions, or empty
  std::string attrEffects;  // "id;value;id;value;"
  std::string components;
  std::string amounts;
};

// The check value "itemc" of a record with that mesh id and class id (or uid) text.
std::string checkValue(const std::string& mesh, const std::string& id);
// A class row as the file writes it: its attributes, its model's path and its check value.
cXmlElement classElement(const cClassRow& row);

// The classes in the file's order: objects, locations, NPCs (player classes first), monsters.
const std::vector<cClassRow>& classRows();
const std::vector<cPrefixRow>& prefixRows();

// The NPC classes that share the man's or the woman's model: their clip lists and textures.
struct cNpcClass {
  const char* meshId;
  const char* classId;
};
const std::vector<cNpcClass>& npcClasses();

// The rigid item models of the classes' mesh ids, with their textures, into the objects archive.
void addItemModels(cDataSet& data);
// The NPCs' own textures into the texture packs.
void addNpcTextures(cDataSet& data);
// Paints the icon of a look into a 32 x 32 cell of the atlas.
void paintIcon(cCanvas& canvas, int x, int y, const cIconLook& look);
// Every icon cell the items use, with what it shows: the classes' icons and the fifteen potion cells.
std::vector<std::pair<int, cIconLook>> iconSheet();

}  // namespace itemdata
