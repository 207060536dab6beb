// The music and ambience playlist entries the region grids name (see music.cpp's playlists); 0 stops the
// stream, 255 keeps what plays.
#pragma once

#include <cstdint>

namespace playlist {

enum : uint8_t {
  kStop = 0,
  kKeep = 255,
  kMusicTown = 1,
  kMusicMarket = 3,
  kMusicHarbour = 4,
  kMusicUnderground = 5,
  kWind = 1,
  kSea = 2,
  kCrowd = 3,
  kCave = 4,
};

}  // namespace playlist
