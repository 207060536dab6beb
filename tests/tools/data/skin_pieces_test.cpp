// The client's named skin pieces against the table the data set's writer paints the atlases from: every
// piece the client cuts is painted where the client looks for it, and every painted piece has a name in the
// client.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gamewindows/character/status_icons.h"
#include "kinds/skills.h"
#include "kinds/ui_skin.h"
#include "ui/skin_pieces.h"

namespace {

bool sameSpot(const cSkinPieceSpot& spot, skin::eAtlas atlas, const skin::cPiece& piece) {
  return spot.atlas == static_cast<int>(atlas) && spot.x == piece.x && spot.y == piece.y &&
         spot.w == piece.w && spot.h == piece.h;
}

std::vector<cSkinPieceSpot> spotsNamed(const std::string& name) {
  std::vector<cSkinPieceSpot> found;
  for (const cSkinPieceSpot& spot : interfaceSkinSpots())
    if (spot.name == name) found.push_back(spot);
  return found;
}

TEST(SkinPieces, EveryPieceTheClientCutsIsPaintedThereUnderItsName) {
  for (const skin::cNamedPiece& named : skin::kNamedPieces) {
    const std::vector<cSkinPieceSpot> spots = spotsNamed(named.name);
    ASSERT_EQ(spots.size(), 1u) << named.name;
    EXPECT_TRUE(sameSpot(spots[0], named.atlas, named.piece))
        << named.name << ": painted at " << spots[0].x << ", " << spots[0].y << " " << spots[0].w << " x "
        << spots[0].h;
  }
  const std::vector<cSkinPieceSpot> classes = spotsNamed("class icon");
  ASSERT_EQ(classes.size(), static_cast<size_t>(skin::kClassIcons));
  for (int i = 0; i < skin::kClassIcons; ++i)
    EXPECT_TRUE(sameSpot(classes[i], skin::eAtlas::kSecond, skin::classIcon(i))) << "class icon " << i;
  const std::vector<cSkinPieceSpot> ranks = spotsNamed("rank");
  ASSERT_EQ(ranks.size(), static_cast<size_t>(skin::kRanks));
  for (int rank = 1; rank <= skin::kRanks; ++rank)
    EXPECT_TRUE(sameSpot(ranks[rank - 1], skin::eAtlas::kSecond, skin::rankIcon(rank))) << "rank " << rank;
  // Each item icon stands on a cell of the client's icon rule, no two on one cell.
  const std::vector<cSkinPieceSpot> icons = spotsNamed("item icon");
  ASSERT_FALSE(icons.empty());
  std::vector<bool> taken(skin::kItemIconCount, false);
  for (const cSkinPieceSpot& spot : icons) {
    int index = -1;
    for (int i = 0; i < skin::kItemIconCount && index < 0; ++i)
      if (sameSpot(spot, skin::eAtlas::kFirst, skin::itemIcon(i))) index = i;
    ASSERT_GE(index, 0) << "an item icon at " << spot.x << ", " << spot.y << " is on no icon cell";
    EXPECT_FALSE(taken[index]) << "icon " << index << " painted twice";
    taken[index] = true;
  }
}

TEST(SkinPieces, EveryPaintedPieceHasANameInTheClient) {
  for (const cSkinPieceSpot& spot : interfaceSkinSpots()) {
    if (spot.name == "class icon" || spot.name == "rank" || spot.name == "item icon" ||
        spot.name == "skill icon")
      continue;
    bool named = false;
    for (const skin::cNamedPiece& piece : skin::kNamedPieces) named = named || spot.name == piece.name;
    EXPECT_TRUE(named) << spot.name << " is painted but the client has no name for it";
  }
}

}  // namespace

namespace {

// The skills' icons lie where the client looks for their cells, one cell each, clear of every named piece
// of the first atlas.
TEST(SkinPieces, EverySkillsIconIsPaintedAtItsCellAndCoversNoOtherPiece) {
  const std::vector<cSkinPieceSpot> icons = spotsNamed("skill icon");
  const std::vector<cSampleSkill>& skills = sampleSkills();
  ASSERT_EQ(icons.size(), skills.size());
  std::set<int> cells;
  for (size_t i = 0; i < skills.size(); ++i) {
    EXPECT_TRUE(cells.insert(skills[i].mIcon).second) << "cell " << skills[i].mIcon << " twice";
    float x = 0, y = 0;
    statusIconOrigin(skills[i].mIcon, x, y);
    EXPECT_TRUE(sameSpot(icons[i], skin::eAtlas::kFirst, {x, y, 32, 32})) << skills[i].mKey;
    for (const skin::cNamedPiece& named : skin::kNamedPieces) {
      if (named.atlas != skin::eAtlas::kFirst) continue;
      const skin::cPiece& p = named.piece;
      const bool apart = x + 32 <= p.x || p.x + p.w <= x || y + 32 <= p.y || p.y + p.h <= y;
      EXPECT_TRUE(apart) << skills[i].mKey << " covers " << named.name;
    }
  }
}

}  // namespace
