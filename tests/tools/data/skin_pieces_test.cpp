// The client's named skin pieces against the table the data set's writer paints the atlases from: every
// piece the client cuts is painted where the client looks for it, and every painted piece has a name in the
// client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
}

TEST(SkinPieces, EveryPaintedPieceHasANameInTheClient) {
  for (const cSkinPieceSpot& spot : interfaceSkinSpots()) {
    if (spot.name == "class icon" || spot.name == "rank" || spot.name == "skill icon") continue;
    bool named = false;
    for (const skin::cNamedPiece& piece : skin::kNamedPieces) named = named || spot.name == piece.name;
    EXPECT_TRUE(named) << spot.name << " is painted but the client has no name for it";
  }
}

}  // namespace
